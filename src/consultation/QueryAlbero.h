#pragma once

// The statements that fill the document tree. Every tree statement yields, by position, the node's value
// (Dest), its parent's value, its text (Text) and its image key without "#" (Tipo); the later columns
// exist only to order a distinct selection.
//
// Names the search condition can use: T (register), X (distribution), TB (stored files), E (visibility
// pairs), C (job orders) and DC (the job orders this user put aside). `ricerca` below is the
// condition with a trailing " AND", or nothing.

#include "data/Sql.h"

#include <QList>
#include <QString>

namespace QueryAlbero {

enum class Verso { In, Out };
enum class Distribuzione { Urgente, PerConoscenza };

// The user's visibility level, as Elem.
Sql LivelloUtente(const QString& utente);

// Every direction present in the register, under the root titled `titolo`.
Sql Direzioni(const QString& titolo);

// Job-order folders of one direction holding a document that passes the search.
Sql Cartelle(Verso verso, const QString& utente, const Sql& ricerca);
// The same for the extensive search: a document distributed to the user, or of a level the user may see.
Sql CartelleEstese(Verso verso, const QString& utente, const Sql& ricerca, int livello);

// Documents without a job order distributed to the user with one kind of distribution.
Sql DocumentiSenzaCommessa(Verso verso, Distribuzione tipo, const Sql& ricerca);
// Extensive: distributed to the user, or through other users' rows (or none) of a level the user may see.
Sql DocumentiSenzaCommessaEstesi(Verso verso, const QString& utente, const Sql& ricerca, int livello);

// Documents inside the job-order folders, with one kind of distribution.
Sql DocumentiDiCommessa(Verso verso, Distribuzione tipo, const QString& utente, const Sql& ricerca);
// Extensive: as above, for documents inside folders.
Sql DocumentiDiCommessaEstesi(Verso verso, const QString& utente, const Sql& ricerca, int livello);
// The job-order documents the user reaches through his own distribution rows (kept out of the extensive
// query's branch of other users' rows), as a parenthesised list of NrProtocollo.
Sql DocumentiDistribuitiAllUtente(Verso verso, const QString& utente, const Sql& ricerca, int livello);

// One level of the tree: the statement and where its nodes go.
struct LivelloAlbero
{
    int livello;
    int livelloPadre;
    Sql sql;
};

// Every statement of a rebuild, in the order they run. `ricerca` is the search condition as the window
// builds it (without the trailing " AND").
QList<LivelloAlbero> LivelliAlbero(bool estesa, const QString& titolo, const QString& utente, const Sql& ricerca,
                                   int livello);

} // namespace QueryAlbero
