/*
 * Loads a document into memory for registration and keeps the database's working row, which serves
 * as the lock on it, in step. The record is held twice, as loaded and as being edited; the loaders
 * fill both copies alike, and Modified compares them. ReLoad is the way in for editing: it clears
 * the old record, lets CaricaDocumento choose between a saved model, an existing number and a
 * blank document, then fills the window, undoing the load if a step fails. The free functions at
 * the end convert dates and answer small questions about users and job codes.
 */
#include "registration/Documento.h"

#include "common/Comuni.h"
#include "common/Installazione.h"
#include "data/Dati.h"
#include "data/Maiuscole.h"
#include "data/Recordset.h"
#include "data/Utente.h"
#include "platform/Dialoghi.h"
#include "registration/Inserimento.h"
#include "registration/QueryRegistrazione.h"

#include <memory>

using namespace QueryRegistrazione;

namespace {

// Created by the first DocumentoCorrente() and destroyed by Reimposta(); a reference obtained
// before a Reimposta() must not be used after it.
std::unique_ptr<Documento> g_documento;

// A column's value goes into both copies of the record, but only when there is one: an absent value
// leaves the field as it was.
void Copia(QString& originale, QString& corrente, const QVariant& valore)
{
    if (valore.isNull())
        return;
    const QString testo = valore.toString();
    if (testo.isEmpty())
        return;
    originale = corrente = testo;
}

// Differs from Copia in one case: a value that is present but holds no valid date empties both
// copies, because TestoData returns an empty text for it.
void CopiaData(QString& originale, QString& corrente, const QVariant& valore)
{
    if (valore.isNull())
        return;
    originale = corrente = TestoData(valore);
}

// The catalogue columns the register and the saved models share.
void CopiaCatalogo(const Recordset& rs, DatiDocumento& o, DatiDocumento& c)
{
    Copia(o.InOut, c.InOut, rs.Valore(QStringLiteral("InOut")));
    const QVariant numeroCommessa = rs.Valore(QStringLiteral("NumeroCommessa"));
    // Number and year are joined with a dash, so 0123 and 2024 become "0123-2024", the form that
    // CommessaPart takes apart. Without a number the field keeps its value, whatever the year
    // says.
    if (!numeroCommessa.isNull() && !numeroCommessa.toString().isEmpty())
        o.Commessa = c.Commessa =
            numeroCommessa.toString() + u'-' + rs.Testo(QStringLiteral("AnnoCommessa"));
    Copia(o.Autore, c.Autore, rs.Valore(QStringLiteral("Autore")));
    Copia(o.SA, c.SA, rs.Valore(QStringLiteral("SA")));
    Copia(o.Redattore, c.Redattore, rs.Valore(QStringLiteral("Redattore")));
    Copia(o.SR, c.SR, rs.Valore(QStringLiteral("SR")));
    Copia(o.Mittente, c.Mittente, rs.Valore(QStringLiteral("Mittente")));
    Copia(o.Riferimenti, c.Riferimenti, rs.Valore(QStringLiteral("Riferimenti")));
    Copia(o.Oggetto, c.Oggetto, rs.Valore(QStringLiteral("Oggetto")));
    Copia(o.Tipologia, c.Tipologia, rs.Valore(QStringLiteral("Tipologia")));
    Copia(o.Attivita, c.Attivita, rs.Valore(QStringLiteral("Attivita")));
}

} // namespace

Documento& DocumentoCorrente()
{
    if (!g_documento)
        g_documento = std::make_unique<Documento>();
    return *g_documento;
}

bool Documento::Caricato()
{
    return g_documento != nullptr;
}

void Documento::Reimposta()
{
    g_documento.reset();
}

// Null while the window is not loaded, so callers have to test the result.
Inserimento* Documento::Finestra()
{
    return Inserimento::Caricato() ? &Inserimento::Corrente() : nullptr;
}

// Gives "0" for a document that has not received its number yet.
QString Documento::NrProtocollo() const
{
    return QString::number(ControlloCorrente.NrProtocollo);
}

// Asks the database at each call and does not use the state held in ControlloCorrente.
QString Documento::Stato() const
{
    return ValoreSingolo(CnPrincipale, SqlStatoDocumento(ControlloCorrente.NrProtocollo)).toString();
}

bool Documento::ReLoad(int IndexAct, qint32 ID_Documento, const QString& StatoDoc, const QString& Modello)
{
    // A model is poured into the document already being worked on, so the memory is not cleared:
    // fields the model leaves empty keep what they had.
    if (Modello.isEmpty())
        AzzeraDocumento();
    // From here the flag tells whether this very load inserted a working row. A model load only
    // updates the row, so a failure below does not release it.
    m_rigaInserita = false;
    const Caricamento esito = CaricaDocumento(ID_Documento, StatoDoc, Modello);
    // Only an existing number can end here; models and blank documents report success or throw.
    if (esito != Caricamento::Riuscito) {
        // Nothing of a document that cannot be edited stays in memory, and no window is prepared for it.
        AzzeraDocumento();
        Dialoghi::Corrente().Messaggio(esito == Caricamento::Occupato ? DocumentoNonAccessibile
                                                                      : DocumentoInesistente,
                                       TitoloInformazione, Icona::Esclamazione);
        return false;
    }
    try {
        // The second argument is the other one of the two indexes: 1 for 0, and 0 for 1.
        ToForm(IndexAct, 1 - IndexAct, !Modello.isEmpty());
    } catch (...) {
        // A window that could not be prepared is not editing the document: its lock goes too.
        if (m_rigaInserita) {
            try {
                Esegui(CnPrincipale, SqlRilasciaRigaLavoro(ControlloCorrente.NrProtocollo));
            } catch (const ErroreDatabase&) {
                // The first error is the one to report.
            }
            m_rigaInserita = false;
        }
        // The inner handler has ended by now, so this passes on the error from ToForm and not one
        // raised by the release.
        throw;
    }
    return true;
}

// Fills the memory without touching the window; the outcome of the load is not reported to the
// caller.
void Documento::ConsultOrPrint(qint32 ChiaveDocumento, const QString& StatoDocumento)
{
    CaricaDocumento(ChiaveDocumento, StatoDocumento, QString());
}

// A model name wins over a number, and a number of 0 without a model means a new document.
Documento::Caricamento Documento::CaricaDocumento(qint32 nrProtocollo, const QString& stato, const QString& modello)
{
    if (!modello.isEmpty())
        CaricaModello(modello, stato);
    else if (nrProtocollo != 0)
        return CaricaEsistente(nrProtocollo, stato);
    else
        CaricaNuovo(stato);
    return Caricamento::Riuscito;
}

void Documento::CaricaModello(const QString& modello, const QString& stato)
{
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, SqlModello(modello, UtenteWindows));
    if (rs.Aperto() && !rs.Fine()) {
        CopiaCatalogo(rs, DatiOriginali, DatiCorrenti);
        Copia(DatiOriginali.Distribuzione, DatiCorrenti.Distribuzione, rs.Valore(QStringLiteral("Distribuzione")));
    }
    rs.Chiudi();
    // If the model has no distribution, or was not found, this is the one the document already
    // had. State and time are renewed in either case, and the working row follows.
    ControlloOriginale.Distribuzione = ControlloCorrente.Distribuzione = DatiOriginali.Distribuzione;
    ControlloOriginale.Stato = ControlloCorrente.Stato = stato;
    ControlloOriginale.LastOperation = ControlloCorrente.LastOperation = DataOraCorrente();
    Esegui(CnPrincipale, SqlAggiornaRigaLavoroModello(ControlloCorrente.NrProtocollo, stato,
                                                      ControlloCorrente.Distribuzione,
                                                      ControlloCorrente.LastOperation));
}

// Reads the register first and takes the lock last, so a missing number leaves no working row
// behind. When the lock is refused the memory is already filled; ReLoad then clears it.
Documento::Caricamento Documento::CaricaEsistente(qint32 nrProtocollo, const QString& stato)
{
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, SqlDocumento(nrProtocollo));
    // A number without its register row has nothing to edit or to transmit: it takes no lock.
    if (!rs.Aperto() || rs.Fine()) {
        rs.Chiudi();
        return Caricamento::Inesistente;
    }
    DatiDocumento& o = DatiOriginali;
    DatiDocumento& c = DatiCorrenti;
    o.NrProtocollo = c.NrProtocollo = nrProtocollo;
    Copia(o.Numero, c.Numero, rs.Valore(QStringLiteral("Numero")));
    Copia(o.Anno, c.Anno, rs.Valore(QStringLiteral("Anno")));
    CopiaData(o.DataRic, c.DataRic, rs.Valore(QStringLiteral("DataRic")));
    CopiaData(o.DataDoc, c.DataDoc, rs.Valore(QStringLiteral("DataDoc")));
    CopiaCatalogo(rs, o, c);
    Copia(o.Annotazioni, c.Annotazioni, rs.Valore(QStringLiteral("Annotazioni")));
    Copia(o.NoteSystemManager, c.NoteSystemManager, rs.Valore(QStringLiteral("NoteSystemManager")));
    rs.Chiudi();
    // The distribution is read twice, with a different last argument: first for the document's
    // data, then for the working row. The two results are stored apart and may differ.
    LoadDistribution(nrProtocollo, DatiOriginali.Distribuzione, false);
    DatiCorrenti.Distribuzione = DatiOriginali.Distribuzione;
    ControlloOriginale.NrProtocollo = ControlloCorrente.NrProtocollo = nrProtocollo;

    ApriRecordset(rs, CnPrincipale, SqlTipoDocFile(nrProtocollo));
    if (rs.Aperto() && !rs.Fine() && !rs.Nullo(QStringLiteral("TipoDoc")))
        ControlloOriginale.TipoDoc = ControlloCorrente.TipoDoc = rs.Testo(QStringLiteral("TipoDoc"));
    rs.Chiudi();

    LoadDistribution(nrProtocollo, ControlloOriginale.Distribuzione, true);
    ControlloCorrente.Distribuzione = ControlloOriginale.Distribuzione;
    // Must come before the insert below, which takes names, state and time from ControlloCorrente.
    ImpostaRigaLavoro(stato);

    // Looking for a lock and taking it happen under one lock of their own, so two users opening the
    // same document at the same moment cannot both take it.
    Transazione t(CnPrincipale);
    // The key contains the number, so it is the same for two users opening one document and
    // different for two documents.
    t.Serializza(QStringLiteral("modifica %1").arg(nrProtocollo));
    const DatiControllo& r = ControlloCorrente;
    // The count of inserted rows is the answer: above 0 the lock is ours, 0 means that a working
    // row was already there. Testing with a separate query would need this same serialization to
    // be reliable.
    m_rigaInserita = Esegui(CnPrincipale, SqlInserisciRigaLavoroSeLibera(nrProtocollo, r.DoviLoginName,
                                                                        r.WindowsLoginName, r.Stato,
                                                                        r.Distribuzione, r.LastOperation)) > 0;
    // Confirmed in both cases; if the document was taken, nothing was inserted and there is
    // nothing to undo.
    t.Conferma();
    // Someone else took the document since it was offered for modification: the lock is theirs.
    return m_rigaInserita ? Caricamento::Riuscito : Caricamento::Occupato;
}

void Documento::CaricaNuovo(const QString& stato)
{
    ControlloOriginale.NrProtocollo = ControlloCorrente.NrProtocollo = 0;
    ImpostaRigaLavoro(stato);
    const DatiControllo& r = ControlloCorrente;
    // Rows without a number that an earlier session of the user left behind would be renumbered
    // with this one at the reservation and give the document two working rows: they go first.
    Transazione t(CnPrincipale);
    // Shares the transaction with the insert, so that clearing the old rows and adding the new one
    // count as a single change.
    Esegui(CnPrincipale, SqlRilasciaRigaLavoro(0));
    Esegui(CnPrincipale,
           SqlInserisciRigaLavoro(0, r.DoviLoginName, r.WindowsLoginName, r.Stato, r.Distribuzione, r.LastOperation));
    t.Conferma();
    // Set after the confirmation, so a transaction that throws does not leave the flag claiming a
    // row.
    m_rigaInserita = true;
}

// Fills names, state and time in both copies, but not the number or the distribution, which the
// callers set or clear themselves.
void Documento::ImpostaRigaLavoro(const QString& stato)
{
    ControlloOriginale.DoviLoginName = ControlloCorrente.DoviLoginName = NomeProprio(UtenteCorrente);
    ControlloOriginale.WindowsLoginName = ControlloCorrente.WindowsLoginName = NomeProprio(UtenteWindows);
    ControlloOriginale.Stato = ControlloCorrente.Stato = stato;
    ControlloOriginale.LastOperation = ControlloCorrente.LastOperation = DataOraCorrente();
}

// Clears the memory alone: a working row in the database and m_rigaInserita are left to the
// caller. Names, state and time also stay in the control records until the next load overwrites
// them.
void Documento::AzzeraDocumento()
{
    DatiOriginali = DatiCorrenti = DatiDocumento();
    m_prenotazioneIncerta.reset();
    for (DatiControllo* r : {&ControlloOriginale, &ControlloCorrente}) {
        r->NrProtocollo = 0;
        r->TipoDoc.clear();
        r->Distribuzione.clear();
    }
}

QString Documento::CommessaCorrente() const
{
    return DatiCorrenti.Commessa;
}

// Cuts by position and does not look for the dash: "0123-2024" gives "0123" and "2024", which
// relies on four characters at each end. Any other part name gives an empty text.
QString Documento::CommessaPart(const QString& Codice, const QString& Parte)
{
    if (Parte.compare(QLatin1String("Numero"), Qt::CaseInsensitive) == 0)
        return Codice.left(4);
    if (Parte.compare(QLatin1String("Anno"), Qt::CaseInsensitive) == 0)
        return Codice.right(4);
    return {};
}

QString Documento::LabelNrProtocollo(bool Completa) const
{
    const DatiDocumento& d = DatiCorrenti;
    if (d.Anno.isEmpty() || d.Numero.isEmpty())
        return QStringLiteral("non assegnato");
    // Pads to five digits: "123" of 2024 becomes "00123-2024", and with the initials "ab" and "CD"
    // the full form is "00123-2024 AB/cd". A number longer than five digits would keep its last
    // five. If either of the initials is missing, both are left out.
    QString etichetta = (QStringLiteral("00000") + d.Numero).right(5) + u'-' + d.Anno;
    if (Completa && !d.SA.isEmpty() && !d.SR.isEmpty())
        etichetta += u' ' + d.SA.toUpper() + u'/' + d.SR.toLower();
    return etichetta;
}

bool Documento::Modified() const
{
    // Of the control record only the document type counts as an edit; a new state or time does not
    // make the document modified.
    return !(DatiOriginali == DatiCorrenti) || ControlloOriginale.TipoDoc != ControlloCorrente.TipoDoc;
}

// Brings dates, timestamps and texts to one form, so 5 March 2024 is "05/03/2024" whichever type
// the column has. Null or unreadable values give an empty text.
QString TestoData(const QVariant& valore)
{
    if (valore.isNull())
        return {};
    QDate data;
    if (valore.metaType().id() == QMetaType::QDate)
        data = valore.toDate();
    else if (valore.metaType().id() == QMetaType::QDateTime)
        data = valore.toDateTime().date();
    else
        data = DataDaTesto(valore.toString());
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate DataDaTesto(const QString& testo)
{
    const QString t = testo.trimmed();
    // Ten characters are the length of a date in both accepted forms, so a time after it is
    // dropped: "05/03/2024 10:30" and "2024-03-05T10:30" both give 5 March 2024. If neither form
    // fits, the returned date is invalid and the caller has to check it.
    QDate data = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        data = QDate::fromString(t.left(10), Qt::ISODate);
    return data;
}

bool UtenteSegreteria()
{
    const QString& impiegato = Installazione::Corrente().ImpiegatoSegreteria;
    // The test for an empty setting matters: without it, an installation that names no clerk could
    // match an empty user name.
    return StessoTesto(UtenteCorrente, u"segreteria") ||
           (!impiegato.isEmpty() && StessoTesto(UtenteCorrente, impiegato));
}

QString DescrizioneBreveCommessa(const QString& codice)
{
    // No code, no query.
    if (codice.isEmpty())
        return {};
    return DescrizioneAccorciata(ValoreSingolo(CnPrincipale, SqlDescrizioneCommessa(codice)).toString());
}
