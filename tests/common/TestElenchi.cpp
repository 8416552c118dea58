// Combo boxes and lists filled from the database, and values cut to their column, on both engines.

#include "common/Comuni.h"
#include "common/Elenchi.h"
#include "data/Recordset.h"
#include "support/Prova.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

// The tests run once per database engine. The _data slots supply the rows, and DATABASE_DELLA_RIGA
// comes first in each body because it prepares the row's database behind CnPrincipale and provides
// the variable motore used in liste().
class TestElenchi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verificaLunghezza_data() { RigheMotori(); }
    void verificaLunghezza()
    {
        DATABASE_DELLA_RIGA();
        DialoghiProva dialoghi;
        const QString lungo(60, u'x');
        // The table and column names are written here in a different case from the statements
        // below, and the width must still be found: 60 characters go in and 50 come out.
        const QString tagliato = VerificaLunghezza(lungo, QStringLiteral("tbmodelli"), QStringLiteral("DESCRIZIONE"));
        QCOMPARE(tagliato, QString(50, u'x'));
        QCOMPARE(dialoghi.mostrati.size(), 1);
        QCOMPARE(dialoghi.mostrati[0].testo,
                 QStringLiteral("Causa l'eccessiva lunghezza, una o più informazioni verranno troncate."));
        QCOMPARE(dialoghi.mostrati[0].titolo, QStringLiteral("Informazione:"));
        QCOMPARE(dialoghi.mostrati[0].icona, Icona::Informazione);
        QCOMPARE(VerificaLunghezza(QStringLiteral("breve"), QStringLiteral("tbModelli"), QStringLiteral("Codice")),
                 QStringLiteral("breve"));
        // The count is still 1, so a value that fits passes without a message.
        QCOMPARE(dialoghi.mostrati.size(), 1);
        // The database enforces the same width.
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, Esegui(CnPrincipale, Sql("INSERT INTO tbModelli (Descrizione) VALUES (") +
                                                                        V(lungo) + Sql(")")));
        // The cut text is accepted where the full one was refused, so the width used for the cut
        // agrees with the column's.
        Esegui(CnPrincipale, Sql("INSERT INTO tbModelli (Descrizione) VALUES (") + V(tagliato) + Sql(")"));
        // A column the table lacks.
        QVERIFY(VerificaLunghezza(lungo, QStringLiteral("tbModelli"), QStringLiteral("Nessuna")).isNull());
        // For an unknown column the result is null, not the uncut text, and the user gets a
        // critical message instead of the notice about the cut.
        QCOMPARE(dialoghi.mostrati.last().testo, QStringLiteral("Errore nella struttura del database."));
        QCOMPARE(dialoghi.mostrati.last().titolo, QStringLiteral("Contattare l'amministratore del sistema!"));
        QCOMPARE(dialoghi.mostrati.last().icona, Icona::Critica);
    }

    // Widths count characters as the databases do: a character outside the basic plane (two UTF-16
    // units) counts once and is never cut in half; what comes out fits the column on both engines.
    void lunghezzaInCaratteri_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<bool>("tagliato");
        const QString emoji = QStringLiteral("\U0001F600");
        const QString a19(19, u'a');
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
            // The engine's name goes into the row name so that the same case can be told apart in
            // the results.
            const QByteArray n = NomeMotore(m).toUtf8();
            QTest::newRow(n + ": 20 con l'emoji in fondo") << m << a19 + emoji << a19 + emoji << false;
            // Twenty letters fill the column, so the emoji in place 21 goes as a whole.
            QTest::newRow(n + ": 21, l'emoji in fondo cade intera")
                << m << a19 + u'a' + emoji << a19 + u'a' << true;
            // The first emoji is character 20 and takes units 20 and 21. A cut at 20 units would
            // keep half of it.
            QTest::newRow(n + ": 21, l'emoji al limite resta intera")
                << m << a19 + emoji + emoji << a19 + emoji << true;
            QTest::newRow(n + ": 20 emoji") << m << emoji.repeated(20) << emoji.repeated(20) << false;
        }
    }
    void lunghezzaInCaratteri()
    {
        QFETCH(QString, valore);
        QFETCH(QString, atteso);
        QFETCH(bool, tagliato);
        DATABASE_DELLA_RIGA();
        DialoghiProva dialoghi;
        const QString risultato = VerificaLunghezza(valore, QStringLiteral("tbModelli"), QStringLiteral("Codice"));
        QCOMPARE(risultato, atteso);
        QCOMPARE(dialoghi.mostrati.size(), tagliato ? 1 : 0);
        // Storing the result and reading it back proves that the database counts the characters in
        // the same way and changes nothing.
        Esegui(CnPrincipale, Sql("INSERT INTO tbModelli (Codice) VALUES (") + V(risultato) + Sql(")"));
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT Codice AS Elem FROM tbModelli")).toString(), atteso);
    }

    void liste_data() { RigheMotori(); }
    void liste()
    {
        DATABASE_DELLA_RIGA();
        // The four rows cover a name with blanks around it, an empty one, a NULL and a plain one.
        Esegui(CnPrincipale, Sql("INSERT INTO Utenti (ID, Identifier, UF) VALUES (1, ' Bianchi ', 'ITM'), "
                                 "(2, '', 'ITM'), (3, NULL, 'ITM'), (4, 'Rossi', 'ITM')"));
        const Sql utenti("SELECT Identifier AS Elem FROM Utenti ORDER BY ID");

        QComboBox combo;
        combo.setEditable(true);
        combo.setEditText(QStringLiteral("Rossi"));
        RiempiCombo(&combo, CnPrincipale, utenti);
        // The empty name and the NULL are skipped, which leaves two entries.
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(0), QStringLiteral("Bianchi"));
        // Refilling keeps the text in the box when it equals one of the new entries; otherwise, as
        // with "rossi" below, the box is emptied.
        QCOMPARE(combo.currentText(), QStringLiteral("Rossi"));
        combo.setEditText(QStringLiteral("rossi")); // exact comparison
        RiempiCombo(&combo, CnPrincipale, utenti);
        QCOMPARE(combo.currentText(), QString());
        // A box narrower than its entries opens a list wide enough for the longest one.
        combo.setFixedWidth(20);
        RiempiCombo(&combo, CnPrincipale, utenti);
        QVERIFY(combo.view()->minimumWidth() > combo.fontMetrics().horizontalAdvance(QStringLiteral("Bianchi")));

        QListWidget lista;
        const QString distribuzione = QStringLiteral("Rossi \u00F7 Urgente \u00F7 Letto - Verdi \u00F7 Per conoscenza \u00F7 Non letto");
        RiempiLista(&lista, CnPrincipale, utenti, distribuzione); // the statement wins
        QCOMPARE(lista.count(), 2);
        // PostgreSQL keeps stored text without the blanks at its end.
        QCOMPARE(lista.item(0)->text(), motore == Motore::PostgreSQL ? QStringLiteral(" Bianchi") : QStringLiteral(" Bianchi "));
        // With an empty statement the list is filled from the text: " - " divides the people and "
        // ÷ " the details of one person, which are shown joined by " - ".
        RiempiLista(&lista, CnPrincipale, Sql(), distribuzione);
        // Two rows and not four: the earlier contents are replaced, not added to.
        QCOMPARE(lista.count(), 2);
        QCOMPARE(lista.item(1)->text(), QStringLiteral("Verdi - Per conoscenza - Non letto"));

        lista.clear();
        lista.addItems({QStringLiteral("Verdi - Urgente - Letto"), QStringLiteral("Rossi"), QStringLiteral("Verdi")});
        // The part before the first " ÷ " is compared with the whole text of the items, so "Verdi"
        // matches item 2 and not the longer item 0. The index comes back as text, and an empty
        // string means not found.
        QCOMPARE(IndiceInLista(&lista, QStringLiteral("Verdi \u00F7 Urgente \u00F7 Letto")), QStringLiteral("2"));
        QCOMPARE(IndiceInLista(&lista, QStringLiteral("verdi")), QString());
        QCOMPARE(IndiceInLista(&lista, QString()), QString());
        // The query yields Bianchi and Rossi. Rossi is removed, while the name that is not in the
        // list does no harm.
        TogliDaLista(&lista, CnPrincipale, utenti);
        QCOMPARE(lista.count(), 2);
        // The same comparison applies to removal: the plain "Verdi" goes and the item with details
        // stays.
        TogliDaLista(&lista, CnPrincipale, Sql(), QStringLiteral("Verdi \u00F7 Urgente \u00F7 Letto"));
        QCOMPARE(lista.count(), 1);
        QCOMPARE(lista.item(0)->text(), QStringLiteral("Verdi - Urgente - Letto"));
    }
};

QTEST_MAIN(TestElenchi)
#include "TestElenchi.moc"
