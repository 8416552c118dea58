#include "data/Recordset.h"

#include "data/Maiuscole.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>
#include <sqlite3.h>

Recordset RsPrincipale, RsSecondario, RsTerzo, RsQuarto;

namespace {

// Values as each engine stores them: SQLite keeps dates as ISO text and flags as integers. A text
// loses any half of a surrogate pair standing alone (from a paste, another program, an old row), so what
// is stored and compared is the same text on both engines. On PostgreSQL text also goes without the
// blanks at its end, as the schema keeps it there: citext ignores case only, and the rule for text
// ignores those blanks too (data/Maiuscole.h).
QVariant ValorePerMotore(const QVariant& valore, Motore motore)
{
    if (valore.isNull())
        return valore;
    if (valore.typeId() == QMetaType::QString) {
        const QString testo = SenzaMezziCaratteri(valore.toString());
        const QStringView senza = SenzaSpaziFinali(testo);
        // A text of blanks only becomes the empty text, not Null.
        return motore == Motore::PostgreSQL && senza.size() != testo.size()
                   ? QVariant(QString(testo.constData(), senza.size()))
                   : QVariant(testo);
    }
    if (motore != Motore::SQLite)
        return valore;
    switch (valore.typeId()) {
    case QMetaType::QDate: return valore.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return valore.toDateTime().toString(Qt::ISODate);
    case QMetaType::Bool: return valore.toBool() ? 1 : 0;
    default: return valore;
    }
}

std::unique_ptr<QSqlQuery> Prepara(Connessione& cn, const Sql& sql, bool soloAvanti)
{
    AssicuraCollegamento(cn);
    auto q = std::make_unique<QSqlQuery>(cn.Database());
    q->setForwardOnly(soloAvanti);
    // Statements without values run as they are: PostgreSQL cannot prepare BEGIN or DDL.
    if (sql.Valori().isEmpty()) {
        if (!q->exec(sql.Testo()))
            throw ErroreIstruzione(cn, q->lastError());
        return q;
    }
    // PostgreSQL cannot hold a NUL in a text and SQLite would cut or keep it depending on the
    // reader: refuse it here, the same way on both, before anything reaches the database.
    for (const QVariant& valore : sql.Valori())
        if (valore.typeId() == QMetaType::QString && valore.toString().contains(QChar(u'\0')))
            throw ErroreDatabase(QStringLiteral("Un testo contiene il carattere nullo (codice 0), che il "
                                                "database non può memorizzare: toglierlo e riprovare."));
    if (!q->prepare(sql.Testo()))
        throw ErroreIstruzione(cn, q->lastError());
    for (const QVariant& valore : sql.Valori())
        q->addBindValue(ValorePerMotore(valore, cn.motore()));
    if (!q->exec())
        throw ErroreIstruzione(cn, q->lastError());
    return q;
}

} // namespace

void Recordset::Avanti()
{
    if (m_query && m_riga)
        m_riga = m_query->next();
}

QVariant Recordset::Valore(const QString& campo) const
{
    if (!m_query || !m_riga)
        return {};
    auto posizione = m_posizioni.constFind(campo);
    if (posizione == m_posizioni.constEnd())
        posizione = m_posizioni.insert(campo, m_campi.indexOf(campo));
    if (*posizione < 0)
        throw ErroreDatabase(QStringLiteral("Campo '%1' non trovato.").arg(campo));
    return m_query->value(*posizione);
}

QVariant Recordset::Valore(int indice) const
{
    return (m_query && m_riga) ? m_query->value(indice) : QVariant();
}

void Recordset::Chiudi()
{
    m_query.reset();
    m_riga = false;
    m_cn = nullptr;
    m_sql = {};
    m_campi.clear();
    m_posizioni.clear();
}

void Recordset::Leggi(std::unique_ptr<QSqlQuery> query)
{
    m_query = std::move(query);
    m_campi = m_query->record();
    m_posizioni.clear();
    m_riga = m_query->next();
}

void ApriRecordset(Recordset& rs, Connessione& cn, const Sql& sql)
{
    if (!cn.Aperta())
        return;
    rs.Chiudi();
    if (sql.isEmpty())
        return;
    // A recordset is walked while other statements run on the same connection. QPSQL reads a
    // forward-only result row by row from the server and drops its rest when the next statement
    // starts, so there the result is fetched whole (libpq holds it); SQLite steps through its rows.
    rs.Leggi(Prepara(cn, sql, cn.motore() != Motore::PostgreSQL));
    rs.m_cn = &cn;
    rs.m_sql = sql;
}

void ChiudiRecordset(Recordset& rs) { rs.Chiudi(); }

int Esegui(Connessione& cn, const Sql& sql)
{
    if (!cn.Aperta())
        return -1;
    auto q = Prepara(cn, sql, true);
    return q->numRowsAffected();
}

QVariant ValoreSingolo(Connessione& cn, const Sql& sql, bool numerico)
{
    const QVariant vuoto = numerico ? QVariant(0) : QVariant(QString());
    if (!cn.Aperta() || sql.isEmpty())
        return vuoto;
    auto q = Prepara(cn, sql, true);
    if (!q->next())
        return vuoto;
    const int i = q->record().indexOf(QStringLiteral("Elem"));
    const QVariant valore = q->value(i < 0 ? 0 : i);
    return valore.isNull() ? vuoto : valore;
}

int ContaRecord(Recordset& rs)
{
    if (!rs.m_query || !rs.m_cn || !rs.m_cn->Aperta())
        return 0;
    // A forward-only reading cannot go back: count on a second reading, then start this one again.
    int righe = 0;
    {
        auto conteggio = Prepara(*rs.m_cn, rs.m_sql, true);
        while (conteggio->next())
            ++righe;
    }
    rs.Leggi(Prepara(*rs.m_cn, rs.m_sql, rs.m_cn->motore() != Motore::PostgreSQL));
    return righe;
}

bool TransazioneInCorso(Connessione& cn)
{
    if (!cn.Aperta())
        return false;
    const QVariant h = cn.Database().driver()->handle();
    if (cn.motore() == Motore::SQLite && qstrcmp(h.typeName(), "sqlite3*") == 0) {
        sqlite3* db = *static_cast<sqlite3* const*>(h.constData());
        return db && sqlite3_get_autocommit(db) == 0;
    }
    // QPSQL names the type by the struct behind the typedef.
    if (cn.motore() == Motore::PostgreSQL &&
        (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0)) {
        PGconn* c = *static_cast<PGconn* const*>(h.constData());
        return c && PQtransactionStatus(c) != PQTRANS_IDLE;
    }
    return false;
}

Transazione::Transazione(Connessione& cn) : m_cn(cn)
{
    if (!cn.Aperta())
        throw ErroreDatabase(QStringLiteral("Connessione al database non aperta."));
    // A session that the server ended is opened again first: nothing of this transaction has happened
    // yet, and only a session that is there tells whether another transaction holds it.
    AssicuraCollegamento(cn);
    // One name serves every level: a savepoint's name refers to the innermost one that holds it.
    m_interna = TransazioneInCorso(cn);
    if (m_interna)
        Esegui(cn, Sql("SAVEPOINT dovi_interna"));
    else
        Esegui(cn, cn.motore() == Motore::SQLite ? Sql("BEGIN IMMEDIATE") : Sql("BEGIN"));
    m_attiva = true;
    m_sessione = cn.Sessione();
    if (!m_interna)
        cn.m_inTransazione = true;
}

Transazione::~Transazione()
{
    if (!m_attiva || !DellaSessione())
        return;
    if (!m_interna)
        m_cn.m_inTransazione = false;
    // A session that ended took the transaction with it: nothing was confirmed.
    if (!m_cn.Collegata())
        return;
    try {
        if (m_interna) {
            Esegui(m_cn, Sql("ROLLBACK TO SAVEPOINT dovi_interna"));
            Esegui(m_cn, Sql("RELEASE SAVEPOINT dovi_interna"));
        } else {
            Esegui(m_cn, Sql("ROLLBACK"));
        }
    } catch (const ErroreDatabase&) {
        // The connection is gone; nothing was confirmed.
    }
}

bool Transazione::DellaSessione() const
{
    return m_cn.Aperta() && m_cn.Sessione() == m_sessione;
}

void Transazione::Conferma()
{
    if (!m_attiva)
        return;
    if (!DellaSessione())
        throw ErroreDatabase(MotivoErrore(CausaErrore::ServerIrraggiungibile), CausaErrore::ServerIrraggiungibile);
    Esegui(m_cn, m_interna ? Sql("RELEASE SAVEPOINT dovi_interna") : Sql("COMMIT"));
    m_attiva = false;
    if (!m_interna)
        m_cn.m_inTransazione = false;
}

void Transazione::Serializza(const QString& nome)
{
    if (!m_attiva)
        throw ErroreDatabase(QStringLiteral("Nessuna transazione in corso."));
    if (m_cn.motore() != Motore::PostgreSQL)
        return;
    // The lock key is the first 64 bits of the name's SHA-256: stable across versions and machines,
    // unlike the server's own text hash.
    const QByteArray impronta = QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Sha256);
    quint64 chiave = 0;
    for (int i = 0; i < 8; ++i)
        chiave = (chiave << 8) | static_cast<unsigned char>(impronta.at(i));
    Esegui(m_cn, Sql("SELECT pg_advisory_xact_lock(") + V(static_cast<qint64>(chiave)) + Sql(")"));
}
