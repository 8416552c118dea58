// The SANE scanner against SANE's virtual test devices, and the progress dialog around a scan.

#include "platform/Scanner.h"
#include "support/Prova.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/types.h>

// Lets QVariant carry the enum, which the "stato" column and its QFETCH in the helper tests depend
// on.
Q_DECLARE_METATYPE(EsitoScansione::Stato)

namespace {

// Runs one scan on the current scanner and waits for its result. The progress callback raises the
// cancel flag once the percentage passes annullaOltre; with the default of 101 a scan that ends at
// 100 is never cancelled from here.
EsitoScansione Scansiona(const QString& dispositivo, const QString& percorso, std::atomic<bool>* annulla = nullptr,
                         int annullaOltre = 101)
{
    std::atomic<bool> mai{false};
    std::atomic<bool>& segnale = annulla ? *annulla : mai;
    return Scanner::Corrente().Scansiona(
        dispositivo, percorso,
        [&](int percentuale) {
            if (percentuale > annullaOltre)
                segnale = true;
        },
        segnale);
}

// Gives empty bytes both for an empty file and for one that can't be opened. ErroriLascianoIlFile
// relies on this when the folder doesn't exist.
QByteArray Contenuto(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test works in its own temporary folder, so no page or script carries
// over through the disk.
class TestScanner : public QObject
{
    Q_OBJECT

private slots:
    void PaginaNelFileTiff_data();
    void PaginaNelFileTiff();
    void ErroriLascianoIlFile_data();
    void ErroriLascianoIlFile();
    void AnnullataAMetaPagina();
    void PaginaAlPostoDelCollegamento();
    void AiutanteCheNonRisponde_data();
    void AiutanteCheNonRisponde();
    void AiutanteFinisceColProgramma();
    void AvanzamentoSiAnnullaDalPulsante();
    void AvanzamentoRiportaLEsito();
};

// Each row pairs device settings with the page they must give. An empty device name leaves the
// choice of scanner to the scan itself.
void TestScanner::PaginaNelFileTiff_data()
{
    QTest::addColumn<QString>("dispositivo");
    QTest::addColumn<QStringList>("impostazioni");
    QTest::addColumn<QSize>("dimensione");
    QTest::addColumn<QRgb>("colore");
    QTest::addColumn<bool>("aColori");

    const QRgb bianco = qRgb(255, 255, 255), nero = qRgb(0, 0, 0);
    // 80 x 100 mm at 100 dpi.
    const QSize pagina(314, 393);
    // The expected sizes drop the fraction of a pixel: 80 mm / 25.4 * 100 is 314.96, hence 314,
    // and 100 mm gives 393.7, hence 393.
    QTest::newRow("grigio 8 bit, primo dispositivo") << QString() << QStringList() << pagina << bianco << false;
    QTest::newRow("dispositivo scelto") << QStringLiteral("test:1") << QStringList() << pagina << bianco << false;
    // SANE uses 1 for black in one-bit data, the reverse of deeper greys, where 0 is black. This
    // row and the next check both values, so neither an inverted page nor one that is always the
    // same colour can pass.
    QTest::newRow("bianco e nero: un bit acceso e' nero")
        << QString() << QStringList{QStringLiteral("depth 1"), QStringLiteral("test-picture \"Solid black\"")}
        << pagina << nero << false;
    QTest::newRow("bianco e nero: un bit spento e' bianco")
        << QString() << QStringList{QStringLiteral("depth 1")} << pagina << bianco << false;
    QTest::newRow("grigio 16 bit") << QString() << QStringList{QStringLiteral("depth 16")} << pagina << bianco << false;
    QTest::newRow("colori 8 bit")
        << QString() << QStringList{QStringLiteral("mode Color"), QStringLiteral("test-picture \"Solid black\"")}
        << pagina << nero << true;
    QTest::newRow("colori 16 bit")
        << QString() << QStringList{QStringLiteral("mode Color"), QStringLiteral("depth 16")} << pagina << bianco
        << true;
    // In three-pass mode SANE delivers red, green and blue as separate frames, which have to end
    // up in a single colour image.
    QTest::newRow("colori in tre passate")
        << QString() << QStringList{QStringLiteral("mode Color"), QStringLiteral("three-pass true")} << pagina
        << bianco << true;
    // The test device's hand scanner has its own width and tells the length only at the end.
    QTest::newRow("lunghezza della pagina ignota")
        << QString() << QStringList{QStringLiteral("hand-scanner true")} << QSize(433, 669) << bianco << false;
    // Same area at three times the resolution, again cut to whole pixels: 944.88 becomes 944 and
    // 1181.1 becomes 1181.
    QTest::newRow("300 dpi") << QString() << QStringList{QStringLiteral("resolution 300.0")} << QSize(944, 1181)
                             << bianco << false;
}

void TestScanner::PaginaNelFileTiff()
{
    QFETCH(QString, dispositivo);
    QFETCH(QStringList, impostazioni);
    QFETCH(QSize, dimensione);
    QFETCH(QRgb, colore);
    QFETCH(bool, aColori);
    QVERIFY(SaneProva::Configura(impostazioni));
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("00001-2011.tif"));

    const EsitoScansione esito = Scansiona(dispositivo, percorso);
    // The reason is compared before the state, so a failing scan prints its message and not just a
    // differing enum value.
    QCOMPARE(esito.motivo, QString());
    QCOMPARE(esito.stato, EsitoScansione::Riuscita);

    QImageReader lettore(percorso);
    QCOMPARE(lettore.format(), QByteArray("tiff"));
    const QImage pagina = lettore.read();
    QVERIFY2(!pagina.isNull(), qPrintable(lettore.errorString()));
    QCOMPARE(pagina.size(), dimensione);
    // Samples the centre and the very last pixel, (157, 196) and (313, 392) on a 314 x 393 page.
    // The corner shows that the data reaches the end of the last row.
    QCOMPARE(pagina.pixel(dimensione.width() / 2, dimensione.height() / 2), colore);
    QCOMPARE(pagina.pixel(dimensione.width() - 1, dimensione.height() - 1), colore);
    // Grey and one-bit pages must not be stored as RGB, even though their pixels would look the
    // same.
    QCOMPARE(pagina.pixelFormat().colorModel() == QPixelFormat::RGB, aColori);
    // The page carries the scan resolution.
    const int dpi = impostazioni.contains(QStringLiteral("resolution 300.0")) ? 300 : 100;
    // The image holds whole dots per metre, so converting back needs rounding: 100 dpi is kept as
    // 3937, and 3937 * 0.0254 is 99.9998.
    QCOMPARE(qRound(pagina.dotsPerMeterX() * 0.0254), dpi);
}

void TestScanner::ErroriLascianoIlFile_data()
{
    QTest::addColumn<QString>("dispositivo");
    QTest::addColumn<QStringList>("impostazioni");
    QTest::addColumn<bool>("conBackend");
    QTest::addColumn<QString>("sottocartella");
    QTest::addColumn<QString>("motivo");

    QTest::newRow("nessuno scanner") << QString() << QStringList() << false << QString()
                                     << QStringLiteral("Nessuno scanner disponibile.");
    QTest::newRow("scanner configurato assente")
        << QStringLiteral("test:7") << QStringList() << true << QString()
        << QStringLiteral("Impossibile aprire lo scanner \"test:7\": scanner inesistente o impostazioni non valide.");
    // Here the device opens and the failure comes from reading. The device column is empty, yet
    // the message must name "test:0", the scanner that was actually used.
    QTest::newRow("carta inceppata durante la lettura")
        << QString() << QStringList{QStringLiteral("read-status-code SANE_STATUS_JAMMED")} << true << QString()
        << QStringLiteral("L'acquisizione dallo scanner \"test:0\" si è interrotta: carta inceppata nell'alimentatore.");
    QTest::newRow("errore di comunicazione durante la lettura")
        << QString() << QStringList{QStringLiteral("read-status-code SANE_STATUS_IO_ERROR")} << true << QString()
        << QStringLiteral(
               "L'acquisizione dallo scanner \"test:0\" si è interrotta: errore di comunicazione con lo scanner.");
    // The subfolder "manca" is never created, so the page has nowhere to go. The expected text is
    // only a fragment, which is why the test searches for it inside the message.
    QTest::newRow("cartella inesistente") << QString() << QStringList() << true << QStringLiteral("manca")
                                          << QStringLiteral("la cartella non esiste");
}

// Puts an earlier page at the target path, makes the scan fail, and checks that the old bytes are
// still there.
void TestScanner::ErroriLascianoIlFile()
{
    QFETCH(QString, dispositivo);
    QFETCH(QStringList, impostazioni);
    QFETCH(bool, conBackend);
    QFETCH(QString, sottocartella);
    QFETCH(QString, motivo);
    QVERIFY(SaneProva::Configura(impostazioni, conBackend));
    QTemporaryDir cartella;
    const QString percorso =
        cartella.filePath(sottocartella.isEmpty() ? QStringLiteral("p.tif") : sottocartella + QStringLiteral("/p.tif"));
    // The inner scope closes the file before the scan starts, so the old page is fully written to
    // disk by then.
    if (sottocartella.isEmpty()) {
        QFile vecchio(percorso);
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("pagina precedente");
    }

    const EsitoScansione esito = Scansiona(dispositivo, percorso);
    QCOMPARE(esito.stato, EsitoScansione::Fallita);
    QVERIFY2(esito.motivo.contains(motivo), qPrintable(esito.motivo));
    QCOMPARE(Contenuto(percorso), sottocartella.isEmpty() ? QByteArray("pagina precedente") : QByteArray());
    // Exactly the old page may remain: a second file would be a partial or temporary page left by
    // the failed scan.
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files).size(), sottocartella.isEmpty() ? 1 : 0);
}

void TestScanner::AnnullataAMetaPagina()
{
    // A slow device (a pause after every block it sends), so the request comes while the page is
    // being read.
    QVERIFY(SaneProva::Configura({QStringLiteral("resolution 200.0"), QStringLiteral("read-delay true"),
                                  QStringLiteral("read-delay-duration 200000")}));
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("p.tif"));
    std::atomic<bool> annulla{false};
    int ultimo = 0;
    const EsitoScansione esito = Scanner::Corrente().Scansiona(
        {}, percorso,
        [&](int percentuale) {
            ultimo = percentuale;
            // A report of 0 doesn't cancel; the request waits for the first percentage above it,
            // when part of the page has arrived.
            if (percentuale > 0)
                annulla = true;
        },
        annulla);
    QCOMPARE(esito.stato, EsitoScansione::Annullata);
    QCOMPARE(esito.motivo, QStringLiteral("Acquisizione annullata."));
    // Proves that the scan stopped midway, neither before the first data nor after the whole page.
    QVERIFY(ultimo > 0 && ultimo < 100);
    QVERIFY(!QFile::exists(percorso));
    // Also catches a partial page left under some other name.
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files), QStringList());
    // The device is free again for the next scan.
    QVERIFY(SaneProva::Configura());
    QCOMPARE(Scansiona({}, percorso).stato, EsitoScansione::Riuscita);
}

// A link planted at the page's name in the archive folder: the helper's page replaces the link and
// the file it pointed to stays as it was.
void TestScanner::PaginaAlPostoDelCollegamento()
{
    QVERIFY(SaneProva::Configura());
    QTemporaryDir cartella;
    QVERIFY(QDir(cartella.path()).mkdir(QStringLiteral("archivio")));
    const QString bersaglio = cartella.filePath(QStringLiteral("altrove.dat"));
    QFile altrove(bersaglio);
    QVERIFY(altrove.open(QIODevice::WriteOnly));
    altrove.write("da non toccare");
    altrove.close();
    const QString percorso = cartella.filePath(QStringLiteral("archivio/00042-2011.tif"));
    QVERIFY(QFile::link(bersaglio, percorso));

    const EsitoScansione esito = Scansiona({}, percorso);
    QCOMPARE(esito.motivo, QString());
    QCOMPARE(esito.stato, EsitoScansione::Riuscita);
    // Needed beside the format check, which follows links and would pass even if the page had been
    // written through the link into the other file.
    QVERIFY(!QFileInfo(percorso).isSymLink());
    QCOMPARE(QImageReader(percorso).format(), QByteArray("tiff"));
    QCOMPARE(Contenuto(bersaglio), QByteArray("da non toccare"));
}

// The scripts speak the helper's line protocol: "A" with a number reports progress, "E" gives the
// result. With exec, sleep takes over the shell's own process, so the hung process is the very one
// the program started.
void TestScanner::AiutanteCheNonRisponde_data()
{
    QTest::addColumn<QString>("copione"); // the helper's shell script; empty: no helper at all
    QTest::addColumn<bool>("annulla");
    QTest::addColumn<EsitoScansione::Stato>("stato");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("si ferma dopo il risultato: il risultato vale")
        << QStringLiteral("echo 'A 100'; echo 'E 0 '; exec sleep 60") << false << EsitoScansione::Riuscita << QString();
    // A signal ignored by the shell stays ignored after exec, so sleep doesn't react to SIGTERM
    // and the scan can't count on a polite request to end it.
    QTest::newRow("non si ferma quando annullata")
        << QStringLiteral("echo 'A 10'; trap '' TERM; exec sleep 60") << true << EsitoScansione::Annullata
        << QStringLiteral("Acquisizione annullata.");
    // Progress but no "E" line: the helper's exit alone must be reported as a failure.
    QTest::newRow("si interrompe senza risultato")
        << QStringLiteral("echo 'A 10'; exit 3") << false << EsitoScansione::Fallita
        << QStringLiteral("Il programma di acquisizione si è interrotto prima di completare la pagina.");
    QTest::newRow("manca") << QString() << false << EsitoScansione::Fallita
                           << QStringLiteral("Impossibile avviare il programma di acquisizione");
}

void TestScanner::AiutanteCheNonRisponde()
{
    QFETCH(QString, copione);
    QFETCH(bool, annulla);
    QFETCH(EsitoScansione::Stato, stato);
    QFETCH(QString, motivo);
    QTemporaryDir cartella;
    const QString programma = cartella.filePath(QStringLiteral("aiutante"));
    if (!copione.isEmpty()) {
        QFile file(programma);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + copione.toUtf8() + "\n");
        // Must be closed before it is run: Linux refuses to execute a file that is still open for
        // writing.
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    ImpostaProgrammaScansione(programma);
    // Runs even when a failed check returns early; otherwise later tests would scan with this
    // script.
    const auto ripristina = qScopeGuard([] { ImpostaProgrammaScansione({}); });
    std::atomic<bool> segnale{false};
    QElapsedTimer tempo;
    tempo.start();
    const EsitoScansione esito = Scanner::Corrente().Scansiona(
        {}, cartella.filePath(QStringLiteral("p.tif")),
        [&](int) {
            if (annulla)
                segnale = true;
        },
        segnale);
    QCOMPARE(esito.stato, stato);
    // Only the beginning is compared, as further detail may follow. An empty expected reason
    // matches any text, so that row is decided by the state.
    QVERIFY2(esito.motivo.startsWith(motivo), qPrintable(esito.motivo));
    // Never the minute the helper would wait.
    QVERIFY(tempo.elapsed() < 30000);
}

// The program killed while a hung helper runs: the helper goes with it instead of keeping the device.
void TestScanner::AiutanteFinisceColProgramma()
{
    QTemporaryDir cartella;
    const QString programma = cartella.filePath(QStringLiteral("aiutante"));
    const QString registro = cartella.filePath(QStringLiteral("aiutante.pid"));
    QFile file(programma);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The pid is written to a temporary name and then renamed, so once the file exists it holds
    // the whole number. exec keeps the pid, so it stays valid for sleep, which also inherits the
    // ignored TERM and HUP.
    file.write(QStringLiteral("#!/bin/sh\necho $$ > '%1.tmp' && mv '%1.tmp' '%1'\ntrap '' TERM HUP\nexec sleep 60\n")
                   .arg(registro)
                   .toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

    QProcess genitore;
    // The scan runs in a separate process because this test has to kill the program that owns the
    // helper. The executable is expected beside the test's own.
    genitore.start(QCoreApplication::applicationDirPath() + QStringLiteral("/genitore-scansione"),
                   {programma, cartella.filePath(QStringLiteral("p.tif"))});
    QVERIFY2(genitore.waitForStarted(), qPrintable(genitore.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(registro), 10000);
    const pid_t aiutante = pid_t(Contenuto(registro).trimmed().toLongLong());
    // Unreadable text converts to 0, and kill() with 0 would signal the test's own process group.
    QVERIFY(aiutante > 0);
    // Only the helper started here, should it outlive the test.
    const auto termina = qScopeGuard([aiutante] { ::kill(aiutante, SIGKILL); });
    // Running (or a zombie no one reaps: gone all the same).
    const auto vivo = [aiutante] {
        QFile stato(QStringLiteral("/proc/%1/stat").arg(aiutante));
        // No entry under /proc means that the process is gone.
        if (!stato.open(QIODevice::ReadOnly))
            return false;
        // The state letter comes two characters after the last ')': in "4242 (sleep) Z 1" the
        // bracket is at 11 and the Z at 13. Searching from the end copes with brackets inside the
        // process name.
        const QByteArray riga = stato.readAll();
        return !riga.mid(riga.lastIndexOf(')') + 2, 1).startsWith('Z');
    };
    // Without this, a helper that had already ended by itself would pass the final check.
    QVERIFY(vivo());

    // Sends SIGKILL, so the parent gets no chance to run any cleanup of its own.
    genitore.kill();
    QVERIFY(genitore.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(!vivo(), 5000);
}

void TestScanner::AvanzamentoSiAnnullaDalPulsante()
{
    // ScansionaConAvanzamento is not handed a scanner, so this one has to exist before the call.
    ScannerProva scanner;
    scanner.attendiAnnullamento = true;
    QTemporaryDir cartella;
    bool visto = false;
    QTimer premi;
    // The call below doesn't return until the scan is over, so the click has to come from a timer
    // served while the dialog is open. It looks again every 20 ms until the dialog is visible.
    QObject::connect(&premi, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialogo = qobject_cast<QProgressDialog*>(w);
            if (dialogo && dialogo->objectName() == QLatin1String(NomeAvanzamentoScansione) && dialogo->isVisible()) {
                visto = dialogo->isModal() || dialogo->windowModality() != Qt::NonModal;
                auto* annulla = dialogo->findChild<QPushButton*>();
                // Inside the lambda a failed check leaves only the lambda, not the test function.
                QVERIFY(annulla);
                QCOMPARE(annulla->text(), QStringLiteral("Annulla"));
                annulla->click();
                premi.stop();
            }
        }
    });
    premi.start(20);
    const EsitoScansione esito = ScansionaConAvanzamento(nullptr, QStringLiteral("test:0"), cartella.filePath("p.tif"));
    QVERIFY(visto);
    QCOMPARE(esito.stato, EsitoScansione::Annullata);
    // One entry means the scan was requested once, with the device name passed on unchanged.
    QCOMPARE(scanner.dispositivi, QStringList{QStringLiteral("test:0")});
    QVERIFY(!QFile::exists(cartella.filePath("p.tif")));
}

void TestScanner::AvanzamentoRiportaLEsito()
{
    ScannerProva scanner;
    QTemporaryDir cartella;
    EsitoScansione esito = ScansionaConAvanzamento(nullptr, {}, cartella.filePath("p.tif"));
    QCOMPARE(esito.stato, EsitoScansione::Riuscita);
    QCOMPARE(QImage(cartella.filePath("p.tif")).size(), QSize(600, 800));

    // The same scanner object now reports a failure, whose state and reason must come back through
    // the dialog unaltered. A new file name keeps the first page out of it.
    scanner.esito = {EsitoScansione::Fallita, QStringLiteral("Carta inceppata.")};
    esito = ScansionaConAvanzamento(nullptr, {}, cartella.filePath("q.tif"));
    QCOMPARE(esito.stato, EsitoScansione::Fallita);
    QCOMPARE(esito.motivo, QStringLiteral("Carta inceppata."));
    // No dialog stays behind.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!w->isVisible());
}

// Supplies main() with the application object that the dialogs need. The moc file is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestScanner)
#include "TestScanner.moc"
