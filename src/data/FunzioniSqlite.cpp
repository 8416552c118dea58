#include "data/FunzioniSqlite.h"

#include "data/Maiuscole.h"
#include "data/Maniglie.h"

#include <QDate>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace {

QString TestoArgomento(sqlite3_value* v)
{
    const auto* testo = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return testo ? QString::fromUtf8(testo, sqlite3_value_bytes(v)) : QString();
}

void RestituisciTesto(sqlite3_context* ctx, const QString& testo)
{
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
    if (testo.size() >= lunghezza || riempimento.isEmpty()) {
        RestituisciTesto(ctx, testo.left(lunghezza));
        return;
    }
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
    if (!quando.isValid())
        quando = QDateTime(QDate::fromString(valore.left(10), Qt::ISODate), QTime(0, 0));
    if (!quando.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    QString modello = TestoArgomento(argv[1]);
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

// NOCASE under the program's case rule (data/Maiuscole.h). SQLite's own NOCASE folds A-Z only, so
// "élise martin" and "Élise Martin" were two users there and one on PostgreSQL. The collation keeps
// its name: the schema declares it, and another tool (the sqlite3 shell) still opens the file with
// its built-in one, which agrees with this one on ASCII text.
int ConfrontaNocase(void*, int na, const void* a, int nb, const void* b)
{
    return ConfrontaTestoUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// like(pattern, text [, escape]): "text LIKE pattern [ESCAPE escape]" under the same rule; SQLite's
// own folds ASCII only.
void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    char32_t fuga = 0;
    if (argc > 2) {
        const QList<uint> escape = TestoArgomento(argv[2]).toUcs4();
        if (escape.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        fuga = escape.first();
    }
    sqlite3_result_int(ctx, SomigliaTesto(TestoArgomento(argv[1]), TestoArgomento(argv[0]), fuga) ? 1 : 0);
}

sqlite3* Maniglia(const QSqlDatabase& db)
{
    return ManigliaSqlite(db);
}

// user_version of a database whose NOCASE indexes are ordered under the rule.
constexpr int VersioneRegolaMaiuscole = 1;

} // namespace

bool RegistraFunzioniSqlite(const QSqlDatabase& db)
{
    sqlite3* handle = Maniglia(db);
    if (!handle)
        return false;
    constexpr int flag = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_collation_v2(handle, "NOCASE", SQLITE_UTF8, nullptr, ConfrontaNocase, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function(handle, "like", 2, flag, nullptr, Like, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "like", 3, flag, nullptr, Like, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "lpad", 2, flag, nullptr, Lpad, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "lpad", 3, flag, nullptr, Lpad, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "to_char", 2, flag, nullptr, ToChar, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "upper", 1, flag, nullptr, Maiuscole, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "lower", 1, flag, nullptr, Minuscole, nullptr, nullptr) == SQLITE_OK;
}

bool IndiciSottoRegolaMaiuscole(const QSqlDatabase& db, QString& errore)
{
    sqlite3* handle = Maniglia(db);
    if (!handle)
        return false;
    const auto versione = [handle](int& v) {
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
                  sqlite3_step(st) == SQLITE_ROW;
        if (ok)
            v = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return ok;
    };
    const auto fallito = [&] {
        const QString motivo = QString::fromUtf8(sqlite3_errmsg(handle));
        // Two values that an older program kept apart, e.g. "Élise" and "élise" in Utenti, are one
        // under the rule and cannot both stay where a value may occur once.
        errore = sqlite3_extended_errcode(handle) == SQLITE_CONSTRAINT_UNIQUE
                     ? QStringLiteral("Il database contiene due valori che differiscono solo per maiuscole e "
                                      "minuscole dove ne è ammesso uno solo (%1): correggerne uno e riaprire il "
                                      "database.")
                           .arg(motivo)
                     : QStringLiteral("Impossibile ricostruire gli indici del database: %1").arg(motivo);
        return false;
    };
    int v = 0;
    if (!versione(v))
        return fallito();
    if (v >= VersioneRegolaMaiuscole)
        return true;
    // An index built under SQLite's own NOCASE (by an older Dovi or by another tool) is ordered by
    // ASCII folding only and would miss rows that the rule finds: the NOCASE indexes are rebuilt once,
    // and the database remembers it. Two programs opening the file at once take turns.
    if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A file that cannot be written is read as it is.
        return sqlite3_errcode(handle) == SQLITE_READONLY ? true : fallito();
    }
    const bool ok = versione(v) &&
                    (v >= VersioneRegolaMaiuscole ||
                     (sqlite3_exec(handle, "REINDEX NOCASE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                      sqlite3_exec(handle, QByteArray("PRAGMA user_version = " +
                                                      QByteArray::number(VersioneRegolaMaiuscole))
                                               .constData(),
                                   nullptr, nullptr, nullptr) == SQLITE_OK)) &&
                    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        fallito();
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}
