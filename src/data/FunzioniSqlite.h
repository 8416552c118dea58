#pragma once

#include <QSqlDatabase>

// Registers on an open SQLite connection the functions that the shared SQL dialect uses and SQLite
// lacks: lpad, to_char for dates, Unicode upper and lower; and NOCASE and LIKE under the program's
// case rule (data/Maiuscole.h), before any statement reads an index built with NOCASE.
bool RegistraFunzioniSqlite(const QSqlDatabase& db);
// Rebuilds, the first time a database is opened under the case rule, the indexes built with NOCASE,
// and records it in the database's user_version; later openings only read that number. False, with
// the reason, when it fails.
bool IndiciSottoRegolaMaiuscole(const QSqlDatabase& db, QString& errore);
