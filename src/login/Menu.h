#pragma once

#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class Menu;
}

// The main menu: names the logged-in user and opens the areas of the program.
class Menu : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(Menu)

public:
    explicit Menu(QWidget* parent = nullptr);
    ~Menu() override;

    // The process-wide menu, loaded on first use; it lives to the end of the program.
    static Menu& Corrente();
    static bool Caricato();
    // Destroys the menu (tests, end of the program).
    static void Reimposta();

    // The logged-in user's name under "UTENTE CONNESSO".
    void ScriviUtente(const QString& nome);
    void MostraSystemManager(bool visibile);

    void cmdNuovoDocumento_Click();
    void cmdSystemManager_Click();
    void cmdImgFlussi_Click();
    // The job-order list, modal, for browsing and marking.
    void cmdGestione_Click();
    void cmdElencoCommesse_Click();
    void cmdCambiaUtente_Click();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    const QScopedPointer<Ui::Menu> m_ui;
};

// The flow diagram's description in tbModelli.
inline const QString DescrizioneSchemaFlusso = QStringLiteral("SCHEMA DI FLUSSO");
