/*
 * Brings the program back to its starting state in one pass: the windows go first, then the shared
 * objects they use, then the configuration, and the data connections last.
 */
#include "support/Programma.h"

#include "admin/SysManModelli.h"
#include "common/Installazione.h"
#include "common/Obj.h"
#include "config/Configurazione.h"
#include "config/SySManSettings.h"
#include "consultation/Albero.h"
#include "consultation/ElencoDocumenti.h"
#include "joborders/Pianificazione.h"
#include "login/Login.h"
#include "login/Menu.h"
#include "login/SySManMenu.h"
#include "registration/Documento.h"
#include "registration/Inserimento.h"
#include "support/Prova.h"

#include <QCoreApplication>
#include <QEvent>

void ReimpostaProgramma()
{
    // The windows first: they may still hold what is reset below.
    SySManSettings::Reimposta();
    SysManModelli::Reimposta();
    SySManMenu::Reimposta();
    Login::Reimposta();
    Menu::Reimposta();
    ElencoDocumenti::Reimposta();
    Inserimento::Reimposta();
    Documento::Reimposta();
    // Runs the pending deleteLater deletions at once, without waiting for an event loop, so that
    // objects queued for deletion are gone before the data below is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    AlberoDocumenti().Reimposta();
    PianificazioneCorrente.Reimposta();
    Obj::Corrente().Reimposta();
    Installazione::Corrente() = Installazione{};
    AzzeraConfigurazione();
    ImpostaCartellaConfigurazione({});
    ReimpostaDati();
}
