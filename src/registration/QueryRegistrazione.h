#pragma once

// The statements of the registration window and its current document. Each returns the statement with
// its values bound, so every one runs unchanged on both engines.

#include "data/Sql.h"

#include <QString>
#include <QStringList>

struct DatiDocumento;

namespace QueryRegistrazione {

// The logged-in user's working row of a document number (0 before a number is reserved): the
// condition that follows "WHERE ".
Sql CondizioneRigaLavoro(qint64 nrProtocollo);

// Working state: of whoever holds the number, or, for number 0, of the user's own working row.
Sql SqlStatoDocumento(qint64 nrProtocollo);
// The number of a working row of the document, whoever's (0 when none).
Sql SqlRigaLavoroEsistente(qint64 nrProtocollo);
Sql SqlInserisciRigaLavoro(qint64 nrProtocollo, const QString& dovi, const QString& windows, const QString& stato,
                           const QString& distribuzione, const QString& ultimaOperazione);
// The insert only when no working row holds the number yet; the affected-row count says who won.
Sql SqlInserisciRigaLavoroSeLibera(qint64 nrProtocollo, const QString& dovi, const QString& windows,
                                   const QString& stato, const QString& distribuzione,
                                   const QString& ultimaOperazione);
// One column ("Stato" or "Distribuzione") of the user's working row.
Sql SqlAggiornaRigaLavoro(qint64 nrProtocollo, const QString& colonna, const QString& valore);
// State, distribution and time stamp of the user's working row after a saved model is laid over it.
Sql SqlAggiornaRigaLavoroModello(qint64 nrProtocollo, const QString& stato, const QString& distribuzione,
                                 const QString& ultimaOperazione);
// Gives the user's working row up.
Sql SqlRilasciaRigaLavoro(qint64 nrProtocollo);

Sql SqlModello(const QString& nomeModello, const QString& autoreModelli);
Sql SqlDocumento(qint64 nrProtocollo);
Sql SqlTipoDocFile(qint64 nrProtocollo);
Sql SqlAggiornaTipoDocFile(qint64 nrProtocollo, const QString& tipoDoc);
// The recipients of a stored document, by user.
Sql SqlDistribuzioneDocumento(qint64 nrProtocollo);

// The description of a job order found by its code ("0012-2007").
Sql SqlDescrizioneCommessa(const QString& codice);
// Visibility level of a type and activity pair.
Sql SqlVisibilita(const QString& tipologia, const QString& attivita);

// The lists of the window.
Sql SqlModelliUtente(const QString& autoreModelli);
Sql SqlElencoCommesse();
Sql SqlUtentiInForza();
Sql SqlElencoFornitori();
Sql SqlElencoTipologie();
Sql SqlElencoAttivita(const QString& tipologia);

// The checks of the catalogue fields.
Sql SqlTipologiaEsistente(const QString& tipologia);
Sql SqlAttivitaEsistente(const QString& attivita, const QString& tipologia);
Sql SqlIdUtente(const QString& identifier);
Sql SqlSiglaUtente(const QString& identifier);
Sql SqlCodiceFornitore(const QString& descrizione);
// The companies whose name begins with the stem, by name (Descrizione, Codice).
Sql SqlFornitoriSimili(const QString& radice);
// The company list: every company, or those whose name contains the filter, by name.
Sql SqlFornitoriFiltrati(const QString& filtro);
Sql SqlNomiFornitori();
// One company by code, and the write of its editable columns (Telefono, Fax, email, Indirizzo, CAP,
// Comune, Provincia, PartitaIva, CodiceFiscale in this order).
Sql SqlFornitore(const QString& codice);
Sql SqlAggiornaFornitore(const QString& codice, const QStringList& valori);

// The distribution: whether the user may read a document of the level (Identifier in Elem).
Sql SqlUtenteAbilitato(const QString& identifier, qint64 livello);
// The users of a unit, active or not (Identifier).
Sql SqlUtentiUnita(const QString& unita);
// Whether the job order with the code is marked visible only to a few (OrdineVisibile in Elem).
Sql SqlCommessaRiservata(const QString& codice);
// The people proposed as recipients (Persons): the job order's open team (key > 0 when there is a job
// order), the commercial contact when it is given, author and writer when given (outgoing), the fixed
// recipients.
struct PropostaDistribuzione
{
    qint64 livello = 0;
    qint64 chiaveCommessa = -1; // < 0: no job order
    QString commerciale;        // empty: no commercial member
    bool conAutori = false;
    QString autore;
    QString redattore;
    QStringList fissi;
};
Sql SqlPropostaDistribuzione(const PropostaDistribuzione& p);

// Reservation, transmission and removal of a document.
Sql SqlProssimoNumero(int anno);
Sql SqlInserisciDocumento(const DatiDocumento& d, int numero, int anno);
Sql SqlChiaveDocumento(int numero, int anno);
// The user's working row moves from the number `da` to the reserved key.
Sql SqlRinumeraRigaLavoro(qint64 da, qint64 chiave, const QString& stato, const QString& distribuzione,
                          const QString& ultimaOperazione);
Sql SqlInserisciFileDocumento(qint64 chiave, const QString& nome);
// 1 when the reservation of `chiave` (number and year) has landed: its register row is there and the
// working row renumbered to it holds the user's login names and the reservation's time.
Sql SqlPrenotazioneRegistrata(qint64 chiave, int numero, int anno, const QString& ultimaOperazione);
Sql SqlRiscriviDocumento(const DatiDocumento& d);
Sql SqlCancellaDistribuzione(const QString& numero, const QString& anno);
Sql SqlInserisciDestinatario(const QString& utente, const QString& numero, const QString& anno, const QString& tipo,
                             const QString& stato);
// The writer's own copy: read, and already among the writer's deleted documents.
Sql SqlCopiaRedattore(const QString& redattore, const QString& numero, const QString& anno);
Sql SqlRegistraEliminato(qint64 chiave, const QString& utente, const QString& ultimaOperazione);
Sql SqlCancellaDocumento(qint64 chiave);
Sql SqlCancellaFileDocumento(qint64 chiave);
Sql SqlTemplateCodice(const QString& codice);
Sql SqlTemplateDescrizione(const QString& descrizione);

} // namespace QueryRegistrazione
