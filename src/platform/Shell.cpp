/*
 * Hands files and mail links to desktop programs through one process-wide Shell object. Callers
 * ask Shell::Corrente(), which answers with the object given to Shell::Imposta or, without one,
 * the real implementation below. Opening through xdg-open and printing through lp wait for the
 * helper and judge its exit code. The viewer and soffice are started detached, so for them true
 * means only that the program started.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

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
    bool Apri(const QString& percorso) override
    {
        if (!QFileInfo::exists(percorso))
            return false;
        // xdg-open reports through its exit code whether any program took the file; the asynchronous
        // QDesktopServices call cannot tell "no program for this type" apart.
        const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!xdg.isEmpty()) {
            QProcess processo;
            processo.start(xdg, {percorso});
            if (!processo.waitForFinished(15000))
                return true; // still running: a program has the file
            // A crashed helper has no meaningful exit code, so a normal end is checked along with
            // the zero.
            return processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
        }
        return QDesktopServices::openUrl(QUrl::fromLocalFile(percorso));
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
