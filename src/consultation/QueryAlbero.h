#pragma once

// The statements that fill the document tree.
//
// Names the search condition can use: T (register), X (distribution), TB (stored files), E (visibility
// pairs), C (job orders) and DC (the job orders this user put aside). `ricerca` below is the condition as
// the window builds it, without a trailing " AND" (or empty).
//
// A rebuild reads the directions, then the documents in two passes: those without a job order, and those
// of job orders together with their folders. The tree makes the nodes' values and texts from the raw
// columns, and puts each row in its place (direction, kind of distribution) by the flags the statements
// compute, so each statement reads the register once for both directions.

#include "data/Sql.h"

#include <QString>

namespace QueryAlbero {

// The user's visibility level, as Elem.
Sql LivelloUtente(const QString& utente);

// Every direction present in the register, under the root titled `titolo`. By position: the node's value
// (Dest), the parent's value, the text (Text) and the image key without "#" (Tipo).
Sql Direzioni(const QString& titolo);

// Columns of both document statements, by position.
enum Colonna {
    ColVerso,          // the direction as stored ("In", "Out")
    ColNumero,
    ColAnno,
    ColDataRic,
    ColMittente,
    ColOggetto,
    // Personal views: 1 urgent, 2 for information, 0 neither (the row only shows the folder).
    // Extensive: 1 when the document is shown, 0 when the row only shows the folder.
    ColDistribuzione,
    ColStato,          // the user's reading state (personal views), else Null
    ColNumeroCommessa, // the job-order columns: only in the statement of job orders
    ColAnnoCommessa,
    ColParolaChiave,
    ColCommessa,       // the job order's NrProtocollo
};

// Each job order's place among the folders: NrProtocollo and its rank by year, then number as stored,
// descending (equal job-order columns, equal rank).
Sql PostiCommesse();

// Documents without a job order, newest first (reception date, then year and number, descending).
// Personal: one row per distribution row of the document that passes the search and is urgent or for
// information. Extensive: each document once, when it was distributed to the user (urgent or for
// information) or, through other users' rows or none, its level is at least `livello`.
Sql DocumentiSenzaCommessa(bool estesa, const QString& utente, const Sql& ricerca, int livello);

// Documents of the job orders the user did not put aside, newest first: the tree puts them in the order of
// their job orders (PostiCommesse). Each row shows its folder; the document itself when ColDistribuzione
// is not 0. Personal: one row per distribution row passing the search; the document needs a job-order
// number and year and an urgent or for-information row. Extensive: one row per document and job order
// that the extensive search shows, and one for each row of the user of another kind (its folder only).
Sql DocumentiDiCommesse(bool estesa, const QString& utente, const Sql& ricerca, int livello);

} // namespace QueryAlbero
