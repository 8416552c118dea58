#include "data/FunzioniSqlite.h"

#include "data/Maiuscole.h"
#include "data/Maniglie.h"

#include "data/ErroriDatabase.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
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

// lpad(text, length [, fill]) as in PostgreSQL: pads on the left, or cuts to the length, counting
// characters (code points), never cutting one in half.
void Lpad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QList<uint> testo = TestoArgomento(argv[0]).toUcs4();
    const int lunghezza = sqlite3_value_int(argv[1]);
    const QList<uint> riempimento = argc > 2 ? TestoArgomento(argv[2]).toUcs4() : QList<uint>{u' '};
    const auto comeTesto = [](const QList<uint>& lettere) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(lettere.constData()), lettere.size());
    };
    if (lunghezza <= 0) {
        RestituisciTesto(ctx, QString());
        return;
    }
    if (testo.size() >= lunghezza || riempimento.isEmpty()) {
        RestituisciTesto(ctx, comeTesto(testo.first(std::min<qsizetype>(testo.size(), lunghezza))));
        return;
    }
    QList<uint> esito;
    while (esito.size() < lunghezza - testo.size())
        esito << riempimento.value(esito.size() % riempimento.size());
    RestituisciTesto(ctx, comeTesto(esito + testo));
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

// The program's rule for text (data/Maiuscole.h) as a collation of its own name. SQLite's NOCASE folds
// A-Z only; were the rule given that name, another tool opening the file (the sqlite3 shell, a backup
// or report tool) would walk indexes built under the rule in its own order and read, change or delete
// rows it did not name. Under a name of its own such a tool stops with "no such collation sequence".
int ConfrontaRegola(void*, int na, const void* a, int nb, const void* b)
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

} // namespace

bool RegistraFunzioniSqlite(const QSqlDatabase& db)
{
    sqlite3* handle = ManigliaSqlite(db);
    if (!handle)
        return false;
    constexpr int flag = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_collation_v2(handle, CollazioneRegola, SQLITE_UTF8, nullptr, ConfrontaRegola, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function(handle, "like", 2, flag, nullptr, Like, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "like", 3, flag, nullptr, Like, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "lpad", 2, flag, nullptr, Lpad, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "lpad", 3, flag, nullptr, Lpad, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "to_char", 2, flag, nullptr, ToChar, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "upper", 1, flag, nullptr, Maiuscole, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "lower", 1, flag, nullptr, Minuscole, nullptr, nullptr) == SQLITE_OK;
}

namespace {

// Runs one statement of the migration; false with SQLite's reason left on the handle.
bool EseguiSqlite(sqlite3* handle, const QByteArray& istruzione)
{
    return sqlite3_exec(handle, istruzione.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool LeggiIntero(sqlite3* handle, const char* istruzione, int& valore)
{
    sqlite3_stmt* st = nullptr;
    const bool ok =
        sqlite3_prepare_v2(handle, istruzione, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    if (ok)
        valore = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return ok;
}

// The values that the rule joins where a unique index of `tabella` admits one, e.g. "'Élise' e
// 'élise '": SQLite names only the table and columns ("Utenti.Identifier").
QString ValoriDoppi(sqlite3* handle, const QString& colonneFallite)
{
    // "UNIQUE constraint failed: Utenti.Identifier" or "...: DocInviati.Numero, DocInviati.Anno, ..."
    QString tabella;
    QStringList colonne;
    for (const QString& parte : colonneFallite.split(u',')) {
        const QStringList nomi = parte.trimmed().split(u'.');
        if (nomi.size() != 2)
            return {};
        tabella = nomi.at(0);
        colonne << nomi.at(1);
    }
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const QString& nome : colonne + QStringList{tabella})
        if (!semplice.match(nome).hasMatch())
            return {};
    // The indexes are those being rebuilt: the rows are read and grouped under the rule without them.
    QStringList testi;
    for (const QString& c : colonne)
        testi << QStringLiteral("group_concat(quote(%1), ' e ')").arg(c);
    const QByteArray istruzione = QStringLiteral("SELECT %1 FROM %2 NOT INDEXED GROUP BY %3 HAVING COUNT(*) > 1 "
                                                 "AND COUNT(DISTINCT CAST(%4 AS BLOB)) > 1 LIMIT 1")
                                      .arg(testi.join(QStringLiteral(" || '; ' || ")), tabella,
                                           colonne.join(QStringLiteral(", ")),
                                           colonne.join(QStringLiteral(" || ")))
                                      .toUtf8();
    sqlite3_stmt* st = nullptr;
    QString valori;
    if (sqlite3_prepare_v2(handle, istruzione.constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        valori = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return valori;
}

} // namespace

bool IndiciSottoRegolaMaiuscole(const QSqlDatabase& db, QString& errore)
{
    sqlite3* handle = ManigliaSqlite(db);
    if (!handle)
        return false;
    const auto fallito = [&] {
        const int codice = sqlite3_extended_errcode(handle);
        const QString motivo = QString::fromUtf8(sqlite3_errmsg(handle));
        if ((codice & 0xFF) == SQLITE_READONLY) {
            // The same words as when the file cannot be written at any other step of the opening.
            errore = SpiegaErrore(motivo, QString::number(codice));
        } else if (codice == SQLITE_CONSTRAINT_UNIQUE) {
            // Two values that an older program kept apart, e.g. "Élise" and "élise" in Utenti, are one
            // under the rule and cannot both stay where a value may occur once.
            const QString colonne = motivo.section(QStringLiteral(": "), 1);
            const QString valori = ValoriDoppi(handle, colonne);
            errore = QStringLiteral("Il database contiene due valori che differiscono solo per maiuscole e "
                                    "minuscole o per spazi finali dove ne è ammesso uno solo (%1%2): correggerne "
                                    "uno e riaprire il database.")
                         .arg(colonne, valori.isEmpty() ? QString() : QStringLiteral(": ") + valori);
        } else {
            errore = QStringLiteral("Impossibile aggiornare il database alla regola di confronto dei testi: %1")
                         .arg(motivo);
        }
        return false;
    };
    int v = 0;
    if (!LeggiIntero(handle, "PRAGMA user_version", v))
        return fallito();
    if (v >= VersioneRegolaTesto)
        return true;
    // A file of an older Dovi declares its text columns with SQLite's NOCASE (version 0: indexes in
    // NOCASE's order; version 1: in the rule's order under NOCASE's name). Once, in one transaction,
    // the columns take the rule's collation and every index on them is rebuilt in its order; a failure
    // or a kill half-way leaves the file as it was, and the next opening tries again. Two programs
    // opening the file at once take turns.
    if (!EseguiSqlite(handle, "BEGIN IMMEDIATE"))
        return fallito();
    int schema = 0;
    const QByteArray collazione = QByteArray("COLLATE ") + CollazioneRegola;
    // SQLite's own way for a change that ALTER TABLE cannot make: the stored definitions are edited,
    // the schema's version moves on so that every connection reads them again, and the indexes are
    // rebuilt from the rows.
    bool ok = LeggiIntero(handle, "PRAGMA user_version", v);
    if (ok && v < VersioneRegolaTesto) {
        ok = LeggiIntero(handle, "PRAGMA schema_version", schema) && EseguiSqlite(handle, "PRAGMA writable_schema = ON") &&
             EseguiSqlite(handle, "UPDATE sqlite_master SET sql = replace(sql, 'COLLATE NOCASE', '" + collazione +
                                "') WHERE type = 'table' AND instr(sql, 'COLLATE NOCASE') > 0") &&
             EseguiSqlite(handle, "PRAGMA schema_version = " + QByteArray::number(schema + 1)) &&
             EseguiSqlite(handle, "PRAGMA writable_schema = OFF") &&
             // A statement that reads the schema makes the connection parse the new definitions; REINDEX
             // by collation is compiled from the parsed ones and would otherwise find no index.
             EseguiSqlite(handle, "SELECT count(*) FROM sqlite_master") &&
             EseguiSqlite(handle, QByteArray("REINDEX ") + CollazioneRegola) &&
             EseguiSqlite(handle, "PRAGMA user_version = " + QByteArray::number(VersioneRegolaTesto));
    }
    ok = ok && EseguiSqlite(handle, "COMMIT");
    if (!ok) {
        fallito();
        EseguiSqlite(handle, "PRAGMA writable_schema = OFF");
        EseguiSqlite(handle, "ROLLBACK");
    }
    return ok;
}
