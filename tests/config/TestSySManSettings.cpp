/*
 * Drives the settings dialog through its own widgets, as a user would, and checks what it saves,
 * asks and starts when it closes. The widgets are found by object name in the dialog that
 * SySManSettings::Corrente() returns, so a renamed widget shows up when the tests run and not when
 * they are compiled. A typical test fills the globals with Completa, shows the dialog, queues
 * answers in m_dialoghi, clicks, and compares the globals, the file and the boxes. What follows a
 * closing arrives through the Chiusa signal or through m_sistema, and both write to m_chiamate,
 * which therefore keeps the order of events.
 */
#include "common/Obj.h"
#include "config/Configurazione.h"
#include "config/ImpostazioniProva.h"
#include "config/SySManSettings.h"
#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/Utente.h"
#include "support/Controlli.h"
#include "support/Prova.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Looks the box up again at each call, so no pointer is carried from one test to the next, between
// which cleanup calls Reimposta.
QLineEdit* Casella(const char* nome)
{
    return Controllo<QLineEdit>(SySManSettings::Corrente(), nome);
}
QPushButton* Pulsante(const char* nome)
{
    return Controllo<QPushButton>(SySManSettings::Corrente(), nome);
}
QRadioButton* Opzione(const char* nome)
{
    return Controllo<QRadioButton>(SySManSettings::Corrente(), nome);
}

// The question expected when the dialog closes with settings missing. It is compared whole, line
// break included.
const QString DomandaIncompleta = QStringLiteral("Non sono state definite tutte le impostazioni necessarie "
                                                 "alla normale esecuzione del programma.\nUscire comunque?");

} // namespace

// The test object takes the part of the code that opens the dialog: it receives Chiusa and records
// whether the login or the menu was asked for.
class TestSySManSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<CartellaImpostazioni> m_dir;
    // Plays the user in front of the boxes. Answers, folders and files are queued in risposte,
    // cartelle and file. When nothing is queued, a question takes its default answer and a choice
    // of file or folder counts as cancelled, and several tests rely on this.
    std::unique_ptr<DialoghiProva> m_dialoghi;
    // Takes the place of the end of the program: allaTerminazione runs, and the test goes on and
    // can check that the end was asked for.
    SistemaProva m_sistema;
    QStringList m_chiamate; // "login(0)", "menu", "fine"
    // What the opener does when the closing asks for the login again; recording it unless replaced.
    std::function<void()> m_ripetiLogin;


private slots:
    void init()
    {
        m_dir = std::make_unique<CartellaImpostazioni>();
        // Both user names affect what follows the closing, so names left by an earlier row would
        // change the outcome of the next one.
        UtenteCorrente.clear();
        UtenteWindows.clear();
        m_dialoghi = std::make_unique<DialoghiProva>();
        m_chiamate.clear();
        // Set again before each test because some tests replace it, one of them with a function
        // that throws.
        m_ripetiLogin = [this] { m_chiamate << QStringLiteral("login(0)"); };
        // The test stands in for every opener of the dialog.
        connect(&SySManSettings::Corrente(), &SySManSettings::Chiusa, this, [this](SySManSettings::Seguito s) {
            if (s == SySManSettings::RipetiLogin)
                m_ripetiLogin();
            else
                m_chiamate << QStringLiteral("menu");
        });
        m_sistema.allaTerminazione = [this] { m_chiamate << QStringLiteral("fine"); };
    }
    void cleanup()
    {
        // The dialog goes first, while the box recorder and the settings folder are still there
        // for anything it does on its way out.
        SySManSettings::Reimposta();
        m_dialoghi.reset();
        m_dir.reset();
    }

    // No config.cfg: the template is written, the dialog opens modally, "Salva" writes the nine keys and
    // the closing starts the login.
    void PrimoAvvio()
    {
        bool modale = false;
        QString titolo;
        // MostraModale does not return until the dialog closes, so the user's steps are queued
        // beforehand and run from the dialog's own event loop. The lambda may use the local
        // variables by reference because the function is still waiting when it runs.
        QTimer::singleShot(0, this, [&] {
            SySManSettings& d = SySManSettings::Corrente();
            modale = d.isModal() && d.isVisible();
            titolo = d.windowTitle();
            Opzione("OptProviderDoviSQL")->setChecked(true);
            Opzione("OptProviderStoricoAccess")->setChecked(true);
            // The outer blanks are typed on purpose: the file and the connection string must both
            // hold "dovi" without them.
            Casella("txtNomeDatabaseDovi")->setText("  dovi  ");
            Casella("txtTabBinaryDoc")->setText("TbBinary");
            Casella("txtNS_DD_Dovi")->setText("dbserver");
            Casella("txtNomeDatabaseStorico")->setText("storico.sqlite");
            Casella("txtNS_DD_Storico")->setText("/srv/storico");
            Casella("txtDirDocumentiDovi")->setText("/home/mrossi/Archivio");
            Casella("txtDirImageViewer")->setText("/usr/bin/eog");
            Pulsante("cmdSalva")->click();
            // Closing the dialog ends the modal loop; without this click CaricaConfigurazione
            // would not return.
            Pulsante("cmdEsci")->click();
        });
        QVERIFY(CaricaConfigurazione([] { SySManSettings::MostraModale(); }));
        // The values are collected in the lambda and checked here. A failed QVERIFY inside the
        // lambda would return from the lambda only, before the clicks that close the dialog.
        QVERIFY(modale);
        QCOMPARE(titolo, QStringLiteral(" Dovi (Ver. Febbraio 2007) -  Settings"));
        QVERIFY(!SySManSettings::Corrente().isVisible());
        // The option whose object name ends in "Access" is saved as "SQLite" and the one ending in
        // "SQL" as "PostgreSQL": the file holds the provider and not the widget's name.
        QCOMPARE(Contenuto(),
                 QByteArray("ProviderDovi = PostgreSQL\r\nNomeDbDovi = dovi\r\nTabBinaryDoc = TbBinary\r\n"
                            "NS_DD_Dovi = dbserver\r\nProviderStorico = SQLite\r\n"
                            "NomeDbStorico = storico.sqlite\r\nNS_DD_Storico = /srv/storico\r\n"
                            "Documents_Path_Dovi = /home/mrossi/Archivio\r\n"
                            "ImageViewer_Path = /usr/bin/eog\r\n"));
        QCOMPARE(StringaConnessione,
                 QStringLiteral("Provider=PostgreSQL;Initial Catalog=dovi;Data Source=dbserver"));
        QCOMPARE(StringaConnessioneStorico,
                 QStringLiteral("Provider=SQLite;Data Source=/srv/storico/storico.sqlite"));
        // Complete once saved: no question at the closing.
        QVERIFY(m_dialoghi->Messaggi().isEmpty());
        // No user has logged in on a first start, so the closing leads to the login and not to the
        // menu.
        QCOMPARE(m_chiamate, QStringList{"login(0)"});
        // A wait cursor set during the work must have been taken away again by now.
        QVERIFY(!QApplication::overrideCursor());
    }

    // The column server tells which option must be chosen. As with the connection string, only the
    // exact "PostgreSQL" means a server; a lower-case or empty provider falls to the file option.
    void Caricamento_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("server");
        QTest::newRow("PostgreSQL") << "PostgreSQL" << true;
        QTest::newRow("SQLite") << "SQLite" << false;
        QTest::newRow("minuscolo") << "postgresql" << false;
        QTest::newRow("vuoto") << "" << false;
    }
    void Caricamento()
    {
        QFETCH(QString, provider);
        QFETCH(bool, server);
        Completa();
        ProviderDovi = provider;
        ProviderStorico = provider;
        // The settings exist only in the globals, since this test writes no file, so the boxes
        // checked below are filled from memory.
        SySManSettings::MostraNonModale();
        QCOMPARE(Opzione("OptProviderDoviSQL")->isChecked(), server);
        QCOMPARE(Opzione("OptProviderDoviAccess")->isChecked(), !server);
        QCOMPARE(Opzione("OptProviderStoricoSQL")->isChecked(), server);
        // One box serves for a server name or for a database folder, so its label has to follow
        // the provider.
        QCOMPARE(Controllo<QLabel>(SySManSettings::Corrente(), "lblNS_DDA_Dovi")->text(),
                 server ? QStringLiteral("Nome Server:") : QStringLiteral("Directory Database:"));
        QCOMPARE(Casella("txtNomeDatabaseDovi")->text(), NomeDbDovi);
        QCOMPARE(Casella("txtTabBinaryDoc")->text(), TabBinaryDoc);
        QCOMPARE(Casella("txtNS_DD_Dovi")->text(), NS_DD_Dovi);
        QCOMPARE(Casella("txtDirDocumentiDovi")->text(), Documents_Path_Dovi);
        QCOMPARE(Casella("txtDirImageViewer")->text(), ImageViewer_Path);
    }

    // A value that the connection string cannot carry is refused whole: nothing in memory or in
    // config.cfg changes, and the box keeps what was typed.
    void SalvaRifiutaPuntoEVirgola_data()
    {
        // The first column is the box to type in, the second the name by which the message must
        // call its setting.
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("chiave");
        QTest::newRow("nome Dovi") << "txtNomeDatabaseDovi" << "NomeDbDovi";
        QTest::newRow("server Dovi") << "txtNS_DD_Dovi" << "NS_DD_Dovi";
        QTest::newRow("nome storico") << "txtNomeDatabaseStorico" << "NomeDbStorico";
        QTest::newRow("server storico") << "txtNS_DD_Storico" << "NS_DD_Storico";
    }
    void SalvaRifiutaPuntoEVirgola()
    {
        QFETCH(QString, casella);
        QFETCH(QString, chiave);
        Completa();
        QVERIFY(SalvaConfigurazione());
        const QByteArray prima = Contenuto();
        const QString stringaPrima = StringaConnessione;
        SySManSettings::MostraNonModale();
        Casella(qPrintable(casella))->setText(QStringLiteral("a.db;Data Source=/altro"));
        // A second box is changed to a perfectly good value. It must not be saved either: the
        // refusal covers the whole "Salva" and not just the setting at fault, so TabBinaryDoc
        // stays "TbBinary".
        Casella("txtTabBinaryDoc")->setText(QStringLiteral("TbAltro"));
        Pulsante("cmdSalva")->click();
        QCOMPARE(m_dialoghi->Messaggi().size(), 1);
        QCOMPARE(m_dialoghi->UltimoMessaggio(),
                 QStringLiteral("Il valore di %1 ('a.db;Data Source=/altro') non può contenere il carattere ';'.")
                     .arg(chiave));
        QCOMPARE(m_dialoghi->Messaggi().first().titolo, QStringLiteral("Errore:"));
        QCOMPARE(Contenuto(), prima);
        QCOMPARE(TabBinaryDoc, QStringLiteral("TbBinary"));
        // An unchanged string shows that the refused text did not get into it as a second Data
        // Source.
        QCOMPARE(StringaConnessione, stringaPrima);
        QCOMPARE(Casella(qPrintable(casella))->text(), QStringLiteral("a.db;Data Source=/altro"));
    }

    // Whatever "Salva" writes, the next reading of config.cfg gives back whole; a value that the file
    // cannot hold so is refused like a ';' (nothing changes or is written, the box keeps it).
    void SalvaERilettura_data()
    {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("messaggio"); // empty: saved and read back
        // Each row fills in %1 with the name of the setting, not of the box, because that is how
        // the message names it.
        const QString controllo =
            QStringLiteral("Il valore di %1 non può contenere un a capo né altri caratteri di controllo.");
        // A bare comma would end the value at the next reading and leave "demo/archivio", so the
        // saved line must protect it.
        QTest::newRow("virgola nell'archivio") << "txtDirDocumentiDovi"
                                               << "demo/archivio, 2007"
                                               << "";
        QTest::newRow("virgole e blank") << "txtNS_DD_Dovi"
                                         << "/srv/a , b ,c"
                                         << "";
        // The extreme case: written bare, this value would be read back as empty.
        QTest::newRow("solo una virgola") << "txtTabBinaryDoc"
                                          << ","
                                          << "";
        // Quotes without a comma are accepted, here inside the value and in the next row at its
        // start.
        QTest::newRow("virgolette senza virgola") << "txtDirImageViewer"
                                                  << "/opt/\"vista\"/bin"
                                                  << "";
        QTest::newRow("virgolette all'inizio") << "txtNomeDatabaseStorico"
                                               << "\"storico\".db"
                                               << "";
        QTest::newRow("uguale e virgola") << "txtNomeDatabaseDovi"
                                          << "a=b, c=d"
                                          << "";
        // Written as it is, the text after the line break would become a TabBinaryDoc line of its
        // own and win over the first. The box must still give back the text with its line break
        // after the refusal.
        QTest::newRow("una riga in più")
            << "txtTabBinaryDoc"
            << "TbBinary\nTabBinaryDoc = Utenti" << controllo.arg("TabBinaryDoc");
        // A carriage return alone is refused like a line feed. What follows it here looks like a
        // line for another key, NS_DD_Dovi.
        QTest::newRow("ritorno carrello") << "txtNS_DD_Storico"
                                          << "/srv\rNS_DD_Dovi = /altro" << controllo.arg("NS_DD_Storico");
        QTest::newRow("tabulazione interna") << "txtDirDocumentiDovi"
                                             << "/home/a\tb" << controllo.arg("Documents_Path_Dovi");
        // \x1b is the escape control character. The "[" after it is not a hex digit, so the escape
        // sequence in the literal ends there.
        QTest::newRow("escape") << "txtDirImageViewer"
                                << "/usr/bin/\x1b[2Jeog" << controllo.arg("ImageViewer_Path");
        // The comma and the quotes are each accepted alone in the rows above. Only the two
        // together are refused, with a message of their own.
        QTest::newRow("virgola e virgolette")
            << "txtDirDocumentiDovi"
            << "/srv/\"a\", b"
            << "Il valore di Documents_Path_Dovi non può contenere insieme una virgola e le virgolette (\").";
    }
    void SalvaERilettura()
    {
        QFETCH(QString, casella);
        QFETCH(QString, valore);
        QFETCH(QString, messaggio);
        // Ties each text box to the global it must fill. The two providers are missing because
        // they are chosen with options and not typed.
        const QHash<QString, QString*> impostazioni = {
            {"txtNomeDatabaseDovi", &NomeDbDovi},     {"txtTabBinaryDoc", &TabBinaryDoc},
            {"txtNS_DD_Dovi", &NS_DD_Dovi},           {"txtNomeDatabaseStorico", &NomeDbStorico},
            {"txtNS_DD_Storico", &NS_DD_Storico},     {"txtDirDocumentiDovi", &Documents_Path_Dovi},
            {"txtDirImageViewer", &ImageViewer_Path},
        };
        Completa();
        QVERIFY(SalvaConfigurazione());
        const QByteArray prima = Contenuto();
        SySManSettings::MostraNonModale();
        Casella(qPrintable(casella))->setText(valore);
        Pulsante("cmdSalva")->click();
        // The expected message chooses the path. A refused value must leave the file and the
        // setting as they were, and the test ends there; an accepted one goes on to be read back.
        if (!messaggio.isEmpty()) {
            QCOMPARE(m_dialoghi->Messaggi().size(), 1);
            QCOMPARE(m_dialoghi->UltimoMessaggio(), messaggio);
            QCOMPARE(m_dialoghi->Messaggi().first().titolo, QStringLiteral("Errore:"));
            QCOMPARE(Contenuto(), prima);
            // The box shows the refused text, but the global behind it must not have taken it.
            QVERIFY(*impostazioni.value(casella) != valore);
            QCOMPARE(Casella(qPrintable(casella))->text(), valore);
            return;
        }
        QVERIFY(m_dialoghi->Messaggi().isEmpty());
        // Read back as the next start reads it: every box comes back as it was saved.
        QStringList salvati;
        // Two passes over the same hash give the same order as long as it is not changed, so this
        // list and the one made after the reading can be compared item by item.
        for (auto it = impostazioni.cbegin(); it != impostazioni.cend(); ++it)
            salvati << it.key() + u'=' + *it.value();
        // Without the clearing, a key lost from the file would keep its old value in memory and
        // seem to have been read back.
        AzzeraConfigurazione();
        QVERIFY(LeggiConfigurazione());
        QCOMPARE(*impostazioni.value(casella), valore);
        QStringList letti;
        for (auto it = impostazioni.cbegin(); it != impostazioni.cend(); ++it)
            letti << it.key() + u'=' + *it.value();
        // Compares the seven settings and not only the edited one, so a value that spilled over
        // into another key would be noticed.
        QCOMPARE(letti, salvati);
        QVERIFY(m_dialoghi->Messaggi().isEmpty());
    }

    void RegolaOpzioni_data()
    {
        QTest::addColumn<QString>("coppia");
        QTest::addColumn<bool>("server");
        QTest::newRow("Dovi PostgreSQL") << "Dovi" << true;
        QTest::newRow("Dovi SQLite") << "Dovi" << false;
        QTest::newRow("Storico PostgreSQL") << "Storico" << true;
        QTest::newRow("Storico SQLite") << "Storico" << false;
    }
    void RegolaOpzioni()
    {
        QFETCH(QString, coppia);
        QFETCH(bool, server);
        SySManSettings::MostraNonModale();
        // The widget names are put together from this part. With "Dovi" and server true, the test
        // clicks OptProviderDoviAccess first and OptProviderDoviSQL second.
        const QByteArray c = coppia.toLatin1();
        // From the other option first, so the change itself is what applies the rule.
        Opzione(("OptProvider" + c + (server ? "Access" : "SQL")).constData())->setChecked(true);
        Opzione(("OptProvider" + c + (server ? "SQL" : "Access")).constData())->setChecked(true);
        QCOMPARE(Controllo<QLabel>(SySManSettings::Corrente(), ("lblNS_DDA_" + c).constData())->text(),
                 server ? QStringLiteral("Nome Server:") : QStringLiteral("Directory Database:"));
        // The buttons that look for a database file or folder are of use only with SQLite, so a
        // server hides them. isHidden() reads the button's own state and does not depend on
        // whether its parents are on screen.
        QCOMPARE(Pulsante(("cmdNameDatabase" + c + "Access").constData())->isHidden(), server);
        QCOMPARE(Pulsante(("cmdDirDatabase" + c + "Access").constData())->isHidden(), server);
        QCOMPARE(Opzione(("OptProvider" + c + "SQL").constData())->text(), QStringLiteral("PostgreSQL"));
        QCOMPARE(Opzione(("OptProvider" + c + "Access").constData())->text(), QStringLiteral("SQLite"));
    }

    // "Default" fills placeholders and saves nothing; once saved they pass the completeness test.
    void Predefiniti()
    {
        SySManSettings::MostraNonModale();
        // Both pairs start from SQLite so that the effect of "Default" can be seen: Dovi must move
        // to PostgreSQL while Storico stays where it is.
        Opzione("OptProviderDoviAccess")->setChecked(true);
        Opzione("OptProviderStoricoAccess")->setChecked(true);
        // This box gets no placeholder, so what was typed must still be there after "Default". The
        // value is also needed later, as a configuration without TabBinaryDoc is not complete.
        Casella("txtTabBinaryDoc")->setText("TbBinary");
        Pulsante("cmdDefault")->click();
        QVERIFY(Opzione("OptProviderDoviSQL")->isChecked());
        QVERIFY(Pulsante("cmdDirDatabaseDoviAccess")->isHidden());
        QVERIFY(Opzione("OptProviderStoricoAccess")->isChecked());
        QCOMPARE(Casella("txtTabBinaryDoc")->text(), QStringLiteral("TbBinary"));
        QCOMPARE(Casella("txtNomeDatabaseDovi")->text(), QStringLiteral("**DATABASE**"));
        QCOMPARE(Casella("txtNS_DD_Dovi")->text(), QStringLiteral("**NOMESERVER**"));
        QCOMPARE(Casella("txtDirDocumentiDovi")->text(), QStringLiteral("**DOCUMENTS_PATH**"));
        QCOMPARE(Casella("txtNomeDatabaseStorico")->text(), QStringLiteral("**DATABASE_STORICO**"));
        QCOMPARE(Casella("txtNS_DD_Storico")->text(), QStringLiteral("**NOMESERVER_STORICO**"));
        QCOMPARE(Casella("txtDirImageViewer")->text(), QStringLiteral("**IMAGEVIEWER_PATH**"));
        // There is no file and the configuration is still incomplete: until "Salva" the
        // placeholders exist only in the boxes.
        QVERIFY(!QFile::exists(PercorsoConfigurazione()));
        QVERIFY(!ConfigurazioneCompleta());

        Pulsante("cmdSalva")->click();
        QVERIFY(ConfigurazioneCompleta());
        QVERIFY(Contenuto().startsWith("ProviderDovi = PostgreSQL\r\nNomeDbDovi = **DATABASE**\r\n"));
    }

    void SceltaCartelle_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("casella");
        QTest::newRow("database Dovi") << "cmdDirDatabaseDoviAccess"
                                       << "txtNS_DD_Dovi";
        QTest::newRow("database Storico") << "cmdDirDatabaseStoricoAccess"
                                          << "txtNS_DD_Storico";
        QTest::newRow("archivio") << "cmdDirDocumentiDovi"
                                  << "txtDirDocumentiDovi";
    }
    void SceltaCartelle()
    {
        QFETCH(QString, pulsante);
        QFETCH(QString, casella);
        SySManSettings::MostraNonModale();
        QLineEdit* box = Casella(casella.toLatin1());
        box->setText("/vecchia");
        // One folder is queued for two clicks. The first click receives it; the second finds
        // nothing and counts as cancelled.
        m_dialoghi->cartelle << "/srv/nuova";
        Pulsante(pulsante.toLatin1())->click();
        QCOMPARE(box->text(), QStringLiteral("/srv/nuova"));
        QCOMPARE(m_dialoghi->mostrati.last().tipo, BoxMostrato::Cartella);
        QCOMPARE(m_dialoghi->mostrati.last().titolo, QStringLiteral("Selezione cartella"));
        // The choice starts from the home folder, although the box already holds another path.
        QCOMPARE(m_dialoghi->mostrati.last().predefinito, QDir::homePath());
        Pulsante(pulsante.toLatin1())->click(); // cancelled
        // Cancelling the choice of a folder empties the box. This differs from the choice of a
        // database file, where cancelling leaves the name as it was.
        QCOMPARE(box->text(), QString());
    }

    void SceltaFileDatabase_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("casella");
        QTest::newRow("Dovi") << "cmdNameDatabaseDoviAccess"
                              << "txtNomeDatabaseDovi";
        QTest::newRow("Storico") << "cmdNameDatabaseStoricoAccess"
                                 << "txtNomeDatabaseStorico";
    }
    void SceltaFileDatabase()
    {
        QFETCH(QString, pulsante);
        QFETCH(QString, casella);
        SySManSettings::MostraNonModale();
        QLineEdit* box = Casella(casella.toLatin1());
        box->setText("vecchio.sqlite");
        m_dialoghi->file << "/srv/db/dovi 2007.sqlite";
        Pulsante(pulsante.toLatin1())->click();
        // Only the file's name goes into this box, blank included: "/srv/db/dovi 2007.sqlite"
        // gives "dovi 2007.sqlite". The folder has a box of its own.
        QCOMPARE(box->text(), QStringLiteral("dovi 2007.sqlite"));
        Pulsante(pulsante.toLatin1())->click(); // cancelled
        QCOMPARE(box->text(), QStringLiteral("dovi 2007.sqlite"));
        QVERIFY(m_dialoghi->Messaggi().isEmpty());
    }

    void SceltaVisualizzatore()
    {
        SySManSettings::MostraNonModale();
        QLineEdit* box = Casella("txtDirImageViewer");
        box->setText("/usr/bin/vecchio");
        // No file is queued, so this choice is cancelled. The old path stays, as with the database
        // file, but here a message must also say that nothing was chosen.
        Pulsante("cmdDirImageViewer")->click(); // cancelled
        QCOMPARE(box->text(), QStringLiteral("/usr/bin/vecchio"));
        const BoxMostrato dialogo = m_dialoghi->mostrati.first();
        QCOMPARE(dialogo.tipo, BoxMostrato::FileDialogo);
        QVERIFY(dialogo.testo.startsWith("File *.*"));
        QCOMPARE(dialogo.predefinito, QDir::homePath());
        QCOMPARE(m_dialoghi->Messaggi().size(), 1);
        QCOMPARE(m_dialoghi->UltimoMessaggio(), QStringLiteral("Non è stato associato alcun file."));
        QCOMPARE(m_dialoghi->Messaggi().first().titolo, QStringLiteral("Errore:"));
        QCOMPARE(m_dialoghi->Messaggi().first().icona, Icona::Esclamazione);

        m_dialoghi->file << "/usr/bin/eog";
        Pulsante("cmdDirImageViewer")->click();
        // The viewer keeps its full path, unlike the database file, of which only the name is
        // taken.
        QCOMPARE(box->text(), QStringLiteral("/usr/bin/eog"));
        // The choice must also be left in the CD object that Obj holds, and not only in the box.
        QCOMPARE(Obj::Corrente().CD.FileName, QStringLiteral("/usr/bin/eog"));
    }

    void Chiusura_data()
    {
        QTest::addColumn<bool>("completa");
        QTest::addColumn<bool>("connessioneFallita");
        QTest::addColumn<QList<Risposta>>("risposte");
        QTest::addColumn<QString>("utente");
        QTest::addColumn<QString>("utenteWindows");
        // Counts the questions that the closing must ask. The next two columns tell whether the
        // dialog stays open afterwards and which calls must have been recorded.
        QTest::addColumn<int>("domande");
        QTest::addColumn<bool>("aperta");
        QTest::addColumn<QStringList>("chiamate");
        using L = QList<Risposta>;
        // "No" keeps the dialog open, and neither the login nor the menu may be started.
        QTest::newRow("incompleta, No resta") << false << false << L{Risposta::No} << ""
                                              << "" << 1 << true << QStringList{};
        QTest::newRow("incompleta, Sì al primo avvio") << false << false << L{Risposta::Si} << ""
                                                       << "" << 1 << false << QStringList{"login(0)"};
        // With the settings complete nothing is asked. The current user is the same as the Windows
        // user, and the closing leads to the login again.
        QTest::newRow("completa, login automatico") << true << false << L{} << "mrossi"
                                                    << "mrossi" << 0 << false << QStringList{"login(0)"};
        // The administrator is the current user while the Windows user is another. This is the one
        // row in which the closing leads back to the menu.
        QTest::newRow("amministratore digitato") << true << false << L{} << "amministratore"
                                                 << "mrossi" << 0 << false << QStringList{"menu"};
        // Only the administrator gets the administrator's menu back.
        QTest::newRow("segreteria") << true << false << L{} << "Segreteria"
                                    << "gbianchi" << 0 << false << QStringList{"login(0)"};
        // The settings are complete, so the only question is the one about the failed connection.
        // "Yes" ends the program, and the login must not be started as well.
        QTest::newRow("connessione fallita, esce") << true << true << L{Risposta::Si} << ""
                                                   << "" << 1 << false << QStringList{"fine"};
        QTest::newRow("connessione fallita, resta") << true << true << L{Risposta::No} << ""
                                                    << "" << 1 << true << QStringList{};
        // Enter takes the default, "No": the program does not end by accident.
        QTest::newRow("connessione fallita, Invio") << true << true << L{} << ""
                                                    << "" << 1 << true << QStringList{};
        // Both questions come up, first the missing settings and then the connection. Each uses
        // one of the queued answers, in that order.
        QTest::newRow("incompleta e connessione fallita, esce")
            << false << true << L{Risposta::Si, Risposta::Si} << ""
            << "" << 2 << false << QStringList{"fine"};
    }
    void Chiusura()
    {
        QFETCH(bool, completa);
        QFETCH(bool, connessioneFallita);
        QFETCH(QList<Risposta>, risposte);
        QFETCH(QString, utente);
        QFETCH(QString, utenteWindows);
        QFETCH(int, domande);
        QFETCH(bool, aperta);
        QFETCH(QStringList, chiamate);
        // Rows with completa false skip this and run on the settings as init leaves them, which
        // must not pass the completeness test.
        if (completa)
            Completa();
        UtenteCorrente = utente;
        UtenteWindows = utenteWindows;
        for (Risposta r : risposte)
            m_dialoghi->risposte << r;
        // The argument tells the dialog that it is shown because a connection failed. Closing it
        // then tries the connection again before going on.
        SySManSettings::MostraNonModale(connessioneFallita);
        SySManSettings& d = SySManSettings::Corrente();
        QVERIFY(d.isVisible());
        Pulsante("cmdEsci")->click();
        QCOMPARE(d.isVisible(), aperta);
        QCOMPARE(m_chiamate, chiamate);
        const auto messaggi = m_dialoghi->Messaggi();
        QCOMPARE(messaggi.size(), domande);
        // Each box shown at the closing has to be a question; an error box among them would make
        // the test fail here.
        for (const BoxMostrato& m : messaggi) {
            QCOMPARE(m.titolo, QStringLiteral("Domanda:"));
            QCOMPARE(m.icona, Icona::Domanda);
        }
        if (!completa) {
            QCOMPARE(messaggi.first().testo, DomandaIncompleta);
            QCOMPARE(messaggi.first().pulsanti, Pulsanti::SiNo);
        }
        if (connessioneFallita) {
            // The new attempt failed: the question says why.
            QString motivo;
            // The test makes the same attempt itself to get the reason, and so need not spell out
            // a text that comes from the database layer.
            QVERIFY(!ProvaConnessione(NomeDbDovi, ProviderDovi, StringaConnessione, motivo));
            QCOMPARE(messaggi.last().testo, QStringLiteral("Impossibile connettersi al database 'Dovi'.\n") +
                                                motivo + QStringLiteral("\nUscire dal programma?"));
            // This question has "No" as its default, while the one about missing settings uses the
            // plain Yes and No buttons.
            QCOMPARE(messaggi.last().pulsanti, Pulsanti::SiNoPredefinitoNo);
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    // The rows come from RigheMotori, and the test follows the engine of the row when it chooses
    // which option to click.
    void ConnessioneRipristinata_data() { RigheMotori(); }
    // The settings mended after a failed connection: closing tries again, succeeds, and goes on to the
    // login without asking whether to leave.
    void ConnessioneRipristinata()
    {
        // The macro provides the names motore and db used below.
        DATABASE_DELLA_RIGA();
        Completa();
        SySManSettings::MostraNonModale(true);
        Opzione(motore == Motore::PostgreSQL ? "OptProviderDoviSQL" : "OptProviderDoviAccess")->setChecked(true);
        Casella("txtNomeDatabaseDovi")->setText(db.NomeDb());
        Casella("txtNS_DD_Dovi")->setText(db.Server());
        // Saving has to come before leaving: the new attempt uses the saved settings, and text
        // that is only in the boxes is lost at the closing.
        Pulsante("cmdSalva")->click();
        Pulsante("cmdEsci")->click();
        // If a box did appear, its text is printed with the failure and tells why the connection
        // was refused.
        QVERIFY2(m_dialoghi->Messaggi().isEmpty(), qPrintable(m_dialoghi->UltimoMessaggio()));
        QCOMPARE(m_chiamate, QStringList{"login(0)"});
        QVERIFY(!SySManSettings::Corrente().isVisible());
    }

    // The close box and Escape close the same way as "Esci".
    void CloseBoxEdEscape()
    {
        // The settings are not filled in, so closing asks its question, and the queued "No" must
        // keep the dialog on screen.
        SySManSettings::MostraNonModale();
        m_dialoghi->risposte << Risposta::No;
        SySManSettings::Corrente().close();
        QVERIFY(SySManSettings::Corrente().isVisible());
        QCOMPARE(m_dialoghi->UltimoMessaggio(), DomandaIncompleta);
        // No answer is queued for this second closing. The question about missing settings then
        // counts as answered "Yes", and the dialog closes and goes on to the login.
        QTest::keyClick(&SySManSettings::Corrente(), Qt::Key_Escape);
        QVERIFY(!SySManSettings::Corrente().isVisible());
        QCOMPARE(m_chiamate, QStringList{"login(0)"});
    }

    // The login that fails again shows the dialog again from inside its closing: it must stay shown,
    // and offer the way out next time.
    void LoginFallitoLaRiapre()
    {
        Completa();
        // This handler shows the dialog again while the click on "Esci" is still being handled. If
        // the closing hid the dialog after the signal instead of before it, the new showing would
        // be undone.
        m_ripetiLogin = [this] {
            m_chiamate << QStringLiteral("login");
            SySManSettings::MostraNonModale(true);
        };
        SySManSettings::MostraNonModale();
        Pulsante("cmdEsci")->click();
        QVERIFY(SySManSettings::Corrente().isVisible());
        // The dialog now knows of a failed connection, so it tries again, fails and asks; "Yes"
        // ends the program. The list "login", "fine" also shows that the login is not started a
        // second time.
        m_dialoghi->risposte << Risposta::Si;
        Pulsante("cmdEsci")->click();
        QCOMPARE(m_chiamate, (QStringList{"login", "fine"}));
        QVERIFY(!SySManSettings::Corrente().isVisible());
    }

    // Unsaved edits are lost at closing; the next showing loads the settings again.
    void ModificheNonSalvatePerse()
    {
        Completa();
        SySManSettings::MostraNonModale();
        Casella("txtNomeDatabaseDovi")->setText("modificato.sqlite");
        Pulsante("cmdEsci")->click();
        // The edit was never saved, so it must not have reached the global.
        QCOMPARE(NomeDbDovi, QStringLiteral("dovi.sqlite"));
        // The new showing has to fill the boxes from the globals again, not bring back the text
        // typed before the closing.
        SySManSettings::MostraNonModale();
        QCOMPARE(Casella("txtNomeDatabaseDovi")->text(), QStringLiteral("dovi.sqlite"));
    }

    void ErroreDelLoginMostrato()
    {
        Completa();
        // The exception leaves the handler while the dialog is closing. The closing has to catch
        // it and show its text in a box, so that it does not escape from the click.
        m_ripetiLogin = [] { throw ErroreDatabase(QStringLiteral("relation \"utenti\" does not exist")); };
        SySManSettings::MostraNonModale();
        Pulsante("cmdEsci")->click();
        QCOMPARE(m_dialoghi->UltimoMessaggio(), QStringLiteral("relation \"utenti\" does not exist"));
        QCOMPARE(m_dialoghi->Messaggi().last().titolo, QStringLiteral("Errore:"));
        // The cursor must be restored on this path too, where an exception cuts the work short.
        QVERIFY(!QApplication::overrideCursor());
    }

    void FinestraFissa()
    {
        SySManSettings& d = SySManSettings::Corrente();
        // Equal minimum and maximum sizes keep the window from being resized, which is why it must
        // not offer a maximise button either.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(!(d.windowFlags() & Qt::WindowMaximizeButtonHint));
        // The frame is looked up as a plain QWidget and its title read as a property, so the test
        // does not depend on the frame's exact class.
        QCOMPARE(Controllo<QWidget>(SySManSettings::Corrente(), "Frame1")->property("title").toString(),
                 QStringLiteral(" Impostazione parametri di connessione ai database: "));
    }
};

QTEST_MAIN(TestSySManSettings)
#include "TestSySManSettings.moc"
