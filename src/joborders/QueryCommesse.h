#pragma once

// The statements of the job-order list and of the phase closing, on both engines.

#include "data/Sql.h"

#include <QDate>
#include <QString>

namespace QueryCommesse {

// The job order's code NNNN-YYYY of a Commesse row; `alias` names the table ("C." for "C.NrComme").
Sql SqlCodiceCommessa(const QString& alias = {});

// Values of the three filters of the list, in the column Elem.
Sql SqlNumeriCommesse();
Sql SqlCommittenti();
Sql SqlOggettiCommesse();

// The condition that the filters add to both lists; an empty text leaves its filter out.
Sql SqlFiltroCommesse(const QString& codice, const QString& committente, const QString& oggetto);
// The job orders whose documents the user receives (interesse) or has put aside, newest first.
Sql SqlElencoCommesse(bool interesse, const QString& utente, const Sql& filtro);

// The user does not want the documents of the job order any more.
Sql SqlSegnaNonInteresse(qint64 commessa, const QString& utente);
// The user wants them again.
Sql SqlSegnaInteresse(qint64 commessa, const QString& utente);

// The key of the job order with the code, in Elem.
Sql SqlChiaveCommessa(const QString& codice);
// Some phase of the job order, in Elem; `soloAperte` looks only at the phases still open.
Sql SqlFaseCommessa(qint64 commessa, bool soloAperte);
// The open phases of the job order, every column.
Sql SqlFasiAperte(qint64 commessa);
// Completes or reopens one phase.
Sql SqlAggiornaFase(int fase, const QDate& fineEffettiva, const QString& stato);

// The planning lock: taken only when free (or already the holder's own), released only by its holder.
// The row count says whether it happened.
Sql SqlPrendiBlocco(qint64 commessa, const QString& utente);
Sql SqlRilasciaBlocco(qint64 commessa, const QString& utente);
// Who holds the lock, in Elem.
Sql SqlTitolareBlocco(qint64 commessa);

} // namespace QueryCommesse
