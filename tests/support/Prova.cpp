/*
 * Answers dialogs and scans from scripted values, and builds throwaway databases, scanner settings
 * and a small disk for tests. The dialog methods record the box in `mostrati`, then take the next
 * queued answer, so a test fills the queues before it acts and reads the record afterwards.
 * DatabaseProva creates its database, opens it on the given connection and clears both away in its
 * destructor; its administrative PostgreSQL statements go through EseguiSulServer, on a separate
 * short-lived connection. DatabaseProva and DiscoProva report a failed setup through Pronto(),
 * which a test has to check first.
 */
#include "support/Prova.h"

#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/Utente.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <sys/mount.h>

QList<BoxMostrato> DialoghiProva::Messaggi() const
{
    QList<BoxMostrato> risultato;
    for (const auto& b : mostrati)
        if (b.tipo == BoxMostrato::Messaggio)
            risultato << b;
    return risultato;
}

QString DialoghiProva::UltimoMessaggio() const
{
    const auto m = Messaggi();
    return m.isEmpty() ? QString() : m.last().testo;
}

// A queued answer wins over the default and is returned as it is, whichever buttons the box has.
// With an empty queue SiNo gives Si, SiNoPredefinitoNo gives No and OkAnnulla gives Ok.
Risposta DialoghiProva::Messaggio(const QString& testo, const QString& titolo, Icona icona, Pulsanti pulsanti)
{
    // The callback gets this local copy, not the list element, so it may clear `mostrati` or show
    // another box without losing its argument. It runs before the queue is read and can still add
    // the answer to this very box.
    BoxMostrato box{BoxMostrato::Messaggio, testo, titolo, icona, pulsanti, {}};
    mostrati << box;
    if (allaComparsa)
        allaComparsa(box);
    if (!risposte.isEmpty())
        return risposte.dequeue();
    if (pulsanti == Pulsanti::SiNoPredefinitoNo)
        return Risposta::No;
    return (pulsanti == Pulsanti::SiNo || pulsanti == Pulsanti::SiNoAnnulla) ? Risposta::Si : Risposta::Ok;
}

// `predefinito` is only recorded: with no queued text the answer is empty, as if the user had
// cancelled, and not the proposed default.
QString DialoghiProva::InputBox(const QString& prompt, const QString& titolo, const QString& predefinito)
{
    mostrati << BoxMostrato{BoxMostrato::InputBox, prompt, titolo, Icona::Nessuna, Pulsanti::OkAnnulla,
                            predefinito};
    return testi.isEmpty() ? QString() : testi.dequeue();
}

QString DialoghiProva::ApriFileDialogo(QWidget*, const QString& filtro, const QString& cartellaIniziale,
                                       const QString& titolo)
{
    mostrati << BoxMostrato{BoxMostrato::FileDialogo, filtro, titolo, Icona::Nessuna, Pulsanti::OkAnnulla,
                            cartellaIniziale};
    return file.isEmpty() ? QString() : file.dequeue();
}

QString DialoghiProva::SelezionaCartellaDialogo(QWidget*, const QString& titolo, const QString& cartellaIniziale)
{
    mostrati << BoxMostrato{BoxMostrato::Cartella, {}, titolo, Icona::Nessuna, Pulsanti::OkAnnulla,
                            cartellaIniziale};
    return cartelle.isEmpty() ? QString() : cartelle.dequeue();
}

bool DialoghiProva::StampanteDialogo(QWidget*, QPrinter&)
{
    mostrati << BoxMostrato{BoxMostrato::Stampante, {}, {}, Icona::Nessuna, Pulsanti::OkAnnulla, {}};
    return stampanteAccettata;
}

QString NomeMotore(Motore m)
{
    switch (m) {
    case Motore::PostgreSQL: return QStringLiteral("PostgreSQL");
    case Motore::SQLite: return QStringLiteral("SQLite");
    case Motore::Nessuno: break;
    }
    return QStringLiteral("nessuno");
}

void RigheMotori()
{
    QTest::addColumn<Motore>("motore");
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
        QTest::newRow(qPrintable(NomeMotore(m))) << m;
}

QString ServerProva() { return qEnvironmentVariable("DOVI_TEST_PG"); }

void ReimpostaDati()
{
    ChiudiConnessione(CnPrincipale);
    ChiudiConnessione(CnStorico);
    UtenteCorrente.clear();
    UtenteWindows.clear();
}

bool ApriNonDatabase(Connessione& cn, const QString& cartella)
{
    QFile finto(QDir(cartella).filePath(QStringLiteral("finto.db")));
    if (!finto.open(QIODevice::WriteOnly) || finto.write(QByteArray(4096, 'z')) != 4096) {
        qWarning("File di prova non scritto: %s", qPrintable(finto.fileName()));
        return true;
    }
    // Closing flushes the 4096 bytes to the file. Were they still in the buffer, the connection
    // would find an empty file, which SQLite accepts as an empty database, and the open would not
    // fail.
    finto.close();
    return ApriConnessione(cn, QStringLiteral("finto.db"), ProviderSQLite,
                           CreaStringaConnessione(ProviderSQLite, QStringLiteral("finto.db"), cartella));
}

bool ApriServerMuto(Connessione& cn, const QString& cartella)
{
    return ApriConnessione(cn, QStringLiteral("dovi"), ProviderPostgreSQL,
                           CreaStringaConnessione(ProviderPostgreSQL, QStringLiteral("dovi"), cartella + QStringLiteral(":1")));
}

// With CI set to anything but an empty text the answer is false even without a server: the test
// goes on, DatabaseProva stays not ready and the check on Pronto() fails.
bool SaltaSenzaServer(Motore m)
{
    return m == Motore::PostgreSQL && ServerProva().isEmpty() && qEnvironmentVariable("CI").isEmpty();
}

namespace {

// Keeps database names apart within a process, while the process id keeps them apart between
// processes: process 4120 creates dovi_prova_4120_0, then dovi_prova_4120_1.
QAtomicInt g_contatore;

// Runs one statement on the cluster's maintenance database.
bool EseguiSulServer(const QString& istruzione)
{
    // Connects to `postgres` and not to the test database, because PostgreSQL does not drop the
    // database that the session itself is using.
    Connessione amministrazione(QStringLiteral("prova-amministrazione"));
    if (!ApriConnessione(amministrazione, QStringLiteral("postgres"), QStringLiteral("PostgreSQL"),
                         CreaStringaConnessione(ProviderPostgreSQL, QStringLiteral("postgres"), ServerProva()))) {
        qWarning("Cluster di prova irraggiungibile: %s", qPrintable(amministrazione.UltimoErrore()));
        return false;
    }
    bool ok;
    {
        // The inner block destroys the query before the connection is closed, since a live
        // QSqlQuery still holds on to its driver.
        QSqlQuery q(amministrazione.Database());
        ok = q.exec(istruzione);
        if (!ok)
            qWarning("%s: %s", qPrintable(istruzione), qPrintable(q.lastError().text()));
    }
    ChiudiConnessione(amministrazione);
    return ok;
}

} // namespace

// The same switch as Irraggiungibile in the opposite sense. The result of both tells whether the
// change succeeded, not whether the database can be reached.
bool DatabaseProva::Raggiungibile(bool raggiungibile)
{
    return Irraggiungibile(!raggiungibile);
}

// `m_pronto` becomes true only at the very end, so each early return leaves the object not ready.
// `cn` is closed first, as it may still be open on another database; it is kept by reference and
// must outlive this object.
DatabaseProva::DatabaseProva(Motore motore, Connessione& cn, bool conSchema) : m_motore(motore), m_cn(cn)
{
    ChiudiConnessione(m_cn);
    if (motore == Motore::SQLite) {
        m_server = m_dir.path();
        m_nomeDb = QStringLiteral("dovi.db");
        // An empty file is an empty SQLite database; the connection never creates one by itself.
        QFile file(m_dir.filePath(m_nomeDb));
        if (!file.open(QIODevice::WriteOnly))
            return;
    } else {
        // Returning before the name is set leaves `m_nomeDb` empty, which tells the destructor
        // that there is nothing to drop.
        if (ServerProva().isEmpty())
            return;
        m_server = ServerProva();
        m_nomeDb = QStringLiteral("dovi_prova_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(g_contatore.fetchAndAddRelaxed(1));
        if (!EseguiSulServer(QStringLiteral("CREATE DATABASE %1").arg(m_nomeDb)))
            return;
    }
    if (!ApriConnessione(m_cn, m_nomeDb, Provider(), Stringa())) {
        qWarning("Database di prova non aperto: %s", qPrintable(m_cn.UltimoErrore()));
        return;
    }
    try {
        if (conSchema)
            CreaSchema(m_cn, false);
        m_pronto = true;
    } catch (const ErroreDatabase& e) {
        qWarning("Schema di prova: %s", qPrintable(e.Descrizione()));
    }
}

// The connection closes before the members are destroyed, so the SQLite file is no longer in use
// when `m_dir` removes its folder. For PostgreSQL, FORCE ends sessions that other connections left
// open, which would otherwise block the drop, and IF EXISTS covers a creation that failed.
DatabaseProva::~DatabaseProva()
{
    ChiudiConnessione(m_cn);
    if (m_motore == Motore::PostgreSQL && !m_nomeDb.isEmpty() && !ServerProva().isEmpty())
        EseguiSulServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nomeDb));
}

bool DatabaseProva::InterrompiSessione(Connessione& cn)
{
    if (m_motore == Motore::SQLite) {
        // QSqlDatabase is a handle on a shared connection: closing this copy closes the one `cn`
        // uses, without passing through ChiudiConnessione.
        QSqlDatabase db = cn.Database();
        db.close();
        return !db.isOpen();
    }
    // The process number is asked through `cn` itself, so it is that of the session to end; the
    // order to end it comes from another connection, with a wait of at most 10000 ms. A value that
    // is not a number converts to 0 and is turned down.
    const qint64 pid = ValoreSingolo(cn, Sql("SELECT pg_backend_pid() AS Elem"), true).toLongLong();
    return pid > 0 && EseguiSulServer(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));
}

// On SQLite the calls must alternate: a second call with the same value finds no file under the
// old name and returns false. On PostgreSQL repeating the setting does no harm.
bool DatabaseProva::Irraggiungibile(bool via)
{
    if (m_motore == Motore::SQLite) {
        const QString file = QDir(m_server).filePath(m_nomeDb);
        const QString altrove = file + QStringLiteral(".altrove");
        return via ? QFile::rename(file, altrove) : QFile::rename(altrove, file);
    }
    return EseguiSulServer(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                               .arg(m_nomeDb, via ? QStringLiteral("false") : QStringLiteral("true")));
}

QString DatabaseProva::Provider() const
{
    return m_motore == Motore::PostgreSQL ? ProviderPostgreSQL : ProviderSQLite;
}

QString DatabaseProva::Stringa() const
{
    return CreaStringaConnessione(Provider(), m_nomeDb, m_server);
}

ScannerProva::ScannerProva() : pagina(600, 800, QImage::Format_RGB32)
{
    pagina.fill(Qt::white);
    // 3937 dots per metre are 100 dpi (3937 x 0.0254 = 99.9998), so the page measures 6 x 8
    // inches.
    pagina.setDotsPerMeterX(3937);
    pagina.setDotsPerMeterY(3937);
    Scanner::Imposta(this);
}

EsitoScansione ScannerProva::Scansiona(const QString& dispositivo, const QString& percorso,
                                       const std::function<void(int)>& avanzamento,
                                       const std::atomic<bool>& annulla)
{
    QImage copia;
    EsitoScansione risultato;
    bool attendi = false;
    {
        // The script is copied under the lock, which is released before the waiting and the
        // writing, so a slow scan does not hold up another one.
        QMutexLocker blocco(&m_mutex);
        dispositivi << dispositivo;
        copia = pagina;
        risultato = esito;
        attendi = attendiAnnullamento;
    }
    if (avanzamento)
        avanzamento(0);
    // Waits at most 1000 x 10 ms, about ten seconds, so a test that never cancels still ends; the
    // outcome is Annullata either way and no file is written.
    if (attendi) {
        for (int i = 0; i < 1000 && !annulla; ++i)
            QThread::msleep(10);
        return {EsitoScansione::Annullata, QStringLiteral("Acquisizione annullata.")};
    }
    if (!risultato.Riuscito())
        return risultato;
    QString motivo;
    if (!ScriviTiff(copia, percorso, &motivo))
        return {EsitoScansione::Fallita, motivo};
    if (avanzamento)
        avanzamento(100);
    return risultato;
}

namespace SaneProva {

namespace {
// The static values are set on the first call, the folder before the variable that carries its
// path. That call has to come before SANE is first used.
QString Cartella()
{
    static QTemporaryDir cartella;
    static const bool impostata = [] {
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(cartella.path()));
        return true;
    }();
    Q_UNUSED(impostata);
    return cartella.path();
}

bool Scrivi(const QString& percorso, const QByteArray& testo)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(testo) == testo.size();
}
} // namespace

bool Configura(const QStringList& impostazioni, bool conBackend)
{
    const QDir cartella(Cartella());
    // Each call starts again from these defaults and rewrites both files, so nothing carries over
    // from an earlier call.
    QList<QPair<QString, QString>> voci = {
        {QStringLiteral("number_of_devices"), QStringLiteral("2")},
        {QStringLiteral("mode"), QStringLiteral("Gray")},
        {QStringLiteral("depth"), QStringLiteral("8")},
        {QStringLiteral("resolution"), QStringLiteral("100.0")},
        {QStringLiteral("test-picture"), QStringLiteral("\"Solid white\"")},
        {QStringLiteral("br_x"), QStringLiteral("80.0")},
        {QStringLiteral("br_y"), QStringLiteral("100.0")},
    };
    for (const QString& riga : impostazioni) {
        // Splits at the first space only, so a value may contain spaces: `test-picture "Color
        // pattern"` replaces the value of test-picture in place. A key not in the list is added at
        // the end.
        const QString chiave = riga.section(u' ', 0, 0);
        const QString valore = riga.section(u' ', 1);
        auto voce = std::find_if(voci.begin(), voci.end(), [&](const auto& v) { return v.first == chiave; });
        if (voce != voci.end())
            voce->second = valore;
        else
            voci.append({chiave, valore});
    }
    QByteArray test;
    for (const auto& [chiave, valore] : voci)
        test += (chiave + u' ' + valore + u'\n').toUtf8();
    return Scrivi(cartella.filePath(QStringLiteral("dll.conf")), conBackend ? "test\n" : "") &&
           Scrivi(cartella.filePath(QStringLiteral("test.conf")), test);
}

} // namespace SaneProva

// The default size gives the options `size=262144,mode=0700`. Without a valid folder the mount is
// not tried.
DiscoProva::DiscoProva(qint64 byte)
{
    const QByteArray opzioni = "size=" + QByteArray::number(byte) + ",mode=0700";
    m_montato = m_dir.isValid() &&
                ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        opzioni.constData()) == 0;
}

DiscoProva::~DiscoProva()
{
    // MNT_DETACH takes the mount off the folder even while a file in it is still open, so that
    // `m_dir` can then remove the folder.
    if (m_montato)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool DiscoProva::Riempi()
{
    QFile riempitivo(m_dir.filePath(QStringLiteral(".riempitivo")));
    // Unbuffered, so that a write fails as soon as the disk is full instead of succeeding in
    // memory. Append lets a second call go on from where the first one stopped.
    if (!m_montato || !riempitivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray blocco(4096, 'x');
    while (riempitivo.write(blocco) == blocco.size()) {
    }
    // The last partial page, byte by byte.
    while (riempitivo.write("x", 1) == 1) {
    }
    return true;
}

void DiscoProva::Libera()
{
    QFile::remove(m_dir.filePath(QStringLiteral(".riempitivo")));
}
