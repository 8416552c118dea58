/*
 * Offers the administrator the settings dialog and the template maintenance, one at a time. Each
 * command hides this menu and relies on the other window's closing signal to bring it back.
 * Closing the menu itself emits Chiuso, while a login requested by the settings is passed on as
 * RipetiLogin.
 */
#include "login/SySManMenu.h"

#include "ui_SySManMenu.h"

#include "admin/SysManModelli.h"
#include "common/Comuni.h"
#include "config/SySManSettings.h"
#include "platform/CursoreAttesa.h"

#include <QCloseEvent>

SySManMenu::SySManMenu(QWidget* parent) : QWidget(parent), m_ui(new Ui::SySManMenu)
{
    m_ui->setupUi(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Utilities dell'amministratore del sistema")));
    connect(m_ui->CmdSettings, &QPushButton::clicked, this, &SySManMenu::CmdSettings_Click);
    connect(m_ui->cmdModelli, &QPushButton::clicked, this, &SySManMenu::cmdModelli_Click);
    connect(m_ui->cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    Fissa();
}

SySManMenu::~SySManMenu() = default;

void SySManMenu::Mostra()
{
    show();
    activateWindow();
}

void SySManMenu::CmdSettings_Click()
{
    CursoreAttesa attesa;
    hide();
    SySManSettings& impostazioni = SySManSettings::Corrente();
    // Its closing brings this menu back, or (for an administrator logged in by login name) the login.
    connect(
        &impostazioni, &SySManSettings::Chiusa, this,
        [this](SySManSettings::Seguito seguito) {
            if (seguito == SySManSettings::RipetiLogin)
                emit RipetiLogin();
            else
                Mostra();
        },
        Qt::SingleShotConnection);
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
    // hide() does not come through here, so opening another window does not announce a closing.
    emit Chiuso();
}
