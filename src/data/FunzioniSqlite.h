#pragma once

#include <QSqlDatabase>

// The collation of the program's rule for text (data/Maiuscole.h), named by the schema's text columns.
inline constexpr char CollazioneRegola[] = "DOVI_NOCASE";
// user_version of a file whose text columns are under that collation and whose indexes are in its
// order. A change of the rule's order needs a higher number, so that the indexes are built again.
inline constexpr int VersioneRegolaTesto = 2;

// Registers on an open SQLite connection the functions that the shared SQL dialect uses and SQLite
// lacks: lpad, to_char for dates, Unicode upper and lower; and the collation DOVI_NOCASE and LIKE
// under the program's rule for text, before any statement reads an index built with it.
bool RegistraFunzioniSqlite(const QSqlDatabase& db);
// Brings a file of an older Dovi under the rule, the first time it is opened: its text columns take
// the collation DOVI_NOCASE and their indexes are rebuilt, all in one transaction, recorded in the
// database's user_version; later openings only read that number. False, with the reason, when it fails.
bool IndiciSottoRegolaMaiuscole(const QSqlDatabase& db, QString& errore);
