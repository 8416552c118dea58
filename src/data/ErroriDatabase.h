#pragma once

#include <QString>

class QSqlError;

// What a failed database operation means for the person at the desk.
enum class CausaErrore {
    Sconosciuta,
    ServerIrraggiungibile, // server down, connection refused or dropped
    DatabaseInesistente,   // no such database on the server, no such file
    SenzaTabelle,          // the database does not hold the program's tables (or not in their form)
    PermessoNegato,        // no right on a table, a read-only file
    AccessoRifiutato,      // the server does not let this user in
    Occupato,              // locked by another workstation
    SpazioEsaurito,
    NonUnDatabase,         // the file is not a database, or it is damaged
    DatoNonAmmesso,        // a value the table does not accept (duplicate, missing reference)
    ModelloRifiutato,      // a search pattern the engine will not take (too long, a bad escape)
};

// The cause behind a driver's error: its code (SQLSTATE on PostgreSQL, the result code on SQLite) and,
// where the code says little (connection failures, SQLite's generic error), its text.
CausaErrore CausaDi(const QString& codice, const QString& testo);
CausaErrore CausaDi(const QSqlError& errore);
// True when the driver refused a row because another one already holds its unique value (a key, the
// pair Numero and Anno): the one refusal that a fresh attempt with another value can get past.
bool ValoreDuplicato(const QString& codice, const QString& testo);

// The cause in plain Italian, one sentence.
QString MotivoErrore(CausaErrore causa);

// How every message shows a database failure: the reason in plain Italian, then, on the next line,
// the driver's own text for the administrator.
QString SpiegaErrore(const QSqlError& errore);
QString SpiegaErrore(const QString& testoDriver, const QString& codice = {});
// The same for a cause known otherwise (a session found ended, whatever the driver's words).
QString SpiegaErrore(CausaErrore causa, const QString& testoDriver);
