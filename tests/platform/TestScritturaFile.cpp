#include "platform/Scanner.h"
#include "platform/ScritturaFile.h"
#include "support/Prova.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Contenuto(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illeggibile)");
}

QStringList CopieNascoste(const QString& cartella)
{
    return QDir(cartella).entryList({QStringLiteral(".dovi-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

mode_t Modo(const QString& percorso)
{
    struct stat s;
    return ::stat(QFile::encodeName(percorso).constData(), &s) == 0 ? s.st_mode & 07777 : mode_t(-1);
}

constexpr uid_t Nessuno = 65534;

// Runs `lavoro` in a process of its own as the user nobody: true, with its reason, when it succeeded.
bool ComeAltroUtente(const std::function<bool(QString*)>& lavoro, QString* motivo)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        return false;
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        ::close(tubo[0]);
        QString perche;
        const bool ok = ::setgroups(0, nullptr) == 0 && ::setresgid(Nessuno, Nessuno, Nessuno) == 0 &&
                        ::setresuid(Nessuno, Nessuno, Nessuno) == 0 && lavoro(&perche);
        const QByteArray risposta = (ok ? "1" : "0") + perche.toUtf8();
        const bool scritto =
            ::write(tubo[1], risposta.constData(), size_t(risposta.size())) == risposta.size();
        ::_exit(scritto ? 0 : 1);
    }
    ::close(tubo[1]);
    QByteArray risposta;
    char buffer[256];
    for (ssize_t n; (n = ::read(tubo[0], buffer, sizeof buffer)) > 0;)
        risposta.append(buffer, n);
    ::close(tubo[0]);
    if (figlio > 0)
        ::waitpid(figlio, nullptr, 0);
    if (motivo)
        *motivo = QString::fromUtf8(risposta.mid(1));
    return risposta.startsWith('1');
}

// A save in a process of its own, which writes part of the file and then waits: it confirms on "c".
class ScrittoreFiglio
{
public:
    explicit ScrittoreFiglio(const QString& percorso)
    {
        int daFiglio[2], aFiglio[2];
        if (::pipe(daFiglio) != 0 || ::pipe(aFiglio) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(daFiglio[0]);
            ::close(aFiglio[1]);
            FileSostitutivo file(percorso);
            if (!file.Apri() || file.File().write("scritto dal figlio") != 18 ||
                ::write(daFiglio[1], "a", 1) != 1)
                ::_exit(1);
            char comando = 0;
            if (::read(aFiglio[0], &comando, 1) != 1 || comando != 'c')
                ::_exit(2);
            ::_exit(file.Conferma(true) ? 0 : 3);
        }
        ::close(daFiglio[1]);
        ::close(aFiglio[0]);
        m_comandi = aFiglio[1];
        char pronto = 0;
        m_pronto = m_pid > 0 && ::read(daFiglio[0], &pronto, 1) == 1;
        ::close(daFiglio[0]);
    }
    ~ScrittoreFiglio()
    {
        if (m_comandi >= 0)
            ::close(m_comandi);
        Uccidi();
    }

    bool Pronto() const { return m_pronto; }
    // Killed as a power cut or `kill -9` would stop it, half-way through.
    void Uccidi()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
    // True when the child's save succeeded.
    bool Termina()
    {
        int stato = -1;
        const bool inviato = ::write(m_comandi, "c", 1) == 1;
        const bool finito = inviato && ::waitpid(m_pid, &stato, 0) == m_pid;
        m_pid = -1;
        return finito && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
    }

private:
    pid_t m_pid = -1;
    int m_comandi = -1;
    bool m_pronto = false;
};

// A pid that no process has any more.
qint64 PidFinito()
{
    const pid_t figlio = ::fork();
    if (figlio == 0)
        ::_exit(0);
    ::waitpid(figlio, nullptr, 0);
    return figlio;
}

} // namespace

class TestScritturaFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On a full disk the write fails with a reason and the old file stays whole, for contents that fit
    // Qt's 16 KiB write buffer as well as larger ones; with room again the same write succeeds.
    void discoPieno_data()
    {
        QTest::addColumn<int>("byte");
        for (int n : {1, 100, 16 * 1024 - 1, 16 * 1024, 16 * 1024 + 1, 100 * 1024})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void discoPieno()
    {
        QFETCH(int, byte);
        DiscoProva disco;
        if (!disco.Pronto())
            QSKIP("Impossibile montare un tmpfs di prova (serve root): prova del disco pieno saltata");
        const QString percorso = disco.Cartella() + QStringLiteral("/config.cfg");
        const QByteArray vecchio("ProviderDovi = SQLite\r\n");
        QVERIFY(ScriviFileIntero(percorso, vecchio));
        QVERIFY(disco.Riempi());

        const QByteArray nuovo(byte, 'n');
        QString motivo;
        QVERIFY(!ScriviFileIntero(percorso, nuovo, &motivo));
        QVERIFY(!motivo.isEmpty());
        QCOMPARE(Contenuto(percorso), vecchio);
        // No temporary copy is left behind to hold the space.
        QCOMPARE(QDir(disco.Cartella()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral(".riempitivo"), QStringLiteral("config.cfg")}));

        disco.Libera();
        QVERIFY(ScriviFileIntero(percorso, nuovo, &motivo));
        QCOMPARE(Contenuto(percorso), nuovo);
    }

    // A scanned page goes through the same checks: on a full disk the old page stays.
    void paginaSuDiscoPieno()
    {
        DiscoProva disco;
        if (!disco.Pronto())
            QSKIP("Impossibile montare un tmpfs di prova (serve root): prova del disco pieno saltata");
        const QString percorso = disco.Cartella() + QStringLiteral("/pagina.tif");
        QVERIFY(ScriviFileIntero(percorso, "vecchia pagina"));
        QVERIFY(disco.Riempi());
        QImage pagina(64, 64, QImage::Format_RGB32);
        pagina.fill(Qt::white);
        QString motivo;
        QVERIFY(!ScriviTiff(pagina, percorso, &motivo));
        // The reason is the disk's, not the image writer's "Unknown error".
        QCOMPARE(motivo, QStringLiteral("Impossibile scrivere il file \"%1\": %2.")
                             .arg(percorso, QString::fromLocal8Bit(std::strerror(ENOSPC))));
        QCOMPARE(Contenuto(percorso), QByteArray("vecchia pagina"));
        disco.Libera();
        QVERIFY2(ScriviTiff(pagina, percorso, &motivo), qPrintable(motivo));
        QCOMPARE(QImage(percorso).size(), pagina.size());
    }

    // A disk with a little room left takes the first part of a write and refuses the rest: the
    // reason is the disk's, not a short count's "Unknown error" or the image writer's guess, and the old
    // file stays.
    void discoQuasiPieno_data()
    {
        QTest::addColumn<bool>("immagine");
        QTest::newRow("file intero") << false;
        QTest::newRow("pagina TIFF") << true;
    }
    void discoQuasiPieno()
    {
        QFETCH(bool, immagine);
        DiscoProva disco(1024 * 1024);
        if (!disco.Pronto())
            QSKIP("Impossibile montare un tmpfs di prova (serve root): prova del disco pieno saltata");
        const QString percorso = disco.Cartella() + (immagine ? QStringLiteral("/pagina.tif") : QStringLiteral("/config.cfg"));
        QVERIFY(ScriviFileIntero(percorso, "vecchio"));
        QVERIFY(disco.Riempi());
        QFile riempitivo(disco.Cartella() + QStringLiteral("/.riempitivo"));
        QVERIFY(riempitivo.resize(riempitivo.size() - 64 * 1024));

        QString motivo;
        if (immagine) {
            // Noise, which no compression makes smaller than the room left.
            QImage pagina(512, 512, QImage::Format_RGB32);
            quint32 seme = 1;
            for (int y = 0; y < pagina.height(); ++y)
                for (int x = 0; x < pagina.width(); ++x)
                    pagina.setPixel(x, y, (seme = seme * 1664525u + 1013904223u) >> 8);
            QVERIFY(!ScriviTiff(pagina, percorso, &motivo));
            QCOMPARE(motivo, QStringLiteral("Impossibile scrivere il file \"%1\": %2.")
                                 .arg(percorso, QString::fromLocal8Bit(std::strerror(ENOSPC))));
        } else {
            QVERIFY(!ScriviFileIntero(percorso, QByteArray(512 * 1024, 'n'), &motivo));
            QCOMPARE(motivo, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        }
        QCOMPARE(Contenuto(percorso), QByteArray("vecchio"));
    }

    // A symbolic link planted at the name (in a shared folder) is replaced by the new file; whatever it
    // points to, inside or outside the folder, stays as it was.
    void collegamentoSostituito_data()
    {
        QTest::addColumn<bool>("immagine");
        QTest::addColumn<bool>("bersaglioEsiste");
        QTest::newRow("file intero, bersaglio esistente") << false << true;
        QTest::newRow("file intero, bersaglio da creare") << false << false;
        QTest::newRow("pagina TIFF, bersaglio esistente") << true << true;
        QTest::newRow("pagina TIFF, bersaglio da creare") << true << false;
    }
    void collegamentoSostituito()
    {
        QFETCH(bool, immagine);
        QFETCH(bool, bersaglioEsiste);
        QTemporaryDir radice;
        QVERIFY(QDir(radice.path()).mkdir(QStringLiteral("commessa")));
        const QString cartella = radice.filePath(QStringLiteral("commessa"));
        const QString bersaglio = radice.filePath(QStringLiteral("altrove.dat"));
        if (bersaglioEsiste)
            QVERIFY(ScriviFileIntero(bersaglio, "da non toccare"));
        const QString percorso = cartella + QStringLiteral("/Lettera del 28-01-2011 prot. n. 0042-2011.docx");
        QVERIFY(QFile::link(bersaglio, percorso));

        QString motivo;
        QImage pagina(32, 48, QImage::Format_RGB32);
        pagina.fill(Qt::white);
        QVERIFY2(immagine ? ScriviTiff(pagina, percorso, &motivo) : ScriviFileIntero(percorso, "composto", &motivo),
                 qPrintable(motivo));

        const QFileInfo scritto(percorso);
        QVERIFY(!scritto.isSymLink());
        QVERIFY(scritto.isFile());
        if (immagine)
            QCOMPARE(QImage(percorso).size(), pagina.size());
        else
            QCOMPARE(Contenuto(percorso), QByteArray("composto"));
        QCOMPARE(QFileInfo::exists(bersaglio), bersaglioEsiste);
        if (bersaglioEsiste)
            QCOMPARE(Contenuto(bersaglio), QByteArray("da non toccare"));
        QCOMPARE(QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(percorso).fileName()});
    }

    // A file written anew keeps the permissions of the one it replaces, but no set-id or sticky bit.
    void permessiConservati_data()
    {
        QTest::addColumn<int>("vecchi");
        QTest::addColumn<int>("nuovi");
        QTest::newRow("solo proprietario") << 0600 << 0600;
        QTest::newRow("set-uid, set-gid e sticky") << 07755 << 0755;
    }
    void permessiConservati()
    {
        QFETCH(int, vecchi);
        QFETCH(int, nuovi);
        QTemporaryDir cartella;
        const QString percorso = cartella.filePath(QStringLiteral("Relazione.docx"));
        QVERIFY(ScriviFileIntero(percorso, "vecchio"));
        QCOMPARE(::chmod(QFile::encodeName(percorso).constData(), mode_t(vecchi)), 0);
        QCOMPARE(Modo(percorso), mode_t(vecchi));
        QVERIFY(ScriviFileIntero(percorso, "nuovo"));
        QCOMPARE(Modo(percorso), mode_t(nuovi));
        QCOMPARE(Contenuto(percorso), QByteArray("nuovo"));
    }

    // A file the user may not write is not replaced, though the folder would allow it: the save says why
    // and the file stays as it was. One another user left writable is replaced.
    void fileNonScrivibile_data()
    {
        QTest::addColumn<bool>("altroUtente");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("di sola lettura") << false << 0444 << QStringLiteral("il file è di sola lettura");
        QTest::newRow("di un altro utente")
            << true << 0644 << QStringLiteral("il file è di un altro utente e non è scrivibile");
        QTest::newRow("di sola lettura, di un altro utente")
            << true << 0444 << QStringLiteral("il file è di sola lettura");
        QTest::newRow("di un altro utente, scrivibile da tutti") << true << 0666 << QString();
    }
    void fileNonScrivibile()
    {
        QFETCH(bool, altroUtente);
        QFETCH(int, modo);
        QFETCH(QString, motivo);
        if (altroUtente && ::geteuid() != 0)
            QSKIP("Serve root per scrivere come un altro utente");
        QTemporaryDir radice;
        const QString cartella = radice.path();
        QVERIFY(QFile::setPermissions(cartella, QFileDevice::Permissions(0x7777)));
        const QString percorso = cartella + QStringLiteral("/Lettera del 28-01-2011 prot. n. 0042-2011.docx");
        QVERIFY(ScriviFileIntero(percorso, "vecchio"));
        QCOMPARE(::chmod(QFile::encodeName(percorso).constData(), mode_t(modo)), 0);

        QString perche;
        const auto salva = [&](QString* m) { return ScriviFileIntero(percorso, "nuovo", m); };
        const bool salvato = altroUtente ? ComeAltroUtente(salva, &perche) : salva(&perche);
        if (motivo.isEmpty()) {
            QVERIFY2(salvato, qPrintable(perche));
            QCOMPARE(Contenuto(percorso), QByteArray("nuovo"));
        } else {
            QVERIFY(!salvato);
            QCOMPARE(perche, motivo);
            QCOMPARE(Contenuto(percorso), QByteArray("vecchio"));
            QCOMPARE(Modo(percorso), mode_t(modo));
        }
        QCOMPARE(CopieNascoste(cartella), QStringList());
    }

    // The hidden copy of a writer killed half-way goes at the next save in its folder; a copy that may
    // still be written stays: its writer runs, or holds the lock, or works on another machine (over a
    // network share, where neither its pid nor, always, its lock can be seen from here).
    void copiaAbbandonata_data()
    {
        QTest::addColumn<bool>("uccidi");
        // The field of the copy's name (machine, boot, pid: 1, 2, 3) given another value, none when 0.
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<bool>("rimossa");
        QTest::newRow("scrittore ucciso") << true << 0 << QString() << true;
        QTest::newRow("scrittore ucciso prima di un riavvio") << true << 2 << QStringLiteral("avvio") << true;
        QTest::newRow("scrittore al lavoro") << false << 0 << QString() << false;
        QTest::newRow("su un'altra macchina") << true << 1 << QStringLiteral("macchina") << false;
        QTest::newRow("processo in vita, blocco libero") << true << 3 << QStringLiteral("vivo") << false;
        QTest::newRow("processo finito, blocco tenuto") << false << 3 << QStringLiteral("finito") << false;
    }
    void copiaAbbandonata()
    {
        QFETCH(bool, uccidi);
        QFETCH(int, campo);
        QFETCH(QString, valore);
        QFETCH(bool, rimossa);
        QTemporaryDir cartella;
        const QString documento = cartella.filePath(QStringLiteral("Offerta.pdf"));
        QVERIFY(ScriviFileIntero(documento, "vecchio"));
        ScrittoreFiglio scrittore(documento);
        QVERIFY(scrittore.Pronto());
        const QStringList copie = CopieNascoste(cartella.path());
        QCOMPARE(copie.size(), 1);
        QString copia = copie.first();
        if (uccidi)
            scrittore.Uccidi();
        if (campo > 0) {
            QStringList parti = copia.split(u'-');
            QCOMPARE(parti.size(), 5);
            QString& parte = parti[campo];
            if (valore == QLatin1String("vivo"))
                parte = QString::number(::getpid());
            else if (valore == QLatin1String("finito"))
                parte = QString::number(PidFinito());
            else
                parte = parte == QLatin1String("00000000") ? QStringLiteral("11111111")
                                                           : QStringLiteral("00000000");
            const QString rinominata = parti.join(u'-');
            QVERIFY(QDir(cartella.path()).rename(copia, rinominata));
            copia = rinominata;
        }

        QString motivo;
        QVERIFY2(ScriviFileIntero(cartella.filePath(QStringLiteral("Verbale.pdf")), "verbale", &motivo),
                 qPrintable(motivo));
        QCOMPARE(CopieNascoste(cartella.path()), rimossa ? QStringList() : QStringList{copia});
        QCOMPARE(Contenuto(cartella.filePath(QStringLiteral("Verbale.pdf"))), QByteArray("verbale"));
        if (!uccidi && campo == 0) {
            // The live writer was left alone and finishes its save.
            QVERIFY(scrittore.Termina());
            QCOMPARE(Contenuto(documento), QByteArray("scritto dal figlio"));
            QCOMPARE(CopieNascoste(cartella.path()), QStringList());
        } else {
            QCOMPARE(Contenuto(documento), QByteArray("vecchio"));
        }
    }

    // A durable save flushes the folder as well; one without durability does not need to. Both put the
    // whole content at the name and leave no copy, also in a folder that can be written but not read
    // (which cannot be opened to be flushed).
    void durevole_data()
    {
        QTest::addColumn<bool>("durevole");
        QTest::addColumn<bool>("senzaLettura");
        QTest::newRow("durevole") << true << false;
        QTest::newRow("non durevole") << false << false;
        QTest::newRow("durevole, cartella senza lettura") << true << true;
    }
    void durevole()
    {
        QFETCH(bool, durevole);
        QFETCH(bool, senzaLettura);
        if (senzaLettura && ::geteuid() != 0)
            QSKIP("Serve root per scrivere come un altro utente");
        QTemporaryDir cartella;
        const QString percorso = cartella.filePath(QStringLiteral("Stampa.pdf"));
        QVERIFY(ScriviFileIntero(percorso, "vecchio"));
        QCOMPARE(::chmod(QFile::encodeName(percorso).constData(), 0666), 0);
        const auto salva = [&](QString* motivo) {
            FileSostitutivo file(percorso);
            return file.Apri(motivo) && file.File().write(QByteArray(100 * 1024, 'n')) == 100 * 1024 &&
                   file.Conferma(durevole, motivo);
        };
        QString motivo;
        if (senzaLettura) {
            QCOMPARE(::chmod(QFile::encodeName(cartella.path()).constData(), 0333), 0);
            QVERIFY2(ComeAltroUtente(salva, &motivo), qPrintable(motivo));
            QCOMPARE(::chmod(QFile::encodeName(cartella.path()).constData(), 0700), 0);
        } else {
            QVERIFY2(salva(&motivo), qPrintable(motivo));
        }
        QCOMPARE(Contenuto(percorso), QByteArray(100 * 1024, 'n'));
        QCOMPARE(CopieNascoste(cartella.path()), QStringList());
    }

    void cartellaMancante()
    {
        QString motivo;
        QVERIFY(!ScriviFileIntero(QStringLiteral("/nonesiste-dovi/config.cfg"), "x", &motivo));
        QVERIFY(!motivo.isEmpty());
    }
};

QTEST_MAIN(TestScritturaFile)
#include "TestScritturaFile.moc"
