#pragma once

#include <QSqlDatabase>

// Registers on an open SQLite connection the functions that the shared SQL dialect uses and SQLite
// lacks: lpad, to_char for dates, Unicode upper and lower.
bool RegistraFunzioniSqlite(const QSqlDatabase& db);
