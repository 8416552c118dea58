// The distribution list of the registration window: the string, recipients one by one and by unit,
// their type, the proposal and a stored document's recipients, offscreen on both engines.

#include "registration/AmbienteRegistrazione.h"

#include "common/Installazione.h"
#include "data/Dati.h"
#include "data/Maiuscole.h"
#include "data/Recordset.h"
#include "registration/Documento.h"
#include "registration/Inserimento.h"
#include "registration/StringaDistribuzione.h"
#include "support/Nomi.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Returns the shown texts in row order, so a comparison with its result checks the sorting of the
// list as well as its content. This one reads a widget; StringaDistribuzione::Voci decodes the
// stored string.
QStringList Voci(const QListWidget* l)
{
    QStringList voci;
    for (int i = 0; i < l->count(); ++i)
        voci << l->item(i)->text();
    return voci;
}

// Reads the recipients from the database and not from the document in memory. The query has no
// WHERE, so it fits only tests where tbControlli holds one row, as after a single user's ReLoad.
QString DistribuzioneRigaLavoro()
{
    return ValoreSingolo(CnPrincipale, Sql("SELECT Distribuzione AS Elem FROM tbControlli")).toString();
}

// A new outgoing document with type and activity, on tab 0.
const ControlliScheda& NuovoDocumento(const QString& tipologia = QStringLiteral("Clienti"),
                                      const QString& attivita = QStringLiteral("Offerte"))
{
    // The texts are set after ReLoad, so they belong to the new document and are not overwritten
    // by the load. Passing two empty strings gives a document whose type is still to be chosen,
    // which senzaTipologiaOSelezione needs.
    Inserimento& w = Inserimento::Corrente();
    DocumentoCorrente().ReLoad(0, 0, QStringLiteral("Compilato"));
    const ControlliScheda& s = w.Scheda(0);
    s.cmbTipologia->setEditText(tipologia);
    s.cmbAttivita->setEditText(attivita);
    return s;
}

// Makes the item with exactly this text current, letter case included. When the text is missing
// the test fails with that text as its message, and the current item stays as it was.
void Scegli(QListWidget* lista, const QString& testo)
{
    const QList<QListWidgetItem*> trovati = lista->findItems(testo, Qt::MatchExactly);
    QVERIFY2(!trovati.isEmpty(), qPrintable(testo));
    lista->setCurrentItem(trovati.first());
}

// Emits the signal directly instead of sending mouse events, so no visible item or position is
// needed. With no current item it passes a null pointer, which is how senzaTipologiaOSelezione
// tries a double click without a selection.
void DoppioClic(QListWidget* lista)
{
    Q_EMIT lista->itemDoubleClicked(lista->currentItem());
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and the suffix _data. A
// slot without one, such as tipo, runs once. The test bodies use the local named a for the dialogs
// that were shown and the answers to give.
class TestDistribuzione : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Names holding the separators, an apostrophe, "+", "&" or "%" come back field by field; ordinary
    // names are stored as they are.
    void stringa_data()
    {
        // The column invariato tells whether CodificaCampo must return the name exactly as it
        // received it. The round trip through Componi and Voci must hold in both cases.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("invariato");
        QTest::newRow("ordinario") << "mario rossi" << true;
        // Entries are joined by a hyphen with a space on both sides, so a hyphen inside a word
        // needs no encoding.
        QTest::newRow("trattino senza spazi") << "Rossi-Bianchi" << true;
        QTest::newRow("apostrofo, piu, e commerciale") << "D'Amico + Figli & C." << true;
        QTest::newRow("separatore di voci") << "Rossi - Bianchi" << false;
        QTest::newRow("separatore di campi") << "a \u00F7 b" << false;
        // This name holds no separator by itself. Followed by the field separator it would give
        // "studio - ÷ Urgente", where the hyphen has a space on both sides and would cut the entry
        // in two.
        QTest::newRow("trattino in coda") << "studio -" << false;
        // The mirror case: the separator in front of the name ends with a space, and together with
        // "- " it would form a second entry separator.
        QTest::newRow("trattino in testa") << "- studio" << false;
        // "%2D" is the percent form of a hyphen. A name that really contains these three
        // characters must come back with them and not with "-", so the per cent sign has to be
        // encoded too.
        QTest::newRow("per cento e codice") << "50% %2D" << false;
    }
    void stringa()
    {
        QFETCH(QString, nome);
        QFETCH(bool, invariato);
        // Mixes entries of three and four fields, a name ending in a space and both spellings "Non
        // letto" and "Non Letto". The round trip must therefore keep the number of fields, outer
        // spaces and letter case.
        const QList<QStringList> voci{{nome, "Urgente", "Non letto"},
                                      {"Segreteria", "Per conoscenza", "Letto", "1"},
                                      {nome + " ", "Per conoscenza", "Non Letto", "0"}};
        const QString stringa = StringaDistribuzione::Componi(voci);
        // A plain split must find three entries whatever the name is. This shows that no separator
        // from inside a name reaches the string, which a check through Voci alone would not show.
        QCOMPARE(stringa.split(SeparatoreVoci).size(), 3);
        for (const QString& voce : stringa.split(SeparatoreVoci))
            QVERIFY(voce.split(SeparatoreElenco).size() >= 3);
        QCOMPARE(StringaDistribuzione::Voci(stringa), voci);
        QCOMPARE(StringaDistribuzione::CodificaCampo(nome) == nome, invariato);
        // Splitting an empty QString gives a list with one empty text, so the empty string needs
        // its own handling to yield no entries.
        QVERIFY(StringaDistribuzione::Voci(QString()).isEmpty());
    }

    // One recipient at a time: the visibility question, the string in the document and in the working
    // row, and the way back to the users list.
    void unoAllaVolta_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("utente");
        QTest::addColumn<QList<Risposta>>("risposte");
        QTest::addColumn<bool>("domanda");
        QTest::addColumn<bool>("aggiunto");
        const QList<Risposta> nessuna;
        // For a document of type Clienti and activity Offerte, mario rossi is added without a
        // question, while laura bianchi is added only if the user answers yes. The column domanda
        // expects the question and aggiunto the outcome.
        PerMotore("abilitato", [&](QTestData& r) { r << "mario rossi" << nessuna << false << true; });
        PerMotore("forzato", [](QTestData& r) { r << "laura bianchi" << QList<Risposta>{Risposta::Si} << true << true; });
        PerMotore("non forzato", [](QTestData& r) { r << "laura bianchi" << QList<Risposta>{Risposta::No} << true << false; });
    }
    void unoAllaVolta()
    {
        QFETCH(QString, utente);
        QFETCH(QList<Risposta>, risposte);
        QFETCH(bool, domanda);
        QFETCH(bool, aggiunto);
        AMBIENTE();
        const ControlliScheda& s = NuovoDocumento();
        // The order ignores letter case: by character code the capital S would put "Segreteria"
        // first, not last.
        QCOMPARE(Voci(s.ListUtenti), (QStringList{"amministratore", "laura bianchi", "mario rossi", "Segreteria"}));
        // The answer is queued before the double click because the question is asked and answered
        // while the signal is being handled.
        for (Risposta r : risposte)
            a.dialoghi.risposte.enqueue(r);
        Scegli(s.ListUtenti, utente);
        // Cleared after the selection and right before the double click, so the count below covers
        // only what the double click shows.
        a.dialoghi.Pulisci();
        DoppioClic(s.ListUtenti);
        QCOMPARE(a.dialoghi.mostrati.size(), domanda ? 1 : 0);
        if (domanda) {
            QCOMPARE(a.dialoghi.mostrati.first().titolo, QStringLiteral("Domanda:"));
            QVERIFY(a.dialoghi.mostrati.first().testo.endsWith(QStringLiteral("\nSi desidera forzare la trasmissione?")));
        }
        // A user added by hand gets three fields, with "Non letto" in lower case. The proposal
        // writes four fields and "Non Letto", and the tests compare the two spellings exactly.
        const QString voce = utente + QStringLiteral(" \u00F7 Per conoscenza \u00F7 Non letto");
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Distribuzione, aggiunto ? voce : QString());
        QCOMPARE(DistribuzioneRigaLavoro(), aggiunto ? voce : QString());
        // A user is in one list or the other: once added, the name is gone from the users, and
        // after a refusal it is still there.
        QCOMPARE(s.ListUtenti->findItems(utente, Qt::MatchExactly).isEmpty(), aggiunto);
        if (!aggiunto)
            return;
        QCOMPARE(Voci(s.ListUtentiInseriti), QStringList{utente + " - Per conoscenza - Non letto"});

        // The way back: a double click in the list of recipients returns the user to its sorted
        // place among the users and empties both the document's string and the working row.
        s.ListUtentiInseriti->setCurrentRow(0);
        DoppioClic(s.ListUtentiInseriti);
        QCOMPARE(Voci(s.ListUtenti), (QStringList{"amministratore", "laura bianchi", "mario rossi", "Segreteria"}));
        QVERIFY(s.ListUtentiInseriti->count() == 0);
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Distribuzione, QString());
        QCOMPARE(DistribuzioneRigaLavoro(), QString());
    }

    // Nothing is added before the type is chosen, nor without a selected user.
    void senzaTipologiaOSelezione_data() { RigheMotori(); }
    void senzaTipologiaOSelezione()
    {
        // The document starts without type and activity, so the double click must stop at the
        // message although a user is selected.
        AMBIENTE();
        const ControlliScheda& s = NuovoDocumento(QString(), QString());
        Scegli(s.ListUtenti, QStringLiteral("mario rossi"));
        DoppioClic(s.ListUtenti);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("Prima definire la tipologia del documento."));
        QCOMPARE(s.ListUtentiInseriti->count(), 0);

        // The unit button depends on the type too: it would otherwise add mario rossi, as the test
        // unita shows.
        Inserimento::Corrente().Passi().cmdUF[0]->click(); // AUR
        QCOMPARE(s.ListUtentiInseriti->count(), 0);

        // With type and activity now set, only the missing selection can prevent the addition. It
        // must do so without a message, hence the cleared dialogs.
        s.cmbTipologia->setEditText(QStringLiteral("Clienti"));
        s.cmbAttivita->setEditText(QStringLiteral("Offerte"));
        s.ListUtenti->setCurrentItem(nullptr);
        a.dialoghi.Pulisci();
        DoppioClic(s.ListUtenti);
        QCOMPARE(s.ListUtentiInseriti->count(), 0);
        QVERIFY(a.dialoghi.mostrati.isEmpty());
    }

    // "Urgente" and "Per conoscenza": a proposal's four fields become three; the same type changes nothing.
    void tipo()
    {
        // This test has no rows for the engines, so it opens its own environment on SQLite and
        // checks that the database is ready.
        AmbienteRegistrazione a(Motore::SQLite);
        QVERIFY(a.db.Pronto());
        Inserimento& w = Inserimento::Corrente();
        const ControlliScheda& s = NuovoDocumento();
        // The entry goes straight into the list and not into the document, so the string checked
        // below can only have been written by the action.
        StringaDistribuzione::AggiungiVoce(s.ListUtentiInseriti, {"Rossi - Bianchi", "Per conoscenza", "Non Letto", "0"});
        s.ListUtentiInseriti->setCurrentRow(0);
        w.SMUrgente->trigger();
        // The name contains the entry separator. Cutting the shown text at " - " would give four
        // pieces for three fields, so the type has to be changed on the entry's real fields.
        QCOMPARE(Voci(s.ListUtentiInseriti), QStringList{"Rossi - Bianchi - Urgente - Non Letto"});
        QCOMPARE(StringaDistribuzione::Voci(DocumentoCorrente().DatiCorrenti.Distribuzione),
                 (QList<QStringList>{{"Rossi - Bianchi", "Urgente", "Non Letto"}}));
        // Choosing the type the entry already has must leave the string identical, so that a
        // repeated choice does not count as a change.
        const QString prima = DocumentoCorrente().DatiCorrenti.Distribuzione;
        s.ListUtentiInseriti->setCurrentRow(0);
        w.SMUrgente->trigger();
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Distribuzione, prima);
        // The row is selected again before each action because the action works on the selected
        // recipient.
        s.ListUtentiInseriti->setCurrentRow(0);
        w.SMPerConoscenza->trigger();
        QCOMPARE(Voci(s.ListUtentiInseriti), QStringList{"Rossi - Bianchi - Per conoscenza - Non Letto"});
    }

    // A unit button adds its active members not yet chosen and leaves the first user selected.
    void unita_data() { RigheMotori(); }
    void unita()
    {
        AMBIENTE();
        Inserimento& w = Inserimento::Corrente();
        const ControlliScheda& s = NuovoDocumento(QStringLiteral("Fornitori"), QStringLiteral("Ordini"));
        // Makes sure that the first button is the unit AUR, otherwise the clicks below would say
        // nothing about its members.
        QCOMPARE(w.Passi().cmdUF[0]->text(), QStringLiteral("AUR"));
        w.Passi().cmdUF[0]->click();
        QCOMPARE(Voci(s.ListUtentiInseriti), QStringList{"mario rossi - Per conoscenza - Non letto"});
        QCOMPARE(s.ListUtenti->currentRow(), 0);
        // Neither click may add anything or show a dialog: the only member of AUR is already a
        // recipient and ITM has no active user. The count stays at 1.
        w.Passi().cmdUF[0]->click(); // already chosen
        w.Passi().cmdUF[3]->click(); // ITM: only an inactive user
        QCOMPARE(s.ListUtentiInseriti->count(), 1);
        QVERIFY(a.dialoghi.mostrati.isEmpty());
    }

    // The proposal for an outgoing offer with a job order: the open team that may read, the commercial
    // contact, author and writer (read), the fixed recipients and the secretariat, each once.
    void proposta_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<bool>("ingresso");
        QTest::addColumn<QStringList>("attese");
        // These four are proposed in both directions. They come from the open phase, the
        // commercial contact and the fixed recipients, and carry a fourth field "0" that
        // recipients added by hand do not have.
        const QStringList comuni{"amministratore ÷ Per conoscenza ÷ Non Letto ÷ 0",
                                 "commerciale ÷ Per conoscenza ÷ Non Letto ÷ 0",
                                 "D'Amico - Figli ÷ Per conoscenza ÷ Non Letto ÷ 0",
                                 "Segreteria ÷ Per conoscenza ÷ Non Letto ÷ 0"};
        PerMotore("uscita", [&](QTestData& r) {
            QStringList attese = comuni;
            // The writer typed in lower case is read as well.
            attese << "Laura Bianchi ÷ Per conoscenza ÷ Letto ÷ 0"
                   << "Mario Rossi ÷ Per conoscenza ÷ Letto ÷ 0";
            r << false << attese;
        });
        // An incoming document gets neither author nor writer in the proposal, so the common
        // entries are all that is expected.
        PerMotore("ingresso", [&](QTestData& r) { r << true << comuni; });
    }
    void proposta()
    {
        QFETCH(bool, ingresso);
        QFETCH(QStringList, attese);
        AMBIENTE();
        Installazione::Corrente().ContattoCommerciale = QStringLiteral("commerciale");
        // The proposal adds the secretariat by itself, as propostaUnaVoltaPerPersona shows without
        // this setting. Naming it here as well checks that it still appears once.
        Installazione::Corrente().DestinatariFissi[0] = QStringLiteral("Segreteria");
        Installazione::Corrente().DestinatariFissi[1] = QStringLiteral("D'Amico - Figli");
        // The users are stored before the document is loaded, so that the list of users can offer
        // them. The third has InForza 0 and must not be proposed even though the open phase names
        // it.
        Utenti({{6, "D'Amico - Figli", 1, 1}, {7, "squadra chiusa", 1, 1}, {8, "squadra via", 0, 1}});
        // Job order 0012-2007: an open phase (amministratore, the inactive user, laura bianchi whose
        // level is too high) and a completed one.
        const QStringList colFasi{"NrProtocollo", "CodMacroAttivita", "Stato"};
        Inserisci("DettCommMacroAttivita", colFasi, {1, 10, "ATTIVATA"});
        Inserisci("DettCommMacroAttivita", colFasi, {1, 11, "COMPLETATA"});
        // Of these four only amministratore is proposed as a member of the team. laura bianchi can
        // still enter the outgoing proposal as writer, which does not depend on her place in the
        // team.
        for (const auto& [persona, fase] : QList<std::pair<QString, int>>{
                 {"amministratore", 10}, {"squadra via", 10}, {"laura bianchi", 10}, {"squadra chiusa", 11}})
            Inserisci("DocRisorse", {"Identifier", "CodMacroAttivita"}, {persona, fase});

        const ControlliScheda& s = NuovoDocumento();
        (ingresso ? s.OptIn : s.OptOut)->setChecked(true);
        if (!ingresso) {
            // Read already when the name is stored as the proposal writes it.
            s.cmbAutore->setEditText(QString());
            // The field is emptied first so that the next line is a real change even where it
            // already showed the same name; setting an equal text emits no change signal.
            s.cmbAutore->setEditText(QStringLiteral("Mario Rossi"));
            s.cmbRedattore->setEditText(QStringLiteral("laura bianchi"));
        }
        // The short form "12-07" stands for job order 0012-2007, whose phases were stored above.
        s.cmbCommessa->setEditText(QStringLiteral("12-07"));
        Documento& doc = DocumentoCorrente();
        doc.NewDistribution(0);
        QStringList voci;
        // The entries are decoded before the comparison, so "D'Amico - Figli" can be written
        // plainly in the expected texts although the stored string holds it encoded.
        for (const QStringList& campi : StringaDistribuzione::Voci(doc.DatiCorrenti.Distribuzione))
            voci << campi.join(SeparatoreElenco);
        // Both sides are sorted because the test fixes which recipients are proposed and not their
        // order.
        QStringList ordinate = attese;
        std::sort(voci.begin(), voci.end());
        std::sort(ordinate.begin(), ordinate.end());
        QCOMPARE(voci, ordinate);
        // The proposal must reach the working row, the document and the visible list together.
        QCOMPARE(DistribuzioneRigaLavoro(), doc.DatiCorrenti.Distribuzione);
        QCOMPARE(s.ListUtentiInseriti->count(), attese.size());
        QVERIFY(s.ListUtentiInseriti->findItems("D'Amico - Figli - Per conoscenza - Non Letto - 0", Qt::MatchExactly)
                    .size() == 1);
        QVERIFY(s.ListUtenti->findItems("D'Amico - Figli", Qt::MatchExactly).isEmpty());
        // Somebody who took part only in the completed phase is not proposed and so must still be
        // offered among the users.
        QVERIFY(!s.ListUtenti->findItems("squadra chiusa", Qt::MatchExactly).isEmpty());
    }

    // Author and writer typed in another case than the users' names: each person once, as stored
    // where a stored spelling is proposed, author and writer read, nobody proposed left among the
    // users; a recipient added by hand who is already proposed in another case is not added again.
    void propostaUnaVoltaPerPersona_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("memorizzato");
        QTest::addColumn<QString>("digitato");
        for (const NomeInDueModi& n : NomiInDueModi)
            PerMotore(n.caso, [&](QTestData& r) { r << n.memorizzato << n.digitato; });
    }
    void propostaUnaVoltaPerPersona()
    {
        QFETCH(QString, memorizzato);
        QFETCH(QString, digitato);
        AMBIENTE();
        // mario rossi is already among the stored users. Another row is added only when the name
        // is really a different person, otherwise the same person would exist twice.
        if (!StessoTesto(memorizzato, QStringLiteral("mario rossi")))
            Inserisci("Utenti", {"ID", "Identifier", "UF", "Sigla", "InForza", "Visibilita"},
                      {10, memorizzato, "SIC", "EM", 1, 1});
        Installazione& inst = Installazione::Corrente();
        inst.ContattoCommerciale.clear();
        // The person is a fixed recipient in the stored spelling and, further down, the author in
        // the typed one. The two must merge into one entry that keeps the stored spelling and the
        // author's read state.
        inst.DestinatariFissi[0] = memorizzato;
        inst.DestinatariFissi[1].clear();
        inst.DestinatariFissi[2].clear();
        // The members come from the resources of the job orders' phases: one person who may read.
        Inserisci("DocRisorse", {"Identifier", "CodMacroAttivita"}, {"mario rossi", 10});
        const ControlliScheda& s = NuovoDocumento();
        s.OptOut->setChecked(true);
        s.cmbAutore->setEditText(QString());
        s.cmbAutore->setEditText(digitato);
        s.cmbRedattore->setEditText(QStringLiteral("LAURA BIANCHI"));
        Documento& doc = DocumentoCorrente();
        doc.NewDistribution(0);
        QVERIFY2(a.dialoghi.mostrati.isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
        // Segreteria is expected although no fixed recipient names it here: the proposal adds it
        // by itself. "LAURA BIANCHI" must come out as "Laura Bianchi".
        const QList<QStringList> attese{{memorizzato, "Per conoscenza", "Letto", "0"},
                                        {"Laura Bianchi", "Per conoscenza", "Letto", "0"},
                                        {"Segreteria", "Per conoscenza", "Non Letto", "0"}};
        QList<QStringList> voci = StringaDistribuzione::Voci(doc.DatiCorrenti.Distribuzione);
        // Takes the list by value and returns it sorted by name, so the constant expected list can
        // go through it too.
        const auto ordina = [](QList<QStringList> l) {
            std::sort(l.begin(), l.end(), [](const QStringList& x, const QStringList& y) { return x.first() < y.first(); });
            return l;
        };
        QCOMPARE(ordina(voci), ordina(attese));
        for (const QString& utente : Voci(s.ListUtenti))
            for (const QStringList& voce : attese)
                QVERIFY2(!StessoTesto(utente, voce.first()), qPrintable(utente));

        // Offered again in the other case, the person is not added a second time.
        s.ListUtenti->addItem(digitato);
        Scegli(s.ListUtenti, digitato);
        DoppioClic(s.ListUtenti);
        QCOMPARE(s.ListUtentiInseriti->count(), attese.size());
        QCOMPARE(StringaDistribuzione::Voci(doc.DatiCorrenti.Distribuzione).size(), attese.size());
        QVERIFY(s.ListUtenti->findItems(digitato, Qt::MatchExactly).isEmpty());
    }

    // A database error while the proposal reads the document's level or the job order is the
    // proposal's own failure, not a generic error; nothing changes.
    void propostaErroreDatabase_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("tabella");
        // Without the table Entita the level of the document cannot be read; without Commesse the
        // job order cannot. Either failure must lead to the same message.
        PerMotore("livello", [](QTestData& r) { r << "Entita"; });
        PerMotore("commessa", [](QTestData& r) { r << "Commesse"; });
    }
    void propostaErroreDatabase()
    {
        QFETCH(QString, tabella);
        AMBIENTE();
        const ControlliScheda& s = NuovoDocumento();
        s.OptOut->setChecked(true);
        s.cmbAutore->setEditText(QStringLiteral("Mario Rossi"));
        s.cmbRedattore->setEditText(QStringLiteral("laura bianchi"));
        s.cmbCommessa->setEditText(QStringLiteral("12-07"));
        // One recipient is added by hand so that "nothing changes" can be seen: a proposal that
        // cleared the list before failing would lose it.
        Scegli(s.ListUtenti, QStringLiteral("mario rossi"));
        DoppioClic(s.ListUtenti);
        const QString prima = DocumentoCorrente().DatiCorrenti.Distribuzione;
        const QStringList utenti = Voci(s.ListUtenti);
        // The table is dropped only now because filling in the fields above, the job order
        // included, still reads the database.
        Esegui(CnPrincipale, Sql(QStringLiteral("DROP TABLE %1").arg(tabella)));
        a.dialoghi.Pulisci();
        Inserimento::Corrente().SMInsertSimulation->trigger();
        // Exactly one message is allowed, so the database error may not add a second dialog of its
        // own.
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("I dati inseriti non sono completi o corretti."));
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Informazione:"));
        QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Informazione);
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Distribuzione, prima);
        QCOMPARE(Voci(s.ListUtenti), utenti);
        QCOMPARE(s.ListUtentiInseriti->count(), 1);
    }

    // A proposal that cannot be made says so and leaves both lists and the string as they were.
    void propostaRifiutata_data() { RigheMotori(); }
    void propostaRifiutata()
    {
        AMBIENTE();
        const ControlliScheda& s = NuovoDocumento();
        s.OptOut->setChecked(true);
        s.cmbAutore->setEditText(QStringLiteral("Mario Rossi"));
        // An outgoing document needs a writer. The field is emptied explicitly in case the new
        // document already proposes one.
        s.cmbRedattore->setEditText(QString());
        Scegli(s.ListUtenti, QStringLiteral("mario rossi"));
        DoppioClic(s.ListUtenti);
        const QString prima = DocumentoCorrente().DatiCorrenti.Distribuzione;
        const QStringList utenti = Voci(s.ListUtenti);
        a.dialoghi.Pulisci();
        Inserimento::Corrente().SMInsertSimulation->trigger(); // no writer
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("I dati inseriti non sono completi o corretti."));
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Distribuzione, prima);
        QCOMPARE(Voci(s.ListUtenti), utenti);
        QCOMPARE(s.ListUtentiInseriti->count(), 1);
    }

    // A stored document's recipients keep their type and read state; a name with the separators comes
    // back whole, and "Ritorna all'elenco iniziale" restores the list after changes.
    void documentoArchiviato_data() { RigheMotori(); }
    void documentoArchiviato()
    {
        AMBIENTE();
        // The name contains both separators, the one between entries and the one between fields,
        // so an unencoded string would break in two ways.
        Utenti({{6, "Rossi - Bianchi ÷ & C.", 1, 1}});
        Inserisci("DocInviati", {"Utente", "Numero", "Anno", "Tipo", "Stato", "Eliminato"},
                  {"Rossi - Bianchi ÷ & C.", 12, 2011, "Per conoscenza", "Letto", 0});
        Inserimento& w = Inserimento::Corrente();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        const ControlliScheda& s = w.Scheda(1);
        const QStringList attese{"laura bianchi - Urgente - Non letto", "Rossi - Bianchi ÷ & C. - Per conoscenza - Letto",
                                 "Segreteria - Per conoscenza - Letto"};
        QCOMPARE(Voci(s.ListUtentiInseriti), attese);
        // The document's string has three fields per recipient, while the string of the working
        // row, checked next, has a fourth. That field is not the read state: this entry is "Letto"
        // and carries "0".
        QCOMPARE(StringaDistribuzione::Voci(doc.DatiOriginali.Distribuzione),
                 (QList<QStringList>{{"laura bianchi", "Urgente", "Non letto"},
                                     {"Rossi - Bianchi ÷ & C.", "Per conoscenza", "Letto"},
                                     {"Segreteria", "Per conoscenza", "Letto"}}));
        QCOMPARE(StringaDistribuzione::Voci(doc.ControlloOriginale.Distribuzione).at(1),
                 (QStringList{"Rossi - Bianchi ÷ & C.", "Per conoscenza", "Letto", "0"}));
        QVERIFY(s.ListUtenti->findItems("Rossi - Bianchi ÷ & C.", Qt::MatchExactly).isEmpty());

        // Row 1 is the name with the separators. It must return to the users whole and once, and
        // leave two entries in the string.
        s.ListUtentiInseriti->setCurrentRow(1);
        DoppioClic(s.ListUtentiInseriti);
        QCOMPARE(s.ListUtenti->findItems("Rossi - Bianchi ÷ & C.", Qt::MatchExactly).size(), 1);
        QCOMPARE(StringaDistribuzione::Voci(doc.DatiCorrenti.Distribuzione).size(), 2);
        s.ListUtentiInseriti->setCurrentRow(0);
        // The action restores the whole list, not just the selected row, and makes the current
        // string equal to the original one again.
        w.SMBack->trigger();
        QCOMPARE(Voci(s.ListUtentiInseriti), attese);
        QVERIFY(s.ListUtenti->findItems("Rossi - Bianchi ÷ & C.", Qt::MatchExactly).isEmpty());
        QCOMPARE(doc.DatiCorrenti.Distribuzione, doc.DatiOriginali.Distribuzione);
    }

private:
    // The name is a narrow string because the tests write it as a literal; Utenti converts it from
    // UTF-8, which "÷" needs.
    struct Utente
    {
        int id;
        const char* nome;
        int inForza;
        int visibilita;
    };
    // Stores further users, all in the unit SIC. The caller chooses the ids, which must differ
    // from those already stored.
    static void Utenti(const QList<Utente>& utenti)
    {
        for (const Utente& u : utenti)
            Inserisci("Utenti", {"ID", "Identifier", "UF", "Sigla", "InForza", "Visibilita"},
                      {u.id, QString::fromUtf8(u.nome), "SIC", "XX", u.inForza, u.visibilita});
    }
};

// Starts a widget application and runs the slots. The class is declared in a .cpp, so the code
// generated by moc has to be included below it.
QTEST_MAIN(TestDistribuzione)
#include "TestDistribuzione.moc"
