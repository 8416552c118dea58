/*
 * Runs the database tool as a separate process and then looks into the databases it leaves behind,
 * on SQLite and on PostgreSQL. A test builds a target, passes the target's arguments to the
 * launcher, checks exit code and messages, and opens its own connection to query the tables and
 * extract stored files. That connection is closed before the tool is set to replace or refuse
 * existing tables, and opened again to see the result. Exit code 0 stands for success, 1 for a
 * refused or failed command, 2 for a wrong command line.
 */
#include "data/Dati.h"
#include "data/FileInTabella.h"
#include "data/Password.h"
#include "data/Recordset.h"
#include "support/Prova.h"
#include "support/ZipProva.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one run of the tool left: its exit code and the two output streams decoded as UTF-8.
struct Esito
{
    // Stays -1 when the tool did not start, ran out of time or crashed, so it cannot pass for one
    // of the codes 0, 1 and 2 the tests expect.
    int codice = -1;
    QString out;
    QString err;
};

// Runs the tool to its end and collects the result. `ingresso` is all that the tool can read from
// standard input; `ambiente` replaces its whole environment, so a caller that changes one variable
// starts from a copy of the system's.
Esito DoviDb(const QStringList& argomenti, const QByteArray& ingresso = {},
             const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(DOVI_DB_ESEGUIBILE), argomenti);
    Esito e;
    // On a failed start the untouched Esito goes back, with code -1 and empty texts.
    if (!p.waitForStarted(10000))
        return e;
    p.write(ingresso);
    // Closing the channel gives the tool an end of file after `ingresso`. With nothing to write it
    // meets the end at once, which is how the password test presents a missing line; left open, a
    // tool waiting for input would hang until the timeout.
    p.closeWriteChannel();
    // Five minutes, since a demo creation may be slow. After the kill a second wait lets the
    // process really end before `p` is destroyed.
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return e;
    }
    // exitCode() means nothing after a crash, so a crash is reported as -1 too.
    e.codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.out = QString::fromUtf8(p.readAllStandardOutput());
    e.err = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// A database of the engine that the tool creates itself; PostgreSQL ones are dropped at the end.
class Bersaglio
{
public:
    // Chooses where the database will be but creates nothing: that is left to the tool, or to the
    // test. On SQLite the server is a folder and the name a file in it; each object has its own
    // temporary folder, so a fixed name will do.
    explicit Bersaglio(Motore m) : motore(m)
    {
        // PostgreSQL databases share one server, so the name carries the process id and a counter
        // that lives across objects: process 4321 gets dovi_strumento_4321_1, then
        // dovi_strumento_4321_2. Test programs running side by side do not meet.
        static int contatore = 0;
        if (m == Motore::SQLite) {
            server = cartella.path();
            nome = QStringLiteral("dovi.db");
        } else {
            server = ServerProva();
            nome = QStringLiteral("dovi_strumento_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(++contatore);
        }
    }
    // Runs also when a QVERIFY or QCOMPARE leaves the test early, so the database is dropped after
    // a failed check too.
    ~Bersaglio()
    {
        // The object's own session is closed first; FORCE then ends any other session still on the
        // database, such as one of a killed tool, which would otherwise block the DROP.
        ChiudiConnessione(cn);
        if (motore == Motore::PostgreSQL)
            SulServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
    }

    QString Provider() const { return NomeMotore(motore); }
    QString Stringa() const { return CreaStringaConnessione(Provider(), nome, server); }
    // The full command line: the command, the options that say which database, then `altri` for
    // what the single test adds.
    QStringList Argomenti(const QString& comando, const QStringList& altri = {}) const
    {
        return QStringList{comando, QStringLiteral("--provider"), Provider(), QStringLiteral("--server"),
                           server,  QStringLiteral("--database"), nome} +
               altri;
    }
    // Can be called again on an open connection, which it leaves as it is.
    bool Apri() { return cn.Aperta() || ApriConnessione(cn, nome, Provider(), Stringa()); }
    // Counts the rows of whatever follows FROM: a table, a join with its WHERE, or a subquery with
    // an alias. The text goes into the statement as it is, so quotes inside literals must already
    // be doubled.
    int Conta(const Sql& daDove)
    {
        return ValoreSingolo(cn, Sql("SELECT COUNT(*) AS Elem FROM ") + daDove, true).toInt();
    }
    // The stored file of the template "Timbro", written into the folder under the name; its path, or
    // the empty text when it could not be extracted.
    QString EstraiTimbro(const QString& nomeFile)
    {
        const qint64 timbro =
            ValoreSingolo(cn, Sql("SELECT NrProtocollo AS Elem FROM tbModelli WHERE Descrizione = 'Timbro'"),
                          true)
                .toLongLong();
        // The copy lands in the temporary folder and goes away with it, so callers need two names
        // to compare two extractions.
        const QString percorso = cartella.filePath(nomeFile);
        return EstraiFileDaCampo(cn, QStringLiteral("tbModelli"), timbro, percorso) ? percorso : QString();
    }
    // Runs a statement on the cluster's maintenance database; true when it worked.
    bool SulServer(const QString& istruzione, int* conteggio = nullptr)
    {
        // A connection of its own, to the database "postgres": PostgreSQL does not let a session
        // drop the database it is connected to, and the target may not exist yet.
        Connessione m(QStringLiteral("prova-strumento-server"));
        if (!ApriConnessione(
                m, QStringLiteral("postgres"), QStringLiteral("PostgreSQL"),
                CreaStringaConnessione(ProviderPostgreSQL, QStringLiteral("postgres"), server)))
            return false;
        bool ok = true;
        try {
            if (conteggio)
                *conteggio = ValoreSingolo(m, Sql(istruzione), true).toInt();
            else
                Esegui(m, Sql(istruzione));
        } catch (const ErroreDatabase&) {
            // A database error becomes a false result, so that it does not leave the destructor as
            // an exception, and the connection below is closed on both paths.
            ok = false;
        }
        ChiudiConnessione(m);
        return ok;
    }

    // Members are destroyed in reverse order: `cn` goes before `cartella`, so the connection is
    // gone by the time the temporary folder is removed with the SQLite file in it.
    Motore motore;
    QTemporaryDir cartella;
    QString server;
    QString nome;
    Connessione cn{QStringLiteral("prova-strumento")};
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once per row of
// its _data slot. Tests share no database, so they can be run singly or in another order.
class TestDoviDb : public QObject
{
    Q_OBJECT

private slots:
    void creaDemo_data();
    void creaDemo();
    void sostituzioneInterrotta_data();
    void sostituzioneInterrotta();
    void password_data();
    void password();
    void passwordIrriproducibile_data();
    void passwordIrriproducibile();
    void vuoto_data();
    void vuoto();
    void soloLettereAscii_data();
    void soloLettereAscii();
    void usoErrato();
};

void TestDoviDb::creaDemo_data()
{
    RigheMotori();
}

void TestDoviDb::creaDemo()
{
    // Has to come first: it supplies `motore`, which the target below is built on.
    MOTORE_DELLA_RIGA();
    Bersaglio b(motore);
    const Esito e =
        DoviDb(b.Argomenti(QStringLiteral("crea"), {QStringLiteral("--demo"), QStringLiteral("--utente-demo"),
                                                    QStringLiteral("provademo")}));
    QVERIFY2(e.codice == 0, qPrintable(e.err));

    // One printed line per user with a password: "  <utente>\t<password>".
    QHash<QString, QString> stampate;
    // MultilineOption lets ^ and $ match at each line of the output. A line counts when it has two
    // leading blanks, a name that may hold blanks itself, a tab and exactly ten non-blank
    // characters up to its end; other messages are passed over.
    static const QRegularExpression riga(QStringLiteral("^  (.+)\\t(\\S{10})$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = riga.globalMatch(e.out); it.hasNext();) {
        const auto m = it.next();
        stampate.insert(m.captured(1), m.captured(2));
    }
    QVERIFY(stampate.contains(QStringLiteral("provademo")));
    QVERIFY(stampate.contains(QStringLiteral("amministratore")));
    QVERIFY(stampate.contains(QStringLiteral("Segreteria")));

    QVERIFY(b.Apri());
    // Equal counts mean that no user was given a password without its being printed. The loop
    // below checks the other direction, that each printed name has a stored hash that matches.
    QCOMPARE(b.Conta(QStringLiteral("Utenti WHERE Password IS NOT NULL AND Password <> ''")),
             stampate.size());
    QCOMPARE(b.Conta(QStringLiteral("Utenti WHERE InForza = 0")), 2);
    QVERIFY(b.Conta(QStringLiteral("Utenti WHERE InForza = 1")) >= 14);
    // The printed passwords are the ones whose hashes were stored; nothing is stored in clear.
    for (auto it = stampate.cbegin(); it != stampate.cend(); ++it) {
        const QString hash =
            ValoreSingolo(b.cn, Sql("SELECT Password AS Elem FROM Utenti WHERE Identifier = ") + V(it.key()))
                .toString();
        QVERIFY2(hash.startsWith(QLatin1String("$argon2id$")), qPrintable(it.key()));
        QVERIFY2(VerificaPassword(it.value(), hash), qPrintable(it.key()));
    }
    // The demonstration user logs in automatically: a unit outside SCA, DT, DA, AMM and a password.
    QCOMPARE(
        ValoreSingolo(b.cn, Sql("SELECT UF AS Elem FROM Utenti WHERE Identifier = 'provademo'")).toString(),
        QStringLiteral("ITM"));
    QCOMPARE(ValoreSingolo(b.cn, Sql("SELECT UF AS Elem FROM Utenti WHERE Identifier = 'amministratore'"))
                 .toString(),
             QStringLiteral("AMM"));

    QCOMPARE(b.Conta(QStringLiteral("fornitori")), 21);
    // Two apostrophes in an SQL literal stand for one, so the name looked for is "Costruzioni
    // D'Amico & Figli S.r.l."; it shows that apostrophe and ampersand came through the load
    // unchanged.
    QCOMPARE(b.Conta(QStringLiteral("fornitori WHERE Descrizione = 'Costruzioni D''Amico & Figli S.r.l.'")),
             1);
    QVERIFY(b.Conta(QStringLiteral("Contatti")) > 20);
    QCOMPARE(b.Conta(QStringLiteral("Commesse")), 12);
    QCOMPARE(b.Conta(QStringLiteral("(SELECT DISTINCT Anno FROM Commesse) a")), 3);
    for (const char* stato : {"PREVISTA", "ATTIVATA", "STAND BY", "COMPLETATA"})
        QVERIFY2(
            b.Conta(QStringLiteral("DettCommMacroAttivita WHERE Stato = '%1'").arg(QLatin1String(stato))) > 0,
            stato);
    // The <> between two conditions picks the rows where just one of them holds: a completed
    // activity without an end date (true <> false) or an end date on one not completed (false <>
    // true). None may exist.
    QCOMPARE(b.Conta(QStringLiteral("DettCommMacroAttivita WHERE (Stato = 'COMPLETATA') <> "
                                    "(DataFineEffettiva IS NOT NULL)")),
             0);
    // The LEFT JOIN keeps resources without a matching user and gives them a null u.Identifier, so
    // this counts orphans. The similar checks on documents further down work the same way.
    QCOMPARE(b.Conta(QStringLiteral("DocRisorse r LEFT JOIN Utenti u ON u.Identifier = r.Identifier "
                                    "WHERE u.Identifier IS NULL")),
             0);
    QCOMPARE(
        b.Conta(QStringLiteral("Entita WHERE Tipologia = 'clienti' AND Attivita = 'lettera di consegna'")),
        1);

    // Templates keep the numbers the program relies on, all with their files but the free document.
    QCOMPARE(b.Conta(QStringLiteral("tbModelli")), 14);
    // Together with the count of 14, a highest number of 14 means that distinct numbers starting
    // from 1 leave no gap. A template added or removed in the demo data changes both figures, and
    // the 15 expected further down.
    QCOMPARE(ValoreSingolo(b.cn, Sql("SELECT MAX(NrProtocollo) AS Elem FROM tbModelli"), true).toInt(), 14);
    QCOMPARE(
        ValoreSingolo(b.cn, Sql("SELECT Codice AS Elem FROM tbModelli WHERE NrProtocollo = 13")).toString(),
        QStringLiteral("Libero"));
    QCOMPARE(b.Conta(QStringLiteral("tbModelli WHERE DOCoggetto IS NULL")), 1);
    QCOMPARE(
        b.Conta(QStringLiteral("tbModelli WHERE Codice IN ('Lett_Leg','Lett_Non_Leg','Fax_Leg','Fax_Non_Leg',"
                               "'Mail')")),
        5);
    QCOMPARE(ValoreSingolo(b.cn, Sql("SELECT TipoDoc AS Elem FROM tbModelli WHERE Descrizione = 'Timbro'"))
                 .toString(),
             QStringLiteral("bmp"));
    QCOMPARE(b.Conta(QStringLiteral("tbModelli WHERE Descrizione = 'SCHEMA DI FLUSSO'")), 1);

    // The letter and fax templates are word-processor files carrying every composition bookmark.
    const QStringList segnalibri = {
        "SDataTrasmissione", "SAzienda",       "SFax",         "SComuneAzienda", "SProvinciaAzienda",
        "SContatti",         "SNumProtocollo", "SAutore",      "SRedattore",     "SNomeAutore1",
        "SOggetto",          "SCorpoTesto",    "SNomeAutore2", "SNumProgetto",   "SOggettoProgetto"};
    for (const char* codice : {"Lett_Leg", "Lett_Non_Leg", "Fax_Leg", "Fax_Non_Leg"}) {
        const qint64 n =
            ValoreSingolo(b.cn, Sql("SELECT NrProtocollo AS Elem FROM tbModelli WHERE Codice = ") + V(codice),
                          true)
                .toLongLong();
        const QString percorso = b.cartella.filePath(QLatin1String(codice) + QStringLiteral(".docx"));
        QVERIFY(EstraiFileDaCampo(b.cn, QStringLiteral("tbModelli"), n, percorso));
        // A .docx is a zip whose main text is word/document.xml. VoceZip gives empty bytes for an
        // unreadable package as well as for a missing entry, so the check on the next line covers
        // both.
        const QString xml = QString::fromUtf8(VoceZip(percorso, QStringLiteral("word/document.xml")));
        QVERIFY2(!xml.isEmpty(), codice);
        QVERIFY(!VoceZip(percorso, QStringLiteral("[Content_Types].xml")).isEmpty());
        // The closing quote is part of the text searched for: without it "SOggetto" would be found
        // inside "SOggettoProgetto" and a missing bookmark would go unnoticed.
        for (const QString& s : segnalibri)
            QVERIFY2(xml.contains(QStringLiteral("w:name=\"%1\"").arg(s)), qPrintable(s + " in " + codice));
    }
    const QString fileTimbro = b.EstraiTimbro(QStringLiteral("timbro.bmp"));
    QVERIFY(!fileTimbro.isEmpty());
    // The format is named, so the file must decode as a BMP; an image that cannot be read is null.
    QVERIFY(!QImage(fileTimbro, "BMP").isNull());

    // The register: every document has its stored file under its label, numbers run from 1 each year.
    const int documenti = b.Conta(QStringLiteral("TbDocumenti"));
    QVERIFY(documenti >= 30);
    // The label is computed in SQL from the columns of `d` and compared with the stored file's
    // name. A document without a file, or with one under another label, lowers the count; a second
    // matching file raises it.
    QCOMPARE(b.Conta(QStringLiteral("TbDocumenti d JOIN TbBinary b ON b.NrProtocollo = d.NrProtocollo "
                                    "WHERE b.DOCoggetto IS NOT NULL AND b.Nome = ") +
                     SqlEtichetta(QStringLiteral("d."))),
             documenti);
    // A year passes when its lowest number is 1 and its highest equals how many there are. Numbers
    // 1, 2, 3 pass; 1, 2, 4 have a highest of 4 for 3 rows and the year drops out, leaving fewer
    // than the three expected.
    QCOMPARE(b.Conta(QStringLiteral("(SELECT Anno FROM TbDocumenti GROUP BY Anno "
                                    "HAVING MIN(Numero) = 1 AND MAX(Numero) = COUNT(*)) a")),
             3);
    // A document either belongs to no project, with both columns empty, or names one by number and
    // year. The two groups must add up to all documents, so a reference to a project that is not
    // there makes the sum fall short.
    QCOMPARE(b.Conta(QStringLiteral("TbDocumenti WHERE NumeroCommessa = '' AND AnnoCommessa = ''")) +
                 b.Conta(QStringLiteral("TbDocumenti d JOIN Commesse c ON c.NrComme = d.NumeroCommessa "
                                        "AND c.Anno = d.AnnoCommessa")),
             documenti);
    // The sender is tied to the suppliers by its description and not by a code, so the two texts
    // have to agree exactly.
    QCOMPARE(b.Conta(QStringLiteral("TbDocumenti d LEFT JOIN fornitori f ON f.Descrizione = d.Mittente "
                                    "WHERE f.Codice IS NULL")),
             0);
    QCOMPARE(b.Conta(QStringLiteral("TbDocumenti d LEFT JOIN Entita e ON e.Tipologia = d.Tipologia "
                                    "AND e.Attivita = d.Attivita WHERE e.Tipologia IS NULL")),
             0);
    QVERIFY(b.Conta(QStringLiteral("DocInviati WHERE Utente = 'provademo' AND Stato = 'Letto'")) > 0);
    QVERIFY(b.Conta(QStringLiteral("DocInviati WHERE Utente = 'provademo' AND Stato <> 'Letto'")) > 0);
    QVERIFY(b.Conta(QStringLiteral("DocInviati WHERE Stato = 'Non Letto'")) > 0);
    QVERIFY(b.Conta(QStringLiteral("DocInviati WHERE Eliminato = 1")) > 0);
    // Numbers start again each year, so a sent document is found by number and year together.
    QCOMPARE(b.Conta(QStringLiteral(
                 "DocInviati i LEFT JOIN TbDocumenti d ON d.Numero = i.Numero AND d.Anno = i.Anno "
                 "WHERE d.NrProtocollo IS NULL")),
             0);

    // Keys given by the database go on after the ones loaded.
    Esegui(b.cn,
           Sql("INSERT INTO tbModelli (Codice, Descrizione, Accessibile) VALUES ('Nuovo', 'Nuovo', 0)"));
    // If rows are loaded with explicit keys, a PostgreSQL sequence does not move by itself and
    // would hand out 1 again, clashing with a loaded row. With 14 templates in place the next key
    // must be 15.
    QCOMPARE(
        ValoreSingolo(b.cn, Sql("SELECT NrProtocollo AS Elem FROM tbModelli WHERE Codice = 'Nuovo'"), true)
            .toInt(),
        15);
    Esegui(b.cn, Sql("INSERT INTO TbDocumenti (Numero, Anno, InOut) VALUES (900, 2007, 'In')"));
    QCOMPARE(ValoreSingolo(b.cn, Sql("SELECT NrProtocollo AS Elem FROM TbDocumenti WHERE Numero = 900"), true)
                 .toInt(),
             documenti + 1);
    // Closed so that the test holds no session of its own while the tool works on the same
    // database.
    ChiudiConnessione(b.cn);

    // A second creation is refused and leaves the data alone; --sostituisci starts afresh.
    const Esito rifiuto = DoviDb(b.Argomenti(QStringLiteral("crea"), {QStringLiteral("--demo")}));
    QCOMPARE(rifiuto.codice, 1);
    QVERIFY2(rifiuto.err.contains(QStringLiteral(
                 "Il database contiene già le tabelle di Dovi: usare --sostituisci per sostituirle.")),
             qPrintable(rifiuto.err));
    QVERIFY(b.Apri());
    // Fifteen and not fourteen: the row "Nuovo" added above is still there, so the refused run did
    // not load the demo again.
    QCOMPARE(b.Conta(QStringLiteral("tbModelli")), 15);
    ChiudiConnessione(b.cn);
    const Esito sostituito = DoviDb(b.Argomenti(QStringLiteral("crea"), {QStringLiteral("--sostituisci")}));
    QVERIFY2(sostituito.codice == 0, qPrintable(sostituito.err));
    QVERIFY(b.Apri());
    QCOMPARE(b.Conta(QStringLiteral("tbModelli")), 0);
    QCOMPARE(b.Conta(QStringLiteral("TbDocumenti")), 0);
    // This catalogue has one row for each large object of the current database. Deleting a table
    // row does not by itself delete the large object it refers to, so empty tables alone would not
    // show that the files are gone.
    if (motore == Motore::PostgreSQL) // the replaced files went with their rows
        QCOMPARE(b.Conta(QStringLiteral("pg_largeobject_metadata")), 0);
}

void TestDoviDb::sostituzioneInterrotta_data()
{
    // Gives its own columns because each engine is tried with both kinds of interruption, four
    // rows in all.
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<bool>("uccisa"); // killed from outside while loading; else failing there
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
        QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral("/errore nel caricamento"))) << m << false;
        QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral("/kill -9 nel caricamento"))) << m << true;
    }
}

// "crea --sostituisci --demo" that stops after the schema step leaves the old database whole: its
// rows, its users' passwords and its stored files.
void TestDoviDb::sostituzioneInterrotta()
{
    MOTORE_DELLA_RIGA();
    QFETCH(bool, uccisa);
    Bersaglio b(motore);
    const Esito creato = DoviDb(b.Argomenti(QStringLiteral("crea"), {QStringLiteral("--demo")}));
    QVERIFY2(creato.codice == 0, qPrintable(creato.err));
    QVERIFY(b.Apri());
    // The replacement loads demo data too, so most counts would be the same after it. This row is
    // in no demo load and tells the old database from a new one.
    Esegui(b.cn,
           Sql("INSERT INTO tbModelli (Codice, Descrizione, Accessibile) VALUES ('Vecchio', 'Vecchio', 0)"));
    // Sums up the database as a list of texts to compare before and after. The administrator's
    // hash is in it because a new creation would store another: each hash has a fresh salt. On
    // PostgreSQL the number of large objects is added, to catch stored files lost or left over.
    const auto impronta = [&b] {
        QStringList valori;
        for (const char* tabella :
             {"Utenti", "TbDocumenti", "TbBinary", "tbModelli", "Commesse", "DocInviati"})
            valori << QString::number(b.Conta(QString::fromLatin1(tabella)));
        valori << ValoreSingolo(
                      b.cn, Sql("SELECT Password AS Elem FROM Utenti WHERE Identifier = 'amministratore'"))
                      .toString();
        if (b.motore == Motore::PostgreSQL)
            valori << QString::number(b.Conta(QStringLiteral("pg_largeobject_metadata")));
        return valori;
    };
    const QStringList prima = impronta();
    const QString filePrima = b.EstraiTimbro(QStringLiteral("prima.bmp"));
    QVERIFY(!filePrima.isEmpty());
    ChiudiConnessione(b.cn);

    const QStringList argomenti =
        b.Argomenti(QStringLiteral("crea"), {QStringLiteral("--sostituisci"), QStringLiteral("--demo"),
                                             QStringLiteral("--utente-demo"), QStringLiteral("provademo")});
    Esito esito;
    if (uccisa) {
        // DoviDb() returns when the process is over, so this case drives its own process to be
        // able to stop it halfway.
        QProcess p;
        p.start(QStringLiteral(DOVI_DB_ESEGUIBILE), argomenti);
        QVERIFY(p.waitForStarted(10000));
        // Its first line comes once the schema step is done, as the load begins.
        QByteArray uscita;
        // Output may come in pieces, so it is gathered until a line end shows up. The wait gives
        // up after 60 seconds of silence or when the process ends, and the check below then fails
        // with what was read.
        while (!uscita.contains('\n') && p.waitForReadyRead(60000))
            uscita += p.readAllStandardOutput();
        QVERIFY2(uscita.contains('\n'), uscita.constData());
        // On Unix this is SIGKILL, which a process cannot catch: the tool has no chance to undo
        // anything or to print a message.
        p.kill();
        QVERIFY(p.waitForFinished(60000));
        // Picks up what was written between the last read and the kill. If the message of a
        // finished load were in it, the kill came too late and the test would prove nothing, hence
        // the check on it below.
        uscita += p.readAllStandardOutput();
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QVERIFY2(!uscita.contains("Caricati i dati dimostrativi"), uscita.constData());
    } else {
        // The demonstration files are made in a temporary folder: a file where it should be makes the
        // load fail.
        const QString nonCartella = b.cartella.filePath(QStringLiteral("non-una-cartella"));
        QFile f(nonCartella);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // On Unix Qt takes the temporary folder from TMPDIR, and nothing can be created beneath a
        // plain file. The variable is set for the tool alone; the test's own environment stays as
        // it was.
        ambiente.insert(QStringLiteral("TMPDIR"), nonCartella);
        esito = DoviDb(argomenti, {}, ambiente);
        QCOMPARE(esito.codice, 1);
        // Makes sure the run failed at the intended point and not for some earlier reason, which
        // would leave the data untouched as well.
        QVERIFY2(esito.err.contains(QStringLiteral("cartella temporanea")), qPrintable(esito.err));
    }

    QVERIFY(b.Apri());
    QCOMPARE(impronta(), prima);
    QCOMPARE(b.Conta(QStringLiteral("tbModelli WHERE Codice = 'Vecchio'")), 1);
    // This user was named in the interrupted run alone, so finding it would mean that part of the
    // new load had stayed.
    QCOMPARE(b.Conta(QStringLiteral("Utenti WHERE Identifier = 'provademo'")), 0);
    const QString fileDopo = b.EstraiTimbro(QStringLiteral("dopo.bmp"));
    QVERIFY(!fileDopo.isEmpty());
    QFile a(filePrima), c(fileDopo);
    QVERIFY(a.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
    // Compared byte by byte: the counts could agree even if a stored file had changed its content.
    QCOMPARE(c.readAll(), a.readAll());
    // A killed run cannot report anything, and `esito` was never filled in that case.
    if (!uccisa)
        QVERIFY2(esito.err.contains(QStringLiteral("Il database è rimasto com'era.")), qPrintable(esito.err));
}

void TestDoviDb::password_data()
{
    RigheMotori();
}

void TestDoviDb::password()
{
    MOTORE_DELLA_RIGA();
    Bersaglio b(motore);
    // Without --demo the tables come out empty, so the test adds the one user it needs, with no
    // password yet.
    QCOMPARE(DoviDb(b.Argomenti(QStringLiteral("crea"))).codice, 0);
    QVERIFY(b.Apri());
    Esegui(b.cn, Sql("INSERT INTO Utenti (ID, Identifier, UF, InForza, Visibilita) VALUES (1, 'Segreteria', "
                     "'SCA', 1, 1)"));
    // Kept as one statement, as it is run again after each attempt to see whether the stored value
    // moved.
    const Sql memorizzata("SELECT Password AS Elem FROM Utenti WHERE ID = 1");

    // Read from standard input, so it never shows among the process's arguments; blanks are kept.
    Esito e = DoviDb(
        b.Argomenti(QStringLiteral("password"), {QStringLiteral("--utente"), QStringLiteral("segreteria")}),
        "Nuova Pw d'accesso \n");
    // The name was given as "segreteria" while the row has "Segreteria", so a success also shows
    // that users are found whatever the case of the letters.
    QVERIFY2(e.codice == 0, qPrintable(e.err));
    QVERIFY(!e.out.contains(QStringLiteral("Nuova Pw")));
    const QString hash = ValoreSingolo(b.cn, memorizzata).toString();
    // The line end is dropped but the blank before it belongs to the password. Case counts here,
    // unlike in the user's name: the next check changes the first letter alone and must fail.
    QVERIFY(VerificaPassword(QStringLiteral("Nuova Pw d'accesso "), hash));
    QVERIFY(!VerificaPassword(QStringLiteral("nuova pw d'accesso "), hash));

    // No line, or an unknown user: refused, the stored hash stays.
    e = DoviDb(
        b.Argomenti(QStringLiteral("password"), {QStringLiteral("--utente"), QStringLiteral("Segreteria")}));
    // This run had nothing on its standard input, not even a line end. It must fail instead of
    // taking that for an empty password, which has an option of its own below.
    QCOMPARE(e.codice, 1);
    e = DoviDb(
        b.Argomenti(QStringLiteral("password"), {QStringLiteral("--utente"), QStringLiteral("nessuno")}),
        "abc\n");
    QCOMPARE(e.codice, 1);
    QVERIFY(e.err.contains(QStringLiteral("nessuno")));
    QCOMPARE(ValoreSingolo(b.cn, memorizzata).toString(), hash);

    e = DoviDb(
        b.Argomenti(QStringLiteral("password"), {QStringLiteral("--utente"), QStringLiteral("Segreteria"),
                                                 QStringLiteral("--password-vuota")}));
    QVERIFY2(e.codice == 0, qPrintable(e.err));
    // Null and empty text both pass, since Qt compares a null QString as equal to an empty one.
    QCOMPARE(ValoreSingolo(b.cn, memorizzata).toString(), QString());
}

void TestDoviDb::passwordIrriproducibile_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QByteArray>("riga");
    QTest::addColumn<QString>("messaggio"); // empty: accepted
    const QString nonValido = QStringLiteral("la password non è un testo UTF-8 valido.");
    const QString troppoLunga = QStringLiteral("la password supera i 32767 caratteri");
    // The limit is counted in UTF-16 units: 32767 letters are accepted and 32768 refused, and
    // 16384 emoji make 16384 x 2 = 32768 units, one too many. The row with the null character
    // passes its length, 6, because a QByteArray made from the bare literal would stop at "ab".
    const QList<std::tuple<const char*, QByteArray, QString>> casi = {
        {"32767 caratteri", QByteArray(32767, 'a') + '\n', QString()},
        {"32768 caratteri", QByteArray(32768, 'a') + '\n', troppoLunga},
        // Each emoji takes two of the box's units.
        {"16384 emoji", QByteArray("\xF0\x9F\x98\x80").repeated(16384) + '\n', troppoLunga},
        {"UTF-8 non valido", QByteArray("abc\xFF\xFE\n"), nonValido},
        // A sequence cut short by the end of the line is as invalid as a wrong byte.
        {"UTF-8 troncato in fondo", QByteArray("caf\xe9\n"), nonValido},
        {"euro troncato in fondo", QByteArray("abc\xe2\x82\n"), nonValido},
        {"troncato, senza a capo", QByteArray("abc\xf0\x9f\x98"), nonValido},
        {"carattere nullo", QByteArray("ab\0cd\n", 6),
         QStringLiteral("la password contiene il carattere nullo")},
    };
    // Each case is run on both engines, with rows named like "32768 caratteri/SQLite".
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
        for (const auto& [nome, riga, messaggio] : casi)
            QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(nome), NomeMotore(m))))
                << m << riga << messaggio;
}

// A password that the login box could never reproduce is refused with a message and a failure code,
// and the stored hash stays as it was.
void TestDoviDb::passwordIrriproducibile()
{
    MOTORE_DELLA_RIGA();
    QFETCH(QByteArray, riga);
    QFETCH(QString, messaggio);
    Bersaglio b(motore);
    QCOMPARE(DoviDb(b.Argomenti(QStringLiteral("crea"))).codice, 0);
    QVERIFY(b.Apri());
    // "prima" is not a hash but a mark: after a refused run it must still be there, and any write
    // would replace it.
    Esegui(b.cn, Sql("INSERT INTO Utenti (ID, Identifier, UF, InForza, Visibilita, Password) VALUES (1, "
                     "'Segreteria', 'SCA', 1, 1, 'prima')"));
    const Esito e = DoviDb(
        b.Argomenti(QStringLiteral("password"), {QStringLiteral("--utente"), QStringLiteral("Segreteria")}), riga);
    const QString memorizzata =
        ValoreSingolo(b.cn, Sql("SELECT Password AS Elem FROM Utenti WHERE ID = 1")).toString();
    if (messaggio.isEmpty()) {
        QVERIFY2(e.codice == 0, qPrintable(e.err));
        // Takes off the line end that closes the input. It holds for the accepted row, which ends
        // with one.
        QVERIFY(VerificaPassword(QString::fromUtf8(riga.chopped(1)), memorizzata));
        return;
    }
    QCOMPARE(e.codice, 1);
    // The message has to be at the very start, so no other output may come before it on the error
    // stream.
    QVERIFY2(e.err.startsWith(QStringLiteral("Errore: ") + messaggio), qPrintable(e.err));
    QCOMPARE(memorizzata, QStringLiteral("prima"));
}

void TestDoviDb::vuoto_data()
{
    RigheMotori();
}

void TestDoviDb::vuoto()
{
    MOTORE_DELLA_RIGA();
    Bersaglio b(motore);
    const Esito e = DoviDb(b.Argomenti(QStringLiteral("crea"), {QStringLiteral("--vuoto")}));
    QVERIFY2(e.codice == 0, qPrintable(e.err));
    // Measured before the test opens the database itself. SQLite takes a file of zero bytes as a
    // valid database without tables, which is what --vuoto has to give.
    if (motore == Motore::SQLite)
        QCOMPARE(QFileInfo(b.cartella.filePath(b.nome)).size(), 0);
    QVERIFY(b.Apri());
    QVERIFY(b.cn.Database().tables().isEmpty());
    ChiudiConnessione(b.cn);
    // The history database can then get the tables too, but an existing one is not replaced silently.
    QCOMPARE(DoviDb(b.Argomenti(QStringLiteral("crea"))).codice, 0);
    // Refused because the tables made just above are there and --sostituisci was not given; the
    // last check makes sure they survived.
    QCOMPARE(DoviDb(b.Argomenti(QStringLiteral("crea"), {QStringLiteral("--vuoto")})).codice, 1);
    QVERIFY(b.Apri());
    QVERIFY(!b.cn.Database().tables().isEmpty());
}

void TestDoviDb::soloLettereAscii_data()
{
    // `regole` is put into the CREATE DATABASE statement, `detto` is a piece of the message
    // expected for it. Rows are for PostgreSQL alone, where the locale belongs to the database.
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("regole");
    QTest::addColumn<QString>("detto");
    const QString soloAscii = QStringLiteral("LC_CTYPE 'C' LC_COLLATE 'C'");
    QTest::newRow("PostgreSQL/tabelle") << Motore::PostgreSQL << false << soloAscii << QStringLiteral("'C'");
    QTest::newRow("PostgreSQL/demo") << Motore::PostgreSQL << true << soloAscii << QStringLiteral("'C'");
    // ICU takes "İ" to "i" and a combining dot, where the program takes it to "i".
    QTest::newRow("PostgreSQL/ICU") << Motore::PostgreSQL << false
                                    << QStringLiteral("LOCALE_PROVIDER icu ICU_LOCALE 'und' LOCALE 'C.UTF-8'")
                                    << QStringLiteral("'İ' diventa");
}

// A PostgreSQL database whose character type folds A-Z only would tell "Élise" and "élise" apart,
// which SQLite under the program's rule takes as one, and one under ICU takes "İlker" and "ilker"
// apart: the tables are not made there, with a message that says why and what to do.
void TestDoviDb::soloLettereAscii()
{
    MOTORE_DELLA_RIGA();
    QFETCH(bool, demo);
    QFETCH(QString, regole);
    QFETCH(QString, detto);
    Bersaglio b(motore);
    // The test creates the database before the tool does, so that it has the wrong locale.
    // template0 is needed because PostgreSQL refuses a locale different from the template's with
    // any other one.
    QVERIFY(b.SulServer(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 %2").arg(b.nome, regole)));
    const Esito e = DoviDb(b.Argomenti(QStringLiteral("crea"), demo ? QStringList{QStringLiteral("--demo")} : QStringList{}));
    QCOMPARE(e.codice, 1);
    QVERIFY2(e.err.contains(QStringLiteral("LC_CTYPE")) && e.err.contains(detto), qPrintable(e.err));
    QVERIFY(b.Apri());
    // The refusal must leave no table behind, with the demo load asked for or not.
    QVERIFY(b.cn.Database().tables().isEmpty());
}

// No engine rows and no target here: the calls have to stop before a usable database is made, and
// one temporary folder serves them all.
void TestDoviDb::usoErrato()
{
    QTemporaryDir cartella;
    // The options shared by the calls whose mistake lies elsewhere, so that each has one thing
    // wrong.
    const QStringList base = {QStringLiteral("--server"), cartella.path(), QStringLiteral("--database"),
                              QStringLiteral("dovi.db")};
    QCOMPARE(
        DoviDb(QStringList{QStringLiteral("crea"), QStringLiteral("--provider"), QStringLiteral("Access")} +
               base)
            .codice,
        2);
    QCOMPARE(DoviDb(QStringList{QStringLiteral("cancella"), QStringLiteral("--provider"),
                                QStringLiteral("SQLite")} +
                    base)
                 .codice,
             2);
    // In a connection string a semicolon ends a value, so this name would bring in a second
    // Provider. It must be refused as a wrong argument instead of reaching the string.
    QCOMPARE(DoviDb({QStringLiteral("crea"), QStringLiteral("--provider"), QStringLiteral("SQLite"),
                     QStringLiteral("--server"), cartella.path(), QStringLiteral("--database"),
                     QStringLiteral("a;Provider=PostgreSQL")})
                 .codice,
             2);
    // One option asks for no tables and the other for demo data, so the two together are a usage
    // error.
    QCOMPARE(
        DoviDb(QStringList{QStringLiteral("crea"), QStringLiteral("--provider"), QStringLiteral("SQLite"),
                           QStringLiteral("--vuoto"), QStringLiteral("--demo")} +
               base)
            .codice,
        2);
    // A missing folder is reported and nothing is created.
    const Esito e = DoviDb({QStringLiteral("crea"), QStringLiteral("--provider"), QStringLiteral("SQLite"),
                            QStringLiteral("--server"), cartella.filePath(QStringLiteral("manca")),
                            QStringLiteral("--database"), QStringLiteral("dovi.db")});
    // The command line is well formed this time and it is the folder that is missing, hence 1 and
    // not 2.
    QCOMPARE(e.codice, 1);
    QVERIFY(e.err.contains(QStringLiteral("non esiste")));
    // Looks at the parent folder, which the earlier calls used as their server, so it also shows
    // that none of them left a file there.
    QVERIFY(QDir(cartella.path()).isEmpty());
    QCOMPARE(DoviDb({QStringLiteral("--help")}).codice, 0);
}

// Supplies main() with an application object, created before the tests run. The .moc file is
// included after it because a class with Q_OBJECT declared in a .cpp file needs its generated code
// in the same unit.
QTEST_MAIN(TestDoviDb)
#include "TestDoviDb.moc"
