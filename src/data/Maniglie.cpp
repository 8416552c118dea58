/*
 * Reads the engine's own connection pointer out of the Qt driver and hands it over only when the
 * type name the driver reports is the one expected.
 */
#include "data/Maniglie.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

template <typename T> T* Maniglia(const QSqlDatabase& db, const char* nome, const char* altroNome = nullptr)
{
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return nullptr;
    const QVariant h = driver->handle();
    if (!h.isValid() ||
        (qstrcmp(h.typeName(), nome) != 0 && (!altroNome || qstrcmp(h.typeName(), altroNome) != 0)))
        return nullptr;
    // constData points at the pointer kept inside the variant, hence the extra indirection; the
    // cast checks nothing, so the name test must come first.
    return *static_cast<T* const*>(h.constData());
}

} // namespace

sqlite3* ManigliaSqlite(const QSqlDatabase& db)
{
    return Maniglia<sqlite3>(db, "sqlite3*");
}

PGconn* ManigliaPostgres(const QSqlDatabase& db)
{
    // QPSQL names the type by the struct behind the typedef.
    return Maniglia<PGconn>(db, "PGconn*", "pg_conn*");
}
