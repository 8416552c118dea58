// The distribution of the current document as the window's two lists show it.

#include "common/Elenchi.h"
#include "registration/Documento.h"

#include "common/Colori.h"
#include "common/Comuni.h"
#include "common/Installazione.h"
#include "data/Dati.h"
#include "data/Connessione.h"
#include "data/Maiuscole.h"
#include "data/Recordset.h"
#include "joborders/QueryCommesse.h"
#include "platform/Dialoghi.h"
#include "registration/Inserimento.h"
#include "registration/QueryRegistrazione.h"
#include "registration/StringaDistribuzione.h"

#include <QListWidget>
#include <QTabWidget>

using namespace QueryRegistrazione;

// Rebuilds the distribution string of a stored document from its recipient rows. Lista is written
// only when at least one row came back, so the value the caller passed in survives both number 0
// and a document without recipients.
void Documento::LoadDistribution(qint32 nrProtocollo, QString& Lista, bool ConEliminato)
{
    if (nrProtocollo == 0)
        return;
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, SqlDistribuzioneDocumento(nrProtocollo));
    QList<QStringList> voci;
    for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
        QStringList campi{rs.Testo(QStringLiteral("Utente")), rs.Testo(QStringLiteral("Tipo")),
                          rs.Testo(QStringLiteral("Stato"))};
        // The deleted flag becomes a fourth field of the entry. Send_Save reads the first three
        // fields by position, so the flag has to stay last.
        if (ConEliminato)
            campi << rs.Testo(QStringLiteral("Eliminato"));
        voci << campi;
    }
    rs.Chiudi();
    if (!voci.isEmpty())
        Lista = StringaDistribuzione::Componi(voci);
}

// Reads the recipients back from the list on the current tab into both strings. Without a window,
// or with the tab hidden, both updates receive an empty text.
void Documento::UpdateDistribution()
{
    QString lista;
    if (Inserimento* w = Finestra()) {
        const int tab = w->TabCorrente();
        if (w->SSTabSessioni()->isTabVisible(tab)) {
            QListWidget* inseriti = w->Scheda(tab).ListUtentiInseriti;
            inseriti->clearSelection();
            lista = StringaDistribuzione::DaLista(inseriti);
        }
    }
    Update(QStringLiteral("DistribuzioneTemp"), lista);
    Update(QStringLiteral("Distribuzione"), lista);
    // Comes after the two updates because the completeness check counts an empty Distribuzione as
    // missing data.
    VerifyProcess();
}

void Documento::MostraDistribuzione(int tab, const QString& lista)
{
    Inserimento* w = Finestra();
    if (!w)
        return;
    const ControlliScheda& s = w->Scheda(tab);
    StringaDistribuzione::MostraVoci(s.ListUtentiInseriti, lista);
    // The full list of users is filled first and the recipients are taken out of it next. The
    // other order would bring them back and show a person in both lists.
    RiempiLista(s.ListUtenti, CnPrincipale, SqlUtentiInForza());
    StringaDistribuzione::TogliUtenti(s.ListUtenti, lista);
}

// Puts the distribution of DatiOriginali back into the lists; the strings then follow by being
// read from the list in UpdateDistribution, not by a direct copy.
void Documento::OldDistribution()
{
    Inserimento* w = Finestra();
    if (!w)
        return;
    MostraDistribuzione(w->TabCorrente(), DatiOriginali.Distribuzione);
    const ControlliScheda& s = w->Scheda(w->TabCorrente());
    ImpostaColoreSfondo(s.ListUtentiInseriti, 0x80000005);
    ImpostaColoreTesto(s.ListUtentiInseriti, 0x000000);
    UpdateDistribution();
}

// The proposal is written straight into DatiCorrenti.Distribuzione, and a refusal leaves the lists
// alone. The lists filled are those of tab Index, while UpdateDistribution reads back the current
// tab.
void Documento::NewDistribution(int Index)
{
    if (!ProposeDistribution(DatiCorrenti.Distribuzione))
        return;
    MostraDistribuzione(Index, DatiCorrenti.Distribuzione);
    UpdateDistribution();
}

// True means that the proposal could be computed, even if it names nobody, in which case Lista
// keeps its old value. False means that the user has already been told. Lista may be a field of
// DatiCorrenti itself, so it is assigned only after the last read of d.
bool Documento::ProposeDistribution(QString& Lista)
{
    const DatiDocumento& d = DatiCorrenti;
    const auto rifiuta = [] {
        Dialoghi::Corrente().Messaggio(QStringLiteral("I dati inseriti non sono completi o corretti."),
                                       TitoloInformazione, Icona::Informazione);
        return false;
    };
    QList<QStringList> voci;
    // Any error while the proposal is computed (the level, the job order, the members) is the
    // proposal's own failure: the lists and the strings stay as they were.
    try {
        bool numero = false;
        PropostaDistribuzione p;
        p.livello =
            ValoreSingolo(CnPrincipale, SqlVisibilita(d.Tipologia, d.Attivita)).toString().toLongLong(&numero);
        // Text that is not a number, the empty text included, leaves numero false and is refused
        // here, before a reserved job order could replace the level.
        if (!numero)
            return rifiuta();
        const QString commessa = CommessaCorrente();
        // A reserved job order forces level 3 whatever the table says. This has to precede the
        // test for 0: a stored level 0 goes on as 3 with a reserved job order and is refused
        // without one.
        if (!commessa.isEmpty() &&
            ValoreSingolo(CnPrincipale, SqlCommessaRiservata(commessa), true).toLongLong() == 1)
            p.livello = 3;
        if (p.livello == 0)
            return rifiuta();
        // Whatever is not "in" counts as uscita, an empty InOut included, but author and writer
        // are demanded only for an explicit "out".
        const bool uscita = d.InOut.toLower() != QLatin1String("in");
        if (d.InOut.toLower() == QLatin1String("out") &&
            (d.Autore.isEmpty() || d.SA.isEmpty() || d.Redattore.isEmpty() || d.SR.isEmpty()))
            return rifiuta();
        if (!commessa.isEmpty())
            p.chiaveCommessa =
                ValoreSingolo(CnPrincipale, QueryCommesse::SqlChiaveCommessa(commessa), true).toLongLong();
        const QString tipologia = d.Tipologia.toLower();
        const QString attivita = d.Attivita.toLower();
        const Installazione& inst = Installazione::Corrente();
        // Tenders get the commercial contact for every activity, clients only when the activity
        // contains one of the three word stems. "Offerta" and "Offerte" both match, since the text
        // is lowered first and "offert" is sought anywhere in it.
        if (tipologia == QLatin1String("gare") ||
            (tipologia == QLatin1String("clienti") &&
             (attivita.contains(QLatin1String("offert")) || attivita.contains(QLatin1String("incaric")) ||
              attivita.contains(QLatin1String("ordin")))))
            p.commerciale = inst.ContattoCommerciale;
        p.conAutori = uscita;
        p.autore = NomeProprio(d.Autore);
        p.redattore = NomeProprio(d.Redattore);
        for (const QString& fisso : inst.DestinatariFissi)
            p.fissi << fisso;

        // One entry per person whatever the case of the name. Where the author or the writer is also
        // proposed as stored elsewhere (a team member, a fixed recipient), that spelling stays rather
        // than the capitalised one; the rest is ordered under the case rule, the same on both engines.
        const auto scritto = [&](const QString& persona) { return persona == p.autore || persona == p.redattore; };
        QStringList persone;
        Recordset rs;
        ApriRecordset(rs, CnPrincipale, SqlPropostaDistribuzione(p));
        for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
            const QString persona = rs.Testo(QStringLiteral("Persons"));
            const auto uguale = std::find_if(persone.begin(), persone.end(),
                                             [&](const QString& altra) { return StessoTesto(altra, persona); });
            // The outcome does not depend on the order of the rows. With p.autore "Anna", a row
            // "ANNA" replaces "Anna" if it comes second and stays if it comes first. Between two
            // spellings of equal standing the smaller by character code wins.
            if (uguale == persone.end())
                persone << persona;
            else if ((scritto(*uguale) && !scritto(persona)) ||
                     (scritto(*uguale) == scritto(persona) && persona < *uguale))
                *uguale = persona;
        }
        rs.Chiudi();
        std::sort(persone.begin(), persone.end(), [](const QString& a, const QString& b) {
            const int c = ConfrontaTesto(a, b);
            return c != 0 ? c < 0 : a < b;
        });
        for (const QString& persona : persone) {
            // Author and writer start as "Letto", everybody else as "Non Letto". The closing "0"
            // fills the place that the deleted flag has in LoadDistribution.
            const bool letto = StessoTesto(persona, d.Autore) || StessoTesto(persona, d.Redattore);
            voci << QStringList{persona, QStringLiteral("Per conoscenza"),
                                letto ? QStringLiteral("Letto") : QStringLiteral("Non Letto"), QStringLiteral("0")};
        }
    } catch (const ErroreDatabase&) {
        return rifiuta();
    }
    if (!voci.isEmpty())
        Lista = StringaDistribuzione::Componi(voci);
    VerifyProcess();
    return true;
}
