// The tree's node operations and its multi-selection, on a tree built by hand.

#include "support/Prova.h"
#include "common/Obj.h"
#include "consultation/Albero.h"
#include "data/Dati.h"

#include <QTest>
#include <QTreeWidget>

namespace {

// Image indexes.
enum { Ricevuta = 1, Restesa, Archiviata, Commessa, Out, In, SH, N, DUL, L, DUN, DM };

// Expected lists are joined with the same separator the tree puts between the entries of its
// selection.
const QString Sep = SeparatoreElenco;
// Pads to five digits: 4 gives "00004-2007", ten characters in all.
QString Etichetta(int n) { return QStringLiteral("%1-2007").arg(n, 5, 10, QLatin1Char('0')); }
QString Doc(int n) { return QStringLiteral("doc.") + Etichetta(n); }

// Indexes and tree order:
//  1 root
//    2 IN
//      4 folder A: 7 doc 3, 8 doc 4, 9 doc 5
//      5 doc 1, 6 doc 2
//    3 OU
//      10 folder B: 11 doc 6
//      12 doc 7
//    13 XX (a direction without documents)
void Costruisci(Albero& a)
{
    // The root must already exist with the key "#0#ATTIVI", or the first call throws. Each call
    // gives the node's level, its parent's level, the parent's key and its own key, both without
    // the level prefix: level 2 and "doc.00001-2007" become "#2#doc.00001-2007".
    const QString r = QStringLiteral("ATTIVI");
    a.AggiungiNodo(1, 0, r, QStringLiteral("IN"), QStringLiteral("Documenti IN"), "In", "In");
    a.AggiungiNodo(1, 0, r, QStringLiteral("OU"), QStringLiteral("Documenti OUT"), "Out", "Out");
    a.AggiungiNodo(2, 1, QStringLiteral("IN"), QStringLiteral("IN12-2007"), QStringLiteral("A"), "Commessa", "Commessa");
    a.AggiungiNodo(2, 1, QStringLiteral("IN"), Doc(1), Etichetta(1), "DUN", "DUN");
    a.AggiungiNodo(2, 1, QStringLiteral("IN"), Doc(2), Etichetta(2), "L", "L");
    // Indexes follow the order of insertion, not the position on screen. These three documents get
    // 7 to 9 although they stand above documents 1 and 2, which have 5 and 6; several tests rely
    // on that difference.
    for (int n : {3, 4, 5})
        a.AggiungiNodo(3, 2, QStringLiteral("IN12-2007"), Doc(n), Etichetta(n), "N", "N");
    a.AggiungiNodo(2, 1, QStringLiteral("OU"), QStringLiteral("OU7-2006"), QStringLiteral("B"), "Commessa", "Commessa");
    a.AggiungiNodo(3, 2, QStringLiteral("OU7-2006"), Doc(6), Etichetta(6), "DUL", "DUL");
    a.AggiungiNodo(2, 1, QStringLiteral("OU"), Doc(7), Etichetta(7), "SH", "SH");
    a.AggiungiNodo(1, 0, r, QStringLiteral("XX"), QStringLiteral("Documenti XX"), "In", "In");
}

// An item that was never painted has a default brush, whose colour is black, so it counts as
// unselected.
bool Dipinto(const QTreeWidgetItem* n) { return n->background(0).color() == QColor(0, 0, 128); }

} // namespace

// Qt Test runs all the slots on one object, so view and tree outlive each test; the tests that use
// them therefore start by setting the tree up again.
class TestAlbero : public QObject
{
    Q_OBJECT

private:
    // Declared before the tree, so it is destroyed after it.
    QTreeWidget m_vg1;
    Albero m_albero;

    // Imposta drops whatever the previous test left and creates the root; Costruisci then adds
    // twelve nodes, making 13. Only a tipologia whose root key is "#0#ATTIVI" fits, because the
    // directions are attached to that key.
    void Nuovo(const QString& tipologia = QStringLiteral("ricevuti"))
    {
        m_albero.Imposta(&m_vg1, &Obj::Corrente().VIL1, QStringLiteral("ATTIVI"), tipologia);
        Costruisci(m_albero);
    }

private Q_SLOTS:
    void radicePerTipo_data()
    {
        QTest::addColumn<QString>("tipologia");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<int>("immagine");
        // The three spellings of the first type must give the same root, so the type is compared
        // without regard to case.
        QTest::newRow("ricevuti") << "ricevuti" << "#0#ATTIVI" << int(Ricevuta);
        QTest::newRow("Ricevuti") << "Ricevuti" << "#0#ATTIVI" << int(Ricevuta);
        QTest::newRow("RICEVUTI") << "RICEVUTI" << "#0#ATTIVI" << int(Ricevuta);
        QTest::newRow("archiviati") << "archiviati" << "#0#ELIMINATI" << int(Archiviata);
        QTest::newRow("restesa") << "restesa" << "#0#RICERCA ESTESA" << int(Restesa);
        QTest::newRow("singolo") << "singolo documento" << "#0#SINGOLO DOCUMENTO" << int(SH);
        // A type the tree doesn't know gets no root at all. The empty key tells the test so, and
        // it returns before looking at the image.
        QTest::newRow("altro") << "tutti" << "" << 0;
    }
    void radicePerTipo()
    {
        QFETCH(QString, tipologia);
        QFETCH(QString, chiave);
        QFETCH(int, immagine);
        m_albero.Imposta(&m_vg1, &Obj::Corrente().VIL1, QStringLiteral("titolo"), tipologia);
        // A second clearing leaves one root, still the current node, still closed until expanded.
        m_albero.Pulisci(QStringLiteral("titolo"), tipologia);
        if (chiave.isEmpty()) {
            QCOMPARE(m_albero.NumeroNodi(), 0);
            QCOMPARE(m_vg1.topLevelItemCount(), 0);
            return;
        }
        QCOMPARE(m_albero.NumeroNodi(), 1);
        QCOMPARE(m_vg1.topLevelItemCount(), 1);
        QTreeWidgetItem* radice = m_albero.Nodo(1);
        // The key comes from the type and the text from the title: "titolo" with "ricevuti" still
        // yields "#0#ATTIVI".
        QCOMPARE(Albero::Chiave(radice), chiave);
        QCOMPARE(radice->text(0), QStringLiteral("titolo"));
        QCOMPARE(Albero::Immagine(radice), immagine);
        QCOMPARE(m_vg1.currentItem(), radice);
        QVERIFY(!radice->isExpanded());
        // Espandi is given the type, here in capitals, while Implosione below needs the root's
        // full key.
        m_albero.Espandi(tipologia.toUpper());
        QVERIFY(radice->isExpanded());
        m_albero.Implosione(chiave);
        QVERIFY(!radice->isExpanded());
    }

    void aggiungiNodo()
    {
        Nuovo();
        QCOMPARE(m_albero.NumeroNodi(), 13);
        // The key carries the level, 3 for a document inside a folder. Document 4 was the eighth
        // node added, hence index 8.
        QTreeWidgetItem* doc = m_albero.NodoDaChiave(QStringLiteral("#3#doc.00004-2007"));
        QVERIFY(doc);
        QCOMPARE(Albero::Indice(doc), 8);
        QCOMPARE(m_albero.Nodo(8), doc);
        QCOMPARE(Albero::Chiave(doc->parent()), QStringLiteral("#2#IN12-2007"));
        QCOMPARE(Albero::Immagine(doc), int(N));
        QVERIFY(!doc->icon(0).isNull());
        // An image the list lacks leaves the node without one.
        m_albero.AggiungiNodo(2, 1, QStringLiteral("XX"), Doc(8), Etichetta(8), "ZZ", "ZZ");
        // The fixture ends at 13, so the new node is 14. An unknown image name is no error: the
        // index is 0 and the icon stays null.
        QCOMPARE(Albero::Immagine(m_albero.Nodo(14)), 0);
        QVERIFY(m_albero.Nodo(14)->icon(0).isNull());
        // A missing parent or a key already there adds nothing.
        QVERIFY_THROWS_EXCEPTION(ErroreAlbero, m_albero.AggiungiNodo(2, 1, QStringLiteral("NO"), Doc(9), {}, "L", "L"));
        QVERIFY_THROWS_EXCEPTION(ErroreAlbero, m_albero.AggiungiNodo(2, 1, QStringLiteral("IN"), Doc(1), {}, "L", "L"));
        // Still 14, so neither failed call left a half-added node.
        QCOMPARE(m_albero.NumeroNodi(), 14);
    }

    // A tree whose window went leaves no node behind to point at; without a window the tree still works.
    void vistaChiusa()
    {
        // On the heap, so that the view can be destroyed while the tree object lives on.
        auto* vista = new QTreeWidget;
        Albero albero;
        albero.Imposta(vista, &Obj::Corrente().VIL1, QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"));
        Costruisci(albero);
        // Gives the tree a selection, to show that it too is emptied when the view goes.
        albero.InsertNode(QStringLiteral("#2#") + Doc(1), QStringLiteral("5"), int(DUN), true);
        delete vista;
        QCOMPARE(albero.NumeroNodi(), 0);
        QVERIFY(!albero.Nodo(1));
        QCOMPARE(albero.Print_mMultiselezione(0).toString(), QString());
        albero.Pulisci(QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"));
        Costruisci(albero);
        QCOMPARE(albero.NumeroNodi(), 13);
        // Removing IN takes folder A and documents 1 to 5 along, seven nodes in all: 13 - 7 = 6.
        albero.TogliAdHocDaAlbero(2);
        QCOMPARE(albero.NumeroNodi(), 6);
        // Declared after the tree and so destroyed before it, which repeats the case of a view
        // that goes first. Attaching it starts a fresh tree with just the root; the six nodes
        // built without a window are not carried over.
        QTreeWidget altra;
        albero.Imposta(&altra, &Obj::Corrente().VIL1, QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"));
        QCOMPARE(albero.NumeroNodi(), 1);
        QCOMPARE(altra.topLevelItemCount(), 1);
    }

    void iconaLetta_data()
    {
        QTest::addColumn<int>("prima");
        QTest::addColumn<int>("dopo");
        QTest::newRow("urgente non letto") << int(DUN) << int(DUL);
        QTest::newRow("per conoscenza non letto") << int(N) << int(L);
        // Images that don't stand for an unread copy map to themselves, which the test reads as
        // "leave the node alone".
        for (int i : {DUL, L, SH, Commessa, DM})
            QTest::newRow(qPrintable(Obj::Corrente().VIL1.Chiave(i))) << i << i;
    }
    void iconaLetta()
    {
        QFETCH(int, prima);
        QFETCH(int, dopo);
        Nuovo();
        // The index given is the image the node had when selected, whatever it shows now.
        m_albero.IconaAdHocSullAlbero(5, prima);
        // Node 5 is built with DUN. Passing N turns it into L, although it never showed N; passing
        // SH changes nothing, so DUN is still there.
        QCOMPARE(Albero::Immagine(m_albero.Nodo(5)), prima == dopo ? int(DUN) : dopo);
        // Outside the tree nothing happens.
        m_albero.IconaAdHocSullAlbero(99, prima);
    }

    void togliNodo()
    {
        Nuovo();
        // An empty index, as text, removes nothing.
        m_albero.TogliAdHocDaAlbero(QString());
        QCOMPARE(m_albero.NumeroNodi(), 13);
        // A folder goes with its documents; every later node moves up by four.
        m_albero.TogliAdHocDaAlbero(4);
        QCOMPARE(m_albero.NumeroNodi(), 9);
        QVERIFY(!m_albero.NodoDaChiave(QStringLiteral("#2#IN12-2007")));
        QVERIFY(!m_albero.NodoDaChiave(QStringLiteral("#3#doc.00003-2007")));
        // Listed by index, not by position on screen. The indexes 4, 7, 8 and 9 are gone, so
        // document 1 goes from 5 to 4, while folder B goes from 10 to 6 and XX from 13 to 9.
        const QStringList attese = {"#0#ATTIVI",  "#1#IN",          "#1#OU",           "#2#doc.00001-2007",
                                    "#2#doc.00002-2007", "#2#OU7-2006", "#3#doc.00006-2007", "#2#doc.00007-2007",
                                    "#1#XX"};
        for (int i = 1; i <= 9; ++i) {
            QCOMPARE(Albero::Chiave(m_albero.Nodo(i)), attese[i - 1]);
            QCOMPARE(Albero::Indice(m_albero.Nodo(i)), i);
        }
        // The widget's items went as well: IN keeps only documents 1 and 2.
        QCOMPARE(m_vg1.topLevelItem(0)->child(0)->childCount(), 2);
        // The index may also come as text; 9 is now XX. An index past the end, as below, is
        // ignored.
        m_albero.TogliAdHocDaAlbero(QStringLiteral("9"));
        QCOMPARE(m_albero.NumeroNodi(), 8);
        m_albero.TogliAdHocDaAlbero(42);
        QCOMPARE(m_albero.NumeroNodi(), 8);
    }

    // A sequence of clicks as the window turns them into calls: "c" plain, "k" Ctrl, "s" Shift, then the
    // node's index. Result: the labels and indexes read back, and the nodes painted selected.
    void selezione_data()
    {
        QTest::addColumn<QString>("clic");
        QTest::addColumn<QStringList>("etichette");
        QTest::addColumn<QStringList>("indici");
        QTest::addColumn<QList<int>>("dipinti");
        // Both helpers keep the order given, and it matters: the selection is read back as one
        // joined string.
        auto e = [](std::initializer_list<int> numeri) {
            QStringList l;
            for (int n : numeri)
                l << Etichetta(n);
            return l;
        };
        auto i = [](std::initializer_list<int> indici) {
            QStringList l;
            for (int n : indici)
                l << QString::number(n);
            return l;
        };
        // A plain click selects without painting; the last column stays empty until Ctrl or Shift
        // is used.
        QTest::newRow("documento") << "c5" << e({1}) << i({5}) << QList<int>{};
        QTest::newRow("cartella") << "c4" << e({3, 4, 5}) << i({7, 8, 9}) << QList<int>{};
        // A node above the documents stands for those below it and isn't listed itself. They come
        // in screen order, so 7, 8, 9 precede 5 and 6.
        QTest::newRow("radice") << "c1" << e({3, 4, 5, 1, 2, 6, 7}) << i({7, 8, 9, 5, 6, 11, 12}) << QList<int>{};
        QTest::newRow("direzione vuota") << "c13" << e({}) << i({}) << QList<int>{};
        QTest::newRow("ctrl aggiunge") << "c5 k6" << e({1, 2}) << i({5, 6}) << QList<int>{5, 6};
        QTest::newRow("ctrl toglie") << "c5 k6 k5" << e({2}) << i({6}) << QList<int>{6};
        // A folder is painted as soon as all its documents are selected and loses the paint when
        // one leaves, as the next row shows.
        QTest::newRow("cartella piena") << "k7 k8 k9" << e({3, 4, 5}) << i({7, 8, 9}) << QList<int>{4, 7, 8, 9};
        QTest::newRow("cartella non più piena") << "k7 k8 k9 k8" << e({3, 5}) << i({7, 9}) << QList<int>{7, 9};
        // Ctrl on a folder flips each document by itself: 7 was selected and goes, 8 and 9 come
        // in.
        QTest::newRow("ctrl su cartella inverte") << "c7 k4" << e({4, 5}) << i({8, 9}) << QList<int>{8, 9};
        QTest::newRow("clic azzera") << "c5 k6 c12" << e({7}) << i({12}) << QList<int>{};
        QTest::newRow("shift sull'ancora") << "c5 s5" << e({1}) << i({5}) << QList<int>{5};
        QTest::newRow("shift sulla cartella ancora") << "c4 s4" << e({3, 4, 5}) << i({7, 8, 9})
                                                     << QList<int>{4, 7, 8, 9};
        // A folder counts as lying after its own documents, so the range runs from 8 to the
        // folder's end and leaves out 7. The sopraOSotto row for 4 and 8 states the same rule.
        QTest::newRow("shift dentro la cartella ancora") << "c4 s8" << e({4, 5}) << i({8, 9}) << QList<int>{8, 9};
        QTest::newRow("shift giù fino a una cartella")
            << "c8 s10" << e({4, 5, 1, 2, 6}) << i({8, 9, 5, 6, 11}) << QList<int>{5, 6, 8, 9, 10, 11};
        QTest::newRow("shift su da una cartella") << "c10 s5" << e({1, 2, 6}) << i({5, 6, 11})
                                                  << QList<int>{5, 6, 10, 11};
        // The empty direction adds no document but still ends the range. Folder B is painted
        // because it is full; direction OU, node 3, isn't, although all its documents are
        // selected.
        QTest::newRow("shift su da una direzione vuota")
            << "c13 s6" << e({2, 6, 7}) << i({6, 11, 12}) << QList<int>{6, 10, 11, 12};
        // A range replaces the selection: document 7, added with Ctrl, is gone. The anchor is
        // still node 5, since Ctrl doesn't move it.
        QTest::newRow("shift lascia le aggiunte") << "c5 k12 s6" << e({1, 2}) << i({5, 6}) << QList<int>{5, 6};
        QTest::newRow("ctrl dopo shift") << "c5 s6 k12" << e({1, 2, 7}) << i({5, 6, 12}) << QList<int>{5, 6, 12};
        QTest::newRow("shift senza ancora") << "s6" << e({}) << i({}) << QList<int>{};
    }
    void selezione()
    {
        QFETCH(QString, clic);
        QFETCH(QStringList, etichette);
        QFETCH(QStringList, indici);
        QFETCH(QList<int>, dipinti);
        Nuovo();
        // Zero means that no plain click has happened yet; a range from 0 must select nothing, as
        // the last row expects.
        int ancora = 0;
        for (const QString& c : clic.split(u' ')) {
            const int indice = c.mid(1).toInt();
            QTreeWidgetItem* n = m_albero.Nodo(indice);
            const QString chiave = Albero::Chiave(n);
            if (c[0] == u'c') {
                // A plain click replaces the selection, so the old one is cleared before the node
                // goes in.
                m_albero.Deseleziona();
                m_albero.InsertNode(chiave, QString::number(indice), Albero::Immagine(n), false);
                ancora = indice;
            } else if (c[0] == u'k') {
                m_albero.InsertNode(chiave, QString::number(indice), Albero::Immagine(n), true);
            } else {
                m_albero.InsertNodeRange(ancora, indice);
            }
        }
        QCOMPARE(m_albero.Print_mMultiselezione(0).toString(), etichette.join(Sep));
        QCOMPARE(m_albero.Print_mMultiselezione(1).toString(), indici.join(Sep));
        // Collected by ascending index, so the expected lists must be ascending too.
        QList<int> visti;
        for (int n = 1; n <= m_albero.NumeroNodi(); ++n)
            if (Dipinto(m_albero.Nodo(n)))
                visti << n;
        QCOMPARE(visti, dipinti);
        for (int n : dipinti)
            QCOMPARE(m_albero.Nodo(n)->foreground(0).color(), QColor(Qt::white));
    }

    void letturaSelezione()
    {
        Nuovo();
        m_albero.InsertNode(Doc(1).prepend(QStringLiteral("#2#")), QStringLiteral("5"), int(DUN), true);
        m_albero.InsertNode(Doc(4).prepend(QStringLiteral("#3#")), QStringLiteral("8"), int(N), true);
        // Two labels of ten characters and a separator of three.
        QCOMPARE(m_albero.Print_mMultiselezione(0).toString().size(), 23);
        QCOMPARE(m_albero.Print_mMultiselezione(2).toString(), QString::number(DUN) + Sep + QString::number(N));
        // Only documents inside a folder have one.
        QCOMPARE(m_albero.Print_mMultiselezione(3).toString(), QStringLiteral("4"));
        // With a label as second argument, the call answers for that document alone, and column 0
        // then returns its key instead of the label.
        QCOMPARE(m_albero.Print_mMultiselezione(0, Etichetta(4)).toString(), QStringLiteral("#3#doc.00004-2007"));
        QCOMPARE(m_albero.Print_mMultiselezione(1, Etichetta(4)).toString(), QStringLiteral("8"));
        QCOMPARE(m_albero.Print_mMultiselezione(2, Etichetta(4)).toInt(), int(N));
        // Document 1 hangs directly under IN, so it has no folder index. A label that isn't
        // selected and a column past 3 also give an empty string.
        QCOMPARE(m_albero.Print_mMultiselezione(3, Etichetta(1)).toString(), QString());
        QCOMPARE(m_albero.Print_mMultiselezione(1, Etichetta(9)).toString(), QString());
        QCOMPARE(m_albero.Print_mMultiselezione(4).toString(), QString());
        // Removing the first leaves the second alone in both columns.
        m_albero.InsertNode(QStringLiteral("#2#") + Doc(1), QStringLiteral("5"), int(DUN), true);
        QCOMPARE(m_albero.Print_mMultiselezione(0).toString(), Etichetta(4));
        QCOMPARE(m_albero.Print_mMultiselezione(1).toString(), QStringLiteral("8"));
        // A rebuild drops a selection that named the nodes of the old tree.
        m_albero.Pulisci(QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"));
        QCOMPARE(m_albero.Print_mMultiselezione(0).toString(), QString());
        // Clearing after a rebuild must find nothing left to unpaint, since the nodes once
        // selected no longer exist.
        m_albero.Deseleziona();
        QCOMPARE(m_albero.Print_mMultiselezione(1).toString(), QString());
    }

    void sopraOSotto_data()
    {
        QTest::addColumn<int>("n1");
        QTest::addColumn<int>("n2");
        QTest::addColumn<int>("atteso");
        // 1 means that the second node is at or above the first, 2 that it is below; a node
        // compared with itself gives 1.
        QTest::newRow("stesso nodo") << 5 << 5 << 1;
        QTest::newRow("sotto") << 5 << 6 << 2;
        QTest::newRow("sopra") << 6 << 5 << 1;
        QTest::newRow("documento nella cartella") << 4 << 8 << 1;
        // The folder has index 4 but is also drawn above document 1, so the answer is 1. In the
        // last row, 9 and 11 lie in different directions, and OU follows IN.
        QTest::newRow("cartella prima dei documenti") << 5 << 4 << 1;
        QTest::newRow("altra direzione") << 9 << 11 << 2;
    }
    void sopraOSotto()
    {
        QFETCH(int, n1);
        QFETCH(int, n2);
        QFETCH(int, atteso);
        Nuovo();
        QCOMPARE(m_albero.Up1_Or_Down2(n1, n2), atteso);
    }
};

// Creates the QApplication before the test object, whose QTreeWidget member can't exist without
// one. The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAlbero)
#include "TestAlbero.moc"
