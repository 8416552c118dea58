// The real scanner: each scan runs in its own helper process, dovi-scansione, beside the program.
// SANE backends read the device on threads or forked processes of their own and stop them
// abruptly when a scan is cancelled or fails, which can leave the process's memory allocator
// locked; in a process of its own that cannot hang the program, and a helper that stops
// answering is killed.
//
// The helper writes "A <percent>" lines while it reads and one "E <state> <reason>" line at the
// end; any line on its standard input (or its end) cancels the scan.

#include "platform/Scanner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <optional>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// How long the helper may take to stop once asked, or to exit once it has given its result.
constexpr int AttesaChiusuraMs = 5000;

QString g_programma;

QString ProgrammaScansione()
{
    return g_programma.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/dovi-scansione")
                                 : g_programma;
}

class ScannerEsterno final : public Scanner
{
public:
    EsitoScansione Scansiona(const QString& dispositivo, const QString& percorso,
                             const std::function<void(int)>& avanzamento, const std::atomic<bool>& annulla) override
    {
        QProcess aiutante;
        aiutante.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The helper holds the device: it must not outlive the program, even a killed one. The kernel
        // kills it when the thread that starts it ends, and this thread waits for the helper anyway.
        const pid_t programma = ::getpid();
        aiutante.setChildProcessModifier([programma] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The program may have gone before the request was in place.
            if (::getppid() != programma)
                ::_exit(127);
        });
        aiutante.start(ProgrammaScansione(), {dispositivo, percorso});
        if (!aiutante.waitForStarted())
            return {EsitoScansione::Fallita,
                    QStringLiteral("Impossibile avviare il programma di acquisizione \"%1\": %2.")
                        .arg(ProgrammaScansione(), aiutante.errorString())};

        std::optional<EsitoScansione> esito;
        bool annullamentoChiesto = false;
        QDeadlineTimer scadenza(QDeadlineTimer::Forever);
        const auto leggiRighe = [&] {
            while (aiutante.canReadLine()) {
                const QString riga = QString::fromUtf8(aiutante.readLine()).trimmed();
                if (riga.startsWith(QLatin1String("A ")) && avanzamento) {
                    avanzamento(riga.mid(2).toInt());
                } else if (riga.startsWith(QLatin1String("E "))) {
                    const int stato = riga.section(u' ', 1, 1).toInt();
                    esito = EsitoScansione{stato == EsitoScansione::Riuscita   ? EsitoScansione::Riuscita
                                           : stato == EsitoScansione::Annullata ? EsitoScansione::Annullata
                                                                                : EsitoScansione::Fallita,
                                           riga.section(u' ', 2)};
                    scadenza.setRemainingTime(AttesaChiusuraMs);
                }
            }
        };
        while (aiutante.state() != QProcess::NotRunning) {
            aiutante.waitForReadyRead(50);
            leggiRighe();
            if (annulla && !annullamentoChiesto && !esito) {
                annullamentoChiesto = true;
                aiutante.write("annulla\n");
                aiutante.waitForBytesWritten(1000);
                scadenza.setRemainingTime(AttesaChiusuraMs);
            }
            if (scadenza.hasExpired()) {
                aiutante.kill();
                aiutante.waitForFinished(AttesaChiusuraMs);
                break;
            }
        }
        leggiRighe();
        if (esito)
            return *esito;
        if (annullamentoChiesto)
            return {EsitoScansione::Annullata, QStringLiteral("Acquisizione annullata.")};
        return {EsitoScansione::Fallita,
                QStringLiteral("Il programma di acquisizione si è interrotto prima di completare la pagina.")};
    }
};

} // namespace

void ImpostaProgrammaScansione(const QString& percorso) { g_programma = percorso; }

Scanner& ScannerSane()
{
    static ScannerEsterno reale;
    return reale;
}
