#pragma once

#include "common/FinestraUnica.h"

#include <QScopedPointer>

class ErroreDatabase;
#include <QWidget>

namespace Ui {
class Login;
}

// The login window: opens both databases, logs the person at the desk in by the login name alone or by
// a typed name and password, and hands over to the main menu. The program uses Login::Corrente(), whose
// load reads the configuration and, at the first load of the run, starts the login; an automatic login
// unloads the window.
class Login : public QWidget, public FinestraUnica<Login>
{
    Q_OBJECT
    Q_DISABLE_COPY(Login)

public:
    // How the window was left.
    enum Esito { Riuscito = 0, SenzaConnessione = 1 };

    // The window alone, not loaded (tools that picture it).
    explicit Login(QWidget* parent = nullptr);
    ~Login() override;

    // Reconnects both databases, takes the login name and either tries the automatic login or prepares
    // the window for a typed one.
    void Caricamento(bool RichiestaPSWD = false);
    // Opens both connections: 1 when the main one is open, plus 2 when the history one is.
    int Connessione();
    void Disconnessione();
    // The typed login (OK, Enter in the password box).
    void cmdOk_Click();
    // Shows the administrator's button of the main menu to the administrator only.
    static void Autorizzazioni();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    friend FinestraUnica<Login>;
    // The window's load.
    void Form_Load();
    // Leaves the window with the outcome: Riuscito shows the main menu, SenzaConnessione the settings.
    void LasciaLogin(Esito esito);
    // The window closes without anybody logged in: the program ends.
    void Annulla();
    // The database opened but cannot serve the login (no tables, server gone): says why and shows the
    // settings.
    void DatabaseNonUtilizzabile(const ErroreDatabase& errore);
    // Shows the window for a typed login, the focus in the box.
    void AttendiDigitazione(QWidget* fuoco);

    const QScopedPointer<Ui::Login> m_ui;
    // The kind of login under way: typed (after "Cambia utente") or by login name. A login that could
    // not connect is of the same kind once the settings dialog closes.
    bool m_richiestaPSWD = false;
};

// The name the secretariat's login maps to.
inline const QString NomeSegreteria = QStringLiteral("Segreteria");
// The program user of a login name: "Segreteria" for the secretariat's protocol clerk.
QString UtenteDelLogin(const QString& nomeWindows);
// The units whose users always type their password.
bool RichiedePassword(const QString& unita);
