#pragma once

// The shared operations of the data-access layer.

#include "data/Sql.h"

#include <QString>

// Separators of list strings: entries, and fields within an entry.
inline const QString SeparatoreVoci = QStringLiteral(" - ");
inline const QString SeparatoreElenco = QStringLiteral(" \u00F7 ");

// The protocol label of a TbDocumenti or DocInviati row in SQL: number padded to five digits, "-", year.
// `alias` names the table ("d." for "d.Numero"), empty for none.
Sql SqlEtichetta(const QString& alias = {});

// A typed text as a piece of a LIKE pattern that is written with ESCAPE '\': a typed backslash always
// stands for itself, on both engines; "%" and "_" keep their wildcard meaning only when `jolly` is set.
QString TestoPerLike(const QString& testo, bool jolly);

// Now as "dd/mm/yyyy hh:mm", the form of every last-operation column.
QString DataOraCorrente();

// The current user's copy (UtenteCorrente) of the document with the protocol label becomes `stato`
// (used to mark it read).
void AggiornaStato(const QString& tabella, const QString& etichetta, const QString& stato);
// Moves the current user's copy of the document with the protocol label from the old Eliminato flag
// to the new one; a copy with another flag is left alone.
void AggiornaEliminato(const QString& tabella, const QString& etichetta, const QString& vecchio,
                       const QString& nuovo);

// What the user typed ("12-07") as a protocol label ("00012-2007", table "tbdocumenti") or job-order
// code ("0012-2007", table "commesse") of an existing row; the empty text otherwise.
QString NormalizzaNumero(const QString& valore, const QString& tabella);
// A typed year in four digits: 7 -> 2007, 95 -> 1995, 2011 -> 2011.
QString AnnoCompleto(const QString& anno);
