#pragma once

#include "common/FinestraUnica.h"

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class SySManMenu;
}

// The administrator's menu: the settings dialog and the template maintenance.
class SySManMenu : public QWidget, public FinestraUnica<SySManMenu>
{
    Q_OBJECT
    Q_DISABLE_COPY(SySManMenu)

public:
    explicit SySManMenu(QWidget* parent = nullptr);
    ~SySManMenu() override;

    void Mostra();
    void CmdSettings_Click();
    void cmdModelli_Click();

signals:
    // The menu has been closed: the main menu shows itself again.
    void Chiuso();
    // The settings dialog asks for the login to run again (see SySManSettings::Chiusa).
    void RipetiLogin();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    const QScopedPointer<Ui::SySManMenu> m_ui;
};
