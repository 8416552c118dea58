/*
 * Checks how the configuration file is read, written and judged complete. Most tests put bytes in
 * the file or values in the global settings, call LeggiConfigurazione, SalvaConfigurazione or
 * CaricaConfigurazione, and then compare the globals, the file's bytes and the boxes shown. The
 * settings are global strings that the tests share, so init prepares a new CartellaImpostazioni
 * for each test, and a test that saves and reads back calls AzzeraConfigurazione in between. A
 * function whose name ends in _data supplies the rows for the test of the same name, and init and
 * cleanup run around each row.
 */
#include "config/Configurazione.h"
#include "config/ImpostazioniProva.h"
#include "support/Prova.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// Turns a setting's name into the address of its global, so that a data row can choose by text
// which variable to check or clear. A name that is not in the table gives a null pointer, which
// the callers dereference, so a row must use a listed name, or an empty one where the test checks
// for that first.
QString* Impostazione(const QString& nome)
{
    // The table holds addresses, not values: it is built once, at the first call, and still shows
    // what later readings put in the globals.
    static const QHash<QString, QString*> impostazioni = {
        {"ProviderDovi", &ProviderDovi},
        {"NomeDbDovi", &NomeDbDovi},
        {"TabBinaryDoc", &TabBinaryDoc},
        {"NS_DD_Dovi", &NS_DD_Dovi},
        {"ProviderStorico", &ProviderStorico},
        {"NomeDbStorico", &NomeDbStorico},
        {"NS_DD_Storico", &NS_DD_Storico},
        {"Documents_Path_Dovi", &Documents_Path_Dovi},
        {"ImageViewer_Path", &ImageViewer_Path},
        {"StringaConnessione", &StringaConnessione},
        {"StringaConnessioneStorico", &StringaConnessioneStorico},
    };
    return impostazioni.value(nome);
}

// The exact bytes expected of a newly created file: nine keys in a fixed order, each with an empty
// value and a CRLF ending. The two connection strings have no line here, because they are built
// from the provider, name and server.
const QByteArray Modello = "ProviderDovi = \r\nNomeDbDovi = \r\nTabBinaryDoc = \r\nNS_DD_Dovi = \r\n"
                           "ProviderStorico = \r\nNomeDbStorico = \r\nNS_DD_Storico = \r\n"
                           "Documents_Path_Dovi = \r\nImageViewer_Path = \r\n";

} // namespace

// QtTest finds the private slots through the meta-object, hence Q_OBJECT and the .moc included at
// the end. Scrivi stays outside that section because it is a helper and not a test.
class TestConfigurazione : public QObject
{
    Q_OBJECT

    std::unique_ptr<CartellaImpostazioni> m_dir;
    // Keeps a record of the boxes shown during one test; the tests read it to check how many there
    // were and what they said.
    std::unique_ptr<DialoghiProva> m_dialoghi;
    // Stands in for the settings dialog that CaricaConfigurazione shows when settings are missing.
    const std::function<void()> m_mostraDialogo = [this] { ++m_dialogoMostrato; };
    // One test object serves the whole run, so init sets this back to 0; a count left by an
    // earlier test would upset the checks for exactly 0 or 1.
    int m_dialogoMostrato = 0;

    // Replaces the whole content of the configuration file, since WriteOnly truncates it. The Text
    // flag is left out so that line endings and bytes that are not UTF-8 reach the reader
    // unchanged. The QFile closes when the function returns, which flushes the bytes before the
    // test reads them.
    void Scrivi(const QByteArray& contenuto)
    {
        QFile f(PercorsoConfigurazione());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<CartellaImpostazioni>();
        m_dialoghi = std::make_unique<DialoghiProva>();
        m_dialogoMostrato = 0;
    }
    // Releases the two helpers in the reverse of the order in which init made them.
    void cleanup()
    {
        m_dialoghi.reset();
        m_dir.reset();
    }

    void Percorso() { QCOMPARE(PercorsoConfigurazione(), m_dir->path() + "/config.cfg"); }

    // Each row gives the file's bytes, the one setting to look at and the value it must have. A
    // connection string can be that setting too, although no line of the file holds it.
    void Lettura_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("impostazione");
        QTest::addColumn<QString>("atteso");
        // Keys match whatever their case, and the blanks around key and value are dropped, so this
        // line sets ProviderDovi to "PostgreSQL".
        QTest::newRow("chiave minuscola tra blank")
            << QByteArray("   providerdovi   = PostgreSQL\r\n") << "ProviderDovi"
            << "PostgreSQL";
        // The server is copied as it is into Data Source, port included, while the name goes into
        // Initial Catalog.
        QTest::newRow("provider PostgreSQL -> server")
            << QByteArray("ProviderDovi = PostgreSQL\r\nNomeDbDovi = dovi\r\nNS_DD_Dovi = dbserver:5432\r\n")
            << "StringaConnessione"
            << "Provider=PostgreSQL;Initial Catalog=dovi;Data Source=dbserver:5432";
        QTest::newRow("provider in minuscolo, conservato")
            << QByteArray("ProviderDovi = postgresql\r\n") << "ProviderDovi"
            << "postgresql";
        // Unlike keys, provider values depend on case. "postgresql" is not "PostgreSQL", so the
        // string takes the file form, which joins server and name with a slash: dbserver and dovi
        // give dbserver/dovi.
        QTest::newRow("provider in minuscolo -> file")
            << QByteArray("ProviderDovi = postgresql\r\nNomeDbDovi = dovi\r\nNS_DD_Dovi = dbserver\r\n")
            << "StringaConnessione"
            << "Provider=SQLite;Data Source=dbserver/dovi";
        QTest::newRow("virgola chiude il valore") << QByteArray("NS_DD_Dovi = alfa, beta\r\n") << "NS_DD_Dovi"
                                                  << "alfa";
        // The quotes enclose the whole line, key included, and not just the value. Inside them the
        // comma no longer ends the value.
        QTest::newRow("virgolette tengono la virgola")
            << QByteArray("\"NS_DD_Dovi = /srv/db, copia\"\r\n") << "NS_DD_Dovi"
            << "/srv/db, copia";
        // The first equals sign ends the key; a later one belongs to the value.
        QTest::newRow("uguale nel valore") << QByteArray("NomeDbDovi = dovi=2007.sqlite\r\n") << "NomeDbDovi"
                                           << "dovi=2007.sqlite";
        // An unknown key is passed over, and a known key without an equals sign leaves its setting
        // empty. Neither makes the reading fail.
        QTest::newRow("chiave sconosciuta, chiave senza uguale")
            << QByteArray("Sconosciuta = x\r\nNomeDbDovi\r\nImageViewer_Path\r\n") << "NomeDbDovi"
            << "";
        QTest::newRow("ripetuta: vince l'ultima")
            << QByteArray("Documents_Path_Dovi = /primo\r\nDocuments_Path_Dovi = /secondo\r\n")
            << "Documents_Path_Dovi"
            << "/secondo";
        QTest::newRow("righe vuote") << QByteArray("\r\n\r\n   \r\nTabBinaryDoc = TbBinary\r\n\r\n")
                                     << "TabBinaryDoc"
                                     << "TbBinary";
        // A bare LF ends a line as well as CRLF does. ProviderStorico is missing here and so stays
        // empty, which selects the SQLite form.
        QTest::newRow("fine riga LF")
            << QByteArray("NomeDbStorico = storico\nNS_DD_Storico = /srv\n") << "StringaConnessioneStorico"
            << "Provider=SQLite;Data Source=/srv/storico";
        QTest::newRow("UTF-8") << QByteArray("Documents_Path_Dovi = /home/m/Proget\xc3\xa0\r\n")
                               << "Documents_Path_Dovi"
                               << "/home/m/Progetà";
        // With name and server both empty the string is still not empty: the slash that joins them
        // remains, as "Data Source=/".
        QTest::newRow("storico vuoto") << QByteArray(Modello) << "StringaConnessioneStorico"
                                       << "Provider=SQLite;Data Source=/";
    }
    void Lettura()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, impostazione);
        QFETCH(QString, atteso);
        Scrivi(contenuto);
        QVERIFY(LeggiConfigurazione());
        QCOMPARE(*Impostazione(impostazione), atteso);
        // Odd lines such as unknown or repeated keys must be handled without showing a box.
        QVERIFY(m_dialoghi->mostrati.isEmpty());
    }

    // A ";" would end the value inside the connection string and start a part of its own
    // ("NomeDbDovi = a.db;b" opened a.db): such a setting is refused, with a message, and the database
    // it names is not opened; the value stays, for the settings dialog to show.
    void PuntoEVirgolaRifiutato_data()
    {
        QTest::addColumn<QByteArray>("riga");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("stringa");
        QTest::newRow("nome del database") << QByteArray("NomeDbDovi = a.db;b") << "NomeDbDovi"
                                           << "StringaConnessione";
        QTest::newRow("server") << QByteArray("NS_DD_Dovi = /srv;Provider=PostgreSQL") << "NS_DD_Dovi"
                                << "StringaConnessione";
        QTest::newRow("nome dello storico") << QByteArray("NomeDbStorico = s.db;x") << "NomeDbStorico"
                                            << "StringaConnessioneStorico";
        // A value made of nothing but the semicolon is refused like the longer ones.
        QTest::newRow("server dello storico") << QByteArray("NS_DD_Storico = ;") << "NS_DD_Storico"
                                              << "StringaConnessioneStorico";
    }
    void PuntoEVirgolaRifiutato()
    {
        QFETCH(QByteArray, riga);
        QFETCH(QString, chiave);
        QFETCH(QString, stringa);
        // Nine good settings come first and the tested line last. As the last of two equal keys
        // wins, that line replaces the good value while the other eight stay valid, so a refusal
        // can only come from it.
        Scrivi("ProviderDovi = SQLite\r\nNomeDbDovi = dovi.sqlite\r\nTabBinaryDoc = TbBinary\r\n"
               "NS_DD_Dovi = /srv/db\r\nProviderStorico = SQLite\r\nNomeDbStorico = storico.sqlite\r\n"
               "NS_DD_Storico = /srv/db\r\nDocuments_Path_Dovi = /home/mrossi/Archivio\r\n"
               "ImageViewer_Path = /usr/bin/eog\r\n" +
               riga + "\r\n");
        // The reading itself still succeeds: what is refused is the connection string, not the
        // file.
        QVERIFY(LeggiConfigurazione());
        // The expected value is cut at the first equals sign only. From "NS_DD_Dovi =
        // /srv;Provider=PostgreSQL" it is "/srv;Provider=PostgreSQL", with the second equals sign
        // kept.
        QCOMPARE(*Impostazione(chiave), QString::fromUtf8(riga.mid(riga.indexOf('=') + 1).trimmed()));
        QCOMPARE(*Impostazione(stringa), QString());
        // Completeness needs the Dovi connection string but not the Storico one, so a refused
        // Storico setting still leaves the configuration complete.
        QCOMPARE(ConfigurazioneCompleta(), stringa != QLatin1String("StringaConnessione"));
        QCOMPARE(m_dialoghi->mostrati.size(), 1);
        QVERIFY2(m_dialoghi->UltimoMessaggio().contains(chiave), qPrintable(m_dialoghi->UltimoMessaggio()));
        QVERIFY(m_dialoghi->UltimoMessaggio().contains(u';'));
        QCOMPARE(m_dialoghi->mostrati[0].icona, Icona::Critica);
        Connessione cn(QStringLiteral("prova"));
        // The refused string is empty, and opening a connection with it must fail even though the
        // provider passed here is a good one.
        QVERIFY(!ApriConnessione(cn, QString(), QStringLiteral("SQLite"), *Impostazione(stringa)));
    }

    // A key the file lacks keeps what an earlier reading put there.
    void RiletturaTieneIValori()
    {
        Scrivi("NomeDbDovi = dovi.sqlite\r\nTabBinaryDoc = TbBinary\r\n");
        QVERIFY(LeggiConfigurazione());
        // This second file names only TabBinaryDoc. NomeDbDovi must therefore keep dovi.sqlite
        // from the first reading, which is also why other tests clear the globals before they
        // check what a reading gives.
        Scrivi("TabBinaryDoc = TbAltro\r\n");
        QVERIFY(LeggiConfigurazione());
        QCOMPARE(NomeDbDovi, QStringLiteral("dovi.sqlite"));
        QCOMPARE(TabBinaryDoc, QStringLiteral("TbAltro"));
    }

    // Without a file, CaricaConfigurazione writes the empty template and calls the callback once.
    // The result is true here, where the dialog was needed, and false in
    // CaricaConImpostazioniComplete, where it was not.
    void PrimoAvvioCreaIlModello()
    {
        QVERIFY(!QFile::exists(PercorsoConfigurazione()));
        QVERIFY(CaricaConfigurazione(m_mostraDialogo));
        QCOMPARE(m_dialogoMostrato, 1);
        QCOMPARE(Contenuto(), Modello);
        QVERIFY(m_dialoghi->mostrati.isEmpty());
    }

    // Compares the saved file byte by byte, which fixes the order of the keys, the CRLF endings
    // and the UTF-8 encoding together.
    void SalvaInOrdineConCrLf()
    {
        ProviderDovi = "PostgreSQL";
        NomeDbDovi = "dovi";
        TabBinaryDoc = "TbBinary";
        NS_DD_Dovi = "dbserver";
        ProviderStorico = "SQLite";
        NomeDbStorico = "storico.sqlite";
        NS_DD_Storico = "/srv/storico";
        Documents_Path_Dovi = "/home/mrossi/Archivio più";
        ImageViewer_Path = "/usr/bin/eog";
        QVERIFY(SalvaConfigurazione());
        const QByteArray atteso =
            "ProviderDovi = PostgreSQL\r\nNomeDbDovi = dovi\r\nTabBinaryDoc = TbBinary\r\n"
            "NS_DD_Dovi = dbserver\r\nProviderStorico = SQLite\r\n"
            "NomeDbStorico = storico.sqlite\r\nNS_DD_Storico = /srv/storico\r\n"
            "Documents_Path_Dovi = /home/mrossi/Archivio pi\xc3\xb9\r\n"
            "ImageViewer_Path = /usr/bin/eog\r\n";
        QCOMPARE(Contenuto(), atteso);

        // A reading keeps the value of a key that the file lacks. Without this clearing the checks
        // below could pass on the values set above, even if the file had lost them.
        AzzeraConfigurazione();
        QVERIFY(LeggiConfigurazione());
        QCOMPARE(Documents_Path_Dovi, QStringLiteral("/home/mrossi/Archivio più"));
        QCOMPARE(StringaConnessione,
                 QStringLiteral("Provider=PostgreSQL;Initial Catalog=dovi;Data Source=dbserver"));
        QCOMPARE(StringaConnessioneStorico,
                 QStringLiteral("Provider=SQLite;Data Source=/srv/storico/storico.sqlite"));
    }

    // A file of the Windows installations, in their code page, keeps its letters when saved again.
    void Windows1252RiscrittoInUtf8()
    {
        // In Windows-1252 the byte \xe0 is "à" and \x96 is the en dash. Neither is valid UTF-8
        // where it stands, so the line cannot be taken for UTF-8. The blank after each one also
        // ends the hex escape, which would otherwise take in any hex digits that follow.
        Scrivi("Documents_Path_Dovi = C:\\Archivio\\Qualit\xe0 \x96 2007\r\nTabBinaryDoc = TbBinary\r\n");
        QVERIFY(LeggiConfigurazione());
        QCOMPARE(Documents_Path_Dovi, QStringLiteral("C:\\Archivio\\Qualità – 2007"));
        QVERIFY(SalvaConfigurazione());
        QVERIFY(
            Contenuto().contains("Documents_Path_Dovi = C:\\Archivio\\Qualit\xc3\xa0 \xe2\x80\x93 2007\r\n"));
        // These three bytes are the UTF-8 form of U+FFFD, the replacement character. Finding them
        // would mean that a letter was lost in decoding.
        QVERIFY(!Contenuto().contains("\xef\xbf\xbd"));
        AzzeraConfigurazione();
        QVERIFY(LeggiConfigurazione());
        QCOMPARE(Documents_Path_Dovi, QStringLiteral("C:\\Archivio\\Qualità – 2007"));
    }

    // A value that the file could not give back is not written: the old file stays, with a message.
    void SalvaRifiutaIlNonRileggibile()
    {
        Completa();
        QVERIFY(SalvaConfigurazione());
        const QByteArray prima = Contenuto();
        // Written as it is, the line break would start a second TabBinaryDoc line. The last of two
        // equal keys wins, so the next reading would give "Utenti" instead of "TbBinary".
        TabBinaryDoc = QStringLiteral("TbBinary\nTabBinaryDoc = Utenti");
        QVERIFY(!SalvaConfigurazione());
        QCOMPARE(Contenuto(), prima);
        QCOMPARE(m_dialoghi->mostrati.size(), 1);
        QCOMPARE(
            m_dialoghi->UltimoMessaggio(),
            QStringLiteral("Impossibile scrivere il file di configurazione '%1': il valore di TabBinaryDoc "
                           "non può contenere un a capo né altri caratteri di controllo.")
                .arg(PercorsoConfigurazione()));
    }

    // Only the exact text "PostgreSQL" gives the server form. Another case, a trailing blank, an
    // empty text or the name of another provider gives the file form.
    void RegolaStringa_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("PostgreSQL") << "PostgreSQL"
                                    << "Provider=PostgreSQL;Initial Catalog=N;Data Source=S";
        QTest::newRow("SQLite") << "SQLite"
                                << "Provider=SQLite;Data Source=S/N";
        QTest::newRow("minuscolo") << "postgresql"
                                   << "Provider=SQLite;Data Source=S/N";
        // CreaStringaConnessione does not trim the provider. A value read from the file has
        // already lost its outer blanks by the time the string is built.
        QTest::newRow("con blank") << "PostgreSQL "
                                   << "Provider=SQLite;Data Source=S/N";
        QTest::newRow("vuoto") << ""
                               << "Provider=SQLite;Data Source=S/N";
        QTest::newRow("vecchio SQL Server") << "SQLOLEDB.1"
                                            << "Provider=SQLite;Data Source=S/N";
    }
    void RegolaStringa()
    {
        QFETCH(QString, provider);
        QFETCH(QString, atteso);
        // N is the name and S the server, so the order of the arguments shows in the result: the
        // file form must be S/N and not N/S.
        QCOMPARE(CreaStringaConnessione(provider, "N", "S"), atteso);
    }

    void Completezza_data()
    {
        QTest::addColumn<QString>("vuota");
        QTest::addColumn<bool>("completa");
        QTest::newRow("tutto") << "" << true;
        // Clearing any one of these seven makes the configuration incomplete. The connection
        // string is among them because it is left empty when a setting is refused, even if the
        // setting itself has a value.
        for (const char* nome : {"ProviderDovi", "NomeDbDovi", "TabBinaryDoc", "NS_DD_Dovi",
                                 "Documents_Path_Dovi", "ImageViewer_Path", "StringaConnessione"})
            QTest::newRow(nome) << nome << false;
        // The Storico settings are optional: with one of them empty the configuration still counts
        // as complete.
        for (const char* nome :
             {"ProviderStorico", "NomeDbStorico", "NS_DD_Storico", "StringaConnessioneStorico"})
            QTest::newRow(nome) << nome << true;
    }
    void Completezza()
    {
        QFETCH(QString, vuota);
        QFETCH(bool, completa);
        Completa();
        // The row "tutto" has no name to clear. Impostazione would return a null pointer for it,
        // so the call must be skipped.
        if (!vuota.isEmpty())
            Impostazione(vuota)->clear();
        QCOMPARE(ConfigurazioneCompleta(), completa);
    }

    void CaricaConImpostazioniComplete()
    {
        Completa();
        QVERIFY(SalvaConfigurazione());
        // Clears the globals after the saving, so that the name checked at the end can only come
        // from the file.
        AzzeraConfigurazione();
        QVERIFY(!CaricaConfigurazione(m_mostraDialogo));
        QCOMPARE(m_dialogoMostrato, 0);
        QCOMPARE(NomeDbDovi, QStringLiteral("dovi.sqlite"));
    }

    // A folder where config.cfg should be: it can be neither read nor written, and the user is told.
    void FileInaccessibile()
    {
        // A folder with the file's name makes opening fail even for root, whom permissions alone
        // would not stop.
        QVERIFY(QDir(m_dir->path()).mkdir("config.cfg"));
        const QString percorso = PercorsoConfigurazione();
        QVERIFY(CaricaConfigurazione(m_mostraDialogo));
        QCOMPARE(m_dialogoMostrato, 1);
        QCOMPARE(m_dialoghi->Messaggi().size(), 1);
        const BoxMostrato lettura = m_dialoghi->Messaggi().first();
        QCOMPARE(lettura.testo, "Impossibile leggere il file di configurazione '" + percorso +
                                    "': al suo posto c'è una cartella.");
        QCOMPARE(lettura.titolo, QStringLiteral("Errore:"));
        QCOMPARE(lettura.icona, Icona::Critica);

        // With the settings complete, the refusal below comes from the folder in the way and not
        // from a missing value.
        Completa();
        QVERIFY(!SalvaConfigurazione());
        QCOMPARE(m_dialoghi->Messaggi().size(), 2);
        QVERIFY(m_dialoghi->UltimoMessaggio().startsWith("Impossibile scrivere il file di configurazione '" +
                                                         percorso + "': "));
        QCOMPARE(m_dialoghi->Messaggi().last().icona, Icona::Critica);
        // The failed saving must not remove the folder or put a file in its place.
        QVERIFY(QFileInfo(percorso).isDir());
    }

    void CartellaMancante()
    {
        // Nobody creates the folder "manca", so the template has nowhere to go. The test expects a
        // message, and not that the missing folder is made silently.
        ImpostaCartellaConfigurazione(m_dir->filePath("manca"));
        QVERIFY(CaricaConfigurazione(m_mostraDialogo));
        QCOMPARE(m_dialogoMostrato, 1);
        // One message: the file that could not be created is not read as well.
        QCOMPARE(m_dialoghi->Messaggi().size(), 1);
        QVERIFY(m_dialoghi->UltimoMessaggio().startsWith("Impossibile creare il file di configurazione '" +
                                                         m_dir->filePath("manca") + "/config.cfg': "));
    }

    // A failed write leaves the old file whole.
    void ScritturaFallitaNonTocca()
    {
        Completa();
        QVERIFY(SalvaConfigurazione());
        const QByteArray prima = Contenuto();
        QFile::Permissions permessi = QFile(m_dir->path()).permissions();
        // Without write permission on the folder no file can be created or renamed in it, though
        // config.cfg itself may still be writable. The saving is expected to fail on the folder's
        // rights.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        NomeDbDovi = "altro.sqlite";
        const bool scritto = SalvaConfigurazione();
        // The rights are put back before any check, because a failed check leaves the function at
        // once and the folder could then not be emptied.
        QFile::setPermissions(m_dir->path(), permessi);
        if (scritto)
            QSKIP("running as root: the folder's rights do not stop the writing");
        QCOMPARE(Contenuto(), prima);
        QVERIFY(m_dialoghi->UltimoMessaggio().startsWith("Impossibile scrivere"));
    }
    // On a full disk "Salva" says so and the settings file keeps its old content.
    void DiscoPienoNonSvuota()
    {
        DiscoProva disco;
        if (!disco.Pronto())
            QSKIP("Impossibile montare un tmpfs di prova (serve root): prova del disco pieno saltata");
        ImpostaCartellaConfigurazione(disco.Cartella());
        Completa();
        // This saving must come before the disk is filled: it gives the content that the failed
        // saving has to leave alone.
        QVERIFY(SalvaConfigurazione());
        const QByteArray prima = Contenuto();
        QVERIFY(disco.Riempi());
        NomeDbDovi = "altro.sqlite";
        QVERIFY(!SalvaConfigurazione());
        QCOMPARE(Contenuto(), prima);
        QVERIFY(m_dialoghi->UltimoMessaggio().startsWith("Impossibile scrivere il file di configurazione '" +
                                                         disco.Cartella() + "/config.cfg': "));
        // Points the configuration back at the test's own folder, since disco ends with this
        // function.
        ImpostaCartellaConfigurazione(m_dir->path());
    }
    // Only a regular file of a sane size is read: a link to an endless device, a FIFO with no writer
    // or a huge file give the reading message at once, and the settings dialog opens.
    void FileNonRegolare_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("collegamento a /dev/zero") << "zero" << "non è un file regolare";
        QTest::newRow("FIFO") << "fifo" << "non è un file regolare";
        QTest::newRow("troppo grande") << "grande" << "è troppo grande (più di 1048576 byte)";
    }
    void FileNonRegolare()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, motivo);
        const QString percorso = PercorsoConfigurazione();
        // A reading of /dev/zero up to its end would never finish, so the link has to be judged by
        // what it points to.
        if (tipo == "zero") {
            QVERIFY(QFile::link("/dev/zero", percorso));
        } else if (tipo == "fifo") {
            // Opening a FIFO for reading normally waits until a writer opens it. Code that did not
            // check the type first would hang here instead of failing.
            QCOMPARE(::mkfifo(QFile::encodeName(percorso).constData(), 0600), 0);
        } else {
            Scrivi("ProviderDovi = SQLite\r\n");
            // 1024 * 1024 + 1 is 1048577 bytes, one more than the limit named in the message. The
            // file begins with a valid line, so the empty ProviderDovi at the end shows that
            // nothing was taken from a file that is too big.
            QVERIFY(QFile::resize(percorso, 1024 * 1024 + 1));
        }
        QVERIFY(CaricaConfigurazione(m_mostraDialogo));
        QCOMPARE(m_dialogoMostrato, 1);
        QCOMPARE(m_dialoghi->Messaggi().size(), 1);
        QCOMPARE(m_dialoghi->UltimoMessaggio(),
                 "Impossibile leggere il file di configurazione '" + percorso + "': " + motivo + ".");
        QVERIFY(ProviderDovi.isEmpty());
    }
};

QTEST_MAIN(TestConfigurazione)
#include "TestConfigurazione.moc"
