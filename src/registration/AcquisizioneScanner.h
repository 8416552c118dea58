#pragma once

#include <QDialog>
#include <QImage>
#include <QScopedPointer>

struct PuntiTimbro;

namespace Ui {
class AcquisizioneScanner;
}
class QGraphicsPixmapItem;
class QGraphicsScene;

// Acquires the paper of a new registration: scans it into the archive folder as "<label>.tif",
// lays the protocol stamp on it, lets the user zoom and turn the stamp, and on "Conferma" burns the
// stamp in and saves the page.
class AcquisizioneScanner : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(AcquisizioneScanner)

public:
    explicit AcquisizioneScanner(QWidget* parent = nullptr);
    ~AcquisizioneScanner() override;

    // The whole use: scans the page of the document whose protocol label (without initials) is
    // `etichetta` into `cartellaArchivio`, shows the window modally and returns the path of the
    // stamped page after "Conferma"; the empty text when the window was closed without it.
    static QString Acquisisci(const QString& etichetta, const QString& cartellaArchivio,
                              QWidget* proprietario = nullptr);

    // Scans and builds the stamp; an error is shown and leaves the window usable with what was done.
    void Carica(const QString& etichetta, const QString& cartellaArchivio);

    void cmdRuotaDx_Click();
    void cmdRuotaSx_Click();
    void cmdZoomIn_Click();
    void cmdZoomOut_Click();
    void cmdZoomAdatta_Click();
    void cmdConferma_Click();

    QString PercorsoFile() const { return m_percorsoFile; }
    // The path handed back by "Conferma"; empty until then.
    QString PercorsoConfermato() const { return m_confermato; }
    int AngoloTimbro() const { return m_angoloTimbro; }
    int ScalaTimbro() const { return m_scalaTimbro; }
    // The stamp as it is laid on the page (null when it could not be built).
    QImage Timbro() const { return m_timbro; }
    // The page as shown: the scanned page with the stamp laid on it.
    QImage PaginaMostrata() const { return m_mostrata; }
    // Zoom of the page viewer, in percent.
    int Zoom() const { return m_zoom; }

    // The stamp picture's file: timbro.bmp in the program's folder.
    static QString PercorsoFileTimbro();

signals:
    // "Conferma" has saved the stamped page.
    void Confermata(const QString& percorso);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    bool PreparaTimbro(int larghezzaPagina);
    bool RuotaTimbro(const QString& verso);
    // The stamp picture from its file; null with a message when it cannot be read.
    QImage LeggiFiguraTimbro();
    // The picture with today's date and the label, written where the first build or a turn puts them.
    QImage StampoDaFigura(const QImage& figura, const PuntiTimbro& punti) const;
    void MostraTimbro();
    void MostraPagina();
    void ImpostaZoom(int zoom);
    void Errore(const QString& motivo);

    const QScopedPointer<Ui::AcquisizioneScanner> m_ui;
    QGraphicsScene* m_scena;
    QGraphicsPixmapItem* m_vista;
    QString m_etichetta;
    QString m_percorsoFile;
    QString m_confermato;
    QImage m_pagina;
    QImage m_timbro;
    QImage m_mostrata;
    int m_angoloTimbro = 0;
    int m_scalaTimbro = 0;
    int m_zoom = 100;
    bool m_adattata = false;
};
