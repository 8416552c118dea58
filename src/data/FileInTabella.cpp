#include "data/FileInTabella.h"

#include "data/Dati.h"
#include "data/Maniglie.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "platform/Dialoghi.h"
#include "platform/ScritturaFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <libpq/libpq-fs.h>
#include <sqlite3.h>

#include <arpa/inet.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>
#include <utility>
#include <vector>

std::function<void(qint64 dimensione)> OsservatoreBlocchi;

namespace {

// The chunk rule shared by both directions: the remainder first, then whole chunks.
template <typename F> void PerOgniBlocco(qint64 n, F&& blocco)
{
    if (n <= 0)
        return;
    qint64 posizione = 0;
    if (const qint64 resto = n % DimensioneBlocco; resto > 0) {
        blocco(posizione, resto);
        posizione += resto;
    }
    for (; posizione < n; posizione += DimensioneBlocco)
        blocco(posizione, DimensioneBlocco);
}

void Segnala(qint64 dimensione)
{
    if (OsservatoreBlocchi)
        OsservatoreBlocchi(dimensione);
}

// The driver's own handle, of a session that is there: one that the server ended is opened again
// first, as before any statement.
sqlite3* HandleSqlite(Connessione& cn)
{
    AssicuraCollegamento(cn);
    sqlite3* db = ManigliaSqlite(cn.Database());
    if (!db)
        throw ErroreDatabase(QStringLiteral("Connessione SQLite non disponibile."));
    return db;
}

PGconn* HandlePostgres(Connessione& cn)
{
    AssicuraCollegamento(cn);
    PGconn* c = ManigliaPostgres(cn.Database());
    if (!c)
        throw ErroreDatabase(QStringLiteral("Connessione PostgreSQL non disponibile."));
    return c;
}

QString ErrorePostgres(PGconn* c, const char* operazione)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(operazione),
                                        QString::fromUtf8(PQerrorMessage(c)).trimmed());
}

// Closes a large object on every way out.
struct OggettoAperto
{
    PGconn* c;
    int fd;
    ~OggettoAperto()
    {
        if (fd >= 0)
            lo_close(c, fd);
    }
    void Chiudi()
    {
        const int esito = lo_close(c, fd);
        fd = -1;
        if (esito < 0)
            throw ErroreDatabase(ErrorePostgres(c, "lo_close"));
    }
};

struct BlobAperto
{
    sqlite3_blob* blob = nullptr;
    ~BlobAperto()
    {
        if (blob)
            sqlite3_blob_close(blob);
    }
};

QString ErroreSqlite(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Reads exactly `dimensione` bytes of the file into the buffer.
void LeggiBlocco(QFile& file, char* buffer, qint64 dimensione)
{
    qint64 letti = 0;
    while (letti < dimensione) {
        const qint64 r = file.read(buffer + letti, dimensione - letti);
        if (r <= 0)
            throw ErroreDatabase(QStringLiteral("Lettura del file '%1' non riuscita: %2")
                                     .arg(file.fileName(), r < 0
                                                               ? file.errorString()
                                                               : QStringLiteral("il file si è accorciato")));
        letti += r;
    }
}

// SQLite's blob calls move groups of up to 1 MiB: a call per 32 KiB chunk costs more than the copy
// itself. On PostgreSQL smaller requests, several in flight, are faster (see BlocchiInVolo). The observer
// sees every chunk of the rule either way, once its group has been moved.
constexpr int BlocchiPerGruppoSqlite = 32;
constexpr qint64 DimensioneGruppo = BlocchiPerGruppoSqlite * DimensioneBlocco;

struct Gruppo
{
    qint64 posizione = 0;
    qint64 dimensione = 0;
    QList<qint64> blocchi;
};

// The groups of a transfer of n bytes, in order: consecutive chunks of the rule, at most `perGruppo`
// each.
QList<Gruppo> Gruppi(qint64 n, int perGruppo)
{
    QList<Gruppo> gruppi;
    PerOgniBlocco(n, [&](qint64 posizione, qint64 dimensione) {
        if (gruppi.isEmpty() || gruppi.last().blocchi.size() == perGruppo)
            gruppi.append({posizione, 0, {}});
        gruppi.last().dimensione += dimensione;
        gruppi.last().blocchi << dimensione;
    });
    return gruppi;
}

void SegnalaGruppo(const Gruppo& g)
{
    for (qint64 n : g.blocchi)
        Segnala(n);
}

// A copy written out of the database, replacing an old copy whole or not at all (FileSostitutivo). The
// copies are for a viewer, a printer or the word processor and need no durability, so there is no fsync;
// every write and the close are still checked, so a full disk fails the extraction instead of leaving a
// short or empty copy.
class CopiaDiLavoro
{
public:
    explicit CopiaDiLavoro(const QString& percorso) : m_percorso(percorso), m_file(percorso)
    {
        QString motivo;
        if (!m_file.Apri(&motivo))
            throw Errore("Impossibile creare il file", motivo);
    }

    void Scrivi(const char* dati, qint64 n)
    {
        if (m_file.File().write(dati, n) != n)
            throw Errore("Scrittura del file non riuscita", m_file.File().errorString());
    }
    void Conferma()
    {
        QString motivo;
        if (!m_file.Conferma(false, &motivo))
            throw Errore("Impossibile sostituire il file", motivo);
    }

private:
    ErroreDatabase Errore(const char* operazione, const QString& motivo) const
    {
        return ErroreDatabase(QStringLiteral("%1 '%2': %3").arg(QString::fromUtf8(operazione), m_percorso, motivo));
    }

    QString m_percorso;
    FileSostitutivo m_file;
};

// Writes the copy on a thread of its own while the next answers arrive from the server, so receiving and
// writing overlap. The data waits in buffers of 1 MiB, at most a few at a time; a failed write stops the
// extraction at the next buffer handed over, or at the end.
class ScritturaInParallelo
{
public:
    explicit ScritturaInParallelo(CopiaDiLavoro& copia) : m_copia(copia), m_scrittore([this] { Ciclo(); }) {}
    ~ScritturaInParallelo() { Ferma(); }
    ScritturaInParallelo(const ScritturaInParallelo&) = delete;
    ScritturaInParallelo& operator=(const ScritturaInParallelo&) = delete;

    // `leggi(destinazione)` puts n bytes (at most 1 MiB) at the end of the data.
    template <typename F> void Aggiungi(qint64 n, F&& leggi)
    {
        if (m_corrente.capacity() == 0)
            m_corrente = NuovoBuffer();
        if (qint64(m_corrente.size()) + n > Capacita)
            Consegna();
        const size_t inizio = m_corrente.size();
        m_corrente.resize(inizio + size_t(n));
        leggi(m_corrente.data() + inizio);
        if (qint64(m_corrente.size()) == Capacita)
            Consegna();
    }
    // Waits for every write; throws when one failed.
    void Termina()
    {
        if (!m_corrente.empty())
            Consegna();
        Ferma();
        if (!m_errore.isEmpty())
            throw ErroreDatabase(m_errore);
    }

private:
    static constexpr qint64 Capacita = DimensioneGruppo;
    static constexpr size_t InAttesa = 4;

    std::vector<char> NuovoBuffer()
    {
        std::lock_guard blocco(m_mutex);
        std::vector<char> b;
        if (!m_liberi.empty()) {
            b = std::move(m_liberi.back());
            m_liberi.pop_back();
        }
        b.clear();
        b.reserve(size_t(Capacita));
        return b;
    }
    void Consegna()
    {
        {
            std::unique_lock blocco(m_mutex);
            m_spazio.wait(blocco, [&] { return m_coda.size() < InAttesa || !m_errore.isEmpty(); });
            if (!m_errore.isEmpty())
                throw ErroreDatabase(m_errore);
            m_coda.push_back(std::move(m_corrente));
        }
        m_pronto.notify_one();
        m_corrente = NuovoBuffer();
    }
    void Ciclo()
    {
        for (;;) {
            std::vector<char> b;
            {
                std::unique_lock blocco(m_mutex);
                m_pronto.wait(blocco, [&] { return !m_coda.empty() || m_fine; });
                if (m_coda.empty())
                    return;
                b = std::move(m_coda.front());
                m_coda.pop_front();
            }
            QString errore;
            try {
                m_copia.Scrivi(b.data(), qint64(b.size()));
            } catch (const ErroreDatabase& e) {
                errore = e.Descrizione();
            }
            {
                std::lock_guard blocco(m_mutex);
                if (!errore.isEmpty()) {
                    m_errore = errore;
                    m_coda.clear();
                } else {
                    m_liberi.push_back(std::move(b));
                }
            }
            m_spazio.notify_all();
            if (!errore.isEmpty())
                return;
        }
    }
    void Ferma()
    {
        {
            std::lock_guard blocco(m_mutex);
            m_fine = true;
        }
        m_pronto.notify_all();
        if (m_scrittore.joinable())
            m_scrittore.join();
    }

    CopiaDiLavoro& m_copia;
    std::vector<char> m_corrente;
    std::mutex m_mutex;
    std::condition_variable m_pronto, m_spazio;
    std::deque<std::vector<char>> m_coda;
    std::vector<std::vector<char>> m_liberi;
    QString m_errore;
    bool m_fine = false;
    std::thread m_scrittore; // last: it starts once everything else is in place
};

// The length limit of SQLite's values (1,000,000,000 bytes unless the library was built otherwise),
// checked before anything is changed. The limit holds for the whole row, so the file leaves room for
// the row's other columns.
constexpr qint64 RiservaRiga = 4096;

void ControllaDimensione(Connessione& cn, const QString& percorso, qint64 dimensione)
{
    if (cn.motore() != Motore::SQLite)
        return;
    const qint64 limite = sqlite3_limit(HandleSqlite(cn), SQLITE_LIMIT_LENGTH, -1) - RiservaRiga;
    if (dimensione <= limite)
        return;
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    throw ErroreDatabase(QStringLiteral("Il file '%1' è di %2 byte: il database può contenere file fino a "
                                        "%3 byte.")
                             .arg(percorso, italiano.toString(dimensione), italiano.toString(limite)));
}

void CaricaSqlite(Connessione& cn, QFile& file, qint64 dimensione, const QString& tabella, qint64 riga)
{
    sqlite3* db = HandleSqlite(cn);
    BlobAperto b;
    const QByteArray nomeTabella = tabella.toUtf8();
    if (sqlite3_blob_open(db, "main", nomeTabella.constData(), "DOCoggetto", riga, 1, &b.blob) != SQLITE_OK)
        throw ErroreDatabase(ErroreSqlite(db));
    std::vector<char> buffer(size_t(std::min(dimensione, DimensioneGruppo)));
    for (const Gruppo& g : Gruppi(dimensione, BlocchiPerGruppoSqlite)) {
        LeggiBlocco(file, buffer.data(), g.dimensione);
        if (sqlite3_blob_write(b.blob, buffer.data(), int(g.dimensione), int(g.posizione)) != SQLITE_OK)
            throw ErroreDatabase(ErroreSqlite(db));
        SegnalaGruppo(g);
    }
    const int esito = sqlite3_blob_close(b.blob);
    b.blob = nullptr;
    if (esito != SQLITE_OK)
        throw ErroreDatabase(ErroreSqlite(db));
}

// The content of the row as: absent (no row or Null), or its size and where to read it.
struct Contenuto
{
    bool presente = false;
    qint64 dimensione = 0;
    qint64 riga = 0; // SQLite rowid
    Oid oggetto = InvalidOid;
};

Contenuto LeggiContenuto(Connessione& cn, const QString& tabella, qint64 chiave)
{
    Contenuto c;
    Recordset rs;
    if (cn.motore() == Motore::SQLite) {
        ApriRecordset(rs, cn,
                      Sql(QStringLiteral("SELECT rowid AS Riga, length(DOCoggetto) AS Dimensione FROM %1 "
                                         "WHERE NrProtocollo = ")
                              .arg(tabella)) +
                          V(chiave));
        if (!rs.Fine() && !rs.Nullo(QStringLiteral("Dimensione"))) {
            c.presente = true;
            c.riga = rs.Valore(QStringLiteral("Riga")).toLongLong();
            c.dimensione = rs.Valore(QStringLiteral("Dimensione")).toLongLong();
        }
    } else {
        ApriRecordset(rs, cn,
                      Sql(QStringLiteral("SELECT DOCoggetto FROM %1 WHERE NrProtocollo = ").arg(tabella)) +
                          V(chiave));
        if (!rs.Fine() && !rs.Nullo(QStringLiteral("DOCoggetto"))) {
            c.presente = true;
            c.oggetto = Oid(rs.Valore(QStringLiteral("DOCoggetto")).toLongLong());
        }
    }
    rs.Chiudi();
    return c;
}

void EstraiSqlite(Connessione& cn, const Contenuto& contenuto, const QString& tabella, CopiaDiLavoro& file)
{
    sqlite3* db = HandleSqlite(cn);
    BlobAperto b;
    const QByteArray nomeTabella = tabella.toUtf8();
    if (sqlite3_blob_open(db, "main", nomeTabella.constData(), "DOCoggetto", contenuto.riga, 0, &b.blob) !=
        SQLITE_OK)
        throw ErroreDatabase(ErroreSqlite(db));
    // The blob's own size: every stored byte is written out.
    const qint64 dimensione = sqlite3_blob_bytes(b.blob);
    // One thread: reading a blob is a copy from the disk cache, and the buffer is still warm for its write.
    std::vector<char> buffer(size_t(std::min(dimensione, DimensioneGruppo)));
    for (const Gruppo& g : Gruppi(dimensione, BlocchiPerGruppoSqlite)) {
        if (sqlite3_blob_read(b.blob, buffer.data(), int(g.dimensione), int(g.posizione)) != SQLITE_OK)
            throw ErroreDatabase(ErroreSqlite(db));
        file.Scrivi(buffer.data(), g.dimensione);
        SegnalaGruppo(g);
    }
}

// While a few requests are on their way, their answers come back without waiting for a round trip
// per chunk; the client holds at most this many chunks in flight.
constexpr int BlocchiInVolo = 16;

// Reads go one chunk per request: the server streams small answers while the client takes them, and
// larger answers come back slower. Writes go four chunks per request: every call of lowrite costs the
// server a fixed amount (the object's index and heap opened, the call executed) besides its data, and
// 128 KiB per call store a file a tenth faster than 32 KiB. The chunks in flight stay as many.
constexpr int BlocchiPerLetturaPostgres = 1;
constexpr int BlocchiPerScritturaPostgres = 4;

// Pipeline mode for as long as it lives; on the way out after an error the pending answers are drained,
// so the connection is left as the driver expects it.
struct Pipeline
{
    PGconn* c;
    bool attiva = false;
    explicit Pipeline(PGconn* conn) : c(conn)
    {
        attiva = PQenterPipelineMode(c) == 1;
        if (!attiva)
            throw ErroreDatabase(ErrorePostgres(c, "pipeline"));
    }
    ~Pipeline()
    {
        if (attiva)
            Termina(false);
    }
    void Termina(bool controlla)
    {
        attiva = false;
        bool sincronizzato = false;
        if (PQpipelineSync(c) == 1) {
            int vuoti = 0;
            while (PQstatus(c) == CONNECTION_OK && vuoti < 2) {
                PGresult* r = PQgetResult(c);
                if (!r) {
                    ++vuoti;
                    continue;
                }
                vuoti = 0;
                const bool fine = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
                PQclear(r);
                if (fine) {
                    sincronizzato = true;
                    break;
                }
            }
        }
        const bool uscito = PQexitPipelineMode(c) == 1;
        if (controlla && (!sincronizzato || !uscito))
            throw ErroreDatabase(ErrorePostgres(c, "pipeline"));
    }
};

// The session keeps the statement once prepared: parsing it for every group would cost time for nothing.
void PreparaUnaVolta(PGconn* c, const QByteArray& nome, const char* testo, const Oid (&tipi)[2])
{
    const char* valori[1] = {nome.constData()};
    PGresult* r = PQexecParams(c, "SELECT 1 FROM pg_catalog.pg_prepared_statements WHERE name = $1", 1,
                               nullptr, valori, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    const bool presente = ok && PQntuples(r) > 0;
    PQclear(r);
    if (!ok)
        throw ErroreDatabase(ErrorePostgres(c, "pg_prepared_statements"));
    if (presente)
        return;
    r = PQprepare(c, nome.constData(), testo, 2, tipi);
    const bool preparato = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!preparato)
        throw ErroreDatabase(ErrorePostgres(c, nome.constData()));
}

using RisultatoPg = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Both directions of a large object: one call of the server's loread or lowrite per group of `perGruppo`
// chunks, sent a few ahead of their answers, never more than BlocchiInVolo chunks in flight. `dato(g)`
// gives the second argument of the call for the group; `risposta(r, g)` checks (and takes) the answer of
// the group.
template <typename Dato, typename Risposta>
void TrasferisciPostgres(PGconn* c, int fd, qint64 dimensione, int perGruppo, const char* funzione,
                         Oid tipoDato, Dato&& dato, Risposta&& risposta)
{
    const QByteArray istruzione = QByteArray("dovi_") + funzione;
    const Oid tipi[2] = {23, tipoDato}; // int4 and the function's second argument
    PreparaUnaVolta(c, istruzione,
                    (QByteArray("SELECT pg_catalog.") + funzione + "($1, $2)").constData(), tipi);
    const auto errore = [&](const QString& dettaglio) {
        return ErroreDatabase(QString::fromLatin1(funzione) + QStringLiteral(": ") + dettaglio);
    };
    const QList<Gruppo> gruppi = Gruppi(dimensione, perGruppo);
    const qsizetype inVolo = std::max(1, BlocchiInVolo / perGruppo);
    Pipeline pipeline(c);
    const uint32_t fdRete = htonl(uint32_t(fd));
    qsizetype inviati = 0;
    for (qsizetype ricevuti = 0; ricevuti < gruppi.size(); ++ricevuti) {
        if (inviati < gruppi.size() && inviati - ricevuti < inVolo) {
            for (; inviati < gruppi.size() && inviati - ricevuti < inVolo; ++inviati) {
                const auto [valore, lunghezza] = dato(gruppi[inviati]);
                const char* valori[2] = {reinterpret_cast<const char*>(&fdRete), valore};
                const int lunghezze[2] = {4, lunghezza};
                const int formati[2] = {1, 1};
                // libpq copies the arguments into its output buffer, so they are free again at once.
                if (PQsendQueryPrepared(c, istruzione.constData(), 2, valori, lunghezze, formati, 1) != 1)
                    throw ErroreDatabase(ErrorePostgres(c, funzione));
            }
            if (PQsendFlushRequest(c) != 1 || PQflush(c) != 0)
                throw ErroreDatabase(ErrorePostgres(c, funzione));
        }
        const RisultatoPg r(PQgetResult(c), &PQclear);
        if (!r)
            throw errore(QStringLiteral("risposta mancante"));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) {
            const QString messaggio = QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed();
            throw errore(messaggio.isEmpty() ? QStringLiteral("risposta incompleta") : messaggio);
        }
        if (!risposta(r.get(), gruppi[ricevuti]))
            throw errore(QStringLiteral("trasferimento incompleto"));
        // Each answer is followed by the end of its statement.
        if (const RisultatoPg fine(PQgetResult(c), &PQclear); fine)
            throw ErroreDatabase(ErrorePostgres(c, funzione));
        SegnalaGruppo(gruppi[ricevuti]);
    }
    pipeline.Termina(true);
}

void EstraiPostgres(Connessione& cn, const Contenuto& contenuto, CopiaDiLavoro& file)
{
    PGconn* c = HandlePostgres(cn);
    OggettoAperto lo{c, lo_open(c, contenuto.oggetto, INV_READ)};
    if (lo.fd < 0)
        throw ErroreDatabase(ErrorePostgres(c, "lo_open"));
    const pg_int64 dimensione = lo_lseek64(c, lo.fd, 0, SEEK_END);
    if (dimensione < 0 || lo_lseek64(c, lo.fd, 0, SEEK_SET) != 0)
        throw ErroreDatabase(ErrorePostgres(c, "lo_lseek64"));

    ScritturaInParallelo scrittura(file);
    uint32_t lunghezza = 0;
    TrasferisciPostgres(
        c, lo.fd, dimensione, BlocchiPerLetturaPostgres, "loread", 23, // int4: the length to read
        [&](const Gruppo& g) {
            lunghezza = htonl(uint32_t(g.dimensione));
            return std::pair{reinterpret_cast<const char*>(&lunghezza), 4};
        },
        [&](const PGresult* r, const Gruppo& g) {
            if (PQgetlength(r, 0, 0) != g.dimensione)
                return false;
            scrittura.Aggiungi(g.dimensione, [&](char* destinazione) {
                std::memcpy(destinazione, PQgetvalue(r, 0, 0), size_t(g.dimensione));
            });
            return true;
        });
    scrittura.Termina();
    lo.Chiudi();
}

void CaricaPostgres(Connessione& cn, QFile& file, qint64 dimensione, Oid oggetto)
{
    PGconn* c = HandlePostgres(cn);
    OggettoAperto lo{c, lo_open(c, oggetto, INV_WRITE)};
    if (lo.fd < 0)
        throw ErroreDatabase(ErrorePostgres(c, "lo_open"));

    std::vector<char> buffer(size_t(std::min(dimensione, BlocchiPerScritturaPostgres * DimensioneBlocco)));
    TrasferisciPostgres(
        c, lo.fd, dimensione, BlocchiPerScritturaPostgres, "lowrite", 17, // bytea: the data
        [&](const Gruppo& g) {
            LeggiBlocco(file, buffer.data(), g.dimensione);
            return std::pair{static_cast<const char*>(buffer.data()), int(g.dimensione)};
        },
        [](const PGresult* r, const Gruppo& g) {
            return PQgetlength(r, 0, 0) == 4 &&
                   qint64(ntohl(*reinterpret_cast<const uint32_t*>(PQgetvalue(r, 0, 0)))) == g.dimensione;
        });
    lo.Chiudi();
}

qint64 ChiaveNumerica(const QString& chiave)
{
    bool ok = false;
    const qint64 valore = chiave.trimmed().toLongLong(&ok);
    if (!ok)
        throw ErroreDatabase(QStringLiteral("La chiave '%1' non è un numero.").arg(chiave));
    return valore;
}

// SQLite settings while a file is stored, put back afterwards. A page cache of 32 MiB holds a file of
// ordinary size whole, so its pages are not written out twice (the zeros first, then the content);
// it costs that much memory only while the file is stored. The pages freed by the replaced file are
// not overwritten with zeros one by one (secure_delete FAST); deleting a document or a template keeps
// full secure deletion, the connection's own setting.
class ImpostazioniDiMemorizzazione
{
public:
    explicit ImpostazioniDiMemorizzazione(Connessione& cn) : m_cn(cn)
    {
        if (cn.motore() != Motore::SQLite)
            return;
        m_cache = ValorePragma(QStringLiteral("cache_size"));
        m_cancellazione = ValorePragma(QStringLiteral("secure_delete"));
        m_attive = true;
        Esegui(cn, Sql("PRAGMA cache_size = -32768"));
        Esegui(cn, Sql("PRAGMA secure_delete = FAST"));
    }
    ~ImpostazioniDiMemorizzazione()
    {
        if (!m_attive || !m_cn.Aperta())
            return;
        try {
            Esegui(m_cn, Sql(QStringLiteral("PRAGMA secure_delete = %1").arg(m_cancellazione)));
            Esegui(m_cn, Sql(QStringLiteral("PRAGMA cache_size = %1").arg(m_cache)));
        } catch (const ErroreDatabase&) {
            // The connection is gone with its settings.
        }
    }
    ImpostazioniDiMemorizzazione(const ImpostazioniDiMemorizzazione&) = delete;
    ImpostazioniDiMemorizzazione& operator=(const ImpostazioniDiMemorizzazione&) = delete;

private:
    qint64 ValorePragma(const QString& nome)
    {
        Recordset rs;
        ApriRecordset(rs, m_cn, Sql(QStringLiteral("PRAGMA ") + nome));
        if (rs.Fine())
            throw ErroreDatabase(QStringLiteral("PRAGMA %1 senza valore.").arg(nome));
        return rs.Valore(0).toLongLong();
    }

    Connessione& m_cn;
    qint64 m_cache = 0;
    qint64 m_cancellazione = 0;
    bool m_attive = false;
};

// On PostgreSQL the pages of a large object are compressed when stored; the default method spends
// most of a store failing to compress already-compressed files, lz4 gives up far sooner. A server built
// without lz4 keeps its own method. Until the end of the transaction.
void CompressioneRapida(Connessione& cn)
{
    Recordset rs;
    ApriRecordset(rs, cn,
                  Sql("SELECT set_config('default_toast_compression', 'lz4', true) FROM pg_catalog.pg_settings "
                      "WHERE name = 'default_toast_compression' AND 'lz4' = ANY(enumvals)"));
    rs.Chiudi();
}

// An empty file is refused like an unreadable or oversized one, with the same message form.
ErroreDatabase FileVuoto(const QString& percorso)
{
    return ErroreDatabase(QStringLiteral("Il file '%1' è vuoto e non è stato salvato.").arg(percorso));
}

// Whether the document is in the register; on PostgreSQL its row stays there until the transaction ends
// (the key-share lock that a foreign key takes: a removal waits, a transmission does not). On SQLite the
// write transaction already keeps every other writer out.
bool DocumentoNelRegistro(Connessione& cn, qint64 chiave)
{
    Sql sql = Sql("SELECT NrProtocollo AS Elem FROM TbDocumenti WHERE NrProtocollo = ") + V(chiave);
    if (cn.motore() == Motore::PostgreSQL)
        sql += Sql(" FOR KEY SHARE");
    return ValoreSingolo(cn, sql, true).toLongLong() != 0;
}

} // namespace

QList<qint64> SequenzaBlocchi(qint64 n)
{
    QList<qint64> blocchi;
    PerOgniBlocco(n, [&](qint64, qint64 dimensione) { blocchi << dimensione; });
    return blocchi;
}

bool CaricaFileInCampo(Connessione& cn, const QString& percorso, const QString& tabella, qint64 chiave)
{
    const QString nome = IdentificatoreTabella(tabella);
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qint64 dimensione = file.size();
    if (dimensione <= 0)
        return false;
    ControllaDimensione(cn, percorso, dimensione);

    const ImpostazioniDiMemorizzazione impostazioni(cn);
    // Large objects need a transaction on PostgreSQL, and the blob of SQLite must not change between the
    // statement that sizes it and the writes; inside the caller's transaction this is a savepoint of it.
    Transazione transazione(cn);
    if (cn.motore() == Motore::SQLite) {
        // The row gets a blob of the file's size, then the chunks are written into it in place.
        if (Esegui(cn, Sql(QStringLiteral("UPDATE %1 SET DOCoggetto = zeroblob(").arg(nome)) + V(dimensione) +
                           Sql(") WHERE NrProtocollo = ") + V(chiave)) <= 0)
            return false;
        const Contenuto c = LeggiContenuto(cn, nome, chiave);
        CaricaSqlite(cn, file, dimensione, nome, c.riga);
    } else if (cn.motore() == Motore::PostgreSQL) {
        CompressioneRapida(cn);
        // A new large object for the row; the table's trigger unlinks the one it replaces.
        Recordset rs;
        ApriRecordset(
            rs, cn,
            Sql(QStringLiteral("UPDATE %1 SET DOCoggetto = lo_creat(-1) WHERE NrProtocollo = ").arg(nome)) +
                V(chiave) + Sql(" RETURNING DOCoggetto"));
        if (rs.Fine())
            return false;
        const Oid oggetto = Oid(rs.Valore(0).toLongLong());
        rs.Chiudi();
        CaricaPostgres(cn, file, dimensione, oggetto);
    } else {
        throw ErroreDatabase(QStringLiteral("Connessione al database non aperta."));
    }
    transazione.Conferma();
    return true;
}

EsitoSalvataggio SalvaFileInTabella(const QString& percorso, const QString& estensione,
                                    const QString& tabella, const QString& chiave, Connessione& cn)
{
    using Caso = EsitoSalvataggio::Caso;
    try {
        const QString nome = IdentificatoreTabella(tabella);
        const qint64 k = ChiaveNumerica(chiave);
        // A file that cannot be read, that is empty or that the database cannot hold changes nothing:
        // the document or template keeps the file it had.
        QFile prova(percorso);
        if (!prova.open(QIODevice::ReadOnly))
            throw ErroreDatabase(
                QStringLiteral("Impossibile leggere il file '%1': %2").arg(percorso, prova.errorString()));
        if (prova.size() == 0)
            throw FileVuoto(percorso);
        ControllaDimensione(cn, percorso, prova.size());
        prova.close();
        const ImpostazioniDiMemorizzazione impostazioni(cn);
        Transazione transazione(cn);
        const bool binario = nome.toLower() == QLatin1String("tbbinary");
        if (binario) {
            // Two workstations replacing the same document's file take turns: the second one then
            // replaces the first one's row (the last one wins) instead of meeting it on insert.
            transazione.Serializza(QStringLiteral("file %1 %2").arg(nome.toLower()).arg(k));
            // A file for a document removed meanwhile would stay with nothing to reach it. A removal that
            // came first refuses the store; one that comes now waits for it, then removes the new file
            // with the rest of the document.
            if (!DocumentoNelRegistro(cn, k))
                return {Caso::RigaAssente};
            Esegui(cn, Sql(QStringLiteral("DELETE FROM %1 WHERE NrProtocollo = ").arg(nome)) + V(k));
            Esegui(cn,
                   Sql(QStringLiteral("INSERT INTO %1 (NrProtocollo, Nome, TipoDoc) VALUES (").arg(nome)) +
                       V(k) + Sql(", (SELECT ") + SqlEtichetta() +
                       Sql(" FROM TbDocumenti WHERE NrProtocollo = ") + V(k) + Sql("), ") + V(estensione) +
                       Sql(")"));
        } else if (Esegui(cn, Sql(QStringLiteral("UPDATE %1 SET TipoDoc = ").arg(nome)) + V(estensione) +
                                  Sql(", DOCoggetto = NULL WHERE NrProtocollo = ") + V(k)) <= 0) {
            // The type goes with the content in one statement: updating a row after its file is stored
            // would make SQLite read the whole file back into memory. The update holds the row, so a
            // removal of the template that comes now waits, then removes the new file with the row.
            return {Caso::RigaAssente};
        }
        // Emptied or gone since it was looked at: the transaction goes back, with the old row and its file.
        if (!CaricaFileInCampo(cn, percorso, nome, k)) {
            if (!QFileInfo::exists(percorso))
                throw ErroreDatabase(QStringLiteral("Impossibile leggere il file '%1'").arg(percorso));
            throw FileVuoto(percorso);
        }
        transazione.Conferma();
        return {Caso::Salvato};
    } catch (const ErroreDatabase& e) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Errore imprevisto: ") + e.Descrizione(), TitoloErrore,
                                       Icona::Critica);
    } catch (const std::exception& e) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Errore imprevisto: ") +
                                           QString::fromLocal8Bit(e.what()),
                                       TitoloErrore, Icona::Critica);
    }
    return {Caso::Rifiutato};
}

bool EstraiFileDaCampo(Connessione& cn, const QString& tabella, qint64 chiave, const QString& percorso)
{
    try {
        const QString nome = IdentificatoreTabella(tabella);
        CopiaDiLavoro file(percorso);
        // Large objects are read inside a transaction; an SQLite blob handle reads one snapshot by itself.
        std::optional<Transazione> transazione;
        if (cn.motore() == Motore::PostgreSQL)
            transazione.emplace(cn);
        const Contenuto contenuto = LeggiContenuto(cn, nome, chiave);
        if (contenuto.presente) {
            if (cn.motore() == Motore::SQLite)
                EstraiSqlite(cn, contenuto, nome, file);
            else
                EstraiPostgres(cn, contenuto, file);
        }
        if (transazione)
            transazione->Conferma();
        file.Conferma();
        return true;
    } catch (const std::exception&) {
        // Silent by design: the caller finds out from the result, and the old copy is left as it was.
        return false;
    }
}
