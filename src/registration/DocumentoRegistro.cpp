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

QString NumeroQuattroCifre(qint64 numero)
{
    return QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
}

QString EtichettaSenzaIniziali(const QString& numero, const QString& anno)
{
    return (QStringLiteral("00000") + numero).right(5) + u'-' + anno;
}

} // namespace

void Documento::Create()
{
    if (!AllRight(true, true))
        return;
    const QDate dataRic = DataDaTesto(DatiCorrenti.DataRic);
    const int anno = dataRic.year();
    const QString testoAnno = QStringLiteral("%1").arg(anno, 4, 10, QLatin1Char('0'));
    const QString ultimaOperazione = DataOraCorrente();

    qint64 numero = 0;
    qint64 chiave = 0;
    for (int tentativo = 1;; ++tentativo) {
        try {
            Transazione t(CnPrincipale);
            t.Serializza(QStringLiteral("prenotazione %1").arg(anno));
            numero = ValoreSingolo(CnPrincipale, SqlProssimoNumero(anno), true).toLongLong();
            Esegui(CnPrincipale, SqlInserisciDocumento(DatiCorrenti, int(numero), anno));
            chiave = ValoreSingolo(CnPrincipale, SqlChiaveDocumento(int(numero), anno), true).toLongLong();
            Esegui(CnPrincipale, SqlRinumeraRigaLavoro(ControlloOriginale.NrProtocollo, chiave,
                                                       QStringLiteral("Prenotato"), DatiCorrenti.Distribuzione,
                                                       ultimaOperazione));
            Esegui(CnPrincipale, SqlInserisciFileDocumento(
                                     chiave, EtichettaSenzaIniziali(NumeroQuattroCifre(numero), testoAnno)));
            t.Conferma();
            break;
        } catch (const ErroreDatabase&) {
            // The transaction is rolled back. Only a number taken meanwhile is worth another try.
            bool preso = false;
            try {
                preso = tentativo < TentativiPrenotazione &&
                        ValoreSingolo(CnPrincipale, SqlChiaveDocumento(int(numero), anno), true).toLongLong() != 0;
            } catch (const ErroreDatabase&) {
                // The first error is the one to report.
            }
            if (!preso)
                throw;
        }
    }

    DatiCorrenti.Anno = testoAnno;
    DatiCorrenti.Numero = NumeroQuattroCifre(numero);
    DatiCorrenti.NrProtocollo = qint32(chiave);
    ControlloCorrente.NrProtocollo = qint32(chiave);
    ControlloCorrente.DoviLoginName = UtenteCorrente;
    ControlloCorrente.WindowsLoginName = UtenteWindows;
    ControlloCorrente.Distribuzione = DatiCorrenti.Distribuzione;
    ControlloCorrente.LastOperation = ultimaOperazione;
    Update(QStringLiteral("Stato"), QStringLiteral("Prenotato"));
    if (Inserimento* w = Finestra())
        w->Scheda(w->TabCorrente()).lblNrProtocollo->setText(LabelNrProtocollo(true));
}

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
