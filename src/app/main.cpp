#include "common/Installazione.h"
#include "config/SySManSettings.h"
#include "login/Login.h"
#include "login/Menu.h"
#include "login/SySManMenu.h"
#include "platform/DialoghiFinestre.h"
#include "platform/Sistema.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovi"));
    // The program ends when the main menu closes or the login is cancelled, not when a window that
    // stands in for another is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    UsaDialoghiFinestre();

    // The standard buttons and dialogs speak the program's language ("Sì", "Annulla") when Qt's own
    // Italian texts are installed.
    QTranslator traduzioneQt;
    if (traduzioneQt.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduzioneQt);

    CaricaInstallazione();

    // The login window loads: configuration, connections, automatic or typed login.
    Login::Corrente();

    // An end asked before the event loop runs (the start-up's own dialogs) still ends the program.
    const int esito = Sistema::Corrente().Terminato() ? 0 : QApplication::exec();

    SySManSettings::Reimposta();
    SySManMenu::Reimposta();
    Login::Reimposta();
    Menu::Reimposta();
    return esito;
}
