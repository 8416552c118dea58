#pragma once

// The engines' own handles behind a Qt connection, for what Qt SQL does not offer (large objects,
// incremental blobs, SQL functions, the transaction state).

class QSqlDatabase;
struct sqlite3;
struct pg_conn;

// The SQLite handle of the connection; nullptr when it is closed or of the other engine.
sqlite3* ManigliaSqlite(const QSqlDatabase& db);
// The libpq connection; nullptr when it is closed or of the other engine.
pg_conn* ManigliaPostgres(const QSqlDatabase& db);
