// Start-up, login, main menu and administrator's menu, offscreen, on both engines.

#include "admin/SysManModelli.h"
#include "common/Installazione.h"
#include "config/Configurazione.h"
#include "config/SySManSettings.h"
#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/ErroriDatabase.h"
#include "data/FileInTabella.h"
#include "data/Password.h"
#include "data/Recordset.h"
#include "data/Utente.h"
#include "joborders/ElencoCommesse.h"
#include "login/Login.h"
#include "login/Menu.h"
#include "login/SySManMenu.h"
#include "registration/Documento.h"
#include "registration/Inserimento.h"
#include "support/Controlli.h"
#include "support/Nomi.h"
#include "support/Programma.h"
#include "support/Prova.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

namespace {

// Contains a capital, so that its lower-case form can serve as a wrong password. Every user
// inserted with a hash shares it.
const QString PasswordProva = QStringLiteral("Segreto-42");

// One hash for the whole run: argon2id is slow on purpose.
const QString& HashProva()
{
    // Computed on the first call and kept, so tests that store no hash do not pay for it. Several
    // users can share one hash, since checking needs only the password and the stored text.
    static const QString hash = HashPassword(PasswordProva);
    return hash;
}

// A failed QVERIFY leaves only this helper: the test is marked as failed, but the caller goes on.
void ScriviConfigurazione(const QString& cartella, const QStringList& righe)
{
    QFile file(cartella + QStringLiteral("/config.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Lines end in CR LF; principaleIrraggiungibile relies on the CR to find where a value ends.
    for (const QString& riga : righe)
        file.write((riga + QStringLiteral("\r\n")).toUtf8());
}

// A user row of Utenti; no unit or no hash when the optional is empty.
void AggiungiUtente(int id, const QString& identificativo, std::optional<QString> unita,
                    std::optional<QString> hash)
{
    // A null that still has the type of a string. An empty string would be a stored value, which
    // is not the same as a user without a hash or a unit.
    const QVariant nullo(QMetaType::fromType<QString>());
    Esegui(CnPrincipale,
           Sql("INSERT INTO Utenti (ID, Identifier, Password, UF, InForza, Visibilita) VALUES (") + V(id) +
               "," + V(identificativo) + "," + V(hash ? QVariant(*hash) : nullo) + "," +
               V(unita ? QVariant(*unita) : nullo) + ",1,1)");
}

// The program's surroundings for one test: the desk, the boxes, the shell, a database with its
// config.cfg in a temporary folder, and an end of the program that can be watched.
class Ambiente
{
public:
    // The second value leaves dbStorico null, and the configuration then points to a folder that
    // is never created.
    enum Storico { StoricoRaggiungibile, StoricoIrraggiungibile };

    explicit Ambiente(Motore motore, const QString& utenteWindows = QStringLiteral("mrossi"),
                      Storico storico = StoricoRaggiungibile)
        : sistema(utenteWindows), db(motore)
    {
        ImpostaCartellaConfigurazione(cartella.path());
        // The historical database is SQLite in every row; only the main one follows the engine
        // under test.
        if (storico == StoricoRaggiungibile)
            dbStorico = std::make_unique<DatabaseProva>(Motore::SQLite, CnStorico, false);
        const QString archivio = cartella.path() + QStringLiteral("/archivio");
        QDir().mkpath(archivio);
        ScriviConfigurazione(
            cartella.path(),
            {QStringLiteral("ProviderDovi = ") + db.Provider(), QStringLiteral("NomeDbDovi = ") + db.NomeDb(),
             QStringLiteral("TabBinaryDoc = TbBinary"), QStringLiteral("NS_DD_Dovi = ") + db.Server(),
             QStringLiteral("ProviderStorico = SQLite"),
             QStringLiteral("NomeDbStorico = ") +
                 (dbStorico ? dbStorico->NomeDb() : QStringLiteral("storico.db")),
             QStringLiteral("NS_DD_Storico = ") +
                 (dbStorico ? dbStorico->Server() : cartella.path() + QStringLiteral("/manca")),
             QStringLiteral("Documents_Path_Dovi = ") + archivio,
             QStringLiteral("ImageViewer_Path = /usr/bin/true")});
    }
    // Runs before the members are destroyed, so the program's windows and connections are reset
    // while their databases and folder still exist.
    ~Ambiente() { ReimpostaProgramma(); }

    QTemporaryDir cartella;
    DialoghiProva dialoghi;
    SistemaProva sistema;
    ShellProva shell;
    DatabaseProva db;
    std::unique_ptr<DatabaseProva> dbStorico;
    // An alias of the counter in sistema, so tests see later changes without reading it again.
    const int& terminazioni = sistema.terminazioni;
};

// Asks Caricato() first because Corrente() loads a window that is not there yet: a mere check must
// not create the menu.
bool MenuMostrato()
{
    return Menu::Caricato() && Menu::Corrente().isVisible();
}
// The order matters even more here: calling Corrente() with no login loaded would start the whole
// login again.
bool LoginMostrato()
{
    return Login::Caricato() && Login::Corrente().isVisible();
}
bool ImpostazioniMostrate()
{
    return SySManSettings::Corrente().isVisible();
}

QString NomeInMenu()
{
    return Controllo<QLabel>(Menu::Corrente(), "lblName")->text();
}
// isVisibleTo asks whether the button would show along with its window, so the answer is about the
// button's own state and not about the menu being on screen.
bool SystemManagerVisibile()
{
    return Controllo<QPushButton>(Menu::Corrente(), "cmdSystemManager")->isVisibleTo(&Menu::Corrente());
}

// The login as the program starts it; the window that was loaded (unloaded again after an automatic
// login, but not yet destroyed).
Login* Avvia()
{
    // The first Corrente() loads the window and with it runs the start-up: settings, connections,
    // the look-up of the Windows user. The configuration and the users must therefore be in place
    // before the call. After an automatic login the pointer lasts only until pending deletions are
    // carried out.
    return &Login::Corrente();
}

void Digita(const QString& nome, const QString& password)
{
    // The login must already be loaded, otherwise this line would start it. The key press is
    // handled before Digita returns, so callers can check the outcome at once.
    Login& login = Login::Corrente();
    Controllo<QLineEdit>(login, "txtName")->setText(nome);
    QLineEdit* casella = Controllo<QLineEdit>(login, "txtPSWD");
    casella->setText(password);
    // Enter in the password box logs in, as OK does.
    QTest::keyClick(casella, Qt::Key_Return);
}

} // namespace

// The tests share one path: build an Ambiente, add users, call Avvia, press buttons found by name,
// then check the windows, the boxes, UtenteCorrente and the number of times the program ended.
// Only primoAvvioSenzaConfigurazione does without an Ambiente, as it needs a folder with no
// settings. Windows, connections and user names are global to the process, so each test depends on
// the reset before it.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every row. It clears what a test left behind when a failed check
    // made it return early.
    void init() { ReimpostaProgramma(); }

    void avvioAutomaticoODigitato_data();
    void avvioAutomaticoODigitato();
    void accessoDigitato_data();
    void accessoDigitato();
    void accessoPerOgniNome_data();
    void accessoPerOgniNome();
    void accessoAutomaticoSpaziFinali_data() { RigheMotori(); }
    void accessoAutomaticoSpaziFinali();
    void cambiaUtenteChiedeSempre_data() { RigheMotori(); }
    void cambiaUtenteChiedeSempre();
    void cambiaUtenteSenzaDatabase_data() { RigheMotori(); }
    void cambiaUtenteSenzaDatabase();
    void storicoIrraggiungibile_data() { RigheMotori(); }
    void storicoIrraggiungibile();
    void principaleIrraggiungibile_data();
    void principaleIrraggiungibile();
    void primoAvvioSenzaConfigurazione();
    void erroreDatabaseDuranteLaVerifica_data() { RigheMotori(); }
    void erroreDatabaseDuranteLaVerifica();
    void annullaOChiusuraTerminano_data();
    void annullaOChiusuraTerminano();
    void schema_data();
    void schema();
    void menuAmministratore_data() { RigheMotori(); }
    void menuAmministratore();
    void menuElencoCommesse_data() { RigheMotori(); }
    void menuElencoCommesse();
};

void TestLogin::avvioAutomaticoODigitato_data()
{
    // When inUtenti is false no row is inserted, and the unit and password columns have no effect.
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QString>("utenteWindows");
    QTest::addColumn<QString>("impiegatoSegreteria");
    QTest::addColumn<bool>("inUtenti");
    QTest::addColumn<QString>("unita");
    QTest::addColumn<bool>("conPassword");
    QTest::addColumn<bool>("automatico");
    QTest::addColumn<QString>("utenteCorrente");
    QTest::addColumn<QString>("nomeMenu");
    QTest::addColumn<QString>("messaggio");

    for (const Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
        const QByteArray n = NomeMotore(m).toLatin1() + ": ";
        // The unit ITM together with a stored hash is enough to log in without typing; the menu
        // shows the name with a capital first letter.
        QTest::newRow(n + "ITM con password, automatico") << m << "mrossi"
                                                          << "" << true << "ITM" << true << true << "mrossi"
                                                          << "Mrossi"
                                                          << "";
        // The unit is recognised in lower case too: "dt" must ask for a password as "DT" does.
        // UtenteCorrente already holds the Windows name while the login waits.
        QTest::newRow(n + "unita dt in minuscolo, digita") << m << "gverdi"
                                                           << "" << true << "dt" << true << false << "gverdi"
                                                           << ""
                                                           << "";
        QTest::newRow(n + "AMM, digita") << m << "gverdi"
                                         << "" << true << "AMM" << true << false << "gverdi"
                                         << ""
                                         << "";
        // An unknown name and, in the next row, a known one without a hash get the same message,
        // and the login window stays open.
        QTest::newRow(n + "assente da Utenti") << m << "sconosciuto"
                                               << "" << false << "" << false << false << "sconosciuto"
                                               << ""
                                               << "Nome Utente non valido!";
        QTest::newRow(n + "senza password memorizzata") << m << "mrossi"
                                                        << "" << true << "ITM" << false << false << "mrossi"
                                                        << ""
                                                        << "Nome Utente non valido!";
        // "LBianchi" in the installation's data matches the Windows name "lbianchi" despite the
        // case. The user then becomes "Segreteria", while UtenteWindows keeps the real login name.
        QTest::newRow(n + "impiegato della segreteria")
            << m << "lbianchi"
            << "LBianchi" << true << "SEG" << true << true << "Segreteria"
            << "Segreteria"
            << "";
    }
}

void TestLogin::avvioAutomaticoODigitato()
{
    QFETCH(QString, utenteWindows);
    QFETCH(QString, impiegatoSegreteria);
    QFETCH(bool, inUtenti);
    QFETCH(QString, unita);
    QFETCH(bool, conPassword);
    QFETCH(bool, automatico);
    QFETCH(QString, utenteCorrente);
    QFETCH(QString, nomeMenu);
    QFETCH(QString, messaggio);
    // Comes before any insertion, since AggiungiUtente writes through the main connection that
    // Ambiente sets up.
    AMBIENTE_DELLA_RIGA(Ambiente, utenteWindows);
    if (inUtenti)
        AggiungiUtente(1, utenteWindows, unita, conPassword ? std::optional(HashProva()) : std::nullopt);
    // Nobody is called "Segreteria" in Utenti: unit and password are looked up under the login name.
    Installazione::Corrente().ImpiegatoSegreteria = impiegatoSegreteria;

    // Guards the pointer: an automatic login has already unloaded the window. No events are
    // processed between here and the checks, so the object can still be read.
    QPointer<Login> login = Avvia();

    QCOMPARE(UtenteCorrente, utenteCorrente);
    QCOMPARE(UtenteWindows, utenteWindows);
    QCOMPARE(MenuMostrato(), automatico);
    QCOMPARE(login->isVisible(), !automatico);
    // Unloaded and destroyed are different moments: after an automatic login Caricato() is already
    // false, although the window can still be examined.
    QCOMPARE(Login::Caricato(), !automatico);
    // The stored hash is never copied into a control.
    QVERIFY(Controllo<QLineEdit>(*login, "txtPSWD")->text().isEmpty());
    if (automatico) {
        QCOMPARE(NomeInMenu(), nomeMenu);
        QVERIFY(!SystemManagerVisibile());
    } else {
        // A login that has to be typed starts with the Windows name filled in, unlike one reached
        // by "Cambia utente", where the box is empty.
        QCOMPARE(Controllo<QLineEdit>(*login, "txtName")->text(), utenteWindows);
    }
    const auto messaggi = a.dialoghi.Messaggi();
    if (messaggio.isEmpty()) {
        QVERIFY2(messaggi.isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
    } else {
        QCOMPARE(messaggi.size(), 1);
        QCOMPARE(messaggi.first().testo, messaggio);
        QCOMPARE(messaggi.first().titolo, QStringLiteral("Errore:"));
        QCOMPARE(messaggi.first().icona, Icona::Critica);
    }
    QCOMPARE(a.terminazioni, 0);
}

void TestLogin::accessoDigitato_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("messaggio"); // empty: the login succeeds
    QTest::addColumn<bool>("systemManager");

    for (const Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
        const QByteArray n = NomeMotore(m).toLatin1() + ": ";
        QTest::newRow(n + "giusta") << m << "gverdi" << PasswordProva << "" << false;
        QTest::newRow(n + "amministratore") << m << "amministratore" << PasswordProva << "" << true;
        // Case is ignored in the name, and the administrator's button still appears. Two rows
        // down, the same freedom must not apply to the password.
        QTest::newRow(n + "amministratore in maiuscolo")
            << m << "AMMINISTRATORE" << PasswordProva << "" << true;
        QTest::newRow(n + "altro maiuscolo/minuscolo")
            << m << "gverdi" << PasswordProva.toLower() << "Password non corretta." << false;
        // An empty password counts as a wrong one, and is answered with the same message.
        QTest::newRow(n + "vuota") << m << "gverdi"
                                   << ""
                                   << "Password non corretta." << false;
        QTest::newRow(n + "utente sconosciuto")
            << m << "nessuno" << PasswordProva << "Identificativo non trovato." << false;
        // Nothing typed against nothing stored must not count as a match: a user without a hash is
        // answered as if the name did not exist.
        QTest::newRow(n + "senza hash memorizzato") << m << "senzapassword"
                                                    << ""
                                                    << "Identificativo non trovato." << false;
    }
}

void TestLogin::accessoDigitato()
{
    QFETCH(QString, nome);
    QFETCH(QString, password);
    QFETCH(QString, messaggio);
    QFETCH(bool, systemManager);
    // The Windows user belongs to the unit DT, which has to type a password, so every row begins
    // at the login window whoever then logs in.
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("gverdi"));
    AggiungiUtente(1, QStringLiteral("gverdi"), QStringLiteral("DT"), HashProva());
    AggiungiUtente(2, QStringLiteral("amministratore"), QStringLiteral("AMM"), HashProva());
    AggiungiUtente(3, QStringLiteral("senzapassword"), QStringLiteral("DT"), std::nullopt);

    Avvia();
    QVERIFY(LoginMostrato());
    Digita(nome, password);

    if (messaggio.isEmpty()) {
        QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
        QVERIFY(MenuMostrato());
        QVERIFY(!LoginMostrato());
        // A typed login keeps the window loaded, hidden, and the name as typed.
        QVERIFY(Login::Caricato());
        // The name is kept as typed, so "AMMINISTRATORE" stays in capitals here although the table
        // holds it in lower case.
        QCOMPARE(UtenteCorrente, nome);
        QCOMPARE(UtenteWindows, QStringLiteral("gverdi"));
        // Builds the expected caption: first letter raised, the rest lowered, so "AMMINISTRATORE"
        // gives "Amministratore".
        QCOMPARE(NomeInMenu(), nome.left(1).toUpper() + nome.mid(1).toLower());
        QCOMPARE(SystemManagerVisibile(), systemManager);
    } else {
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), messaggio);
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Errore:"));
        // A mistyped login shows an exclamation mark, whereas the failed look-up at start-up shows
        // the critical icon.
        QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Esclamazione);
        // A failure leaves the window open for another attempt.
        QVERIFY(LoginMostrato());
        QVERIFY(!MenuMostrato());
    }
}

// A user logs in with the name as stored or in another case, whatever its letters.
void TestLogin::accessoPerOgniNome_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QString>("memorizzato");
    QTest::addColumn<QString>("nome");
    // Each stored name is tried in both its spellings on both engines. The typed name is part of
    // the row's title, which keeps the two rows of a pair apart.
    for (const Motore m : {Motore::SQLite, Motore::PostgreSQL})
        for (const NomeInDueModi& n : NomiInDueModi)
            for (const QString& nome : {n.memorizzato, n.digitato})
                QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(": ") + QString::fromUtf8(n.caso) +
                                         QStringLiteral(", ") + nome))
                    << m << n.memorizzato << nome;
}

void TestLogin::accessoPerOgniNome()
{
    QFETCH(QString, memorizzato);
    QFETCH(QString, nome);
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("gverdi"));
    AggiungiUtente(1, QStringLiteral("gverdi"), QStringLiteral("DT"), HashProva());
    // Added next to the Windows user, who belongs to DT: that one brings up the login window, this
    // one is typed into it.
    AggiungiUtente(2, memorizzato, QStringLiteral("DT"), HashProva());
    Avvia();
    QVERIFY(LoginMostrato());
    Digita(nome, PasswordProva);
    QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
    QVERIFY(MenuMostrato());
    QCOMPARE(UtenteCorrente, nome);
}

// A login name that another tool stored with blanks at its end is the same name: the unit's member
// is logged in at start as usual.
void TestLogin::accessoAutomaticoSpaziFinali()
{
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("mrossi"));
    AggiungiUtente(1, QStringLiteral("mrossi"), QStringLiteral("ITM"), HashProva());
    // Written with a plain query, past the program's own helpers, so that the two blanks reach the
    // column. In a text column both engines hold 'mrossi  ' and 'mrossi' to be different, so a
    // bare comparison would not find the user.
    QSqlQuery altroProgramma(CnPrincipale.Database());
    QVERIFY(altroProgramma.exec(QStringLiteral("UPDATE Utenti SET Identifier = 'mrossi  ' WHERE ID = 1")));
    Avvia();
    QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
    QVERIFY(MenuMostrato());
}

void TestLogin::cambiaUtenteChiedeSempre()
{
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("mrossi"));
    AggiungiUtente(1, QStringLiteral("mrossi"), QStringLiteral("ITM"), HashProva());
    AggiungiUtente(2, QStringLiteral("amministratore"), QStringLiteral("AMM"), HashProva());

    Avvia();
    QVERIFY(MenuMostrato());
    // The automatic login has unloaded its window, so the button below must load a new one, this
    // time without logging in by itself.
    QVERIFY(!Login::Caricato());

    // The user of a unit that start-up logs in by name alone must still type a password.
    QTest::mouseClick(Controllo<QPushButton>(Menu::Corrente(), "cmdCambiaUtente"), Qt::LeftButton);
    QVERIFY(LoginMostrato());
    QVERIFY(!MenuMostrato());
    Login& login = Login::Corrente();
    // Both boxes are empty: neither the previous user nor the Windows name is proposed.
    QVERIFY(Controllo<QLineEdit>(login, "txtName")->text().isEmpty());
    QVERIFY(Controllo<QLineEdit>(login, "txtPSWD")->text().isEmpty());
    // Keyboard focus exists only in an active window, so the focus checks have to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&login));
    QTRY_VERIFY(Controllo<QLineEdit>(login, "txtName")->hasFocus());
    // Enter in the name box moves on to the password box.
    QTest::keyClicks(Controllo<QLineEdit>(login, "txtName"), QStringLiteral("amministratore"));
    QTest::keyClick(Controllo<QLineEdit>(login, "txtName"), Qt::Key_Return);
    // The focus may arrive only after further events, hence the waiting form of the check before
    // typing goes on.
    QTRY_VERIFY(Controllo<QLineEdit>(login, "txtPSWD")->hasFocus());
    QTest::keyClicks(Controllo<QLineEdit>(login, "txtPSWD"), PasswordProva);
    // Uses the button this time; the other tests confirm with Enter through Digita.
    QTest::mouseClick(Controllo<QPushButton>(login, "cmdOK"), Qt::LeftButton);

    QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
    QVERIFY(MenuMostrato());
    QCOMPARE(UtenteCorrente, QStringLiteral("amministratore"));
    // Changing the user does not touch the Windows name, under which the planning lock is held.
    QCOMPARE(UtenteWindows, QStringLiteral("mrossi"));
    QCOMPARE(NomeInMenu(), QStringLiteral("Amministratore"));
    QVERIFY(SystemManagerVisibile());

    // And back to an ordinary user: the button goes away again.
    QTest::mouseClick(Controllo<QPushButton>(Menu::Corrente(), "cmdCambiaUtente"), Qt::LeftButton);
    Digita(QStringLiteral("mrossi"), PasswordProva);
    QVERIFY(MenuMostrato());
    QVERIFY(!SystemManagerVisibile());
}

// "Cambia utente" while the main database cannot be reached logs the user out: the settings dialog is
// all that shows, and its closing, once the database is back, asks for a typed login again, never the
// administrator's menu.
void TestLogin::cambiaUtenteSenzaDatabase()
{
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("mrossi"));
    AggiungiUtente(1, QStringLiteral("mrossi"), QStringLiteral("ITM"), HashProva());
    // Both users belong to ITM, the unit that start-up logs in unasked. A login window at the end
    // therefore shows that the pending change of user was remembered.
    AggiungiUtente(2, QStringLiteral("mario rossi"), QStringLiteral("ITM"), HashProva());
    Avvia();
    QTest::mouseClick(Controllo<QPushButton>(Menu::Corrente(), "cmdCambiaUtente"), Qt::LeftButton);
    Digita(QStringLiteral("mario rossi"), PasswordProva);
    QVERIFY(MenuMostrato());
    QCOMPARE(UtenteCorrente, QStringLiteral("mario rossi"));

    // The database goes away while a user is logged in; the result is checked because the rest of
    // the test means nothing if it is still reachable.
    QVERIFY(a.db.Raggiungibile(false));
    // Empties the list of boxes, so the counts below concern only what follows.
    a.dialoghi.Pulisci();
    QTest::mouseClick(Controllo<QPushButton>(Menu::Corrente(), "cmdCambiaUtente"), Qt::LeftButton);
    // One message only: the failed connection is reported once, and the settings then open without
    // a further box.
    QCOMPARE(a.dialoghi.Messaggi().size(), 1);
    QVERIFY2(a.dialoghi.UltimoMessaggio().startsWith(QStringLiteral("Impossibile connettersi al database 'Dovi'.")),
             qPrintable(a.dialoghi.UltimoMessaggio()));
    QVERIFY(ImpostazioniMostrate());
    QVERIFY(!LoginMostrato());
    QVERIFY(!MenuMostrato());

    QVERIFY(a.db.Raggiungibile(true));
    a.dialoghi.Pulisci();
    // Leaving the dialog makes the program try the connection again; as it now works, no question
    // about leaving the program appears.
    QTest::mouseClick(Controllo<QPushButton>(SySManSettings::Corrente(), "cmdEsci"), Qt::LeftButton);
    QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
    QVERIFY(!ImpostazioniMostrate());
    // Asks whether the administrator's menu is loaded before reading it, so that the check does
    // not create the window it wants to find missing.
    QVERIFY(!SySManMenu::Caricato() || !SySManMenu::Corrente().isVisible());
    QVERIFY(!MenuMostrato());
    QVERIFY(CnPrincipale.Aperta());
    // The typed login that "Cambia utente" asked for: both boxes empty.
    QVERIFY(LoginMostrato());
    QVERIFY(Controllo<QLineEdit>(Login::Corrente(), "txtName")->text().isEmpty());
    QVERIFY(Controllo<QLineEdit>(Login::Corrente(), "txtPSWD")->text().isEmpty());
    Digita(QStringLiteral("mario rossi"), PasswordProva);
    QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
    QVERIFY(MenuMostrato());
    QVERIFY(!SystemManagerVisibile());
    QCOMPARE(a.terminazioni, 0);
}

void TestLogin::storicoIrraggiungibile()
{
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("mrossi"), Ambiente::StoricoIrraggiungibile);
    AggiungiUtente(1, QStringLiteral("mrossi"), QStringLiteral("ITM"), HashProva());
    AggiungiUtente(2, QStringLiteral("gverdi"), QStringLiteral("DT"), HashProva());

    Avvia();
    // Put together only after the start, because the connection knows the reason only once its
    // attempt has failed.
    const QString avviso = QStringLiteral("Impossibile connettersi al database storico che è stato impostato.\n") +
                           CnStorico.UltimoErrore();
    QCOMPARE(a.dialoghi.Messaggi().size(), 1);
    QCOMPARE(a.dialoghi.UltimoMessaggio(), avviso);
    QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Critica);
    QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Errore:"));
    // Only the main database is indispensable: the warning about the historical one does not stop
    // the automatic login.
    QVERIFY(MenuMostrato());
    QVERIFY(CnPrincipale.Aperta());
    QVERIFY(!CnStorico.Aperta());

    // Every login says it again, and still succeeds.
    a.dialoghi.Pulisci();
    QTest::mouseClick(Controllo<QPushButton>(Menu::Corrente(), "cmdCambiaUtente"), Qt::LeftButton);
    // The warning comes as soon as "Cambia utente" is pressed, before anything is typed.
    QCOMPARE(a.dialoghi.UltimoMessaggio(), avviso);
    Digita(QStringLiteral("gverdi"), PasswordProva);
    // Still one box: typing the name and password does not bring the warning a second time.
    QCOMPARE(a.dialoghi.Messaggi().size(), 1);
    QVERIFY(MenuMostrato());
    QCOMPARE(UtenteCorrente, QStringLiteral("gverdi"));
}

void TestLogin::principaleIrraggiungibile_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valore");
    // The rows are written out instead of coming from RigheMotori because each engine fails in its
    // own way: SQLite has no such file, while PostgreSQL has no database of that name.
    QTest::newRow("SQLite: file mancante") << Motore::SQLite << "NomeDbDovi"
                                           << "manca.db";
    QTest::newRow("PostgreSQL: database inesistente") << Motore::PostgreSQL << "NomeDbDovi"
                                                      << "non_esiste";
}

void TestLogin::principaleIrraggiungibile()
{
    QFETCH(QString, campo);
    QFETCH(QString, valore);
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("mrossi"));
    // Added while the settings still name the right database; they are spoiled only afterwards.
    AggiungiUtente(1, QStringLiteral("mrossi"), QStringLiteral("ITM"), HashProva());
    // The same settings, but the main database named wrongly.
    QFile file(PercorsoConfigurazione());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString testo = QString::fromUtf8(file.readAll());
    file.close();
    // Replaces the value up to the CR, which stays: "NomeDbDovi = " followed by any name becomes
    // "NomeDbDovi = manca.db" with its line end untouched.
    testo.replace(QRegularExpression(campo + QStringLiteral(" = [^\r]*")),
                  campo + QStringLiteral(" = ") + valore);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(testo.toUtf8());
    file.close();

    Avvia();
    // The message, then the reason the connection gave.
    QCOMPARE(a.dialoghi.Messaggi().size(), 1);
    QVERIFY(!CnPrincipale.UltimoErrore().isEmpty());
    // Kept in a variable because closing the dialog connects again, and the question asked then
    // must give this same reason.
    const QString motivo = CnPrincipale.UltimoErrore();
    QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("Impossibile connettersi al database 'Dovi'.\n") + motivo);
    // Only PostgreSQL is tied to a particular cause here; for SQLite it is enough that some reason
    // is given.
    if (motore == Motore::PostgreSQL)
        QVERIFY2(motivo.startsWith(MotivoErrore(CausaErrore::DatabaseInesistente)), qPrintable(motivo));
    QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Critica);
    QVERIFY(!LoginMostrato());
    QVERIFY(!MenuMostrato());
    // The settings replace the login window, since no name could be checked without the main
    // database.
    QVERIFY(ImpostazioniMostrate());
    QVERIFY(!SySManSettings::Corrente().isModal());
    // The start stopped before any user was set, so nobody counts as logged in.
    QVERIFY(UtenteCorrente.isEmpty());
    QCOMPARE(a.terminazioni, 0);

    // Closing the dialog tries again; as it still fails, it asks whether to leave, "No" by default,
    // and staying keeps the dialog open for mending.
    a.dialoghi.Pulisci();
    SySManSettings::Corrente().close();
    QCOMPARE(a.dialoghi.Messaggi().size(), 1);
    const BoxMostrato domanda = a.dialoghi.Messaggi().first();
    QCOMPARE(domanda.titolo, QStringLiteral("Domanda:"));
    QCOMPARE(domanda.pulsanti, Pulsanti::SiNoPredefinitoNo);
    // One box carries all three parts: the failure, its reason and the question.
    QCOMPARE(domanda.testo, QStringLiteral("Impossibile connettersi al database 'Dovi'.\n") + motivo +
                                QStringLiteral("\nUscire dal programma?"));
    QVERIFY(ImpostazioniMostrate());
    QVERIFY(!LoginMostrato());
    QCOMPARE(a.terminazioni, 0);

    // Leaving ends the program.
    a.dialoghi.risposte.enqueue(Risposta::Si);
    SySManSettings::Corrente().close();
    QCOMPARE(a.terminazioni, 1);
    QVERIFY(!MenuMostrato());
}

void TestLogin::primoAvvioSenzaConfigurazione()
{
    // Set up by hand, without Ambiente, because that would write a config.cfg, and its absence is
    // the point of this test.
    DialoghiProva dialoghi;
    SistemaProva sistema(QStringLiteral("mrossi"));
    QTemporaryDir cartella;
    ImpostaCartellaConfigurazione(cartella.path());
    const int& terminazioni = sistema.terminazioni;

    // The dialog opens modally inside the load; the user closes it without filling it in.
    bool modale = false;
    // Has to be set before Avvia: the modal dialog keeps its own event loop running inside that
    // call, which would otherwise never return. Should no settings dialog be found, modale stays
    // false and the test fails.
    QTimer::singleShot(0, [&modale] {
        auto* finestra = qobject_cast<SySManSettings*>(QApplication::activeModalWidget());
        modale = finestra != nullptr;
        if (finestra)
            finestra->close();
    });
    Avvia();

    QVERIFY(modale);
    QFile file(PercorsoConfigurazione());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Closing the empty dialog still writes the file, with all nine keys and no values, in the
    // same order that Ambiente uses.
    QCOMPARE(file.readAll(),
             QByteArray("ProviderDovi = \r\nNomeDbDovi = \r\nTabBinaryDoc = \r\nNS_DD_Dovi = \r\n"
                        "ProviderStorico = \r\nNomeDbStorico = \r\nNS_DD_Storico = \r\n"
                        "Documents_Path_Dovi = \r\nImageViewer_Path = \r\n"));
    // "Uscire comunque?" answered yes, then the login: no database, so the dialog again, not modally.
    QStringList testi;
    for (const auto& box : dialoghi.Messaggi())
        testi << box.testo;
    // Searches the whole list because other boxes, such as the question about leaving, are shown
    // in the same run.
    QVERIFY2(testi.contains(QStringLiteral("Impossibile connettersi al database 'Dovi'.\n"
                                           "Nessun database indicato nelle impostazioni.")),
             qPrintable(testi.join('|')));
    QVERIFY(ImpostazioniMostrate());
    QVERIFY(!SySManSettings::Corrente().isModal());
    QVERIFY(!LoginMostrato());
    QVERIFY(!MenuMostrato());
    QCOMPARE(terminazioni, 0);

    ReimpostaProgramma();
}

void TestLogin::erroreDatabaseDuranteLaVerifica()
{
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("mrossi"));
    // The connection itself still works, so the fault comes to light only when the program looks
    // for its tables.
    Esegui(CnPrincipale, Sql("DROP TABLE Utenti"));

    // A database without the program's tables: said in plain words, and the settings come up in
    // place of a login window that no name could get past.
    Avvia();
    QCOMPARE(a.dialoghi.Messaggi().size(), 1);
    const QString atteso = QStringLiteral("Impossibile connettersi al database 'Dovi'.\n") +
                           MotivoErrore(CausaErrore::SenzaTabelle) +
                           QStringLiteral("\nDettaglio per l'amministratore: ");
    // Compares the beginning only: the detail that follows is worded by the engine and differs
    // between SQLite and PostgreSQL.
    QVERIFY2(a.dialoghi.UltimoMessaggio().startsWith(atteso), qPrintable(a.dialoghi.UltimoMessaggio()));
    QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Errore:"));
    QVERIFY(!LoginMostrato());
    QVERIFY(!MenuMostrato());
    QVERIFY(ImpostazioniMostrate());

    // Closing the dialog tries again, finds the same, and asks; "No" stays.
    a.dialoghi.Pulisci();
    // The reply for the question that the next closing will ask.
    a.dialoghi.risposte.enqueue(Risposta::No);
    SySManSettings::Corrente().close();
    QCOMPARE(a.dialoghi.Messaggi().size(), 1);
    QVERIFY2(a.dialoghi.UltimoMessaggio().contains(MotivoErrore(CausaErrore::SenzaTabelle)),
             qPrintable(a.dialoghi.UltimoMessaggio()));
    QVERIFY(ImpostazioniMostrate());

    // Once the database is mended, closing the dialog logs in without asking anything.
    {
        // Mends the database from outside, over a separate connection that is closed again before
        // the program makes its next attempt.
        Connessione riparazione(QStringLiteral("riparazione"));
        QVERIFY(ApriConnessione(riparazione, a.db.NomeDb(), a.db.Provider(), a.db.Stringa()));
        Esegui(riparazione, Sql("CREATE TABLE Utenti (ID INTEGER PRIMARY KEY, Identifier TEXT, Password TEXT, "
                                "UF TEXT, InForza INTEGER, Visibilita INTEGER)"));
        // InForza and Visibilita are left null here, and the login below must succeed without
        // them.
        Esegui(riparazione, Sql("INSERT INTO Utenti (ID, Identifier, Password, UF) VALUES (1, 'mrossi', ") +
                                V(HashProva()) + Sql(", 'ITM')"));
        ChiudiConnessione(riparazione);
    }
    a.dialoghi.Pulisci();
    SySManSettings::Corrente().close();
    QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
    QVERIFY(!ImpostazioniMostrate());
    // With the table back, the same closing that asked a question before now carries the start
    // through to the automatic login of an ITM user.
    QVERIFY(MenuMostrato());
    QCOMPARE(UtenteCorrente, QStringLiteral("mrossi"));
    QCOMPARE(a.terminazioni, 0);
}

void TestLogin::annullaOChiusuraTerminano_data()
{
    // Either the name of the button to press or a word of this test's own for closing the window
    // directly.
    QTest::addColumn<QString>("azione");
    QTest::newRow("Annulla del login") << "cmdCancel";
    QTest::newRow("chiusura del login") << "chiudiLogin";
    QTest::newRow("Esci del menu") << "cmdChiudi";
    QTest::newRow("chiusura del menu") << "chiudiMenu";
}

void TestLogin::annullaOChiusuraTerminano()
{
    QFETCH(QString, azione);
    // There is no engine column, so the surroundings are built by hand on SQLite, and the test has
    // to check for itself that the database is ready.
    Ambiente a(Motore::SQLite, QStringLiteral("gverdi"));
    QVERIFY(a.db.Pronto());
    AggiungiUtente(1, QStringLiteral("gverdi"), QStringLiteral("DT"), HashProva());
    Avvia();
    QVERIFY(LoginMostrato());

    if (azione == QLatin1String("cmdCancel")) {
        QTest::mouseClick(Controllo<QPushButton>(Login::Corrente(), "cmdCancel"), Qt::LeftButton);
    } else if (azione == QLatin1String("chiudiLogin")) {
        Login::Corrente().close();
    } else {
        // The two ways out of the menu need a login first, which must not yet have ended anything.
        Digita(QStringLiteral("gverdi"), PasswordProva);
        QVERIFY(MenuMostrato());
        QCOMPARE(a.terminazioni, 0);
        if (azione == QLatin1String("cmdChiudi"))
            QTest::mouseClick(Controllo<QPushButton>(Menu::Corrente(), "cmdChiudi"), Qt::LeftButton);
        else
            Menu::Corrente().close();
    }
    // Exactly one: pressing the button may also close the window, and the two together must not
    // end the program twice.
    QCOMPARE(a.terminazioni, 1);
    // Cancelling the login never shows the menu; nothing is asked on the way out.
    QCOMPARE(MenuMostrato(), false);
    QVERIFY(a.dialoghi.Messaggi().isEmpty());
}

void TestLogin::schema_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QString>("descrizione"); // empty: no flow diagram stored
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("shellRiesce");
    QTest::addColumn<bool>("aperto");
    QTest::addColumn<bool>("messaggio");

    for (const Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
        const QByteArray n = NomeMotore(m).toLatin1() + ": ";
        QTest::newRow(n + "aperto") << m << "SCHEMA DI FLUSSO"
                                    << "pdf" << true << true << false;
        // The description is found whatever its case, and the file written keeps the stored
        // spelling as its name.
        QTest::newRow(n + "descrizione in minuscolo") << m << "schema di flusso"
                                                      << "pdf" << true << true << false;
        // The file is written and handed over, but the shell refuses it: one call and one message.
        QTest::newRow(n + "nessun programma associato") << m << "SCHEMA DI FLUSSO"
                                                        << "xyz" << false << true << true;
        // With no diagram stored, the button does nothing: no call and no message.
        QTest::newRow(n + "nessuno schema") << m << ""
                                            << "" << true << false << false;
        // A stored extension must not lead the file out of the archive folder.
        QTest::newRow(n + "estensione con percorso") << m << "SCHEMA DI FLUSSO"
                                                     << "pdf/../../fuori" << true << false << true;
    }
}

void TestLogin::schema()
{
    QFETCH(QString, descrizione);
    QFETCH(QString, tipo);
    QFETCH(bool, shellRiesce);
    QFETCH(bool, aperto);
    QFETCH(bool, messaggio);
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("mrossi"));
    AggiungiUtente(1, QStringLiteral("mrossi"), QStringLiteral("ITM"), HashProva());
    // 26 bytes repeated 3000 times make 78000, enough for a copy that stops after a small first
    // block to be noticed.
    const QByteArray contenuto = QByteArray("%PDF-1.4 schema di flusso\n").repeated(3000);
    if (!descrizione.isEmpty()) {
        // The row goes in first, without its file; CaricaFileInCampo then fills the content of the
        // row with key 7.
        Esegui(CnPrincipale,
               Sql("INSERT INTO tbModelli (NrProtocollo, Codice, Descrizione, TipoDoc, Accessibile) "
                   "VALUES (7, 'SF', ") +
                   V(descrizione) + "," + V(tipo) + ", 1)");
        const QString sorgente = a.cartella.path() + QStringLiteral("/sorgente.bin");
        QFile file(sorgente);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contenuto);
        file.close();
        QVERIFY(CaricaFileInCampo(CnPrincipale, sorgente, QStringLiteral("tbModelli"), 7));
    }
    a.shell.esito = shellRiesce;
    // A folder that would let "SCHEMA DI FLUSSO./../../fuori" resolve outside the archive.
    QVERIFY(QDir().mkpath(a.cartella.path() + QStringLiteral("/archivio/SCHEMA DI FLUSSO.")));
    Avvia();
    QVERIFY(MenuMostrato());

    QTest::mouseClick(Controllo<QPushButton>(Menu::Corrente(), "cmdImgFlussi"), Qt::LeftButton);

    // For example archivio/SCHEMA DI FLUSSO.pdf. In the row whose extension holds a path this name
    // is never used, as nothing may be opened.
    const QString atteso = a.cartella.path() + QStringLiteral("/archivio/") + descrizione + u'.' + tipo;
    QCOMPARE(a.shell.chiamate.size(), aperto ? 1 : 0);
    if (aperto) {
        QCOMPARE(a.shell.chiamate.first().azione, QStringLiteral("apri"));
        QCOMPARE(a.shell.chiamate.first().percorso, atteso);
        QFile scritto(atteso);
        QVERIFY(scritto.open(QIODevice::ReadOnly));
        // Compares every byte, so the file has to be complete and not merely present.
        QCOMPARE(scritto.readAll(), contenuto);
    }
    if (messaggio) {
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        const BoxMostrato box = a.dialoghi.Messaggi().first();
        QCOMPARE(box.testo, QStringLiteral("Non è stato possibile visualizzare il documento.\n"
                                           "Contattare l'amministratore di sistema."));
        QCOMPARE(box.titolo, QStringLiteral("Errore:"));
        QCOMPARE(box.icona, Icona::Nessuna);
        QCOMPARE(box.pulsanti, Pulsanti::Ok);
    } else {
        QVERIFY(a.dialoghi.Messaggi().isEmpty());
    }
    // Taken literally, archivio/SCHEMA DI FLUSSO.pdf/../../fuori means "fuori" beside the archive;
    // that is where a file led astray would appear.
    QVERIFY(!QFile::exists(a.cartella.path() + QStringLiteral("/fuori")));
    QVERIFY(MenuMostrato());
}

void TestLogin::menuAmministratore()
{
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("mrossi"));
    AggiungiUtente(1, QStringLiteral("mrossi"), QStringLiteral("ITM"), HashProva());
    AggiungiUtente(2, QStringLiteral("amministratore"), QStringLiteral("AMM"), HashProva());
    Avvia();
    // The Windows user is logged in automatically, so the administrator can be reached only by
    // changing user.
    QTest::mouseClick(Controllo<QPushButton>(Menu::Corrente(), "cmdCambiaUtente"), Qt::LeftButton);
    Digita(QStringLiteral("amministratore"), PasswordProva);
    QVERIFY(SystemManagerVisibile());

    QTest::mouseClick(Controllo<QPushButton>(Menu::Corrente(), "cmdSystemManager"), Qt::LeftButton);
    // The two menus are never shown together: opening one hides the other.
    QVERIFY(!MenuMostrato());
    QVERIFY(SySManMenu::Corrente().isVisible());

    // Settings: shown not modally in place of the administrator's menu, which its closing brings back.
    QTest::mouseClick(Controllo<QPushButton>(SySManMenu::Corrente(), "CmdSettings"), Qt::LeftButton);
    QVERIFY(ImpostazioniMostrate());
    QVERIFY(!SySManSettings::Corrente().isModal());
    QVERIFY(!SySManMenu::Corrente().isVisible());
    SySManSettings::Corrente().close();
    QVERIFY(!ImpostazioniMostrate());
    QVERIFY(SySManMenu::Corrente().isVisible());
    QVERIFY(!MenuMostrato());

    // Templates: the same, through the window's closing signal, each time it is opened.
    for (int volta = 0; volta < 2; ++volta) {
        QTest::mouseClick(Controllo<QPushButton>(SySManMenu::Corrente(), "cmdModelli"), Qt::LeftButton);
        QVERIFY(SysManModelli::Caricato());
        QVERIFY(SysManModelli::Corrente().isVisible());
        QVERIFY(!SySManMenu::Corrente().isVisible());
        // Each round needs its own link from the closing to the administrator's menu; the second
        // would fail if only the first window had been connected.
        SysManModelli::Corrente().close();
        QVERIFY(SySManMenu::Corrente().isVisible());
        // A window due for deletion goes only when the event loop gets to it. Forcing it here
        // makes the second round start with a new window instead of the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // "Esci" of the administrator's menu goes back to the main menu.
    QTest::mouseClick(Controllo<QPushButton>(SySManMenu::Corrente(), "cmdChiudi"), Qt::LeftButton);
    QVERIFY(!SySManMenu::Corrente().isVisible());
    QVERIFY(MenuMostrato());
    QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
    QCOMPARE(a.terminazioni, 0);
}

void TestLogin::menuElencoCommesse()
{
    AMBIENTE_DELLA_RIGA(Ambiente, QStringLiteral("mrossi"));
    AggiungiUtente(1, QStringLiteral("mrossi"), QStringLiteral("ITM"), HashProva());
    Avvia();
    QVERIFY(MenuMostrato());

    // The list is modal, for browsing; "Esci" closes it and the menu stays.
    QString aperta;
    // Set before the click because the modal list holds the click until it is closed. The tag is
    // read while the list still exists, and compared after it has gone.
    QTimer::singleShot(0, [&] {
        auto* elenco = qobject_cast<ElencoCommesse*>(QApplication::activeModalWidget());
        if (!elenco)
            return;
        aperta = elenco->Tag();
        QTest::mouseClick(Controllo<QPushButton>(*elenco, "cmdChiudi"), Qt::LeftButton);
    });
    QTest::mouseClick(Controllo<QPushButton>(Menu::Corrente(), "cmdElencoCommesse"), Qt::LeftButton);
    // The tag tells the list that nothing is to be chosen. It would be empty here if the timer had
    // found no list.
    QCOMPARE(aperta, QStringLiteral("no-selezione"));
    QVERIFY(!QApplication::activeModalWidget());
    // Unlike the settings and the templates, the list opens on top of its menu and does not
    // replace it.
    QVERIFY(MenuMostrato());
    QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
}

// Creates the application object that the windows need, then runs every private slot in the order
// of declaration, passing over the _data slots and init as tests.
QTEST_MAIN(TestLogin)
#include "TestLogin.moc"
