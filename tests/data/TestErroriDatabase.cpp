// Database failures read as a plain Italian reason followed by the driver's text, on both engines.

#include "data/Connessione.h"
#include "data/ErroriDatabase.h"
#include "data/Recordset.h"
#include "support/Prova.h"

#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// The data tables below hold this type in a column, and QTest passes column values through the
// meta-type system, which must know it.
Q_DECLARE_METATYPE(CausaErrore)

namespace {

// What stands between the Italian reason and the driver's text. The tests rebuild whole messages
// with it, so it must match what SpiegaErrore writes, the leading newline included.
const QString Dettaglio = QStringLiteral("\nDettaglio per l'amministratore: ");

// The error a statement raises, or an empty one when it ran.
ErroreDatabase ErroreDi(const std::function<void()>& istruzione)
{
    try {
        // Just ErroreDatabase is turned into a result; another exception passes through and fails
        // the test.
        istruzione();
    } catch (const ErroreDatabase& e) {
        return e;
    }
    return ErroreDatabase(QString());
}

} // namespace

class TestErroriDatabase : public QObject
{
    Q_OBJECT

private slots:
    // What a driver says, as its code and text, and the cause it means.
    void cause_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<CausaErrore>("causa");
        using C = CausaErrore;
        QTest::newRow("PostgreSQL: tabella mancante")
            << "42P01" << "ERROR:  relation \"utenti\" does not exist" << C::SenzaTabelle;
        QTest::newRow("PostgreSQL: colonna mancante") << "42703" << "column \"uf\" does not exist" << C::SenzaTabelle;
        QTest::newRow("PostgreSQL: permesso") << "42501" << "permission denied for table utenti" << C::PermessoNegato;
        QTest::newRow("PostgreSQL: chiusa dall'amministratore")
            << "57P01" << "FATAL:  terminating connection due to administrator command" << C::ServerIrraggiungibile;
        QTest::newRow("PostgreSQL: duplicato") << "23505" << "duplicate key value" << C::DatoNonAmmesso;
        QTest::newRow("PostgreSQL: server spento, senza codice")
            << "" << "connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or directory"
            << C::ServerIrraggiungibile;
        QTest::newRow("PostgreSQL: connessione persa")
            << "" << "server closed the connection unexpectedly" << C::ServerIrraggiungibile;
        QTest::newRow("PostgreSQL: database inesistente")
            << "" << "FATAL:  database \"dovi\" does not exist" << C::DatabaseInesistente;
        QTest::newRow("PostgreSQL: utente sconosciuto")
            << "" << "FATAL:  role \"mrossi\" does not exist" << C::AccessoRifiutato;
        QTest::newRow("SQLite: tabella mancante")
            << "1" << "no such table: Utenti Impossibile eseguire il comando" << C::SenzaTabelle;
        QTest::newRow("SQLite: sola lettura") << "8" << "attempt to write a readonly database" << C::PermessoNegato;
        QTest::newRow("SQLite: occupato, codice esteso") << "517" << "database is locked" << C::Occupato;
        QTest::newRow("SQLite: non un database") << "26" << "file is not a database" << C::NonUnDatabase;
        QTest::newRow("SQLite: vincolo esteso") << "2067" << "UNIQUE constraint failed" << C::DatoNonAmmesso;
        QTest::newRow("SQLite: modello troppo lungo")
            << "1" << "LIKE or GLOB pattern too complex Unable to fetch row" << C::ModelloRifiutato;
        QTest::newRow("PostgreSQL: fuga in fondo al modello")
            << "22025" << "ERROR:  LIKE pattern must not end with escape character" << C::ModelloRifiutato;
        QTest::newRow("sconosciuto") << "1" << "near \"SELEC\": syntax error" << C::Sconosciuta;
    }
    void cause()
    {
        QFETCH(QString, codice);
        QFETCH(QString, testo);
        QFETCH(CausaErrore, causa);
        QCOMPARE(CausaDi(codice, testo), causa);
        // The reason comes first, the driver's words after it, whole.
        QCOMPARE(SpiegaErrore(testo, codice), MotivoErrore(causa) + Dettaglio + testo);
    }

    // The refusal of a unique value already taken, the one a fresh attempt can get past, told apart
    // from the other refusals of a row.
    void duplicato_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("duplicato");
        QTest::newRow("PostgreSQL: chiave unica") << "23505" << "duplicate key value violates unique constraint" << true;
        QTest::newRow("PostgreSQL: riferimento") << "23503" << "violates foreign key constraint" << false;
        QTest::newRow("PostgreSQL: valore mancante") << "23502" << "null value in column" << false;
        QTest::newRow("SQLite: unico, codice esteso") << "2067" << "UNIQUE constraint failed: t.x" << true;
        QTest::newRow("SQLite: chiave primaria") << "1555" << "UNIQUE constraint failed: t.id" << true;
        QTest::newRow("SQLite: unico, codice primario") << "19" << "UNIQUE constraint failed: t.x" << true;
        QTest::newRow("SQLite: valore mancante") << "1299" << "NOT NULL constraint failed: t.x" << false;
        QTest::newRow("SQLite: vincolo, codice primario") << "19" << "NOT NULL constraint failed: t.x" << false;
        QTest::newRow("connessione persa") << "" << "server closed the connection unexpectedly" << false;
    }
    void duplicato()
    {
        QFETCH(QString, codice);
        QFETCH(QString, testo);
        QFETCH(bool, duplicato);
        QCOMPARE(ValoreDuplicato(codice, testo), duplicato);
    }

    // What the engines say for real: the taken pair Numero and Anno is a duplicate, a missing value is not.
    void duplicatoVero_data() { RigheMotori(); }
    void duplicatoVero()
    {
        DATABASE_DELLA_RIGA();
        const Sql documento("INSERT INTO TbDocumenti (Numero, Anno) VALUES (1, 2007)");
        Esegui(CnPrincipale, documento);
        const ErroreDatabase preso = ErroreDi([&] { Esegui(CnPrincipale, documento); });
        QCOMPARE(preso.Causa(), CausaErrore::DatoNonAmmesso);
        QVERIFY(preso.Duplicato());
        Esegui(CnPrincipale, Sql("CREATE TABLE Obbligo (x INTEGER NOT NULL)"));
        const ErroreDatabase mancante = ErroreDi([] { Esegui(CnPrincipale, Sql("INSERT INTO Obbligo (x) VALUES (NULL)")); });
        QCOMPARE(mancante.Causa(), CausaErrore::DatoNonAmmesso);
        QVERIFY(!mancante.Duplicato());
    }

    // QSQLITE reports every failed step as a connection error: for a file that says nothing about a
    // server, while a server's driver means it.
    void tipoConnessione_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<CausaErrore>("causa");
        QTest::newRow("SQLite: modello") << "1" << "LIKE or GLOB pattern too complex" << CausaErrore::ModelloRifiutato;
        QTest::newRow("SQLite: altro") << "1" << "near \"x\": syntax error" << CausaErrore::Sconosciuta;
        QTest::newRow("PostgreSQL: senza codice") << "" << "lost synchronization with server"
                                                  << CausaErrore::ServerIrraggiungibile;
    }
    void tipoConnessione()
    {
        QFETCH(QString, codice);
        QFETCH(QString, testo);
        QFETCH(CausaErrore, causa);
        QCOMPARE(CausaDi(QSqlError(QStringLiteral("Unable to fetch row"), testo, QSqlError::ConnectionError, codice)),
                 causa);
    }

    void erroriVeri_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<CausaErrore>("causa");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
            const QByteArray p = NomeMotore(m).toUtf8() + ": ";
            QTest::newRow(p + "senza tabelle") << m << "senza tabelle" << CausaErrore::SenzaTabelle;
            QTest::newRow(p + "permesso") << m << "permesso" << CausaErrore::PermessoNegato;
            // An escape the engine refuses: the search text is at fault, not the server or the data.
            QTest::newRow(p + "modello rifiutato") << m << "modello" << CausaErrore::ModelloRifiutato;
            // The session ends and the database cannot be opened again.
            QTest::newRow(p + "sessione chiusa, database irraggiungibile")
                << m << "irraggiungibile" << CausaErrore::ServerIrraggiungibile;
        }
    }
    // Errors raised by the engines themselves carry the cause and its Italian reason.
    void erroriVeri()
    {
        QFETCH(QString, caso);
        QFETCH(CausaErrore, causa);
        MOTORE_DELLA_RIGA();
        DatabaseProva db(motore, CnPrincipale, caso != QLatin1String("senza tabelle"));
        QVERIFY(CnPrincipale.Aperta());
        Sql istruzione("SELECT COUNT(*) AS Elem FROM Utenti");
        if (caso == QLatin1String("permesso")) {
            if (motore == Motore::SQLite) {
                Esegui(CnPrincipale, Sql("PRAGMA query_only = ON"));
            } else {
                // The owner may give up its own rights on the table.
                Esegui(CnPrincipale, Sql("REVOKE ALL ON Utenti FROM CURRENT_USER"));
            }
            istruzione = Sql("INSERT INTO Utenti (ID, Identifier) VALUES (1, 'x')");
        } else if (caso == QLatin1String("modello")) {
            istruzione = Sql("SELECT CAST(? AS TEXT) LIKE CAST(? AS TEXT) ESCAPE CAST(? AS TEXT) AS Elem",
                             {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("ab")});
        } else if (caso == QLatin1String("irraggiungibile")) {
            QVERIFY(db.Irraggiungibile(true));
            QVERIFY(db.InterrompiSessione(CnPrincipale));
        }
        const ErroreDatabase e = ErroreDi([&] { ValoreSingolo(CnPrincipale, istruzione, true); });
        if (caso == QLatin1String("irraggiungibile"))
            QVERIFY(db.Irraggiungibile(false));
        QCOMPARE(e.Causa(), causa);
        QVERIFY2(e.Descrizione().startsWith(MotivoErrore(causa) + Dettaglio), qPrintable(e.Descrizione()));
        QVERIFY(e.Descrizione().size() > (MotivoErrore(causa) + Dettaglio).size());
    }

    // A connection that cannot open says why in the same form; empty settings say that nothing is named.
    void aperturaFallita()
    {
        QTemporaryDir dir;
        Connessione cn(QStringLiteral("prova"));
        QVERIFY(!ApriNonDatabase(cn, dir.path()));
        QVERIFY2(cn.UltimoErrore().startsWith(MotivoErrore(CausaErrore::NonUnDatabase) + Dettaglio),
                 qPrintable(cn.UltimoErrore()));
        QVERIFY(!ApriServerMuto(cn, dir.path()));
        QVERIFY2(cn.UltimoErrore().startsWith(MotivoErrore(CausaErrore::ServerIrraggiungibile) + Dettaglio),
                 qPrintable(cn.UltimoErrore()));
        QVERIFY(!ApriConnessione(cn, QString(), QStringLiteral("SQLite"), QStringLiteral("Provider=SQLite;Data Source=/")));
        QCOMPARE(MotivoConnessioneChiusa(cn), QStringLiteral("Nessun database indicato nelle impostazioni."));
        QCOMPARE(MotivoConnessioneChiusa(Connessione(QStringLiteral("mai aperta"))),
                 QStringLiteral("La connessione al database non è aperta."));
    }

    void provaConnessione_data() { RigheMotori(); }
    // The check before a new login: a database without the program's tables fails with that reason.
    void provaConnessione()
    {
        MOTORE_DELLA_RIGA();
        for (bool schema : {true, false}) {
            DatabaseProva db(motore, CnPrincipale, schema);
            QVERIFY(CnPrincipale.Aperta());
            QString motivo;
            QCOMPARE(ProvaConnessione(db.NomeDb(), db.Provider(), db.Stringa(), motivo), schema);
            if (!schema)
                QVERIFY2(motivo.startsWith(MotivoErrore(CausaErrore::SenzaTabelle)), qPrintable(motivo));
        }
    }
};

// Supplies main(). The moc output is included after the class because a Q_OBJECT class defined in
// a source file needs it there.
QTEST_MAIN(TestErroriDatabase)
#include "TestErroriDatabase.moc"
