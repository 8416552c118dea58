// The registration window: opening from the main menu, its preparation for both tabs, the rights
// and the step lamps, offscreen on both engines.

#include "registration/AmbienteRegistrazione.h"

#include "common/CampoData.h"
#include "common/Colori.h"
#include "consultation/ElencoDocumenti.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "login/Menu.h"
#include "registration/ControlloProcesso.h"
#include "registration/Documento.h"
#include "registration/Inserimento.h"
#include "joborders/ElencoCommesse.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QTextEdit>

namespace {

// The texts come in the order the control shows them, so a comparison with a QStringList checks
// sorting and duplicates as well as content.
QStringList Voci(const QComboBox* c)
{
    QStringList voci;
    for (int i = 0; i < c->count(); ++i)
        voci << c->itemText(i);
    return voci;
}

QStringList Voci(const QListWidget* l)
{
    QStringList voci;
    for (int i = 0; i < l->count(); ++i)
        voci << l->item(i)->text();
    return voci;
}

// The catalogue of a new outgoing document filled through its controls, without recipients.
void CompilaCatalogo(QWidget* p)
{
    // Text is set through the edit field, as if typed, so the boxes' own handling passes it on to
    // the document. The values have to exist in their tables: controlliCatalogo shows that an
    // unknown type leaves the field empty. Job order, author and writer are left as they were.
    Controllo<QComboBox>(p, "cmbMittDest")->setEditText(QStringLiteral("Comune di Crema"));
    Controllo<QLineEdit>(p, "txtOggetto")->setText(QStringLiteral("Sopralluogo"));
    Controllo<QComboBox>(p, "cmbTipologia")->setEditText(QStringLiteral("Clienti"));
    Controllo<QComboBox>(p, "cmbAttivita")->setEditText(QStringLiteral("Offerte"));
}

// The list shows its parts joined by " - ", while the document stores them joined by " ÷ ". The
// item is added to the control directly, so UpdateDistribution() has to follow to make the
// document read the list again: "laura bianchi - Urgente - Non letto" becomes "laura bianchi ÷
// Urgente ÷ Non letto".
void AggiungiDestinatario(QWidget* p, const QString& voce)
{
    Controllo<QListWidget>(p, "ListUtentiInseriti")->addItem(voce);
    DocumentoCorrente().UpdateDistribution();
}

} // namespace

// Qt Test runs each private slot as a test and repeats it for the rows made by the slot with the
// same name plus "_data". Tests reach the menu, the window and the document through shared current
// instances, so a window left over from one row could be seen by the next.
class TestInserimento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new document from the main menu: the defaults of the secretariat and of everyone else.
    void nuovoDocumento_data()
    {
        // The engine has to be the first column: the row functions passed to PerMotore add only
        // the values after it, in the order of the columns declared here.
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("utente");
        QTest::addColumn<bool>("ingresso");
        PerMotore("segreteria", [](QTestData& r) { r << "Segreteria" << true; });
        PerMotore("impiegato del protocollo", [](QTestData& r) { r << "PROTOCOLLO" << true; });
        PerMotore("altro utente", [](QTestData& r) { r << "mario rossi" << false; });
    }
    void nuovoDocumento()
    {
        QFETCH(QString, utente);
        QFETCH(bool, ingresso);
        AMBIENTE_UTENTE(utente);
        Menu& menu = Menu::Corrente();
        menu.show();
        Controllo<QPushButton>(&menu, "cmdNuovoDocumento")->click();
        // Checked before Corrente() is called: controlliPresenti gets a window from Corrente()
        // right after a reset, so a window obtained that way would not prove that the button had
        // opened one.
        QVERIFY(Inserimento::Caricato());
        Inserimento* w = &Inserimento::Corrente();
        QVERIFY(w->isVisible());
        QVERIFY(!menu.isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral(" Dovi (Ver. Febbraio 2007) -  Acquisizione documenti"));

        QTabWidget* schede = Controllo<QTabWidget>(w, "SSTabSessioni");
        QCOMPARE(schede->currentIndex(), 0);
        QCOMPARE(schede->tabText(0), QStringLiteral("Acquisizione documenti"));
        QVERIFY(!schede->isTabVisible(1));
        // Both pages hold controls with the same names, so look-ups start from a page and not from
        // the window. A search from the window could return the control of the other tab.
        QWidget* p = schede->widget(0);
        QCOMPARE(Controllo<QRadioButton>(p, "OptIn")->isChecked(), ingresso);
        QCOMPARE(Controllo<QRadioButton>(p, "OptOut")->isChecked(), !ingresso);
        QCOMPARE(Controllo<QLabel>(p, "lblMittDest")->text(),
                 ingresso ? QStringLiteral("Mittente") : QStringLiteral("Destinatario"));
        // Author and writer belong to outgoing documents only, so for an incoming one their boxes,
        // labels and "me" buttons disappear together.
        for (const char* nome : {"cmbAutore", "cmbRedattore", "lblAutore", "lblRedattore", "cmdMeAut", "cmdMeRed"})
            QCOMPARE(Controllo<QWidget>(p, nome)->isVisible(), !ingresso);
        // A reference, not a copy: the checks below read the document's present values.
        const DatiDocumento& d = DocumentoCorrente().DatiCorrenti;
        QCOMPARE(d.InOut, ingresso ? QStringLiteral("In") : QStringLiteral("Out"));
        if (ingresso) {
            QCOMPARE(Controllo<QComboBox>(p, "cmbAutore")->currentText(), QString());
            QCOMPARE(d.Autore, QString());
            QCOMPARE(d.SR, QString());
        } else {
            // The box shows the capitalised name while the document's field keeps it in lower
            // case, hence the two spellings in the checks below.
            QCOMPARE(Controllo<QComboBox>(p, "cmbAutore")->currentText(), QStringLiteral("Mario Rossi"));
            QCOMPARE(Controllo<QComboBox>(p, "cmbRedattore")->currentText(), QStringLiteral("Mario Rossi"));
            QCOMPARE(d.Autore, QStringLiteral("mario rossi"));
            QCOMPARE(d.Redattore, QStringLiteral("mario rossi"));
            QCOMPARE(d.SA, QStringLiteral("AB"));
            QCOMPARE(d.SR, QStringLiteral("ab"));
        }
        // The expected day is fixed, so the program's today has to be 5 March 2007 in this
        // environment and not the real date. The document keeps the same day as text with the day
        // first, "05/03/2007".
        QCOMPARE(Controllo<CampoData>(p, "DTPDataRic")->Valore(), QDate(2007, 3, 5));
        QCOMPARE(Controllo<CampoData>(p, "DTPDataDoc")->Valore(), QDate(2007, 3, 5));
        QCOMPARE(d.DataRic, QStringLiteral("05/03/2007"));
        QLabel* numero = Controllo<QLabel>(p, "lblNrProtocollo");
        QCOMPARE(numero->text(), QStringLiteral("non assegnato"));
        // The colour sets apart a number still to be assigned; passi() expects 0x000000 once the
        // document is reserved.
        QCOMPARE(ColoreTesto(numero), quint32(0x0000FF));
        // Lists of the shown tab: active users only, job orders newest first.
        QCOMPARE(Voci(Controllo<QComboBox>(p, "cmbAutore")),
                 (QStringList{"amministratore", "laura bianchi", "mario rossi", "Segreteria"}));
        // The order follows the year first and then the number. A plain descending sort of the
        // texts would put "1005-2006" on top, before "0012-2007".
        QCOMPARE(Voci(Controllo<QComboBox>(p, "cmbCommessa")), (QStringList{"0012-2007", "0007-2007", "1005-2006"}));
        QCOMPARE(Voci(Controllo<QComboBox>(p, "cmbTipologia")), (QStringList{"Clienti", "Fornitori"}));
        // With no recipients chosen the list offers all four active users; documentoEsistente
        // shows that users already chosen are taken out of it.
        QCOMPARE(Voci(Controllo<QListWidget>(p, "ListUtenti")).size(), 4);
        QCOMPARE(Controllo<QComboBox>(p, "cmbMittDest")->toolTip(), QString());
        QCOMPARE(Controllo<QPushButton>(p, "cmdPrenota")->toolTip(),
                 QStringLiteral("Cliccando sul bottone 'PRENOTA', è possibile assegnare un nuovo numero di protocollo "
                                "al documento in fase di acquisizione."));
        // Nothing can be done with an incomplete catalogue.
        QVERIFY(!Controllo<QPushButton>(p, "cmdPrenota")->isEnabled());
        QCOMPARE(ColoreSfondo(Controllo<QFrame>(p, "ShapePrenotazione")), LampadaSpenta);
        // The hidden tab is closed for input.
        QWidget* p1 = schede->widget(1);
        // Every control listed here also exists on the page in use, so disabling by name alone
        // would not be enough. The name is passed as the failure message because the loop would
        // otherwise hide which control failed.
        for (const char* nome : {"OptIn", "cmbCommessa", "txtOggetto", "ListUtenti", "cmdTrasmetti", "cmdChiudi",
                                 "cmdAnnotazioni", "cmdNoteSystemManager"})
            QVERIFY2(!Controllo<QWidget>(p1, nome)->isEnabled(), nome);

        // Closing returns to the menu and leaves no working row.
        QCOMPARE(RigheLavoro().size(), 1);
        w->close();
        // Closing only schedules the window's deletion. No event loop runs between these lines, so
        // the deferred deletes are delivered by hand, and only then can Caricato() turn false.
        // From here on w and the pages taken from it must not be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Inserimento::Caricato());
        QVERIFY(menu.isVisible());
        QCOMPARE(RigheLavoro(), QStringList());
        Menu::Reimposta();
    }

    // A new document annulled meanwhile: its closing releases it and shows the consultation window,
    // opened for the purpose; closing that brings the menu back.
    void nuovoDocumentoAnnullato_data() { RigheMotori(); }
    void nuovoDocumentoAnnullato()
    {
        AMBIENTE();
        Menu& menu = Menu::Corrente();
        menu.show();
        Controllo<QPushButton>(&menu, "cmdNuovoDocumento")->click();
        QVERIFY(Inserimento::Caricato());
        QCOMPARE(RigheLavoro().size(), 1);
        // The state changes directly in the table, without the window being told, so the window
        // can learn of it only by reading the database when it closes. The statement has no WHERE
        // and touches every row of tbControlli.
        Esegui(CnPrincipale, Sql("UPDATE tbControlli SET Stato = 'Annullato'"));
        Inserimento::Corrente().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Inserimento::Caricato());
        QCOMPARE(RigheLavoro(), QStringList());
        QVERIFY(!menu.isVisible());
        QVERIFY(ElencoDocumenti::Caricato());
        QVERIFY(ElencoDocumenti::Corrente().isVisible());
        // The closing has to be silent. If a box does appear, its text is printed as the reason
        // for the failure.
        QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
        ElencoDocumenti::Corrente().close();
        // The menu has to be back as soon as close() returns, before the deferred deletion of the
        // consultation window is delivered below.
        QVERIFY(menu.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Menu::Reimposta();
    }

    // The menu's button on a failing database: a message, the menu stays, nothing is left.
    void nuovoDocumentoDatabaseGuasto_data() { RigheMotori(); }
    void nuovoDocumentoDatabaseGuasto()
    {
        AMBIENTE();
        // The table is dropped after the environment has been set up and before the click, so the
        // failure happens while the window is being prepared.
        Esegui(CnPrincipale, Sql("DROP TABLE Entita"));
        Menu& menu = Menu::Corrente();
        menu.show();
        Controllo<QPushButton>(&menu, "cmdNuovoDocumento")->click();
        // Lets a window abandoned halfway be destroyed before the test asks whether one is still
        // loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Inserimento::Caricato());
        QVERIFY(menu.isVisible());
        // Exactly one box: the same failure must not be reported again by a caller further up.
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Errore:"));
        QCOMPARE(RigheLavoro(), QStringList());
        Menu::Reimposta();
    }

    // A stored document opens on the second tab with its saved values, and loading it does not
    // count as a change.
    void documentoEsistente_data() { RigheMotori(); }
    void documentoEsistente()
    {
        AMBIENTE();
        Inserimento& w = CaricaFinestra();
        // The first argument picks the tab, 1 for a stored document and 0 for a new one. The
        // second is the document's key, which is 0 for a new document, and the third is the state
        // it starts with.
        DocumentoCorrente().ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        QCOMPARE(w.windowTitle(), QStringLiteral(" Dovi (Ver. Febbraio 2007) -  Gestione documenti"));
        QTabWidget* schede = Controllo<QTabWidget>(&w, "SSTabSessioni");
        QCOMPARE(schede->currentIndex(), 1);
        QVERIFY(!schede->isTabVisible(0));
        QWidget* p = schede->widget(1);
        QVERIFY(Controllo<QRadioButton>(p, "OptOut")->isChecked());
        QCOMPARE(Controllo<QLabel>(p, "lblMittDest")->text(), QStringLiteral("Destinatario"));
        QCOMPARE(Controllo<CampoData>(p, "DTPDataRic")->Valore(), QDate(2011, 2, 1));
        QCOMPARE(Controllo<CampoData>(p, "DTPDataDoc")->Valore(), QDate(2011, 1, 28));
        QCOMPARE(Controllo<QComboBox>(p, "cmbCommessa")->currentText(), QStringLiteral("1005-2006"));
        QCOMPARE(Controllo<QLabel>(p, "lblCommessa")->text().size(), 62);
        // The stored subject, not the job order's description.
        QCOMPARE(Controllo<QLineEdit>(p, "txtOggetto")->text(), QStringLiteral("Consegna elaborati"));
        QCOMPARE(Controllo<QComboBox>(p, "cmbAttivita")->currentText(), QStringLiteral("Verbali"));
        QCOMPARE(Controllo<QComboBox>(p, "cmbMittDest")->currentText(), QStringLiteral("Comune di Crema"));
        // The number appears with four digits as long as the document is untouched; the first
        // change, further down, rewrites the same number with five.
        QCOMPARE(Controllo<QLabel>(p, "lblNrProtocollo")->text(), QStringLiteral("0012-2011 AB/cd"));
        QCOMPARE(Controllo<QTextEdit>(p, "txtNoteSystemManager")->toPlainText(),
                 QStringLiteral("Visto dall'amministratore"));
        QCOMPARE(Controllo<QTextEdit>(p, "txtAnnotazioni")->toPlainText(), QString());
        QVERIFY(!Controllo<QTextEdit>(p, "txtAnnotazioni")->isVisible());
        QCOMPARE(Voci(Controllo<QListWidget>(p, "ListUtentiInseriti")),
                 (QStringList{"laura bianchi - Urgente - Non letto", "Segreteria - Per conoscenza - Letto"}));
        // Of the four active users, the two recipients are missing here, so nobody can be chosen
        // twice.
        QCOMPARE(Voci(Controllo<QListWidget>(p, "ListUtenti")), (QStringList{"amministratore", "mario rossi"}));
        // Loading fills the same controls whose changes mark the document as modified, so the
        // filling must not leave that mark behind. The edit below shows that a later change does
        // set it.
        QVERIFY(!DocumentoCorrente().Modified());

        // The first change shows the register's five-digit label and counts as a modification.
        Controllo<QLineEdit>(p, "txtRiferimenti")->setText(QStringLiteral("Rif. 4/2011"));
        QCOMPARE(Controllo<QLabel>(p, "lblNrProtocollo")->text(), QStringLiteral("00012-2011 AB/cd"));
        QVERIFY(DocumentoCorrente().Modified());
    }

    // A saved model laid over a new document: dates today, fields the model leaves empty kept.
    void modelloSuNuovoDocumento_data() { RigheMotori(); }
    void modelloSuNuovoDocumento()
    {
        AMBIENTE();
        // The model gives a writer, a subject and a recipient but no author or dates, which allows
        // both cases to be checked: given fields replace those of the document, the others stay.
        // Its own author is stored as "mariorossi", the user's name without the blank.
        Inserisci(QStringLiteral("TbDocumenti_Models"),
                  {QStringLiteral("Model_Name"), QStringLiteral("Model_Author"), QStringLiteral("InOut"),
                   QStringLiteral("Redattore"), QStringLiteral("Oggetto"), QStringLiteral("Distribuzione")},
                  {"Verbale", "mariorossi", "Out", "laura bianchi", "Verbale di cantiere",
                   "Segreteria ÷ Urgente ÷ Non letto"});
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        // The first load creates the new document and fills the list of models; the second, with
        // the model's name, lays the model over it.
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        QWidget* p = w.SSTabSessioni()->widget(0);
        QCOMPARE(Voci(Controllo<QComboBox>(p, "cmbModels")), QStringList{"Verbale"});
        // Moves the date away from today, so that the check after the second load proves that it
        // was set again and not merely left alone.
        Controllo<CampoData>(p, "DTPDataDoc")->ImpostaValore(QDate(2007, 1, 2));
        doc.ReLoad(0, 0, QStringLiteral("Compilato"), QStringLiteral("Verbale"));
        // A new document built from a model gets the title used for stored documents, although it
        // stays on the first tab.
        QCOMPARE(w.windowTitle(), QStringLiteral(" Dovi (Ver. Febbraio 2007) -  Gestione documenti"));
        QCOMPARE(Controllo<CampoData>(p, "DTPDataDoc")->Valore(), QDate(2007, 3, 5));
        QCOMPARE(Controllo<QComboBox>(p, "cmbAutore")->currentText(), QStringLiteral("Mario Rossi"));
        // The writer comes from the model and replaces the current user, while the author above
        // keeps him because the model names none.
        QCOMPARE(Controllo<QComboBox>(p, "cmbRedattore")->currentText(), QStringLiteral("laura bianchi"));
        QCOMPARE(Controllo<QLineEdit>(p, "txtOggetto")->text(), QStringLiteral("Verbale di cantiere"));
        QCOMPARE(Voci(Controllo<QListWidget>(p, "ListUtentiInseriti")), QStringList{"Segreteria - Urgente - Non letto"});
        QCOMPARE(doc.DatiCorrenti.Distribuzione, QStringLiteral("Segreteria ÷ Urgente ÷ Non letto"));
        QCOMPARE(Controllo<QLabel>(p, "lblNrProtocollo")->text(), QStringLiteral("non assegnato"));
        // Two loads leave a single working row: laying the model over the document must not
        // register it a second time.
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("0|Mario Rossi|Mariorossi|Compilato")});
    }

    // On a stored document the administrator and the secretariat get their buttons; the writer of
    // the document as loaded may associate again once it is complete.
    void diritti_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("utente");
        QTest::addColumn<bool>("riassocia");
        QTest::addColumn<bool>("amministrazione");
        PerMotore("amministratore", [](QTestData& r) { r << "Amministratore" << true << true; });
        // The name is spelt with a small initial here and a capital one in nuovoDocumento: rights
        // must not depend on the case of the user's name.
        PerMotore("segreteria", [](QTestData& r) { r << "segreteria" << true << false; });
        PerMotore("redattore", [](QTestData& r) { r << "laura bianchi" << true << false; });
        PerMotore("autore scritto diversamente", [](QTestData& r) { r << "mario rossi" << true << false; });
    }
    void diritti()
    {
        QFETCH(QString, utente);
        QFETCH(bool, riassocia);
        QFETCH(bool, amministrazione);
        AMBIENTE_UTENTE(utente);
        Inserimento& w = CaricaFinestra();
        DocumentoCorrente().ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        QWidget* p = w.SSTabSessioni()->widget(1);
        QCOMPARE(Controllo<QPushButton>(p, "cmdAssocia")->isEnabled(), riassocia);
        // These three are for the administrator alone; the row of the secretariat expects them to
        // be off.
        for (const char* nome : {"cmdNoteSystemManager", "cmdAnnulla", "cmdElimina"})
            QCOMPARE(Controllo<QPushButton>(p, nome)->isEnabled(), amministrazione);
        QVERIFY(Controllo<QPushButton>(p, "cmdAnnotazioni")->isEnabled());
        QVERIFY(Controllo<QPushButton>(p, "cmdTrasmetti")->isEnabled());
        QWidget* p0 = w.SSTabSessioni()->widget(0);
        // The counterpart of the check in nuovoDocumento: with a stored document on the second
        // tab, the steps of the first tab are closed.
        for (const char* nome : {"cmdPrenota", "cmdComponi_0", "cmdComponi_2", "cmdScansiona", "txtModello",
                                 "cmdTxtModelloLeft"})
            QVERIFY2(!Controllo<QWidget>(p0, nome)->isEnabled(), nome);
    }

    // The steps of a new document: the catalogue, then a recipient, then the reservation.
    void passi_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("utente");
        PerMotore("uscita", [](QTestData& r) { r << "mario rossi"; });
        PerMotore("segreteria", [](QTestData& r) { r << "Segreteria"; });
    }
    void passi()
    {
        QFETCH(QString, utente);
        AMBIENTE_UTENTE(utente);
        // The secretariat starts with an incoming document, which is scanned and associated. The
        // other user starts with an outgoing one, which is composed first. The expectations below
        // split on this.
        const bool segreteria = utente == QLatin1String("Segreteria");
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        QWidget* p = w.SSTabSessioni()->widget(0);
        // The control is looked up at each call, so both helpers report its state at that moment
        // and can be used again after every step.
        const auto lampada = [&](const char* nome) { return ColoreSfondo(Controllo<QFrame>(p, nome)); };
        const auto attivo = [&](const char* nome) { return Controllo<QWidget>(p, nome)->isEnabled(); };

        CompilaCatalogo(p);
        // The catalogue already counts as complete without a recipient, yet the reservation stays
        // closed until one is added below.
        QVERIFY(doc.AllRight(false, false));
        QCOMPARE(lampada("ShapePrenotazione"), LampadaSpenta);
        QVERIFY(!attivo("cmdPrenota"));

        AggiungiDestinatario(p, QStringLiteral("laura bianchi - Urgente - Non letto"));
        QCOMPARE(doc.DatiCorrenti.Distribuzione, QStringLiteral("laura bianchi ÷ Urgente ÷ Non letto"));
        QCOMPARE(lampada("ShapePrenotazione"), LampadaDaFare);
        QVERIFY(attivo("cmdPrenota"));

        // The state is set directly on the document, without pressing the button, so the lamps and
        // controls below have to follow from the state alone.
        doc.Update(QStringLiteral("Stato"), QStringLiteral("Prenotato"));
        QCOMPARE(lampada("ShapePrenotazione"), LampadaSpenta);
        QCOMPARE(lampada("ShapeComposizione"), LampadaDaFare);
        // Both kinds of document light the composition lamp, but only the incoming one can be
        // associated at once, as it needs no text composed beforehand.
        QCOMPARE(lampada("ShapeAssociazione"), segreteria ? LampadaDaFare : LampadaSpenta);
        QCOMPARE(ColoreTesto(Controllo<QLabel>(p, "lblNrProtocollo")), quint32(0x000000));
        for (const char* nome : {"cmdComponi_0", "cmdComponi_1", "cmdComponi_2", "cmdComponi_3", "txtModello",
                                 "cmdTxtModelloLeft", "cmdTxtModelloRight"})
            QCOMPARE(attivo(nome), !segreteria); // the secretariat's document is incoming
        QCOMPARE(attivo("cmdScansiona"), segreteria);
        QCOMPARE(attivo("cmdAssocia"), segreteria);
        QVERIFY(!attivo("cmdPrenota"));

        doc.Update(QStringLiteral("Stato"), QStringLiteral("Associato"));
        QCOMPARE(lampada("ShapeTrasmissione"), LampadaDaFare);
        QVERIFY(attivo("cmdTrasmetti"));
        // At this step the subject can still be edited, while the choice of the job order and of
        // the author is closed.
        QVERIFY(attivo("txtOggetto"));
        QVERIFY(!attivo("cmdElencoCommesse"));
        QVERIFY(!attivo("cmdMeAut"));

        // Without recipients no rule holds: the controls keep what they had.
        Controllo<QListWidget>(p, "ListUtentiInseriti")->clear();
        doc.UpdateDistribution();
        QVERIFY(attivo("cmdTrasmetti"));

        // The order matters: with the recipients gone, the new state changes no control yet.
        // Adding a recipient brings the rules back into force, and they then close the document
        // for "Distribuito".
        doc.Update(QStringLiteral("Stato"), QStringLiteral("Distribuito"));
        AggiungiDestinatario(p, QStringLiteral("Segreteria - Urgente - Non letto"));
        QVERIFY(!attivo("txtOggetto"));
        QVERIFY(!attivo("cmdTrasmetti"));
        QCOMPARE(lampada("ShapeTrasmissione"), LampadaSpenta);
    }

    // "Scanner" with missing data warns and scans nothing.
    void scannerDatiMancanti_data() { RigheMotori(); }
    void scannerDatiMancanti()
    {
        // The secretariat is used because its new document is incoming, the kind that gets
        // scanned.
        AMBIENTE_UTENTE(QStringLiteral("Segreteria"));
        Inserimento& w = CaricaFinestra();
        DocumentoCorrente().ReLoad(0, 0, QStringLiteral("Compilato"));
        // Called directly and not through the button, so the check of the data inside the method
        // itself is what gets tested.
        w.Scansiona();
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Errore:"));
        // An empty Tag and the unchanged state below show that the method stopped before it
        // started any step.
        QVERIFY(w.Tag.isEmpty());
        QCOMPARE(DocumentoCorrente().Stato(), QStringLiteral("Compilato"));
    }

    // Choosing "In" empties the author and writer and the recipients.
    void cambioVerso_data() { RigheMotori(); }
    void cambioVerso()
    {
        AMBIENTE();
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        QWidget* p = w.SSTabSessioni()->widget(0);
        // Gives the change of direction something to remove; otherwise the empty distribution
        // below would prove nothing.
        AggiungiDestinatario(p, QStringLiteral("laura bianchi - Urgente - Non letto"));
        // A click and not setChecked(), which would emit toggled() but never clicked().
        Controllo<QRadioButton>(p, "OptIn")->click();
        QCOMPARE(doc.DatiCorrenti.InOut, QStringLiteral("In"));
        for (const QString& campo : {doc.DatiCorrenti.Autore, doc.DatiCorrenti.SA, doc.DatiCorrenti.Redattore,
                                     doc.DatiCorrenti.SR, doc.DatiCorrenti.Distribuzione})
            QCOMPARE(campo, QString());
        QCOMPARE(Controllo<QListWidget>(p, "ListUtentiInseriti")->count(), 0);
        Controllo<QRadioButton>(p, "OptOut")->click();
        QCOMPARE(doc.DatiCorrenti.InOut, QStringLiteral("Out"));
        // isVisibleTo() tells whether the box would show if its page were shown, so the check does
        // not depend on the window being open on screen. The box is back but empty: returning to
        // "Out" does not restore the author removed before.
        QVERIFY(Controllo<QComboBox>(p, "cmbAutore")->isVisibleTo(p));
        QCOMPARE(Controllo<QComboBox>(p, "cmbAutore")->currentText(), QString());
        QCOMPARE(Controllo<QLabel>(p, "lblMittDest")->text(), QStringLiteral("Destinatario"));
    }

    // The catalogue checks: a value not in its table leaves the document's field empty (the
    // company keeps the previous one).
    void controlliCatalogo_data() { RigheMotori(); }
    void controlliCatalogo()
    {
        AMBIENTE();
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        QWidget* p = w.SSTabSessioni()->widget(0);
        // The comparison with the table ignores case: "clienti" matches "Clienti", and the
        // document keeps the text as typed.
        Controllo<QComboBox>(p, "cmbTipologia")->setEditText(QStringLiteral("clienti"));
        QCOMPARE(doc.DatiCorrenti.Tipologia, QStringLiteral("clienti"));
        QCOMPARE(Voci(Controllo<QComboBox>(p, "cmbAttivita")), (QStringList{"Offerte", "Verbali"}));
        // The whole value has to match: the beginning of a valid type empties the field.
        Controllo<QComboBox>(p, "cmbTipologia")->setEditText(QStringLiteral("Client"));
        QCOMPARE(doc.DatiCorrenti.Tipologia, QString());
        Controllo<QComboBox>(p, "cmbAutore")->setEditText(QStringLiteral("nessuno"));
        QCOMPARE(doc.DatiCorrenti.Autore, QString());
        QCOMPARE(doc.DatiCorrenti.SA, QString());
        Controllo<QComboBox>(p, "cmbMittDest")->setEditText(QStringLiteral("Comune di Crema"));
        // The company behaves differently from the other boxes: the shortened text matches
        // nothing, and the document keeps "Comune di Crema" from the line above.
        Controllo<QComboBox>(p, "cmbMittDest")->setEditText(QStringLiteral("Comune di Cr"));
        QCOMPARE(doc.DatiCorrenti.Mittente, QStringLiteral("Comune di Crema"));
        // The button repairs the field emptied by "nessuno": it writes the current user, and the
        // fields that depend on the author are filled again.
        Controllo<QPushButton>(p, "cmdMeAut")->click();
        QCOMPARE(Controllo<QComboBox>(p, "cmbAutore")->currentText(), QStringLiteral("Mario Rossi"));
        QCOMPARE(doc.DatiCorrenti.SA, QStringLiteral("AB"));
    }

    // The job-order button picks from the list: the code goes through the box's handling (the
    // document's job order and subject), the label shows the client. With the rest of the catalogue
    // filled and no recipients the pick asks for the proposal at once, while the list is still open,
    // and once: leaving the box afterwards does not ask again.
    void sceltaCommessa_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<bool>("completo");
        PerMotore("catalogo incompleto", [](QTestData& r) { r << false; });
        PerMotore("catalogo completo", [](QTestData& r) { r << true; });
    }
    void sceltaCommessa()
    {
        QFETCH(bool, completo);
        AMBIENTE();
        // Gives job order 0007-2007 a client of its own before the window loads, so that the label
        // checked below can come only from this row.
        Esegui(CnPrincipale, Sql("UPDATE Commesse SET Commitente = 'Comune di Lodi' WHERE NrProtocollo = 3"));
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        QWidget* p = w.SSTabSessioni()->widget(0);
        if (completo)
            CompilaCatalogo(p);
        QString modo;
        QStringList conElencoAperto;
        // Records the boxes that appear while the list is the active modal window, so that a
        // question asked after the list has closed would be missing from conElencoAperto.
        a.dialoghi.allaComparsa = [&](const BoxMostrato& box) {
            if (qobject_cast<ElencoCommesse*>(QApplication::activeModalWidget()))
                conElencoAperto << box.testo;
        };
        // The answer has to be queued before the pick, because the question comes in the middle of
        // it. "No" is also why the list of recipients is still empty at the end.
        a.dialoghi.risposte.enqueue(Risposta::No);
        // The timer has to be set before the click, which does not return until the list is
        // closed; it fires in the list's own event loop. If no list is open it does nothing, and
        // the check of modo fails because the string is still empty.
        QTimer::singleShot(0, [&] {
            auto* elenco = qobject_cast<ElencoCommesse*>(QApplication::activeModalWidget());
            if (!elenco)
                return;
            // Read while the list is open, because it may no longer exist once the click returns.
            modo = elenco->Tag();
            auto* griglia = elenco->findChild<QTableWidget*>(QStringLiteral("MSHFInt"));
            // The row is searched by its code, so the test does not depend on how the grid is
            // sorted.
            for (int r = 0; r < griglia->rowCount(); ++r)
                if (griglia->item(r, 1)->text() == QLatin1String("0007-2007"))
                    griglia->setCurrentCell(r, 1);
            elenco->Seleziona(griglia);
        });
        Controllo<QPushButton>(p, "cmdElencoCommesse")->click();
        QCOMPARE(modo, QStringLiteral("selezione"));
        QVERIFY(!QApplication::activeModalWidget());
        auto* commessa = Controllo<QComboBox>(p, "cmbCommessa");
        QCOMPARE(commessa->currentText(), QStringLiteral("0007-2007"));
        QCOMPARE(Controllo<QLabel>(p, "lblCommessa")->text(), QStringLiteral("Comune di Lodi"));
        QCOMPARE(doc.DatiCorrenti.Commessa, QStringLiteral("0007-2007"));
        // In the complete case the subject was "Sopralluogo", typed by CompilaCatalogo(); choosing
        // a job order replaces it with the order's description.
        QCOMPARE(Controllo<QLineEdit>(p, "txtOggetto")->text(), QStringLiteral("Ponte sull'Adda"));
        QCOMPARE(doc.DatiCorrenti.Oggetto, QStringLiteral("Ponte sull'Adda"));

        const QString domanda =
            QStringLiteral("Si desidera inserire la lista di distribuzione proposta da Dovi?");
        // With an incomplete catalogue no question is expected, neither during the pick nor when
        // the box loses the focus.
        const QStringList attese = completo ? QStringList{domanda} : QStringList{};
        QCOMPARE(conElencoAperto, attese);
        // The loss of focus is sent by hand, and twice, because leaving the box is another moment
        // at which the question could be asked. The total must stay at one.
        QFocusEvent uscita(QEvent::FocusOut);
        QCoreApplication::sendEvent(commessa, &uscita);
        QCoreApplication::sendEvent(commessa, &uscita);
        QStringList testi;
        for (const BoxMostrato& b : a.dialoghi.Messaggi())
            testi << b.testo;
        QCOMPARE(testi, attese);
        QCOMPARE(Controllo<QListWidget>(p, "ListUtentiInseriti")->count(), 0);
    }

    // Controls keep the names other windows and the tests find them by.
    void controlliPresenti()
    {
        // No document is loaded and no engine is chosen: names, captions and tips must be there as
        // soon as the window is built, so this test runs only once.
        ReimpostaProgramma();
        Inserimento& w = Inserimento::Corrente();
        for (int tab = 0; tab < 2; ++tab) {
            QWidget* p = w.SSTabSessioni()->widget(tab);
            for (const char* nome : {"FrameCatalogazione", "FrameDistribuzione", "FrameOperazioni", "lblNrProtocollo",
                                     "lblNrProt_static", "cmbModels", "lblModels", "FrameModalita", "lblIn", "lblOut"})
                QVERIFY2(p->findChild<QWidget*>(QString::fromLatin1(nome)), nome);
        }
        QWidget* p0 = w.SSTabSessioni()->widget(0);
        QWidget* p1 = w.SSTabSessioni()->widget(1);
        const QStringList unita{"AUR", "DLC", "IEL", "ITM", "SCA", "SIC"};
        // The number in the name is the position in the row of units, so cmdUF_0 is "AUR" and
        // cmdUF_5 is "SIC". Moving a button without renaming it breaks this pairing.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Controllo<QPushButton>(p0, qPrintable(QStringLiteral("cmdUF_%1").arg(i)))->text(), unita.at(i));
        QVERIFY(!p1->findChild<QWidget*>(QStringLiteral("cmdUF_0")));
        QVERIFY(!p0->findChild<QWidget*>(QStringLiteral("txtAnnotazioni")));
        // Before any document is loaded the button is enabled; it is the loading that closes it,
        // as diritti() checks for a stored document.
        QVERIFY(Controllo<QPushButton>(p0, "cmdScansiona")->isEnabled());
        QCOMPARE(Controllo<QPushButton>(p0, "cmdComponi_3")->text(), QStringLiteral("Componi"));
        // The same control name carries its own caption on the second tab, where the document
        // already exists.
        QCOMPARE(Controllo<QPushButton>(p1, "cmdAssocia")->text(), QStringLiteral("Ri-associa"));
        QCOMPARE(Controllo<QPushButton>(p0, "cmdMeAut")->toolTip(), QStringLiteral("Permette di inserire l'utente in uso"));
        QCOMPARE(w.MDistributionList->title(), QStringLiteral("Elenco utenti inseriti"));
        QCOMPARE(w.SMBack->text(), QStringLiteral("Ritorna all'elenco iniziale"));
        QCOMPARE(w.SMInsertSimulation->text(), QStringLiteral("Verifica distribuzione proposta da Dovi"));
        // Disposes of the shared window so that nothing of it is left for later tests; w must not
        // be used after this.
        Inserimento::Reimposta();
    }
};

// Provides main() with the QApplication that widgets need. The include below brings in the moc
// output, required here because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestInserimento)
#include "TestInserimento.moc"
