// Saved pre-filled models: the catalogue data of the document kept under a name of the user's own.

#include "common/Elenchi.h"
#include "data/Utente.h"
#include "registration/Documento.h"

#include "common/Colori.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "platform/Dialoghi.h"
#include "registration/Editing.h"
#include "registration/Inserimento.h"
#include "registration/QueryRegistrazione.h"

#include <QComboBox>
#include <QLabel>

using namespace QueryRegistrazione;

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Never a Null: a model stores empty texts, so that the same data compare equal later.
QVariant Testo(const QString& s)
{
    // SQL's "=" is never true against a Null, so a Null column would escape the equality search in
    // SqlModelloUguale. Qt tells a null QString from an empty one, hence the explicit empty text.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// The model's columns and their values from the record, in the table's order.
QList<std::pair<QString, QVariant>> ValoriModello(const DatiDocumento& d)
{
    // Search, insert and update all run over this one list, so a column added here reaches the
    // three statements together. The job order is cut by position: "0123/2024" gives "0123" and
    // "2024" and drops the separator, while an empty one gives two empty texts.
    return {{QStringLiteral("InOut"), Testo(d.InOut)},
            {QStringLiteral("NumeroCommessa"), Testo(d.Commessa.left(4))},
            {QStringLiteral("AnnoCommessa"), Testo(d.Commessa.right(4))},
            {QStringLiteral("Autore"), Testo(d.Autore)},
            {QStringLiteral("SA"), Testo(d.SA)},
            {QStringLiteral("Redattore"), Testo(d.Redattore)},
            {QStringLiteral("SR"), Testo(d.SR)},
            {QStringLiteral("Mittente"), Testo(d.Mittente)},
            {QStringLiteral("Riferimenti"), Testo(d.Riferimenti)},
            {QStringLiteral("Oggetto"), Testo(d.Oggetto)},
            {QStringLiteral("Tipologia"), Testo(d.Tipologia)},
            {QStringLiteral("Attivita"), Testo(d.Attivita)},
            {QStringLiteral("Distribuzione"), Testo(d.Distribuzione)}};
}

// Any user's model that holds exactly these data.
Sql SqlModelloUguale(const DatiDocumento& d)
{
    // Every column must match, the distribution included, so one different recipient already makes
    // a different model. The author of the model is not part of the condition.
    QList<Sql> condizioni;
    for (const auto& [colonna, valore] : ValoriModello(d))
        condizioni << Sql(colonna + QStringLiteral(" = ")) + V(valore);
    return Sql("SELECT Model_Name AS Elem FROM TbDocumenti_Models WHERE ") +
           UnisciSql(condizioni, QStringLiteral(" AND "));
}

// A model is identified by name and user together, so two users may each have one of the same
// name. The leading blank lets the text be appended directly to a SELECT or an UPDATE.
Sql CondizioneModello(const QString& nome, const QString& autore)
{
    return Sql(" WHERE Model_Name = ") + V(Testo(nome)) + Sql(" AND Model_Author = ") + V(Testo(autore));
}

Sql SqlInserisciModello(const DatiDocumento& d, const QString& nome, const QString& autore)
{
    // Columns and values grow in step, in the same loop and then with name and author at the end
    // of both. The INSERT pairs them by position, so an addition to one needs its counterpart in
    // the other.
    QStringList colonne;
    QList<Sql> valori;
    for (const auto& [colonna, valore] : ValoriModello(d)) {
        colonne << colonna;
        valori << V(valore);
    }
    colonne << QStringLiteral("Model_Name") << QStringLiteral("Model_Author");
    valori << V(Testo(nome)) << V(Testo(autore));
    return Sql(QStringLiteral("INSERT INTO TbDocumenti_Models (%1) VALUES (").arg(colonne.join(u','))) +
           UnisciSql(valori, QStringLiteral(",")) + Sql(")");
}

// Name and author appear only in the condition: this replaces the contents of a model and never
// renames it.
Sql SqlAggiornaModello(const DatiDocumento& d, const QString& nome, const QString& autore)
{
    QList<Sql> assegnazioni;
    for (const auto& [colonna, valore] : ValoriModello(d))
        assegnazioni << Sql(colonna + QStringLiteral(" = ")) + V(valore);
    return Sql("UPDATE TbDocumenti_Models SET ") + UnisciSql(assegnazioni, QStringLiteral(",")) +
           CondizioneModello(nome, autore);
}

} // namespace

// Stores the current data as a model of the Windows user. The checks run from completeness to
// equal data to the name, and the first that fails ends the call with a message. Every path
// returns 0, whether a model was stored or not.
qint32 Documento::Save(int IndiceTab)
{
    const QString stato = IndiceTab == 0 ? QStringLiteral("Salvato") : QStringLiteral("Post-Salvato");
    if (!AllRight(true, true))
        return 0;
    const DatiDocumento& d = DatiCorrenti;
    // The search covers the models of all users and runs before a name is asked. Saving a model
    // again with unchanged data therefore stops here, since it finds itself.
    const QString uguale = ValoreSingolo(CnPrincipale, SqlModelloUguale(d)).toString();
    if (!uguale.isEmpty()) {
        Dialoghi::Corrente().Messaggio(
            QStringLiteral("Attenzione:") + CRLF + QStringLiteral("Esiste già il modello (") + uguale +
                QStringLiteral(") contenente i dati che si vogliono salvare.") + CRLF +
                QStringLiteral("Per rinominarlo o modificarlo è necessario prima caricarlo o eliminarlo.") +
                CRLF + CRLF +
                QStringLiteral(
                    "NB: per eliminare un modello fare doppio click sulla combo dei modelli dopo averlo "
                    "selezionato."),
            TitoloInformazione, Icona::Esclamazione);
        return 0;
    }

    Inserimento* w = Finestra();
    QString nomeSenzaFinestra;
    // The name box leaves its answer in this text. The reference gives it a place to write even
    // when there is no window.
    QString& tag = w ? w->Tag : nomeSenzaFinestra;
    // The slot may hold a scanned page waiting for its association: it comes back afterwards.
    const QString inAttesa = tag;
    for (;;) {
        // An old value left in the slot would be taken for the name if the box wrote nothing.
        // Cleared first, an empty text afterwards means that no name was given.
        tag.clear();
        // The name box takes no more than the column holds, so a long name cannot reach the database.
        Editing::Chiedi(tag, w, QStringLiteral("TbDocumenti_Models"), QStringLiteral("Model_Name"));
        // The name is copied out before the slot gets its waiting value back, so every exit below
        // leaves the slot restored.
        const QString nome = tag;
        tag = inAttesa;
        if (nome.isEmpty()) {
            Dialoghi::Corrente().Messaggio(QStringLiteral("Nessun modello salvato"), TitoloInformazione,
                                           Icona::Informazione);
            return 0;
        }
        const bool esiste =
            !ValoreSingolo(CnPrincipale, Sql("SELECT Model_Name AS Elem FROM TbDocumenti_Models") +
                                             CondizioneModello(nome, UtenteWindows))
                 .toString()
                 .isEmpty();
        if (!esiste) {
            Esegui(CnPrincipale, SqlInserisciModello(d, nome, UtenteWindows));
            if (w) {
                const ControlliScheda& s = w->Scheda(IndiceTab);
                // The combo is reloaded before the selection, because a combo that is not editable
                // can only select a text it already lists.
                RiempiCombo(s.cmbModels, CnPrincipale, SqlModelliUtente(UtenteWindows));
                s.cmbModels->setCurrentText(nome);
                ImpostaColoreTesto(s.Pagina->findChild<QLabel*>(QStringLiteral("lblModels")), 0x0000FF);
            }
            Update(QStringLiteral("Stato"), stato);
            Dialoghi::Corrente().Messaggio(QStringLiteral("Modello pre-compilato salvato correttamente."),
                                           TitoloInformazione, Icona::Informazione);
            return 0;
        }
        const Risposta r = Dialoghi::Corrente().Messaggio(
            QStringLiteral("Hai già salvato un modello con lo stesso nome.") + CRLF +
                QStringLiteral("Modificare l'esistente?") + CRLF +
                QStringLiteral("Scegliendo no, verrà proposto di salvare con un altro nome."),
            TitoloDomanda, Icona::Nessuna, Pulsanti::SiNo);
        // Yes overwrites the contents and leaves Stato and the combo alone, unlike the insertion
        // above. Any other answer goes round the loop and asks for a new name.
        if (r == Risposta::Si) {
            Esegui(CnPrincipale, SqlAggiornaModello(d, nome, UtenteWindows));
            return 0;
        }
    }
}
