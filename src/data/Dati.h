#pragma once

// The shared operations of the data-access layer.

#include "data/Recordset.h"
#include "data/Sql.h"

#include <QString>

class QComboBox;
class QListWidget;

// The logged-in user: the program user (an Utenti.Identifier) and the operating-system login name.
extern QString UtenteCorrente;
extern QString UtenteWindows;

// Separators of list strings: entries, and fields within an entry.
inline const QString SeparatoreVoci = QStringLiteral(" - ");
inline const QString SeparatoreElenco = QStringLiteral(" \u00F7 ");

// The protocol label of a TbDocumenti or DocInviati row in SQL: number padded to five digits, "-", year.
// `alias` names the table ("d." for "d.Numero"), empty for none.
Sql SqlEtichetta(const QString& alias = {});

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

// The value cut to the column's width, with a message when it had to be cut; a null QString with an
// error message when the table has no such column.
QString VerificaLunghezza(const QString& valore, const QString& tabella, const QString& colonna);

// Now as "dd/mm/yyyy hh:mm", the form of every last-operation column.
QString DataOraCorrente();

// The current user's copy of the document becomes `stato` (used to mark it read).
void AggiornaStato(const QString& tabella, const QString& etichetta, const QString& stato);
// Moves the current user's copy named by a tree node key (its last ten characters are the protocol
// label) from the old Eliminato flag to the new one.
void AggiornaEliminato(const QString& tabella, const QString& chiaveNodo, const QString& vecchio,
                       const QString& nuovo);

// What the user typed ("12-07") as a protocol label ("00012-2007", table "tbdocumenti") or job-order
// code ("0012-2007", table "commesse") of an existing row; the empty text otherwise.
QString NormalizzaNumero(const QString& valore, const QString& tabella);
// A typed year in four digits: 7 -> 2007, 95 -> 1995, 2011 -> 2011.
QString AnnoCompleto(const QString& anno);
