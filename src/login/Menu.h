#pragma once

#include "common/FinestraUnica.h"

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class Menu;
}

// The main menu: names the logged-in user and opens the areas of the program. It lives to the end of
// the program (Menu::Corrente()); its closing ends the program.
class Menu : public QWidget, public FinestraUnica<Menu>
{
    Q_OBJECT
    Q_DISABLE_COPY(Menu)

public:
    explicit Menu(QWidget* parent = nullptr);
    ~Menu() override;

    // The logged-in user's name under "UTENTE CONNESSO".
    void ScriviUtente(const QString& nome);
    void MostraSystemManager(bool visibile);

    // Hides the menu and shows the administrator's menu in its place.
    void MostraAmministratore();

    void cmdNuovoDocumento_Click();
    void cmdSystemManager_Click();
    void cmdImgFlussi_Click();
    // The job-order list, modal, for browsing and marking.
    void cmdGestione_Click();
    void cmdElencoCommesse_Click();
    void cmdCambiaUtente_Click();

signals:
    // "Cambia utente": the menu has hidden itself; the login runs again, the boxes empty.
    void CambiaUtente();
    // The settings dialog, closed from the administrator's menu, asks for the login to run again
    // with the settings in memory.
    void RipetiLogin();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    const QScopedPointer<Ui::Menu> m_ui;
};

// The flow diagram's description in tbModelli.
inline const QString DescrizioneSchemaFlusso = QStringLiteral("SCHEMA DI FLUSSO");
