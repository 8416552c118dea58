// What the current document writes into the register: the reservation of its number, its file, its
// transmission to the recipients, and its removal or annulment.

#include "data/Utente.h"
#include "registration/Documento.h"

#include "common/Comuni.h"
#include "data/Dati.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "platform/Dialoghi.h"
#include "registration/Inserimento.h"
#include "registration/QueryRegistrazione.h"
#include "registration/StringaDistribuzione.h"

#include <QDate>
#include <QFileInfo>
#include <QLabel>

using namespace QueryRegistrazione;

namespace {

// Reservations of one year are serialised, so a collision on the unique number can only come from a
// writer that does not take the turn; a few fresh attempts are enough for that.
constexpr int TentativiPrenotazione = 5;

// Four is a minimum width, not a limit: 7 gives "0007", while 12345 stays "12345".
QString NumeroQuattroCifre(qint64 numero)
{
    return QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
}

// Five places here against the four of the number itself: "0007" and "2024" become "000000007", of
// which the last five characters give "00007-2024".
QString EtichettaSenzaIniziali(const QString& numero, const QString& anno)
{
    return (QStringLiteral("00000") + numero).right(5) + u'-' + anno;
}

} // namespace

bool Documento::PrenotazioneRegistrata(const PrenotazioneIncerta& p)
{
    return ValoreSingolo(CnPrincipale,
                         SqlPrenotazioneRegistrata(p.chiave, int(p.numero), p.anno, p.ultimaOperazione), true)
               .toLongLong() > 0;
}

void Documento::Create()
{
    if (!AllRight(true, true))
        return;
    const QDate dataRic = DataDaTesto(DatiCorrenti.DataRic);
    PrenotazioneIncerta p{0, 0, dataRic.year(), DataOraCorrente()};

    const QString turno = QStringLiteral("prenotazione %1").arg(p.anno);
    bool registrata = false;
    for (int tentativo = 1; !registrata; ++tentativo) {
        try {
            Transazione t(CnPrincipale);
            t.Serializza(turno);
            // An earlier attempt whose outcome stayed unknown may hold a number: it is this document's.
            if (m_prenotazioneIncerta && PrenotazioneRegistrata(*m_prenotazioneIncerta)) {
                p = *m_prenotazioneIncerta;
                m_prenotazioneIncerta.reset();
                break;
            }
            m_prenotazioneIncerta.reset();
            p.numero = ValoreSingolo(CnPrincipale, SqlProssimoNumero(p.anno), true).toLongLong();
            try {
                Esegui(CnPrincipale, SqlInserisciDocumento(DatiCorrenti, int(p.numero), p.anno));
            } catch (const ErroreDatabase& e) {
                // Only the refusal of the unique number says that another writer took it: that one is
                // worth a fresh attempt, which this transaction's rollback makes possible.
                if (!e.Duplicato() || tentativo >= TentativiPrenotazione)
                    throw;
                continue;
            }
            p.chiave =
                ValoreSingolo(CnPrincipale, SqlChiaveDocumento(int(p.numero), p.anno), true).toLongLong();
            Esegui(CnPrincipale, SqlRinumeraRigaLavoro(ControlloOriginale.NrProtocollo, p.chiave,
                                                       QStringLiteral("Prenotato"),
                                                       DatiCorrenti.Distribuzione, p.ultimaOperazione));
            Esegui(CnPrincipale,
                   SqlInserisciFileDocumento(p.chiave, EtichettaSenzaIniziali(NumeroQuattroCifre(p.numero),
                                                                              NumeroQuattroCifre(p.anno))));
            t.Conferma();
            registrata = true;
        } catch (const ErroreEsitoIgnoto& ignoto) {
            // The COMMIT may have been applied: trying again would reserve a second number. The
            // working row says whether it was, read in the reservations' turn, so that a COMMIT still
            // on its way to the server is waited for (a few seconds at most).
            m_prenotazioneIncerta = p;
            try {
                Transazione t(CnPrincipale);
                t.Serializza(turno, std::chrono::seconds(5));
                registrata = PrenotazioneRegistrata(p);
                t.Conferma();
            } catch (const ErroreDatabase&) {
                // Still unknown, and said so: the next "Prenota" looks again first.
                throw ignoto;
            }
            m_prenotazioneIncerta.reset();
            if (!registrata)
                throw ErroreNonRegistrata();
        }
    }

    DatiCorrenti.Anno = NumeroQuattroCifre(p.anno);
    DatiCorrenti.Numero = NumeroQuattroCifre(p.numero);
    DatiCorrenti.NrProtocollo = qint32(p.chiave);
    ControlloCorrente.NrProtocollo = qint32(p.chiave);
    ControlloCorrente.DoviLoginName = UtenteCorrente;
    ControlloCorrente.WindowsLoginName = UtenteWindows;
    ControlloCorrente.Distribuzione = DatiCorrenti.Distribuzione;
    ControlloCorrente.LastOperation = p.ultimaOperazione;
    Update(QStringLiteral("Stato"), QStringLiteral("Prenotato"));
    if (Inserimento* w = Finestra())
        w->Scheda(w->TabCorrente()).lblNrProtocollo->setText(LabelNrProtocollo(true));
}

// A folder or an empty path counts as no file.
bool Documento::EsisteFile(const QString& percorso)
{
    if (percorso.isEmpty())
        return false;
    const QFileInfo info(percorso);
    return info.exists() && info.isFile();
}

bool Documento::Associate(const QString& FullPath)
{
    Inserimento* w = Finestra();
    QString percorso = FullPath;
    if (percorso.isEmpty())
        percorso = Dialoghi::Corrente().ApriFileDialogo(w, QStringLiteral("Tutti i file (*.*)|*.*"), QString());
    // A proposed file (a scanned page, a composed letter) may have gone since: it is checked the same way.
    if (!EsisteFile(percorso)) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Il file associato non esiste."), TitoloErrore,
                                       Icona::Esclamazione);
        return true;
    }
    // The extension comes from the file's name alone: a dot in a folder's name is no extension.
    const QString estensione = UltimoElemento(QFileInfo(percorso).fileName(), QStringLiteral("."));
    const bool esistente = w && w->TabCorrente() == 1;
    const EsitoSalvataggio esito =
        SalvaFileInTabella(percorso, estensione, QStringLiteral("TbBinary"), NrProtocollo());
    if (esito.RigaAssente()) {
        LasciaDocumentoTolto(esistente, QStringLiteral("Il file non è stato associato."));
        return false;
    }
    // A refused store has said why; the document keeps its file, its type and its state.
    if (!esito)
        return true;
    Update(QStringLiteral("TipoDoc"), estensione);
    Update(QStringLiteral("Stato"), esistente ? QStringLiteral("Riassociato") : QStringLiteral("Associato"));
    return true;
}

void Documento::LasciaDocumentoTolto(bool esistente, const QString& nonFatto)
{
    // The lock on a number that no longer exists goes; a new document also drops what its reservation
    // stored.
    if (esistente)
        Esegui(CnPrincipale, SqlRilasciaRigaLavoro(ControlloCorrente.NrProtocollo));
    else
        Delete(false);
    ControlloCorrente.Stato.clear();
    Dialoghi::Corrente().Messaggio(DocumentoInesistente + QStringLiteral("\r\n") + nonFatto, TitoloErrore,
                                   Icona::Esclamazione);
}

qint32 Documento::Send_Save(int IndiceTab)
{
    const qint32 chiave = ControlloCorrente.NrProtocollo;
    const DatiDocumento& d = DatiCorrenti;
    const QString stato = IndiceTab == 1 ? QStringLiteral("Ri-distribuito") : QStringLiteral("Distribuito");
    bool registrato = false;
    {
        Transazione t(CnPrincipale);
        registrato = Esegui(CnPrincipale, SqlRiscriviDocumento(d)) > 0;
        if (registrato) {
            Esegui(CnPrincipale, SqlAggiornaTipoDocFile(ControlloCorrente.NrProtocollo, ControlloCorrente.TipoDoc));
            Esegui(CnPrincipale, SqlCancellaDistribuzione(d.Numero, d.Anno));
            if (!d.Distribuzione.isEmpty()) {
                // One row per person: a second entry for the same name in another case is folded into
                // the first, also where the database has no unique index to refuse it.
                for (const QStringList& campi :
                     StringaDistribuzione::UnaVoltaPerPersona(StringaDistribuzione::Voci(d.Distribuzione))) {
                    // A fourth field (the loaded deleted flag) is left out: every recipient starts again.
                    Esegui(CnPrincipale, SqlInserisciDestinatario(campi.value(0), d.Numero, d.Anno, campi.value(1),
                                                                  campi.value(2)));
                }
            }
            Esegui(CnPrincipale, SqlAggiornaRigaLavoro(chiave, QStringLiteral("Stato"), stato));
            if (IndiceTab != 1)
                Esegui(CnPrincipale, SqlCopiaRedattore(d.Redattore, d.Numero, d.Anno));
            t.Conferma();
        }
    }
    if (!registrato) {
        // Removed from the register meanwhile: nothing is distributed.
        LasciaDocumentoTolto(IndiceTab == 1, QStringLiteral("Nessun dato è stato trasmesso."));
        return 0;
    }
    Update(QStringLiteral("Stato"), stato);
    if (IndiceTab == 1) {
        if (Inserimento* w = Finestra())
            w->Scheda(1).lblNrProtocollo->setText(LabelNrProtocollo(true));
        Q_EMIT Ridistribuito(chiave);
    }
    return chiave;
}

void Documento::Delete(bool Registrazione)
{
    const DatiDocumento& d = DatiCorrenti;
    Transazione t(CnPrincipale);
    if (d.NrProtocollo != 0) {
        if (Registrazione)
            Esegui(CnPrincipale, SqlRegistraEliminato(d.NrProtocollo, UtenteCorrente, DataOraCorrente()));
        // The recipients are found by number and year, which a later reservation takes again once the
        // register row has gone meanwhile: they go only with the row.
        if (Esegui(CnPrincipale, SqlCancellaDocumento(d.NrProtocollo)) > 0)
            Esegui(CnPrincipale, SqlCancellaDistribuzione(d.Numero, d.Anno));
        Esegui(CnPrincipale, SqlCancellaFileDocumento(d.NrProtocollo));
    }
    Esegui(CnPrincipale, SqlRilasciaRigaLavoro(d.NrProtocollo));
    t.Conferma();
}

// Unlike Delete, this keeps the document and its file: only the recipients are removed, and the
// work row gets the state "Annullato". A document without a number has nothing to annul.
void Documento::Avoid()
{
    if (NrProtocollo() == QLatin1String("0"))
        return;
    const Risposta r = Dialoghi::Corrente().Messaggio(
        QStringLiteral("L'operazione provocherà l'annullamento del documento. "
                       "Il documento sarà comunque accessibile all'amministratore del sistema.\rProcedere?"),
        TitoloInformazione, Icona::Esclamazione, Pulsanti::SiNo);
    if (r != Risposta::Si)
        return;
    Transazione t(CnPrincipale);
    Esegui(CnPrincipale, SqlCancellaDistribuzione(DatiCorrenti.Numero, DatiCorrenti.Anno));
    Esegui(CnPrincipale, SqlAggiornaRigaLavoro(DatiCorrenti.NrProtocollo, QStringLiteral("Stato"),
                                               QStringLiteral("Annullato")));
    t.Conferma();
}
