// The template maintenance window, offscreen, on both engines.

#include "admin/SysManModelli.h"
#include "common/Griglie.h"
#include "config/Configurazione.h"
#include "data/Dati.h"
#include "data/ErroriDatabase.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "support/Programma.h"
#include "support/Prova.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// elimina_data passes Risposta through a test table, whose columns are typed by metatype. The
// macro has to stand at global scope, so outside the unnamed namespace below.
Q_DECLARE_METATYPE(Risposta)

namespace {

const QString TitoloInserimento = QStringLiteral("Inserimento di un nuovo modello");
const QString Troncamento =
    QStringLiteral("Causa l'eccessiva lunghezza, una o più informazioni verranno troncate.");
// visualizza uses this text twice: as the expected message of a row and to choose which title,
// icon and buttons it checks.
const QString NonRiprodotto =
    QStringLiteral("Non è stato possibile riprodurre il documento.\nContattare l'amministratore di sistema.");

// One row of tbModelli as LeggiModelli reads it back, so a test compares what is stored and not
// what the grid shows.
struct Modello
{
    QString codice;
    QString descrizione;
    QString tipoDoc;
    QString revisione;
    // Tells a Null description from an empty one, which the text field alone does not show;
    // aggiungi checks that a missing description is stored as Null.
    bool nullaDescrizione = false;
};

// A template row written directly; numero 0 lets the database give the number.
qint64 InserisciModello(const QString& codice, const QString& descrizione, const QString& tipoDoc = {},
                        qint64 numero = 0)
{
    const QVariant nullo(QMetaType::fromType<QString>());
    // An empty argument is stored as Null and not as an empty string, as in a template that has no
    // type yet.
    const auto testo = [&](const QString& s) { return s.isEmpty() ? nullo : QVariant(s); };
    // The number is named in the statement only when the caller asks for one; visualizza needs
    // that for the row whose number has to be ModelloLibero.
    Sql sql = numero > 0
                  ? Sql("INSERT INTO tbModelli (NrProtocollo, Codice, Descrizione, TipoDoc) VALUES (") +
                        V(numero) + Sql(",")
                  : Sql("INSERT INTO tbModelli (Codice, Descrizione, TipoDoc) VALUES (");
    // RETURNING hands the number back from the insert itself, whether it was given or generated,
    // so the callers can look the row up in the grid.
    sql += V(testo(codice)) + Sql(",") + V(testo(descrizione)) + Sql(",") + V(testo(tipoDoc)) +
           Sql(") RETURNING NrProtocollo AS Elem");
    return ValoreSingolo(CnPrincipale, sql, true).toLongLong();
}

// The order by number lets the tests address rows by position: with generated numbers the template
// added last is the last element, whatever place its description gives it in the grid.
QList<Modello> LeggiModelli()
{
    QList<Modello> modelli;
    Recordset rs;
    ApriRecordset(
        rs, CnPrincipale,
        Sql("SELECT Codice, Descrizione, TipoDoc, DataRevisione FROM tbModelli ORDER BY NrProtocollo"));
    for (; !rs.Fine(); rs.Avanti())
        modelli << Modello{rs.Testo(QStringLiteral("Codice")), rs.Testo(QStringLiteral("Descrizione")),
                           rs.Testo(QStringLiteral("TipoDoc")), rs.Testo(QStringLiteral("DataRevisione")),
                           rs.Nullo(QStringLiteral("Descrizione"))};
    rs.Chiudi();
    return modelli;
}

// A file that cannot be opened counts as empty, so a comparison with expected bytes fails instead
// of stopping the test early.
QByteArray ContenutoFile(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The message boxes in the order shown. Input boxes and file dialogs are found in `mostrati` but
// not in Messaggi(), so tests that must prove that nothing was asked look at `mostrati` instead.
QStringList TestiMessaggi(const DialoghiProva& d)
{
    QStringList testi;
    for (const BoxMostrato& b : d.Messaggi())
        testi << b.testo;
    return testi;
}

// Every test gets its own boxes, shell, clock, database and program folder.
struct Ambiente
{
    // The copies' folder is shared by all tests of the run, unlike the temporary program folder.
    // It is emptied before and after each test because visualizza compares its whole listing, and
    // a copy left by another row would make that fail.
    explicit Ambiente(Motore motore) : db(motore)
    {
        ImpostaCartellaConfigurazione(cartella.path());
        QDir(SysManModelli::CartellaCopie()).removeRecursively();
    }
    ~Ambiente()
    {
        // The destructor's body runs while the members still exist; the temporary folder and the
        // database go away only after it.
        ReimpostaProgramma();
        QDir(SysManModelli::CartellaCopie()).removeRecursively();
    }

    // Members are built in this order and destroyed in reverse: the replacements for boxes, shell
    // and clock are in place before the database is set up and outlast it.
    ProgrammaAzzerato azzerato;
    DialoghiProva dialoghi;
    ShellProva shell;
    SistemaProva sistema; // now is 05/03/2007 09:30
    QTemporaryDir cartella;
    DatabaseProva db;
};

// Found by object name, so renaming the grid in the form breaks the tests. The result is null when
// there is none; finestra checks for that, the other callers use the pointer directly.
QTableWidget* Griglia(SysManModelli& w)
{
    return w.findChild<QTableWidget*>(QStringLiteral("MSHFModelli"));
}

// The click runs the command to its end before it returns, so answers, texts and files have to be
// queued in DialoghiProva beforehand. A missing button is recorded as a failure, but QVERIFY2
// leaves only this helper and the calling test goes on.
void Clic(SysManModelli& w, const char* pulsante)
{
    auto* p = w.findChild<QPushButton*>(QString::fromLatin1(pulsante));
    QVERIFY2(p, pulsante);
    QTest::mouseClick(p, Qt::LeftButton);
}

// Puts the cursor on the row of the template; false when the grid does not show it.
bool Seleziona(SysManModelli& w, qint64 numero)
{
    // The template's number is the text of column 0, which is hidden; the cursor is therefore put
    // on column 1 of the same row.
    QTableWidget* g = Griglia(w);
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0) && g->item(r, 0)->text() == QString::number(numero)) {
            g->setCurrentCell(r, 1);
            return true;
        }
    return false;
}

// One data row per engine for each case the caller adds.
void PerMotore(const std::function<void(Motore, const QByteArray& prefisso)>& caso)
{
    // The callback runs once per engine and puts the prefix before its row names, which keeps the
    // two sets of rows apart in the test's output.
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
        caso(m, NomeMotore(m).toUtf8() + ": ");
}

// Rows of a test that takes nothing but the engine.
void SoloMotore()
{
    // AMBIENTE_DELLA_RIGA is given only the type to build, so the engine has to come from the row.
    // The tests then use the `a` and `motore` that it leaves behind.
    QTest::addColumn<Motore>("motore");
    PerMotore([](Motore m, const QByteArray& p) { QTest::newRow(p.constData()) << m; });
}

} // namespace

// QTest runs the private slots in the order of declaration, each once per row of the slot with the
// same name and the ending _data. Most tests build a fresh Ambiente, queue the answers, act on the
// window and then compare boxes, database rows and grid. senzaConnessione, nomeCopia and esci do
// without a database.
class TestSysManModelli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_cache;

private slots:
    // The copies' folder lies in a cache of this run's own, not the user's nor another run's.
    void initTestCase()
    {
        // When a check here fails, QTest runs none of the test functions. That matters because
        // Ambiente deletes the copies' folder with all its content, which must not happen outside
        // this temporary cache.
        QVERIFY(m_cache.isValid());
        // Has to come before the first use of CartellaCopie, whose result depends on this
        // variable.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
        QVERIFY(SysManModelli::CartellaCopie().startsWith(m_cache.path()));
    }

    void finestra_data() { SoloMotore(); }
    // Caption, grid layout and content in the order of the description; empty cells for Null.
    void finestra()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        // The descriptions are inserted as Bravo, Charlie, Alfa, and the codes sort differently
        // again, so the expected order Alfa, Bravo, Charlie can come neither from the numbers nor
        // from the codes.
        const qint64 b =
            InserisciModello(QStringLiteral("Fax_Leg"), QStringLiteral("Bravo"), QStringLiteral("doc"));
        const qint64 c = InserisciModello(QStringLiteral("Mail"), QStringLiteral("Charlie"));
        const qint64 al = InserisciModello(QStringLiteral("Lett_Leg"), QStringLiteral("Alfa"));
        SysManModelli w;
        QCOMPARE(w.windowTitle(),
                 QStringLiteral(" Dovi (Ver. Febbraio 2007) -  Gestione dei modelli dei documenti"));
        QTableWidget* g = Griglia(w);
        QVERIFY(g);
        QCOMPARE(g->columnCount(), 4);
        const QStringList intestazioni{QString(), QStringLiteral("Codice modello"),
                                       QStringLiteral("Descrizione modello"),
                                       QStringLiteral("Ultima revisione")};
        for (int col = 0; col < 4; ++col)
            QCOMPARE(g->horizontalHeaderItem(col)->text(), intestazioni[col]);
        // The hidden column holds the template's number, by which Seleziona finds a row.
        QVERIFY(g->isColumnHidden(0));
        // At least the planned widths, and room for every header.
        const int larghezze[] = {0, 100, 133, 133};
        // Starts at 1 because column 0 is hidden and has no width to check.
        for (int col = 1; col < 4; ++col) {
            QVERIFY(g->columnWidth(col) >= larghezze[col]);
            QVERIFY(g->columnWidth(col) >= g->horizontalHeader()->sectionSizeHint(col));
        }
        QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(g->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(g->rowCount(), 3);
        const QList<qint64> ordine{al, b, c};
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(g->item(r, 0)->text(), QString::number(ordine[r]));
            QVERIFY(g->item(r, 1)->textAlignment() & Qt::AlignLeft);
            // None of the three templates has had a file attached, so the revision date is Null
            // and the cell has to be empty text.
            QCOMPARE(g->item(r, 3)->text(), QString());
        }
        QCOMPARE(g->item(0, 1)->text(), QStringLiteral("Lett_Leg"));
        // The cursor is on the first row as soon as the window opens, so a command has a row to
        // act on before the user selects one.
        QCOMPARE(g->currentRow(), 0);
        for (const char* nome : {"cmdAggiungi", "cmdAssocia", "cmdVisualizza", "cmdElimina", "cmdChiudi"})
            QVERIFY2(w.findChild<QPushButton*>(QString::fromLatin1(nome)), nome);
        QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdChiudi"))->text(), QStringLiteral("Esci"));
        QVERIFY(a.dialoghi.mostrati.isEmpty());
    }

    void aggiungi_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("codiceAtteso"); // null: nothing is added
        QTest::addColumn<QString>("descrizioneAttesa");
        QTest::addColumn<QStringList>("messaggi");
        const QString ok = QStringLiteral("Modello inserito correttamente.");
        PerMotore([&](Motore m, const QByteArray& p) {
            // An apostrophe would end a text literal if the value were pasted into the statement;
            // the description has to come back exactly as typed.
            const QString speciale = QStringLiteral("L'offerta + listino & condizioni");
            QTest::newRow(p + "apostrofo, piu' ed e commerciale")
                << m << QStringLiteral("Lett_Leg") << speciale << QStringLiteral("Lett_Leg") << speciale
                << QStringList{ok};
            QTest::newRow(p + "senza descrizione") << m << QStringLiteral("Fax") << QString()
                                                   << QStringLiteral("Fax") << QString() << QStringList{ok};
            // 25 letters, A to Y, are typed and the first 20, A to T, are stored. The warning
            // comes before the confirmation, and the insert still takes place.
            QTest::newRow(p + "codice troppo lungo")
                << m << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY") << QStringLiteral("Lunga")
                << QStringLiteral("ABCDEFGHIJKLMNOPQRST") << QStringLiteral("Lunga")
                << QStringList{Troncamento, ok};
            // Here 60 characters are cut to 50, the limit of the description, while the short code
            // stays whole.
            QTest::newRow(p + "descrizione troppo lunga")
                << m << QStringLiteral("Mail") << QString(60, u'd') << QStringLiteral("Mail")
                << QString(50, u'd') << QStringList{Troncamento, ok};
            // The null QString in the expected code marks this row as the one that adds nothing;
            // the test branches on isNull.
            QTest::newRow(p + "codice vuoto") << m << QString() << QString() << QString() << QString()
                                              << QStringList{QStringLiteral("Operazione annullata")};
        });
    }
    void aggiungi()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        QFETCH(QString, codice);
        QFETCH(QString, descrizione);
        QFETCH(QString, codiceAtteso);
        QFETCH(QString, descrizioneAttesa);
        QFETCH(QStringList, messaggi);
        // One template already there, so the new number is not simply the first.
        InserisciModello(QStringLiteral("Esistente"), QStringLiteral("Zeta"));
        SysManModelli w;
        // The window asks for the code first and the description second, and the texts are queued
        // in that order.
        a.dialoghi.testi << codice << descrizione;
        Clic(w, "cmdAggiungi");

        QCOMPARE(TestiMessaggi(a.dialoghi), messaggi);
        // Every row expects at least one message, so after the comparison above the list cannot be
        // empty here.
        const BoxMostrato ultimo = a.dialoghi.Messaggi().last();
        QCOMPARE(ultimo.titolo, TitoloInformazione);
        const QList<Modello> modelli = LeggiModelli();
        if (codiceAtteso.isNull()) {
            QCOMPARE(ultimo.icona, Icona::Esclamazione);
            QCOMPARE(modelli.size(), 1);
            // Only the question for the code and the message that the operation was cancelled were
            // shown: two boxes in all.
            QCOMPARE(a.dialoghi.mostrati.first().tipo, BoxMostrato::InputBox);
            QCOMPARE(a.dialoghi.mostrati.size(), 2); // no second question
            return;
        }
        QCOMPARE(ultimo.icona, Icona::Informazione);
        for (const BoxMostrato& b : a.dialoghi.mostrati)
            if (b.tipo == BoxMostrato::InputBox)
                QCOMPARE(b.titolo, TitoloInserimento);
        QCOMPARE(modelli.size(), 2);
        // Index 1 is the new template because LeggiModelli sorts by number and "Esistente" was
        // inserted first.
        QCOMPARE(modelli[1].codice, codiceAtteso);
        QCOMPARE(modelli[1].descrizione, descrizioneAttesa);
        QCOMPARE(modelli[1].nullaDescrizione, descrizioneAttesa.isEmpty());
        // The grid was filled again and shows the new template.
        QTableWidget* g = Griglia(w);
        QCOMPARE(g->rowCount(), 2);
        // The place of the new row depends on its description, which differs from case to case, so
        // both rows are searched for the code.
        QStringList codici{g->item(0, 1)->text(), g->item(1, 1)->text()};
        QVERIFY(codici.contains(codiceAtteso));
    }

    void grigliaLeggibile_data() { SoloMotore(); }
    // The description takes the width the window leaves; a description that still does not fit shows
    // itself whole as a tooltip, one that fits shows none.
    void grigliaLeggibile()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        const QString lunga = QStringLiteral("Lettera di trasmissione elaborati al committente");
        InserisciModello(QStringLiteral("Lett"), lunga);
        InserisciModello(QStringLiteral("Fax"), QStringLiteral("Fax"));
        SysManModelli w;
        w.resize(700, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableWidget* g = Griglia(w);
        int occupata = 0;
        for (int c = 0; c < g->columnCount(); ++c)
            occupata += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
        // The visible columns together fill the viewport exactly: no strip is left over at the
        // right and no horizontal scrolling is needed.
        QCOMPARE(occupata, g->viewport()->width());
        // 133 is the planned width that finestra checks; a larger value shows that the description
        // column took up the spare room.
        QVERIFY(g->columnWidth(2) > 133);

        // Narrowed until the long description is cut.
        w.setFixedWidth(360);
        // The new width reaches the columns through the event loop, so the condition is tried
        // again until the layout has caught up.
        QTRY_VERIFY(g->columnWidth(2) < g->fontMetrics().horizontalAdvance(lunga));
        // The test does not rely on the sort order: it looks for the long description in row 0 and
        // otherwise takes row 1. The short one is then the other row, 1 - rigaLunga.
        const int rigaLunga = g->item(0, 2)->text() == lunga ? 0 : 1;
        const QModelIndex cella = g->model()->index(rigaLunga, 2);
        const QModelIndex breve = g->model()->index(1 - rigaLunga, 2);
        QCOMPARE(TestoTroncato(g, cella), lunga);
        QCOMPARE(TestoTroncato(g, breve), QString());
        // The tooltip the grid shows when the pointer rests on the cell.
        const QPoint punto = g->visualRect(cella).center();
        // The event is sent by hand to the viewport, which is the widget that receives pointer
        // events for the cells. It needs the same point twice, in viewport and in screen
        // coordinates.
        QHelpEvent evento(QEvent::ToolTip, punto, g->viewport()->mapToGlobal(punto));
        QCoreApplication::sendEvent(g->viewport(), &evento);
        QTRY_COMPARE(QToolTip::text(), lunga);
        // The tooltip belongs to the application and not to this window; hiding it keeps its text
        // from satisfying the check in the next row.
        QToolTip::hideText();
    }

    void aggiuntoSelezionato_data() { SoloMotore(); }
    // After "Aggiungi" the cursor is on the new template, scrolled into view, so the next "Associa"
    // stores the file there and not into the template selected before.
    void aggiuntoSelezionato()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        QList<qint64> esistenti;
        // The descriptions run from A00 to A29, padded to two digits so that their text order
        // equals the order of creation. "Zeta" then sorts behind all of them, and the window is
        // too low to show 31 rows at once.
        for (int i = 0; i < 30; ++i)
            esistenti << InserisciModello(QStringLiteral("M%1").arg(i), QStringLiteral("A%1").arg(i, 2, 10, QChar(u'0')));
        SysManModelli w;
        w.resize(500, 220);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The cursor starts on the first template, the one that would wrongly receive the file if
        // it did not move after the insert.
        QVERIFY(Seleziona(w, esistenti.first()));
        a.dialoghi.testi << QStringLiteral("Nuovo") << QStringLiteral("Zeta");
        Clic(w, "cmdAggiungi");
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("Modello inserito correttamente."));

        QTableWidget* g = Griglia(w);
        const int riga = g->currentRow();
        QCOMPARE(g->item(riga, 1)->text(), QStringLiteral("Nuovo"));
        QCOMPARE(riga, g->rowCount() - 1);
        // The cell has to lie completely inside the visible area, so being current is not enough:
        // the grid must also have scrolled.
        QVERIFY(g->viewport()->rect().contains(g->visualItemRect(g->item(riga, 1))));

        const QString file = a.cartella.filePath(QStringLiteral("nuovo.dotx"));
        {
            // The inner block closes the file, and so writes its content out, before the window
            // reads it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("modello");
        }
        a.dialoghi.file << file;
        Clic(w, "cmdAssocia");
        const QList<Modello> modelli = LeggiModelli();
        // The first template, selected before the insert, must still have no type; the file's
        // ending has gone to the new one.
        QCOMPARE(modelli.first().tipoDoc, QString());
        QCOMPARE(modelli.last().codice, QStringLiteral("Nuovo"));
        QCOMPARE(modelli.last().tipoDoc, QStringLiteral("dotx"));
    }

    void modificaCella_data()
    {
        QTest::addColumn<Motore>("motore");
        // Grid columns: 1 is the code, 2 the description and 3 the last revision.
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("codiceAtteso");
        QTest::addColumn<QString>("descrizioneAttesa");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<bool>("chiede"); // an input box is shown
        const QString codice = QStringLiteral("Lett_Leg");
        const QString descrizione = QStringLiteral("Lettera");
        PerMotore([&](Motore m, const QByteArray& p) {
            const QString speciale = QStringLiteral("Prezzi + sconti & l'IVA");
            QTest::newRow(p + "descrizione con apostrofo, piu' ed e commerciale")
                << m << 2 << speciale << codice << speciale << QStringList() << true;
            QTest::newRow(p + "codice con apostrofo")
                << m << 1 << QStringLiteral("Lett'&+") << QStringLiteral("Lett'&+") << descrizione
                << QStringList() << true;
            // 70 characters are cut to 50 with the warning. Unlike in aggiungi, no message
            // confirms the change, so the warning is the only one.
            QTest::newRow(p + "descrizione troppo lunga")
                << m << 2 << QString(70, u'x') << codice << QString(50, u'x') << QStringList{Troncamento}
                << true;
            // An empty answer to the input box counts as cancelling: the old description stays and
            // a message says so.
            QTest::newRow(p + "annullato") << m << 2 << QString() << codice << descrizione
                                           << QStringList{QStringLiteral("Operazione interrotta.")} << true;
            // The revision date cannot be edited by hand: the double click shows no box at all,
            // and the queued "x" must not reach the database.
            QTest::newRow(p + "ultima revisione")
                << m << 3 << QStringLiteral("x") << codice << descrizione << QStringList() << false;
        });
    }
    void modificaCella()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        QFETCH(int, colonna);
        QFETCH(QString, digitato);
        QFETCH(QString, codiceAtteso);
        QFETCH(QString, descrizioneAttesa);
        QFETCH(QStringList, messaggi);
        QFETCH(bool, chiede);
        InserisciModello(QStringLiteral("Lett_Leg"), QStringLiteral("Lettera"));
        SysManModelli w;
        QTableWidget* g = Griglia(w);
        // Read before the double click, because the cell changes with the edit; the input box has
        // to offer this old text as its default.
        const QString prima = g->item(0, colonna)->text();
        a.dialoghi.testi << digitato;
        // The grid's signal is emitted directly, which makes the test independent of where the
        // cell lies on the screen.
        emit g->cellDoubleClicked(0, colonna);

        QCOMPARE(TestiMessaggi(a.dialoghi), messaggi);
        if (!messaggi.isEmpty() && messaggi.first() == QLatin1String("Operazione interrotta.")) {
            QCOMPARE(a.dialoghi.Messaggi().first().titolo, TitoloInformazione);
            QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Esclamazione);
        }
        QCOMPARE(!a.dialoghi.mostrati.isEmpty() && a.dialoghi.mostrati.first().tipo == BoxMostrato::InputBox,
                 chiede);
        if (chiede) {
            const BoxMostrato& domanda = a.dialoghi.mostrati.first();
            QCOMPARE(domanda.testo, QStringLiteral("E' possibile modificare il valore selezionato."));
            QCOMPARE(domanda.titolo, QStringLiteral("Editing"));
            QCOMPARE(domanda.predefinito, prima);
        }
        const QList<Modello> modelli = LeggiModelli();
        QCOMPARE(modelli.size(), 1);
        QCOMPARE(modelli[0].codice, codiceAtteso);
        QCOMPARE(modelli[0].descrizione, descrizioneAttesa);
        // The cell has to show the stored text, which for a value that is too long is the cut one
        // and not the one typed.
        QCOMPARE(g->item(0, 1)->text(), codiceAtteso);
        QCOMPARE(g->item(0, 2)->text(), descrizioneAttesa);
    }

    void elencoVuoto_data() { SoloMotore(); }
    // The empty row of an empty list designates nothing: nothing is deleted, edited or attached.
    // "Elimina" still asks its question first, as on any row.
    void elencoVuoto()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        SysManModelli w;
        QTableWidget* g = Griglia(w);
        // A list without templates still has one row, whose number cell is empty. That empty text
        // is what the commands have to recognise.
        QCOMPARE(g->rowCount(), 1);
        QCOMPARE(g->item(0, 0)->text(), QString());
        const QString domanda =
            QStringLiteral("Si desidera effettivamente eliminare il modello selezionato?");
        // One answer for each of the two clicks. Yes leads to no further message and deletes
        // nothing; No adds the message that the operation was interrupted.
        a.dialoghi.risposte << Risposta::Si << Risposta::No;
        Clic(w, "cmdElimina");
        QCOMPARE(TestiMessaggi(a.dialoghi), QStringList{domanda});
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, TitoloDomanda);
        QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Domanda);
        QCOMPARE(a.dialoghi.Messaggi().first().pulsanti, Pulsanti::SiNo);
        Clic(w, "cmdElimina");
        // The outer parentheses keep the macro from taking the commas of the braced list as
        // separators between its arguments.
        QCOMPARE(TestiMessaggi(a.dialoghi),
                 (QStringList{domanda, domanda, QStringLiteral("Operazione interrotta.")}));
        QCOMPARE(a.dialoghi.Messaggi().last().icona, Icona::Informazione);
        QCOMPARE(g->rowCount(), 1);
        QCOMPARE(g->item(0, 0)->text(), QString());
        // Clears the boxes of the two deletions, so that the check below covers the double clicks
        // alone.
        a.dialoghi.Pulisci();
        emit g->cellDoubleClicked(0, 1);
        emit g->cellDoubleClicked(0, 2);
        QVERIFY(a.dialoghi.mostrati.isEmpty());

        // A real, readable file is offered, so if nothing is attached the reason is the empty row
        // and not a file that could not be read.
        const QString file = a.cartella.filePath(QStringLiteral("modello.doc"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("contenuto");
        f.close();
        a.dialoghi.file << file;
        Clic(w, "cmdAssocia");
        QVERIFY(a.dialoghi.Messaggi().isEmpty());

        // This command does not pass over the empty row in silence as the double click does: it
        // asks the user to select a template.
        Clic(w, "cmdVisualizza");
        QCOMPARE(TestiMessaggi(a.dialoghi), QStringList{QStringLiteral("Selezionare un modello.")});
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, TitoloErrore);
        QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Esclamazione);
        // After all the commands together the table is still empty and nothing was handed to the
        // shell.
        QVERIFY(LeggiModelli().isEmpty());
        QVERIFY(a.shell.chiamate.isEmpty());
    }

    void elimina_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<Risposta>("risposta");
        PerMotore([&](Motore m, const QByteArray& p) {
            QTest::newRow(p + "si") << m << Risposta::Si;
            QTest::newRow(p + "no") << m << Risposta::No;
        });
    }
    void elimina()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        QFETCH(Risposta, risposta);
        InserisciModello(QStringLiteral("A"), QStringLiteral("Alfa"));
        // The second template is the one selected. The cursor starts on row 0, so a deletion that
        // ignored the selection would remove "A" and be noticed.
        const qint64 b = InserisciModello(QStringLiteral("B"), QStringLiteral("Bravo"));
        SysManModelli w;
        QVERIFY(Seleziona(w, b));
        a.dialoghi.risposte << risposta;
        Clic(w, "cmdElimina");

        const QList<BoxMostrato> box = a.dialoghi.Messaggi();
        QVERIFY(!box.isEmpty());
        QCOMPARE(box[0].testo,
                 QStringLiteral("Si desidera effettivamente eliminare il modello selezionato?"));
        QCOMPARE(box[0].titolo, TitoloDomanda);
        QCOMPARE(box[0].icona, Icona::Domanda);
        QCOMPARE(box[0].pulsanti, Pulsanti::SiNo);
        const QList<Modello> modelli = LeggiModelli();
        if (risposta == Risposta::Si) {
            // A successful deletion shows nothing beyond the question; the shorter grid is the
            // only sign of it.
            QCOMPARE(box.size(), 1);
            QCOMPARE(modelli.size(), 1);
            QCOMPARE(modelli[0].codice, QStringLiteral("A"));
            QCOMPARE(Griglia(w)->rowCount(), 1);
        } else {
            QCOMPARE(box.size(), 2);
            QCOMPARE(box[1].testo, QStringLiteral("Operazione interrotta."));
            QCOMPARE(box[1].titolo, TitoloInformazione);
            QCOMPARE(box[1].icona, Icona::Informazione);
            QCOMPARE(modelli.size(), 2);
        }
    }

    void visualizza_data()
    {
        // The rows give a template its type but no file content, so this test is about names,
        // folders and the way of opening. associaEVisualizza checks the bytes.
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<qint64>("numero"); // 0: given by the database
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<QString>("visore");
        QTest::addColumn<bool>("esitoShell");
        QTest::addColumn<QString>("azione"); // empty: nothing is opened
        QTest::addColumn<QString>("copia");  // file expected in the copies' folder, empty: none
        QTest::addColumn<QString>("messaggio");
        const QString visore = QStringLiteral("/usr/bin/visore");
        const QString vista = QStringLiteral("visualizzatore");
        const QString apri = QStringLiteral("apri");
        PerMotore([&](Motore m, const QByteArray& p) {
            // The configured viewer is used only for the TIF type: without a viewer path, or with
            // another type as in the doc row, the file is opened with "apri".
            QTest::newRow(p + "TIF con il visualizzatore")
                << m << qint64(0) << QStringLiteral("Timbro") << QStringLiteral("TIF") << visore << true
                << vista << QStringLiteral("Timbro.TIF") << QString();
            QTest::newRow(p + "TIF senza visualizzatore")
                << m << qint64(0) << QStringLiteral("Timbro") << QStringLiteral("TIF") << QString() << true
                << apri << QStringLiteral("Timbro.TIF") << QString();
            QTest::newRow(p + "doc con il visualizzatore")
                << m << qint64(0) << QStringLiteral("Lett_Leg") << QStringLiteral("doc") << visore << true
                << apri << QStringLiteral("Lett_Leg.doc") << QString();
            // The template with the number ModelloLibero has no document even though its row names
            // a type: no copy is written and the shell is not called.
            QTest::newRow(p + "modello libero")
                << m << qint64(ModelloLibero) << QStringLiteral("Libero") << QStringLiteral("doc") << visore
                << true << QString() << QString() << QStringLiteral("Non esiste un documento associato.");
            // Each slash of the code becomes an underscore, so "../../fuori" turns into the plain
            // file name ".._.._fuori.doc" and no longer climbs out of its folder.
            QTest::newRow(p + "codice con un percorso")
                << m << qint64(0) << QStringLiteral("../../fuori") << QStringLiteral("doc") << QString()
                << true << apri << QStringLiteral(".._.._fuori.doc") << QString();
            // A name that Qt would read as its own settings, beside the program.
            QTest::newRow(p + "qt.conf")
                << m << qint64(0) << QStringLiteral("qt") << QStringLiteral("conf") << QString() << true
                << apri << QStringLiteral("qt.conf") << QString();
            // The shell reports a failure: the copy has been written and the call made by then,
            // and the user gets the error message.
            QTest::newRow(p + "apertura non riuscita")
                << m << qint64(0) << QStringLiteral("Fax") << QStringLiteral("doc") << QString() << false
                << apri << QStringLiteral("Fax.doc") << NonRiprodotto;
        });
    }
    void visualizza()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        QFETCH(qint64, numero);
        QFETCH(QString, codice);
        QFETCH(QString, tipoDoc);
        QFETCH(QString, visore);
        QFETCH(bool, esitoShell);
        QFETCH(QString, azione);
        QFETCH(QString, copia);
        QFETCH(QString, messaggio);
        // The folder under the program's one, so a copy that escaped it would show up.
        const QString programma = a.cartella.filePath(QStringLiteral("uno/due"));
        // Two levels are needed for the code "../../fuori": taken as a path from uno/due it would
        // end up in the temporary folder itself, which is one of the three folders listed below.
        QVERIFY(QDir().mkpath(programma));
        // Replaces the folder set by Ambiente, and has to do so before the window is built and
        // used.
        ImpostaCartellaConfigurazione(programma);
        // A global setting: it is assigned in every row, also when empty, so that no viewer stays
        // behind from the row before.
        ImageViewer_Path = visore;
        a.shell.esito = esitoShell;
        const qint64 n = InserisciModello(codice, QStringLiteral("Descrizione"), tipoDoc, numero);
        SysManModelli w;
        QVERIFY(Seleziona(w, n));
        Clic(w, "cmdVisualizza");

        QCOMPARE(TestiMessaggi(a.dialoghi), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        if (messaggio == NonRiprodotto) {
            QCOMPARE(a.dialoghi.Messaggi().first().titolo, TitoloErrore);
            QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Nessuna);
            QCOMPARE(a.dialoghi.Messaggi().first().pulsanti, Pulsanti::Ok);
        } else if (!messaggio.isEmpty()) {
            QCOMPARE(a.dialoghi.Messaggi().first().titolo, TitoloInformazione);
            QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Informazione);
        }
        // Nothing lands in or around the program's folder; the copy is in the copies' folder.
        for (const QString& cartella : {programma, a.cartella.filePath(QStringLiteral("uno")), a.cartella.path()})
            QCOMPARE(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList());
        const QString copie = SysManModelli::CartellaCopie();
        QVERIFY(!copie.startsWith(programma));
        // The whole listing is compared, hidden files included, so an additional file fails the
        // test as much as a missing one.
        QCOMPARE(QDir(copie).entryList(QDir::Files | QDir::Hidden),
                 copia.isEmpty() ? QStringList() : QStringList{copia});
        // When nothing is to be opened, the shell must not have been called, and the checks of its
        // first call would have no element to read.
        if (azione.isEmpty()) {
            QVERIFY(a.shell.chiamate.isEmpty());
            return;
        }
        QCOMPARE(a.shell.chiamate.size(), 1);
        QCOMPARE(a.shell.chiamate[0].azione, azione);
        // The shell gets the path of the copy, built from the copies' folder and the expected file
        // name.
        QCOMPARE(a.shell.chiamate[0].percorso, copie + u'/' + copia);
        if (azione == QLatin1String("visualizzatore"))
            QCOMPARE(a.shell.chiamate[0].programma, visore);
    }

    void associaEVisualizza_data() { SoloMotore(); }
    // A file attached through the window comes back byte for byte; a cancelled dialog afterwards
    // attaches nothing, although the earlier choice is still in the dialog's memory.
    void associaEVisualizza()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        const qint64 n = InserisciModello(QStringLiteral("Lett_Leg"), QStringLiteral("Lettera"));
        InserisciModello(QStringLiteral("Altro"), QStringLiteral("Altro"));
        QByteArray contenuto;
        // The factor 7 has no common divisor with 256, so the bytes run through all 256 values,
        // zero included: 0, 7, 14 up to 252, then 3. Content treated as text would not come back
        // the same. The odd length also shows up a last partial block that gets lost.
        for (int i = 0; i < 70001; ++i)
            contenuto.append(char((i * 7) % 256));
        // The name has two dots; only the part after the last one, "dotx", is expected as the
        // type.
        const QString sorgente = a.cartella.filePath(QStringLiteral("sorgente/modello.lettera.dotx"));
        QVERIFY(QDir().mkpath(QFileInfo(sorgente).path()));
        {
            QFile f(sorgente);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(contenuto), qint64(contenuto.size()));
        }
        SysManModelli w;
        QVERIFY(Seleziona(w, n));
        a.dialoghi.file << sorgente;
        Clic(w, "cmdAssocia");
        QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
        // Attaching shows the file dialog and no confirmation, so it is the only box.
        QCOMPARE(a.dialoghi.mostrati.size(), 1);
        QCOMPARE(a.dialoghi.mostrati[0].tipo, BoxMostrato::FileDialogo);
        QCOMPARE(a.dialoghi.mostrati[0].testo, QStringLiteral("File doc (*.*)|*.*|"));
        Modello m = LeggiModelli().first();
        QCOMPARE(m.tipoDoc, QStringLiteral("dotx"));
        // The revision is the time of the replaced clock, and the grid shows the same text without
        // being opened again.
        QCOMPARE(m.revisione, QStringLiteral("05/03/2007 09:30"));
        QCOMPARE(Griglia(w)->item(Griglia(w)->currentRow(), 3)->text(), QStringLiteral("05/03/2007 09:30"));

        // Cancelled: the other template gets nothing, this one keeps its file.
        a.dialoghi.Pulisci();
        // The clock moves on one day, so a revision written by mistake after the cancelled dialog
        // would differ from the date checked below.
        a.sistema.adesso = a.sistema.adesso.addDays(1);
        // The second template was inserted right after the first into a fresh table, so its number
        // is the next one.
        QVERIFY(Seleziona(w, n + 1));
        Clic(w, "cmdAssocia");
        QCOMPARE(TestiMessaggi(a.dialoghi), QStringList{QStringLiteral("Non è stato associato alcun file.")});
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, TitoloErrore);
        QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Esclamazione);
        const QList<Modello> dopo = LeggiModelli();
        QCOMPARE(dopo[0].revisione, QStringLiteral("05/03/2007 09:30"));
        QCOMPARE(dopo[1].tipoDoc, QString());
        QCOMPARE(dopo[1].revisione, QString());

        a.dialoghi.Pulisci();
        // Back to the first template, whose file must have survived the cancelled attempt on the
        // other.
        QVERIFY(Seleziona(w, n));
        Clic(w, "cmdVisualizza");
        QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
        const QString copia = SysManModelli::CartellaCopie() + QStringLiteral("/Lett_Leg.dotx");
        QCOMPARE(a.shell.chiamate.size(), 1);
        QCOMPARE(a.shell.chiamate[0].percorso, copia);
        QVERIFY(ContenutoFile(copia) == contenuto);
    }

    void associaModelloTolto_data() { SoloMotore(); }
    // A template deleted from another workstation while the window shows it: "Associa" says that it does
    // not exist, stores nothing (no large object left behind) and the list shows it gone.
    void associaModelloTolto()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        const qint64 n = InserisciModello(QStringLiteral("Lett_Leg"), QStringLiteral("Lettera"));
        InserisciModello(QStringLiteral("Fax_Leg"), QStringLiteral("Fax"));
        const QString sorgente = a.cartella.filePath(QStringLiteral("lettera.dotx"));
        {
            QFile f(sorgente);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("modello di lettera") > 0);
        }
        SysManModelli w;
        QVERIFY(Seleziona(w, n));
        // Deletes the row directly, behind the window's back: the grid still shows it with the
        // cursor on it when the button is clicked.
        Esegui(CnPrincipale, Sql("DELETE FROM tbModelli WHERE NrProtocollo = ?", {n}));
        a.dialoghi.file << sorgente;
        Clic(w, "cmdAssocia");

        QCOMPARE(TestiMessaggi(a.dialoghi), QStringList{QStringLiteral("Il modello non esiste.")});
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, TitoloErrore);
        QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Critica);
        const QList<Modello> rimasti = LeggiModelli();
        QCOMPARE(rimasti.size(), 1);
        QCOMPARE(rimasti[0].codice, QStringLiteral("Fax_Leg"));
        // The remaining template must not have received the file in place of the deleted one.
        QCOMPARE(rimasti[0].tipoDoc, QString());
        QCOMPARE(rimasti[0].revisione, QString());
        // The grid was read again after the error and no longer lists the deleted template.
        QCOMPARE(Griglia(w)->rowCount(), 1);
        QCOMPARE(Griglia(w)->item(0, 1)->text(), QStringLiteral("Fax_Leg"));
        // PostgreSQL keeps large objects outside the table that refers to them, so one created
        // before the missing row was noticed would stay behind. This catalogue has one row for
        // each, and the count covers the whole database, which therefore has to be this test's
        // own.
        if (motore == Motore::PostgreSQL)
            QCOMPARE(
                ValoreSingolo(CnPrincipale, Sql("SELECT count(*) AS Elem FROM pg_largeobject_metadata"), true)
                    .toInt(),
                0);
    }

    void erroreDatabase_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("azione");
        PerMotore([&](Motore m, const QByteArray& p) {
            // Five actions on two engines make ten rows; "doppio clic" is no button name and is
            // told apart in the test.
            for (const char* azione :
                 {"cmdAggiungi", "cmdVisualizza", "cmdElimina", "doppio clic", "cmdAssocia"})
                QTest::newRow(p + azione) << m << QString::fromLatin1(azione);
        });
    }
    // A database that fails under the window: the handler shows the error and the grid stays as it was.
    void erroreDatabase()
    {
        AMBIENTE_DELLA_RIGA(Ambiente);
        const qint64 n = InserisciModello(QStringLiteral("Lett_Leg"), QStringLiteral("Lettera"));
        SysManModelli w;
        QVERIFY(Seleziona(w, n));
        // Without the table each later statement on it fails, while the connection stays open and
        // the window still shows the row read before.
        Esegui(CnPrincipale, Sql("DROP TABLE tbModelli"));
        QFETCH(QString, azione);
        const QString file = a.cartella.filePath(QStringLiteral("modello.doc"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("contenuto");
        f.close();
        // Texts and a file are queued for all the actions, though each uses only what it asks for.
        // This way a command gets past its questions and reaches the database.
        a.dialoghi.testi << QStringLiteral("Nuovo") << QStringLiteral("Nuova descrizione");
        a.dialoghi.file << file;
        if (azione == QLatin1String("doppio clic"))
            emit Griglia(w)->cellDoubleClicked(0, 2);
        else
            Clic(w, azione.toLatin1().constData());

        const QList<BoxMostrato> box = a.dialoghi.Messaggi();
        QVERIFY(!box.isEmpty());
        // The last box is the one checked, because a command may ask something first, as the
        // deletion does.
        QCOMPARE(box.last().titolo, TitoloErrore);
        QCOMPARE(box.last().icona, Icona::Critica);
        // The reason in plain words, the driver's text after it.
        QVERIFY2(box.last().testo.contains(MotivoErrore(CausaErrore::SenzaTabelle) +
                                           QStringLiteral("\nDettaglio per l'amministratore: ")),
                 qPrintable(box.last().testo));
        // None of the boxes may report success before or beside the error.
        for (const BoxMostrato& b : box)
            QVERIFY2(!b.testo.contains(QLatin1String("correttamente")), qPrintable(b.testo));
        QCOMPARE(Griglia(w)->rowCount(), 1);
        QCOMPARE(Griglia(w)->item(0, 1)->text(), QStringLiteral("Lett_Leg"));
        QVERIFY(a.shell.chiamate.isEmpty());
    }

    void senzaConnessione_data()
    {
        QTest::addColumn<QString>("azione");
        for (const char* azione : {"cmdAggiungi", "cmdAssocia", "cmdVisualizza", "doppio clic"})
            QTest::newRow(azione) << QString::fromLatin1(azione);
    }
    // Without the main connection the window says that the database cannot be reached, and why, at
    // its opening and at every command, and asks for nothing that would then be lost.
    void senzaConnessione()
    {
        QFETCH(QString, azione);
        // Has to exist before the window, whose constructor already shows a message box.
        DialoghiProva dialoghi;
        ChiudiConnessione(CnPrincipale);
        // Built after the connection is closed, since the second part is the reason recorded for
        // the closed connection.
        const QString atteso = QStringLiteral("Impossibile connettersi al database 'Dovi'.\n") +
                               MotivoConnessioneChiusa(CnPrincipale);
        SysManModelli w;
        QCOMPARE(TestiMessaggi(dialoghi), QStringList{atteso});
        QCOMPARE(dialoghi.Messaggi().first().titolo, TitoloErrore);
        QCOMPARE(dialoghi.Messaggi().first().icona, Icona::Critica);

        // Removes the message of the opening, so that the count at the end concerns the command
        // alone.
        dialoghi.Pulisci();
        dialoghi.testi << QStringLiteral("Nuovo") << QStringLiteral("Descrizione");
        dialoghi.file << QStringLiteral("/etc/hostname");
        // A row to act on, as if the list had been read before the connection went.
        Griglia(w)->item(0, 0)->setText(QStringLiteral("7"));
        if (azione == QLatin1String("doppio clic"))
            emit Griglia(w)->cellDoubleClicked(0, 2);
        else
            Clic(w, azione.toLatin1().constData());
        // `mostrati` also holds input boxes and file dialogs, so a count of one proves that the
        // command asked for nothing before it gave the message.
        QCOMPARE(dialoghi.mostrati.size(), 1);
        QCOMPARE(dialoghi.UltimoMessaggio(), atteso);
    }

    void nomeCopia_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("semplice") << QStringLiteral("Fax_Leg") << QStringLiteral("doc")
                                  << QStringLiteral("Fax_Leg.doc");
        // Slashes are replaced in both parts, the code and the type, and the dot is put between
        // them afterwards.
        QTest::newRow("barre") << QStringLiteral("/etc/passwd") << QStringLiteral("x/y")
                               << QStringLiteral("_etc_passwd.x_y");
        // The NUL character is joined in as a QChar, so the text goes on behind it; it is replaced
        // in the same way as a slash.
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")
                             << QStringLiteral("tif") << QStringLiteral("a_b.tif");
        // The code "." with an empty type would give "..", the parent folder, so both dots are
        // replaced.
        QTest::newRow("cartella superiore") << QStringLiteral(".") << QString() << QStringLiteral("__");
        // Two empty parts leave only the joining dot, which as a path means the folder itself; it
        // becomes "_".
        QTest::newRow("cartella stessa") << QString() << QString() << QStringLiteral("_");
        // This name gets an underscore in front and is otherwise kept. The next row shows that a
        // capital initial and an ending in capitals make no difference to that.
        QTest::newRow("impostazioni")
            << QStringLiteral("config") << QStringLiteral("cfg") << QStringLiteral("_config.cfg");
        QTest::newRow("installazione") << QStringLiteral("Installazione") << QStringLiteral("CFG")
                                       << QStringLiteral("_Installazione.CFG");
    }
    // The copy's name stays inside the copies' folder and leaves the program's own files alone.
    void nomeCopia()
    {
        QFETCH(QString, codice);
        QFETCH(QString, tipoDoc);
        QFETCH(QString, atteso);
        // Called on the class, so this test needs neither a window nor a database.
        QCOMPARE(SysManModelli::NomeCopia(codice, tipoDoc), atteso);
    }

    // "Esci" closes the window and tells the administrator's menu.
    void esci()
    {
        DialoghiProva dialoghi;
        SysManModelli w; // no database: an empty list, and the message that says so
        w.show();
        // Drops the message of the opening, so that the last check proves that closing asks and
        // reports nothing.
        dialoghi.Pulisci();
        // The spy records only what is emitted after its creation, so it has to be set up before
        // the click.
        QSignalSpy chiusa(&w, &SysManModelli::Chiusa);
        Clic(w, "cmdChiudi");
        QCOMPARE(chiusa.count(), 1);
        QVERIFY(!w.isVisible());
        QVERIFY(dialoghi.mostrati.isEmpty());
    }
};

// Supplies main with the application object that the widgets need. The moc include has to follow
// because the class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestSysManModelli)
#include "TestSysManModelli.moc"
