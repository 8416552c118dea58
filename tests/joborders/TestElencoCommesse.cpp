// The job-order list, offscreen, on both engines.

#include "consultation/Albero.h"
#include "consultation/QueryFiltri.h"
#include "data/Utente.h"
#include "joborders/Commesse.h"
#include "joborders/ElencoCommesse.h"
#include "joborders/QueryCommesse.h"
#include "support/Prova.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

// Drives an ElencoCommesse window through its grids, filters, buttons and menu, and compares the
// codes shown, the messages raised and the rows of DocCommesse with the expected ones. The
// database tests build a fresh Ambiente, insert their data and only then open the window, because
// the window reads its lists while it is being constructed. The upper grid MSHFInt holds the job
// orders the current user still follows, and the lower grid MSHFNonInt those the same user has put
// aside. Risposta is declared as a metatype so that it can be a column of test data.
Q_DECLARE_METATYPE(Risposta)

using namespace QueryCommesse;

namespace {

const QString Selezionare = QStringLiteral("Selezionare una commessa.");

struct Ambiente
{
    // The two user names are globals, set once the members are built. Tests that read
    // UtenteCorrente and tests that spell the name out therefore mean the same user.
    explicit Ambiente(Motore motore) : db(motore) { UtenteCorrente = UtenteWindows = QStringLiteral("mrossi"); }
    DialoghiProva dialoghi;
    SistemaProva sistema;
    DatabaseProva db;
};

// Six job orders over three years, and a registry of companies for the client filter.
void Commesse()
{
    using prova::Commessa;
    // Keys 1 to 6 rise with year and then number, while the window lists the latest first, so an
    // unfiltered grid shows keys 6 down to 1. The number 0001 occurs in both 2006 and 2007, so a
    // number identifies a job order only together with its year. This is the only row given a
    // date.
    Commessa(1, QStringLiteral("0007"), QStringLiteral("2003"), QStringLiteral("Comune di Lodi"),
             QStringLiteral("Rilievo del centro storico"), QDate(2003, 2, 3));
    Commessa(2, QStringLiteral("0001"), QStringLiteral("2006"), QStringLiteral("D'Amico & Figli S.p.A."),
             QStringLiteral("Sede direzionale: impianti"));
    Commessa(3, QStringLiteral("0002"), QStringLiteral("2006"), QStringLiteral("Provincia di Lodi"),
             QStringLiteral("Verifica C+C dei ponti"));
    Commessa(4, QStringLiteral("0010"), QStringLiteral("2006"), QStringLiteral("Comune di Crema"),
             QStringLiteral("Progetto della scuola"));
    Commessa(5, QStringLiteral("0001"), QStringLiteral("2007"), QStringLiteral("Comune di Lodi"),
             QStringLiteral("Progetto del ponte"));
    Commessa(6, QStringLiteral("0003"), QStringLiteral("2007"), QStringLiteral("Acciaierie Lombarde"),
             QStringLiteral("Piano di sicurezza"));
    // The code is the first six characters of the name, which must stay distinct: these give
    // "Comune", "D'Amic" and "Provin". Adding "Comune di Crema" would produce "Comune" a second
    // time.
    for (const char* nome : {"Comune di Lodi", "D'Amico & Figli S.p.A.", "Provincia di Lodi"})
        Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES (") +
                                 V(QString::fromUtf8(nome).left(6)) + Sql(",") + V(QString::fromUtf8(nome)) + Sql(")"));
}

// Finds a grid by object name. An unknown name gives null, and the callers use the result without
// checking it, so these strings must follow any renaming in the window.
QTableWidget* Griglia(ElencoCommesse& w, const char* nome)
{
    return w.findChild<QTableWidget*>(QString::fromLatin1(nome));
}

QComboBox* Combo(ElencoCommesse& w, const char* nome)
{
    return w.findChild<QComboBox*>(QString::fromLatin1(nome));
}

// The codes listed in a grid, top to bottom ("" for the empty row).
QStringList Codici(QTableWidget* g)
{
    QStringList codici;
    // Column 1 holds the code in number-year form. A cell without an item also counts as "", so a
    // grid with nothing to show gives a list of one empty string, not an empty list.
    for (int r = 0; r < g->rowCount(); ++r)
        codici << (g->item(r, 1) ? g->item(r, 1)->text() : QString());
    return codici;
}

// The job orders the user has put aside, by key.
QList<qint64> Scartate(const QString& utente)
{
    QList<qint64> chiavi;
    Recordset rs;
    // Sorting by key makes the result independent of the order in which rows were marked: marking
    // 4, 3 and 2 still reads back as 2, 3, 4.
    ApriRecordset(rs, CnPrincipale,
                  Sql("SELECT NrProtocollo FROM DocCommesse WHERE Utente = ") + V(utente) + Sql(" ORDER BY NrProtocollo"));
    for (; !rs.Fine(); rs.Avanti())
        chiavi << rs.Valore(QStringLiteral("NrProtocollo")).toLongLong();
    rs.Chiudi();
    return chiavi;
}

// Sends the click straight to the button, so the window need not be shown. The button's work is
// finished when this returns, and callers compare the grids immediately.
void Clic(ElencoCommesse& w, const char* pulsante)
{
    QTest::mouseClick(w.findChild<QPushButton*>(QString::fromLatin1(pulsante)), Qt::LeftButton);
}

// Selects the rows from `da` to `a` as a drag would: the current row is where it started.
void SelezionaRighe(QTableWidget* g, int da, int a)
{
    // The order matters: setCurrentCell can replace the selection, so the range is selected last.
    // With da = 4 and a = 2 the current row is 4 and rows 2, 3 and 4 are selected; min and max are
    // needed because the range expects its top row first.
    g->clearSelection();
    g->setCurrentCell(da, 1);
    g->setRangeSelected(QTableWidgetSelectionRange(std::min(da, a), 0, std::max(da, a), g->columnCount() - 1), true);
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. Tests that vary only by engine fill their rows with RigheMotori; the others
// list their own cases, usually repeated for both engines. Each test sets up its own data, so none
// relies on another having run first.
class TestElencoCommesse : public QObject
{
    Q_OBJECT

private slots:
    void caricamento_data() { RigheMotori(); }
    void caricamento();
    void senzaCommesse_data() { RigheMotori(); }
    void senzaCommesse();
    void erroreDatabase_data() { RigheMotori(); }
    void erroreDatabase();
    void segnaEToglie_data();
    void segnaEToglie();
    void alberoSenzaScartate_data() { RigheMotori(); }
    void alberoSenzaScartate();
    void filtri_data();
    void filtri();
    void filtriJolly_data();
    void filtriJolly();
    void filtriNellaLarghezza_data() { RigheMotori(); }
    void filtriNellaLarghezza();
    void sessioneInterrotta_data() { RigheMotori(); }
    void sessioneInterrotta();
    void selezione_data();
    void selezione();
    void menuPerModo_data();
    void menuPerModo();
    void etichetta_data();
    void etichetta();
};

void TestElencoCommesse::caricamento()
{
    AMBIENTE_DELLA_RIGA(Ambiente);
    Commesse();
    // Another user's choice does not change this user's lists.
    Esegui(CnPrincipale, SqlSegnaNonInteresse(5, QStringLiteral("lbianchi")));
    // Key 6 is 0003-2007, which must therefore move to the lower grid, while key 5, put aside by
    // the other user above, must stay in the upper one.
    Esegui(CnPrincipale, SqlSegnaNonInteresse(6, QStringLiteral("mrossi")));

    ElencoCommesse w;
    QCOMPARE(w.windowTitle(), QStringLiteral(" Dovi (Ver. Febbraio 2007) -  Elenco commesse"));
    QTableWidget* sopra = Griglia(w, "MSHFInt");
    QTableWidget* sotto = Griglia(w, "MSHFNonInt");
    // Years run from the latest back, and numbers descend within a year, so 0010-2006 comes before
    // 0002-2006.
    QCOMPARE(Codici(sopra), (QStringList{"0001-2007", "0010-2006", "0002-2006", "0001-2006", "0007-2003"}));
    QCOMPARE(Codici(sotto), QStringList{"0003-2007"});
    QCOMPARE(sopra->horizontalHeaderItem(1)->text(), QStringLiteral("Nr. Commessa"));
    QCOMPARE(sopra->horizontalHeaderItem(3)->text(), QStringLiteral("Oggetto dell'incarico"));
    // Column 0 keeps the key of the job order out of sight. In the first row it is 5, the key of
    // 0001-2007.
    QVERIFY(sopra->isColumnHidden(0));
    QCOMPARE(sopra->item(0, 0)->text(), QStringLiteral("5"));
    QCOMPARE(sopra->item(4, 2)->text(), QStringLiteral("Comune di Lodi"));
    // Dates in the short form; a missing date leaves its cell empty.
    QCOMPARE(sopra->item(4, 7)->text(), QStringLiteral("03/02/2003"));
    QCOMPARE(sopra->item(0, 7)->text(), QString());
    QCOMPARE(sotto->item(0, 1)->foreground().color(), QColor(Qt::red));
    // The filter lists draw on both grids: there are six numbers although the upper grid has five
    // rows, and the first is 0003-2007, which is in the lower one.
    QCOMPARE(Combo(w, "cmbNumero")->count(), 6);
    QCOMPARE(Combo(w, "cmbNumero")->itemText(0), QStringLiteral("0003-2007"));
    QCOMPARE(Combo(w, "cmbCommittente")->itemText(0), QStringLiteral("Comune di Lodi"));
    QCOMPARE(Combo(w, "cmbOggetto")->count(), 6);
    QVERIFY(a.dialoghi.mostrati.isEmpty());
}

void TestElencoCommesse::senzaCommesse()
{
    AMBIENTE_DELLA_RIGA(Ambiente);

    // The selection mode is needed for the last part of this test, where a row is picked. No job
    // order has been inserted, so both grids fall back to their single empty row.
    ElencoCommesse w(QStringLiteral("selezione"));
    for (const char* nome : {"MSHFInt", "MSHFNonInt"}) {
        QTableWidget* g = Griglia(w, nome);
        QCOMPARE(g->rowCount(), 1);
        QCOMPARE(g->columnCount(), 9);
        QCOMPARE(Codici(g), QStringList{QString()});
    }
    // With only the empty row there is no job order to act on. Both commands must stop at a
    // warning without asking for confirmation, hence exactly two messages, and must write nothing
    // to DocCommesse.
    w.SMNonInteressa_Click();
    w.SMInteressa_Click();
    QCOMPARE(a.dialoghi.Messaggi().size(), 2);
    for (const BoxMostrato& b : a.dialoghi.Messaggi()) {
        QCOMPARE(b.testo, Selezionare);
        QCOMPARE(b.titolo, QStringLiteral("Errore:"));
        QCOMPARE(b.icona, Icona::Esclamazione);
    }
    QVERIFY(Scartate(UtenteCorrente).isEmpty());

    // Picking the empty row hands over an empty job order and closes the list.
    QSignalSpy scelta(&w, &ElencoCommesse::CommessaScelta);
    w.Seleziona(Griglia(w, "MSHFInt"));
    QCOMPARE(scelta.size(), 1);
    QCOMPARE(scelta.at(0).at(0).toString(), QString());
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestElencoCommesse::erroreDatabase()
{
    AMBIENTE_DELLA_RIGA(Ambiente);
    Commesse();
    // The table goes after the job orders are in and before the window opens, so that the very
    // first load fails even though there are job orders to list.
    Esegui(CnPrincipale, Sql("DROP TABLE DocCommesse"));

    // The list opens empty and says why; filtering again says it again.
    ElencoCommesse w;
    // One failed load gives one message, not one for each grid.
    QCOMPARE(a.dialoghi.Messaggi().size(), 1);
    QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Errore:"));
    QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Critica);
    QCOMPARE(Codici(Griglia(w, "MSHFInt")), QStringList{QString()});
    Clic(w, "cmdFiltra");
    QCOMPARE(a.dialoghi.Messaggi().size(), 2);
}

void TestElencoCommesse::segnaEToglie_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<Risposta>("risposta");
    // Both answers are tried on each engine, giving four rows.
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
        QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(": sì"))) << m << Risposta::Si;
        QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(": no"))) << m << Risposta::No;
    }
}

void TestElencoCommesse::segnaEToglie()
{
    QFETCH(Risposta, risposta);
    AMBIENTE_DELLA_RIGA(Ambiente);
    Commesse();
    ElencoCommesse w;
    // These pointers stay in use after the lists are reloaded, so a reload must refill the same
    // grid widgets and not replace them.
    QTableWidget* sopra = Griglia(w, "MSHFInt");
    QTableWidget* sotto = Griglia(w, "MSHFNonInt");

    // A selection dragged from the fifth row up to the third marks the three rows, top to bottom.
    SelezionaRighe(sopra, 4, 2);
    // The answer must be queued before the command runs, because the question is asked and
    // answered within the call.
    a.dialoghi.risposte.enqueue(risposta);
    w.SMNonInteressa_Click();
    QCOMPARE(a.dialoghi.Messaggi().size(), 1);
    const BoxMostrato domanda = a.dialoghi.Messaggi().first();
    QCOMPARE(domanda.testo, QStringLiteral("E' stato richiesto di non ricevere più documenti in merito alla/e "
                                           "commessa/e '\r\n0010-2006\r\n0002-2006\r\n0001-2006'.\rProcedere?"));
    QCOMPARE(domanda.titolo, QStringLiteral("Domanda:"));
    QCOMPARE(domanda.icona, Icona::Domanda);
    QCOMPARE(domanda.pulsanti, Pulsanti::SiNo);
    // After a no, neither the table nor the lower grid may have changed, and the rest of the test
    // has nothing to put back.
    if (risposta == Risposta::No) {
        QVERIFY(Scartate(UtenteCorrente).isEmpty());
        QCOMPARE(Codici(sotto), QStringList{QString()});
        return;
    }
    QCOMPARE(Scartate(UtenteCorrente), (QList<qint64>{2, 3, 4}));
    QCOMPARE(Codici(sopra), (QStringList{"0003-2007", "0001-2007", "0007-2003"}));
    QCOMPARE(Codici(sotto), (QStringList{"0010-2006", "0002-2006", "0001-2006"}));
    // The lower grid keeps its red text after a reload too, in the client column as well as in the
    // code column.
    QCOMPARE(sotto->item(2, 2)->foreground().color(), QColor(Qt::red));

    // Back to interest: only the chosen one leaves the lower grid, and another user's rows stay.
    Esegui(CnPrincipale, SqlSegnaNonInteresse(3, QStringLiteral("lbianchi")));
    // Row 1 of the lower grid is 0002-2006, key 3, the same job order the other user has just put
    // aside. A delete that matched the key alone would remove both users' rows.
    SelezionaRighe(sotto, 1, 1);
    // Clears the earlier question so that the next message is the one examined. No answer is
    // queued this time, and the expected result is that of a yes.
    a.dialoghi.Pulisci();
    w.SMInteressa_Click();
    QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("E' stato richiesto di tornare ricevere documenti in merito "
                                                          "alla/e commessa/e '\r\n0002-2006'.\rProcedere?"));
    // Key 3 has gone from this user's rows while 2 and 4 remain.
    QCOMPARE(Scartate(UtenteCorrente), (QList<qint64>{2, 4}));
    QCOMPARE(Scartate(QStringLiteral("lbianchi")), QList<qint64>{3});
    QCOMPARE(Codici(sotto), (QStringList{"0010-2006", "0001-2006"}));
    QVERIFY(Codici(sopra).contains(QStringLiteral("0002-2006")));
}

// The job-order folders and their documents that the user's tree shows, then the job orders that the
// consultation window's filter offers.
QStringList NelAlbero()
{
    QStringList visti;
    Albero& albero = AlberoDocumenti();
    // The tree is reached by reference and outlives this function, so it is emptied before
    // filling, and again after reading so that no nodes are left behind.
    albero.Reimposta();
    // A failed load returns a single marker entry, which cannot pass for a real result because the
    // callers expect six or three entries.
    if (!albero.Popola(Sql(" X.Utente = ") + V(UtenteCorrente), QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"),
                       false))
        return {QStringLiteral("errore")};
    // Nodes are numbered from 1, so the loop includes NumeroNodi itself.
    for (int i = 1; i <= albero.NumeroNodi(); ++i) {
        const QString chiave = Albero::Chiave(albero.Nodo(i));
        // Keeps nodes at level 2 that are not documents, and all those at level 3. The
        // three-character prefix is then cut off, so that the entries can be compared by their
        // text.
        if ((chiave.startsWith(QLatin1String("#2#")) && !chiave.contains(QLatin1String("doc"))) ||
            chiave.startsWith(QLatin1String("#3#")))
            visti << chiave.mid(3);
    }
    albero.Reimposta();
    Recordset rs;
    ApriRecordset(rs, CnPrincipale,
                  QueryFiltri::ListaFiltro(QueryFiltri::Lista::Commessa, UtenteCorrente, false, false,
                                           LeggiLivelloVisibilita(UtenteCorrente)));
    for (; !rs.Fine(); rs.Avanti())
        visti << QStringLiteral("filtro ") + rs.Testo(QStringLiteral("Elem"));
    rs.Chiudi();
    return visti;
}

void TestElencoCommesse::alberoSenzaScartate()
{
    AMBIENTE_DELLA_RIGA(Ambiente);
    // One outgoing document, sent to the user, in each of two job orders.
    prova::Commessa(1, QStringLiteral("0012"), QStringLiteral("2007"), QStringLiteral("Comune di Lodi"),
                    QStringLiteral("Ponte"));
    prova::Commessa(2, QStringLiteral("0007"), QStringLiteral("2006"), QStringLiteral("Comune di Crema"),
                    QStringLiteral("Scuola"));
    Esegui(CnPrincipale, Sql("INSERT INTO Entita (Tipologia, Attivita, Visibilita) VALUES ('clienti', 'lettera', 1)"));
    // Document n belongs to the job order with key n: document 1 to 0012-2007 and document 2 to
    // 0007-2006. Both documents are of 2007, so the year of a document and that of its job order
    // differ in the second case.
    for (int n : {1, 2}) {
        Esegui(CnPrincipale, Sql("INSERT INTO TbDocumenti (NrProtocollo, Numero, Anno, InOut, NumeroCommessa, "
                                 "AnnoCommessa, Tipologia, Attivita) VALUES (") +
                                 V(n) + Sql(",") + V(n) + Sql(", 2007, 'Out', ") +
                                 V(n == 1 ? QStringLiteral("0012") : QStringLiteral("0007")) + Sql(",") +
                                 V(n == 1 ? QStringLiteral("2007") : QStringLiteral("2006")) + Sql(", 'clienti', 'lettera')"));
        Esegui(CnPrincipale, Sql("INSERT INTO TbBinary (NrProtocollo, Nome) VALUES (") + V(n) + Sql(", 'lettera')"));
        Esegui(CnPrincipale, Sql("INSERT INTO DocInviati (Utente, Numero, Anno, Tipo, Stato, Eliminato) VALUES (") +
                                 V(UtenteCorrente) + Sql(",") + V(n) + Sql(", 2007, 'Urgente', 'Non letto', 0)"));
    }
    const QStringList tutti = NelAlbero();
    // Each of the two job orders adds three entries: its folder, its document and its choice in
    // the filter.
    QCOMPARE(tutti.size(), 6);
    QVERIFY(tutti.contains(QStringLiteral("filtro 0012-2007")));

    ElencoCommesse w;
    QTableWidget* sopra = Griglia(w, "MSHFInt");
    QCOMPARE(Codici(sopra), (QStringList{"0012-2007", "0007-2006"}));
    // Row 0 is 0012-2007, the job order expected to vanish from both the tree and the filter.
    SelezionaRighe(sopra, 0, 0);
    w.SMNonInteressa_Click();
    const QStringList senza = NelAlbero();
    // Three of the six entries remain. The loop below looks for the number of the job order and
    // also for that of its document, since a document could remain without its folder.
    QCOMPARE(senza.size(), 3);
    QVERIFY(senza.contains(QStringLiteral("filtro 0007-2006")));
    for (const QString& nodo : senza)
        QVERIFY2(!nodo.contains(QStringLiteral("0012")) && !nodo.contains(QStringLiteral("00001-2007")), qPrintable(nodo));

    SelezionaRighe(Griglia(w, "MSHFNonInt"), 0, 0);
    w.SMInteressa_Click();
    // The whole list is compared, so the entries must come back in their original order as well.
    QCOMPARE(NelAlbero(), tutti);
}

void TestElencoCommesse::filtri_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("committente");
    QTest::addColumn<QString>("oggetto");
    // The text expected in the number box after filtering, which can differ from what was typed.
    QTest::addColumn<QString>("numeroDopo");
    QTest::addColumn<QStringList>("sopra");
    QTest::addColumn<QStringList>("sotto");
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
        // Keys 2 and 5 are put aside in every case, so without filters the upper grid has
        // 0003-2007, 0010-2006, 0002-2006 and 0007-2003, and the lower one 0001-2007 and
        // 0001-2006.
        const QString p = NomeMotore(m) + QStringLiteral(": ");
        // A short entry is completed, "7-3" becoming "0007-2003".
        QTest::newRow(qPrintable(p + "numero breve")) << m << "7-3" << "" << "" << "0007-2003"
                                                      << QStringList{"0007-2003"} << QStringList{QString()};
        // A number that matches no job order is cleared from the box and does not filter, so both
        // grids show their full lists.
        QTest::newRow(qPrintable(p + "numero inesistente"))
            << m << "9-2001" << "" << "" << "" << QStringList{"0003-2007", "0010-2006", "0002-2006", "0007-2003"}
            << QStringList{"0001-2007", "0001-2006"};
        // The text is found anywhere in the client name, whatever its case: "di lodi" matches both
        // "Comune di Lodi" and "Provincia di Lodi".
        QTest::newRow(qPrintable(p + "committente in entrambe"))
            << m << "" << "di lodi" << "" << "" << QStringList{"0002-2006", "0007-2003"} << QStringList{"0001-2007"};
        QTest::newRow(qPrintable(p + "apostrofo e &")) << m << "" << "D'Amico & F" << "" << ""
                                                       << QStringList{QString()} << QStringList{"0001-2006"};
        QTest::newRow(qPrintable(p + "più")) << m << "" << "" << "C+C" << "" << QStringList{"0002-2006"}
                                             << QStringList{QString()};
        // Filters narrow each other. "Comune di" alone would also match 0007-2003, but its subject
        // does not contain "progetto".
        QTest::newRow(qPrintable(p + "filtri insieme"))
            << m << "" << "Comune di" << "progetto" << "" << QStringList{"0010-2006"} << QStringList{"0001-2007"};
    }
}

void TestElencoCommesse::filtri()
{
    QFETCH(QString, numero);
    QFETCH(QString, committente);
    QFETCH(QString, oggetto);
    QFETCH(QString, numeroDopo);
    QFETCH(QStringList, sopra);
    QFETCH(QStringList, sotto);
    AMBIENTE_DELLA_RIGA(Ambiente);
    Commesse();
    Esegui(CnPrincipale, SqlSegnaNonInteresse(2, UtenteCorrente));
    Esegui(CnPrincipale, SqlSegnaNonInteresse(5, UtenteCorrente));
    ElencoCommesse w;

    Combo(w, "cmbNumero")->setEditText(numero);
    Combo(w, "cmbCommittente")->setEditText(committente);
    Combo(w, "cmbOggetto")->setEditText(oggetto);
    Clic(w, "cmdFiltra");
    QCOMPARE(Combo(w, "cmbNumero")->currentText(), numeroDopo);
    QCOMPARE(Codici(Griglia(w, "MSHFInt")), sopra);
    QCOMPARE(Codici(Griglia(w, "MSHFNonInt")), sotto);

    // Reset empties the three boxes and reloads at once: the four and two rows return without
    // another click on the filter button.
    Clic(w, "cmdReset");
    for (const char* nome : {"cmbNumero", "cmbCommittente", "cmbOggetto"})
        QCOMPARE(Combo(w, nome)->currentText(), QString());
    QCOMPARE(Griglia(w, "MSHFInt")->rowCount(), 4);
    QCOMPARE(Griglia(w, "MSHFNonInt")->rowCount(), 2);
    QVERIFY(a.dialoghi.mostrati.isEmpty());
}

// In the client and subject filters a typed "%" stands for any run of characters and "_" for any one
// character, while a backslash stands for itself, with the same rows on both engines.
void TestElencoCommesse::filtriJolly_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QString>("committente");
    QTest::addColumn<QString>("oggetto");
    QTest::addColumn<QStringList>("sopra");
    // The names and filters are plain UTF-8 strings, converted when the rows are added, so the
    // table is written once and used for both engines. The codes are those of the job orders
    // inserted in the test, numbered from 0001 in the order listed there.
    const struct
    {
        const char* nome;
        const char* committente;
        const char* oggetto;
        QStringList sopra;
    } casi[] = {
        {"percento tra parole", "", "tangenziale%melzo", {"0001-2007"}},
        {"percento in fondo", "", "100%", {"0004-2007", "0003-2007"}},
        {"solo percento",
         "%",
         "",
         {"0007-2007", "0006-2007", "0005-2007", "0004-2007", "0003-2007", "0002-2007", "0001-2007"}},
        {"trattino basso", "Comune di Cr_ma", "", {"0001-2007"}},
        {"trattino basso su un trattino basso", "Alfa_Beta", "", {"0004-2007", "0003-2007"}},
        {"trattino basso su una lettera accentata", "citt_ di", "", {"0007-2007"}},
        {"barra rovescia", "a\\b", "", {"0005-2007"}},
        {"sola barra rovescia", "\\", "", {"0005-2007"}},
        {"barra rovescia prima di un trattino basso", "", "\\_r", {"0005-2007"}},
        {"filtri insieme", "comune%", "tangenziale", {"0002-2007", "0001-2007"}},
    };
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
        for (const auto& c : casi)
            QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(": ") + QString::fromUtf8(c.nome)))
                << m << QString::fromUtf8(c.committente) << QString::fromUtf8(c.oggetto) << c.sopra;
}

void TestElencoCommesse::filtriJolly()
{
    QFETCH(QString, committente);
    QFETCH(QString, oggetto);
    QFETCH(QStringList, sopra);
    AMBIENTE_DELLA_RIGA(Ambiente);
    // The entries come in near pairs, so that a wildcard read wrongly changes the result. "100%"
    // must also find "1000 euro", "a\b" must not find "ab", and "tangenziale%melzo" must not find
    // the last subject, where the two words are reversed.
    const struct
    {
        const char* committente;
        const char* oggetto;
    } commesse[] = {
        {"Comune di Crema", "Progetto della tangenziale est di Melzo"},
        {"Comune di Cremona", "Tangenziale ovest"},
        {"Alfa_Beta", "Sconto 100%"},
        {"AlfaXBeta", "Sconto 1000 euro"},
        {"Studio a\\b", "Cartella \\ radice"},
        {"Studio ab", "Cartella radice"},
        {"Citt\u00E0 di Lodi", "Melzo, tangenziale"},
    };
    int n = 0;
    for (const auto& c : commesse) {
        ++n;
        // The counter serves as the key and, padded to four digits, as the number: 1 gives
        // 0001-2007. Inserting a row in the middle shifts the codes expected by the cases.
        prova::Commessa(n, QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("2007"),
                        QString::fromUtf8(c.committente), QString::fromUtf8(c.oggetto));
    }
    ElencoCommesse w;
    Combo(w, "cmbCommittente")->setEditText(committente);
    Combo(w, "cmbOggetto")->setEditText(oggetto);
    Clic(w, "cmdFiltra");
    QCOMPARE(Codici(Griglia(w, "MSHFInt")), sopra);
    QVERIFY2(a.dialoghi.mostrati.isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
}

// The client and subject filters take no more than their columns hold.
void TestElencoCommesse::filtriNellaLarghezza()
{
    AMBIENTE_DELLA_RIGA(Ambiente);
    Commesse();
    ElencoCommesse w;
    for (const char* nome : {"cmbCommittente", "cmbOggetto"}) {
        QComboBox* filtro = Combo(w, nome);
        // 32767 is the default length limit of a Qt line edit, so a box without its own limit
        // would keep the whole text. The accented letter takes two bytes in UTF-8, which shows
        // that the limit of 255 counts characters and not bytes.
        filtro->setEditText(QString(32767, u'\u00E8'));
        QCOMPARE(filtro->currentText().size(), 255);
    }
    Clic(w, "cmdFiltra");
    // The longest accepted text must still run as an ordinary filter: it matches nothing and
    // raises no message.
    QCOMPARE(Codici(Griglia(w, "MSHFInt")), QStringList{QString()});
    QVERIFY2(a.dialoghi.mostrati.isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
}

// A session that the server ended (a restart) is opened again by the next action, which goes on. While
// the database stays out of reach every action says so once (tried again only after a few seconds),
// and the list works again once it is back.
void TestElencoCommesse::sessioneInterrotta()
{
    AMBIENTE_DELLA_RIGA(Ambiente);
    Commesse();
    ElencoCommesse w;
    const QStringList tutte{"0003-2007", "0001-2007", "0010-2006", "0002-2006", "0001-2006", "0007-2003"};
    QCOMPARE(Codici(Griglia(w, "MSHFInt")), tutte);

    QVERIFY(a.db.InterrompiSessione(CnPrincipale));
    // A filter that leaves one row proves that the query really ran on the reopened session; an
    // unchanged grid would still show all six.
    Combo(w, "cmbNumero")->setEditText(QStringLiteral("1-6"));
    Clic(w, "cmdFiltra");
    QVERIFY2(a.dialoghi.mostrati.isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
    QCOMPARE(Codici(Griglia(w, "MSHFInt")), QStringList{"0001-2006"});

    QVERIFY(a.db.Irraggiungibile(true));
    QVERIFY(a.db.InterrompiSessione(CnPrincipale));
    for (int azione = 1; azione <= 2; ++azione) {
        // Moves the test clock past the pause that follows a failed reopening, so that each click
        // makes a new attempt without the test having to wait.
        a.sistema.adesso = a.sistema.adesso.addSecs(PausaDopoRiaperturaFallita.count());
        Clic(w, "cmdReset");
        // The total grows by exactly one with each action, so a single click must not report the
        // same failure twice.
        QCOMPARE(a.dialoghi.Messaggi().size(), azione);
        const BoxMostrato& b = a.dialoghi.Messaggi().last();
        QVERIFY2(b.testo.startsWith(MotivoErrore(CausaErrore::ServerIrraggiungibile)), qPrintable(b.testo));
        QCOMPARE(b.titolo, QStringLiteral("Errore:"));
        QCOMPARE(b.icona, Icona::Critica);
    }
    QVERIFY(a.db.Irraggiungibile(false));
    // The last failure started the pause again, so the clock has to move once more before the
    // reopening can succeed.
    a.sistema.adesso = a.sistema.adesso.addSecs(PausaDopoRiaperturaFallita.count());
    a.dialoghi.Pulisci();
    Clic(w, "cmdReset");
    QVERIFY2(a.dialoghi.mostrati.isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
    QCOMPARE(Codici(Griglia(w, "MSHFInt")), tutte);
}

void TestElencoCommesse::selezione_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("griglia");
    QTest::addColumn<QString>("codice"); // empty: nothing is picked
    QTest::addColumn<QString>("etichetta");
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
        // Key 5 is put aside, so the lower grid holds only 0001-2007, while the second row of the
        // upper one is 0010-2006. The label of a job order picked from below ends in dots even
        // when the name is short.
        const QString p = NomeMotore(m) + QStringLiteral(": ");
        QTest::newRow(qPrintable(p + "sopra")) << m << "selezione" << "MSHFInt" << "0010-2006" << "Comune di Crema";
        QTest::newRow(qPrintable(p + "sotto, tag in maiuscolo"))
            << m << "SELEZIONE" << "MSHFNonInt" << "0001-2007" << "Comune di Lodi...";
        QTest::newRow(qPrintable(p + "consultazione")) << m << "no-selezione" << "MSHFInt" << "" << "";
    }
}

void TestElencoCommesse::selezione()
{
    QFETCH(QString, tag);
    QFETCH(QString, griglia);
    QFETCH(QString, codice);
    QFETCH(QString, etichetta);
    AMBIENTE_DELLA_RIGA(Ambiente);
    Commesse();
    Esegui(CnPrincipale, SqlSegnaNonInteresse(5, UtenteCorrente));
    ElencoCommesse w(tag);
    // Here the window must really be on screen, because the click position comes from the laid-out
    // grid and the test checks whether the window closes.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy scelta(&w, &ElencoCommesse::CommessaScelta);

    QTableWidget* g = w.findChild<QTableWidget*>(griglia);
    // Takes the second row where there is one, so that picking the first row by mistake would be
    // noticed; the lower grid has just one row.
    g->setCurrentCell(g->rowCount() > 1 ? 1 : 0, 1);
    // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and not
    // to the grid.
    const QRect cella = g->visualItemRect(g->item(g->currentRow(), 1));
    // A double click is a click followed by the second press.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cella.center());
    // In consultation mode a double click picks nothing and leaves the list open.
    if (codice.isEmpty()) {
        QVERIFY(scelta.isEmpty());
        QVERIFY(w.isVisible());
        return;
    }
    QCOMPARE(scelta.size(), 1);
    QCOMPARE(scelta.at(0).at(0).toString(), codice);
    QCOMPARE(scelta.at(0).at(1).toString(), etichetta);
    QVERIFY(!w.isVisible());
    QVERIFY(a.dialoghi.mostrati.isEmpty());
}

void TestElencoCommesse::menuPerModo_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("griglia");
    QTest::addColumn<QStringList>("visibili");
    // The command to mark or unmark depends on the grid, and the command to pick appears only in
    // selection mode. Names are listed in menu order, since the test compares them in sequence.
    QTest::newRow("consultazione, sopra") << "no-selezione" << "MSHFInt" << QStringList{"SMNonInteressa"};
    QTest::newRow("consultazione, sotto") << "no-selezione" << "MSHFNonInt" << QStringList{"SMInteressa"};
    QTest::newRow("selezione, sopra") << "selezione" << "MSHFInt" << QStringList{"SMIntSeleziona", "SMNonInteressa"};
    QTest::newRow("selezione, sotto") << "selezione" << "MSHFNonInt" << QStringList{"SMInteressa", "SMNonIntSeleziona"};
}

void TestElencoCommesse::menuPerModo()
{
    QFETCH(QString, tag);
    QFETCH(QString, griglia);
    QFETCH(QStringList, visibili);
    DialoghiProva dialoghi; // no database: the list opens empty
    ElencoCommesse w(tag);
    QMenu* menu = w.MenuPer(w.findChild<QTableWidget*>(griglia));
    QCOMPARE(menu->objectName(), QStringLiteral("MInteresse"));
    QStringList mostrate;
    // Both grids are served by a menu of the same name, so actions that do not apply are hidden,
    // not absent, and have to be skipped here.
    for (QAction* azione : menu->actions())
        if (azione->isVisible())
            mostrate << azione->objectName();
    QCOMPARE(mostrate, visibili);
}

void TestElencoCommesse::etichetta_data()
{
    QTest::addColumn<QString>("committente");
    QTest::addColumn<bool>("sopra");
    QTest::addColumn<QString>("attesa");
    // Three blocks of different letters make it visible which part of the name survives a cut.
    const QString sessanta = QString(20, u'a') + QString(20, u'b') + QString(20, u'c');
    const QString sessantuno = sessanta + u'd';
    QTest::newRow("60 dall'alto, intero") << sessanta << true << sessanta;
    // Past 60 characters, a label from the upper grid keeps the first 40 and the last 18 with "...
    // " between them, here 17 times c and the final d.
    QTest::newRow("61 dall'alto, accorciato")
        << sessantuno << true << QString(20, u'a') + QString(20, u'b') + QStringLiteral("... ") + QString(17, u'c') + u'd';
    QTest::newRow("breve dal basso") << QStringLiteral("Comune") << false << QStringLiteral("Comune...");
    // A label from the lower grid keeps at most the first 60 characters and always adds the dots.
    QTest::newRow("61 dal basso") << sessantuno << false << sessanta + QStringLiteral("...");
    // Characters outside the basic plane count once and are never cut in half.
    const QString faccia = QStringLiteral("\U0001F600");
    // 31 emoji take 62 UTF-16 units, so counting units would wrongly shorten this name.
    QTest::newRow("31 emoji dall'alto, intero") << faccia.repeated(31) << true << faccia.repeated(31);
    QTest::newRow("a e 60 emoji dall'alto")
        << u'a' + faccia.repeated(60) << true << u'a' + faccia.repeated(39) + QStringLiteral("... ") + faccia.repeated(18);
    QTest::newRow("61 emoji dal basso") << faccia.repeated(61) << false << faccia.repeated(60) + QStringLiteral("...");
}

void TestElencoCommesse::etichetta()
{
    QFETCH(QString, committente);
    QFETCH(bool, sopra);
    QFETCH(QString, attesa);
    // The function is static, so this test needs neither a window nor a database.
    QCOMPARE(ElencoCommesse::DescrizionePerEtichetta(committente, sopra), attesa);
}

// Supplies the main function, with the application object that widgets require. The generated moc
// file is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestElencoCommesse)
#include "TestElencoCommesse.moc"
