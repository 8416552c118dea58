#include "platform/Scanner.h"

#include "platform/Dialoghi.h"
#include "platform/ScritturaFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <memory>

// The SANE scanner, in ScannerSane.cpp.
Scanner& ScannerSane();

namespace {
Scanner* g_sostituto = nullptr;
}

Scanner& Scanner::Corrente()
{
    return g_sostituto ? *g_sostituto : ScannerSane();
}

void Scanner::Imposta(Scanner* scanner) { g_sostituto = scanner; }

EsitoScansione ScansionaConAvanzamento(QWidget* proprietario, const QString& dispositivo,
                                       const QString& percorso)
{
    Scanner& scanner = Scanner::Corrente();
    std::atomic<bool> annulla{false};
    EsitoScansione esito;

    QProgressDialog dialogo(proprietario);
    dialogo.setObjectName(QLatin1String(NomeAvanzamentoScansione));
    dialogo.setWindowTitle(QLatin1String(NomeApplicazione));
    dialogo.setLabelText(QStringLiteral("Acquisizione del documento dallo scanner in corso..."));
    auto* pulsante = new QPushButton(QStringLiteral("Annulla"), &dialogo);
    dialogo.setCancelButton(pulsante);
    dialogo.setRange(0, 100);
    dialogo.setWindowModality(Qt::ApplicationModal);
    dialogo.setAutoClose(false);
    dialogo.setAutoReset(false);
    dialogo.setMinimumDuration(0);
    // Cancelling hides the dialog; it stays up, without the button, until the worker has stopped, so
    // nothing else can be clicked while the scan is still running.
    QObject::connect(&dialogo, &QProgressDialog::canceled, &dialogo, [&] {
        annulla = true;
        dialogo.setLabelText(QStringLiteral("Annullamento dell'acquisizione in corso..."));
        pulsante->setEnabled(false);
        dialogo.show();
    });

    QEventLoop ciclo;
    const std::unique_ptr<QThread> lavoro(QThread::create([&] {
        const auto avanzamento = [&dialogo](int percentuale) {
            QMetaObject::invokeMethod(
                &dialogo,
                [&dialogo, percentuale] {
                    if (percentuale < 0) {
                        dialogo.setRange(0, 0);
                    } else {
                        dialogo.setRange(0, 100);
                        dialogo.setValue(percentuale);
                    }
                },
                Qt::QueuedConnection);
        };
        esito = scanner.Scansiona(dispositivo, percorso, avanzamento, annulla);
    }));
    QObject::connect(lavoro.get(), &QThread::finished, &ciclo, &QEventLoop::quit);
    lavoro->start();
    dialogo.show();
    ciclo.exec();
    lavoro->wait();
    return esito;
}

bool ScriviTiff(const QImage& immagine, const QString& percorso, QString* motivo)
{
    const auto fallito = [&](const QString& perche) {
        if (motivo)
            *motivo = QStringLiteral("Impossibile scrivere il file \"%1\": %2.").arg(QDir::toNativeSeparators(percorso), perche);
        return false;
    };
    const QFileInfo cartella(QFileInfo(percorso).absolutePath());
    if (!cartella.isDir())
        return fallito(QStringLiteral("la cartella non esiste"));
    QSaveFile file(percorso);
    QString perche;
    if (!ApriScrittura(file, &perche))
        return fallito(cartella.isWritable() ? perche : QStringLiteral("la cartella non è scrivibile"));
    QImageWriter scrittore(&file, "tiff");
    scrittore.setCompression(1); // LZW
    if (!scrittore.write(immagine))
        return fallito(scrittore.errorString());
    if (!ConfermaScrittura(file, &perche))
        return fallito(perche);
    return true;
}
