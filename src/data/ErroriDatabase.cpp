/*
 * Turns a failed database operation into a cause and then into an Italian message. The driver's
 * code is tried first, through one table for PostgreSQL and one for SQLite; the text is searched
 * only when the code gives no cause. The explanations pass through one formatter, which puts the
 * driver's own words under the sentence for the cause. The check for duplicates stands apart and
 * answers more narrowly than the cause does. Nothing here keeps state, so the calls need no order.
 */
#include "data/ErroriDatabase.h"

#include <QSqlError>

namespace {

struct Indizio
{
    // Must be lower case: it is searched for in a lowered copy of the message, so a capital here
    // would never match.
    const char* testo;
    // The first match wins. "connection to server ... failed: FATAL: password authentication
    // failed" holds two entries and gives AccessoRifiutato, because the password entry stands
    // before "connection to server".
    CausaErrore causa;
};

// Words of the drivers' messages, in the order they are tried (the more particular first).
constexpr Indizio Indizi[] = {
    {"pattern too complex", CausaErrore::ModelloRifiutato}, // SQLite's own LIKE or GLOB beyond its limit
    {"escape expression must be", CausaErrore::ModelloRifiutato},
    {"like pattern", CausaErrore::ModelloRifiutato},
    {"relation \"", CausaErrore::SenzaTabelle}, // before "does not exist" of a database
    {"no such table", CausaErrore::SenzaTabelle},
    {"no such column", CausaErrore::SenzaTabelle},
    {"password authentication failed", CausaErrore::AccessoRifiutato},
    {"peer authentication failed", CausaErrore::AccessoRifiutato},
    {"no pg_hba.conf entry", CausaErrore::AccessoRifiutato},
    {"role \"", CausaErrore::AccessoRifiutato},
    {"database \"", CausaErrore::DatabaseInesistente},
    {"unable to open database file", CausaErrore::DatabaseInesistente},
    {"permission denied", CausaErrore::PermessoNegato},
    {"readonly database", CausaErrore::PermessoNegato},
    {"read-only", CausaErrore::PermessoNegato},
    {"database is locked", CausaErrore::Occupato},
    {"database table is locked", CausaErrore::Occupato},
    {"disk is full", CausaErrore::SpazioEsaurito},
    {"no space left", CausaErrore::SpazioEsaurito},
    {"file is not a database", CausaErrore::NonUnDatabase},
    {"malformed", CausaErrore::NonUnDatabase},
    {"constraint", CausaErrore::DatoNonAmmesso},
    {"could not connect", CausaErrore::ServerIrraggiungibile},
    {"connection refused", CausaErrore::ServerIrraggiungibile},
    {"connection to server", CausaErrore::ServerIrraggiungibile},
    {"server closed the connection", CausaErrore::ServerIrraggiungibile},
    {"terminating connection", CausaErrore::ServerIrraggiungibile},
    {"no connection to the server", CausaErrore::ServerIrraggiungibile},
    {"could not translate host name", CausaErrore::ServerIrraggiungibile},
    {"timeout expired", CausaErrore::ServerIrraggiungibile},
    {"could not send data", CausaErrore::ServerIrraggiungibile},
    {"could not receive data", CausaErrore::ServerIrraggiungibile},
};

// PostgreSQL's five-character SQLSTATE.
CausaErrore CausaSqlState(const QString& s)
{
    if (s == QLatin1String("42P01") || s == QLatin1String("42703"))
        return CausaErrore::SenzaTabelle;
    if (s == QLatin1String("42501") || s == QLatin1String("25006"))
        return CausaErrore::PermessoNegato;
    if (s == QLatin1String("3D000"))
        return CausaErrore::DatabaseInesistente;
    // The first two characters of a SQLSTATE are its class, so a prefix takes in the whole class,
    // "28P01" and "28000" alike.
    if (s.startsWith(QLatin1String("28")))
        return CausaErrore::AccessoRifiutato;
    // Only the 57P part of class 57: a cancelled statement, "57014", does not mean that the server
    // is gone.
    if (s.startsWith(QLatin1String("08")) || s.startsWith(QLatin1String("57P")))
        return CausaErrore::ServerIrraggiungibile;
    // A lock not obtained, a deadlock and a serialization failure all come from concurrent work,
    // so a later attempt may succeed.
    if (s == QLatin1String("55P03") || s == QLatin1String("40P01") || s == QLatin1String("40001"))
        return CausaErrore::Occupato;
    if (s.startsWith(QLatin1String("53")))
        return CausaErrore::SpazioEsaurito;
    // Invalid escape sequence or pattern: the search text, not the data, is at fault.
    if (s == QLatin1String("22025") || s == QLatin1String("2201B"))
        return CausaErrore::ModelloRifiutato;
    // Must stay after the two pattern codes, which also begin with "22" and would otherwise end
    // here as DatoNonAmmesso.
    if (s.startsWith(QLatin1String("23")) || s.startsWith(QLatin1String("22")))
        return CausaErrore::DatoNonAmmesso;
    // Not the final word: CausaDi goes on to the message text.
    return CausaErrore::Sconosciuta;
}

// SQLite's result code, primary or extended (the primary code is its low byte).
CausaErrore CausaSqlite(int codice)
{
    // An extended code keeps its primary code in the low byte: 2067 is 8 * 256 + 19, so it is
    // handled as 19.
    switch (codice & 0xFF) {
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
    case 23: // SQLITE_AUTH
        return CausaErrore::PermessoNegato;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return CausaErrore::Occupato;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return CausaErrore::NonUnDatabase;
    case 13: // SQLITE_FULL
        return CausaErrore::SpazioEsaurito;
    case 14: // SQLITE_CANTOPEN
        return CausaErrore::DatabaseInesistente;
    case 19: // SQLITE_CONSTRAINT
    case 20: // SQLITE_MISMATCH
        return CausaErrore::DatoNonAmmesso;
    // The generic code 1 lands here, which lets the text tell a missing table from other errors.
    default:
        return CausaErrore::Sconosciuta;
    }
}

// SQLSTATEs have five characters (some only digits, "23505"); SQLite's codes stay below 10000.
bool CodiceSqlite(const QString& c)
{
    // "2067" passes; "23505" is numeric but has five characters, and "42P01" or an empty code does
    // not convert.
    bool numerico = false;
    c.toInt(&numerico);
    return numerico && c.size() != 5;
}

} // namespace

// The code goes first because PostgreSQL can translate its messages, while a SQLSTATE is the same
// in every language.
CausaErrore CausaDi(const QString& codice, const QString& testo)
{
    const QString c = codice.trimmed();
    CausaErrore causa = CausaErrore::Sconosciuta;
    if (c.size() == 5)
        causa = CausaSqlState(c);
    else if (CodiceSqlite(c))
        causa = CausaSqlite(c.toInt());
    if (causa != CausaErrore::Sconosciuta)
        return causa;
    const QString minuscolo = testo.toLower();
    for (const Indizio& i : Indizi)
        if (minuscolo.contains(QLatin1String(i.testo)))
            return i.causa;
    return CausaErrore::Sconosciuta;
}

// The error's type is consulted last, so a more precise cause, such as a refused password, is not
// covered by ServerIrraggiungibile.
CausaErrore CausaDi(const QSqlError& errore)
{
    const CausaErrore causa = CausaDi(errore.nativeErrorCode(), errore.text());
    // QSQLITE files every failed step as a connection error, and a file has no server to lose: only a
    // server's driver says something by that type.
    if (causa == CausaErrore::Sconosciuta && errore.type() == QSqlError::ConnectionError &&
        !CodiceSqlite(errore.nativeErrorCode().trimmed()))
        return CausaErrore::ServerIrraggiungibile;
    return causa;
}

// Narrower than DatoNonAmmesso: a broken foreign key, "23503", has that cause but returns false
// here, since another key value would not cure it.
bool ValoreDuplicato(const QString& codice, const QString& testo)
{
    const QString c = codice.trimmed();
    if (c == QLatin1String("23505"))
        return true;
    // Every other SQLSTATE, and an empty code, stops here without a look at the text.
    if (!CodiceSqlite(c))
        return false;
    // SQLITE_CONSTRAINT_UNIQUE and SQLITE_CONSTRAINT_PRIMARYKEY; the primary code alone says only
    // "constraint".
    const int n = c.toInt();
    if (n == 2067 || n == 1555)
        return true;
    // With the bare 19 only the text separates a duplicate from, say, "FOREIGN KEY constraint
    // failed".
    return n == 19 && (testo.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
                       testo.contains(QLatin1String("PRIMARY KEY constraint failed"), Qt::CaseInsensitive));
}

QString MotivoErrore(CausaErrore causa)
{
    // There is no default, so a compiler that checks enum switches can point out a new cause left
    // without a sentence.
    switch (causa) {
    case CausaErrore::ServerIrraggiungibile:
        return QStringLiteral("Il server del database non è raggiungibile o ha interrotto la connessione.");
    case CausaErrore::DatabaseInesistente:
        return QStringLiteral("Il database indicato nelle impostazioni non esiste o non si può aprire.");
    case CausaErrore::SenzaTabelle:
        return QStringLiteral("Il database non contiene le tabelle del programma (o non nella forma attesa).");
    case CausaErrore::PermessoNegato:
        return QStringLiteral("Permesso negato: l'utente non ha i diritti necessari sul database.");
    case CausaErrore::AccessoRifiutato:
        return QStringLiteral("Il server del database ha rifiutato l'accesso di questo utente.");
    case CausaErrore::Occupato:
        return QStringLiteral("Il database è occupato da un'altra postazione; riprovare tra poco.");
    case CausaErrore::SpazioEsaurito:
        return QStringLiteral("Lo spazio per il database è esaurito.");
    case CausaErrore::NonUnDatabase:
        return QStringLiteral("Il file indicato non è un database o è danneggiato.");
    case CausaErrore::DatoNonAmmesso:
        return QStringLiteral("Il database non accetta il dato (già presente, o legato ad altri dati).");
    case CausaErrore::ModelloRifiutato:
        return QStringLiteral("Il database non accetta il testo da cercare (troppo lungo o non valido): "
                              "accorciarlo o cambiarlo e riprovare.");
    case CausaErrore::Sconosciuta:
        break;
    }
    return QStringLiteral("Operazione sul database non riuscita.");
}

namespace {

QString Spiegazione(CausaErrore causa, const QString& testoDriver)
{
    // A text of blanks only counts as empty, so the message then stays a single line with no empty
    // detail label.
    const QString dettaglio = testoDriver.trimmed();
    QString testo = MotivoErrore(causa);
    if (!dettaglio.isEmpty())
        testo += u'\n' + QStringLiteral("Dettaglio per l'amministratore: ") + dettaglio;
    return testo;
}

} // namespace

QString SpiegaErrore(const QSqlError& errore)
{
    return Spiegazione(CausaDi(errore), errore.text());
}

// The text comes first here but second in CausaDi. Both are QString, so swapped arguments would
// still compile. Without a code, the cause rests on the text alone.
QString SpiegaErrore(const QString& testoDriver, const QString& codice)
{
    return Spiegazione(CausaDi(codice, testoDriver), testoDriver);
}

// The text is only shown, not searched, so it cannot override the cause given by the caller.
QString SpiegaErrore(CausaErrore causa, const QString& testoDriver)
{
    return Spiegazione(causa, testoDriver);
}
