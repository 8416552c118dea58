// The workflow buttons of the registration window and its closing.

#include "registration/Inserimento.h"

#include "config/Configurazione.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "joborders/ChiusuraFase.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "registration/AcquisizioneScanner.h"
#include "registration/Documento.h"
#include "registration/QueryRegistrazione.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace QueryRegistrazione;

namespace {

// The free template: a document of any kind, never composed.
constexpr qint64 ModelloLibero = 13;

const QString LineaNuova = QStringLiteral("\r\n");

} // namespace

void Inserimento::CollegaOperazioni()
{
    for (const ControlliScheda& s : m_schede)
        connect(s.cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(m_passi.cmdPrenota, &QPushButton::clicked, this, &Inserimento::Prenota);
    // The four buttons share one handler; what is composed depends on the button's text at the
    // moment of the click, not on its index.
    for (int i = 0; i < 4; ++i)
        connect(m_passi.cmdComponi[i], &QPushButton::clicked, this, [this, i] { ComponiDocumento(i); });
    connect(m_passi.cmdScansiona, &QPushButton::clicked, this, &Inserimento::Scansiona);
    for (int tab = 0; tab < 2; ++tab) {
        connect(m_schede[tab].cmdAssocia, &QPushButton::clicked, this, &Inserimento::Associa);
        connect(m_schede[tab].cmdTrasmetti, &QPushButton::clicked, this, [this, tab] { Trasmetti(tab); });
    }
}

void Inserimento::Prenota()
{
    EseguiProtetto([] { DocumentoCorrente().Create(); });
}

// Turns the button's text into a template number and composes from it. The resulting file is kept
// in FileDaAssociare, where Associa picks it up as its proposal.
void Inserimento::ComponiDocumento(int indice)
{
    EseguiProtetto([this, indice] {
        Documento& doc = DocumentoCorrente();
        if (!doc.AllRight(true, true))
            return;
        const QString tipo = m_passi.cmdComponi[indice]->text().trimmed();
        // Lower case makes the comparisons below independent of how the button is written; the
        // trimmed original still goes to Compose.
        const QString scelta = tipo.toLower();
        // A job order selects the "_Leg" template, its absence the "_Non_Leg" one: "Lettera" with
        // a job order looks up "Lett_Leg", "Fax" without one "Fax_Non_Leg".
        const bool conCommessa = !Scheda(TabCorrente()).cmbCommessa->currentText().isEmpty();
        Sql sql;
        if (scelta == QLatin1String("lettera"))
            sql = SqlTemplateCodice(conCommessa ? QStringLiteral("Lett_Leg") : QStringLiteral("Lett_Non_Leg"));
        else if (scelta == QLatin1String("fax"))
            sql = SqlTemplateCodice(conCommessa ? QStringLiteral("Fax_Leg") : QStringLiteral("Fax_Non_Leg"));
        else if (scelta == QLatin1String("em@il"))
            sql = SqlTemplateCodice(QStringLiteral("Mail"));
        else
            sql = SqlTemplateDescrizione(m_passi.txtModello->text());
        // The template's NrProtocollo as text, empty when no row matches.
        const QString modello = ValoreSingolo(CnPrincipale, sql).toString();
        // These two checks concern the template named in txtModello: it may not exist, or it may
        // be the free one.
        if (scelta == QLatin1String("componi")) {
            if (modello.isEmpty()) {
                Dialoghi::Corrente().Messaggio(QStringLiteral("Selezionare un modello esistente."), TitoloErrore,
                                               Icona::Esclamazione);
                return;
            }
            if (modello.toLongLong() == ModelloLibero) {
                Dialoghi::Corrente().Messaggio(
                    QStringLiteral("E' possibile associare al presente numero di protocollo ") + LineaNuova +
                        QStringLiteral("un documento/verbale/relazione... a piacere."),
                    TitoloInformazione, Icona::Informazione);
                // Nothing is composed for the free template, yet the state moves on to "Composto".
                // FileDaAssociare keeps its value, and Associa later lets the user name the
                // document.
                doc.Update(QStringLiteral("Stato"), QStringLiteral("Composto"));
                return;
            }
        }
        FileDaAssociare = Componi(modello, tipo);
    });
}

QString Inserimento::Componi(const QString& modello, const QString& tipo)
{
    return DocumentoCorrente().Compose(modello, tipo);
}

void Inserimento::Scansiona()
{
    EseguiProtetto([this] {
        Documento& doc = DocumentoCorrente();
        if (!doc.AllRight(true, true))
            return;
        const QString percorso =
            AcquisizioneScanner::Acquisisci(doc.LabelNrProtocollo(false), Documents_Path_Dovi, this);
        // Without a path neither Tag nor the state changes, so an earlier proposal stays valid.
        if (percorso.isEmpty())
            return;
        // The next association proposes the scanned page.
        Tag = percorso;
        doc.Update(QStringLiteral("Stato"), QStringLiteral("Scansionato"));
    });
}

// Attaches a file to the current document. The proposal comes from an earlier ComponiDocumento or
// Scansiona; without one, Associate receives an empty path.
void Inserimento::Associa()
{
    EseguiProtetto([this] {
        Documento& doc = DocumentoCorrente();
        if (!doc.AllRight(true, true))
            return;
        const CursoreAttesa attesa;
        // A composed file goes before a scanned one; Tag counts only when nothing was composed.
        if (FileDaAssociare.isEmpty())
            FileDaAssociare = Tag;
        // The proposal is used once, whatever happens to it.
        const QString proposto = FileDaAssociare;
        // Both are emptied before the dialog and before Associate, so an exception or a refusal
        // cannot bring the same file up again. `proposto` is a copy and keeps the path.
        Tag.clear();
        FileDaAssociare.clear();
        QString percorso;
        if (!proposto.isEmpty()) {
            const Risposta r = Dialoghi::Corrente().Messaggio(
                QStringLiteral("Il file verrà salvato nella directory: ") + LineaNuova + proposto +
                    LineaNuova + QStringLiteral("Si desidera cambiare il percorso del file da associare?"),
                TitoloDomanda, Icona::Nessuna, Pulsanti::SiNo);
            // The question is whether to change the path, so Yes leaves `percorso` empty and any
            // other answer keeps the proposal.
            if (r != Risposta::Si)
                percorso = proposto;
        }
        if (!doc.Associate(percorso))
            ChiudiDocumentoTolto();
    });
}

void Inserimento::Trasmetti(int tab)
{
    EseguiProtetto([this, tab] {
        Documento& doc = DocumentoCorrente();
        if (!doc.AllRight(true, true))
            return;
        // A result of 0 means there is no document left to work on: the window closes and the
        // delivery letter check is skipped.
        if (doc.Send_Save(tab) == 0) {
            ChiudiDocumentoTolto();
            return;
        }
        // A reference into the document, read after Send_Save has returned, so the check sees the
        // data as they stand after sending.
        const DatiDocumento& d = doc.DatiCorrenti;
        VerificaLetteraConsegna(d.Commessa, d.Tipologia, d.Attivita, DataDaTesto(d.DataRic), this);
    });
}

void Inserimento::ChiudiDocumentoTolto()
{
    // Set before close(), because ChiudiDocumento reads the flag to skip its questions and to
    // announce the removal.
    m_documentoTolto = true;
    close();
}

// Decides whether the window may close and which signals tell the others where to go. False means
// that the user stays and nothing is emitted. Otherwise the work row is released, unless the
// document was dropped, was already gone or could not be reached.
bool Inserimento::ChiudiDocumento()
{
    enum class Ritorno { Menu, Consultazione, Tolto };
    // The starting destination; the document's state may change it below. The second tab returns
    // to the consultation, the first to the menu.
    Ritorno ritorno = m_documentoTolto ? Ritorno::Tolto
                      : TabCorrente() == 1 ? Ritorno::Consultazione
                                           : Ritorno::Menu;
    bool chiudi = true;
    // Both results are captured by reference: a `return` inside the lambda leaves only the lambda,
    // and the code after it acts on what was set until then.
    EseguiProtetto([this, &ritorno, &chiudi] {
        // With the document already removed, the connection closed or no document loaded there is
        // nothing to ask or release, and the window closes with the starting destination.
        if (m_documentoTolto || !CnPrincipale.Aperta() || !Documento::Caricato())
            return;
        Documento& doc = DocumentoCorrente();
        const QString stato = doc.Stato().toLower();
        const auto fra = [&stato](std::initializer_list<const char*> stati) {
            for (const char* s : stati)
                if (stato == QLatin1String(s))
                    return true;
            return false;
        };
        bool rilascia = true;
        if (fra({"annullato", "eliminato"})) {
            ritorno = Ritorno::Tolto;
        } else if (fra({"distribuito"})) {
            // A document just distributed leads to the menu from either tab.
            ritorno = Ritorno::Menu;
        } else if (ritorno == Ritorno::Menu) {
            // An unfinished new document, in any state ("Salvato" after a model was saved too): the
            // user chooses between staying and dropping it, so neither a reserved number nor a lock
            // outlives the window. A stored document never takes this road: it is never dropped here.
            const Risposta r = Dialoghi::Corrente().Messaggio(
                QStringLiteral("Il processo d'acquisizione del documento non è ancora stato completato.") +
                    LineaNuova + QStringLiteral("Uscendo ora, tutti i dati finora inseriti non verranno salvati.") +
                    LineaNuova + QStringLiteral("Uscire ugualmente?"),
                TitoloDomanda, Icona::Domanda, Pulsanti::SiNo);
            if (r != Risposta::Si) {
                chiudi = false;
                return;
            }
            doc.Delete(false);
            // The document was dropped by Delete, so the release at the end of the block is
            // skipped.
            rilascia = false;
        } else if (!fra({"ri-distribuito"}) && doc.Modified()) {
            // Reached from the second tab, with changes not yet sent; a document in state
            // "ri-distribuito" does not come here. Answering No discards the changes and goes on
            // to the release below.
            const Risposta r = Dialoghi::Corrente().Messaggio(
                QStringLiteral("Alcuni dati e/o la lista di distribuzione sono stati modificati.") + LineaNuova +
                    QStringLiteral("Si desidera salvare le modifiche e ri-trasmettere il documento?"),
                TitoloDomanda, Icona::Nessuna, Pulsanti::SiNo);
            if (r == Risposta::Si) {
                // The same data that "Trasmetti" asks for: the user completes them, or leaves with "No".
                const QStringList mancanti = doc.DatiMancanti(true);
                if (!mancanti.isEmpty()) {
                    Dialoghi::Corrente().Messaggio(
                        QStringLiteral("Attenzione: il documento non può essere ri-trasmesso senza i seguenti "
                                       "dati obbligatori:") +
                            LineaNuova + mancanti.join(QStringLiteral(", ")) + u'.' + LineaNuova +
                            QStringLiteral("Completare i dati, oppure uscire senza salvare le modifiche."),
                        TitoloErrore, Icona::Esclamazione);
                    // The user has to complete the data first, so the window stays and the work
                    // row is kept.
                    chiudi = false;
                    return;
                }
                try {
                    if (doc.Send_Save(TabCorrente()) == 0)
                        ritorno = Ritorno::Tolto;
                } catch (const ErroreDatabase&) {
                    // The changes are not lost: the window stays for another try (or for "No").
                    chiudi = false;
                    // Thrown on so that the error still reaches EseguiProtetto; `chiudi` was set
                    // beforehand and holds whatever happens to the exception.
                    throw;
                }
            }
        }
        // Removes the row this user holds in tbControlli. The paths that keep the window open
        // leave before this point, so the row stays theirs while they work.
        if (rilascia)
            Esegui(CnPrincipale, SqlRilasciaRigaLavoro(doc.NrProtocollo().toLongLong()));
    });
    if (!chiudi)
        return false;
    // A removed document emits two signals, in this order: first the removal, then the return to
    // the consultation.
    switch (ritorno) {
    case Ritorno::Menu: Q_EMIT RitornaAlMenu(); break;
    case Ritorno::Tolto:
        Q_EMIT DocumentoTolto();
        Q_EMIT RitornaAllaConsultazione();
        break;
    case Ritorno::Consultazione: Q_EMIT RitornaAllaConsultazione(); break;
    }
    return true;
}
