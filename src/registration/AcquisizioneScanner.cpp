/*
 * Scans one sheet to a TIFF, lays the protocol stamp on it and, on confirmation, writes the
 * stamped page over the same file. Acquisisci drives the sequence: Carica scans, reads the page
 * back and builds the stamp before the window is shown, then the modal loop runs, then the
 * confirmed path is read. Three images are shared by the methods: m_pagina stays as scanned,
 * m_timbro is the current stamp, and m_mostrata is the two combined, both displayed and saved. A
 * null m_pagina or m_timbro records an earlier failure, and confirmation refuses to save on
 * either.
 */
#include "registration/AcquisizioneScanner.h"
#include "ui_AcquisizioneScanner.h"

#include "common/Comuni.h"
#include "common/Installazione.h"
#include "config/Configurazione.h"
#include "data/Connessione.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "platform/Scanner.h"
#include "platform/Sistema.h"
#include "registration/Timbro.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {
// Percentage points added or taken by one click, so 100 goes to 107 or 93.
constexpr int PassoZoom = 7;
constexpr int ZoomMinimo = 1;
constexpr int ZoomMassimo = 1000;
constexpr int LimitePaginaMB = 1024;
} // namespace

AcquisizioneScanner::AcquisizioneScanner(QWidget* parent)
    : QDialog(parent), m_ui(new Ui::AcquisizioneScanner), m_scena(new QGraphicsScene(this)),
      m_vista(new QGraphicsPixmapItem)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_vista->setTransformationMode(Qt::SmoothTransformation);
    // From here the scene owns the item, and the dialog owns the scene, so neither is deleted by
    // hand.
    m_scena->addItem(m_vista);
    m_ui->ImgEdit1->setScene(m_scena);
    m_ui->ImgEdit1->setDragMode(QGraphicsView::ScrollHandDrag);

    connect(m_ui->cmdRuotaDx, &QPushButton::clicked, this, &AcquisizioneScanner::cmdRuotaDx_Click);
    connect(m_ui->cmdRuotaSx, &QPushButton::clicked, this, &AcquisizioneScanner::cmdRuotaSx_Click);
    connect(m_ui->cmdZoomIn, &QPushButton::clicked, this, &AcquisizioneScanner::cmdZoomIn_Click);
    connect(m_ui->cmdZoomOut, &QPushButton::clicked, this, &AcquisizioneScanner::cmdZoomOut_Click);
    connect(m_ui->cmdZoomAdatta, &QPushButton::clicked, this, &AcquisizioneScanner::cmdZoomAdatta_Click);
    connect(m_ui->cmdConferma, &QPushButton::clicked, this, &AcquisizioneScanner::cmdConferma_Click);
}

// Defined here and not in the header because QScopedPointer needs the complete Ui type to delete
// it, and the header only declares that type.
AcquisizioneScanner::~AcquisizioneScanner() = default;

QString AcquisizioneScanner::Acquisisci(const QString& etichetta, const QString& cartellaArchivio,
                                        QWidget* proprietario)
{
    AcquisizioneScanner finestra(proprietario);
    // Runs before exec(), so the first thing the user sees is the finished page. After a failed
    // scan the window still opens, without a page.
    finestra.Carica(etichetta, cartellaArchivio);
    CentraFinestra(&finestra);
    finestra.exec();
    return finestra.PercorsoConfermato();
}

QString AcquisizioneScanner::PercorsoFileTimbro()
{
    return CartellaConfigurazione() + QStringLiteral("/timbro.bmp");
}

void AcquisizioneScanner::Errore(const QString& motivo)
{
    Dialoghi::Corrente().Messaggio(motivo, TitoloErrore, Icona::Critica);
}

void AcquisizioneScanner::Carica(const QString& etichetta, const QString& cartellaArchivio)
{
    m_etichetta = etichetta;
    m_percorsoFile = QDir(cartellaArchivio).filePath(etichetta + QStringLiteral(".tif"));

    // The window is not shown yet: the progress stands over the one that opened it.
    const EsitoScansione esito = ScansionaConAvanzamento(
        parentWidget(), Installazione::Corrente().DispositivoScanner, m_percorsoFile);
    // Leaving here keeps m_pagina and m_timbro null; the zoom to fit and the confirmation both
    // test for that.
    if (!esito.Riuscito()) {
        Errore(esito.motivo);
        return;
    }
    CursoreAttesa attesa;
    QImageReader lettore(m_percorsoFile);
    // Qt refuses images above 128 MB by default: an A4 page in colour at 600 dpi is larger.
    const int limite = QImageReader::allocationLimit();
    // The limit is shared by the whole process, so it is raised for this one read and put back
    // right after it. A limit of 128 becomes 1024, one already at 2048 stays, and 0 is left alone
    // because raising it to 1024 would introduce a limit.
    if (limite > 0) // 0: no limit at all
        QImageReader::setAllocationLimit(std::max(limite, LimitePaginaMB));
    m_pagina = lettore.read();
    QImageReader::setAllocationLimit(limite);
    if (m_pagina.isNull()) {
        Errore(QStringLiteral("Impossibile leggere la pagina acquisita \"%1\": %2.")
                   .arg(QDir::toNativeSeparators(m_percorsoFile), lettore.errorString()));
        return;
    }
    // QPainter cannot draw on indexed images, which is how a grey or black and white scan may be
    // read; RGB32 lets MostraPagina lay a coloured stamp on it.
    m_pagina = m_pagina.convertToFormat(QImage::Format_RGB32);
    // The stamp's scale depends on the page width, so the page must be read first; MostraPagina
    // comes last because it combines both. It also runs when the stamp failed, and then shows the
    // bare page.
    PreparaTimbro(m_pagina.width());
    MostraPagina();
}

// Runs for the first build and again at each turn, so a picture file that has gone missing is
// reported at that moment too.
QImage AcquisizioneScanner::LeggiFiguraTimbro()
{
    const QString percorso = PercorsoFileTimbro();
    if (!QFileInfo::exists(percorso)) {
        Errore(QStringLiteral("Il modello \"Timbro\" non è presente tra i modelli dei documenti: "
                              "il timbro del protocollo non può essere preparato."));
        return {};
    }
    QImageReader lettore(percorso);
    const QImage figura = lettore.read();
    if (figura.isNull())
        Errore(QStringLiteral("Impossibile leggere l'immagine del timbro \"%1\": %2.")
                   .arg(QDir::toNativeSeparators(percorso), lettore.errorString()));
    return figura;
}

QImage AcquisizioneScanner::StampoDaFigura(const QImage& figura, const PuntiTimbro& punti) const
{
    return ScriviTimbro(figura, Sistema::Corrente().Adesso().date(), m_etichetta, punti);
}

bool AcquisizioneScanner::PreparaTimbro(int larghezzaPagina)
{
    // Cleared first, so that every early return below leaves a null stamp and the page cannot be
    // confirmed.
    m_timbro = QImage();
    const QString percorso = PercorsoFileTimbro();
    try {
        Recordset rs;
        ApriRecordset(rs, CnPrincipale,
                      Sql("SELECT NrProtocollo AS Elem FROM TbModelli WHERE Descrizione = ") +
                          V(QStringLiteral("Timbro")) + Sql(" ORDER BY NrProtocollo LIMIT 1"));
        // No template row gives 0, which skips the extraction below.
        const qint64 chiave = rs.Fine() ? 0 : rs.Valore(QStringLiteral("Elem")).toLongLong();
        ChiudiRecordset(rs);
        // Without the template the copy left by an earlier loading is used.
        if (chiave > 0 && !EstraiFileDaCampo(CnPrincipale, QStringLiteral("tbModelli"), chiave, percorso)) {
            Errore(QStringLiteral("Impossibile scrivere l'immagine del timbro \"%1\".")
                       .arg(QDir::toNativeSeparators(percorso)));
            return false;
        }
    } catch (const ErroreDatabase& e) {
        // Unlike a missing template, a database error ends the build even if an older picture is
        // still on disk.
        Errore(e.Descrizione());
        return false;
    }
    const QImage figura = LeggiFiguraTimbro();
    if (figura.isNull())
        return false;
    QString motivo;
    // Kept in a member because RuotaTimbro reuses it; zero or less means failure, with the reason
    // in motivo.
    m_scalaTimbro = ::ScalaTimbro(larghezzaPagina, figura, &motivo);
    if (m_scalaTimbro <= 0) {
        Errore(motivo);
        return false;
    }
    m_timbro = AdattaTimbro(StampoDaFigura(figura, PuntiPrimoTimbro), m_scalaTimbro, 0);
    m_angoloTimbro = 0;
    MostraTimbro();
    return true;
}

void AcquisizioneScanner::MostraTimbro()
{
    // Only this preview is shrunk or enlarged; m_timbro keeps the size at which it is laid on the
    // page.
    m_ui->ImgEdit2->setPixmap(QPixmap::fromImage(
        m_timbro.scaled(m_ui->ImgEdit2->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool AcquisizioneScanner::RuotaTimbro(const QString& verso)
{
    m_angoloTimbro = AngoloDopo(m_angoloTimbro, verso);
    // Rebuilt from the picture each time, so turns never blur the stamp.
    const QImage figura = LeggiFiguraTimbro();
    if (figura.isNull())
        return false;
    // Without a scale the first build already failed and said why.
    if (m_scalaTimbro <= 0)
        return false;
    // An angle of 3600 or more is drawn as 0, while m_angoloTimbro keeps the value that the next
    // turn starts from. A turned stamp takes its own set of text positions, not those of the first
    // build.
    m_timbro = AdattaTimbro(StampoDaFigura(figura, PuntiTimbroGirato), m_scalaTimbro,
                            m_angoloTimbro < 3600 ? m_angoloTimbro : 0);
    MostraTimbro();
    return true;
}

void AcquisizioneScanner::MostraPagina()
{
    // Only the last stamp is on the page: it is laid anew on the page as scanned.
    m_mostrata = m_pagina;
    if (!m_mostrata.isNull() && !m_timbro.isNull()) {
        // m_mostrata shares its pixels with m_pagina until the painter opens; Qt then detaches the
        // copy, so the scanned page stays free of stamps.
        QPainter pittore(&m_mostrata);
        pittore.drawImage(PuntoTimbroPagina, m_timbro);
    }
    m_vista->setPixmap(QPixmap::fromImage(m_mostrata));
    m_scena->setSceneRect(m_vista->boundingRect());
}

void AcquisizioneScanner::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The whole page is in view when the window first appears, once its layout has settled.
    if (!m_adattata) {
        // Later show events keep the zoom the user has chosen.
        m_adattata = true;
        QTimer::singleShot(0, this, &AcquisizioneScanner::cmdZoomAdatta_Click);
    }
}

void AcquisizioneScanner::ImpostaZoom(int zoom)
{
    // A step past the range is ignored, not cut to the limit: from 5, one step out would give -2,
    // so the zoom stays at 5.
    if (zoom < ZoomMinimo || zoom > ZoomMassimo)
        return;
    m_zoom = zoom;
    m_ui->ImgEdit1->setTransform(QTransform::fromScale(zoom / 100.0, zoom / 100.0));
}

void AcquisizioneScanner::cmdRuotaDx_Click()
{
    RuotaTimbro(QStringLiteral("DX"));
    MostraPagina();
}

void AcquisizioneScanner::cmdRuotaSx_Click()
{
    RuotaTimbro(QStringLiteral("SX"));
    MostraPagina();
}

void AcquisizioneScanner::cmdZoomIn_Click() { ImpostaZoom(m_zoom + PassoZoom); }

void AcquisizioneScanner::cmdZoomOut_Click() { ImpostaZoom(m_zoom - PassoZoom); }

void AcquisizioneScanner::cmdZoomAdatta_Click()
{
    // Also guards the divisions below against a page of zero width or height.
    if (m_pagina.isNull())
        return;
    // The room without scroll bars, which a fitting page does not need.
    const QSize area = m_ui->ImgEdit1->maximumViewportSize() - QSize(16, 16);
    // The tighter side decides. For an area of 800 x 600 and a page of 2480 x 3508 the ratios are
    // 0.322 and 0.171, so the zoom becomes 17; dropping the decimals keeps the page inside the
    // area.
    const double fattore =
        std::min(double(area.width()) / m_pagina.width(), double(area.height()) / m_pagina.height());
    // Clamped because ImpostaZoom would ignore a 0 and leave the old zoom in place.
    ImpostaZoom(std::clamp(int(fattore * 100), ZoomMinimo, ZoomMassimo));
    m_ui->ImgEdit1->centerOn(m_vista);
}

void AcquisizioneScanner::cmdConferma_Click()
{
    // Tested before the stamp: after a failed scan both are missing, and the page is the cause to
    // report.
    if (m_pagina.isNull()) {
        Errore(QStringLiteral("Nessuna pagina acquisita: non c'è nulla da salvare."));
        return;
    }
    if (m_timbro.isNull()) {
        Errore(QStringLiteral("Il timbro del protocollo non è stato preparato: la pagina non viene salvata."));
        return;
    }
    QString motivo;
    {
        CursoreAttesa attesa;
        // Saves the very image on screen. On failure the window stays open and m_confermato stays
        // as it was, so the user can try again.
        if (!ScriviTiff(m_mostrata, m_percorsoFile, &motivo)) {
            Errore(motivo);
            return;
        }
    }
    // Set before the signal, so a slot that asks for PercorsoConfermato already gets the path.
    m_confermato = m_percorsoFile;
    emit Confermata(m_confermato);
    accept();
}
