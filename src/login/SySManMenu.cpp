#include "login/SySManMenu.h"

#include "ui_SySManMenu.h"

#include "admin/SysManModelli.h"
#include "common/Comuni.h"
#include "config/SySManSettings.h"
#include "login/Menu.h"
#include "platform/CursoreAttesa.h"

#include <QCloseEvent>
#include <QPointer>

namespace {

QPointer<SySManMenu> g_sysManMenu;

} // namespace

SySManMenu::SySManMenu(QWidget* parent) : QWidget(parent), m_ui(new Ui::SySManMenu)
{
    m_ui->setupUi(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Utilities dell'amministratore del sistema")));
    connect(m_ui->CmdSettings, &QPushButton::clicked, this, &SySManMenu::CmdSettings_Click);
    connect(m_ui->cmdModelli, &QPushButton::clicked, this, &SySManMenu::cmdModelli_Click);
    connect(m_ui->cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    FinestraFissa(this);
    CentraFinestra(this);
}

SySManMenu::~SySManMenu() = default;

SySManMenu& SySManMenu::Corrente()
{
    if (!g_sysManMenu) {
        CursoreAttesa attesa;
        g_sysManMenu = new SySManMenu;
    }
    return *g_sysManMenu;
}

bool SySManMenu::Caricato()
{
    return !g_sysManMenu.isNull();
}

void SySManMenu::Reimposta()
{
    delete g_sysManMenu.data();
}

void SySManMenu::Mostra()
{
    show();
    activateWindow();
}

void SySManMenu::CmdSettings_Click()
{
    CursoreAttesa attesa;
    hide();
    // Its closing brings this menu back (or, for an administrator logged in by login name, the login).
    SySManSettings::MostraNonModale();
}

void SySManMenu::cmdModelli_Click()
{
    CursoreAttesa attesa;
    SysManModelli& modelli = SysManModelli::Corrente();
    // The window is loaded anew after each closing: each one brings this menu back.
    connect(&modelli, &SysManModelli::Chiusa, this, &SySManMenu::Mostra, Qt::UniqueConnection);
    hide();
    modelli.show();
}

void SySManMenu::closeEvent(QCloseEvent* evento)
{
    evento->accept();
    Menu::Corrente().show();
}
