#include "platform/Shell.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// How long after its start the opener's failure still means that no program took the file.
constexpr qint64 EsitoAperturaMs = 15000;

bool EstensioneUfficio(const QString& estensione)
{
    // Suffixes are listed without the dot, as QFileInfo::suffix() gives them, and compared in
    // lower case, so "DOCX" matches too.
    static const QStringList ufficio = {
        QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("dot"), QStringLiteral("dotx"),
        QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ppt"), QStringLiteral("pptx"),
        QStringLiteral("odt"), QStringLiteral("ott"), QStringLiteral("ods"), QStringLiteral("odp"),
        QStringLiteral("rtf")};
    return ufficio.contains(estensione.toLower());
}

class ShellReale final : public Shell
{
public:
    bool Apri(const QString& percorso, std::function<void()> nonAperto) override
    {
        if (!QFileInfo::exists(percorso))
            return false;
        // xdg-open reports through its exit code whether any program took the file; the asynchronous
        // QDesktopServices call cannot tell "no program for this type" apart. Without a desktop's own
        // opener xdg-open runs the program itself and ends with it, so it is never waited for: the
        // window goes on at once and a failure it reports soon comes back through `nonAperto`.
        const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (xdg.isEmpty())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(percorso));
        // Not owned: it ends on its own, and the program it starts may outlive this one.
        auto* processo = new QProcess;
        processo->setProgram(xdg);
        processo->setArguments({percorso});
        processo->setStandardInputFile(QProcess::nullDevice());
        processo->setStandardOutputFile(QProcess::nullDevice());
        processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer avvio;
        avvio.start();
        QObject::connect(processo, &QProcess::finished, processo,
                         [processo, avvio, nonAperto = std::move(nonAperto)](int codice, QProcess::ExitStatus stato) {
                             processo->deleteLater();
                             // Later, the exit code is the program's own, which says nothing of the start.
                             const bool rifiutato = stato != QProcess::NormalExit || codice != 0;
                             if (rifiutato && avvio.elapsed() < EsitoAperturaMs && nonAperto)
                                 nonAperto();
                         });
        processo->start();
        if (!processo->waitForStarted()) {
            delete processo;
            return false;
        }
        return true;
    }

    bool ApriMail(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }

    bool ApriVisualizzatore(const QString& programma, const QString& percorso) override
    {
        return QProcess::startDetached(programma, {percorso});
    }

    bool Stampa(const QString& percorso) override
    {
        if (!QFileInfo::exists(percorso))
            return false;
        const QString estensione = QFileInfo(percorso).suffix();
        // Without soffice an office file falls through to lp like any other.
        if (EstensioneUfficio(estensione)) {
            const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
            if (!soffice.isEmpty())
                return QProcess::startDetached(soffice, {QStringLiteral("--headless"), QStringLiteral("-p"),
                                                         percorso});
        }
        const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
        if (lp.isEmpty())
            return false;
        QProcess processo;
        // The "--" ends the options: a path starting with a dash is still taken as a file.
        processo.start(lp, {QStringLiteral("--"), percorso});
        if (!processo.waitForFinished(30000))
            return false;
        return processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
    }
};

// Not owned: the object must outlive its use here, until Imposta(nullptr) restores the real one.
Shell* g_sostituto = nullptr;

} // namespace

Shell& Shell::Corrente()
{
    static ShellReale reale;
    return g_sostituto ? *g_sostituto : reale;
}

void Shell::Imposta(Shell* shell) { g_sostituto = shell; }
