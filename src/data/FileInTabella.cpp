#include "data/FileInTabella.h"

#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "platform/Dialoghi.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <libpq/libpq-fs.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <optional>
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

sqlite3* HandleSqlite(Connessione& cn)
{
    const QVariant h = cn.Database().driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") != 0 || !*static_cast<sqlite3* const*>(h.constData()))
        throw ErroreDatabase(QStringLiteral("Connessione SQLite non disponibile."));
    return *static_cast<sqlite3* const*>(h.constData());
}

PGconn* HandlePostgres(Connessione& cn)
{
    const QVariant h = cn.Database().driver()->handle();
    // QPSQL names the type by the struct behind the typedef.
    if ((qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0) ||
        !*static_cast<PGconn* const*>(h.constData()))
        throw ErroreDatabase(QStringLiteral("Connessione PostgreSQL non disponibile."));
    return *static_cast<PGconn* const*>(h.constData());
}

QString ErrorePostgres(PGconn* c, const char* operazione)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(operazione),
                                        QString::fromUtf8(PQerrorMessage(c)).trimmed());
}

// A transaction only when the caller has not opened one: large objects need one on PostgreSQL, and the
// blob of SQLite must not change between the statement that sizes it and the writes.
std::optional<Transazione> TransazioneSeServe(Connessione& cn)
{
    bool inCorso = false;
    if (cn.motore() == Motore::SQLite)
        inCorso = sqlite3_get_autocommit(HandleSqlite(cn)) == 0;
    else if (cn.motore() == Motore::PostgreSQL)
        inCorso = PQtransactionStatus(HandlePostgres(cn)) != PQTRANS_IDLE;
    if (inCorso)
        return std::nullopt;
    return std::optional<Transazione>(std::in_place, cn);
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

void CaricaSqlite(Connessione& cn, QFile& file, qint64 dimensione, const QString& tabella, qint64 riga)
{
    sqlite3* db = HandleSqlite(cn);
    BlobAperto b;
    const QByteArray nomeTabella = tabella.toUtf8();
    if (sqlite3_blob_open(db, "main", nomeTabella.constData(), "DOCoggetto", riga, 1, &b.blob) != SQLITE_OK)
        throw ErroreDatabase(ErroreSqlite(db));
    std::vector<char> buffer(DimensioneBlocco);
    PerOgniBlocco(dimensione, [&](qint64 posizione, qint64 n) {
        LeggiBlocco(file, buffer.data(), n);
        if (sqlite3_blob_write(b.blob, buffer.data(), int(n), int(posizione)) != SQLITE_OK)
            throw ErroreDatabase(ErroreSqlite(db));
        Segnala(n);
    });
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

void EstraiSqlite(Connessione& cn, const Contenuto& contenuto, const QString& tabella, QSaveFile& file)
{
    sqlite3* db = HandleSqlite(cn);
    BlobAperto b;
    const QByteArray nomeTabella = tabella.toUtf8();
    if (sqlite3_blob_open(db, "main", nomeTabella.constData(), "DOCoggetto", contenuto.riga, 0, &b.blob) !=
        SQLITE_OK)
        throw ErroreDatabase(ErroreSqlite(db));
    // The blob's own size: every stored byte is written out.
    const qint64 dimensione = sqlite3_blob_bytes(b.blob);
    std::vector<char> buffer(DimensioneBlocco);
    PerOgniBlocco(dimensione, [&](qint64 posizione, qint64 n) {
        if (sqlite3_blob_read(b.blob, buffer.data(), int(n), int(posizione)) != SQLITE_OK)
            throw ErroreDatabase(ErroreSqlite(db));
        if (file.write(buffer.data(), n) != n)
            throw ErroreDatabase(file.errorString());
        Segnala(n);
    });
}

// While a few read requests are on their way, their answers come back without waiting for a round trip
// per chunk; the client still holds only the answers in flight (at most this many chunks).
constexpr int RichiesteInVolo = 16;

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

// The session keeps the two statements once prepared: parsing them for every chunk would cost as much
// as the chunk itself.
void PreparaUnaVolta(PGconn* c, const char* nome, const char* testo, const Oid (&tipi)[2])
{
    const char* valori[1] = {nome};
    PGresult* r = PQexecParams(c, "SELECT 1 FROM pg_catalog.pg_prepared_statements WHERE name = $1", 1,
                               nullptr, valori, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    const bool presente = ok && PQntuples(r) > 0;
    PQclear(r);
    if (!ok)
        throw ErroreDatabase(ErrorePostgres(c, "pg_prepared_statements"));
    if (presente)
        return;
    r = PQprepare(c, nome, testo, 2, tipi);
    const bool preparato = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!preparato)
        throw ErroreDatabase(ErrorePostgres(c, nome));
}

void EstraiPostgres(Connessione& cn, const Contenuto& contenuto, QSaveFile& file)
{
    PGconn* c = HandlePostgres(cn);
    OggettoAperto lo{c, lo_open(c, contenuto.oggetto, INV_READ)};
    if (lo.fd < 0)
        throw ErroreDatabase(ErrorePostgres(c, "lo_open"));
    const pg_int64 dimensione = lo_lseek64(c, lo.fd, 0, SEEK_END);
    if (dimensione < 0 || lo_lseek64(c, lo.fd, 0, SEEK_SET) != 0)
        throw ErroreDatabase(ErrorePostgres(c, "lo_lseek64"));

    const Oid tipi[2] = {23, 23}; // int4, int4
    PreparaUnaVolta(c, "dovi_loread", "SELECT pg_catalog.loread($1, $2)", tipi);
    const QList<qint64> blocchi = SequenzaBlocchi(dimensione);
    {
        Pipeline pipeline(c);
        const uint32_t fdRete = htonl(uint32_t(lo.fd));
        qsizetype inviati = 0;
        for (qsizetype ricevuti = 0; ricevuti < blocchi.size(); ++ricevuti) {
            if (inviati < blocchi.size() && inviati - ricevuti < RichiesteInVolo) {
                for (; inviati < blocchi.size() && inviati - ricevuti < RichiesteInVolo; ++inviati) {
                    const uint32_t lunghezza = htonl(uint32_t(blocchi[inviati]));
                    const char* valori[2] = {reinterpret_cast<const char*>(&fdRete),
                                             reinterpret_cast<const char*>(&lunghezza)};
                    const int lunghezze[2] = {4, 4};
                    const int formati[2] = {1, 1};
                    if (PQsendQueryPrepared(c, "dovi_loread", 2, valori, lunghezze, formati, 1) != 1)
                        throw ErroreDatabase(ErrorePostgres(c, "loread"));
                }
                if (PQsendFlushRequest(c) != 1 || PQflush(c) != 0)
                    throw ErroreDatabase(ErrorePostgres(c, "loread"));
            }
            PGresult* r = PQgetResult(c);
            const qint64 n = blocchi[ricevuti];
            const bool ok =
                r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && PQgetlength(r, 0, 0) == n;
            const QString errore = r ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : QString();
            if (ok && file.write(PQgetvalue(r, 0, 0), n) != n) {
                PQclear(r);
                throw ErroreDatabase(file.errorString());
            }
            PQclear(r);
            if (!ok)
                throw ErroreDatabase(QStringLiteral("loread: ") +
                                     (errore.isEmpty() ? QStringLiteral("lettura incompleta") : errore));
            // Each answer is followed by the end of its statement.
            if (PGresult* fine = PQgetResult(c)) {
                PQclear(fine);
                throw ErroreDatabase(ErrorePostgres(c, "loread"));
            }
            Segnala(n);
        }
        pipeline.Termina(true);
    }
    lo.Chiudi();
}

// Writes go out the same way: a few chunks ahead of their answers, never more than that in flight.
void CaricaPostgres(Connessione& cn, QFile& file, qint64 dimensione, Oid oggetto)
{
    PGconn* c = HandlePostgres(cn);
    OggettoAperto lo{c, lo_open(c, oggetto, INV_WRITE)};
    if (lo.fd < 0)
        throw ErroreDatabase(ErrorePostgres(c, "lo_open"));

    const Oid tipi[2] = {23, 17}; // int4, bytea
    PreparaUnaVolta(c, "dovi_lowrite", "SELECT pg_catalog.lowrite($1, $2)", tipi);
    const QList<qint64> blocchi = SequenzaBlocchi(dimensione);
    {
        Pipeline pipeline(c);
        const uint32_t fdRete = htonl(uint32_t(lo.fd));
        std::vector<char> buffer(DimensioneBlocco);
        qsizetype inviati = 0;
        for (qsizetype ricevuti = 0; ricevuti < blocchi.size(); ++ricevuti) {
            if (inviati < blocchi.size() && inviati - ricevuti < RichiesteInVolo) {
                for (; inviati < blocchi.size() && inviati - ricevuti < RichiesteInVolo; ++inviati) {
                    const qint64 n = blocchi[inviati];
                    LeggiBlocco(file, buffer.data(), n);
                    const char* valori[2] = {reinterpret_cast<const char*>(&fdRete), buffer.data()};
                    const int lunghezze[2] = {4, int(n)};
                    const int formati[2] = {1, 1};
                    // libpq copies the chunk into its output buffer, so the buffer is free again at once.
                    if (PQsendQueryPrepared(c, "dovi_lowrite", 2, valori, lunghezze, formati, 1) != 1)
                        throw ErroreDatabase(ErrorePostgres(c, "lowrite"));
                }
                if (PQsendFlushRequest(c) != 1 || PQflush(c) != 0)
                    throw ErroreDatabase(ErrorePostgres(c, "lowrite"));
            }
            PGresult* r = PQgetResult(c);
            const qint64 n = blocchi[ricevuti];
            const bool ok = r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 &&
                            PQgetlength(r, 0, 0) == 4 &&
                            qint64(ntohl(*reinterpret_cast<const uint32_t*>(PQgetvalue(r, 0, 0)))) == n;
            const QString errore = r ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : QString();
            PQclear(r);
            if (!ok)
                throw ErroreDatabase(QStringLiteral("lowrite: ") +
                                     (errore.isEmpty() ? QStringLiteral("scrittura incompleta") : errore));
            if (PGresult* fine = PQgetResult(c)) {
                PQclear(fine);
                throw ErroreDatabase(ErrorePostgres(c, "lowrite"));
            }
            Segnala(n);
        }
        pipeline.Termina(true);
    }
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
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 dimensione = file.size();
    if (dimensione <= 0)
        return false;

    auto transazione = TransazioneSeServe(cn);
    if (cn.motore() == Motore::SQLite) {
        // The row gets a blob of the file's size, then the chunks are written into it in place.
        if (Esegui(cn, Sql(QStringLiteral("UPDATE %1 SET DOCoggetto = zeroblob(").arg(nome)) + V(dimensione) +
                           Sql(") WHERE NrProtocollo = ") + V(chiave)) <= 0)
            return false;
        const Contenuto c = LeggiContenuto(cn, nome, chiave);
        CaricaSqlite(cn, file, dimensione, nome, c.riga);
    } else if (cn.motore() == Motore::PostgreSQL) {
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
    if (transazione)
        transazione->Conferma();
    return true;
}

bool SalvaFileInTabella(const QString& percorso, const QString& estensione, const QString& tabella,
                        const QString& chiave, Connessione& cn)
{
    try {
        const QString nome = IdentificatoreTabella(tabella);
        const qint64 k = ChiaveNumerica(chiave);
        // A file that cannot be read changes nothing: the document keeps the file it had.
        if (QFile prova(percorso); !prova.open(QIODevice::ReadOnly))
            throw ErroreDatabase(
                QStringLiteral("Impossibile leggere il file '%1': %2").arg(percorso, prova.errorString()));
        Transazione transazione(cn);
        const bool binario = nome.toLower() == QLatin1String("tbbinary");
        if (binario) {
            Esegui(cn, Sql(QStringLiteral("DELETE FROM %1 WHERE NrProtocollo = ").arg(nome)) + V(k));
            Esegui(cn,
                   Sql(QStringLiteral("INSERT INTO %1 (NrProtocollo, Nome, TipoDoc) VALUES (").arg(nome)) +
                       V(k) + Sql(", (SELECT ") + SqlEtichetta() +
                       Sql(" FROM TbDocumenti WHERE NrProtocollo = ") + V(k) + Sql("), ") + V(estensione) +
                       Sql(")"));
        } else if (Esegui(cn, Sql(QStringLiteral("UPDATE %1 SET TipoDoc = ").arg(nome)) + V(estensione) +
                                  Sql(", DOCoggetto = NULL WHERE NrProtocollo = ") + V(k)) <= 0) {
            // The type goes with the content in one statement: updating a row after its file is stored
            // would make SQLite read the whole file back into memory.
            return false;
        }
        const bool caricato = CaricaFileInCampo(cn, percorso, nome, k);
        // A document's replaced row stays even without content; a template keeps its old file and type.
        if (caricato || binario)
            transazione.Conferma();
        return caricato;
    } catch (const ErroreDatabase& e) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Errore imprevisto: ") + e.Descrizione(), TitoloErrore,
                                       Icona::Critica);
    } catch (const std::exception& e) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Errore imprevisto: ") +
                                           QString::fromLocal8Bit(e.what()),
                                       TitoloErrore, Icona::Critica);
    }
    return false;
}

bool EstraiFileDaCampo(Connessione& cn, const QString& tabella, qint64 chiave, const QString& percorso)
{
    // The old copy is replaced only once the new one is complete on disk.
    QSaveFile file(percorso);
    try {
        const QString nome = IdentificatoreTabella(tabella);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Large objects are read inside a transaction; an SQLite blob handle reads one snapshot by itself.
        auto transazione =
            cn.motore() == Motore::PostgreSQL ? TransazioneSeServe(cn) : std::optional<Transazione>();
        const Contenuto contenuto = LeggiContenuto(cn, nome, chiave);
        if (contenuto.presente) {
            if (cn.motore() == Motore::SQLite)
                EstraiSqlite(cn, contenuto, nome, file);
            else
                EstraiPostgres(cn, contenuto, file);
        }
        if (transazione)
            transazione->Conferma();
        return file.commit();
    } catch (const std::exception&) {
        // Silent by design: the caller finds out when it cannot open the file.
        file.cancelWriting();
        return false;
    }
}
