#pragma once

// The statements that fill the document tree.
//
// Names the search condition can use: T (register), X (distribution), TB (stored files), E (visibility
// pairs), C (job orders) and DC (the job orders this user put aside). `ricerca` below is the condition as
// the window builds it, without a trailing " AND" (or empty).
//
// A rebuild reads the directions and the job orders' places, then the documents: in the personal views in
// one pass, in the extensive search in two (those without a job order, and those of job orders together
// with their folders). The tree makes the nodes' values and texts from the raw columns, and puts each row
// in its place (direction, folder, kind of distribution) by the flags the statements compute, so each
// statement reads the register once for both directions. The document statements give their rows in no
// particular order: the tree sorts the nodes of each place itself.

#include "data/Sql.h"

#include <QString>

#include <optional>

namespace QueryAlbero {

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
    ColNumeroCommessa, // the job-order columns: not in the extensive statement without job orders
    ColAnnoCommessa,
    ColCommessa,       // the job order's NrProtocollo; personal views: Null without one or when put aside
};

// Each job order's place among the folders: NrProtocollo, its rank by year, then number as stored,
// descending (equal job-order columns, equal rank), and the keyword its folder shows.
Sql PostiCommesse();

// The keyword of one job order, as Elem: for a job order added after its places were read.
Sql ParolaChiave(qint64 commessa);

// The personal views: one row per distribution row of the user that passes the search, when it shows the
// document beside its direction or its folder. Beside the direction: no job order, urgent or for
// information (ColDistribuzione 1 or 2). In a folder: a job order the user did not put aside (ColCommessa,
// Null otherwise); the row shows the document there as well when the document has both the job order's
// number and year and the row is urgent or for information, else only the folder.
Sql DocumentiPersonali(const QString& utente, const Sql& ricerca);

// The extensive search, documents without a job order: each document once, when it was distributed to the
// user (urgent or for information) or, through other users' rows or none, its level is at least `livello`
// (without a level, only the former). Up to ColStato.
Sql EstesaSenzaCommessa(const QString& utente, const Sql& ricerca, std::optional<int> livello);

// The extensive search, documents of the job orders the user did not put aside. Each row shows its folder;
// the document itself when ColDistribuzione is 1. One row per document and job order that the extensive
// search shows, and one for each row of the user of another kind (its folder only).
Sql EstesaDiCommesse(const QString& utente, const Sql& ricerca, std::optional<int> livello);

} // namespace QueryAlbero
