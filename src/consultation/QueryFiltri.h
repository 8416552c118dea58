#pragma once

// The statements behind the value lists of the consultation window's filters. Each yields the offered
// value as Elem (the job-order and protocol lists carry their ordering columns after it).
//
// Personal lists hold the values of the documents in the user's folder of the mode (deleted or not),
// less those of the job orders the user does not want; extensive lists hold those of every document
// distributed to the user, deleted or not, and of every document the user's visibility level reaches.
// The level (`livello`) is read as the tree reads it (LeggiLivelloVisibilita), so a list never offers
// what the tree would not show; a level that cannot be read reaches nothing beyond the user's own
// distribution.

#include "data/Sql.h"

#include <QString>

#include <optional>

namespace QueryFiltri {

enum class Lista { Tipologia, Attivita, Commessa, Numero, Mittente, Autore, Redattore };

// The list for the mode: extensive, or personal with the folder's deleted flag.
Sql ListaFiltro(Lista lista, const QString& utente, bool estesa, bool eliminati, std::optional<int> livello);

// The activities offered once a type is chosen (an empty type: every activity of the mode).
Sql AttivitaDellaTipologia(const QString& tipologia, const QString& utente, bool estesa, bool eliminati,
                           std::optional<int> livello);

} // namespace QueryFiltri
