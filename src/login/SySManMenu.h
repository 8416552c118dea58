#pragma once

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class SySManMenu;
}

// The administrator's menu: the settings dialog and the template maintenance.
class SySManMenu : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(SySManMenu)

public:
    explicit SySManMenu(QWidget* parent = nullptr);
    ~SySManMenu() override;

    // The process-wide menu, loaded on first use.
    static SySManMenu& Corrente();
    static bool Caricato();
    // Destroys the menu (tests, end of the program).
    static void Reimposta();

    void Mostra();
    void CmdSettings_Click();
    void cmdModelli_Click();

protected:
    // Closing the administrator's menu goes back to the main menu.
    void closeEvent(QCloseEvent* evento) override;

private:
    const QScopedPointer<Ui::SySManMenu> m_ui;
};
