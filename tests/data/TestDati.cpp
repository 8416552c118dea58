#include "data/Dati.h"
#include "data/FunzioniSqlite.h"
#include "data/Maiuscole.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/Utente.h"
#include "support/CommitSenzaRisposta.h"
#include "support/Nomi.h"
#include "support/Prova.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A file as an older Dovi left it, with Utenti's text under SQLite's own NOCASE, then the statements,
// on a plain connection of its own.
bool FileVecchio(const QString& file, const QStringList& istruzioni)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vecchio"));
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& istruzione :
             QStringList{QStringLiteral("CREATE TABLE Utenti (ID integer, Identifier TEXT COLLATE NOCASE)")} + istruzioni)
            ok = ok && q.exec(istruzione);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vecchio"));
    return ok;
}

// The use of a reading fails as a reading whose session was lost.
bool LetturaPersa(const std::function<void()>& uso)
{
    try {
        uso();
    } catch (const ErroreDatabase& e) {
        return e.Causa() == CausaErrore::ServerIrraggiungibile &&
               e.Descrizione().startsWith(MotivoErrore(CausaErrore::ServerIrraggiungibile));
    }
    return false;
}

} // namespace

class TestDati : public QObject
{
    Q_OBJECT

private:
    // Built once with the test object and alive for the whole run, unlike the databases, which are
    // built inside the single tests.
    SistemaProva m_sistema{QStringLiteral("mrossi")};

private Q_SLOTS:
    // QtTest calls this before each test row, so a changed user cannot leak into the next one.
    // aggiornaStatoEdEliminato depends on the value: only the rows of mrossi may change there.
    void init() { UtenteCorrente = QStringLiteral("mrossi"); }

    void schemaCreatoUnaVoltaSola_data() { RigheMotori(); }
    void schemaCreatoUnaVoltaSola()
    {
        DATABASE_DELLA_RIGA();
        QVERIFY(SchemaPresente(CnPrincipale));
        for (const Tabella& t : TabelleDovi())
            QVERIFY2(CnPrincipale.Database().tables().contains(t.nome, Qt::CaseInsensitive), qPrintable(t.nome));
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, CreaSchema(CnPrincipale, false));
        Esegui(CnPrincipale, Sql("INSERT INTO Utenti (ID, Identifier) VALUES (1, 'x')"));
        CreaSchema(CnPrincipale, true);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM Utenti"), true).toInt(), 0);
    }

    // What a user types reaches the database unchanged: quotes, "+", "&", placeholders of old.
    void testiArrivanoIntatti_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("nome");
        const QStringList nomi = {QStringLiteral("Costruzioni D'Amico & Figli + Soci"),
                                  QStringLiteral("'; DROP TABLE fornitori; --"),
                                  QStringLiteral("Studio \u00F7!\u00F7 e !\u00F7! ?"),
                                  QStringLiteral("Perché è già così")};
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (const QString& n : nomi)
                QTest::newRow(qPrintable(NomeMotore(m) + u':' + n)) << m << n;
    }
    void testiArrivanoIntatti()
    {
        QFETCH(QString, nome);
        DATABASE_DELLA_RIGA();
        QCOMPARE(Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES (") + V("F1") +
                                          Sql(", ") + V(nome) + Sql(")")),
                 1);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT Descrizione AS Elem FROM fornitori WHERE Codice = ") +
                                                 V("F1"))
                     .toString(),
                 nome);
        // Text comparisons ignore case on both engines, for every letter.
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT Codice AS Elem FROM fornitori WHERE Descrizione = ") +
                                                 V(nome.toUpper()))
                     .toString(),
                 QStringLiteral("F1"));
    }

    // One rule for text: two texts are one when they are equal letter by letter in lower case and
    // without blanks at their end, in the program and in every kind of comparison of both engines,
    // indexes included; other texts stay apart.
    void regolaMaiuscole_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("primo");
        QTest::addColumn<QString>("secondo");
        QTest::addColumn<bool>("uguali");
        QList<std::tuple<QByteArray, QString, QString, bool>> casi;
        for (const NomeInDueModi& n : NomiInDueModi)
            casi.append({n.caso, n.memorizzato, n.digitato, true});
        casi.append({"società", QStringLiteral("SOCIETÀ TANGENZIALI LOMBARDE S.P.A."),
                     QStringLiteral("Società Tangenziali Lombarde S.p.A."), true});
        casi.append({"accento diverso", QStringLiteral("perche"), QStringLiteral("PERCHÉ"), false});
        casi.append({"tilde diversa", QStringLiteral("ñoño"), QStringLiteral("nono"), false});
        casi.append({"altra persona", QStringLiteral("mario rossi"), QStringLiteral("maria rossi"), false});
        casi.append({"spazi finali", QStringLiteral("mario rossi  "), QStringLiteral("MARIO ROSSI"), true});
        // The final sigma is a letter of its own, as for PostgreSQL's lower().
        casi.append({"sigma finale", QStringLiteral("Παπαδόπουλος"), QStringLiteral("ΠΑΠΑΔΌΠΟΥΛΟΣ"), false});
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (const auto& [caso, primo, secondo, uguali] : casi)
                QTest::newRow(qPrintable(NomeMotore(m) + u':' + QString::fromUtf8(caso)))
                    << m << primo << secondo << uguali;
    }
    void regolaMaiuscole()
    {
        QFETCH(QString, primo);
        QFETCH(QString, secondo);
        QFETCH(bool, uguali);
        QCOMPARE(StessoTesto(primo, secondo), uguali);
        QCOMPARE(ConfrontaTesto(primo, secondo) == 0, uguali);
        QCOMPARE(SomigliaTesto(secondo, primo), uguali);
        DATABASE_DELLA_RIGA();
        const auto conta = [](const Sql& sql) { return ValoreSingolo(CnPrincipale, sql, true).toInt(); };
        Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F1', ") + V(primo) + Sql(")"));
        // Looked up through the index on Descrizione.
        QCOMPARE(conta(Sql("SELECT COUNT(*) AS Elem FROM fornitori WHERE Descrizione = ") + V(secondo)), int(uguali));
        QCOMPARE(conta(Sql("SELECT COUNT(*) AS Elem FROM fornitori WHERE Descrizione <> ") + V(secondo)), int(!uguali));
        QCOMPARE(conta(Sql("SELECT COUNT(*) AS Elem FROM fornitori WHERE Descrizione IN (") + V(secondo) +
                       Sql(", 'altro')")),
                 int(uguali));
        // LIKE keeps the escape character: "%" and "_" taken literally after it.
        QString letterale(secondo);
        letterale.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        QCOMPARE(conta(Sql("SELECT COUNT(*) AS Elem FROM fornitori WHERE Descrizione LIKE ") + V(letterale) +
                       Sql(" ESCAPE '\\'")),
                 int(uguali));
        QCOMPARE(conta(Sql("SELECT COUNT(*) AS Elem FROM fornitori WHERE Descrizione LIKE ") +
                       V(u'%' + letterale.mid(1)) + Sql(" ESCAPE '\\'")),
                 int(uguali));
        QCOMPARE(conta(Sql("SELECT COUNT(*) AS Elem FROM fornitori WHERE Descrizione LIKE ") + V(letterale.left(3) + u'%')),
                 int(uguali || ChiaveTesto(primo).left(3) == ChiaveTesto(secondo).left(3)));
        Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F2', ") + V(secondo) + Sql(")"));
        const int persone = uguali ? 1 : 2;
        QCOMPARE(conta(Sql("SELECT COUNT(DISTINCT Descrizione) AS Elem FROM fornitori")), persone);
        QCOMPARE(conta(Sql("SELECT COUNT(*) AS Elem FROM (SELECT Descrizione FROM fornitori WHERE Codice = 'F1' "
                           "UNION SELECT Descrizione FROM fornitori WHERE Codice = 'F2') u")),
                 persone);
        QCOMPARE(conta(Sql("SELECT COUNT(*) AS Elem FROM (SELECT Descrizione FROM fornitori GROUP BY Descrizione) g")),
                 persone);
        // Ordered under the rule, equal texts side by side: the first row is the smaller one.
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT Codice AS Elem FROM fornitori ORDER BY Descrizione, Codice"))
                     .toString(),
                 uguali || ConfrontaTesto(primo, secondo) < 0 ? QStringLiteral("F1") : QStringLiteral("F2"));
        // A unique index refuses the second spelling of one person.
        Esegui(CnPrincipale, Sql("INSERT INTO Utenti (ID, Identifier) VALUES (1, ") + V(primo) + Sql(")"));
        const auto secondoUtente = [&] {
            Esegui(CnPrincipale, Sql("INSERT INTO Utenti (ID, Identifier) VALUES (2, ") + V(secondo) + Sql(")"));
        };
        if (uguali)
            QVERIFY_THROWS_EXCEPTION(ErroreDatabase, secondoUtente());
        else
            secondoUtente();
        // One row of DocInviati per person and document.
        const auto invio = [&](const QString& utente) {
            Esegui(CnPrincipale, Sql("INSERT INTO DocInviati (Utente, Numero, Anno) VALUES (") + V(utente) +
                                     Sql(", 1, 2007)"));
        };
        invio(primo);
        if (uguali)
            QVERIFY_THROWS_EXCEPTION(ErroreDatabase, invio(secondo));
        else
            invio(secondo);
    }

    // An SQLite database whose indexes were built under SQLite's own NOCASE (by an older program or
    // by another tool) is brought under the rule when it is first opened, once: its lookups then find
    // what the rule finds. Two names that the old index kept apart and the rule joins stop the opening
    // with a message that says what to mend, and the file stays as it was.
    void indiciRicostruitiUnaVolta_data()
    {
        QTest::addColumn<QStringList>("aggiunti");
        QTest::addColumn<QString>("doppi");
        QTest::newRow("ordine cambiato") << QStringList() << QString();
        QTest::newRow("due grafie di un nome")
            << QStringList{QStringLiteral("ÉLISE MARTIN")} << QStringLiteral("'élise martin' e 'ÉLISE MARTIN'");
        QTest::newRow("spazi finali") << QStringList{QStringLiteral("Zeno  ")} << QStringLiteral("'Zeno' e 'Zeno  '");
    }
    void indiciRicostruitiUnaVolta()
    {
        QFETCH(QStringList, aggiunti);
        QFETCH(QString, doppi);
        QTemporaryDir cartella;
        const QString file = cartella.filePath(QStringLiteral("vecchio.db"));
        QStringList istruzioni{QStringLiteral("CREATE UNIQUE INDEX ix_Utenti_1 ON Utenti (Identifier)")};
        // ASCII folding leaves "Ñ" and "Ö" before "é"; under the rule "é" comes first.
        int id = 0;
        for (const QString& nome : QStringList{QStringLiteral("élise martin"), QStringLiteral("Zeno"), QStringLiteral("adele"),
                                    QStringLiteral("ÖZTÜRK"), QStringLiteral("ugo"), QStringLiteral("Ñoño"),
                                    QStringLiteral("àlvaro"), QStringLiteral("Ève")} +
                                       aggiunti)
            istruzioni << QStringLiteral("INSERT INTO Utenti VALUES (%1, '%2')").arg(++id).arg(nome);
        QVERIFY(FileVecchio(file, istruzioni));
        const QString stringa = QStringLiteral("Provider=SQLite;Data Source=") + file;
        const auto versione = [] {
            return ValoreSingolo(CnPrincipale, Sql("PRAGMA user_version"), true).toInt();
        };
        if (!aggiunti.isEmpty()) {
            QVERIFY(!ApriConnessione(CnPrincipale, QString(), QStringLiteral("SQLite"), stringa));
            QVERIFY2(CnPrincipale.UltimoErrore().startsWith(QStringLiteral(
                         "Il database contiene due valori che differiscono solo per maiuscole e minuscole")),
                     qPrintable(CnPrincipale.UltimoErrore()));
            QVERIFY2(CnPrincipale.UltimoErrore().contains(QStringLiteral("Utenti.Identifier: ") + doppi),
                     qPrintable(CnPrincipale.UltimoErrore()));
            QSqlDatabase vecchio = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vecchio"));
            vecchio.setDatabaseName(file);
            QVERIFY(vecchio.open());
            QSqlQuery q(vecchio);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Utenti")) && q.next());
            QCOMPARE(q.value(0).toInt(), 9);
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Utenti'")) && q.next());
            QVERIFY(q.value(0).toString().contains(QStringLiteral("COLLATE NOCASE")));
            q.finish();
            vecchio.close();
            vecchio = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("vecchio"));
            return;
        }
        QVERIFY2(ApriConnessione(CnPrincipale, QString(), QStringLiteral("SQLite"), stringa),
                 qPrintable(CnPrincipale.UltimoErrore()));
        const auto guard = qScopeGuard([] { ChiudiConnessione(CnPrincipale); });
        QCOMPARE(versione(), VersioneRegolaTesto);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT sql AS Elem FROM sqlite_master WHERE name = 'Utenti'")).toString(),
                 QStringLiteral("CREATE TABLE Utenti (ID integer, Identifier TEXT COLLATE DOVI_NOCASE)"));
        for (const QString& nome : {QStringLiteral("élise martin"), QStringLiteral("zeno"), QStringLiteral("öztürk"),
                                    QStringLiteral("ÑOÑO"), QStringLiteral("Adele")})
            QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM Utenti INDEXED BY ix_Utenti_1 "
                                                     "WHERE Identifier = ") + V(nome),
                                   true)
                         .toInt(),
                     1);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        ChiudiConnessione(CnPrincipale);
        // Later openings find the number and rebuild nothing.
        QVERIFY(ApriConnessione(CnPrincipale, QString(), QStringLiteral("SQLite"), stringa));
        QCOMPARE(versione(), VersioneRegolaTesto);
    }

    // Another program on the same file (the sqlite3 shell) has not the rule: a statement that would
    // compare under it stops with an error instead of walking an index in another order and changing
    // rows it did not name; reading rows without comparing text still works.
    void altriProgrammiSulFile()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("sqlite3 shell missing");
        DatabaseProva db(Motore::SQLite);
        QVERIFY(db.Pronto());
        const QStringList nomi = {QStringLiteral("élise martin"), QStringLiteral("Émile Zola"), QStringLiteral("Zeno"),
                                  QStringLiteral("öztürk"), QStringLiteral("Ève"), QStringLiteral("adele")};
        for (int i = 0; i < nomi.size(); ++i)
            Esegui(CnPrincipale, Sql("INSERT INTO Utenti (ID, Identifier) VALUES (") + V(i + 1) + Sql(", ") +
                                     V(nomi.at(i)) + Sql(")"));
        const QString file = CnPrincipale.Database().databaseName();
        const auto shell = [&](const QString& istruzione) {
            QProcess p;
            p.start(QStringLiteral("sqlite3"), {file, istruzione});
            p.waitForFinished(10000);
            return std::pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
        };
        for (const QString& istruzione :
             {QStringLiteral("DELETE FROM Utenti WHERE Identifier = 'Émile Zola'"),
              QStringLiteral("UPDATE Utenti SET Titolo = 'x' WHERE Identifier = 'Émile Zola'"),
              QStringLiteral("SELECT ID FROM Utenti WHERE Identifier = 'élise martin'"),
              QStringLiteral("INSERT INTO Utenti (ID, Identifier) VALUES (9, 'ÉLISE MARTIN')")}) {
            const auto [codice, detto] = shell(istruzione);
            QVERIFY2(codice != 0 && detto.contains(QStringLiteral("no such collation sequence: DOVI_NOCASE")),
                     qPrintable(istruzione + u'\n' + detto));
        }
        QCOMPARE(shell(QStringLiteral("SELECT COUNT(*) FROM Utenti NOT INDEXED")), std::pair(0, QStringLiteral("6\n")));
        QCOMPARE(shell(QStringLiteral("SELECT Identifier FROM Utenti WHERE ID = 2")),
                 std::pair(0, QStringLiteral("Émile Zola\n")));
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM Utenti"), true).toInt(), 6);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT ID AS Elem FROM Utenti WHERE Identifier = 'ÉMILE ZOLA'"), true)
                     .toInt(),
                 2);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // A file that cannot be written and still has to be brought under the rule is refused with the
    // same words whatever its journal, and it stays as it was.
    void fileNonScrivibile_data()
    {
        QTest::addColumn<QString>("giornale");
        QTest::addColumn<int>("versione");
        QTest::newRow("delete, da aggiornare") << QStringLiteral("DELETE") << 0;
        QTest::newRow("wal, da aggiornare") << QStringLiteral("WAL") << 0;
    }
    void fileNonScrivibile()
    {
        QFETCH(QString, giornale);
        QFETCH(int, versione);
        QTemporaryDir cartella;
        const QString file = cartella.filePath(QStringLiteral("chiuso.db"));
        QVERIFY(FileVecchio(file, {QStringLiteral("PRAGMA journal_mode = %1").arg(giornale),
                                   QStringLiteral("INSERT INTO Utenti VALUES (1, 'mrossi')"),
                                   QStringLiteral("PRAGMA user_version = %1").arg(versione)}));
        // Even root cannot write an immutable file.
        const auto attributo = [&](const char* segno) {
            return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(segno), file}) == 0;
        };
        if (!attributo("+i"))
            QSKIP("the file system cannot make a file immutable");
        const auto guard = qScopeGuard([&] { attributo("-i"); });
        const QByteArray prima = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!ApriConnessione(CnPrincipale, QString(), QStringLiteral("SQLite"),
                                 QStringLiteral("Provider=SQLite;Data Source=") + file));
        QCOMPARE(CnPrincipale.UltimoErrore().section(u'\n', 0, 0),
                 QStringLiteral("Permesso negato: l'utente non ha i diritti necessari sul database."));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), prima);
    }

    // Text that another program stored with blanks at its end is the same text for the program, on
    // both engines: found, and one person with the same name without them.
    void spaziFinaliDiAltriProgrammi_data() { RigheMotori(); }
    void spaziFinaliDiAltriProgrammi()
    {
        DATABASE_DELLA_RIGA();
        // Written past the data layer, as another tool would.
        QSqlQuery q(CnPrincipale.Database());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Utenti (ID, Identifier) VALUES (1, 'mrossi  ')")));
        const auto conta = [](const QString& nome) {
            return ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM Utenti WHERE Identifier = ") + V(nome),
                                 true)
                .toInt();
        };
        QCOMPARE(conta(QStringLiteral("MROSSI")), 1);
        QCOMPARE(conta(QStringLiteral("mrossi ")), 1);
        QCOMPARE(conta(QStringLiteral(" mrossi")), 0);
        QVERIFY(StessoTesto(u"mrossi  ", u"MROSSI"));
        QVERIFY(!StessoTesto(u" mrossi", u"mrossi"));
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM Utenti WHERE Identifier = 'MRossi'"), true)
                     .toInt(),
                 1);
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO Utenti (ID, Identifier) VALUES (2, 'MROSSI')")));
        QVERIFY(StessoTesto(ValoreSingolo(CnPrincipale, Sql("SELECT Identifier AS Elem FROM Utenti")).toString(),
                            QStringLiteral("MROSSI")));
    }

    // A text holding a NUL is refused with one clear message on both engines, in writes and in
    // reads, and nothing is written.
    void testoConNulRifiutato_data() { RigheMotori(); }
    void testoConNulRifiutato()
    {
        DATABASE_DELLA_RIGA();
        const QString conNul = QStringLiteral("Rossi") + QChar(u'\0') + QStringLiteral("Bianchi");
        const QString atteso = QStringLiteral("Un testo contiene il carattere nullo (codice 0), che il database "
                                              "non può memorizzare: toglierlo e riprovare.");
        const auto messaggio = [](const std::function<void()>& azione) {
            try {
                azione();
            } catch (const ErroreDatabase& e) {
                return e.Descrizione();
            }
            return QString();
        };
        QCOMPARE(messaggio([&] {
                     Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES (") + V("F1") +
                                              Sql(", ") + V(conNul) + Sql(")"));
                 }),
                 atteso);
        QCOMPARE(messaggio([&] {
                     ValoreSingolo(CnPrincipale,
                                   Sql("SELECT Codice AS Elem FROM fornitori WHERE Descrizione = ") + V(conNul));
                 }),
                 atteso);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM fornitori"), true).toInt(), 0);
    }

    // A half of a surrogate pair standing alone is no character: a bound text loses it before it reaches
    // either engine, so what is stored is valid UTF-8 holding the whole characters around it, and a
    // comparison looks for the same text on both engines (not for a "?" on one of them).
    void mezziCaratteriTolti_data() { RigheMotori(); }
    void mezziCaratteriTolti()
    {
        DATABASE_DELLA_RIGA();
        const QChar alto(0xD83D), basso(0xDE00);
        const QString emoji = QStringLiteral("\U0001F600");
        const QString pulito = QStringLiteral("Rossi & Figli ") + emoji + emoji;
        const QString rotto = QStringLiteral("Rossi") + alto + QStringLiteral(" & Figli ") + basso + emoji +
                              alto + alto + emoji + basso;
        Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F1', ") + V(rotto) +
                                 Sql("), ('F2', 'Verdi ?'), ('F3', NULL)"));
        const auto descrizione = [](const char* codice) {
            return ValoreSingolo(CnPrincipale,
                                 Sql("SELECT Descrizione AS Elem FROM fornitori WHERE Codice = ") +
                                     V(QString::fromLatin1(codice)));
        };
        QCOMPARE(descrizione("F1").toString(), pulito);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT length(Descrizione) AS Elem FROM fornitori WHERE "
                                                 "Codice = 'F1'"))
                     .toInt(),
                 int(pulito.toUcs4().size()));
        if (CnPrincipale.motore() == Motore::SQLite)
            QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT hex(Descrizione) AS Elem FROM fornitori WHERE "
                                                     "Codice = 'F1'"))
                         .toString(),
                     QString::fromLatin1(pulito.toUtf8().toHex().toUpper()));
        const auto trovati = [](const Sql& condizione) {
            QStringList codici;
            Recordset rs;
            ApriRecordset(rs, CnPrincipale,
                          Sql("SELECT Codice FROM fornitori WHERE ") + condizione + Sql(" ORDER BY Codice"));
            for (; !rs.Fine(); rs.Avanti())
                codici << rs.Testo(QStringLiteral("Codice"));
            return codici;
        };
        QCOMPARE(trovati(Sql("Descrizione = ") + V(rotto)), QStringList{"F1"});
        QCOMPARE(trovati(Sql("Descrizione LIKE ") + V(QStringLiteral("%& Figli ") + basso + emoji + u'%')),
                 QStringList{"F1"});
        QCOMPARE(trovati(Sql("Descrizione = ") + V(QStringLiteral("Verdi ") + alto)), QStringList{});
        // A text without any keeps what it was, a null one included.
        Esegui(CnPrincipale,
               Sql("UPDATE fornitori SET Descrizione = ") + V(QString()) + Sql(" WHERE Codice = 'F2'"));
        QCOMPARE(trovati(Sql("Descrizione IS NULL")), (QStringList{"F2", "F3"}));
    }

    // Replacing the tables is all or nothing: when the creation fails after the old tables were
    // dropped, the old ones are still there with their rows.
    void sostituzioneTuttoONiente_data() { RigheMotori(); }
    void sostituzioneTuttoONiente()
    {
        MOTORE_DELLA_RIGA();
        DatabaseProva db(motore, CnPrincipale, false);
        QVERIFY(db.Pronto());
        Esegui(CnPrincipale, Sql("CREATE TABLE Utenti (ID integer, Identifier text)"));
        Esegui(CnPrincipale, Sql("INSERT INTO Utenti (ID, Identifier) VALUES (1, 'mrossi')"));
        // A table of someone else that takes the name of one of the new indexes.
        Esegui(CnPrincipale, Sql("CREATE TABLE ix_Commesse_1 (x integer)"));
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, CreaSchema(CnPrincipale, true));
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT Identifier AS Elem FROM Utenti")).toString(),
                 QStringLiteral("mrossi"));
        QVERIFY(!CnPrincipale.Database().tables().contains(QStringLiteral("tbmodelli"), Qt::CaseInsensitive));
    }

    // Tables that another connection is using stop the replacement after the wait, with a message
    // that says why, and nothing changes.
    void sostituzioneConTabelleInUso()
    {
        // PostgreSQL only, because the test relies on table locks held by another session; so
        // there is no data function.
        if (SaltaSenzaServer(Motore::PostgreSQL))
            QSKIP("Nessun server PostgreSQL di prova");
        DatabaseProva db(Motore::PostgreSQL);
        QVERIFY(db.Pronto());
        Esegui(CnPrincipale, Sql("INSERT INTO Utenti (ID, Identifier) VALUES (1, 'mrossi')"));
        Connessione altra(QStringLiteral("Altra"));
        QVERIFY(ApriConnessione(altra, db.NomeDb(), db.Provider(), db.Stringa()));
        // The guard closes the second connection even when a check below returns early. It runs at
        // the end of the function, after the inner transaction is over.
        const auto chiudi = qScopeGuard([&] { ChiudiConnessione(altra); });
        // Declared outside the block so that it can be checked once the reading transaction has
        // ended.
        QString messaggio;
        {
            // PostgreSQL keeps the lock taken by a SELECT until its transaction ends, and that
            // lock conflicts with dropping the table. Without the open transaction the replacement
            // below would simply succeed.
            Transazione lettura(altra);
            QCOMPARE(ValoreSingolo(altra, Sql("SELECT COUNT(*) AS Elem FROM Utenti"), true).toInt(), 1);
            try {
                // The wait is in milliseconds: 300 appears in the expected message as 0,3 seconds.
                CreaSchema(CnPrincipale, true, 300);
            } catch (const ErroreDatabase& e) {
                messaggio = e.Descrizione();
            }
        }
        QCOMPARE(messaggio, QStringLiteral("Le tabelle di Dovi sono in uso da un'altra connessione (attesa oltre "
                                           "0,3 secondi): non è stato cambiato nulla. Chiudere Dovi nelle altre "
                                           "postazioni e riprovare."));
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM Utenti"), true).toInt(), 1);
    }

    void valoreSingoloVuoto_data() { RigheMotori(); }
    void valoreSingoloVuoto()
    {
        DATABASE_DELLA_RIGA();
        const Sql nessuna("SELECT Password AS Elem FROM Utenti WHERE Identifier = 'nessuno'");
        QCOMPARE(ValoreSingolo(CnPrincipale, nessuna, true), QVariant(0));
        QCOMPARE(ValoreSingolo(CnPrincipale, nessuna, false), QVariant(QString()));
        Esegui(CnPrincipale, Sql("INSERT INTO Utenti (ID, Identifier, Password) VALUES (1, 'senza', NULL)"));
        const Sql nulla("SELECT Password AS Elem FROM Utenti WHERE Identifier = 'senza'");
        QCOMPARE(ValoreSingolo(CnPrincipale, nulla, true), QVariant(0));
        QCOMPARE(ValoreSingolo(CnPrincipale, nulla, false), QVariant(QString()));
        ChiudiConnessione(CnPrincipale);
        QCOMPARE(ValoreSingolo(CnPrincipale, nulla, false), QVariant(QString()));
        QCOMPARE(Esegui(CnPrincipale, Sql("DELETE FROM Utenti")), -1);
    }

    // The shared dialect: concatenation, lpad, to_char, labels, Unicode upper case.
    void dialetto_data() { RigheMotori(); }
    void dialetto()
    {
        DATABASE_DELLA_RIGA();
        Esegui(CnPrincipale, Sql("INSERT INTO TbDocumenti (Numero, Anno, DataRic, Oggetto) VALUES (") + V(7) +
                                 Sql(", ") + V(2011) + Sql(", ") + V(QDate(2011, 3, 5)) + Sql(", ") +
                                 V(QStringLiteral("perché")) + Sql(")"));
        Recordset rs;
        ApriRecordset(rs, CnPrincipale,
                      Sql("SELECT ") + SqlEtichetta(QStringLiteral("d.")) +
                          Sql(" AS Etichetta, to_char(d.DataRic, 'DD-MM-YYYY') AS Data, upper(d.Oggetto) AS Su, "
                              "lpad(CAST(d.Numero AS TEXT), 4, '0') AS Numero, d.DataRic FROM TbDocumenti d"));
        QVERIFY(!rs.Fine());
        QCOMPARE(rs.Testo(QStringLiteral("Etichetta")), QStringLiteral("00007-2011"));
        QCOMPARE(rs.Testo(QStringLiteral("Data")), QStringLiteral("05-03-2011"));
        QCOMPARE(rs.Testo(QStringLiteral("Su")), QStringLiteral("PERCHÉ"));
        QCOMPARE(rs.Testo(QStringLiteral("numero")), QStringLiteral("0007"));
        QCOMPARE(rs.Valore(QStringLiteral("DataRic")).toDate(), QDate(2011, 3, 5));
        rs.Avanti();
        QVERIFY(rs.Fine());
        // lpad counts characters: one beyond the basic plane is one, and never cut in half.
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT lpad(") + V(QStringLiteral("a\U0001F600\U0001F600")) +
                                                 Sql(", 2) || '|' || lpad(") + V(QStringLiteral("\U0001F600")) +
                                                 Sql(", 3, 'xy') AS Elem"))
                     .toString(),
                 QStringLiteral("a\U0001F600|xy\U0001F600"));
        // The pair Numero, Anno is unique.
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase,
                                 Esegui(CnPrincipale, Sql("INSERT INTO TbDocumenti (Numero, Anno) VALUES (7, 2011)")));
    }

    // Walking one reading while other statements run on the same connection loses no row.
    // Field names are found without case on every row, and a recordset opened again on another
    // statement finds each name where that statement puts it.
    void campiPerNome_data() { RigheMotori(); }
    void campiPerNome()
    {
        DATABASE_DELLA_RIGA();
        Recordset rs;
        ApriRecordset(rs, CnPrincipale, Sql("SELECT 1 AS Primo, 'a' AS Secondo UNION ALL SELECT 2, 'b' ORDER BY 1"));
        QStringList letti;
        for (; !rs.Fine(); rs.Avanti())
            letti << rs.Testo(QStringLiteral("primo")) + rs.Testo(QStringLiteral("SECONDO"));
        QCOMPARE(letti, (QStringList{"1a", "2b"}));
        ApriRecordset(rs, CnPrincipale, Sql("SELECT 'c' AS Secondo, 3 AS Primo"));
        QCOMPARE(rs.Testo(QStringLiteral("primo")), QStringLiteral("3"));
        QCOMPARE(rs.Testo(QStringLiteral("SECONDO")), QStringLiteral("c"));
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, rs.Valore(QStringLiteral("Terzo")));
        ContaRecord(rs);
        QCOMPARE(rs.Testo(QStringLiteral("Primo")), QStringLiteral("3"));
    }

    void letturaAnnidata_data() { RigheMotori(); }
    void letturaAnnidata()
    {
        DATABASE_DELLA_RIGA();
        for (int i = 1; i <= 50; ++i)
            Esegui(CnPrincipale, Sql("INSERT INTO DocInviati (Utente, Numero, Anno, Stato, Eliminato) VALUES (") +
                                     V(QStringLiteral("u%1").arg(i)) + Sql(", ") + V(i) +
                                     Sql(", 2007, 'Non letto', 0)"));
        int lette = 0;
        ApriRecordset(RsPrincipale, CnPrincipale, Sql("SELECT Numero FROM DocInviati ORDER BY Numero"));
        for (; !RsPrincipale.Fine(); RsPrincipale.Avanti()) {
            ++lette;
            QCOMPARE(RsPrincipale.Valore(QStringLiteral("Numero")).toInt(), lette);
            Esegui(CnPrincipale, Sql("UPDATE DocInviati SET Stato = 'Letto' WHERE Numero = ") + V(lette));
            ApriRecordset(RsSecondario, CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM DocInviati"));
            QCOMPARE(RsSecondario.Valore(QStringLiteral("Elem")).toInt(), 50);
        }
        ChiudiRecordset(RsPrincipale);
        QCOMPARE(lette, 50);
        Recordset rs;
        ApriRecordset(rs, CnPrincipale, Sql("SELECT Numero FROM DocInviati WHERE Numero <= 3"));
        QCOMPARE(ContaRecord(rs), 3);
        QCOMPARE(rs.Valore(QStringLiteral("Numero")).toInt() > 0, true);
    }

    void transazioneAnnullata_data() { RigheMotori(); }
    void transazioneAnnullata()
    {
        DATABASE_DELLA_RIGA();
        {
            Transazione t(CnPrincipale);
            Esegui(CnPrincipale, Sql("INSERT INTO DocCommesse (NrProtocollo, Utente) VALUES (1, 'a')"));
        }
        {
            Transazione t(CnPrincipale);
            Esegui(CnPrincipale, Sql("INSERT INTO DocCommesse (NrProtocollo, Utente) VALUES (2, 'b')"));
            t.Conferma();
        }
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT SUM(NrProtocollo) AS Elem FROM DocCommesse"), true).toInt(), 2);
    }

    // A transaction opened inside another is a part of it: undone alone, kept only with the outer one.
    void transazioneAnnidata_data() { RigheMotori(); }
    void transazioneAnnidata()
    {
        DATABASE_DELLA_RIGA();
        const Sql somma("SELECT COALESCE(SUM(NrProtocollo), 0) AS Elem FROM DocCommesse");
        {
            Transazione esterna(CnPrincipale);
            Esegui(CnPrincipale, Sql("INSERT INTO DocCommesse (NrProtocollo, Utente) VALUES (1, 'a')"));
            {
                Transazione annullata(CnPrincipale);
                Esegui(CnPrincipale, Sql("INSERT INTO DocCommesse (NrProtocollo, Utente) VALUES (2, 'b')"));
            }
            {
                Transazione confermata(CnPrincipale);
                Esegui(CnPrincipale, Sql("INSERT INTO DocCommesse (NrProtocollo, Utente) VALUES (4, 'c')"));
                confermata.Conferma();
            }
            QVERIFY(TransazioneInCorso(CnPrincipale));
            QCOMPARE(ValoreSingolo(CnPrincipale, somma, true).toInt(), 5);
        }
        QVERIFY(!TransazioneInCorso(CnPrincipale));
        QCOMPARE(ValoreSingolo(CnPrincipale, somma, true).toInt(), 0);
        {
            Transazione esterna(CnPrincipale);
            {
                Transazione interna(CnPrincipale);
                Esegui(CnPrincipale, Sql("INSERT INTO DocCommesse (NrProtocollo, Utente) VALUES (8, 'd')"));
                interna.Conferma();
            }
            esterna.Conferma();
        }
        QCOMPARE(ValoreSingolo(CnPrincipale, somma, true).toInt(), 8);
    }

    // A statement that failed inside a transaction, its error caught by the caller, makes the
    // confirmation fail with that error and keeps nothing, alike on both engines; a savepoint rolled back
    // past the failure leaves the transaction around it sound.
    void transazioneFallitaDentro_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("caso");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (const char* caso : {"esterna", "savepoint annullato", "savepoint confermato"})
                QTest::newRow(qPrintable(NomeMotore(m) + u' ' + QString::fromUtf8(caso))) << m << QString::fromUtf8(caso);
    }
    void transazioneFallitaDentro()
    {
        QFETCH(QString, caso);
        DATABASE_DELLA_RIGA();
        const auto inserisci = [](int n) {
            Esegui(CnPrincipale, Sql("INSERT INTO DocCommesse (NrProtocollo, Utente) VALUES (") + V(n) + Sql(", 'a')"));
        };
        const auto fallisce = [](const std::function<void()>& azione) {
            try {
                azione();
            } catch (const ErroreDatabase& e) {
                return e.Descrizione();
            }
            return QString();
        };
        const auto rifiutata = [] { Esegui(CnPrincipale, Sql("INSERT INTO Inesistente (x) VALUES (1)")); };
        const Sql somma("SELECT COALESCE(SUM(NrProtocollo), 0) AS Elem FROM DocCommesse");
        {
            Transazione t(CnPrincipale);
            inserisci(1);
            if (caso == QLatin1String("esterna")) {
                const QString errore = fallisce(rifiutata);
                QVERIFY(errore.startsWith(MotivoErrore(CausaErrore::SenzaTabelle)));
                QCOMPARE(fallisce([&] { t.Conferma(); }), errore);
            } else {
                {
                    Transazione interna(CnPrincipale);
                    inserisci(2);
                    const QString errore = fallisce(rifiutata);
                    QVERIFY(!errore.isEmpty());
                    if (caso == QLatin1String("savepoint confermato"))
                        QCOMPARE(fallisce([&] { interna.Conferma(); }), errore);
                }
                inserisci(4);
                t.Conferma();
            }
        }
        const int tenuto = caso == QLatin1String("esterna") ? 0 : 5;
        QCOMPARE(ValoreSingolo(CnPrincipale, somma, true).toInt(), tenuto);
        // The failure went with its transaction: the next one is confirmed.
        {
            Transazione t(CnPrincipale);
            inserisci(8);
            t.Conferma();
        }
        QCOMPARE(ValoreSingolo(CnPrincipale, somma, true).toInt(), tenuto + 8);
    }

    // A COMMIT whose answer is lost with the connection, before or after the database applied it
    // (PostgreSQL through a go-between that cuts the session for real): Conferma cannot tell which
    // and says so with ErroreEsitoIgnoto; the next statement opens the session again and finds the
    // transaction exactly when it was applied.
    void confermaSenzaRisposta_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<bool>("applicato");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (bool applicato : {false, true})
                QTest::newRow(qPrintable(NomeMotore(m) + (applicato ? QStringLiteral(" applicato") : QStringLiteral(" perso"))))
                    << m << applicato;
    }
    void confermaSenzaRisposta()
    {
        QFETCH(bool, applicato);
        DATABASE_DELLA_RIGA();
        CommitSenzaRisposta perdita(db);
        QVERIFY(perdita.Pronto());
        const auto righe = [] {
            return ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM fornitori"), true).toInt();
        };
        QCOMPARE(righe(), 0);
        perdita.AlProssimoCommit(applicato);
        {
            Transazione t(CnPrincipale);
            Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F1', 'Alfa')"));
            bool ignoto = false;
            try {
                t.Conferma();
            } catch (const ErroreEsitoIgnoto& e) {
                ignoto = e.Causa() == CausaErrore::ServerIrraggiungibile &&
                         e.Descrizione().startsWith(MotivoErrore(CausaErrore::ServerIrraggiungibile) +
                                                    QStringLiteral("\nNon è noto se l'operazione"));
                QVERIFY2(ignoto, qPrintable(e.Descrizione()));
            }
            QVERIFY(ignoto);
        }
        QVERIFY(perdita.Avvenuto());
        const quint64 sessione = CnPrincipale.Sessione();
        QCOMPARE(righe(), applicato ? 1 : 0);
        QCOMPARE(CnPrincipale.Sessione(), sessione + 1);
        {
            Transazione t(CnPrincipale);
            Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F2', 'Beta')"));
            t.Conferma();
        }
        QCOMPARE(righe(), applicato ? 2 : 1);
    }

    void normalizzaNumero_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
            const QString n = NomeMotore(m) + u':';
            QTest::newRow(qPrintable(n + "documento 12-07")) << m << "tbdocumenti" << "12-07" << "00012-2007";
            QTest::newRow(qPrintable(n + "documento spazi")) << m << "TbDocumenti" << " 12 - 2007 " << "00012-2007";
            QTest::newRow(qPrintable(n + "documento assente")) << m << "tbdocumenti" << "13-07" << "";
            QTest::newRow(qPrintable(n + "commessa 12-7")) << m << "Commesse" << "12-7" << "0012-2007";
            QTest::newRow(qPrintable(n + "commessa assente")) << m << "commesse" << "12-06" << "";
            QTest::newRow(qPrintable(n + "sei cifre")) << m << "tbdocumenti" << "000012-07" << "";
            QTest::newRow(qPrintable(n + "parte vuota")) << m << "tbdocumenti" << "-07" << "";
            QTest::newRow(qPrintable(n + "lettera")) << m << "tbdocumenti" << "12-0a" << "";
            QTest::newRow(qPrintable(n + "senza trattino")) << m << "tbdocumenti" << "12" << "";
            QTest::newRow(qPrintable(n + "iniezione")) << m << "tbdocumenti" << "12 OR 1=1-07" << "";
        }
    }
    void normalizzaNumero()
    {
        QFETCH(QString, tabella);
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        DATABASE_DELLA_RIGA();
        Esegui(CnPrincipale, Sql("INSERT INTO TbDocumenti (Numero, Anno) VALUES (12, 2007)"));
        Esegui(CnPrincipale, Sql("INSERT INTO Commesse (NrProtocollo, NrComme, Anno) VALUES (5, '0012', '2007')"));
        QCOMPARE(NormalizzaNumero(digitato, tabella), atteso);
    }

    void annoCompleto_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("7") << "7" << "2007";
        QTest::newRow("07") << "07" << "2007";
        QTest::newRow("5") << "5" << "2005";
        QTest::newRow("10") << "10" << "2010";
        // Two-digit years split between 89 and 90: 89 becomes 2089, 90 becomes 1990.
        QTest::newRow("89") << "89" << "2089";
        QTest::newRow("90") << "90" << "1990";
        QTest::newRow("95") << "95" << "1995";
        QTest::newRow("100") << "100" << "19100";
        QTest::newRow("101") << "101" << "0101";
        QTest::newRow("2011") << "2011" << "2011";
    }
    void annoCompleto()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        QCOMPARE(AnnoCompleto(digitato), atteso);
    }

    void aggiornaStatoEdEliminato_data() { RigheMotori(); }
    void aggiornaStatoEdEliminato()
    {
        DATABASE_DELLA_RIGA();
        for (const char* utente : {"mrossi", "lbianchi"})
            Esegui(CnPrincipale, Sql("INSERT INTO DocInviati (Utente, Numero, Anno, Tipo, Stato, Eliminato) "
                                     "VALUES (") + V(utente) + Sql(", 7, 2011, 'Urgente', 'Non letto', 0)"));
        AggiornaStato(QStringLiteral("DocInviati"), QStringLiteral("00007-2011"), QStringLiteral("Letto"));
        AggiornaEliminato(QStringLiteral("DocInviati"), QStringLiteral("00007-2011"), QStringLiteral("0"),
                          QStringLiteral("1"));
        // Restoring something that is not deleted changes nothing.
        AggiornaEliminato(QStringLiteral("DocInviati"), QStringLiteral("00007-2011"), QStringLiteral("5"),
                          QStringLiteral("0"));
        Recordset rs;
        ApriRecordset(rs, CnPrincipale, Sql("SELECT Utente, Stato, Eliminato FROM DocInviati ORDER BY Utente"));
        QCOMPARE(rs.Testo(QStringLiteral("Utente")), QStringLiteral("lbianchi"));
        QCOMPARE(rs.Testo(QStringLiteral("Stato")), QStringLiteral("Non letto"));
        QCOMPARE(rs.Valore(QStringLiteral("Eliminato")).toInt(), 0);
        rs.Avanti();
        QCOMPARE(rs.Testo(QStringLiteral("Stato")), QStringLiteral("Letto"));
        QCOMPARE(rs.Valore(QStringLiteral("Eliminato")).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, AggiornaStato(QStringLiteral("DocInviati; DROP TABLE x"),
                                                               QStringLiteral("00007-2011"), QStringLiteral("Letto")));
    }

    // After the server ended the session (a restart), the next statement opens it again, once, with
    // the settings of the login, and goes on: nothing committed is lost, and the session's own set-up
    // (SQLite's functions and pragmas) is there again.
    void sessioneRiaperta_data() { RigheMotori(); }
    void sessioneRiaperta()
    {
        DATABASE_DELLA_RIGA();
        Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F1', 'Alfa')"));
        const quint64 sessione = CnPrincipale.Sessione();
        const QVariant processo =
            motore == Motore::PostgreSQL ? ValoreSingolo(CnPrincipale, Sql("SELECT pg_backend_pid() AS Elem")) : QVariant();
        // A reading with a value bound, still open when the session ends.
        Recordset vecchio;
        ApriRecordset(vecchio, CnPrincipale, Sql("SELECT Codice FROM fornitori WHERE Codice = ") + V("F1"));
        ApriRecordset(RsSecondario, CnPrincipale, Sql("SELECT Codice FROM fornitori"));
        QVERIFY(db.InterrompiSessione(CnPrincipale));
        QVERIFY(CnPrincipale.Aperta());

        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT lpad(upper(Descrizione), 6, '*') AS Elem FROM fornitori")).toString(),
                 QStringLiteral("**ALFA"));
        QCOMPARE(CnPrincipale.Sessione(), sessione + 1);
        // The readings of the old session are gone with it: every use fails with the connection's
        // reason, on the variable shared by the program too, and none reads a driver that is no more.
        for (Recordset* lettura : {&vecchio, &RsSecondario}) {
            QVERIFY(lettura->Aperto());
            for (const auto& uso : std::initializer_list<std::function<void()>>{
                     [&] { lettura->Valore(QStringLiteral("Codice")); }, [&] { lettura->Valore(0); },
                     [&] { lettura->Avanti(); }, [&] { lettura->Fine(); }, [&] { ContaRecord(*lettura); }})
                QVERIFY(LetturaPersa(uso));
        }
        ChiudiRecordset(RsSecondario);
        QVERIFY(!RsSecondario.Aperto());
        QCOMPARE(CnPrincipale.StringaConnessione(), db.Stringa());
        if (motore == Motore::PostgreSQL)
            QVERIFY(ValoreSingolo(CnPrincipale, Sql("SELECT pg_backend_pid() AS Elem")) != processo);
        else
            QCOMPARE(ValoreSingolo(CnPrincipale, Sql("PRAGMA foreign_keys"), true).toInt(), 1);
        Recordset rs;
        ApriRecordset(rs, CnPrincipale, Sql("SELECT Codice FROM fornitori"));
        QCOMPARE(rs.Testo(QStringLiteral("Codice")), QStringLiteral("F1"));
        rs.Chiudi();
        {
            Transazione t(CnPrincipale);
            // Its statement went with the old session: closing it now touches the new one in nothing.
            vecchio.Chiudi();
            Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F2', 'Beta')"));
            t.Conferma();
        }
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM fornitori"), true).toInt(), 2);
        QCOMPARE(CnPrincipale.Sessione(), sessione + 1);

        // A transaction that starts on an ended session starts on the new one: nothing of it had run.
        QVERIFY(db.InterrompiSessione(CnPrincipale));
        {
            Transazione t(CnPrincipale);
            Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F3', 'Gamma')"));
            t.Conferma();
        }
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM fornitori"), true).toInt(), 3);
        QCOMPARE(CnPrincipale.Sessione(), sessione + 2);
    }

    // A transaction cut by the end of its session fails, its confirmation too, and none of its
    // statements reaches the database, then or later; the next action works on a new session.
    void transazioneInterrotta_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("caso");
        // Cut after a statement, just before the confirmation, inside a savepoint.
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (const char* caso : {"dopo un'istruzione", "alla conferma", "annidata"})
                QTest::newRow(qPrintable(NomeMotore(m) + u' ' + QString::fromUtf8(caso))) << m << QString::fromUtf8(caso);
    }
    void transazioneInterrotta()
    {
        QFETCH(QString, caso);
        DATABASE_DELLA_RIGA();
        Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F1', 'Prima')"));
        const auto righe = [] {
            return ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM fornitori"), true).toInt();
        };
        const auto cadutaSegnalata = [](const std::function<void()>& azione) {
            try {
                azione();
            } catch (const ErroreDatabase& e) {
                return e.Causa() == CausaErrore::ServerIrraggiungibile &&
                       e.Descrizione().startsWith(MotivoErrore(CausaErrore::ServerIrraggiungibile));
            }
            return false;
        };
        {
            Transazione t(CnPrincipale);
            Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F2', 'Tagliata')"));
            if (caso == QLatin1String("annidata")) {
                Transazione interna(CnPrincipale);
                Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F4', 'Interna')"));
                QVERIFY(db.InterrompiSessione(CnPrincipale));
                QVERIFY(cadutaSegnalata([&] { interna.Conferma(); }));
            } else {
                QVERIFY(db.InterrompiSessione(CnPrincipale));
            }
            if (caso == QLatin1String("dopo un'istruzione"))
                QVERIFY(cadutaSegnalata([] {
                    Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F3', 'Dopo')"));
                }));
            QVERIFY(cadutaSegnalata([&] { t.Conferma(); }));
            // The caller goes on regardless: still no new session inside the transaction.
            QVERIFY(cadutaSegnalata([&] { righe(); }));
        }
        QCOMPARE(righe(), 1);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT Descrizione AS Elem FROM fornitori")).toString(),
                 QStringLiteral("Prima"));
    }

    // When the database cannot be opened again the action fails with the reason, and for a few seconds
    // every statement fails at once with the same reason, without another attempt: neither a message
    // box's own event loop nor the next click freezes the program again. A reading open on the lost
    // session fails the same way. Then the next statement tries again, and goes on once the server is
    // back; a clock put back does not prolong the pause.
    void serverAssente_data() { RigheMotori(); }
    void serverAssente()
    {
        DATABASE_DELLA_RIGA();
        const QDateTime inizio = m_sistema.adesso;
        const auto orologio = qScopeGuard([&] { m_sistema.adesso = inizio; });
        const auto motivo = [](const std::function<void()>& azione) {
            try {
                azione();
            } catch (const ErroreDatabase& e) {
                return e.Causa() == CausaErrore::ServerIrraggiungibile ? e.Descrizione() : QStringLiteral("?");
            }
            return QString();
        };
        const auto leggi = [] { ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM fornitori"), true); };
        Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES ('F1', 'Alfa')"));
        Recordset vecchio;
        ApriRecordset(vecchio, CnPrincipale, Sql("SELECT Codice FROM fornitori"));
        QVERIFY(db.Irraggiungibile(true));
        QVERIFY(db.InterrompiSessione(CnPrincipale));
        const QString primo = motivo(leggi);
        QVERIFY2(primo.startsWith(MotivoErrore(CausaErrore::ServerIrraggiungibile) +
                                  QStringLiteral("\nDettaglio per l'amministratore: ")),
                 qPrintable(primo));
        QVERIFY(CnPrincipale.Aperta());
        QVERIFY(LetturaPersa([&] { vecchio.Valore(QStringLiteral("Codice")); }));
        QVERIFY(db.Irraggiungibile(false));
        // Within the pause: the same reason, without another attempt (one now would succeed).
        QCOMPARE(motivo(leggi), primo);
        QCOMPARE(motivo([] { Transazione t(CnPrincipale); }), primo);
        QCoreApplication::processEvents();
        m_sistema.adesso = inizio.addSecs(PausaDopoRiaperturaFallita.count() - 1);
        QCOMPARE(motivo(leggi), primo);
        m_sistema.adesso = inizio.addSecs(PausaDopoRiaperturaFallita.count());
        QCOMPARE(motivo(leggi), QString());
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT lpad('7', 3, '0') AS Elem")).toString(), QStringLiteral("007"));
        QVERIFY(LetturaPersa([&] { vecchio.Avanti(); }));

        QVERIFY(db.Irraggiungibile(true));
        QVERIFY(db.InterrompiSessione(CnPrincipale));
        QVERIFY(!motivo(leggi).isEmpty());
        QVERIFY(db.Irraggiungibile(false));
        m_sistema.adesso = m_sistema.adesso.addSecs(-60);
        QCOMPARE(motivo(leggi), QString());
    }

    void connessioniFallite()
    {
        Connessione cn(QStringLiteral("prova"));
        QTemporaryDir dir;
        // A missing database file is never created empty.
        QVERIFY(!ApriConnessione(cn, QStringLiteral("manca.db"), QStringLiteral("SQLite"),
                                 QStringLiteral("Provider=SQLite;Data Source=%1/manca.db").arg(dir.path())));
        QVERIFY(cn.UltimoErrore().contains(QStringLiteral("manca.db")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("manca.db"))));
        // A file that is not a database.
        QVERIFY(!ApriNonDatabase(cn, dir.path()));
        QVERIFY(!cn.Aperta());
        // An unreachable server.
        QVERIFY(!ApriServerMuto(cn, dir.path()));
        QVERIFY(!cn.UltimoErrore().isEmpty());
        QVERIFY(!cn.Aperta());
        QCOMPARE(ValoreSingolo(cn, Sql("SELECT 1 AS Elem"), true), QVariant(0));
        // Empty settings never reach a default database of the server.
        QVERIFY(!ApriConnessione(cn, QString(), QStringLiteral("PostgreSQL"),
                                 QStringLiteral("Provider=PostgreSQL;Initial Catalog=;Data Source=%1").arg(ServerProva())));
        QVERIFY(!cn.Aperta());
    }

    // A ';' in a setting never opens another database than the one named.
    void puntoEVirgolaRifiutato_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("stringa"); // %1: the folder (SQLite) or the test server
        // Cut at the semicolon, this path would name altro.db, which the test creates beforehand.
        QTest::newRow("nome SQLite") << QStringLiteral("altro.db;b") << QStringLiteral("Provider=SQLite;Data Source=%1/altro.db;b");
        // Here the semicolon is in the folder: cut there, the path is again that of altro.db
        // instead of x.db.
        QTest::newRow("cartella SQLite") << QStringLiteral("x.db") << QStringLiteral("Provider=SQLite;Data Source=%1/altro.db;/x.db");
        // The name itself smuggles in a second Data Source, so the string names two servers.
        QTest::newRow("nome PostgreSQL") << QStringLiteral("dovi;Data Source=altrove")
                                         << QStringLiteral("Provider=PostgreSQL;Initial Catalog=dovi;Data Source=altrove;Data Source=%1");
        // Here the extra setting follows the server and would switch the database from dovi to
        // postgres.
        QTest::newRow("server PostgreSQL") << QStringLiteral("dovi")
                                           << QStringLiteral("Provider=PostgreSQL;Initial Catalog=dovi;Data Source=%1;Initial Catalog=postgres");
    }
    void puntoEVirgolaRifiutato()
    {
        QFETCH(QString, nome);
        QFETCH(QString, stringa);
        QTemporaryDir dir;
        {
            // The database the cut value would name exists and would open.
            Connessione crea(QStringLiteral("crea"));
            // The file is made first because ApriConnessione refuses a missing one; SQLite accepts
            // an empty file as an empty database.
            QFile f(dir.filePath(QStringLiteral("altro.db")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(ApriConnessione(crea, QStringLiteral("altro.db"), QStringLiteral("SQLite"),
                                    QStringLiteral("Provider=SQLite;Data Source=%1/altro.db").arg(dir.path())));
            ChiudiConnessione(crea);
        }
        // The rows have no engine column, so the text of the string decides what replaces %1. No
        // row is skipped when the server is absent: the refusal must depend on the settings alone.
        const QString luogo = stringa.contains(QLatin1String("PostgreSQL")) ? ServerProva() : dir.path();
        Connessione cn(QStringLiteral("prova"));
        QVERIFY(!ApriConnessione(cn, nome, QString(), stringa.arg(luogo)));
        QVERIFY(!cn.Aperta());
        // Checking the message proves that the semicolon was the reason, not a wrong path or a
        // server that does not answer.
        QVERIFY2(cn.UltimoErrore().contains(QStringLiteral("';'")), qPrintable(cn.UltimoErrore()));
    }

    void dataOraCorrente()
    {
        QCOMPARE(DataOraCorrente(), QStringLiteral("05/03/2007 09:30"));
    }
    // Read, then write, from several connections at once: with the transaction serialised on one
    // name no update is lost on either engine; another name does not wait for it.
    void leggiPoiScriviSerializzato_data() { RigheMotori(); }
    void leggiPoiScriviSerializzato()
    {
        DATABASE_DELLA_RIGA();
        Esegui(CnPrincipale, Sql("CREATE TABLE Contatore (Valore INTEGER NOT NULL)"));
        Esegui(CnPrincipale, Sql("INSERT INTO Contatore (Valore) VALUES (0)"));
        constexpr int connessioni = 4;
        constexpr int aggiornamenti = 250;
        std::atomic<int> errori{0};
        std::vector<std::thread> fili;
        for (int f = 0; f < connessioni; ++f)
            fili.emplace_back([&, f] {
                Connessione cn(QStringLiteral("Concorrente%1").arg(f));
                if (!ApriConnessione(cn, db.NomeDb(), db.Provider(), db.Stringa())) {
                    ++errori;
                    return;
                }
                for (int i = 0; i < aggiornamenti; ++i) {
                    try {
                        Transazione t(cn);
                        t.Serializza(QStringLiteral("contatore"));
                        const int letto = ValoreSingolo(cn, Sql("SELECT Valore AS Elem FROM Contatore"), true).toInt();
                        Esegui(cn, Sql("UPDATE Contatore SET Valore = ") + V(letto + 1));
                        t.Conferma();
                    } catch (const ErroreDatabase&) {
                        ++errori;
                    }
                }
                ChiudiConnessione(cn);
            });
        for (std::thread& f : fili)
            f.join();
        QCOMPARE(errori.load(), 0);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT Valore AS Elem FROM Contatore"), true).toInt(),
                 connessioni * aggiornamenti);

        if (motore != Motore::PostgreSQL)
            return;
        // The lock is the name's: a held "prenotazione 2007" blocks the same name only.
        Connessione altra(QStringLiteral("Altra"));
        QVERIFY(ApriConnessione(altra, db.NomeDb(), db.Provider(), db.Stringa()));
        const auto chiudi = qScopeGuard([&] { ChiudiConnessione(altra); });
        {
            Transazione tiene(CnPrincipale);
            tiene.Serializza(QStringLiteral("prenotazione 2007"));
            {
                // A bounded wait gives up as a database in use.
                Transazione t(altra);
                QString causa;
                try {
                    t.Serializza(QStringLiteral("prenotazione 2007"), std::chrono::milliseconds(200));
                } catch (const ErroreDatabase& e) {
                    causa = MotivoErrore(e.Causa());
                }
                QCOMPARE(causa, MotivoErrore(CausaErrore::Occupato));
            }
            Esegui(altra, Sql("SET lock_timeout = 200"));
            {
                Transazione t(altra);
                t.Serializza(QStringLiteral("prenotazione 2008"));
                t.Conferma();
            }
            {
                Transazione t(altra);
                QVERIFY_THROWS_EXCEPTION(ErroreDatabase, t.Serializza(QStringLiteral("prenotazione 2007")));
            }
        }
        // Released when its transaction ends.
        Transazione t(altra);
        t.Serializza(QStringLiteral("prenotazione 2007"));
        t.Conferma();
    }
};

// Supplies the main function that runs the class. The moc file is included after it because a
// class with Q_OBJECT defined in a cpp file needs its generated code in the same unit.
QTEST_MAIN(TestDati)
#include "TestDati.moc"
