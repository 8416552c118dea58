// Stored-file transfer: store and extract files of a few sizes on both engines, as ratios to a plain
// copy of the same file on the same disk and to the engines' own tools on the same files (sqlite3's
// readfile()/writefile(), psql's \lo_import/\lo_export, the server's lo_import()/lo_export()),
// all measured in the same run, with the peak memory.
//
//   dovi-bench-file --cartella DIR [--pg SOCKETDIR:PORT] [--mb 1,20,200] [--ripetizioni 3]
//
// DIR holds the files, the SQLite database and the copies; PostgreSQL is reached at --pg (or
// DOVI_TEST_PG) and gets a database of its own, dropped at the end.

#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "DatabaseBench.h"
#include "DialoghiTerminale.h"
#include "platform/Dialoghi.h"
#include "support/FileCasuale.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <functional>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns a field of /proc/self/status in bytes. The kernel writes these fields in kB, so a line
// "VmRSS:   12345 kB" is trimmed, cut at the first space and multiplied by 1024, giving 12641280.
// The result is -1 when the file cannot be opened or has no such field.
qint64 CampoStatus(const char* nome)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon is part of the prefix so that a name matches a whole field name and not the
    // beginning of a longer one.
    const QByteArray prefisso = QByteArray(nome) + ':';
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith(prefisso))
            return riga.mid(prefisso.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Peak resident memory growth during a phase: the kernel's high-water mark, reset at the start
// (clear_refs 5); where that is not allowed, a sampler thread every millisecond.
class MisuraMemoria
{
public:
    // The reset comes before the base reading: after it the high-water mark restarts from the
    // current resident size, so VmHWM minus m_base is the growth since this point. The sampler
    // starts only when the reset did not succeed, with m_picco already at the base so that the
    // growth cannot come out negative.
    MisuraMemoria()
    {
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        m_azzerato = f.open(QIODevice::WriteOnly) && f.write("5") == 1;
        f.close();
        m_base = CampoStatus("VmRSS");
        if (!m_azzerato) {
            m_picco = m_base;
            m_campionatore = std::thread([this] {
                while (!m_fine.load()) {
                    // Once the thread runs, it alone writes m_picco, so a separate load and store
                    // lose no update.
                    m_picco = std::max<qint64>(m_picco, CampoStatus("VmRSS"));
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
    }
    // Needed when Crescita() was not reached, for instance because the measured operation threw:
    // destroying a std::thread that is still joinable ends the program.
    ~MisuraMemoria()
    {
        if (m_campionatore.joinable()) {
            m_fine = true;
            m_campionatore.join();
        }
    }
    // Ends the measurement. With a sampler running, the thread is stopped and joined before
    // m_picco is read, so its last sample is included. Call it once per object: after the join the
    // thread is no longer joinable and a second call would take the VmHWM branch.
    qint64 Crescita()
    {
        if (m_campionatore.joinable()) {
            m_fine = true;
            m_campionatore.join();
            return m_picco - m_base;
        }
        return CampoStatus("VmHWM") - m_base;
    }
    // Finds the method by doing the reset itself, so it also moves the process's high-water mark.
    // Call it outside a measured phase, as main() does for its heading.
    static const char* Metodo()
    {
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        return f.open(QIODevice::WriteOnly) && f.write("5") == 1 ? "VmHWM azzerato con clear_refs"
                                                                 : "VmRSS campionato ogni ms";
    }

private:
    bool m_azzerato = false;
    qint64 m_base = 0;
    std::atomic<qint64> m_picco{0};
    std::atomic<bool> m_fine{false};
    std::thread m_campionatore;
};

// Runs a program to its end with no time limit. True means that it started, ended normally and
// returned 0; a program that cannot be started gives false.
bool Comando(const QString& programma, const QStringList& argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// One run of another program: its time and its peak resident memory (from the kernel's accounting of
// the finished child); output thrown away. Time -1 when it failed.
struct Esterno
{
    double secondi = -1;
    qint64 memoria = 0;
};

// Uses fork and wait4 instead of QProcess because wait4 hands back the resource usage of this one
// child together with its exit status. The time runs from just before the fork to the child's end,
// so it includes the start of the program.
Esterno Misurato(const QStringList& argomenti)
{
    // argv holds pointers into these byte arrays, so they must stay alive and unchanged until the
    // exec. Building them before the fork leaves the child with nothing to do but redirect its
    // output and start the program.
    std::vector<QByteArray> testi;
    for (const QString& a : argomenti)
        testi.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : testi)
        argv.push_back(t.data());
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    QElapsedTimer orologio;
    orologio.start();
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        // Standard error is left alone, so a tool's own messages still reach the terminal. If
        // execvp returns, the program could not be started: status 127 makes the parent count a
        // failure, and _exit avoids flushing the stdio buffers copied from the parent, which would
        // print their text twice.
        const int nulla = ::open("/dev/null", O_WRONLY);
        ::dup2(nulla, 1);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    Esterno e;
    int stato = 0;
    struct rusage uso;
    // The test on figlio comes first because a failed fork gives -1, and wait4(-1) would wait for
    // any child. A signal, a non-zero status or a failed wait leaves secondi at -1.
    if (figlio > 0 && ::wait4(figlio, &stato, 0, &uso) == figlio && WIFEXITED(stato) &&
        WEXITSTATUS(stato) == 0) {
        e.secondi = orologio.nsecsElapsed() / 1e9;
        // Linux gives ru_maxrss in kB.
        e.memoria = qint64(uso.ru_maxrss) * 1024;
    }
    return e;
}

// Makes a quoted literal for SQL and for the arguments of psql's backslash commands by doubling
// the single quotes inside: l'atto.bin becomes 'l''atto.bin'.
QString Letterale(const QString& testo)
{
    return u'\'' + QString(testo).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Dirty pages of earlier phases are written out before each measured one, so no phase pays for another.
void SvuotaScritture()
{
    Comando(QStringLiteral("sync"), {});
}

// Takes its own copy because it sorts. With an even count it returns the upper of the two middle
// values, so 1, 2, 3, 4 gives 3; an empty list gives 0.
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The plain copy of the file on the same disk, with its sync (what a store is compared with) or without.
double TempoCopia(const QString& origine, const QString& copia, bool sincronizza)
{
    // An old copy is removed first, so cp creates a new file each time and does not overwrite
    // existing blocks. The removal and the general sync both come before the clock starts.
    QFile::remove(copia);
    SvuotaScritture();
    QElapsedTimer t;
    t.start();
    Comando(QStringLiteral("cp"), {origine, copia});
    // With a file argument, sync writes out that file, and this falls inside the measured time.
    if (sincronizza)
        Comando(QStringLiteral("sync"), {copia});
    // Read before the copy is deleted, so the deletion is not counted.
    const double secondi = t.nsecsElapsed() / 1e9;
    QFile::remove(copia);
    return secondi;
}

// Where the time of one transfer goes: before the first chunk, between the first and the last, after it.
struct Tempi
{
    // Seconds. After a successful run with at least one chunk, prima + blocchi + dopo add up to
    // totale; with no chunk seen the three parts stay 0. A totale of -1 marks a failed run.
    double totale = 0, prima = 0, blocchi = 0, dopo = 0;
    qint64 memoria = 0;
};

// Runs one transfer and splits its time by means of the global OsservatoreBlocchi: each call to it
// stamps the clock, the first stamp is kept and the last one is overwritten. The operation returns
// true on success. As the observer is global, two measurements cannot run at the same time.
template <typename F> Tempi Misura(F&& operazione)
{
    Tempi t;
    QElapsedTimer orologio;
    qint64 primo = -1, ultimo = -1;
    OsservatoreBlocchi = [&](qint64) {
        const qint64 adesso = orologio.nsecsElapsed();
        if (primo < 0)
            primo = adesso;
        ultimo = adesso;
    };
    // Created before the clock starts, so reading /proc and perhaps starting the sampler thread
    // are not part of the transfer time.
    MisuraMemoria memoria;
    orologio.start();
    const bool ok = operazione();
    // Taken before Crescita(), which may have to wait for the sampler thread to end.
    const qint64 fine = orologio.nsecsElapsed();
    t.memoria = memoria.Crescita();
    // The observer refers to local variables of this function, so it must be cleared before they
    // go out of scope.
    OsservatoreBlocchi = nullptr;
    if (!ok)
        t.totale = -1;
    else
        t.totale = fine / 1e9;
    // With the first chunk at 0.2 s, the last at 1.0 s and the end at 1.3 s, the parts are 0.2,
    // 0.8 and 0.3. A transfer of a single chunk has blocchi 0, because both stamps are the same.
    if (primo >= 0) {
        t.prima = primo / 1e9;
        t.blocchi = (ultimo - primo) / 1e9;
        t.dopo = (fine - ultimo) / 1e9;
    }
    return t;
}

// An engine's own tool on the same file: its medians beside Dovi's.
struct Pari
{
    QString nome;
    bool memorizza; // or extracts
    // Stays -1 when at least one run of the tool failed; the table then prints "fallito".
    double secondi = -1;
    qint64 memoria = -1; // peak resident memory of the tool's process; -1 inside the server
};

struct Risultato
{
    QString motore;
    qint64 mb;
    double rifSalva, rifEstrai; // seconds of cp + sync, cp
    Tempi salva, estrai;
    // True when Dovi's extracted file had the same fingerprint as the source in the first
    // repetition and, on SQLite, when each store by the tool left a value of the source's length.
    bool identico;
    std::vector<Pari> pari;
};

// The tools of each engine, as commands over the bench's database, file and copy.
struct Strumento
{
    QString nome;
    bool memorizza;
    // The file is read or written by the database server and not by the started program. main()
    // then uses the copy in the "server" folder and gives no memory figure, since the accounting
    // of the child covers psql alone.
    bool nelServer;
    // Builds the argument list when called, just before each run, so that it can contain values
    // that change between repetitions, such as the number of the stored object.
    std::function<QStringList(const QString& origine, const QString& copia)> comando;
};

// Returns the whole run whose total is the median, not a median of each part, so the three parts
// still belong to one transfer and add up. Memory is the exception: it is the highest of all the
// runs. The list must not be empty.
Tempi MedianaTempi(const std::vector<Tempi>& v)
{
    std::vector<Tempi> ordinati = v;
    std::sort(ordinati.begin(), ordinati.end(),
              [](const Tempi& a, const Tempi& b) { return a.totale < b.totale; });
    Tempi t = ordinati[ordinati.size() / 2];
    for (const Tempi& x : v)
        t.memoria = std::max(t.memoria, x.memoria);
    return t;
}

// nomeDb is an output, set before the creation is tried. The process number in the PostgreSQL name
// keeps two benches on one server apart; the SQLite name is fixed, as the file lives in the folder
// given by the user.
bool ApriDatabase(Motore motore, const QString& cartella, const QString& server, QString& nomeDb)
{
    nomeDb = motore == Motore::SQLite ? QStringLiteral("bench.db")
                                      : QStringLiteral("dovi_bench_%1").arg(QCoreApplication::applicationPid());
    if (!CreaDatabaseBench(motore, cartella, server, nomeDb))
        return false;
    CreaSchema(CnPrincipale, false);
    return true;
}

void ChiudiDatabase(Motore motore, const QString& server, const QString& nomeDb)
{
    EliminaDatabaseBench(motore, server, nomeDb);
}

void StampaImpostazioni(Motore motore)
{
    QSqlQuery q(CnPrincipale.Database());
    QStringList voci;
    const QStringList domande =
        motore == Motore::SQLite
            ? QStringList{QStringLiteral("PRAGMA page_size"), QStringLiteral("PRAGMA journal_mode"),
                          QStringLiteral("PRAGMA synchronous"), QStringLiteral("PRAGMA cache_size"),
                          QStringLiteral("PRAGMA wal_autocheckpoint")}
            : QStringList{QStringLiteral("SHOW fsync"),
                          QStringLiteral("SHOW synchronous_commit"),
                          QStringLiteral("SHOW full_page_writes"),
                          QStringLiteral("SHOW wal_level"),
                          QStringLiteral("SHOW shared_buffers"),
                          QStringLiteral("SHOW max_wal_size")};
    for (const QString& d : domande)
        if (q.exec(d) && q.next())
            voci << d.section(u' ', 1) + u'=' + q.value(0).toString();
    std::printf("  %s: %s\n", motore == Motore::SQLite ? "SQLite" : "PostgreSQL",
                qPrintable(voci.join(u' ')));
}

// One failed run makes the whole series -1, so 0.5, -1, 0.6 is reported as a failure and not as a
// median over fewer runs.
double MedianaEsterni(const std::vector<Esterno>& v)
{
    std::vector<double> tempi;
    for (const Esterno& e : v) {
        if (e.secondi < 0)
            return -1;
        tempi.push_back(e.secondi);
    }
    return Mediana(tempi);
}

// A failed run carries 0 here, so it does not affect the maximum.
qint64 MassimaMemoria(const std::vector<Esterno>& v)
{
    qint64 m = 0;
    for (const Esterno& e : v)
        m = std::max(m, e.memoria);
    return m;
}

// The large objects that the tools created (those no row refers to).
void RimuoviOggettiEstranei()
{
    Recordset rs;
    // The objects are removed by the SELECT itself, which calls lo_unlink for each row it finds.
    // The IS NOT NULL condition is essential: with a single NULL in the list, NOT IN is true for
    // no row and nothing would be removed. It takes every large object that TbBinary does not
    // refer to, which suits a database that belongs to the bench.
    ApriRecordset(rs, CnPrincipale,
                  Sql("SELECT lo_unlink(oid) FROM pg_largeobject_metadata WHERE oid NOT IN "
                      "(SELECT DOCoggetto FROM TbBinary WHERE DOCoggetto IS NOT NULL)"));
    // The values are not used; going to the end makes sure that the query has been evaluated for
    // all its rows.
    while (!rs.Fine())
        rs.Avanti();
}

// Every measured store starts from the document's row without content, as after a reservation. A store
// over the very same bytes would not measure a store at all: SQLite rewrites a value of the same size in
// place and writes only the pages that differ, so the tool's UPDATE of an unchanged file writes nothing.
void SvuotaContenuto(const QString& chiave)
{
    Esegui(CnPrincipale,
           Sql("UPDATE TbBinary SET DOCoggetto = NULL WHERE NrProtocollo = ") + V(chiave.toLongLong()));
}

// For a BLOB, SQLite's length() counts bytes, so the result can be compared with the file size
// without loading the content into this process.
qint64 LunghezzaSqlite(const QString& chiave)
{
    return ValoreSingolo(CnPrincipale,
                         Sql("SELECT length(DOCoggetto) AS Elem FROM TbBinary WHERE NrProtocollo = ") +
                             V(chiave.toLongLong()),
                         true)
        .toLongLong();
}

// sqlite3 with the settings Dovi stores with; psql as a user would run it, and the server's own functions
// (the server reads and writes files as its own user, in a folder open to it).
std::vector<Strumento> Strumenti(Motore motore, const QString& cartella, const QString& server,
                                 const QString& nomeDb, const QString& chiave)
{
    // The commands capture by value because they are called from main() after this function has
    // returned.
    std::vector<Strumento> strumenti;
    if (motore == Motore::SQLite) {
        const QString db = QDir(cartella).filePath(nomeDb);
        // Synchronous, foreign_keys, secure_delete and cache_size belong to a connection, so each
        // new sqlite3 process has to set them again, in the same argument as the statement they
        // are meant for. A negative cache_size is in KiB: -32768 is 32 MiB.
        const QString pragma = QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                                              "PRAGMA foreign_keys = ON; PRAGMA secure_delete = FAST; "
                                              "PRAGMA cache_size = -32768; ");
        strumenti.push_back({QStringLiteral("sqlite3 readfile()"), true, false,
                             [=](const QString& origine, const QString&) {
                                 // Both values go into one arg() call, which replaces the markers
                                 // in a single pass; a path that itself contains "%2" is therefore
                                 // left as it is.
                                 return QStringList{QStringLiteral("sqlite3"), db,
                                                    pragma + QStringLiteral("UPDATE TbBinary SET DOCoggetto = "
                                                                            "readfile(%1) WHERE NrProtocollo = %2;")
                                                                 .arg(Letterale(origine), chiave)};
                             }});
        strumenti.push_back({QStringLiteral("sqlite3 writefile()"), false, false,
                             [=](const QString&, const QString& copia) {
                                 return QStringList{QStringLiteral("sqlite3"), db,
                                                    pragma + QStringLiteral("SELECT writefile(%1, DOCoggetto) FROM "
                                                                            "TbBinary WHERE NrProtocollo = %2;")
                                                                 .arg(Letterale(copia), chiave)};
                             }});
        return strumenti;
    }
    // The last colon separates the port, so the directory may contain colons too: "/tmp/pg:5433"
    // gives -h /tmp/pg and -p 5433.
    const qsizetype duepunti = server.lastIndexOf(u':');
    // -X skips the user's psqlrc, which could change the behaviour or the time. With ON_ERROR_STOP
    // a failed command ends psql with a non-zero status, which Misurato() takes as a failure.
    const QStringList psql{QStringLiteral("psql"), QStringLiteral("-X"), QStringLiteral("-q"),
                           QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                           QStringLiteral("-h"), server.left(duepunti),
                           QStringLiteral("-p"), server.mid(duepunti + 1), QStringLiteral("-d"), nomeDb};
    // Looks up the object's number at each call, because the content is emptied and stored again
    // in every repetition and the number can change. The query goes through the bench's own
    // connection and ends before the tool's clock starts.
    const auto oggetto = [chiave] {
        return ValoreSingolo(CnPrincipale,
                             Sql("SELECT DOCoggetto AS Elem FROM TbBinary WHERE NrProtocollo = ") +
                                 V(chiave.toLongLong()),
                             true)
            .toString();
    };
    const auto conComando = [psql](const QString& comando) {
        return psql + QStringList{QStringLiteral("-c"), comando};
    };
    strumenti.push_back({QStringLiteral("psql \\lo_import"), true, false,
                         [=](const QString& origine, const QString&) {
                             // Creates a large object that no row of TbBinary points to, so Dovi's
                             // own object stays in place for the export tools. main() removes the
                             // new one after the run.
                             return conComando(QStringLiteral("\\lo_import ") + Letterale(origine));
                         }});
    strumenti.push_back({QStringLiteral("lo_import() del server"), true, true,
                         [=](const QString& origine, const QString&) {
                             return conComando(QStringLiteral("SELECT lo_import(%1)").arg(Letterale(origine)));
                         }});
    strumenti.push_back({QStringLiteral("psql \\lo_export"), false, false,
                         [=](const QString&, const QString& copia) {
                             // The backslash form writes the file from the psql process, as the
                             // bench's user, so the ordinary folder will do.
                             return conComando(QStringLiteral("\\lo_export %1 %2").arg(oggetto(), Letterale(copia)));
                         }});
    strumenti.push_back({QStringLiteral("lo_export() del server"), false, true,
                         [=](const QString&, const QString& copia) {
                             // Here the server opens the destination, so the path received is the
                             // one in the folder open to all users.
                             return conComando(
                                 QStringLiteral("SELECT lo_export(%1, %2)").arg(oggetto(), Letterale(copia)));
                         }});
    return strumenti;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    AggiungiOpzioniBench(parser);
    parser.addOption({QStringLiteral("mb"), QStringLiteral("Dimensioni in MB, separate da virgole."),
                      QStringLiteral("elenco"), QStringLiteral("1,20,200")});
    parser.addOption({QStringLiteral("ripetizioni"), QStringLiteral("Ripetizioni per misura (mediana)."),
                      QStringLiteral("n"), QStringLiteral("3")});
    parser.process(app);

    QString cartella, server;
    if (!LeggiOpzioniBench(parser, cartella, server))
        return 2;
    // Zero, a negative number or text that is not a number becomes 1, so each series has at least
    // one run, as MedianaTempi() requires.
    const int ripetizioni = std::max(1, parser.value(QStringLiteral("ripetizioni")).toInt());
    std::vector<qint64> dimensioni;
    // Empty items are skipped: "1,,20" gives the sizes 1 and 20.
    for (const QString& s : parser.value(QStringLiteral("mb")).split(u',', Qt::SkipEmptyParts))
        dimensioni.push_back(s.trimmed().toLongLong());

    // Registered by address, so the object has to live as long as dialogs may be asked for; here
    // that is until the end of main().
    DialoghiTerminale dialoghi;
    Dialoghi::Imposta(&dialoghi);
    const QDir dir(cartella);
    const QString copia = dir.filePath(QStringLiteral("copia.bin"));
    const QString estratto = dir.filePath(QStringLiteral("estratto.bin"));
    // The server's lo_export() writes as the server's own user.
    QDir().mkpath(dir.filePath(QStringLiteral("server")));
    // Set explicitly because the mode of a new folder is reduced by the umask, which usually takes
    // away the write permission of other users.
    QFile::setPermissions(dir.filePath(QStringLiteral("server")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);

    std::printf("Trasferimento dei file memorizzati: cartella %s, %d ripetizioni (mediana), memoria: %s\n",
                qPrintable(cartella), ripetizioni, MisuraMemoria::Metodo());

    std::vector<QString> origini;
    // The sources are written once, before an engine is opened, so both engines, the tools and the
    // plain copies work on the same files. origini keeps the order of dimensioni, and one index
    // serves both.
    for (qint64 mb : dimensioni) {
        const QString origine = dir.filePath(QStringLiteral("origine-%1MB.bin").arg(mb));
        if (!ScriviFileCasuale(origine, mb * 1024 * 1024, quint32(mb * 1024 * 1024))) {
            std::fprintf(stderr, "Impossibile scrivere %s\n", qPrintable(origine));
            return 1;
        }
        origini.push_back(origine);
    }

    std::vector<Risultato> risultati;
    std::vector<Motore> motori{Motore::SQLite};
    if (!server.isEmpty())
        motori.push_back(Motore::PostgreSQL);
    else
        std::printf("  PostgreSQL saltato: nessun server (--pg o DOVI_TEST_PG)\n");
    std::printf("Impostazioni:\n");
    for (Motore motore : motori) {
        QString nomeDb;
        try {
            if (!ApriDatabase(motore, cartella, server, nomeDb)) {
                std::fprintf(stderr, "Database non aperto: %s\n", qPrintable(CnPrincipale.UltimoErrore()));
                return 1;
            }
            StampaImpostazioni(motore);
            Esegui(CnPrincipale, Sql("INSERT INTO TbDocumenti (Numero, Anno) VALUES (1, 2007)"));
            // The key is read back and not assumed, since the database assigns it. The same
            // document is used for all sizes and repetitions.
            const QString chiave =
                ValoreSingolo(CnPrincipale,
                              Sql("SELECT NrProtocollo AS Elem FROM TbDocumenti WHERE Numero = 1"), true)
                    .toString();
            const std::vector<Strumento> strumenti = Strumenti(motore, cartella, server, nomeDb, chiave);
            for (size_t i = 0; i < dimensioni.size(); ++i) {
                std::vector<Tempi> salva, estrai;
                std::vector<double> rifSalva, rifEstrai;
                // Indexed by tool first and then by repetition.
                std::vector<std::vector<Esterno>> esterni(strumenti.size());
                bool identico = true;
                // Dovi, the plain copies and the tools take turns in every repetition, so a busy moment
                // of the machine falls on all of them alike.
                for (int r = 0; r < ripetizioni; ++r) {
                    rifSalva.push_back(TempoCopia(origini[i], copia, true));
                    rifEstrai.push_back(TempoCopia(origini[i], copia, false));
                    // Emptying the row stays outside Misura(), and the sync that follows writes
                    // out its pages before the store is timed.
                    SvuotaContenuto(chiave);
                    SvuotaScritture();
                    salva.push_back(Misura([&] {
                        return SalvaFileInTabella(origini[i], QStringLiteral("bin"),
                                                  QStringLiteral("TbBinary"), chiave);
                    }));
                    // Without the old file the extraction has to create a new one, as cp does in
                    // its own measurement.
                    QFile::remove(estratto);
                    SvuotaScritture();
                    estrai.push_back(Misura([&] {
                        return EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"),
                                                 chiave.toLongLong(), estratto);
                    }));
                    // Reads both files in full, so it is done once and outside the timed parts. It
                    // must come before the tools, because on SQLite their store replaces the
                    // content that Dovi wrote.
                    if (r == 0)
                        identico = Impronta(estratto) == Impronta(origini[i]);
                    for (size_t t = 0; t < strumenti.size(); ++t) {
                        // Hides the outer copia on purpose of folder: a server-side tool gets the
                        // path in "server", the others the usual one.
                        const QString copia = dir.filePath(strumenti[t].nelServer ? QStringLiteral("server/copia.bin")
                                                                                  : QStringLiteral("copia.bin"));
                        QFile::remove(copia);
                        // The server's tools make objects of their own; sqlite3's store fills the row.
                        if (motore == Motore::SQLite && strumenti[t].memorizza)
                            SvuotaContenuto(chiave);
                        SvuotaScritture();
                        // The command is built before Misurato() is entered, so the object lookup
                        // made by the export tools is not timed.
                        esterni[t].push_back(Misurato(strumenti[t].comando(origini[i], copia)));
                        // Works for a file owned by the server's user as well, since deleting
                        // depends on the permissions of the folder and not on those of the file.
                        QFile::remove(copia);
                        if (motore == Motore::PostgreSQL && strumenti[t].memorizza)
                            RimuoviOggettiEstranei();
                        else if (motore == Motore::SQLite && strumenti[t].memorizza)
                            // The tool's copy replaced Dovi's; the extraction tools read the same file.
                            identico = identico && LunghezzaSqlite(chiave) == QFileInfo(origini[i]).size();
                    }
                }
                QFile::remove(estratto);
                Risultato ris{motore == Motore::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                              dimensioni[i], Mediana(rifSalva), Mediana(rifEstrai), MedianaTempi(salva), MedianaTempi(estrai),
                              identico, {}};
                // The tools' results are joined to Dovi's by position in strumenti. The -1 for
                // memory is printed later as "server".
                for (size_t t = 0; t < strumenti.size(); ++t)
                    ris.pari.push_back({strumenti[t].nome, strumenti[t].memorizza, MedianaEsterni(esterni[t]),
                                        strumenti[t].nelServer ? -1 : MassimaMemoria(esterni[t])});
                risultati.push_back(ris);
            }
        } catch (const ErroreDatabase& e) {
            std::fprintf(stderr, "Errore: %s\n", qPrintable(e.Descrizione()));
            // The database is dropped on this path too; the PostgreSQL name contains the process
            // number, so a later run would not find it again.
            ChiudiDatabase(motore, server, nomeDb);
            return 1;
        }
        ChiudiDatabase(motore, server, nomeDb);
    }

    // Reference time over measured time: 0.5 s for cp against 2.0 s gives 0.25. A failed run has
    // -1 and yields 0 instead of a negative ratio.
    const auto rapporto = [](double riferimento, double t) { return t > 0 ? riferimento / t : 0.0; };
    std::printf(
        "\nRapporto = velocità rispetto alla copia semplice (1.00 = come cp; più alto è meglio).\n"
        "Memorizza contro cp+sync del file; estrai contro cp. Memoria = crescita del picco residente.\n\n");
    std::printf("%-10s %6s | %9s %9s %7s %9s | %9s %9s %7s %9s | %s\n", "motore", "MB", "memorizza",
                "cp+sync", "rapp.", "mem. MB", "estrai", "cp", "rapp.", "mem. MB", "identico");
    for (const Risultato& r : risultati)
        std::printf("%-10s %6lld | %8.3fs %8.3fs %7.2f %9.1f | %8.3fs %8.3fs %7.2f %9.1f | %s\n",
                    qPrintable(r.motore), r.mb, r.salva.totale, r.rifSalva,
                    rapporto(r.rifSalva, r.salva.totale), r.salva.memoria / 1048576.0, r.estrai.totale,
                    r.rifEstrai, rapporto(r.rifEstrai, r.estrai.totale), r.estrai.memoria / 1048576.0,
                    r.identico ? "sì" : "NO");
    std::printf("\nDovi contro gli strumenti dei motori sugli stessi file (Dovi/strumento = tempo dello "
                "strumento / tempo di Dovi: sopra 1 Dovi è più veloce).\n"
                "Memoria: di Dovi la crescita del picco residente, dello strumento il picco del suo processo.\n\n");
    std::printf("%-10s %6s | %-9s | %-24s | %9s %9s %8s | %9s %9s\n", "motore", "MB", "operaz.", "strumento",
                "Dovi", "strumento", "Dovi/str", "mem. Dovi", "mem. str.");
    for (const Risultato& r : risultati)
        for (const Pari& p : r.pari) {
            // Each tool is set against Dovi's operation in the same direction, store with store
            // and extraction with extraction.
            const Tempi& dovi = p.memorizza ? r.salva : r.estrai;
            const QString memoria = p.memoria < 0 ? QStringLiteral("server")
                                                  : QString::number(p.memoria / 1048576.0, 'f', 1);
            if (p.secondi < 0)
                std::printf("%-10s %6lld | %-9s | %-24s | %8.3fs %9s %8s | %9.1f %9s\n", qPrintable(r.motore),
                            r.mb, p.memorizza ? "memorizza" : "estrai", qPrintable(p.nome), dovi.totale,
                            "fallito", "-", dovi.memoria / 1048576.0, "-");
            else
                std::printf("%-10s %6lld | %-9s | %-24s | %8.3fs %8.3fs %8.2f | %9.1f %9s\n", qPrintable(r.motore),
                            r.mb, p.memorizza ? "memorizza" : "estrai", qPrintable(p.nome), dovi.totale, p.secondi,
                            rapporto(p.secondi, dovi.totale), dovi.memoria / 1048576.0, qPrintable(memoria));
        }
    std::printf(
        "\nDove va il tempo (secondi: prima del primo blocco / tra il primo e l'ultimo / dopo l'ultimo):\n");
    std::printf("%-10s %6s | %-26s | %-26s\n", "motore", "MB", "memorizza", "estrai");
    for (const Risultato& r : risultati)
        std::printf("%-10s %6lld | %7.3f %8.3f %8.3f   | %7.3f %8.3f %8.3f\n", qPrintable(r.motore), r.mb,
                    r.salva.prima, r.salva.blocchi, r.salva.dopo, r.estrai.prima, r.estrai.blocchi,
                    r.estrai.dopo);

    for (const QString& o : origini)
        QFile::remove(o);
    // The exit status depends on correct content and completed transfers, not on speed, so a slow
    // run still returns 0.
    return std::all_of(
               risultati.begin(), risultati.end(),
               [](const Risultato& r) { return r.identico && r.salva.totale > 0 && r.estrai.totale > 0; })
               ? 0
               : 1;
}
