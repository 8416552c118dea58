// The consultation window on both engines: the panel's rules, the value lists and the search that
// rebuilds the tree.

#include "support/Controlli.h"
#include "support/Prova.h"
#include "consultation/RegistroConsultazione.h"
#include "common/Comuni.h"
#include "consultation/CondizioneRicerca.h"
#include "consultation/ElencoDocumenti.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Schema.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

namespace {

// Collects the row texts from top to bottom. ListSearch1 and ListSearch2 keep a heading in row 0,
// so tests interested in the lines below it drop that row with mid(1).
QStringList Righe(const QListWidget* l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// Returns the entries the drop-down offers, in their order. The text typed in the edit field is
// not among them unless it is also an entry, so tests read that through currentText().
QStringList Voci(const QComboBox* c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

// Sends a press and a release at the widget's centre through Qt's event handling. A QLabel has no
// click() to call, so this is how regolePannello reaches the behaviour of a label.
void Clic(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

// Except for condizioneLegata, the tests open a database and a window through Prepara(), drive the
// controls by object name, call Ricerca() where a search is wanted, then compare panel, tree and
// dialogs. Each data row starts from a new database and window, so a row may alter the stored
// documents or users without touching the next one. A failed QCOMPARE or QVERIFY leaves the slot
// at once, and cleanup() still runs after it.
class TestElencoDocumenti : public QObject
{
    Q_OBJECT

private:
    // This member and m_dialoghi are built once with the test object and serve all rows, unlike
    // the two pointers below, which are filled again for each row. That is why cleanup() has to
    // clear the collected messages.
    SistemaProva m_sistema;
    DialoghiProva m_dialoghi;
    std::unique_ptr<DatabaseProva> m_db;
    // Declared after m_db, so if both are still set when the test object dies, the window is
    // destroyed before the database it reads.
    std::unique_ptr<ElencoDocumenti> m_finestra;

    // Opens the database for the current data row, then the window on it. The slots never fetch
    // the "motore" column themselves. On false there is no window, and C() and Formati() would
    // work on a null pointer, so the caller must return at once.
    bool Prepara()
    {
        m_db = RegistroDellaRiga();
        if (!m_db)
            return false;
        // The database has to be there first: right after construction caricamento already finds
        // documents 1, 2 and 3 in the tree, with no call to Ricerca().
        m_finestra = std::make_unique<ElencoDocumenti>();
        return true;
    }

    // Looks a control up by object name below the window. The pointer belongs to the window and is
    // good until cleanup() closes it, so it must not be kept from one row to the next.
    template <typename T> T* C(const char* nome) { return Controllo<T>(m_finestra.get(), nome); }
    // The six format boxes share one object name, so their position tells them apart: doc, xls,
    // dwg, pdf, tif, prn. Index 3, for example, is pdf.
    QList<QCheckBox*> Formati() { return m_finestra->findChildren<QCheckBox*>(QStringLiteral("CheckOpt")); }

private slots:
    void cleanup()
    {
        // Qt Test calls this after each data row, failed ones included. The messages are cleared
        // last, so that one raised while the window closes does not count against the next row.
        ChiudiConsultazione(m_finestra, m_db);
        m_dialoghi.Pulisci();
    }

    void caricamento_data() { RigheMotori(); }
    // Checks the window as it stands after construction, before any input. The other tests take
    // this state as their starting point.
    void caricamento()
    {
        if (!Prepara())
            return;
        QCOMPARE(m_finestra->windowTitle(), QStringLiteral(" Dovi (Ver. Febbraio 2007) -  Consultazione documenti"));
        QVERIFY(C<QGroupBox>("Frame1")->isHidden());
        // Passes the object name as the failure text, since a bare "not checked" would not tell
        // which box was ticked.
        for (QCheckBox* c : m_finestra->findChildren<QCheckBox*>())
            QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
        QCOMPARE(Righe(C<QListWidget>("ListSearch1")),
                 (QStringList{QStringLiteral("Sono visualizzati documenti: "), QStringLiteral("    - non eliminati ")}));
        QCOMPARE(Righe(C<QListWidget>("ListSearch2")), QStringList{QStringLiteral("Sono attivi i seguenti filtri: ")});
        // Both ends of the range start on the same day. Unticking CheckDateRange brings the first
        // one back to it, as regolePannello checks.
        QCOMPARE(C<QDateEdit>("DTPDataRic1")->date(), QDate(2007, 3, 5));
        QCOMPARE(C<QDateEdit>("DTPDataRic2")->date(), QDate(2007, 3, 5));
        QCOMPARE(C<QLineEdit>("txtSearch")->text(), QStringLiteral("CARTELLA PERSONALE"));
        QCOMPARE(Radice(), QStringLiteral("ATTIVI"));
        // Document 4 is deleted, and document 5 turns up in the extensive search or by its
        // protocol number, so neither belongs to the opening tree.
        QCOMPARE(DocumentiNellAlbero(), (QList<int>{1, 2, 3}));
        // The two actions follow the mode: with documents that are not deleted on show, deleting
        // is offered and restoring is not.
        QVERIFY(m_finestra->SMElimina()->isEnabled());
        QVERIFY(!m_finestra->SMRipristina()->isEnabled());
        QVERIFY(m_dialoghi.Messaggi().isEmpty());
    }

    // Each mode with a table of filters gives exactly the expected documents.
    void ricerca_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("modo");      // "", "eliminati", "estesa"
        QTest::addColumn<QString>("filtro");    // the input to fill
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QList<int>>("attesi");
        QTest::addColumn<QString>("radice");

        struct Caso
        {
            const char* nome;
            const char* modo;
            const char* filtro;
            const char* valore;
            QList<int> attesi;
            const char* radice;
        };
        // The third column is decoded by ricerca(): a name starting with "cmb" or "Check" or equal
        // to "txtOggetto" is a control, "date" sets both dates, and other text is a list of
        // formats separated by blanks. Some results are easy to misread: a ticked type box with no
        // type finds nothing; an unknown job number still finds document 1, while an unknown
        // protocol number finds nothing; protocol 5-07 finds document 5 although the plain mode
        // leaves it out; the quoted OR text finds document 3 alone.
        const Caso casi[] = {
            {"nessun filtro", "", "", "", {1, 2, 3}, "ATTIVI"},
            {"eliminati", "eliminati", "", "", {4}, "ELIMINATI"},
            {"estesa", "estesa", "", "", {1, 2, 3, 4, 5}, "RICERCA ESTESA"},
            {"tipologia", "", "cmbTipologia", "Fax", {3}, "ATTIVI"},
            {"tipologia vuota", "", "CheckTypology", "", {}, "ATTIVI"},
            {"attività", "", "cmbAttivita", "tecnica", {2, 3}, "ATTIVI"},
            {"mittente con apostrofo", "", "cmbMittente", "l'arco", {1}, "ATTIVI"},
            {"mittente con &", "", "cmbMittente", "& B", {2}, "ATTIVI"},
            {"mittente con _", "", "cmbMittente", "a_S", {3}, "ATTIVI"},
            {"oggetto con [ e \\", "", "txtOggetto", "[A] \\ rev", {2}, "ATTIVI"},
            {"oggetto con %", "", "txtOggetto", "50%", {1}, "ATTIVI"},
            {"oggetto come iniezione", "", "txtOggetto", "x' OR '1'='1", {3}, "ATTIVI"},
            {"oggetto assente", "", "txtOggetto", "nessuno", {}, "ATTIVI"},
            {"autore", "", "cmbAutore", "verdi", {1}, "ATTIVI"},
            {"redattore", "", "cmbRedattore", "RICCI", {2, 3}, "ATTIVI"},
            {"commessa abbreviata", "", "cmbCommessa", "1-07", {2}, "ATTIVI"},
            {"commessa inesistente", "", "cmbCommessa", "9-07", {1}, "ATTIVI"},
            {"date", "", "date", "", {1, 2}, "ATTIVI"},
            {"formato pdf", "", "pdf", "", {1}, "ATTIVI"},
            {"formati doc e tif", "", "doc tif", "", {2, 3}, "ATTIVI"},
            {"estesa e tipologia", "estesa", "cmbTipologia", "Lettera", {1, 2, 5}, "RICERCA ESTESA"},
            {"estesa e formati", "estesa", "doc tif", "", {2, 3, 4}, "RICERCA ESTESA"},
            {"protocollo abbreviato", "", "cmbNumero", "5-07", {5}, "SINGOLO DOCUMENTO"},
            {"protocollo inesistente", "", "cmbNumero", "99-07", {}, "SINGOLO DOCUMENTO"},
        };
        // 24 cases on two engines give 48 rows. The engine's name leads the row name, so a failure
        // shows at once which of the two disagrees.
        for (const Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (const Caso& c : casi)
                QTest::newRow(qPrintable(NomeMotore(m) + u' ' + QString::fromUtf8(c.nome)))
                    << m << QString::fromLatin1(c.modo) << QString::fromUtf8(c.filtro) << QString::fromUtf8(c.valore)
                    << c.attesi << QString::fromLatin1(c.radice);
    }
    void ricerca()
    {
        QFETCH(QString, modo);
        QFETCH(QString, filtro);
        QFETCH(QString, valore);
        QFETCH(QList<int>, attesi);
        QFETCH(QString, radice);
        if (!Prepara())
            return;
        // The mode is chosen before the filter is filled, because switching mode refills the value
        // lists, as listeValori shows. The filter is then typed against the lists of its own mode.
        C<QCheckBox>("CheckFiltriAvanzati")->setChecked(true);
        if (modo == QLatin1String("eliminati"))
            C<QCheckBox>("CheckDeletedDoc")->setChecked(true);
        else if (modo == QLatin1String("estesa"))
            C<QCheckBox>("CheckExtensiveSearch")->setChecked(true);

        // Must stay in the order of the boxes returned by Formati(), because the position found
        // here is the index used there: "doc tif" ticks boxes 0 and 4. A name missing from this
        // list would give index -1, which at() does not accept.
        const QStringList formati{QStringLiteral("doc"), QStringLiteral("xls"), QStringLiteral("dwg"),
                                  QStringLiteral("pdf"), QStringLiteral("tif"), QStringLiteral("prn")};
        // The text is typed, not picked from the list, so abbreviated numbers, parts of names and
        // values that no entry holds can be tried. The temporary from toLatin1() lives until the
        // end of the statement, long enough for the lookup.
        if (filtro.startsWith(QLatin1String("cmb")))
            C<QComboBox>(filtro.toLatin1().constData())->setEditText(valore);
        else if (filtro == QLatin1String("txtOggetto"))
            C<QLineEdit>("txtOggetto")->setText(valore);
        else if (filtro.startsWith(QLatin1String("Check")))
            C<QCheckBox>(filtro.toLatin1().constData())->setChecked(true);
        else if (filtro == QLatin1String("date")) {
            // The box is not ticked here: changing the dates has to tick it. The range from 1 to
            // 10 March takes in documents 1 and 2 and leaves 3 out.
            C<QDateEdit>("DTPDataRic1")->setDate(QDate(2007, 3, 1));
            C<QDateEdit>("DTPDataRic2")->setDate(QDate(2007, 3, 10));
            QVERIFY(C<QCheckBox>("CheckDateRange")->isChecked());
        } else if (!filtro.isEmpty()) {
            for (const QString& f : filtro.split(u' '))
                Formati().at(formati.indexOf(f))->setChecked(true);
            // Ticking one format is enough to tick the box that stands for the whole filter;
            // without it the search would not be filtering by extension.
            QVERIFY(C<QCheckBox>("CheckExtension")->isChecked());
        }

        // Ricerca() must return true even where the expected list is empty: finding nothing is a
        // result, not a failure, and it must not open a dialog either.
        QVERIFY(m_finestra->Ricerca());
        QCOMPARE(DocumentiNellAlbero(), attesi);
        QCOMPARE(Radice(), radice);
        QVERIFY2(m_dialoghi.Messaggi().isEmpty(), qPrintable(m_dialoghi.UltimoMessaggio()));
    }

    // A filter takes no more than its column holds, so a pasted page of text searches, and finds
    // nothing, instead of failing. It counts characters as the column does: one beyond the basic plane
    // counts once and is never cut in half.
    void filtriNellaLarghezza_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<QString>("testo");
        // 32767 accented letters, each one character but two bytes in UTF-8, so a limit counted in
        // bytes would keep a different length from one counted in characters.
        const QString accentate(32767, u'\u00E8');
        // Each emoji takes two QChar units, so this is 301 characters in 601 units. The leading
        // 'a' puts the pairs at units 1-2, 3-4 and so on: a cut after an even number of units, say
        // 50, would keep the first half of a pair and lose the second.
        const QString emoji = u'a' + QStringLiteral("\U0001F600").repeated(300);
        const struct
        {
            const char* filtro;
            const char* colonna;
            QString testo;
        } casi[] = {
            {"txtOggetto", "Oggetto", accentate},     {"txtOggetto", "Oggetto", QString(1 << 20, u'x')},
            {"cmbMittente", "Mittente", accentate},   {"cmbAutore", "Autore", accentate},
            {"cmbRedattore", "Redattore", accentate}, {"cmbTipologia", "Tipologia", accentate},
            {"cmbAttivita", "Attivita", accentate},   {"txtOggetto", "Oggetto", emoji},
            {"cmbMittente", "Mittente", emoji},
        };
        // The length is part of the row name because a filter appears with more than one text:
        // txtOggetto comes with 32767, 1048576 and 601 units.
        for (const Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (const auto& c : casi)
                QTest::newRow(qPrintable(NomeMotore(m) + u' ' + QString::fromLatin1(c.filtro) + u' ' +
                                         QString::number(c.testo.size())))
                    << m << QString::fromLatin1(c.filtro) << QString::fromLatin1(c.colonna) << c.testo;
    }
    void filtriNellaLarghezza()
    {
        QFETCH(QString, filtro);
        QFETCH(QString, colonna);
        QFETCH(QString, testo);
        if (!Prepara())
            return;
        C<QCheckBox>("CheckFiltriAvanzati")->setChecked(true);
        // What the field holds right after the text is set. It is read before Ricerca(), so the
        // shortening has to happen on input and not when the search runs.
        QString rimasto;
        if (filtro == QLatin1String("txtOggetto")) {
            C<QLineEdit>("txtOggetto")->setText(testo);
            rimasto = C<QLineEdit>("txtOggetto")->text();
        } else {
            C<QComboBox>(filtro.toLatin1().constData())->setEditText(testo);
            rimasto = C<QComboBox>(filtro.toLatin1().constData())->currentText();
        }
        // The expected text is worked out from the width the schema gives for the column, not from
        // a number written here, so the test follows a change of width. "colonna" names the column
        // of TbDocumenti, "filtro" the control, hence the separate values.
        QCOMPARE(rimasto, PrimiCaratteri(
                              testo, LarghezzaColonna(QStringLiteral("TbDocumenti"), colonna).value_or(-1)));
        QVERIFY(m_finestra->Ricerca());
        // The shortened text is still longer than anything the documents hold there, so the search
        // runs to its end and leaves an empty tree.
        QCOMPARE(DocumentiNellAlbero(), QList<int>{});
        QVERIFY2(m_dialoghi.Messaggi().isEmpty(), qPrintable(m_dialoghi.UltimoMessaggio()));
    }

    // Equality and LIKE filters find a text in whatever case its letters were stored or typed, the
    // same documents on both engines.
    void ricercaSenzaMaiuscole_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QList<int>>("attesi");
        struct Caso
        {
            const char* nome;
            const char* filtro;
            const char* valore;
            QList<int> attesi;
        };
        // Case is folded but accents are not: "societa" must not find "SOCIETÀ". The sender,
        // author and subject cases also type just a part of the stored text, while the type is
        // given whole.
        const Caso casi[] = {
            {"mittente intero", "cmbMittente", "società tangenziali lombarde s.p.a.", {1}},
            {"mittente in parte", "cmbMittente", "À TANGENZIALI", {1}},
            {"mittente con accento diverso", "cmbMittente", "societa", {}},
            {"autore", "cmbAutore", "élise", {2}},
            {"oggetto", "txtOggetto", "ÑOÑO E ÖZTÜRK", {3}},
            {"tipologia", "cmbTipologia", "società", {3}},
        };
        for (const Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (const Caso& c : casi)
                QTest::newRow(qPrintable(NomeMotore(m) + u' ' + QString::fromUtf8(c.nome)))
                    << m << QString::fromLatin1(c.filtro) << QString::fromUtf8(c.valore) << c.attesi;
    }
    void ricercaSenzaMaiuscole()
    {
        QFETCH(QString, filtro);
        QFETCH(QString, valore);
        QFETCH(QList<int>, attesi);
        if (!Prepara())
            return;
        // Accented capitals are what can set the engines apart, since SQLite by itself folds the
        // case of ASCII letters only. The window is already open when these rows change, so the
        // search has to read them afresh.
        Esegui(CnPrincipale, Sql("UPDATE TbDocumenti SET Mittente = 'SOCIETÀ TANGENZIALI LOMBARDE S.P.A.' "
                                 "WHERE Numero = 1"));
        Esegui(CnPrincipale, Sql("UPDATE TbDocumenti SET Autore = 'ÉLISE MARTIN' WHERE Numero = 2"));
        // Gives the type three spellings: "Società" in Entita, "SOCIETÀ" in document 3 and
        // "società" as typed by the test. All three have to meet.
        Esegui(CnPrincipale, Sql("INSERT INTO Entita (Tipologia, Attivita, Visibilita) VALUES ('Società', 'Tecnica', 3)"));
        Esegui(CnPrincipale, Sql("UPDATE TbDocumenti SET Tipologia = 'SOCIETÀ', Oggetto = 'Ñoño e Öztürk' "
                                 "WHERE Numero = 3"));
        C<QCheckBox>("CheckFiltriAvanzati")->setChecked(true);
        if (filtro == QLatin1String("txtOggetto"))
            C<QLineEdit>("txtOggetto")->setText(valore);
        else
            C<QComboBox>(filtro.toLatin1().constData())->setEditText(valore);
        QVERIFY(m_finestra->Ricerca());
        QCOMPARE(DocumentiNellAlbero(), attesi);
        QVERIFY2(m_dialoghi.Messaggi().isEmpty(), qPrintable(m_dialoghi.UltimoMessaggio()));
    }

    // What the search writes back into the panel.
    void ricercaNormalizza_data() { RigheMotori(); }
    // One window goes through four searches in a row, and the later steps start from what the
    // earlier ones left in the panel.
    void ricercaNormalizza()
    {
        if (!Prepara())
            return;
        auto* numero = C<QComboBox>("cmbNumero");
        // Typing the number is enough to tick its box and disable the other filters, before any
        // search is made.
        numero->setEditText(QStringLiteral("1-07"));
        QVERIFY(C<QCheckBox>("CheckProtocol")->isChecked());
        QVERIFY(!C<QComboBox>("cmbTipologia")->isEnabled());
        QVERIFY(m_finestra->Ricerca());
        // The search writes the full form back: the number padded to five digits and the year to
        // four, so 1-07 becomes 00001-2007. A number that exists also leaves the extensive search
        // ticked.
        QCOMPARE(numero->currentText(), QStringLiteral("00001-2007"));
        QVERIFY(C<QCheckBox>("CheckExtensiveSearch")->isChecked());
        QCOMPARE(C<QLineEdit>("txtSearch")->text(), QStringLiteral("RICERCA ESTESA"));

        // An unknown number is removed from the panel and the other filters come back to life, yet
        // the tree keeps the title of the single-document search with nothing under it. Panel and
        // tree differ on purpose here, so both are checked.
        numero->setEditText(QStringLiteral("99-07"));
        QVERIFY(m_finestra->Ricerca());
        QCOMPARE(numero->currentText(), QString());
        QVERIFY(!C<QCheckBox>("CheckProtocol")->isChecked());
        QVERIFY(C<QComboBox>("cmbTipologia")->isEnabled());
        QCOMPARE(Radice(), QStringLiteral("SINGOLO DOCUMENTO"));
        QCOMPARE(DocumentiNellAlbero(), QList<int>{});

        auto* commessa = C<QComboBox>("cmbCommessa");
        // Job numbers are padded to four digits, not five, and a one-digit year is accepted: 2-7
        // becomes 0002-2007.
        commessa->setEditText(QStringLiteral("2-7"));
        QVERIFY(m_finestra->Ricerca());
        QCOMPARE(commessa->currentText(), QStringLiteral("0002-2007"));
        // An unknown job number is emptied like a protocol number, and its box and its line in the
        // filter list go with it.
        commessa->setEditText(QStringLiteral("9-7"));
        QVERIFY(m_finestra->Ricerca());
        QCOMPARE(commessa->currentText(), QString());
        QVERIFY(!C<QCheckBox>("CheckJobOrder")->isChecked());
        QVERIFY(!Righe(C<QListWidget>("ListSearch2")).contains(QStringLiteral("   - commessa")));
    }

    // The lists offer exactly the values of the documents of the mode.
    void listeValori_data() { RigheMotori(); }
    void listeValori()
    {
        if (!Prepara())
            return;
        // Order is part of the check: senders ascend, protocol and job numbers descend, and the
        // "-" entry comes last among the jobs.
        QCOMPARE(Voci(C<QComboBox>("cmbMittente")),
                 (QStringList{QStringLiteral("Alfa & Beta"), QStringLiteral("Gamma_Srl"), QStringLiteral("Studio l'Arco")}));
        QCOMPARE(Voci(C<QComboBox>("cmbNumero")),
                 (QStringList{QStringLiteral("00003-2007"), QStringLiteral("00002-2007"), QStringLiteral("00001-2007")}));
        QCOMPARE(Voci(C<QComboBox>("cmbCommessa")),
                 (QStringList{QStringLiteral("0002-2007"), QStringLiteral("0001-2007"), QStringLiteral("-")}));
        // Just the count is compared, as the types come in no order of their own.
        QCOMPARE(Voci(C<QComboBox>("cmbTipologia")).size(), 2);

        C<QCheckBox>("CheckDeletedDoc")->setChecked(true);
        QCOMPARE(Voci(C<QComboBox>("cmbMittente")), QStringList{QStringLiteral("Delta")});

        // The deleted box is still ticked, but the extensive search prevails: Delta from the
        // deleted documents is offered together with the senders of the others, and Epsilon is
        // added.
        C<QCheckBox>("CheckExtensiveSearch")->setChecked(true);
        QCOMPARE(Voci(C<QComboBox>("cmbMittente")),
                 (QStringList{QStringLiteral("Alfa & Beta"), QStringLiteral("Delta"), QStringLiteral("Epsilon"),
                              QStringLiteral("Gamma_Srl"), QStringLiteral("Studio l'Arco")}));
        // Reads the list anew at each call and sorts a copy, because the activities come in no
        // fixed order and QCOMPARE would otherwise depend on it.
        auto attivita = [this] {
            QStringList v = Voci(C<QComboBox>("cmbAttivita"));
            std::sort(v.begin(), v.end());
            return v;
        };
        QCOMPARE(attivita(), (QStringList{QStringLiteral("Amministrativa"), QStringLiteral("Tecnica")}));
        // Once the type is emptied: every activity of the user's level, also one no document bears.
        C<QComboBox>("cmbTipologia")->setEditText(QStringLiteral("Fax"));
        QCOMPARE(attivita(), QStringList{QStringLiteral("Tecnica")});
        C<QComboBox>("cmbTipologia")->setEditText(QString());
        // "Interna" was absent before a type had been typed and erased. The list after erasing is
        // therefore wider than the one the mode starts with.
        QCOMPARE(attivita(), (QStringList{QStringLiteral("Amministrativa"), QStringLiteral("Interna"), QStringLiteral("Tecnica")}));

        // A type whose activities do not hold the chosen one empties it.
        C<QCheckBox>("CheckExtensiveSearch")->setChecked(false);
        // Both mode boxes are unticked, so that the remaining steps run on the plain mode again.
        C<QCheckBox>("CheckDeletedDoc")->setChecked(false);
        C<QComboBox>("cmbAttivita")->setEditText(QStringLiteral("Amministrativa"));
        QVERIFY(C<QCheckBox>("CheckActivity")->isChecked());
        // Fax allows "Tecnica" alone, so the "Amministrativa" typed above cannot stay: text and
        // tick must both go, or the next search would combine a type and an activity that exclude
        // each other.
        C<QComboBox>("cmbTipologia")->setEditText(QStringLiteral("Fax"));
        QCOMPARE(Voci(C<QComboBox>("cmbAttivita")), QStringList{QStringLiteral("Tecnica")});
        QCOMPARE(C<QComboBox>("cmbAttivita")->currentText(), QString());
        QVERIFY(!C<QCheckBox>("CheckActivity")->isChecked());
    }

    // A user whose level is missing, Null, not a number or not a whole number is offered in the extensive
    // lists what a level above every document's offers, and shown the same in the tree: the documents
    // addressed to him. Lists and tree read the level alike.
    void listeSenzaLivello_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("modifica");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
            const QString e = NomeMotore(m) + QStringLiteral(": ");
            QTest::newRow(qPrintable(e + "livello nullo"))
                << m << QStringLiteral("UPDATE Utenti SET Visibilita = NULL WHERE Identifier = 'mrossi'");
            QTest::newRow(qPrintable(e + "senza riga"))
                << m << QStringLiteral("DELETE FROM Utenti WHERE Identifier = 'mrossi'");
        }
        // Only the database file keeps a text or a fraction in an integer column.
        QTest::newRow("SQLite: livello non numerico")
            << Motore::SQLite << QStringLiteral("UPDATE Utenti SET Visibilita = 'alto' WHERE Identifier = 'mrossi'");
        // A higher level sees less: at level 4 document 5 disappears. Compared as a plain number,
        // 0.5 would rank below the user's usual level and show more, so this row checks that a
        // fraction is not taken as a level.
        QTest::newRow("SQLite: livello non intero")
            << Motore::SQLite
            << QStringLiteral("UPDATE Utenti SET Visibilita = 0.5 WHERE Identifier = 'mrossi'");
    }
    void listeSenzaLivello()
    {
        QFETCH(QString, modifica);
        if (!Prepara())
            return;
        // Gathers all the extensive lists into one flat list that can be compared in a single
        // step. Each control's name goes ahead of its entries, so an entry that moved from one
        // list to another would show as a difference.
        auto liste = [this] {
            // The level is changed directly in the database, which the window does not notice.
            // Unticking and ticking the box again makes it refill the lists under the new level.
            C<QCheckBox>("CheckExtensiveSearch")->setChecked(false);
            C<QCheckBox>("CheckExtensiveSearch")->setChecked(true);
            QStringList voci;
            // These three lists have an order, so they are taken as they are and a change of order
            // counts as a difference.
            for (const char* nome : {"cmbMittente", "cmbNumero", "cmbCommessa"})
                voci << QString::fromLatin1(nome) << Voci(C<QComboBox>(nome));
            // Lists without an order of their own.
            auto insieme = [this](const char* nome) {
                QStringList v = Voci(C<QComboBox>(nome));
                std::sort(v.begin(), v.end());
                return v;
            };
            voci << QStringLiteral("cmbTipologia") << insieme("cmbTipologia");
            // Has to be read before the type is touched below, because changing the type refills
            // the activities.
            voci << QStringLiteral("cmbAttivita") << insieme("cmbAttivita");
            // Once the type is emptied, the activities of the level, borne by a document or not.
            C<QComboBox>("cmbTipologia")->setEditText(QStringLiteral("Lettera"));
            // The field is empty at first, and setting an empty text over an empty one would
            // signal no change. Typing a type beforehand makes the erasing a real change, and it
            // also leaves no type filter behind for the search that follows.
            C<QComboBox>("cmbTipologia")->setEditText(QString());
            voci << QStringLiteral("attività del livello") << insieme("cmbAttivita");
            return voci;
        };
        const QStringList livello2 = liste();
        // Level 4 provides the reference: its lists and tree are what an unreadable level must
        // give later.
        Esegui(CnPrincipale, Sql("UPDATE Utenti SET Visibilita = 4 WHERE Identifier = 'mrossi'"));
        const QStringList minimo = liste();
        // Guards the comparison further down. If both levels offered the same lists, finding them
        // equal to "minimo" would prove nothing about how the level was read.
        QVERIFY(minimo != livello2);
        QVERIFY(m_finestra->Ricerca());
        QCOMPARE(DocumentiNellAlbero(), (QList<int>{1, 2, 3, 4}));

        Esegui(CnPrincipale, Sql(modifica));
        // The lists are checked first and the tree after a new search, so a level read in one way
        // by the lists and in another by the tree would fail here.
        QCOMPARE(liste(), minimo);
        QVERIFY(m_finestra->Ricerca());
        QCOMPARE(DocumentiNellAlbero(), (QList<int>{1, 2, 3, 4}));
        QVERIFY2(m_dialoghi.Messaggi().isEmpty(), qPrintable(m_dialoghi.UltimoMessaggio()));
    }

    // The rules that keep every box in step with its input and its line.
    void regolePannello_data() { RigheMotori(); }
    // One long session on a single window: the blocks build on each other, so moving or removing a
    // step changes what the next ones find.
    void regolePannello()
    {
        if (!Prepara())
            return;
        auto* righe = C<QListWidget>("ListSearch2");
        auto* estensione = C<QCheckBox>("CheckExtension");
        const auto formati = Formati();
        QCOMPARE(formati.size(), 6);

        estensione->setChecked(true);
        for (QCheckBox* f : formati)
            QVERIFY(f->isChecked());
        QVERIFY(Righe(righe).contains(QStringLiteral("   - estensione del file")));
        // The main box must stay ticked while a format remains and go out with the last one,
        // taking its line in the list along.
        for (QCheckBox* f : formati)
            f->setChecked(false);
        QVERIFY(!estensione->isChecked());
        QVERIFY(!Righe(righe).contains(QStringLiteral("   - estensione del file")));
        // One format, pdf at index 3, is enough to light the main box again. It stays ticked on
        // purpose: the filter lines compared below include the extension.
        formati[3]->setChecked(true);
        QVERIFY(estensione->isChecked());

        auto* data = C<QCheckBox>("CheckDateRange");
        C<QDateEdit>("DTPDataRic1")->setDate(QDate(2006, 1, 1));
        QVERIFY(data->isChecked());
        // Unticking resets the date to its starting day. That reset is itself a change of date,
        // which normally ticks the box, so the box is checked again afterwards.
        data->setChecked(false);
        QCOMPARE(C<QDateEdit>("DTPDataRic1")->date(), QDate(2007, 3, 5));
        QVERIFY(!data->isChecked());

        C<QComboBox>("cmbMittente")->setEditText(QStringLiteral("Alfa"));
        C<QLineEdit>("txtOggetto")->setText(QStringLiteral("ponte"));
        // The date line is missing because its box was unticked above. The comparison is exact, so
        // a leftover line would fail as well.
        QCOMPARE(Righe(righe).mid(1), (QStringList{QStringLiteral("   - estensione del file"),
                                                   QStringLiteral("   - Mittente/Destinatario"),
                                                   QStringLiteral("   - oggetto")}));
        // A protocol number empties and unticks every other filter and disables them.
        C<QComboBox>("cmbNumero")->setEditText(QStringLiteral("1"));
        QCOMPARE(Righe(righe).mid(1), QStringList{QStringLiteral("   - nr. di protocollo")});
        QCOMPARE(C<QComboBox>("cmbMittente")->currentText(), QString());
        QVERIFY(!estensione->isChecked() && !estensione->isEnabled());
        QVERIFY(C<QCheckBox>("CheckExtensiveSearch")->isEnabled());
        // Erasing the number unticks its box and enables the other filters again.
        C<QComboBox>("cmbNumero")->setEditText(QString());
        QVERIFY(!C<QCheckBox>("CheckProtocol")->isChecked());
        QVERIFY(estensione->isEnabled() && C<QComboBox>("cmbMittente")->isEnabled());

        // Modes: the deleted box hides under the extensive search and keeps its tick for later.
        auto* eliminati = C<QCheckBox>("CheckDeletedDoc");
        auto* estesa = C<QCheckBox>("CheckExtensiveSearch");
        C<QCheckBox>("CheckFiltriAvanzati")->setChecked(true);
        // A text that no list offers, so it shows whether refilling the lists on a change of mode
        // wipes what the user typed. It must survive.
        C<QComboBox>("cmbAutore")->setEditText(QStringLiteral("nessuno in elenco"));
        eliminati->setChecked(true);
        QCOMPARE(C<QComboBox>("cmbAutore")->currentText(), QStringLiteral("nessuno in elenco"));
        estesa->setChecked(true);
        QVERIFY(eliminati->isHidden() && C<QLabel>("lblDeletedDoc")->isHidden());
        // The extensive search mixes deleted documents with the others, so neither deleting nor
        // restoring is offered.
        QVERIFY(!m_finestra->SMElimina()->isEnabled() && !m_finestra->SMRipristina()->isEnabled());
        QCOMPARE(Righe(C<QListWidget>("ListSearch1")).mid(1),
                 (QStringList{QStringLiteral("    - eliminati e non"), QStringLiteral("    - di tutti gli utenti")}));
        estesa->setChecked(false);
        QVERIFY(!eliminati->isHidden() && eliminati->isChecked());
        // The deleted mode returns with its tick, and the actions are the reverse of those at
        // opening: restoring is enabled, deleting is not.
        QVERIFY(!m_finestra->SMElimina()->isEnabled() && m_finestra->SMRipristina()->isEnabled());
        QCOMPARE(Righe(C<QListWidget>("ListSearch1")).mid(1), QStringList{QStringLiteral("    - eliminati ")});
        QCOMPARE(C<QLineEdit>("txtSearch")->text(), QStringLiteral("CARTELLA PERSONALE"));

        // Clicking the label switches its box as the box itself would.
        Clic(C<QLabel>("lblDeletedDoc"));
        QVERIFY(!eliminati->isChecked());
        QCOMPARE(Righe(C<QListWidget>("ListSearch1")).mid(1), QStringList{QStringLiteral("    - non eliminati ")});

        // Hiding the advanced filters resets the panel but not the tree.
        const QList<int> prima = DocumentiNellAlbero();
        C<QComboBox>("cmbTipologia")->setEditText(QStringLiteral("Fax"));
        // A filter and a mode are both set, so the reset has one of each to clear. The loop below
        // also covers the mode boxes and CheckFiltriAvanzati itself.
        estesa->setChecked(true);
        C<QCheckBox>("CheckFiltriAvanzati")->setChecked(false);
        QVERIFY(C<QGroupBox>("Frame1")->isHidden());
        for (QCheckBox* c : m_finestra->findChildren<QCheckBox*>())
            QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
        QCOMPARE(Righe(righe), QStringList{QStringLiteral("Sono attivi i seguenti filtri: ")});
        QCOMPARE(DocumentiNellAlbero(), prima);
    }

    // A condition built from typed text carries it only as bound values.
    void condizioneLegata()
    {
        PannelloRicerca p;
        p.oggetto = true;
        p.oggettoTesto = QStringLiteral("x' OR '1'='1");
        p.estensione = true;
        // Same order as the format boxes, so positions 0 and 3 stand for doc and pdf, the two
        // formats expected among the bound values.
        p.formati = {true, false, false, true, false, false};
        const CondizioneAlbero c = CondizioneRicerca(p, QStringLiteral("d'amico"));
        QVERIFY(!c.condizione.Testo().contains(QLatin1String("amico")));
        QVERIFY(!c.condizione.Testo().contains(QLatin1String("OR '1'")));
        // The order counts: the user, the subject wrapped in % signs, the chosen formats, then 0.
        // The apostrophes arrive unchanged, since a bound value needs no quoting.
        QCOMPARE(c.condizione.Valori(),
                 (QVariantList{QStringLiteral("d'amico"), QStringLiteral("%x' OR '1'='1%"), QStringLiteral("doc"),
                               QStringLiteral("pdf"), 0}));
        QCOMPARE(c.titolo, QStringLiteral("ATTIVI"));
        // Without the C++ escapes, a\b_% becomes %a\\b_%%. The backslash is doubled so that it
        // matches itself in the pattern, while a typed _ or % passes through unchanged and keeps
        // its meaning in LIKE.
        QCOMPARE(ModelloContiene(QStringLiteral("a\\b_%")), QStringLiteral("%a\\\\b_%%"));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the code moc generates for it has to be
// included here, after the class. QTEST_MAIN supplies the QApplication that the widgets need.
QTEST_MAIN(TestElencoDocumenti)
#include "TestElencoDocumenti.moc"
