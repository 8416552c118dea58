/*
 * Opens the main and the historical database, looks up the Windows user in Utenti and then logs in
 * automatically, waits for a typed name and password, or goes to the settings. Form_Load starts
 * Caricamento, which makes that choice; cmdOk_Click checks what was typed. Both leave through
 * LasciaLogin, which shows the main menu or the settings dialog. Signals from those two windows
 * call Caricamento again, so it can run many times in one process. UtenteCorrente and
 * UtenteWindows carry the result to the rest of the program.
 */
#include "login/Login.h"

#include "ui_Login.h"

#include "common/Comuni.h"
#include "common/Risorse.h"
#include "common/Installazione.h"
#include "config/Configurazione.h"
#include "config/SySManSettings.h"
#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/Maiuscole.h"
#include "data/Password.h"
#include "data/Recordset.h"
#include "data/Utente.h"
#include "login/Menu.h"
#include "login/SySManMenu.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "platform/Sistema.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A column name cannot be a bound parameter, so it is put into the text and must be a fixed name
// from the code, such as "UF"; the user's name is always bound.
Sql LetturaUtente(const QString& colonna, const QString& identificativo)
{
    return Sql(QStringLiteral("SELECT %1 AS Elem FROM Utenti WHERE Identifier = ?").arg(colonna), {identificativo});
}

const QString ImpossibileConnettersi = QStringLiteral("Impossibile connettersi al database 'Dovi'.");

void ErroreVerifica(const QString& descrizione)
{
    Dialoghi::Corrente().Messaggio(QStringLiteral("Errore durante la verifica dell'utente: ") + descrizione,
                                   TitoloErrore, Icona::Critica);
}

// A failure that no typed name can get past: the settings must name another database, or the
// server must come back.
bool DatabaseInutilizzabile(const ErroreDatabase& errore)
{
    // These causes lead to the settings dialog. With any other one the error is shown and the user
    // stays at the login window to try again.
    switch (errore.Causa()) {
    case CausaErrore::SenzaTabelle:
    case CausaErrore::ServerIrraggiungibile:
    case CausaErrore::DatabaseInesistente:
    case CausaErrore::NonUnDatabase:
        return true;
    default:
        return false;
    }
}

// The main menu, wired once at its load: what it reports comes back to the login even after an
// automatic login has unloaded this window.
Menu& MenuCollegato()
{
    // Connects only before the menu is first loaded. Connecting on every call would make one
    // "CambiaUtente" run the login several times.
    if (!Menu::Caricato()) {
        Menu& menu = Menu::Corrente();
        QObject::connect(&menu, &Menu::CambiaUtente, &menu, [] { Login::Corrente().Caricamento(true); });
        QObject::connect(&menu, &Menu::RipetiLogin, &menu, [] { Login::Corrente().Caricamento(false); });
    }
    return Menu::Corrente();
}

// Shows the settings dialog (modally at start-up); its closing runs the login again, of the kind that
// could not connect (typed after "Cambia utente"), or shows the administrator's menu.
void MostraImpostazioni(bool modale, bool connessioneFallita = false, bool richiestaPSWD = false)
{
    SySManSettings& dialogo = SySManSettings::Corrente();
    // Connected before the dialog is shown, because a modal one is already closed when the call
    // that shows it returns. The single shot drops the connection after one closing, so a later
    // closing does not repeat the login with an old richiestaPSWD.
    QObject::connect(
        &dialogo, &SySManSettings::Chiusa, &dialogo,
        [richiestaPSWD](SySManSettings::Seguito seguito) {
            if (seguito == SySManSettings::RipetiLogin)
                Login::Corrente().Caricamento(richiestaPSWD);
            else
                MenuCollegato().MostraAmministratore();
        },
        Qt::SingleShotConnection);
    if (modale)
        SySManSettings::MostraModale();
    else
        SySManSettings::MostraNonModale(connessioneFallita);
}

} // namespace

QString UtenteDelLogin(const QString& nomeWindows)
{
    const QString& impiegato = Installazione::Corrente().ImpiegatoSegreteria;
    // Without the empty test, an installation that names no such employee could match an empty
    // Windows name.
    if (!impiegato.isEmpty() && StessoTesto(nomeWindows, impiegato))
        return NomeSegreteria;
    return nomeWindows;
}

bool RichiedePassword(const QString& unita)
{
    static const QStringList unitaConPassword{QStringLiteral("SCA"), QStringLiteral("DT"),
                                              QStringLiteral("DA"), QStringLiteral("AMM")};
    // The unit is compared in upper case, so "dt" counts as "DT"; an empty or unlisted unit needs
    // no typed password.
    return unitaConPassword.contains(unita.toUpper());
}

// The comma operator registers the pictures before the form is created, so they are available when
// setupUi builds it.
Login::Login(QWidget* parent) : QWidget(parent), m_ui((InizializzaRisorse(), new Ui::Login))
{
    m_ui->setupUi(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Login")));
    connect(m_ui->cmdOK, &QPushButton::clicked, this, &Login::cmdOk_Click);
    connect(m_ui->cmdCancel, &QPushButton::clicked, this, &Login::Annulla);
    connect(m_ui->txtName, &QLineEdit::returnPressed, m_ui->txtPSWD, [this] { m_ui->txtPSWD->setFocus(); });
    connect(m_ui->txtPSWD, &QLineEdit::returnPressed, this, &Login::cmdOk_Click);
    Fissa();
}

Login::~Login() = default;

void Login::Form_Load()
{
    setWindowTitle(TitoloFinestra(QStringLiteral("Login")));
    // When the settings dialog had to be shown, its closing has already started the login.
    const bool impostazioniMostrate = CaricaConfigurazione([] { MostraImpostazioni(true); });
    // A user who is already set is not logged in a second time.
    if (!impostazioniMostrate && UtenteCorrente.isEmpty())
        Caricamento(false);
}

void Login::Caricamento(bool RichiestaPSWD)
{
    // Kept for LasciaLogin: if the connection fails, closing the settings repeats the same kind of
    // login.
    m_richiestaPSWD = RichiestaPSWD;
    // A repeated login may find the connections still open, perhaps to databases that the settings
    // no longer name, so both are closed and opened anew.
    Disconnessione();
    const int aperte = Connessione();
    // Only the main database (bit 1) is indispensable. With the historical one closed, Connessione
    // has shown its message and the login goes on.
    if ((aperte & 1) == 0) {
        LasciaLogin(SenzaConnessione);
        return;
    }

    const QString nome = Sistema::Corrente().NomeUtente().trimmed();
    m_ui->txtName->setText(nome);
    UtenteCorrente = UtenteDelLogin(nome);
    // Stays the Windows name even when someone else then logs in by typing; the planning lock is
    // taken and released under this name.
    UtenteWindows = nome;

    QString unita;
    bool passwordPresente = false;
    try {
        CursoreAttesa attesa;
        unita = ValoreSingolo(CnPrincipale, LetturaUtente(QStringLiteral("UF"), nome)).toString();
        // Only whether a hash is stored matters here: it is never copied anywhere.
        passwordPresente = !ValoreSingolo(CnPrincipale, LetturaUtente(QStringLiteral("Password"), nome))
                                .toString()
                                .isEmpty();
    } catch (const ErroreDatabase& errore) {
        if (DatabaseInutilizzabile(errore)) {
            DatabaseNonUtilizzabile(errore);
            return;
        }
        ErroreVerifica(errore.Descrizione());
        if (RichiestaPSWD) {
            m_ui->txtName->clear();
            m_ui->txtPSWD->clear();
        }
        AttendiDigitazione(m_ui->txtName);
        return;
    }

    // From here the order of the tests decides: an explicit request to type comes first, then a
    // unit that needs a password, then a missing hash, and only what passes all three logs in
    // automatically.
    if (RichiestaPSWD) {
        m_ui->txtName->clear();
        m_ui->txtPSWD->clear();
        AttendiDigitazione(m_ui->txtName);
        return;
    }
    // The Windows name stays in its box, so only the password is left to type.
    if (RichiedePassword(unita)) {
        m_ui->txtPSWD->clear();
        AttendiDigitazione(m_ui->txtPSWD);
        return;
    }
    // The automatic login asks for no password, yet it requires that the user has one stored.
    if (!passwordPresente) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Nome Utente non valido!"), TitoloErrore,
                                       Icona::Critica);
        AttendiDigitazione(m_ui->txtName);
        return;
    }

    // The automatic login.
    UtenteCorrente = UtenteDelLogin(nome);
    Menu& menu = MenuCollegato();
    Autorizzazioni();
    menu.ScriviUtente(NomeProprio(UtenteCorrente));
    LasciaLogin(Riuscito);
    // Comes last because LasciaLogin still works on this window.
    Scarica();
}

// Returns a bit set: 1 for the main database, 2 for the historical one, so 3 means both are open.
// The second is tried even when the first fails, so two messages can follow each other. Each wait
// cursor has its own block, which ends before a message is shown.
int Login::Connessione()
{
    int aperte = 0;
    bool principale = false;
    {
        CursoreAttesa attesa;
        principale = ApriConnessione(CnPrincipale, NomeDbDovi, ProviderDovi, StringaConnessione);
    }
    if (principale)
        aperte |= 1;
    else
        Dialoghi::Corrente().Messaggio(ImpossibileConnettersi + u'\n' + MotivoConnessioneChiusa(CnPrincipale),
                                       TitoloErrore, Icona::Critica);

    bool storico = false;
    {
        CursoreAttesa attesa;
        storico = ApriConnessione(CnStorico, NomeDbStorico, ProviderStorico, StringaConnessioneStorico);
    }
    if (storico)
        aperte |= 2;
    else
        Dialoghi::Corrente().Messaggio(
            QStringLiteral("Impossibile connettersi al database storico che è stato impostato.") + u'\n' +
                MotivoConnessioneChiusa(CnStorico),
            TitoloErrore, Icona::Critica);
    return aperte;
}

void Login::Disconnessione()
{
    ChiudiConnessione(CnPrincipale);
    ChiudiConnessione(CnStorico);
}

void Login::cmdOk_Click()
{
    const QString nome = m_ui->txtName->text();
    try {
        QString hash;
        {
            CursoreAttesa attesa;
            hash = ValoreSingolo(CnPrincipale, LetturaUtente(QStringLiteral("Password"), nome)).toString();
        }
        // A stored password is required here too: an empty hash ends the attempt before any
        // comparison, and the window stays open for another try.
        if (hash.isEmpty()) {
            Dialoghi::Corrente().Messaggio(QStringLiteral("Identificativo non trovato."), TitoloErrore,
                                           Icona::Esclamazione);
            return;
        }
        bool corretta = false;
        {
            CursoreAttesa attesa;
            corretta = VerificaPassword(m_ui->txtPSWD->text(), hash);
        }
        if (!corretta) {
            Dialoghi::Corrente().Messaggio(QStringLiteral("Password non corretta."), TitoloErrore,
                                           Icona::Esclamazione);
            return;
        }
    } catch (const ErroreDatabase& errore) {
        if (DatabaseInutilizzabile(errore))
            DatabaseNonUtilizzabile(errore);
        else
            ErroreVerifica(errore.Descrizione());
        return;
    }

    // Set only after the password has matched, so a failed attempt leaves the previous value in
    // place.
    UtenteCorrente = nome;
    Menu& menu = MenuCollegato();
    menu.ScriviUtente(NomeProprio(UtenteCorrente));
    Autorizzazioni();
    // The typed password is not kept in the hidden window.
    m_ui->txtPSWD->clear();
    LasciaLogin(Riuscito);
}

void Login::Autorizzazioni()
{
    // The user is not passed in, so both callers set UtenteCorrente before calling this.
    MenuCollegato().MostraSystemManager(UtenteAmministratore());
}

void Login::LasciaLogin(Esito esito)
{
    if (esito == Riuscito) {
        // The settings may still be open, since after a failed connection they are shown without
        // blocking.
        SySManSettings::Nascondi();
        hide();
        Menu& menu = MenuCollegato();
        menu.show();
        menu.activateWindow();
    } else {
        hide();
        MostraImpostazioni(false, true, m_richiestaPSWD);
    }
}

void Login::DatabaseNonUtilizzabile(const ErroreDatabase& errore)
{
    // The connection opened, but the database cannot serve a login: the same way out as a connection
    // that did not open, to the settings.
    Dialoghi::Corrente().Messaggio(ImpossibileConnettersi + u'\n' + errore.Descrizione(), TitoloErrore,
                                   Icona::Critica);
    // Closes both connections, so the settings open in the same state as after a failed
    // connection.
    Disconnessione();
    LasciaLogin(SenzaConnessione);
}

void Login::AttendiDigitazione(QWidget* fuoco)
{
    show();
    activateWindow();
    fuoco->setFocus();
}

void Login::Annulla()
{
    // Nobody logged in: the main menu is never shown, the program ends.
    hide();
    Sistema::Corrente().Termina();
}

void Login::closeEvent(QCloseEvent* evento)
{
    // Closing the window counts as Cancel and ends the program. LasciaLogin only hides it, which
    // sends no close event, so a finished login does not end up here.
    evento->accept();
    Annulla();
}
