// The catalogue fields of the registration window and the company list, offscreen on both engines:
// which value each edit passes to the document, the checks on leaving a control, the limits, the
// similar-company message, the job-order box, the notes and the company picker and record.

#include "registration/AmbienteRegistrazione.h"

#include "data/Dati.h"
#include "data/Recordset.h"
#include "registration/Documento.h"
#include "registration/ElencoSocieta.h"
#include "registration/Inserimento.h"
#include "registration/Societa.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// Gives the controls of page 0 after loading an empty document with both keys 0. Rows that a test
// adds to the tables go in before this call, so they are there when the document and its page are
// loaded. The reference comes from the current window, so use it only while that window exists.
const ControlliScheda& NuovoDocumento()
{
    Inserimento& w = Inserimento::Corrente();
    DocumentoCorrente().ReLoad(0, 0, QStringLiteral("Compilato"));
    return w.Scheda(0);
}

// Delivers the focus-out event directly, so neither real focus nor a visible window is needed, and
// the handlers have finished when the call returns. sendEvent does not take ownership, which is
// why the event can live on the stack.
void Lascia(QWidget* controllo)
{
    QFocusEvent uscita(QEvent::FocusOut);
    QCoreApplication::sendEvent(controllo, &uscita);
}

// Reads the document, not the controls, so a comparison proves that an edit really arrived there.
// The table is rebuilt at each call and therefore holds current values. A name missing from it
// gives an empty string, so add a new field here before a row expects that field to be empty.
QString Campo(const QString& nome)
{
    const DatiDocumento& d = DocumentoCorrente().DatiCorrenti;
    const QHash<QString, QString> campi{{"Autore", d.Autore},       {"SA", d.SA},
                                        {"Redattore", d.Redattore}, {"SR", d.SR},
                                        {"Mittente", d.Mittente},   {"Tipologia", d.Tipologia},
                                        {"Attivita", d.Attivita},   {"Commessa", d.Commessa},
                                        {"Oggetto", d.Oggetto},     {"Riferimenti", d.Riferimenti}};
    return campi.value(nome);
}

// Gives one entry per grid row, in row order. A cell without an item counts as an empty string, so
// positions in the list still match row numbers.
QStringList Colonna(const QTableWidget* g, int colonna)
{
    QStringList valori;
    for (int r = 0; r < g->rowCount(); ++r)
        valori << (g->item(r, colonna) ? g->item(r, colonna)->text() : QString());
    return valori;
}

} // namespace

// Each test has a _data partner that adds its rows for the engines, through PerMotore when there
// are cases to tell apart and RigheMotori when there are none. AMBIENTE() comes before any use of
// the tables or the window and introduces "a", whose dialoghi records the messages shown and
// supplies queued answers.
class TestCatalogo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each typed value reaches the document when the table knows it; what it does not know clears
    // the field, except the company, which keeps the previous one.
    void valoriNelDocumento_data()
    {
        // The engine is the first column and PerMotore fills it, so the lambdas start from the
        // second column. Values must be streamed in the order in which the columns are declared.
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("attesi"); // key=value
        // The document keeps the spelling as typed, while the initials are still found: the lookup
        // ignores case but does not rewrite the name.
        PerMotore("autore in altre maiuscole", [](QTestData& r) {
            r << "cmbAutore" << "LAURA BIANCHI" << QStringList{"Autore=LAURA BIANCHI", "SA=CD"};
        });
        PerMotore("autore sconosciuto", [](QTestData& r) { r << "cmbAutore" << "nessuno" << QStringList{"Autore=", "SA="}; });
        PerMotore("redattore", [](QTestData& r) {
            r << "cmbRedattore" << "mario rossi" << QStringList{"Redattore=mario rossi", "SR=ab"};
        });
        // The test has already set "Clienti", so the empty result means that the partial text
        // removed a stored value, not that nothing was ever stored.
        PerMotore("tipologia a meta", [](QTestData& r) { r << "cmbTipologia" << "Clien" << QStringList{"Tipologia="}; });
        // "Ordini" is refused because the type is "Clienti"; the first expectation checks that
        // refusing the activity leaves the type alone.
        PerMotore("attivita di un altro tipo", [](QTestData& r) {
            r << "cmbAttivita" << "Ordini" << QStringList{"Tipologia=Clienti", "Attivita="};
        });
        PerMotore("societa registrata", [](QTestData& r) {
            r << "cmbMittDest" << "Logistica Padana" << QStringList{"Mittente=Logistica Padana"};
        });
        // The expected name is the one the test types before the row's own text. Change the two
        // together.
        PerMotore("societa sconosciuta", [](QTestData& r) {
            r << "cmbMittDest" << "Nuova S.r.l." << QStringList{"Mittente=Comune di Crema"};
        });
        // This name must stay identical to the one inserted as F3 in the test body, because only a
        // registered company replaces the previous one.
        PerMotore("apostrofo e segni", [](QTestData& r) {
            r << "cmbMittDest" << "L'Arte - Ferro ÷ Vetro + Co & Figli" << QStringList{"Mittente=L'Arte - Ferro ÷ Vetro + Co & Figli"};
        });
        PerMotore("oggetto", [](QTestData& r) { r << "txtOggetto" << "Nota dell'ufficio" << QStringList{"Oggetto=Nota dell'ufficio"}; });
    }
    void valoriNelDocumento()
    {
        QFETCH(QString, controllo);
        QFETCH(QString, testo);
        QFETCH(QStringList, attesi);
        AMBIENTE();
        Inserisci("fornitori", {"Codice", "Descrizione"}, {"F3", "L'Arte - Ferro ÷ Vetro + Co & Figli"});
        const ControlliScheda& s = NuovoDocumento();
        // These two edits give the document known values, so that a row can tell "cleared" from
        // "kept". The type has to come before any activity, since it decides which activities are
        // offered.
        s.cmbMittDest->setEditText(QStringLiteral("Comune di Crema"));
        s.cmbTipologia->setEditText(QStringLiteral("Clienti"));
        // The activity list is refilled as a direct effect of the type edit, with no event loop in
        // between.
        QCOMPARE(s.cmbAttivita->count(), 2);
        QWidget* c = s.Pagina->findChild<QWidget*>(controllo);
        QVERIFY(c);
        // Anything that is not a combo box is taken to be a line edit, so a row for another kind
        // of control needs its own branch. setText emits textChanged but not textEdited, so the
        // document must follow the former for the subject row to pass.
        if (auto* combo = qobject_cast<QComboBox*>(c))
            combo->setEditText(testo);
        else
            qobject_cast<QLineEdit*>(c)->setText(testo);
        // Splits at the first "=" only: "SA=CD" gives key "SA" and value "CD", "Autore=" gives an
        // empty value, and a later "=" would stay in the value.
        for (const QString& atteso : attesi) {
            const QString chiave = atteso.section(u'=', 0, 0);
            QCOMPARE(Campo(chiave), atteso.section(u'=', 1));
        }
    }

    // Leaving the controls: a found type or person is stored again, an activity missing for the type
    // is cleared, and an unknown name is left alone.
    void uscitaDaiControlli_data() { RigheMotori(); }
    void uscitaDaiControlli()
    {
        AMBIENTE();
        const ControlliScheda& s = NuovoDocumento();
        s.cmbTipologia->setEditText(QStringLiteral("Clienti"));
        s.cmbAttivita->setEditText(QStringLiteral("Offerte"));
        QCOMPARE(Campo("Attivita"), QStringLiteral("Offerte"));
        // Empties the type in the document behind the box's back. The box still shows "Clienti",
        // so only the check on leaving can bring the value back.
        DocumentoCorrente().Update(QStringLiteral("Tipologia"), QString());
        Lascia(s.cmbTipologia);
        QCOMPARE(Campo("Tipologia"), QStringLiteral("Clienti"));
        // The type changes under the activity without its box changing: leaving it clears it.
        s.cmbTipologia->setEditText(QStringLiteral("Fornitori"));
        s.cmbAttivita->setEditText(QStringLiteral("Offerte"));
        Lascia(s.cmbAttivita);
        QCOMPARE(Campo("Attivita"), QString());
        DocumentoCorrente().Update(QStringLiteral("Redattore"), QStringLiteral("altro"));
        s.cmbRedattore->setEditText(QStringLiteral("sconosciuto"));
        // The edit above already clears the field because the name is unknown. The value is put
        // back so that the next check sees only what leaving the box does.
        DocumentoCorrente().Update(QStringLiteral("Redattore"), QStringLiteral("altro"));
        Lascia(s.cmbRedattore);
        QCOMPARE(Campo("Redattore"), QStringLiteral("altro"));
    }

    // Similar names on leaving the company box: two or more names with the same stem are listed. A
    // registered name, in whatever case, becomes the document's company.
    void societaSimili_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("mittente");
        // Shared opening of the expected message. Each similar company follows on its own line as
        // code, " - " and name. Rows that expect no message give a null QString, which compares
        // equal to an empty one.
        const QString intro =
            QStringLiteral("Si rilevano le seguenti 'omonimie' o 'parentele' con la Ragione Sociale selezionata");
        PerMotore("due con la stessa radice", [&](QTestData& r) {
            r << "Comune di Crema" << intro + "\nF1 - Comune di Crema\nF4 - Comune di Cremona" << "Comune di Crema";
        });
        // The new document has no company yet, and an unregistered name keeps the previous value,
        // hence the empty result. The similar names are listed all the same.
        PerMotore("non registrata, stessa radice", [&](QTestData& r) {
            r << "Comune di Lodi" << intro + "\nF1 - Comune di Crema\nF4 - Comune di Cremona" << "";
        });
        PerMotore("una sola", [](QTestData& r) { r << "Logistica Padana" << QString() << "Logistica Padana"; });
        PerMotore("senza spazi", [&](QTestData& r) {
            r << "Comune" << intro + "\nF1 - Comune di Crema\nF4 - Comune di Cremona" << "";
        });
        // As a wildcard, "100%" would match both "100 Servizi" (F5) and "100% Servizi" (F6) and
        // bring up the message. Taken literally it matches F6 alone, below the two names needed.
        PerMotore("percento letterale", [](QTestData& r) { r << "100% Servizi" << QString() << "100% Servizi"; });
        // An empty stem would match every company, so an empty box has to be left without a
        // search.
        PerMotore("vuota", [](QTestData& r) { r << "" << QString() << ""; });
        const QString societa = intro + "\nF7 - SOCIETÀ TANGENZIALI LOMBARDE S.P.A.\nF8 - Società Tangenziali Venete";
        // The box completes a registered name to its stored spelling.
        PerMotore("lettere accentate in minuscolo", [&](QTestData& r) {
            r << "società tangenziali lombarde s.p.a." << QString() << "SOCIETÀ TANGENZIALI LOMBARDE S.P.A.";
        });
        // The list holds F7 with a capital "À" and F8 with a small "à", so accented letters too
        // must match across case. The document receives F8 in its stored spelling.
        PerMotore("lettere accentate in maiuscolo", [&](QTestData& r) {
            r << "SOCIETÀ TANGENZIALI VENETE" << societa << "Società Tangenziali Venete";
        });
    }
    void societaSimili()
    {
        QFETCH(QString, testo);
        QFETCH(QString, messaggio);
        QFETCH(QString, mittente);
        AMBIENTE();
        // F1 is already in the environment's table. These rows supply the second match for
        // "Comune", the pair that tells a literal "%" from a wildcard, and the pair with accented
        // letters.
        Inserisci("fornitori", {"Codice", "Descrizione"}, {"F4", "Comune di Cremona"});
        Inserisci("fornitori", {"Codice", "Descrizione"}, {"F5", "100 Servizi"});
        Inserisci("fornitori", {"Codice", "Descrizione"}, {"F6", "100% Servizi"});
        Inserisci("fornitori", {"Codice", "Descrizione"}, {"F7", "SOCIETÀ TANGENZIALI LOMBARDE S.P.A."});
        Inserisci("fornitori", {"Codice", "Descrizione"}, {"F8", "Società Tangenziali Venete"});
        const ControlliScheda& s = NuovoDocumento();
        s.cmbMittDest->setEditText(testo);
        // Drops whatever was recorded during the edit, so that a message found below can only come
        // from leaving the box.
        a.dialoghi.Pulisci();
        Lascia(s.cmbMittDest);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), messaggio);
        // The title is read only when a message is expected, because last() must not be called on
        // an empty list.
        if (!messaggio.isEmpty())
            QCOMPARE(a.dialoghi.mostrati.last().titolo, QStringLiteral("Informazione:"));
        QCOMPARE(Campo("Mittente"), mittente);
    }

    // Subject and references are cut once to their column, with the message; at the limit they pass.
    void lunghezza_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<int>("lunghezza");
        QTest::addColumn<QString>("messaggio");
        // One character over the limit is the smallest text that is cut; the row with exactly 250
        // checks that the limit itself is still allowed.
        PerMotore("oggetto 251", [](QTestData& r) {
            r << "txtOggetto" << 251 << "Il testo inserito per l'Oggetto supera i 250 caratteri e verrà troncato";
        });
        PerMotore("oggetto 250", [](QTestData& r) { r << "txtOggetto" << 250 << QString(); });
        PerMotore("riferimenti 101", [](QTestData& r) {
            r << "txtRiferimenti" << 101 << "Il testo inserito per i Riferimenti supera i 100 caratteri e verrà troncato";
        });
    }
    void lunghezza()
    {
        QFETCH(QString, controllo);
        QFETCH(int, lunghezza);
        QFETCH(QString, messaggio);
        AMBIENTE();
        const ControlliScheda& s = NuovoDocumento();
        auto* testo = s.Pagina->findChild<QLineEdit*>(controllo);
        // Follows the control name, so a row for a third control needs its own limit here.
        const int limite = controllo == QLatin1String("txtOggetto") ? 250 : 100;
        // A character outside the basic plane first: it counts once and is not split.
        testo->setText(QStringLiteral("\U0001F4C4") + QString(lunghezza - 1, u'x'));
        // The leading character takes two UTF-16 units. With length 250 the QString holds 251
        // units but 250 characters, and must pass without a message; with 251 it holds 252 units
        // and is cut to 250 characters.
        a.dialoghi.Pulisci();
        Lascia(testo);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), messaggio);
        // The text is within its limit after the first cut, so leaving again must not add a second
        // message.
        Lascia(testo);
        QCOMPARE(a.dialoghi.mostrati.size(), messaggio.isEmpty() ? 0 : 1);
        QCOMPARE(testo->text().toUcs4().size(), std::min(lunghezza, limite));
        // Dropping the "txt" prefix turns the control name into the field name, "txtOggetto" into
        // "Oggetto". The document must hold the shortened text, not the one first typed.
        QCOMPARE(Campo(controllo.mid(3)), testo->text());
    }

    // The job-order box takes only digits and "-"; a known job order with an empty recipients list and
    // the rest complete asks for the proposal, and the label shows the whole description.
    void commessa_data() { RigheMotori(); }
    void commessa()
    {
        AMBIENTE();
        Inserisci("DocRisorse", {"Identifier", "CodMacroAttivita"}, {"amministratore", 10});
        const ControlliScheda& s = NuovoDocumento();
        s.cmbCommessa->setFocus();
        // Real key events are needed here, since setEditText bypasses the keyboard filtering. The
        // letters, dot, space and slash are dropped, leaving "7-07", which the document stores in
        // full form: the number padded to four digits and the year completed, "0007-2007".
        QTest::keyClicks(s.cmbCommessa, QStringLiteral("a7. /-07x"));
        QCOMPARE(s.cmbCommessa->currentText(), QStringLiteral("7-07"));
        QCOMPARE(Campo("Commessa"), QStringLiteral("0007-2007"));

        QTest::mouseDClick(s.lblCommessa, Qt::LeftButton);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("OGGETTO DELLA COMMESSA 0007-2007:\nPonte sull'Adda"));

        // Fills in the remaining fields, because the proposal is offered only once they are all
        // there.
        s.cmbMittDest->setEditText(QStringLiteral("Comune di Crema"));
        s.cmbTipologia->setEditText(QStringLiteral("Clienti"));
        s.cmbAttivita->setEditText(QStringLiteral("Offerte"));
        s.cmbRedattore->setEditText(QStringLiteral("mario rossi"));
        s.cmbAutore->setEditText(QStringLiteral("laura bianchi"));
        a.dialoghi.Pulisci();
        // Only one answer is queued. The first question uses up this No; the next one finds the
        // queue empty and counts as a yes.
        a.dialoghi.risposte.enqueue(Risposta::No);
        Lascia(s.cmbCommessa);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("Si desidera inserire la lista di distribuzione proposta da Dovi?"));
        QCOMPARE(s.ListUtentiInseriti->count(), 0);
        // Asked once for one change of the box: leaving it again does not ask.
        Lascia(s.cmbCommessa);
        QCOMPARE(a.dialoghi.mostrati.size(), 1);
        // Another change asks again when the box is left.
        s.cmbCommessa->setEditText(QStringLiteral("0007-2007"));
        Lascia(s.cmbCommessa); // yes this time
        QCOMPARE(a.dialoghi.mostrati.size(), 2);
        // Exactly one match: accepting the proposal must add this recipient, and must not add it
        // twice.
        QCOMPARE(s.ListUtentiInseriti->findItems(QStringLiteral("Segreteria - Per conoscenza - Non Letto - 0"),
                                                 Qt::MatchExactly).size(), 1);
        a.dialoghi.Pulisci();
        Lascia(s.cmbCommessa); // recipients chosen: no question
        QVERIFY(a.dialoghi.mostrati.isEmpty());
    }

    // "Note" shows the box, "Salva" stores its text and hides it again.
    void note_data() { RigheMotori(); }
    void note()
    {
        AMBIENTE();
        Inserimento& w = Inserimento::Corrente();
        DocumentoCorrente().ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        const ControlliGestione& g = w.Gestione();
        // A child of a hidden window always reports isVisible() as false, so the window must be
        // shown for the visibility checks to mean anything.
        w.show();
        QCOMPARE(g.cmdAnnotazioni->text(), QStringLiteral("Note"));
        QVERIFY(!g.txtAnnotazioni->isVisible());
        // The same button opens and saves: its caption and the visibility of the box change
        // together at each click.
        g.cmdAnnotazioni->click();
        QVERIFY(g.txtAnnotazioni->isVisible());
        QCOMPARE(g.cmdAnnotazioni->text(), QStringLiteral("Salva"));
        g.txtAnnotazioni->setPlainText(QStringLiteral("Richiamare l'ufficio & il 50% - subito"));
        g.cmdAnnotazioni->click();
        QVERIFY(!g.txtAnnotazioni->isVisible());
        QCOMPARE(g.cmdAnnotazioni->text(), QStringLiteral("Note"));
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Annotazioni, QStringLiteral("Richiamare l'ufficio & il 50% - subito"));
    }

    // The company list: every company by name, the filter (an apostrophe, "%" taken literally), and
    // the copy into the registration window's company box.
    void elencoSocieta_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("nomi");
        // The full list includes the companies already in the environment, sorted by name. A
        // company added there changes this expectation.
        PerMotore("tutte", [](QTestData& r) {
            r << "" << QStringList{"100% Servizi", "Comune di Crema", "L'Arte & C.", "Logistica Padana"};
        });
        // The filter matches inside the name and ignores case: "'ar" finds "L'Arte & C.".
        PerMotore("apostrofo", [](QTestData& r) { r << "'ar" << QStringList{"L'Arte & C."}; });
        PerMotore("per cento", [](QTestData& r) { r << "0%" << QStringList{"100% Servizi"}; });
        // With no match the grid still has one blank row, so the expected list holds one empty
        // string and is not itself empty.
        PerMotore("nessuna", [](QTestData& r) { r << "zzz" << QStringList{""}; });
    }
    void elencoSocieta()
    {
        QFETCH(QString, filtro);
        QFETCH(QStringList, nomi);
        AMBIENTE();
        Inserisci("fornitori", {"Codice", "Descrizione", "Comune"}, {"F7", "L'Arte & C.", "Lodi"});
        Inserisci("fornitori", {"Codice", "Descrizione"}, {"F8", "100% Servizi"});
        const ControlliScheda& s = NuovoDocumento();
        s.cmbMittDest->setEditText(QStringLiteral("Logistica Padana"));
        // The dialog is never executed, so its actions can be driven directly. Being on the stack,
        // it is destroyed at the end of the test and detaches itself from its parent window.
        ElencoSocieta elenco(&Inserimento::Corrente());
        QCOMPARE(elenco.windowTitle(), QStringLiteral(" Dovi (Ver. Febbraio 2007) -  Elenco società"));
        auto* griglia = elenco.findChild<QTableWidget*>(QStringLiteral("MSHFSocieta"));
        QCOMPARE(griglia->horizontalHeaderItem(1)->text(), QStringLiteral("Ragione Sociale"));
        QVERIFY(griglia->isColumnHidden(0));
        elenco.findChild<QComboBox*>(QStringLiteral("cmbFornitore"))->setEditText(filtro);
        QCOMPARE(Colonna(griglia, 1), nomi);

        // The dash stands for "no signal received". An empty string would not do, because the row
        // without matches really does emit an empty name.
        QString scelta = QStringLiteral("-");
        connect(&elenco, &ElencoSocieta::SocietaScelta, this, [&](const QString& nome) { scelta = nome; });
        elenco.SMInserisci->trigger(); // nothing current yet
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("Selezionare una società."));
        QCOMPARE(a.dialoghi.mostrati.last().titolo, QStringLiteral("Errore:"));
        QCOMPARE(scelta, QStringLiteral("-"));
        // The selection reads the current cell, so it is set first. Emitting the signal directly
        // avoids depending on mouse positions in a grid that is not on screen.
        griglia->setCurrentCell(0, 1);
        Q_EMIT griglia->cellDoubleClicked(0, 1);
        QCOMPARE(scelta, nomi.first());
        QCOMPARE(elenco.result(), int(QDialog::Accepted));
    }

    // The "..." button: the picked name goes through the company box to the document.
    void pulsanteSocieta_data() { RigheMotori(); }
    void pulsanteSocieta()
    {
        AMBIENTE();
        Inserisci("fornitori", {"Codice", "Descrizione"}, {"F7", "L'Arte & C."});
        const ControlliScheda& s = NuovoDocumento();
        // Must be scheduled before the click, which does not return until the modal list closes.
        // The timer fires inside the dialog's own event loop; without it the test would wait there
        // for a user.
        QTimer::singleShot(0, [] {
            auto* elenco = qobject_cast<ElencoSocieta*>(QApplication::activeModalWidget());
            QVERIFY(elenco);
            auto* griglia = elenco->findChild<QTableWidget*>(QStringLiteral("MSHFSocieta"));
            // Finds the row by name, so the test does not depend on the sort order. The cell must
            // become current before the action is triggered, or the list answers with its "select
            // a company" message.
            griglia->setCurrentCell(griglia->findItems(QStringLiteral("L'Arte & C."), Qt::MatchExactly).first()->row(), 1);
            elenco->SMInserisci->trigger();
        });
        s.cmdElencoSocieta->click();
        QCOMPARE(s.cmbMittDest->currentText(), QStringLiteral("L'Arte & C."));
        QCOMPARE(Campo("Mittente"), QStringLiteral("L'Arte & C."));
    }

    // The company record: keys without regard to case, code and name not editable, the question and
    // the write of the changed row; an unknown code changes nothing.
    void societa_data() { RigheMotori(); }
    void societa()
    {
        AMBIENTE();
        Inserisci("fornitori", {"Codice", "Descrizione", "Telefono", "email"},
                  {"F7", "L'Arte & C.", "0373 1", "vecchio@arte.it"});
        Societa soc;
        soc.Load(QStringLiteral("F7"));
        QCOMPARE(soc.SocietaCorrente().Descrizione, QStringLiteral("L'Arte & C."));
        // The inserted row gives no address, and a column without a value must read as an empty
        // string.
        QCOMPARE(soc.SocietaCorrente().Indirizzo, QString());
        // Both changes are ignored, so the record stays unmodified and the Save that follows has
        // nothing to ask about.
        soc.Update(QStringLiteral("Descrizione"), QStringLiteral("Altro nome"));
        soc.Update(QStringLiteral("CODICE"), QStringLiteral("F9"));
        soc.Save();
        QVERIFY(a.dialoghi.mostrati.isEmpty());
        soc.Update(QStringLiteral("EMAIL"), QStringLiteral("nuovo+d'arte@arte.it"));
        // Answering No writes nothing but keeps the edit pending, which is why the second Save can
        // still store it. That one has no queued answer and goes through as a yes, after which the
        // record is emptied.
        a.dialoghi.risposte.enqueue(Risposta::No);
        soc.Save();
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("Salvare le modifiche apportate?"));
        QCOMPARE(soc.SocietaCorrente().Email, QStringLiteral("nuovo+d'arte@arte.it"));
        soc.Save();
        QCOMPARE(soc.SocietaCorrente().Codice, QString());
        // Reads the row back from the table, since the record in memory is empty by now. The phone
        // and name check that saving the e-mail leaves the other columns as they were.
        Recordset rs;
        ApriRecordset(rs, CnPrincipale, Sql("SELECT * FROM fornitori WHERE Codice = 'F7'"));
        QCOMPARE(rs.Testo(QStringLiteral("email")), QStringLiteral("nuovo+d'arte@arte.it"));
        QCOMPARE(rs.Testo(QStringLiteral("Telefono")), QStringLiteral("0373 1"));
        QCOMPARE(rs.Testo(QStringLiteral("Descrizione")), QStringLiteral("L'Arte & C."));
        rs.Chiudi();

        Societa ignota;
        // The apostrophe also checks that a code is passed to the query as data. No row matches,
        // so the record stays empty, and an update on it must not bring one into being.
        ignota.Load(QStringLiteral("X'1"));
        ignota.Update(QStringLiteral("fax"), QStringLiteral("1"));
        QCOMPARE(ignota.SocietaCorrente().Codice, QString());
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestCatalogo)
#include "TestCatalogo.moc"
