#include "data/Recordset.h"

#include "data/Maiuscole.h"
#include "data/Maniglie.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>
#include <sqlite3.h>

Recordset RsPrincipale, RsSecondario, RsTerzo, RsQuarto;
std::function<PerditaRisposta()> PerditaRispostaCommit;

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

std::unique_ptr<QSqlQuery> EseguiIstruzione(Connessione& cn, const Sql& sql, bool soloAvanti)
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

// Every statement of the layer runs here; a failure is told to the connection (SegnaFallimento).
std::unique_ptr<QSqlQuery> Prepara(Connessione& cn, const Sql& sql, bool soloAvanti)
{
    try {
        return EseguiIstruzione(cn, sql, soloAvanti);
    } catch (const ErroreDatabase& e) {
        cn.SegnaFallimento(e);
        throw;
    }
}

const QString LetturaInterrotta =
    QStringLiteral("La lettura in corso si è interrotta con la connessione: ripetere l'operazione.");

const QString TransazioneAnnullata =
    QStringLiteral("Il database ha annullato la transazione: nessuna modifica è stata registrata.");

} // namespace

Recordset::~Recordset()
{
    Chiudi();
}

void Recordset::SePersaFallisci() const
{
    if (m_persa)
        throw ErroreDatabase(MotivoErrore(CausaErrore::ServerIrraggiungibile) + u'\n' + LetturaInterrotta,
                             CausaErrore::ServerIrraggiungibile);
}

bool Recordset::Fine() const
{
    SePersaFallisci();
    return !m_riga;
}

void Recordset::Avanti()
{
    SePersaFallisci();
    if (m_query && m_riga)
        m_riga = m_query->next();
}

QVariant Recordset::Valore(const QString& campo) const
{
    SePersaFallisci();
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
    SePersaFallisci();
    return (m_query && m_riga) ? m_query->value(indice) : QVariant();
}

void Recordset::Chiudi()
{
    if (m_cn)
        std::erase(m_cn->m_letture, this);
    Rilascia(false);
}

void Recordset::Rilascia(bool persa)
{
    m_query.reset();
    m_riga = false;
    m_persa = persa;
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
    cn.m_letture.push_back(&rs);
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
    rs.SePersaFallisci();
    if (!rs.m_query || !rs.m_cn || !rs.m_cn->Aperta())
        return 0;
    Connessione& cn = *rs.m_cn;
    const Sql sql = rs.m_sql;
    // A forward-only reading cannot go back: count on a second reading, then start this one again.
    int righe = 0;
    {
        auto conteggio = Prepara(cn, sql, true);
        while (conteggio->next())
            ++righe;
    }
    auto daCapo = Prepara(cn, sql, cn.motore() != Motore::PostgreSQL);
    // The session may have been opened again under the reading meanwhile: it fails as a lost one.
    rs.SePersaFallisci();
    rs.Leggi(std::move(daCapo));
    return righe;
}

bool TransazioneInCorso(Connessione& cn)
{
    if (!cn.Aperta())
        return false;
    if (sqlite3* db = ManigliaSqlite(cn.Database()))
        return sqlite3_get_autocommit(db) == 0;
    if (PGconn* c = ManigliaPostgres(cn.Database()))
        return PQtransactionStatus(c) != PQTRANS_IDLE;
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
    m_livello = ++cn.m_livelli;
}

Transazione::~Transazione()
{
    if (!m_attiva)
        return;
    const bool stessa = DellaSessione();
    Termina(true);
    // A session that ended took the transaction with it: nothing was confirmed.
    if (!stessa || !m_cn.Collegata())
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

void Transazione::Termina(bool annullata)
{
    m_attiva = false;
    // A connection closed or opened anew since has no levels of this one left.
    if (!DellaSessione())
        return;
    m_cn.m_livelli = m_livello - 1;
    // What failed inside this level goes with it when it is rolled back; confirmed, it had no failure.
    if (annullata && m_cn.m_livelloFallito >= m_livello)
        m_cn.m_livelloFallito = 0;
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
    // A statement of this level, or of one around it, failed: PostgreSQL has aborted the transaction
    // and SQLite would keep the rest. Either way nothing is confirmed, alike on both.
    if (m_cn.m_livelloFallito != 0 && m_cn.m_livelloFallito <= m_livello)
        throw ErroreDatabase(m_cn.m_erroreTransazione, m_cn.m_causaTransazione);
    // Aborted by an error that did not pass through a statement here (a large-object call): its
    // COMMIT would answer with a rollback, and no error.
    if (PGconn* c = ManigliaPostgres(m_cn.Database()); c && PQtransactionStatus(c) == PQTRANS_INERROR)
        throw ErroreDatabase(MotivoErrore(CausaErrore::Sconosciuta) + u'\n' + TransazioneAnnullata);
    if (m_interna) {
        Esegui(m_cn, Sql("RELEASE SAVEPOINT dovi_interna"));
        Termina(false);
        return;
    }
    // A session found ended before the COMMIT is sent took the transaction with it: certainly not kept.
    AssicuraCollegamento(m_cn);
    const PerditaRisposta perdita =
        PerditaRispostaCommit ? PerditaRispostaCommit() : PerditaRisposta::Nessuna;
    QString testoDriver;
    {
        QSqlDatabase db = m_cn.Database();
        QSqlQuery commit(db);
        const bool eseguito =
            perdita != PerditaRisposta::PrimaDelCommit && commit.exec(QStringLiteral("COMMIT"));
        if (perdita != PerditaRisposta::Nessuna) {
            commit.finish();
            db.close();
        } else if (eseguito) {
            Termina(false);
            return;
        } else if (m_cn.Collegata()) {
            // Refused with the session still there (SQLite busy): the destructor rolls it back.
            throw ErroreIstruzione(m_cn, commit.lastError());
        } else {
            testoDriver = commit.lastError().text();
        }
    }
    // The COMMIT may have been applied before the connection went: nobody can tell from here.
    Termina(true);
    throw ErroreEsitoIgnoto(testoDriver);
}

void Transazione::Serializza(const QString& nome, std::chrono::milliseconds attesaMassima)
{
    if (!m_attiva)
        throw ErroreDatabase(QStringLiteral("Nessuna transazione in corso."));
    if (m_cn.motore() != Motore::PostgreSQL)
        return;
    if (attesaMassima.count() > 0)
        Esegui(m_cn, Sql("SELECT set_config('lock_timeout', ") +
                         V(QStringLiteral("%1ms").arg(attesaMassima.count())) + Sql(", true)"));
    // The lock key is the first 64 bits of the name's SHA-256: stable across versions and machines,
    // unlike the server's own text hash.
    const QByteArray impronta = QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Sha256);
    quint64 chiave = 0;
    for (int i = 0; i < 8; ++i)
        chiave = (chiave << 8) | static_cast<unsigned char>(impronta.at(i));
    Esegui(m_cn, Sql("SELECT pg_advisory_xact_lock(") + V(static_cast<qint64>(chiave)) + Sql(")"));
}
