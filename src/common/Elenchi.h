#pragma once

// Combo boxes and lists filled from the database or from a list string.

#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/Sql.h"

#include <QString>

class QComboBox;
class QListWidget;

// Fills the combo's list with the non-empty Elem values (blanks trimmed); keeps the typed text only when
// a row equals it exactly.
void RiempiCombo(QComboBox* combo, Connessione& cn, const Sql& sql);
// Empties the list and fills it from the statement, or, when there is none, from the list string
// (entries split at SeparatoreVoci, each shown with its fields joined by SeparatoreVoci).
void RiempiLista(QListWidget* lista, Connessione& cn, const Sql& sql, const QString& stringaLista = {});
// Removes the items named by the statement's rows, or by the list string's entries.
void TogliDaLista(QListWidget* lista, Connessione& cn, const Sql& sql, const QString& stringaLista = {});
// Position (from 0, as text) of the first item equal to the value's text before its first
// SeparatoreElenco; the empty text when none or when that key is empty.
QString IndiceInLista(QListWidget* lista, const QString& valore);
