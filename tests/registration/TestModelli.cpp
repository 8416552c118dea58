// Saved pre-filled models of the registration window, the name box and the template chooser.

#include "registration/AmbienteRegistrazione.h"

#include "common/Colori.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "registration/Documento.h"
#include "registration/Editing.h"
#include "registration/Inserimento.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Answers the name box each time it comes up: a name is typed and confirmed, a null text closes the
// box by its close box. Records what the box looked like.
class RispostaNome : public QObject
{
public:
    // The helper must exist before the click that opens the box. A modal box holds up the code
    // after that click until it closes, so the answer has to come from a timer that fires while
    // the box is open.
    explicit RispostaNome(QStringList risposte) : m_risposte(std::move(risposte))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The cast gives null when no modal widget is up, or when the one in front is of
            // another type. The tick then does nothing and the next one looks again.
            auto* box = qobject_cast<Editing*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++volte;
            titolo = box->windowTitle();
            // Qt::Tool is made of several bits, some shared with other window types, so a plain
            // "not zero" test would pass for an ordinary dialog too. Qt::Dialog is 0x03 and
            // Qt::Tool 0x0B: 0x03 & 0x0B gives 0x03, which differs from 0x0B, so the dialog is not
            // taken for a tool window.
            finestraStrumento = (box->windowFlags() & Qt::Tool) == Qt::Tool;
            massimizzabile = box->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
            // Names are used up from the front, one per box. Once the list is empty the answer is
            // null, so an unexpected further box is closed and counted instead of blocking the
            // test.
            const QString r = m_risposte.isEmpty() ? QString() : m_risposte.takeFirst();
            // The test is for null, not for empty: a text that is empty but not null still goes
            // into the field and is confirmed with OK.
            if (r.isNull()) {
                box->close();
                return;
            }
            box->txtValoreCampo->setText(r);
            box->cmdOk->click();
        });
        // The timer repeats, so one helper can serve several boxes in a row, as when a name is
        // refused and asked for again. It is a member, so the answering stops when the helper is
        // destroyed.
        m_timer.start(5);
    }

    // The starting values are the opposite of what salvaECarica expects, so a box that never came
    // up fails those checks instead of passing by default.
    int volte = 0;
    QString titolo = QStringLiteral("non mostrato");
    bool finestraStrumento = false;
    bool massimizzabile = true;

private:
    QStringList m_risposte;
    QTimer m_timer;
};

// In nomeGiaUsato this text also selects the expected state: a row whose last message is this one
// expects the document to be "Salvato".
const QString Salvato = QStringLiteral("Modello pre-compilato salvato correttamente.");

// A new document on tab 0 with every mandatory field, or the stored document on tab 1.
Inserimento& Apri(int tab)
{
    Inserimento& w = CaricaFinestra();
    Documento& doc = DocumentoCorrente();
    if (tab == 1) {
        // The fields are left as ReLoad leaves them, so a test on this tab has to read its
        // expected values from DatiCorrenti and cannot rely on the literals used for tab 0.
        doc.ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        return w;
    }
    // The last argument is the state the document starts in. Tests where nothing is saved check
    // that Stato() still gives this "Compilato".
    doc.ReLoad(0, 0, QStringLiteral("Compilato"));
    // A reference, so the assignments below change the current document itself and not a copy.
    DatiDocumento& d = doc.DatiCorrenti;
    d.DataRic = d.DataDoc = QStringLiteral("05/03/2007");
    d.InOut = QStringLiteral("Out");
    d.Commessa = QStringLiteral("0007-2007");
    d.Autore = d.Redattore = QStringLiteral("mario rossi");
    d.SA = d.SR = QStringLiteral("ab");
    d.Mittente = QStringLiteral("Logistica Padana");
    // This field and the next contain apostrophes, so saving and loading them also shows that
    // quotes survive the trip through the database.
    d.Riferimenti = QStringLiteral("Vs. lettera dell'1/3");
    d.Oggetto = QStringLiteral("Offerta per l'impianto");
    d.Tipologia = QStringLiteral("Clienti");
    d.Attivita = QStringLiteral("Offerte");
    d.Distribuzione = QStringLiteral("laura bianchi ÷ Urgente ÷ Non letto");
    return w;
}

// The stored models, "author|name|subject|job order", ordered.
QStringList Modelli()
{
    // Each row becomes one string, so a test can compare the whole table with a literal list. The
    // fixed order makes that comparison independent of insertion order. The job order is joined
    // from two columns: "0007" and "2007" give "0007-2007", and two empty columns give just "-".
    QStringList righe;
    Recordset rs;
    ApriRecordset(
        rs, CnPrincipale,
        Sql("SELECT Model_Author, Model_Name, Oggetto, NumeroCommessa, AnnoCommessa FROM TbDocumenti_Models "
            "ORDER BY Model_Author, Model_Name"));
    for (; !rs.Fine(); rs.Avanti())
        righe << rs.Testo(QStringLiteral("Model_Author")) + u'|' + rs.Testo(QStringLiteral("Model_Name")) +
                     u'|' + rs.Testo(QStringLiteral("Oggetto")) + u'|' +
                     rs.Testo(QStringLiteral("NumeroCommessa")) + u'-' +
                     rs.Testo(QStringLiteral("AnnoCommessa"));
    rs.Chiudi();
    return righe;
}

QLabel* EtichettaModelli(Inserimento& w, int tab)
{
    // The search starts from the page of one tab, so the label found belongs to that tab even if
    // the other page has one of the same name.
    return w.Scheda(tab).Pagina->findChild<QLabel*>(QStringLiteral("lblModels"));
}

void Scegli(Inserimento& w, int tab, const QString& nome)
{
    // Chooses an entry as a user would. If the name is not in the list, QVERIFY2 records the
    // failure and returns from this helper alone; the calling test goes on.
    QComboBox* c = w.Scheda(tab).cmbModels;
    const int i = c->findText(nome);
    QVERIFY2(i >= 0, qPrintable(nome));
    c->setCurrentIndex(i);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so a handler
    // connected to it would not run without this line.
    emit c->activated(i);
}

} // namespace

// Qt Test calls each "_data" slot first and then runs the matching test once per row. Every test
// opens with AMBIENTE(), which brings in the object "a" that the tests use to queue answers and
// read the messages shown.
class TestModelli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A model saved on one tab fills a document on the other.
    void salvaECarica_data()
    {
        // The engine column has to come first: values are streamed in column order, and the row
        // functions supply only the columns after it.
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<int>("salvaSu");
        PerMotore("da nuovo a esistente", [](QTestData& r) { r << 0; });
        PerMotore("da esistente a nuovo", [](QTestData& r) { r << 1; });
    }
    // Saves on one tab, checks the box, the stored row, the state and the label, then resets
    // window and document and loads the model on the other tab. The loaded fields are compared
    // with a copy taken before the save.
    void salvaECarica()
    {
        AMBIENTE();
        QFETCH(int, salvaSu);
        // Gives the other tab: 0 becomes 1 and 1 becomes 0.
        const int caricaSu = 1 - salvaSu;
        // The two apostrophes put quoting to the test both when the name is written and when the
        // model is looked up by it.
        const QString nome = QStringLiteral("L'offerta dell'ing. Rossi");
        // A pointer, because it is aimed at a second window later in the test.
        Inserimento* w = &Apri(salvaSu);
        Documento& doc = DocumentoCorrente();
        // Copied by value: the document is reset and filled again further down, and these values
        // must outlast that.
        const DatiDocumento salvati = doc.DatiCorrenti;
        RispostaNome risposta({nome});
        w->Scheda(salvaSu).cmdSave->click();

        QCOMPARE(risposta.volte, 1);
        QCOMPARE(risposta.titolo, QString());
        QVERIFY(risposta.finestraStrumento);
        QVERIFY(!risposta.massimizzabile);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), Salvato);
        // The tab decides the last part of the row: from tab 0 it is "0007-2007", while a document
        // without a job order gives "-", as Modelli() joins two empty columns.
        QCOMPARE(Modelli(),
                 QStringList{QStringLiteral("mariorossi|") + nome + u'|' + salvati.Oggetto + u'|' +
                             (salvati.Commessa.isEmpty() ? QStringLiteral("-") : salvati.Commessa)});
        QCOMPARE(doc.Stato(), salvaSu == 0 ? QStringLiteral("Salvato") : QStringLiteral("Post-Salvato"));
        QCOMPARE(w->Scheda(salvaSu).cmbModels->currentText(), nome);
        QCOMPARE(ColoreTesto(EtichettaModelli(*w, salvaSu)), 0x0000FFu);

        // The other kind of document, in a window prepared afresh.
        Inserimento::Reimposta();
        Documento::Reimposta();
        // Objects released with deleteLater go away only when their event is delivered, and this
        // test does not return to the event loop in between. Sending the events here removes them
        // before the next window is loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Esegui(CnPrincipale, Sql("DELETE FROM tbControlli"));
        // Another user's model of the same name is not the one loaded.
        Inserisci(QStringLiteral("TbDocumenti_Models"),
                  {QStringLiteral("Model_Author"), QStringLiteral("Model_Name"), QStringLiteral("Oggetto")},
                  {"aaa", nome, "Di un altro"});
        w = &Apri(caricaSu);
        Scegli(*w, caricaSu, nome);
        // Fetched again after the reset; the earlier reference belongs to the first half of the
        // test.
        const DatiDocumento& d = DocumentoCorrente().DatiCorrenti;
        QCOMPARE(d.Oggetto, salvati.Oggetto);
        QCOMPARE(d.Mittente, salvati.Mittente);
        QCOMPARE(d.Riferimenti, salvati.Riferimenti);
        QCOMPARE(d.Commessa, salvati.Commessa);
        QCOMPARE(d.Distribuzione, salvati.Distribuzione);
        // Loading a model records no state of its own: the document keeps the one Apri gave it.
        QCOMPARE(DocumentoCorrente().Stato(),
                 caricaSu == 0 ? QStringLiteral("Compilato") : QStringLiteral("Ri-Compilato"));
        QCOMPARE(ColoreTesto(EtichettaModelli(*w, caricaSu)), 0x0000FFu);
        // The colour marks only the tab where the model was chosen; the label of the other one
        // must not have it.
        QVERIFY(ColoreTesto(EtichettaModelli(*w, salvaSu)) != 0x0000FFu);
    }

    // The name box holds as many characters as the column (100), a character beyond the basic plane
    // counting once and never cut in half; the model is saved under the characters that fit instead of
    // failing in the database.
    void nomeTroppoLungo_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("salvato");
        // Exactly 100 characters. The last one takes two bytes in UTF-8, so a limit counted in
        // bytes would see 101 and drop it.
        const QString entra = QString(99, u'n') + u'è';
        // Beyond the basic plane, so a QString stores it as two units, a surrogate pair.
        const QString emoji = QStringLiteral("\U0001F600");
        PerMotore("99 lettere, una è e il resto",
                  [&](QTestData& r) { r << entra + QStringLiteral(" e il resto") << entra; });
        // 61 characters but 1 + 60 × 2 = 121 QString units: it fits whole, whereas a limit of 100
        // units would cut it.
        PerMotore("a e 60 emoji",
                  [&](QTestData& r) { r << u'a' + emoji.repeated(60) << u'a' + emoji.repeated(60); });
        // 151 characters are cut to 100, the "a" and 99 emoji, which take 199 units. The leading
        // "a" shifts the pairs by one, so a cut at 100 or 200 units would fall in the middle of an
        // emoji.
        PerMotore("a e 150 emoji",
                  [&](QTestData& r) { r << u'a' + emoji.repeated(150) << u'a' + emoji.repeated(99); });
    }
    void nomeTroppoLungo()
    {
        AMBIENTE();
        QFETCH(QString, nome);
        QFETCH(QString, salvato);
        Inserimento& w = Apri(0);
        RispostaNome risposta({nome});
        // Emptied before the click, so the count of one below covers the save alone and shows that
        // a shortened name brings no extra message.
        a.dialoghi.Pulisci();
        w.Scheda(0).cmdSave->click();
        QCOMPARE(risposta.volte, 1);
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), Salvato);
        QCOMPARE(Modelli(), QStringList{QStringLiteral("mariorossi|") + salvato +
                                        QStringLiteral("|Offerta per l'impianto|0007-2007")});
        QCOMPARE(w.Scheda(0).cmbModels->currentText(), salvato);
    }

    // A name the user already has: Yes overwrites the user's own model alone, No asks for a name
    // again. Another user's model of the same name never changes.
    void nomeGiaUsato_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<bool>("sovrascrivi");
        QTest::addColumn<QStringList>("nomi");
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<QString>("ultimo");
        // Part of every expected list, since no answer may touch this row. It comes first because
        // Modelli() sorts by author.
        const QString altro = QStringLiteral("lbianchi|Mio|Vecchio|-");
        // After Yes no further message follows, so the question itself is the last one shown.
        PerMotore("si", [&](QTestData& r) {
            r << true << QStringList{QStringLiteral("Mio")}
              << QStringList{altro, QStringLiteral("mariorossi|Mio|Nuovo oggetto|0007-2007")}
              << QStringLiteral(
                     "Hai già salvato un modello con lo stesso nome.\r\nModificare l'esistente?\r\n"
                     "Scegliendo no, verrà proposto di salvare con un altro nome.");
        });
        // After No the box comes up a second time and takes "Mio 2". The first model keeps its old
        // subject and only the new one gets "Nuovo oggetto".
        PerMotore("no, poi un altro nome", [&](QTestData& r) {
            r << false << QStringList{QStringLiteral("Mio"), QStringLiteral("Mio 2")}
              << QStringList{altro, QStringLiteral("mariorossi|Mio|Offerta per l'impianto|0007-2007"),
                             QStringLiteral("mariorossi|Mio 2|Nuovo oggetto|0007-2007")}
              << Salvato;
        });
        // The null second name closes the box when it returns, which gives up the save and leaves
        // both models as they were.
        PerMotore("no, poi chiuso", [&](QTestData& r) {
            r << false << QStringList{QStringLiteral("Mio"), QString()}
              << QStringList{altro, QStringLiteral("mariorossi|Mio|Offerta per l'impianto|0007-2007")}
              << QStringLiteral("Nessun modello salvato");
        });
    }
    void nomeGiaUsato()
    {
        AMBIENTE();
        QFETCH(bool, sovrascrivi);
        QFETCH(QStringList, nomi);
        QFETCH(QStringList, attesi);
        QFETCH(QString, ultimo);
        Inserisci(QStringLiteral("TbDocumenti_Models"),
                  {QStringLiteral("Model_Author"), QStringLiteral("Model_Name"), QStringLiteral("Oggetto"),
                   QStringLiteral("NumeroCommessa"), QStringLiteral("AnnoCommessa")},
                  {"lbianchi", "Mio", "Vecchio", "", ""});
        Inserimento& w = Apri(0);
        {
            // The inner block ends this helper before the next one starts. With both timers alive,
            // this one, its list used up, could close the box meant for the other.
            RispostaNome primo({QStringLiteral("Mio")});
            w.Scheda(0).cmdSave->click();
        }
        // A state that saving does not set, so the check at the end can tell whether the second
        // save recorded one.
        DocumentoCorrente().Update(QStringLiteral("Stato"), QStringLiteral("Composto"));
        // The data must differ from the first save; otherwise the save would be refused as a
        // duplicate, as in stessiDati, before any name is asked for.
        DocumentoCorrente().DatiCorrenti.Oggetto = QStringLiteral("Nuovo oggetto");
        a.dialoghi.Pulisci();
        // Queued before the click, because the question comes up and is answered while the click
        // is still running.
        a.dialoghi.risposte << (sovrascrivi ? Risposta::Si : Risposta::No);
        RispostaNome risposta(nomi);
        w.Scheda(0).cmdSave->click();

        // One box for Yes and two for No: the names listed in a row are exactly the boxes it
        // expects.
        QCOMPARE(risposta.volte, nomi.size());
        QCOMPARE(Modelli(), attesi);
        const QList<BoxMostrato> messaggi = a.dialoghi.Messaggi();
        QCOMPARE(messaggi.first().titolo, QStringLiteral("Domanda:"));
        QCOMPARE(messaggi.first().icona, Icona::Nessuna);
        QCOMPARE(messaggi.first().pulsanti, Pulsanti::SiNo);
        QCOMPARE(messaggi.last().testo, ultimo);
        // Overwriting records no state; a new model does.
        QCOMPARE(DocumentoCorrente().Stato(),
                 ultimo == Salvato ? QStringLiteral("Salvato") : QStringLiteral("Composto"));
    }

    // The same data saved again are refused with the first model's name, whoever owns it.
    void stessiDati_data() { RigheMotori(); }
    void stessiDati()
    {
        AMBIENTE();
        Inserimento& w = Apri(0);
        {
            RispostaNome risposta({QStringLiteral("Primo")});
            w.Scheda(0).cmdSave->click();
        }
        // Only the user changes and the document stays as it was, so the second save carries the
        // same data under another author.
        AmbienteRegistrazione::Accedi(QStringLiteral("laura bianchi"));
        a.dialoghi.Pulisci();
        RispostaNome risposta({QStringLiteral("Secondo")});
        w.Scheda(0).cmdSave->click();

        // The refusal comes before the name box, so "Secondo" is never typed.
        QCOMPARE(risposta.volte, 0);
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        const BoxMostrato m = a.dialoghi.Messaggi().first();
        // Only the start of the text is compared; on a mismatch the whole message is printed.
        QVERIFY2(m.testo.startsWith(
                     QStringLiteral("Attenzione:\r\nEsiste già il modello (Primo) contenente i dati che "
                                    "si vogliono salvare.\r\n")),
                 qPrintable(m.testo));
        QCOMPARE(m.titolo, QStringLiteral("Informazione:"));
        QCOMPARE(m.icona, Icona::Esclamazione);
        QCOMPARE(Modelli().size(), 1);
    }

    // Incomplete data, an empty name: nothing is saved. A scanned page waiting in the window's slot
    // is still there afterwards.
    void nienteSalvato_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<bool>("completo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("messaggio");
        // The name "X" is never used: the missing field stops the save before the box appears.
        PerMotore("incompleto", [](QTestData& r) {
            r << false << QStringLiteral("X")
              << QStringLiteral(
                     "Attenzione: non tutti i campi obbligatori, necessari alla corretta catalogazione del "
                     "documento, sono stati inseriti.");
        });
        PerMotore("nome vuoto", [](QTestData& r) {
            r << true << QStringLiteral("") << QStringLiteral("Nessun modello salvato");
        });
        // The null name makes the helper close the box without pressing OK.
        PerMotore("box chiuso",
                  [](QTestData& r) { r << true << QString() << QStringLiteral("Nessun modello salvato"); });
    }
    void nienteSalvato()
    {
        AMBIENTE();
        QFETCH(bool, completo);
        QFETCH(QString, nome);
        QFETCH(QString, messaggio);
        Inserimento& w = Apri(0);
        // Clearing one mandatory field is enough to make the document incomplete.
        if (!completo)
            DocumentoCorrente().DatiCorrenti.Oggetto.clear();
        w.Tag = QStringLiteral("/tmp/pagina.tif");
        RispostaNome risposta({nome});
        w.Scheda(0).cmdSave->click();
        QCOMPARE(risposta.volte, completo ? 1 : 0);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), messaggio);
        QVERIFY(Modelli().isEmpty());
        QCOMPARE(DocumentoCorrente().Stato(), QStringLiteral("Compilato"));
        QCOMPARE(w.Tag, QStringLiteral("/tmp/pagina.tif"));
    }

    // Delete drops this user's model by that name and says so, even for a name never saved, then offers
    // to clear the form; any other key or character touches no model.
    void elimina_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("vuota");
        PerMotore("svuotando", [](QTestData& r) { r << QStringLiteral("Un po' d'ordine") << true; });
        PerMotore("senza svuotare", [](QTestData& r) { r << QStringLiteral("Un po' d'ordine") << false; });
        PerMotore("nome sconosciuto", [](QTestData& r) { r << QStringLiteral("Mai salvato") << false; });
    }
    void elimina()
    {
        AMBIENTE();
        QFETCH(QString, nome);
        QFETCH(bool, vuota);
        const QStringList colonne{QStringLiteral("Model_Author"), QStringLiteral("Model_Name"),
                                  QStringLiteral("Oggetto"), QStringLiteral("NumeroCommessa"),
                                  QStringLiteral("AnnoCommessa")};
        // Both rows go in before the window is opened, so its list already offers the name. They
        // share the name and differ in author, which shows whose model the deletion removes.
        Inserisci(QStringLiteral("TbDocumenti_Models"), colonne,
                  {"mariorossi", "Un po' d'ordine", "A", "", ""});
        Inserisci(QStringLiteral("TbDocumenti_Models"), colonne,
                  {"lbianchi", "Un po' d'ordine", "B", "", ""});
        Inserimento& w = Apri(0);
        QComboBox* c = w.Scheda(0).cmbModels;
        // Gives the form something to lose: whether this value remains shows if the form was
        // cleared.
        w.Scheda(0).cmbCommessa->setCurrentText(QStringLiteral("0007-2007"));
        c->setCurrentText(nome);
        // Typed characters must leave the text of the box unchanged. The messages are not emptied
        // afterwards, so the count of two below also shows that typing brought up no box.
        QTest::keyClicks(c, QStringLiteral("xyz"));
        QCOMPARE(c->currentText(), nome);
        QCOMPARE(Modelli().size(), 2);
        // Used in order: Ok for the notice of deletion, then Yes or No for the question about
        // clearing the form.
        a.dialoghi.risposte << Risposta::Ok << (vuota ? Risposta::Si : Risposta::No);

        QTest::keyClick(c, Qt::Key_Delete);

        const QList<BoxMostrato> m = a.dialoghi.Messaggi();
        QCOMPARE(m.size(), 2);
        QCOMPARE(m.at(0).testo,
                 QStringLiteral("Il modello ") + nome + QStringLiteral("' è stato eliminato dal database."));
        QCOMPARE(m.at(0).titolo, QStringLiteral("Informazione:"));
        QCOMPARE(m.at(0).icona, Icona::Informazione);
        QCOMPARE(m.at(1).testo, QStringLiteral("Si desidera vuotare la maschera?"));
        QCOMPARE(m.at(1).icona, Icona::Nessuna);
        QCOMPARE(m.at(1).pulsanti, Pulsanti::SiNo);
        // For the name never saved both rows remain; otherwise only the other author's row does.
        const QStringList rimasti = nome == QLatin1String("Mai salvato")
                                        ? QStringList{QStringLiteral("lbianchi|Un po' d'ordine|B|-"),
                                                      QStringLiteral("mariorossi|Un po' d'ordine|A|-")}
                                        : QStringList{QStringLiteral("lbianchi|Un po' d'ordine|B|-")};
        QCOMPARE(Modelli(), rimasti);
        QCOMPARE(c->currentText(), vuota ? QString() : nome);
        QCOMPARE(w.Scheda(0).cmbCommessa->currentText(), vuota ? QString() : QStringLiteral("0007-2007"));
        // The list keeps the name until the window is prepared again.
        QCOMPARE(c->findText(QStringLiteral("Un po' d'ordine")) >= 0, true);
    }

    // "<" and ">" step through the offered templates in order of description.
    void sceltaModello_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("avanti");
        QTest::addColumn<QString>("atteso");
        // With the rows inserted by the test, the offered templates in order are Fax, Lettera,
        // Verbale. An empty text leads to the first one in either direction, both ends stop
        // without wrapping round, and a text that is not on offer stays as it is.
        const struct
        {
            const char* caso;
            const char* testo;
            bool avanti;
            const char* atteso;
        } casi[] = {
            {"vuoto <", "", false, "Fax"},
            {"vuoto >", "", true, "Fax"},
            {"primo <", "Fax", false, "Fax"},
            {"primo >", "Fax", true, "Lettera"},
            {"salta il non offerto >", "Lettera", true, "Verbale"},
            {"salta il non offerto <", "Verbale", false, "Lettera"},
            {"ultimo offerto >", "Verbale", true, "Verbale"},
            {"non offerto", "Memo", true, "Memo"},
            {"sconosciuto", "Ritirato", false, "Ritirato"},
        };
        for (const auto& c : casi)
            PerMotore(c.caso, [&](QTestData& r) {
                r << QString::fromUtf8(c.testo) << c.avanti << QString::fromUtf8(c.atteso);
            });
    }
    void sceltaModello()
    {
        AMBIENTE();
        QFETCH(QString, testo);
        QFETCH(bool, avanti);
        QFETCH(QString, atteso);
        const QStringList colonne{QStringLiteral("NrProtocollo"), QStringLiteral("Descrizione"),
                                  QStringLiteral("Accessibile")};
        // The numbers follow insertion order, which is not alphabetical: Verbale 1, Fax 2, Memo 3,
        // Lettera 4, Zeta 5. Stepping by number would stop at Lettera instead of going on to
        // Verbale. Zeta, last but not offered, checks that ">" on Verbale does not move on to it.
        int n = 0;
        for (const auto& [descrizione, offerto] :
             {std::pair{"Verbale", 1}, std::pair{"Fax", 1}, std::pair{"Memo", 0}, std::pair{"Lettera", 1},
              std::pair{"Zeta", 0}})
            Inserisci(QStringLiteral("tbModelli"), colonne, {++n, descrizione, offerto});
        Inserimento& w = Apri(0);
        const ControlliPassi& p = w.Passi();
        // In Qt click() does nothing on a disabled button, so both are enabled here, whatever
        // state the window gave them.
        p.cmdTxtModelloLeft->setEnabled(true);
        p.cmdTxtModelloRight->setEnabled(true);
        // Set before the click, because the step starts from the text in the field.
        p.txtModello->setText(testo);
        (avanti ? p.cmdTxtModelloRight : p.cmdTxtModelloLeft)->click();
        QCOMPARE(p.txtModello->text(), atteso);
    }
};

// Creates the QApplication that the widgets need and runs the test slots. The include after it
// brings in the moc output, required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestModelli)
#include "TestModelli.moc"
