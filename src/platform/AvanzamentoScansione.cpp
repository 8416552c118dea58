/*
 * Runs a scan on a worker thread while a modal dialog shows its progress and offers to cancel it.
 * A local event loop keeps the interface alive until the worker has finished, and only then is the
 * outcome returned. The worker refers to local variables of this function, so the function must
 * not return before the thread has ended.
 */
#include "platform/Scanner.h"

#include "platform/Dialoghi.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <memory>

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
        // This only asks the worker to stop; the function still waits for it to finish.
        annulla = true;
        dialogo.setLabelText(QStringLiteral("Annullamento dell'acquisizione in corso..."));
        pulsante->setEnabled(false);
        dialogo.show();
    });

    QEventLoop ciclo;
    const std::unique_ptr<QThread> lavoro(QThread::create([&] {
        const auto avanzamento = [&dialogo](int percentuale) {
            // Widgets may be touched only from their own thread, so the update is queued to the
            // dialog; the percentage is copied because it runs later.
            QMetaObject::invokeMethod(
                &dialogo,
                [&dialogo, percentuale] {
                    if (percentuale < 0) {
                        // A negative percentage means unknown progress: the range 0 to 0 turns the
                        // bar into a busy indicator.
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
    // Connected before the start, so that even a very short scan ends the loop.
    QObject::connect(lavoro.get(), &QThread::finished, &ciclo, &QEventLoop::quit);
    lavoro->start();
    dialogo.show();
    ciclo.exec();
    lavoro->wait();
    return esito;
}
