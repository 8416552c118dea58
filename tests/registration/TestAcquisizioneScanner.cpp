// The scanning window: the page from SANE's test device or a scripted scanner, the stamp, its turns,
// "Conferma", and every failure leaving nothing handed back.

#include "common/Installazione.h"
#include "config/Configurazione.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "registration/AcquisizioneScanner.h"
#include "registration/Timbro.h"
#include "support/Programma.h"
#include "support/Prova.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QImageReader>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Ambiente::Pagina adds ".tif" to this label to get the name of the page file.
const QString Etichetta = QStringLiteral("00001-2011");

// The stamp picture of the fixture: 240 x 96 at 96 dpi, white with a dark frame, blank where the
// texts go.
QImage FiguraTimbro()
{
    QImage figura(240, 96, QImage::Format_RGB32);
    figura.fill(Qt::white);
    // Just the top and bottom rows are coloured. The dark blue has no red in it, so Rosso never
    // counts the frame as text.
    for (int x = 0; x < 240; ++x)
        figura.setPixel(x, 0, qRgb(0, 0, 128)), figura.setPixel(x, 95, qRgb(0, 0, 128));
    // 96 dots per inch are 96 / 0.0254 = 3779.5 dots per metre, rounded up.
    figura.setDotsPerMeterX(3780);
    figura.setDotsPerMeterY(3780);
    return figura;
}

// White fails on green and blue, the frame on red. A pale edge pixel of a smoothed letter, such as
// (255, 128, 128), fails too, so counts are lower than the inked area and tests compare them with
// a threshold.
bool Rosso(QRgb c) { return qRed(c) > 190 && qGreen(c) < 90 && qBlue(c) < 90; }

int PixelRossi(const QImage& immagine, const QRect& area)
{
    int n = 0;
    // The intersection keeps pixel() inside the image; an area wholly outside gives an empty
    // rectangle, no turn of the loops and 0.
    const QRect r = area.intersected(immagine.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += Rosso(immagine.pixel(x, y));
    return n;
}

// How many of the two texts start at their points on an unturned stamp of the fixture: red just right
// of and below each point, in a corner that the other build's texts leave white.
int RossoNeiPunti(const QImage& timbro, const PuntiTimbro& punti)
{
    int trovati = 0;
    // The comparison adds 1 for a point with some red near it, however many pixels there are, so
    // the result is 0, 1 or 2.
    for (const QPoint& punto : {punti.data, punti.etichetta})
        trovati += PixelRossi(timbro, QRect(punto + QPoint(0, 1), QSize(12, 5))) > 0;
    return trovati;
}

// A quarter turn clockwise, pixel by pixel.
QImage QuartoADestra(const QImage& s)
{
    // Width and height swap. The pixel (x, y) goes to (height - 1 - y, x): on a 240 x 96 stamp the
    // top left corner (0, 0) lands at (95, 0), the top right of a 96 x 240 image.
    QImage d(s.height(), s.width(), QImage::Format_ARGB32);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            d.setPixel(s.height() - 1 - y, x, s.pixel(x, y));
    return d;
}

QImage Girato(QImage immagine, int quarti)
{
    for (int i = 0; i < quarti; ++i)
        immagine = QuartoADestra(immagine);
    // Converted even after no turn at all, so that results can be compared in one pixel format.
    return immagine.convertToFormat(QImage::Format_ARGB32);
}

// Every test: its own boxes, clock (05/05/2011), program folder, archive folder and database, with
// the "Timbro" template stored unless asked otherwise.
struct Ambiente
{
    // The members are built in their declaration order, db last, before this body uses the two
    // temporary folders and the database.
    explicit Ambiente(Motore motore, bool conTimbro = true) : sistema(QStringLiteral("segreteria"), QDateTime(QDate(2011, 5, 5), QTime(9, 0))), db(motore)
    {
        // Set before the early return: a test without the template still needs the program folder
        // to be its own temporary one.
        ImpostaCartellaConfigurazione(programma.path());
        if (!db.Pronto() || !conTimbro)
            return;
        // Kept in the database's folder and not in the program folder, so a "timbro.bmp" found
        // there later was put there by the window.
        const QString bmp = db.Cartella() + QStringLiteral("/figura.bmp");
        FiguraTimbro().save(bmp, "BMP");
        // The insert returns the generated key in the same statement; the picture is then loaded
        // into that very row.
        const qint64 chiave =
            ValoreSingolo(CnPrincipale,
                          Sql("INSERT INTO tbModelli (Codice, Descrizione, TipoDoc, Accessibile) VALUES (") +
                              V(QStringLiteral("Timbro")) + Sql(",") + V(QStringLiteral("Timbro")) + Sql(",") +
                              V(QStringLiteral("bmp")) + Sql(", 0) RETURNING NrProtocollo AS Elem"),
                          true)
                .toLongLong();
        CaricaFileInCampo(CnPrincipale, bmp, QStringLiteral("tbModelli"), chiave);
    }
    // Runs before the members are destroyed, so the program is reset while its database and
    // folders still exist.
    ~Ambiente() { ReimpostaProgramma(); }

    QString Pagina() const { return archivio.filePath(Etichetta + QStringLiteral(".tif")); }

    ProgrammaAzzerato azzerato;
    DialoghiProva dialoghi;
    SistemaProva sistema;
    QTemporaryDir programma;
    QTemporaryDir archivio;
    DatabaseProva db;
};

// A failed QVERIFY2 leaves this helper and not the calling test, which goes on with the failure
// recorded. click() returns after the button's handler has run, so the caller can check the
// outcome at once.
void Clic(QWidget& w, const char* nome)
{
    auto* p = w.findChild<QPushButton*>(QString::fromLatin1(nome));
    QVERIFY2(p, nome);
    p->click();
}

QImage LeggiTiff(const QString& percorso)
{
    QImageReader lettore(percorso);
    // A missing file or one in another format gives a null image, which then fails the size or
    // null checks of the callers.
    if (lettore.format() != "tiff")
        return {};
    return lettore.read();
}

// Clicks the cancel button of the scan's progress dialog once it is up.
void AnnullaAllaComparsa()
{
    // Must be called before the scan starts, since the scan holds the caller; the timer fires from
    // the event loop that runs meanwhile. It looks every 20 ms and arms itself again until the
    // dialog is found, then stops.
    QTimer::singleShot(20, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w);
                d && d->objectName() == QLatin1String(NomeAvanzamentoScansione) && d->isVisible()) {
                d->findChild<QPushButton*>()->click();
                return;
            }
        AnnullaAllaComparsa();
    });
}

} // namespace

// Qt Test runs the slots, taking the rows from the one with the "_data" suffix. Where a test makes
// a window of its own, it declares Ambiente first and the window last, so the window is destroyed
// before the database and folders it uses.
class TestAcquisizioneScanner : public QObject
{
    Q_OBJECT

private slots:
    void DataInItaliano_data();
    void DataInItaliano();
    void PaginaTimbrataDalDispositivoDiProva_data() { RigheMotori(); }
    void PaginaTimbrataDalDispositivoDiProva();
    void Rotazioni_data();
    void Rotazioni();
    void CopiaDelTimbro_data();
    void CopiaDelTimbro();
    void ZoomEAdatta();
    void AcquisisciRestituisceIlPercorso();
    void Errori_data();
    void Errori();
};

// The day has no leading zero and the month is three capitals. In all six months the Italian
// abbreviation differs from the English one, so an English month name would fail.
void TestAcquisizioneScanner::DataInItaliano_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("testo");
    QTest::newRow("maggio") << QDate(2011, 5, 5) << QStringLiteral("5 MAG 2011");
    QTest::newRow("gennaio") << QDate(2007, 1, 1) << QStringLiteral("1 GEN 2007");
    QTest::newRow("giugno") << QDate(2009, 6, 30) << QStringLiteral("30 GIU 2009");
    QTest::newRow("agosto") << QDate(2010, 8, 12) << QStringLiteral("12 AGO 2010");
    QTest::newRow("settembre") << QDate(2008, 9, 9) << QStringLiteral("9 SET 2008");
    QTest::newRow("dicembre") << QDate(2012, 12, 31) << QStringLiteral("31 DIC 2012");
}

void TestAcquisizioneScanner::DataInItaliano()
{
    QFETCH(QDate, data);
    QFETCH(QString, testo);
    QCOMPARE(DataTimbro(data), testo);
}

void TestAcquisizioneScanner::PaginaTimbrataDalDispositivoDiProva()
{
    AMBIENTE_DELLA_RIGA(Ambiente);
    // 80 x 100 mm at 325 dpi: 1023 pixels across, where the stamp keeps its own size.
    QVERIFY(SaneProva::Configura({QStringLiteral("resolution 325.0")}));
    AcquisizioneScanner w;
    QSignalSpy confermata(&w, &AcquisizioneScanner::Confermata);
    QCOMPARE(w.windowTitle(), QStringLiteral(" Dovi (Ver. Febbraio 2007) -  Acquisizione documento via scanner"));
    for (const char* nome : {"ImgEdit1", "ImgEdit2"})
        QVERIFY2(w.findChild<QWidget*>(QString::fromLatin1(nome)), nome);
    const QList<QPair<const char*, QString>> pulsanti = {
        {"cmdRuotaDx", QStringLiteral("Ruota (dx)")},       {"cmdRuotaSx", QStringLiteral("Ruota (sx)")},
        {"cmdZoomOut", QStringLiteral("Zoom ( -- )")},      {"cmdZoomIn", QStringLiteral("Zoom ( + )")},
        {"cmdZoomAdatta", QStringLiteral("Adatta ( <--> )")}, {"cmdConferma", QStringLiteral("Conferma")}};
    for (const auto& [nome, testo] : pulsanti) {
        auto* p = w.findChild<QPushButton*>(QString::fromLatin1(nome));
        QVERIFY2(p, nome);
        QCOMPARE(p->text(), testo);
    }

    // Carica scans, writes the page to the archive folder and prepares the stamp, all before
    // "Conferma".
    w.Carica(Etichetta, a.archivio.path());
    QCOMPARE(a.dialoghi.UltimoMessaggio(), QString());
    QCOMPARE(w.PercorsoFile(), a.Pagina());
    const QImage scansionata = LeggiTiff(a.Pagina());
    // 80 mm at 325 dpi are 1023.6 pixels and 100 mm are 1279.5; the fractions are dropped.
    QCOMPARE(scansionata.size(), QSize(1023, 1279));
    // The file holds the bare page until "Conferma", so the red found later can come from nothing
    // but the confirmation.
    QCOMPARE(PixelRossi(scansionata, scansionata.rect()), 0);
    QVERIFY(QFile::exists(a.programma.filePath(QStringLiteral("timbro.bmp"))));
    // The stamp takes 1 / 4.25 of the page width: 1023 / 4.25 = 240.7 pixels for a picture 240
    // wide gives 96 x 240.7 / 240 = 96.28, cut to 96.
    QCOMPARE(w.ScalaTimbro(), 96);
    QCOMPARE(w.AngoloTimbro(), 0);
    QCOMPARE(w.Timbro().size(), QSize(240, 96));

    Clic(w, "cmdConferma");
    QCOMPARE(a.dialoghi.UltimoMessaggio(), QString());
    QCOMPARE(confermata.size(), 1);
    QCOMPARE(confermata.at(0).at(0).toString(), a.Pagina());
    QCOMPARE(w.PercorsoConfermato(), a.Pagina());
    QCOMPARE(w.result(), int(QDialog::Accepted));

    // Read from disk again, as the confirmation rewrites the same file.
    const QImage timbrata = LeggiTiff(a.Pagina());
    QCOMPARE(timbrata.size(), QSize(1023, 1279));
    // The date and the label in red where the stamp lies, from (10, 10); red nowhere else.
    const QPoint origine = PuntoTimbroPagina;
    QVERIFY(PixelRossi(timbrata, QRect(origine + PuntiPrimoTimbro.data, QSize(110, 16))) > 40);
    QVERIFY(PixelRossi(timbrata, QRect(origine + PuntiPrimoTimbro.etichetta, QSize(110, 16))) > 40);
    // Equal counts for the whole page and for the stamp's rectangle mean that no red lies outside
    // it.
    QCOMPARE(PixelRossi(timbrata, timbrata.rect()),
             PixelRossi(timbrata, QRect(origine, QSize(240, 96))));
    // The stamp's own frame is there too, and the page outside it is untouched.
    QCOMPARE(timbrata.pixel(origine.x() + 120, origine.y()), qRgb(0, 0, 128));
    QCOMPARE(timbrata.pixel(600, 700), qRgb(255, 255, 255));
}

void TestAcquisizioneScanner::Rotazioni_data()
{
    QTest::addColumn<QStringList>("giri");
    QTest::addColumn<int>("angolo");
    QTest::addColumn<int>("quarti"); // clockwise quarter turns of the stamp
    const QString dx = QStringLiteral("dx"), sx = QStringLiteral("sx");
    QTest::newRow("una a destra") << QStringList{dx} << 900 << 1;
    // Angles are in tenths of a degree, 900 for a quarter. The fourth right turn shows 3600 and
    // not 0, and the next one starts again at 900, as the row below expects.
    QTest::newRow("quattro a destra: come prima") << QStringList{dx, dx, dx, dx} << 3600 << 0;
    QTest::newRow("cinque a destra") << QStringList{dx, dx, dx, dx, dx} << 900 << 1;
    // A left turn from 0 wraps to 2700; four of them pass through 1800 and 900 and end at 0,
    // unlike four to the right.
    QTest::newRow("una a sinistra") << QStringList{sx} << 2700 << 3;
    QTest::newRow("due a sinistra") << QStringList{sx, sx} << 1800 << 2;
    QTest::newRow("quattro a sinistra") << QStringList{sx, sx, sx, sx} << 0 << 0;
    QTest::newRow("a destra e indietro") << QStringList{dx, sx} << 0 << 0;
}

void TestAcquisizioneScanner::Rotazioni()
{
    QFETCH(QStringList, giri);
    QFETCH(int, angolo);
    QFETCH(int, quarti);
    Ambiente a(Motore::SQLite);
    QVERIFY(a.db.Pronto());
    ScannerProva scanner;
    // A page as wide as the stamp's scale of 96 dpi asks: the stamp keeps the picture's pixels.
    scanner.pagina = QImage(1020, 1320, QImage::Format_RGB32);
    scanner.pagina.fill(Qt::white);
    AcquisizioneScanner w;
    w.Carica(Etichetta, a.archivio.path());
    QCOMPARE(a.dialoghi.UltimoMessaggio(), QString());
    QCOMPARE(w.ScalaTimbro(), 96);
    const QImage primo = w.Timbro().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(primo.size(), FiguraTimbro().size());
    QVERIFY(!primo.isNull());
    // Taken before the turns, for the comparison at the end of the test.
    const QImage paginaPrima = w.PaginaMostrata();

    for (const QString& verso : giri)
        Clic(w, verso == QLatin1String("dx") ? "cmdRuotaDx" : "cmdRuotaSx");
    QCOMPARE(a.dialoghi.UltimoMessaggio(), QString());
    QCOMPARE(w.AngoloTimbro(), angolo);
    // The turn rebuilds the stamp with the texts at their turned points, then turns it.
    const QImage atteso = w.Timbro().convertToFormat(QImage::Format_ARGB32);
    // An odd number of quarters swaps the sides: 240 x 96 becomes 96 x 240.
    QCOMPARE(atteso.size(), quarti % 2 ? primo.size().transposed() : primo.size());
    // Completes the full circle to set the stamp upright: after 1 quarter 3 more are needed, after
    // 0 none, which is why the remainder is taken.
    const QImage diritto = Girato(atteso, (4 - quarti) % 4);
    // Both sets of points are tried on both stamps. Finding 2 on one and 0 on the other shows that
    // the texts moved, and that the two sets are far enough apart to be told from each other.
    QCOMPARE(RossoNeiPunti(diritto, PuntiTimbroGirato), 2);
    QCOMPARE(RossoNeiPunti(diritto, PuntiPrimoTimbro), 0);
    QCOMPARE(RossoNeiPunti(primo, PuntiPrimoTimbro), 2);
    QCOMPARE(RossoNeiPunti(primo, PuntiTimbroGirato), 0);
    // Only red moved: the picture under the texts is the first stamp's.
    QCOMPARE(diritto.pixel(120, 0), primo.pixel(120, 0));
    QCOMPARE(diritto.pixel(5, 5), primo.pixel(5, 5));

    // Only the turned stamp is on the page, at the same place.
    const QImage mostrata = w.PaginaMostrata();
    const QPoint o = PuntoTimbroPagina;
    // Two opposite corners and an inner point, which lies within the stamp whether upright or on
    // its side.
    for (const QPoint p : {QPoint(0, 0), QPoint(atteso.width() - 1, atteso.height() - 1), QPoint(50, 40)})
        QCOMPARE(mostrata.pixel(o + p), atteso.pixel(p));
    const QRect dopo(o, atteso.size());
    // The area covers the stamp in both positions, so remains of an earlier one would show. The
    // first stamp's lower frame line, for example, is at y = 10 + 95 = 105, which a step of 3
    // meets.
    for (int y = 0; y < 260; y += 3)
        for (int x = 0; x < 260; x += 3)
            if (!dopo.contains(x, y))
                QCOMPARE(mostrata.pixel(x, y), qRgb(255, 255, 255));
    // Even back at its first orientation the stamp differs from the one first loaded, because its
    // texts now sit at the turned points.
    if (quarti == 0)
        QVERIFY(mostrata != paginaPrima);
}

void TestAcquisizioneScanner::CopiaDelTimbro_data()
{
    QTest::addColumn<bool>("conTimbro");
    // The template is written over an older copy at every loading; without it the copy serves.
    QTest::newRow("il modello rinnova la copia") << true;
    QTest::newRow("senza il modello vale la copia") << false;
}

void TestAcquisizioneScanner::CopiaDelTimbro()
{
    QFETCH(bool, conTimbro);
    Ambiente a(Motore::SQLite, conTimbro);
    QVERIFY(a.db.Pronto());
    ScannerProva scanner;
    // Half the size of the template's picture, so the size of the file tells which of the two was
    // used.
    QImage copia = FiguraTimbro().scaled(120, 48);
    copia.setDotsPerMeterX(3780);
    // The path depends on the configuration folder, so Ambiente has to be built before the copy is
    // saved.
    QVERIFY(copia.save(AcquisizioneScanner::PercorsoFileTimbro(), "BMP"));

    AcquisizioneScanner w;
    w.Carica(Etichetta, a.archivio.path());
    // A missing template goes unreported as long as a copy exists; with neither, Errori expects a
    // message.
    QVERIFY(a.dialoghi.mostrati.isEmpty());
    const QSize figura = QImage(AcquisizioneScanner::PercorsoFileTimbro()).size();
    QCOMPARE(figura, conTimbro ? QSize(240, 96) : QSize(120, 48));
    // A page of 600 pixels: the stamp takes its 1 / 4.25.
    QCOMPARE(w.ScalaTimbro(), conTimbro ? 56 : 112);
    QCOMPARE(w.Timbro().width(), 140);
    QVERIFY(PixelRossi(w.PaginaMostrata(), QRect(PuntoTimbroPagina, w.Timbro().size())) > 0);
}

void TestAcquisizioneScanner::ZoomEAdatta()
{
    Ambiente a(Motore::SQLite);
    QVERIFY(a.db.Pronto());
    ScannerProva scanner;
    AcquisizioneScanner w;
    w.Carica(Etichetta, a.archivio.path());
    w.show();
    // The viewer has its real size once the window is exposed, and the fitted zoom depends on it.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The page appears whole, as large as the viewer allows.
    auto* vista = w.findChild<QGraphicsView*>(QStringLiteral("ImgEdit1"));
    QVERIFY(vista);
    // True when the 600 x 800 page fits the viewer and fills more than nine tenths of it in at
    // least one direction; the second half rejects a page that fits merely because it is tiny.
    const auto intera = [&] {
        const QSize area = vista->viewport()->size();
        const QSize pagina(600 * w.Zoom() / 100, 800 * w.Zoom() / 100);
        return pagina.width() <= area.width() && pagina.height() <= area.height() &&
               (pagina.width() > area.width() * 9 / 10 || pagina.height() > area.height() * 9 / 10);
    };
    // Retried, since the layout may still be settling just after the window appears.
    QTRY_VERIFY(intera());
    const int adattato = w.Zoom();
    Clic(w, "cmdZoomIn");
    Clic(w, "cmdZoomIn");
    // Each click is worth 7 percentage points, added to the fitted value and not multiplied.
    QCOMPARE(w.Zoom(), adattato + 14);
    // m11 is the horizontal scale factor, so a zoom of 64 must show as 0.64.
    QCOMPARE(vista->transform().m11(), (adattato + 14) / 100.0);
    Clic(w, "cmdZoomOut");
    QCOMPARE(w.Zoom(), adattato + 7);
    Clic(w, "cmdZoomAdatta");
    QVERIFY(intera());
    // Zooming out as far as it goes stops short of nothing.
    for (int i = 0; i < 20; ++i)
        Clic(w, "cmdZoomOut");
    // Twenty clicks ask for 140 points less; the zoom must stay at 1 or more, because a scale of 0
    // would leave nothing to show or enlarge again.
    QVERIFY(w.Zoom() >= 1);
    QVERIFY(a.dialoghi.mostrati.isEmpty());
}

void TestAcquisizioneScanner::AcquisisciRestituisceIlPercorso()
{
    Ambiente a(Motore::SQLite);
    QVERIFY(a.db.Pronto());
    ScannerProva scanner;
    // Acquisisci is given no device name, so the one the scanner records below must come from this
    // setting.
    Installazione::Corrente().DispositivoScanner = QStringLiteral("test:1");
    // Once the window is up: click the button, or close the window when there is none.
    const auto allaFinestra = [](const char* pulsante) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, pulsante] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<AcquisizioneScanner*>(w); f && f->isVisible()) {
                    // The timer is stopped before the click or the close, so it cannot fire again
                    // while they are handled. deleteLater() destroys it later from the event loop,
                    // which leaves it valid for stop().
                    timer->deleteLater();
                    timer->stop();
                    if (pulsante)
                        f->findChild<QPushButton*>(QString::fromLatin1(pulsante))->click();
                    else
                        f->close();
                    // Leaves at once: after the click or the close the remaining widgets in the
                    // list are of no interest.
                    return;
                }
        });
        timer->start(10);
    };

    allaFinestra("cmdConferma");
    QCOMPARE(AcquisizioneScanner::Acquisisci(Etichetta, a.archivio.path()), a.Pagina());
    QCOMPARE(scanner.dispositivi, QStringList{QStringLiteral("test:1")});
    QVERIFY(!LeggiTiff(a.Pagina()).isNull());

    // Closed without "Conferma": the page stays as scanned, nothing comes back. Scanning again for
    // the same document replaces the page.
    scanner.pagina.fill(Qt::black);
    allaFinestra(nullptr);
    QCOMPARE(AcquisizioneScanner::Acquisisci(Etichetta, a.archivio.path()), QString());
    const QImage riscansionata = LeggiTiff(a.Pagina());
    // A black centre proves that the second scan replaced the first page, and the lack of red that
    // neither the old stamp nor a new one is in the file.
    QCOMPARE(riscansionata.pixel(300, 400), qRgb(0, 0, 0));
    QCOMPARE(PixelRossi(riscansionata, riscansionata.rect()), 0);
    QVERIFY(a.dialoghi.mostrati.isEmpty());
}

void TestAcquisizioneScanner::Errori_data()
{
    // Each row carries its own steps: "prepara" runs before the window is made,
    // "primaDiConfermare" between loading and "Conferma".
    QTest::addColumn<std::function<void(Ambiente&, ScannerProva&)>>("prepara");
    QTest::addColumn<bool>("conTimbro");
    QTest::addColumn<bool>("pagina"); // the page is shown after the failure
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<std::function<void(Ambiente&)>>("primaDiConfermare");
    QTest::addColumn<QString>("messaggioConferma");

    using Prepara = std::function<void(Ambiente&, ScannerProva&)>;
    using Prima = std::function<void(Ambiente&)>;
    // Takes the scripted scanner away, so that the window goes through SANE with the given
    // settings. The returned function copies its arguments because it runs in the test, long after
    // this function has ended.
    const auto sane = [](QStringList impostazioni, bool conBackend) -> Prepara {
        return [=](Ambiente&, ScannerProva&) {
            Scanner::Imposta(nullptr);
            QVERIFY(SaneProva::Configura(impostazioni, conBackend));
        };
    };
    const Prima niente = [](Ambiente&) {};
    const QString nessunaPagina = QStringLiteral("Nessuna pagina acquisita: non c'è nulla da salvare.");

    QTest::newRow("nessuno scanner") << sane({}, false) << true << false
                                     << QStringLiteral("Nessuno scanner disponibile.") << niente << nessunaPagina;
    QTest::newRow("scanner che si inceppa a meta'")
        << sane({QStringLiteral("read-status-code SANE_STATUS_JAMMED")}, true) << true << false
        << QStringLiteral("L'acquisizione dallo scanner \"test:0\" si è interrotta: carta inceppata nell'alimentatore.")
        << niente << nessunaPagina;
    QTest::newRow("scansione annullata") << Prepara([](Ambiente&, ScannerProva& s) {
        s.attendiAnnullamento = true;
        // Armed here because Carica does not come back before the scan is over; the scripted
        // scanner waits for the cancellation.
        AnnullaAllaComparsa();
    }) << true << false << QStringLiteral("Acquisizione annullata.")
                                         << niente << nessunaPagina;
    // Neither template nor copy exists: the scanned page is shown and kept, but without a stamp it
    // cannot be confirmed.
    QTest::newRow("modello Timbro assente")
        << Prepara([](Ambiente&, ScannerProva&) {}) << false << true
        << QStringLiteral("Il modello \"Timbro\" non è presente tra i modelli dei documenti: il timbro del protocollo "
                          "non può essere preparato.")
        << niente << QStringLiteral("Il timbro del protocollo non è stato preparato: la pagina non viene salvata.");
    // The table goes after the template was stored in it. The text expected is SQLite's own, which
    // fits as Errori uses that engine alone.
    QTest::newRow("errore del database")
        << Prepara([](Ambiente&, ScannerProva&) { Esegui(CnPrincipale, Sql("DROP TABLE tbModelli")); }) << true
        << true
        << QStringLiteral("no such table: TbModelli") << niente
        << QStringLiteral("Il timbro del protocollo non è stato preparato: la pagina non viene salvata.");
    // The scan itself works here, yet a page that cannot be written is not shown either.
    QTest::newRow("cartella dell'archivio inesistente")
        << Prepara([](Ambiente& a, ScannerProva&) { QVERIFY(a.archivio.remove()); }) << true << false
        << QStringLiteral("la cartella non esiste") << niente << nessunaPagina;
    // Loading succeeds, hence the empty first message; "%1" in the second stands for the page's
    // path, which Errori fills in.
    QTest::newRow("cartella dell'archivio sparita prima della conferma")
        << Prepara([](Ambiente&, ScannerProva&) {}) << true << true << QString()
        << Prima([](Ambiente& a) { QVERIFY(a.archivio.remove()); })
        << QStringLiteral("Impossibile scrivere il file \"%1\": la cartella non esiste.");
}

void TestAcquisizioneScanner::Errori()
{
    QFETCH(std::function<void(Ambiente&, ScannerProva&)>, prepara);
    QFETCH(bool, conTimbro);
    QFETCH(bool, pagina);
    QFETCH(QString, messaggio);
    QFETCH(std::function<void(Ambiente&)>, primaDiConfermare);
    QFETCH(QString, messaggioConferma);
    Ambiente a(Motore::SQLite, conTimbro);
    QVERIFY(a.db.Pronto());
    ScannerProva scanner;
    prepara(a, scanner);

    AcquisizioneScanner w;
    QSignalSpy confermata(&w, &AcquisizioneScanner::Confermata);
    w.Carica(Etichetta, a.archivio.path());
    if (messaggio.isEmpty()) {
        QVERIFY(a.dialoghi.mostrati.isEmpty());
    } else {
        // One failure gives one box, even when it stops several later steps.
        QCOMPARE(a.dialoghi.mostrati.size(), 1);
        const BoxMostrato box = a.dialoghi.mostrati.first();
        // The box may say more than the row's text, such as the path or a database detail, so a
        // part is enough.
        QVERIFY2(box.testo.contains(messaggio), qPrintable(box.testo));
        QCOMPARE(box.titolo, QStringLiteral("Errore:"));
        QCOMPARE(box.icona, Icona::Critica);
    }
    // One flag serves both checks: the window shows a page exactly when its file is in the
    // archive.
    QCOMPARE(w.PaginaMostrata().isNull(), !pagina);
    QCOMPARE(QFile::exists(a.Pagina()), pagina);

    // The window stays usable and hands nothing back.
    a.dialoghi.Pulisci();
    primaDiConfermare(a);
    // The zoom buttons must stay silent even when there is no page to zoom.
    for (const char* nome : {"cmdZoomIn", "cmdZoomOut", "cmdZoomAdatta"})
        Clic(w, nome);
    QVERIFY(a.dialoghi.mostrati.isEmpty());
    Clic(w, "cmdConferma");
    QCOMPARE(a.dialoghi.Messaggi().size(), 1);
    // The confirmation's message is compared whole; rows without "%1" pass through replace()
    // unchanged.
    QCOMPARE(a.dialoghi.UltimoMessaggio(),
             QString(messaggioConferma).replace(QStringLiteral("%1"), QDir::toNativeSeparators(a.Pagina())));
    QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Errore:"));
    // No signal, no path and no accepted result: a caller relying on any of the three sees that
    // nothing was confirmed.
    QCOMPARE(confermata.size(), 0);
    QCOMPARE(w.PercorsoConfermato(), QString());
    QVERIFY(w.result() != QDialog::Accepted);
}

QTEST_MAIN(TestAcquisizioneScanner)
#include "TestAcquisizioneScanner.moc"
