/*
 * Backs the SQL functions lpad, to_char, upper and lower with Qt string code on an SQLite
 * connection. RegistraFunzioniSqlite hands the callbacks to SQLite, which then runs them while it
 * evaluates a statement. Each callback tests for NULL first, reads its arguments through
 * TestoArgomento and answers through RestituisciTesto. No state is shared between calls, but the
 * registration belongs to one connection and must be repeated for another.
 */
#include "data/FunzioniSqlite.h"

#include <QDate>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace {

QString TestoArgomento(sqlite3_value* v)
{
    // The text call must come first: it converts the value to UTF-8, and the byte count then
    // refers to that form.
    const auto* testo = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return testo ? QString::fromUtf8(testo, sqlite3_value_bytes(v)) : QString();
}

void RestituisciTesto(sqlite3_context* ctx, const QString& testo)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone on return.
    const QByteArray utf8 = testo.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// lpad(text, length [, fill]) as in PostgreSQL: pads on the left, or cuts to the length.
void Lpad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString testo = TestoArgomento(argv[0]);
    const int lunghezza = sqlite3_value_int(argv[1]);
    const QString riempimento = argc > 2 ? TestoArgomento(argv[2]) : QStringLiteral(" ");
    if (lunghezza <= 0) {
        RestituisciTesto(ctx, QString());
        return;
    }
    // An empty fill must leave here, or the loop below would never end. Text that is too long
    // keeps its left part: lpad('12345', 3) gives '123'.
    if (testo.size() >= lunghezza || riempimento.isEmpty()) {
        RestituisciTesto(ctx, testo.left(lunghezza));
        return;
    }
    // Whole fills may overshoot, so the prefix is cut: lpad('7', 5, 'abc') needs 4 characters,
    // builds 'abcabc' and returns 'abca7'.
    QString prefisso;
    while (prefisso.size() < lunghezza - testo.size())
        prefisso += riempimento;
    RestituisciTesto(ctx, prefisso.left(lunghezza - testo.size()) + testo);
}

// to_char(date, pattern) for the date patterns the program uses: DD, MM, YYYY, HH24, MI.
void ToChar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString valore = TestoArgomento(argv[0]);
    QDateTime quando = QDateTime::fromString(valore, Qt::ISODate);
    // When the full value does not parse, its first ten characters are tried as a date at
    // midnight; if that fails too, the result is NULL.
    if (!quando.isValid())
        quando = QDateTime(QDate::fromString(valore.left(10), Qt::ISODate), QTime(0, 0));
    if (!quando.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    QString modello = TestoArgomento(argv[1]);
    // The inserted values are digits, so a later replacement cannot match inside an earlier one.
    // In Qt formats mm is minutes and MM the month.
    modello.replace(QStringLiteral("YYYY"), quando.toString(QStringLiteral("yyyy")));
    modello.replace(QStringLiteral("HH24"), quando.toString(QStringLiteral("HH")));
    modello.replace(QStringLiteral("MI"), quando.toString(QStringLiteral("mm")));
    modello.replace(QStringLiteral("MM"), quando.toString(QStringLiteral("MM")));
    modello.replace(QStringLiteral("DD"), quando.toString(QStringLiteral("dd")));
    RestituisciTesto(ctx, modello);
}

void Maiuscole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        RestituisciTesto(ctx, TestoArgomento(argv[0]).toUpper());
}

void Minuscole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        RestituisciTesto(ctx, TestoArgomento(argv[0]).toLower());
}

} // namespace

bool RegistraFunzioniSqlite(const QSqlDatabase& db)
{
    const QVariant maniglia = db.driver()->handle();
    if (!maniglia.isValid() || qstrcmp(maniglia.typeName(), "sqlite3*") != 0)
        return false;
    // The variant stores the pointer itself, so data() is the address of a sqlite3*; the type name
    // check above makes this cast valid.
    auto* handle = *static_cast<sqlite3* const*>(maniglia.data());
    if (!handle)
        return false;
    constexpr int flag = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // SQLite tells functions apart by name and argument count, hence two entries for lpad. The
    // chain stops at the first failure, leaving earlier registrations in place.
    return sqlite3_create_function(handle, "lpad", 2, flag, nullptr, Lpad, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "lpad", 3, flag, nullptr, Lpad, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "to_char", 2, flag, nullptr, ToChar, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "upper", 1, flag, nullptr, Maiuscole, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "lower", 1, flag, nullptr, Minuscole, nullptr, nullptr) == SQLITE_OK;
}
