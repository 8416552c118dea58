// The road of a document through the registration window's buttons: reserving the number,
// associating the file, transmitting, closing; dropping, annulling, and failures half-way. Offscreen,
// on both engines.

#include "registration/AmbienteRegistrazione.h"

#include "data/Dati.h"
#include "data/FileInTabella.h"
#include "data/Maiuscole.h"
#include "data/Recordset.h"
#include "registration/Documento.h"
#include "registration/Inserimento.h"
#include "joborders/ChiusuraFase.h"
#include "support/CommitSenzaRisposta.h"
#include "support/Nomi.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <atomic>
#include <thread>

namespace {

// Expected both when the proposed file is gone and when the file dialog gives nothing back;
// fileMancante compares it exactly.
const QString Esiste = QStringLiteral("Il file associato non esiste.");

// Page 0 carries a new document and page 1 a stored one, matching the first argument given to
// ReLoad. Both pages hold widgets of the same name, such as txtOggetto and cmdTrasmetti, so
// lookups go through the page and not through the window.
QWidget* Pagina(Inserimento& w, int tab)
{
    return w.SSTabSessioni()->widget(tab);
}

// The order user, type, state is the one Distribuzione reads back, so an entry put in the list can
// be compared by eye with its row in DocInviati.
QString Voce(const QString& utente, const QString& tipo, const QString& stato)
{
    return QStringList{utente, tipo, stato}.join(SeparatoreVoci);
}

// A new outgoing document by "mario rossi" with the transmission date given and two recipients, one
// of them the writer himself.
Inserimento& NuovoDocumento(const QDate& dataRic = QDate(2007, 3, 5))
{
    // The window is loaded before the document: ReLoad and the edits below act on the current
    // document and on the widgets of page 0.
    Inserimento& w = CaricaFinestra();
    // Mode 0 with key 0 starts an unreserved document; until "Prenota" succeeds its working row
    // reads 0|Mario Rossi|Mariorossi|Compilato.
    DocumentoCorrente().ReLoad(0, 0, QStringLiteral("Compilato"));
    QWidget* p = Pagina(w, 0);
    // This date, not today's, decides the year in which the number is taken: 30 December 2006
    // gives a number of 2006.
    DocumentoCorrente().Update(QStringLiteral("DataRic"), dataRic);
    Controllo<QComboBox>(p, "cmbMittDest")->setEditText(QStringLiteral("Comune di Crema"));
    Controllo<QLineEdit>(p, "txtOggetto")->setText(QStringLiteral("Sopralluogo all'argine"));
    Controllo<QComboBox>(p, "cmbTipologia")->setEditText(QStringLiteral("Clienti"));
    Controllo<QComboBox>(p, "cmbAttivita")->setEditText(QStringLiteral("Offerte"));
    // Entries are put straight into the widget, so the document has to be told through
    // UpdateDistribution once the list is complete. Every test that edits the list makes the same
    // call afterwards.
    QListWidget* inseriti = Controllo<QListWidget>(p, "ListUtentiInseriti");
    inseriti->addItem(Voce(QStringLiteral("laura bianchi"), QStringLiteral("Urgente"), QStringLiteral("Non Letto")));
    inseriti->addItem(Voce(QStringLiteral("mario rossi"), QStringLiteral("Per conoscenza"), QStringLiteral("Non Letto")));
    DocumentoCorrente().UpdateDistribution();
    return w;
}

// Rows of a table as "col|col|..." for the columns given, in the order given.
QStringList Righe(const QString& sql)
{
    QStringList righe;
    // Counts the commas before the first " FROM " and adds one: "SELECT Numero, Anno, Oggetto FROM
    // ..." has two, so three columns are read. The keyword must be in capitals between single
    // spaces, and a comma inside a function call in the select list would be counted as a column
    // too.
    const qsizetype colonne = sql.section(QStringLiteral(" FROM "), 0, 0).count(u',') + 1;
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, Sql(sql));
    // No rows gives an empty list, while one row whose only column is null gives a list with one
    // empty string. Tests rely on that difference to tell a row that is gone from a field not
    // filled.
    for (; !rs.Fine(); rs.Avanti()) {
        QStringList campi;
        for (int i = 0; i < colonne; ++i)
            campi << rs.Valore(i).toString();
        righe << campi.join(u'|');
    }
    rs.Chiudi();
    return righe;
}

// The fourth field is the deleted flag, 0 or 1. Number and year are both needed to pick a
// document, since the same number exists in several years.
QStringList Distribuzione(int numero, int anno)
{
    return Righe(QStringLiteral("SELECT Utente, Tipo, Stato, Eliminato FROM DocInviati WHERE Numero = %1 AND "
                                "Anno = %2 ORDER BY Utente")
                     .arg(numero)
                     .arg(anno));
}

// Overwrites a file of the same name. An empty content passes the check, because 0 bytes written
// equals its size, and associazioneRifiutata depends on that. The buffered bytes reach the disk
// when f is destroyed on return, so the caller can read the file at once.
QString ScriviFile(const QString& cartella, const QString& nome, const QByteArray& contenuto)
{
    const QString percorso = cartella + u'/' + nome;
    QFile f(percorso);
    // qFatal ends the whole run: this helper returns a path, so the QVERIFY family, which leaves
    // by a plain return, cannot be used here.
    if (!f.open(QIODevice::WriteOnly) || f.write(contenuto) != contenuto.size())
        qFatal("file di prova non scritto");
    return percorso;
}

// Takes the stored bytes out through the database into one fixed file name in the folder, replaced
// at each call. A failure comes back as a marker in angle brackets, so the QCOMPARE that called it
// prints which step went wrong.
QByteArray FileArchiviato(const QString& cartella, qint64 chiave)
{
    const QString copia = cartella + QStringLiteral("/estratto");
    if (!EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), chiave, copia))
        return "<non estratto>";
    QFile f(copia);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illeggibile>");
}

// Large objects in the database: none for a document that is gone ("" on SQLite, which has none).
QString OggettiGrandi(Motore motore)
{
    // The count covers the whole database and not one document. Deleting a row that refers to a
    // large object does not by itself delete the object in PostgreSQL, so a total of 0 shows that
    // a refused or dropped file left no orphan.
    return motore == Motore::PostgreSQL
               ? ValoreSingolo(CnPrincipale, Sql("SELECT count(*) AS Elem FROM pg_largeobject_metadata"))
                     .toString()
               : QString();
}

// The free template, which lets any file be associated.
void ModelloLibero()
{
    // The description must stay equal to the text ComponiLibero types in txtModello, which is how
    // the window finds the template.
    Inserisci(QStringLiteral("tbModelli"),
              {QStringLiteral("NrProtocollo"), QStringLiteral("Codice"), QStringLiteral("Descrizione")},
              {13, "Libero", "Documento a piacere"});
}

// Needs the row written by ModelloLibero. Index 3 is the one of the button cmdComponi_3, called
// here without the click. It leaves a message in the dialogs' record, so callers clear that record
// before counting messages again.
void ComponiLibero(Inserimento& w)
{
    w.Passi().txtModello->setText(QStringLiteral("Documento a piacere"));
    w.ComponiDocumento(3);
}

// The tests call this outside an event loop, where a deferred deletion would stay pending, so it
// is delivered here by hand. After a close that succeeds, the reference is dangling: callers go on
// with the signal spies and the database. If the close is refused, the window stays alive.
void Chiudi(Inserimento& w)
{
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Qt Test runs each slot once for every row added by its _data partner, and RigheMotori and
// PerMotore add the rows for the database engines. AMBIENTE supplies the names a and motore that
// the bodies use without declaring them: a holds the test database, the recorded dialogs with
// their queued answers, and the clock. Most checks compare three views of one document: the object
// in memory, the window's labels, and the rows in the tables.
class TestRegistro : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reserve, associate a file through the dialog, transmit, close: every table as it should be.
    void stradaNuovoDocumento_data() { RigheMotori(); }
    // Follows the state through Compilato, Prenotato, Composto, Associato and Distribuito,
    // checking the tables after each step that writes to them.
    void stradaNuovoDocumento()
    {
        AMBIENTE();
        ModelloLibero();
        Inserimento& w = NuovoDocumento();
        QWidget* p = Pagina(w, 0);
        // The spies are created before the close, since the window is destroyed by it; what they
        // recorded can still be read afterwards.
        QSignalSpy menu(&w, &Inserimento::RitornaAlMenu);

        Controllo<QPushButton>(p, "cmdPrenota")->click();
        QCOMPARE(a.dialoghi.Messaggi().size(), 0);
        // A reference to the live document, so the later checks on doc see the effect of each
        // button without fetching it again.
        const Documento& doc = DocumentoCorrente();
        // The row key, distinct from Numero: Numero starts again each year, while the key
        // identifies one row in both TbDocumenti and TbBinary. The stored sample document, for
        // instance, has key 5 and number 12 of 2011.
        const qint64 chiave = doc.DatiCorrenti.NrProtocollo;
        QVERIFY(chiave > 0);
        // One number in three forms: 1 in the table, "0001" in the document's data and
        // "00001-2007" on the label and as the name in TbBinary.
        QCOMPARE(doc.DatiCorrenti.Numero, QStringLiteral("0001"));
        QCOMPARE(Controllo<QLabel>(p, "lblNrProtocollo")->text(), QStringLiteral("00001-2007 AB/ab"));
        QCOMPARE(Righe(QStringLiteral("SELECT Numero, Anno, Oggetto FROM TbDocumenti WHERE Anno = 2007")),
                 QStringList{QStringLiteral("1|2007|Sopralluogo all'argine")});
        QCOMPARE(Righe(QStringLiteral("SELECT NrProtocollo, Nome FROM TbBinary WHERE NrProtocollo = %1").arg(chiave)),
                 QStringList{QStringLiteral("%1|00001-2007").arg(chiave)});
        // Reserving puts the key in the working row and replaces the capitalised names of the
        // unreserved row with the login names as they are.
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("%1|mario rossi|mariorossi|Prenotato").arg(chiave)});

        // Nothing composed: the next association asks for the file.
        ComponiLibero(w);
        QCOMPARE(doc.Stato(), QStringLiteral("Composto"));
        // Composing showed a message of its own; clearing it lets the count below speak for the
        // association alone.
        a.dialoghi.Pulisci();
        // The name has two dots on purpose: the type stored must be what follows the last one,
        // "pdf" and not "v2.pdf".
        a.dialoghi.file.enqueue(ScriviFile(a.db.Cartella(), QStringLiteral("lettera.v2.pdf"), "%PDF contenuto"));
        Controllo<QPushButton>(p, "cmdAssocia")->click();
        // mostrati records file dialogs as well as message boxes, so a count of 1 also proves that
        // no question came before the dialog.
        QCOMPARE(a.dialoghi.mostrati.size(), 1);
        QCOMPARE(a.dialoghi.mostrati.first().tipo, BoxMostrato::FileDialogo);
        QCOMPARE(doc.Stato(), QStringLiteral("Associato"));
        QCOMPARE(Righe(QStringLiteral("SELECT TipoDoc FROM TbBinary WHERE NrProtocollo = %1").arg(chiave)),
                 QStringList{QStringLiteral("pdf")});
        QCOMPARE(FileArchiviato(a.db.Cartella(), chiave), QByteArray("%PDF contenuto"));

        a.dialoghi.Pulisci();
        Controllo<QPushButton>(p, "cmdTrasmetti")->click();
        QCOMPARE(a.dialoghi.Messaggi().size(), 0);
        QCOMPARE(doc.Stato(), QStringLiteral("Distribuito"));
        // The writer's own copy is read and already deleted.
        QCOMPARE(Distribuzione(1, 2007), (QStringList{"laura bianchi|Urgente|Non Letto|0",
                                                      "mario rossi|Per conoscenza|Letto|1"}));

        // A transmitted document closes without a question. The working row goes, and the register
        // row stays.
        Chiudi(w);
        QCOMPARE(a.dialoghi.Messaggi().size(), 0);
        // A new document goes back to the menu; a stored one signals RitornaAllaConsultazione
        // instead.
        QCOMPARE(menu.size(), 1);
        QCOMPARE(RigheLavoro(), QStringList());
        QCOMPARE(Righe(QStringLiteral("SELECT Numero FROM TbDocumenti WHERE Anno = 2007")), QStringList{"1"});
    }

    // A user whose name has any letters, logged in under the name in another case, reserves,
    // associates and transmits; the reserved row holds the login names as they are; the user typed
    // twice among the recipients gets one row of DocInviati, also in a database from before the
    // unique index; nothing is left behind.
    void registrazionePerOgniNome_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("memorizzato");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<bool>("vecchio");
        // Crosses each pair of spellings with the new and the old index. The lambda captures the
        // loop variables by reference, so it must be run before the iteration ends.
        for (const NomeInDueModi& n : NomiInDueModi)
            for (const bool vecchio : {false, true})
                PerMotore(qPrintable(QString::fromUtf8(n.caso) + (vecchio ? QStringLiteral(", database vecchio") : QString())),
                          [&](QTestData& r) { r << n.memorizzato << n.digitato << vecchio; });
    }
    // The stored spelling and the typed one differ, which shows where each is used: the working
    // row takes the typed name, and the recipients' row keeps the stored one.
    void registrazionePerOgniNome()
    {
        QFETCH(QString, memorizzato);
        QFETCH(QString, digitato);
        QFETCH(bool, vecchio);
        AMBIENTE();
        // The index is rebuilt under the same name but without uniqueness. The database then
        // accepts two rows for one person, so the single row expected at the end has to come from
        // the program's own check.
        if (vecchio) {
            Esegui(CnPrincipale, Sql("DROP INDEX ix_DocInviati_1"));
            Esegui(CnPrincipale, Sql("CREATE INDEX ix_DocInviati_1 ON DocInviati (Numero, Anno)"));
        }
        // The sample data already has this user, so a second row is not inserted when the pair is
        // only another spelling of that name.
        if (!StessoTesto(memorizzato, QStringLiteral("mario rossi")))
            Inserisci(QStringLiteral("Utenti"),
                      {QStringLiteral("ID"), QStringLiteral("Identifier"), QStringLiteral("UF"), QStringLiteral("Sigla"),
                       QStringLiteral("InForza"), QStringLiteral("Visibilita")},
                      {10, memorizzato, "AUR", "ab", 1, 1});
        // Unlike the user's name on purpose, so that swapping the two login columns of the working
        // row would show.
        const QString windows = QStringLiteral("winutente");
        // The login changes before the window is loaded, so the document and its working row
        // belong to this user from the start.
        AmbienteRegistrazione::Accedi(digitato, windows);
        ModelloLibero();
        Inserimento& w = NuovoDocumento();
        Documento& doc = DocumentoCorrente();
        QWidget* p = Pagina(w, 0);
        QListWidget* inseriti = Controllo<QListWidget>(p, "ListUtentiInseriti");
        // NuovoDocumento listed "mario rossi" as the writer; the list is rebuilt around the user
        // now logged in.
        inseriti->clear();
        inseriti->addItem(Voce(QStringLiteral("laura bianchi"), QStringLiteral("Urgente"), QStringLiteral("Non Letto")));
        inseriti->addItem(Voce(memorizzato, QStringLiteral("Per conoscenza"), QStringLiteral("Non Letto")));
        // The same person again in the other spelling and with another type. As the types differ,
        // the surviving row tells which entry won: "Per conoscenza", the first.
        inseriti->addItem(Voce(digitato, QStringLiteral("Urgente"), QStringLiteral("Non Letto")));
        doc.UpdateDistribution();
        QCOMPARE(doc.Stato(), QStringLiteral("Compilato"));
        // click() does nothing on a disabled button, so without this check a failure would only
        // surface later as a key of 0.
        QVERIFY(Controllo<QPushButton>(p, "cmdPrenota")->isEnabled());

        Controllo<QPushButton>(p, "cmdPrenota")->click();
        QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
        const qint64 chiave = doc.DatiCorrenti.NrProtocollo;
        QVERIFY(chiave > 0);
        // The two names go in through one arg() call, which replaces both places in a single pass:
        // a percent sign in the first name is not taken for a place to fill.
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("%1|%2|%3|Prenotato").arg(chiave).arg(digitato, windows)});
        ComponiLibero(w);
        a.dialoghi.file.enqueue(ScriviFile(a.db.Cartella(), QStringLiteral("lettera.pdf"), "%PDF"));
        Controllo<QPushButton>(p, "cmdAssocia")->click();
        QCOMPARE(doc.Stato(), QStringLiteral("Associato"));
        // Removes the composition's message and the file dialog, so the next check concerns the
        // transmission only.
        a.dialoghi.Pulisci();
        Controllo<QPushButton>(p, "cmdTrasmetti")->click();
        QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
        QCOMPARE(doc.Stato(), QStringLiteral("Distribuito"));
        // The first entry of the person stays; the writer's own copy is read and deleted.
        QStringList righe = Distribuzione(1, 2007);
        // With arbitrary names the order of the rows depends on the database's collation. Sorting
        // both lists with the same Qt comparison takes that out of the result.
        righe.sort();
        QStringList attese{QStringLiteral("laura bianchi|Urgente|Non Letto|0"),
                           memorizzato + QStringLiteral("|Per conoscenza|Letto|1")};
        attese.sort();
        QCOMPARE(righe, attese);
        Chiudi(w);
        QCOMPARE(RigheLavoro(), QStringList());
    }

    // The next number of the transmission date's year, whatever today is.
    void numerazione_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QList<int>>("esistenti"); // numbers already taken in 2007
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("etichetta");
        // With 1 taken in 2007 the next number is 2, shown with five digits.
        PerMotore("secondo dell'anno", [](QTestData& r) { r << QList<int>{1} << QDate(2007, 3, 5) << "00002-2007"; });
        // The highest number counts, not the last one inserted or the number of rows: 9 and 3 give
        // 10, and the gaps below 9 are not filled.
        PerMotore("dopo il nove", [](QTestData& r) { r << QList<int>{9, 3} << QDate(2007, 3, 5) << "00010-2007"; });
        // The 4 belongs to 2007, so a date in 2006 starts from 1.
        PerMotore("anno precedente", [](QTestData& r) { r << QList<int>{4} << QDate(2006, 12, 30) << "00001-2006"; });
        // Passing 9999 must widen the number, which has four digits in the document's data,
        // without cutting it: 9999 + 1 gives 10000.
        PerMotore("cinque cifre", [](QTestData& r) { r << QList<int>{9999} << QDate(2007, 3, 5) << "10000-2007"; });
    }
    void numerazione()
    {
        QFETCH(QList<int>, esistenti);
        QFETCH(QDate, data);
        QFETCH(QString, etichetta);
        AMBIENTE();
        // Only number and year are filled in, which is all these rows need to occupy a number.
        for (int n : esistenti)
            Inserisci(QStringLiteral("TbDocumenti"), {QStringLiteral("Numero"), QStringLiteral("Anno")}, {n, 2007});
        Inserimento& w = NuovoDocumento(data);
        Controllo<QPushButton>(Pagina(w, 0), "cmdPrenota")->click();
        // With false the label stops at number and year; the window's label adds " AB/ab" after
        // it.
        QCOMPARE(DocumentoCorrente().LabelNrProtocollo(false), etichetta);
        QCOMPARE(Controllo<QLabel>(Pagina(w, 0), "lblNrProtocollo")->text(), etichetta + QStringLiteral(" AB/ab"));
    }

    // "Prenota" whose COMMIT loses its answer with the connection (on PostgreSQL a go-between cuts the
    // session for real). Applied: the document goes on with that number as if the answer had come, and
    // one register row holds it; not applied: the connection's message, nothing reserved, and the next
    // "Prenota" takes the number.
    void prenotazioneSenzaRisposta_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<bool>("applicata");
        PerMotore("applicata", [](QTestData& r) { r << true; });
        PerMotore("non applicata", [](QTestData& r) { r << false; });
    }
    // Both rows must end in the same place: one register row with number 1, and the document in
    // Prenotato. They differ in whether one click or two are needed.
    void prenotazioneSenzaRisposta()
    {
        QFETCH(bool, applicata);
        AMBIENTE();
        // Set up before the window is loaded, and checked at once, so that a loss that cannot be
        // staged fails here and not as a puzzling result further down.
        CommitSenzaRisposta perdita(a.db);
        QVERIFY(perdita.Pronto());
        Inserimento& w = NuovoDocumento();
        QWidget* p = Pagina(w, 0);
        const Documento& doc = DocumentoCorrente();
        a.dialoghi.Pulisci();
        // Armed just before the click, after the window and the document have done their own
        // writing, so that the commit hit is the reservation's.
        perdita.AlProssimoCommit(applicata);
        Controllo<QPushButton>(p, "cmdPrenota")->click();
        // Without this check the applied case would also pass if no answer had been lost at all.
        QVERIFY(perdita.Avvenuto());
        // Not applied: one message, and the register, the working row, the document and the label
        // all still show an unreserved document. The loss is spent by now, so the second click
        // goes through.
        if (!applicata) {
            QCOMPARE(a.dialoghi.Messaggi().size(), 1);
            QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Errore:"));
            QVERIFY2(a.dialoghi.UltimoMessaggio().startsWith(MotivoErrore(CausaErrore::ServerIrraggiungibile)),
                     qPrintable(a.dialoghi.UltimoMessaggio()));
            QCOMPARE(Righe(QStringLiteral("SELECT Numero FROM TbDocumenti WHERE Anno = 2007")), QStringList());
            QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("0|Mario Rossi|Mariorossi|Compilato")});
            QCOMPARE(doc.NrProtocollo(), QStringLiteral("0"));
            QCOMPARE(Controllo<QLabel>(p, "lblNrProtocollo")->text(), QStringLiteral("non assegnato"));
            a.dialoghi.Pulisci();
            Controllo<QPushButton>(p, "cmdPrenota")->click();
        }
        // From here the two cases share their checks. In the applied case this also says that the
        // user saw no message about the lost answer.
        QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
        const qint64 chiave = doc.DatiCorrenti.NrProtocollo;
        QVERIFY(chiave > 0);
        // Reserving again after a commit that had been applied would leave a second row here,
        // numbered 2.
        QCOMPARE(Righe(QStringLiteral("SELECT NrProtocollo, Numero, Oggetto FROM TbDocumenti WHERE Anno = 2007")),
                 QStringList{QStringLiteral("%1|1|Sopralluogo all'argine").arg(chiave)});
        QCOMPARE(doc.DatiCorrenti.Numero, QStringLiteral("0001"));
        QCOMPARE(doc.Stato(), QStringLiteral("Prenotato"));
        QCOMPARE(Controllo<QLabel>(p, "lblNrProtocollo")->text(), QStringLiteral("00001-2007 AB/ab"));
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("%1|mario rossi|mariorossi|Prenotato").arg(chiave)});
        QCOMPARE(Righe(QStringLiteral("SELECT NrProtocollo, Nome FROM TbBinary WHERE NrProtocollo = %1").arg(chiave)),
                 QStringList{QStringLiteral("%1|00001-2007").arg(chiave)});
    }

    // A writer that does not take the reservations' turn holds the next number, uncommitted, and
    // commits it while "Prenota" waits on it: the refusal of the taken number is the one failure tried
    // again, and the document takes the following number. (SQLite lets one writer in at a time.)
    void prenotazioneNumeroPreso()
    {
        // The collision needs two writers active at once, so this test has no engine rows and
        // creates its PostgreSQL environment directly.
        if (SaltaSenzaServer(Motore::PostgreSQL))
            QSKIP("Nessun server PostgreSQL di prova");
        AmbienteRegistrazione a(Motore::PostgreSQL);
        QVERIFY(a.db.Pronto());
        // Loaded before the other writer starts, so only the click on "Prenota" competes with it.
        Inserimento& w = NuovoDocumento();
        // Shared between the two threads, hence atomic. It leaves 0 on success and on failure
        // alike, so the wait below ends in either case.
        std::atomic<int> fase{0}; // 1: the number is held, 2: it was committed, -1: the writer failed
        // The thread uses a connection of its own and captures local variables by reference, so it
        // must be joined before this method returns.
        std::thread scrittore([&] {
            Connessione altro(QStringLiteral("Scrittore"));
            bool ok = ApriConnessione(altro, a.db.NomeDb(), a.db.Provider(), a.db.Stringa());
            try {
                // If something throws before the confirmation, the exception is caught inside the
                // thread; letting it out of the thread function would terminate the program.
                Transazione t(altro);
                // Number 1 is the one the reservation will pick too, since an uncommitted row
                // cannot be seen from another connection. PostgreSQL makes the second insert of a
                // unique value wait until the first transaction ends.
                Esegui(altro, Sql("INSERT INTO TbDocumenti (Numero, Anno, Oggetto) VALUES (1, 2007, 'Altrui')"));
                fase = 1;
                // Long enough for the reservation to meet the held number.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                t.Conferma();
            } catch (const ErroreDatabase&) {
                ok = false;
            }
            ChiudiConnessione(altro);
            fase = ok ? 2 : -1;
        });
        // Waits until the number is really held; clicking earlier could let the reservation take 1
        // first. There is no QCOMPARE or QVERIFY between the start of the thread and join(),
        // because they return on failure and destroying a joinable std::thread terminates the
        // program.
        while (fase == 0)
            std::this_thread::yield();
        a.dialoghi.Pulisci();
        Controllo<QPushButton>(Pagina(w, 0), "cmdPrenota")->click();
        scrittore.join();
        // Shows that the other writer did commit, so the 2 below comes from the collision and not
        // from a writer that failed.
        QCOMPARE(fase.load(), 2);
        QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
        // The first try picks 1, waits, and is refused once 'Altrui' is committed; the second try
        // reads 1 as the highest and takes 2, without a message.
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Numero, QStringLiteral("0002"));
        QCOMPARE(Righe(QStringLiteral("SELECT Numero, Oggetto FROM TbDocumenti WHERE Anno = 2007 ORDER BY Numero")),
                 (QStringList{QStringLiteral("1|Altrui"), QStringLiteral("2|Sopralluogo all'argine")}));
        QCOMPARE(RigheLavoro(),
                 QStringList{QStringLiteral("%1|mario rossi|mariorossi|Prenotato").arg(DocumentoCorrente().DatiCorrenti.NrProtocollo)});
    }

    // The answer of the reservation's COMMIT is lost and the database stays out of reach, so nobody can
    // tell whether the number was taken: the message says so, and the next "Prenota", once the database
    // is back, finds the reservation and goes on with it instead of taking a second number.
    void prenotazioneEsitoIgnoto_data() { RigheMotori(); }
    void prenotazioneEsitoIgnoto()
    {
        AMBIENTE();
        Inserimento& w = NuovoDocumento();
        QWidget* p = Pagina(w, 0);
        const Documento& doc = DocumentoCorrente();
        // Makes the hook act on the first commit only: std::exchange returns true once and leaves
        // false, so the commit of the second click goes through normally.
        bool armata = true;
        // The hook makes the database unreachable and then reports the answer as lost after the
        // commit: the row is stored, but it cannot be looked up. If the database cannot be made
        // unreachable, nothing is lost and the message count below fails.
        PerditaRispostaCommit = [&a, &armata] {
            const bool ora = std::exchange(armata, false);
            return ora && a.db.Irraggiungibile(true) ? PerditaRisposta::DopoIlCommit : PerditaRisposta::Nessuna;
        };
        // The hook is global and refers to a and armata. A failing QCOMPARE returns early, so the
        // guard clears it on every way out; being declared after them, it runs before they are
        // destroyed.
        const auto ripristina = qScopeGuard([] { PerditaRispostaCommit = nullptr; });
        a.dialoghi.Pulisci();
        Controllo<QPushButton>(p, "cmdPrenota")->click();
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        // The usual connection message is followed by the sentence about the unknown outcome,
        // which tells this case apart from a commit known not to have been applied.
        QVERIFY2(a.dialoghi.UltimoMessaggio().startsWith(MotivoErrore(CausaErrore::ServerIrraggiungibile) +
                                                         QStringLiteral("\nNon è noto se l'operazione")),
                 qPrintable(a.dialoghi.UltimoMessaggio()));
        // The document keeps its unreserved state in memory although the row is already in the
        // register; the second click brings the two together.
        QCOMPARE(doc.NrProtocollo(), QStringLiteral("0"));
        QCOMPARE(doc.ControlloCorrente.Stato, QStringLiteral("Compilato"));

        QVERIFY(a.db.Irraggiungibile(false));
        // After a failed reopening the connection is left alone for a while. Moving the test clock
        // on by that pause lets the next click try again without really waiting.
        a.sistema.adesso = a.sistema.adesso.addSecs(PausaDopoRiaperturaFallita.count());
        a.dialoghi.Pulisci();
        Controllo<QPushButton>(p, "cmdPrenota")->click();
        QVERIFY2(a.dialoghi.Messaggi().isEmpty(), qPrintable(a.dialoghi.UltimoMessaggio()));
        const qint64 chiave = doc.DatiCorrenti.NrProtocollo;
        // A second reservation would show here as a row numbered 2.
        QCOMPARE(Righe(QStringLiteral("SELECT NrProtocollo, Numero FROM TbDocumenti WHERE Anno = 2007")),
                 QStringList{QStringLiteral("%1|1").arg(chiave)});
        QCOMPARE(doc.Stato(), QStringLiteral("Prenotato"));
        QCOMPARE(Controllo<QLabel>(p, "lblNrProtocollo")->text(), QStringLiteral("00001-2007 AB/ab"));
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("%1|mario rossi|mariorossi|Prenotato").arg(chiave)});
    }

    // Without recipients nothing is reserved.
    void prenotazioneIncompleta_data() { RigheMotori(); }
    void prenotazioneIncompleta()
    {
        AMBIENTE();
        Inserimento& w = NuovoDocumento();
        Controllo<QListWidget>(Pagina(w, 0), "ListUtentiInseriti")->clear();
        DocumentoCorrente().UpdateDistribution();
        // Called directly and not through the button, so the refusal is checked whether or not the
        // button is enabled.
        DocumentoCorrente().Create();
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QVERIFY(a.dialoghi.UltimoMessaggio().startsWith(QStringLiteral("Attenzione: non tutti i campi")));
        QCOMPARE(Righe(QStringLiteral("SELECT Numero FROM TbDocumenti WHERE Anno = 2007")), QStringList());
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("0|Mario Rossi|Mariorossi|Compilato")});
    }

    // Closing an unfinished registration: "No" keeps everything, "Yes" drops every trace, and the
    // highest number of the year is given out again.
    void chiusuraIncompleta_data() { RigheMotori(); }
    void chiusuraIncompleta()
    {
        AMBIENTE();
        // A pointer and not a reference, because the test goes on with a second window after the
        // first is destroyed.
        Inserimento* w = &NuovoDocumento();
        Controllo<QPushButton>(Pagina(*w, 0), "cmdPrenota")->click();
        const qint64 chiave = DocumentoCorrente().DatiCorrenti.NrProtocollo;
        // With "No" the close event is refused: close() returns false, and both the window and the
        // working row remain.
        a.dialoghi.risposte.enqueue(Risposta::No);
        QVERIFY(!w->close());
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        const BoxMostrato domanda = a.dialoghi.Messaggi().first();
        QCOMPARE(domanda.testo, QStringLiteral("Il processo d'acquisizione del documento non è ancora stato completato."
                                               "\r\nUscendo ora, tutti i dati finora inseriti non verranno salvati."
                                               "\r\nUscire ugualmente?"));
        QCOMPARE(domanda.icona, Icona::Domanda);
        QCOMPARE(RigheLavoro().size(), 1);

        QSignalSpy menu(w, &Inserimento::RitornaAlMenu);
        // No answer is queued for this close, so it relies on the test dialogs' default reply
        // letting the window go.
        Chiudi(*w);
        QCOMPARE(menu.size(), 1);
        QCOMPARE(RigheLavoro(), QStringList());
        // The reservation wrote to both the register and the file table, so both are checked by
        // key.
        QCOMPARE(Righe(QStringLiteral("SELECT NrProtocollo FROM TbDocumenti WHERE NrProtocollo = %1").arg(chiave)),
                 QStringList());
        QCOMPARE(Righe(QStringLiteral("SELECT NrProtocollo FROM TbBinary WHERE NrProtocollo = %1").arg(chiave)),
                 QStringList());

        w = &NuovoDocumento();
        Controllo<QPushButton>(Pagina(*w, 0), "cmdPrenota")->click();
        // With the only row of 2007 dropped, the highest number is again none, and the next
        // reservation gets 1.
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Numero, QStringLiteral("0001"));
    }

    // A stored document: re-associate, re-transmit with a recipient removed, close.
    void stradaDocumentoEsistente_data() { RigheMotori(); }
    void stradaDocumentoEsistente()
    {
        // The writer may associate a stored document's file again.
        AMBIENTE_UTENTE(QStringLiteral("laura bianchi"));
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        // Mode 1 opens a stored document by its key. ChiaveDocumento is the row the queries below
        // write as 5, with number 12 of 2011.
        doc.ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        QWidget* p = Pagina(w, 1);
        QSignalSpy ridistribuito(&doc, &Documento::Ridistribuito);
        QSignalSpy consultazione(&w, &Inserimento::RitornaAllaConsultazione);

        // The scanned page is proposed; "No" keeps it.
        const QString pagina = ScriviFile(a.db.Cartella(), QStringLiteral("00012-2011.tif"), "pagina");
        // The path is handed over in Tag here, whereas the other tests use FileDaAssociare.
        w.Tag = pagina;
        a.dialoghi.risposte.enqueue(Risposta::No);
        Controllo<QPushButton>(p, "cmdAssocia")->click();
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Domanda:"));
        QCOMPARE(a.dialoghi.Messaggi().first().testo,
                 QStringLiteral("Il file verrà salvato nella directory: \r\n") + pagina +
                     QStringLiteral("\r\nSi desidera cambiare il percorso del file da associare?"));
        QCOMPARE(FileArchiviato(a.db.Cartella(), ChiaveDocumento), QByteArray("pagina"));
        // The proposal is used up by the association, so a later one does not offer the same page
        // again.
        QCOMPARE(w.Tag, QString());
        QCOMPARE(doc.Stato(), QStringLiteral("Riassociato"));
        QCOMPARE(Righe(QStringLiteral("SELECT TipoDoc FROM TbBinary WHERE NrProtocollo = 5")), QStringList{"tif"});

        // The stored recipients: laura (unread), Segreteria (read, deleted). laura goes.
        QListWidget* inseriti = Controllo<QListWidget>(p, "ListUtentiInseriti");
        // Goes backwards because takeItem moves the following entries up by one. takeItem also
        // hands the entry over to the caller, hence the delete.
        for (int i = inseriti->count() - 1; i >= 0; --i)
            if (inseriti->item(i)->text().startsWith(QStringLiteral("laura")))
                delete inseriti->takeItem(i);
        doc.UpdateDistribution();
        a.dialoghi.Pulisci();
        Controllo<QPushButton>(p, "cmdTrasmetti")->click();
        QCOMPARE(a.dialoghi.Messaggi().size(), 0);
        QCOMPARE(doc.Stato(), QStringLiteral("Ri-distribuito"));
        // Segreteria keeps its read state, but its deleted flag goes from 1 back to 0:
        // transmitting again puts the document before the remaining recipients once more.
        QCOMPARE(Distribuzione(12, 2011), QStringList{"Segreteria|Per conoscenza|Letto|0"});
        // Another document's recipients are untouched.
        QCOMPARE(Distribuzione(12, 2010), QStringList{"amministratore|Urgente|Letto|0"});
        // Sent once, with the key of the document as its argument.
        QCOMPARE(ridistribuito.size(), 1);
        QCOMPARE(ridistribuito.first().first().toInt(), ChiaveDocumento);

        Chiudi(w);
        QCOMPARE(a.dialoghi.Messaggi().size(), 0);
        QCOMPARE(consultazione.size(), 1);
        QCOMPARE(RigheLavoro(), QStringList());
    }

    // Closing a stored document: changed and "Yes" transmits again; "No" or no change only releases.
    void chiusuraEsistente_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<bool>("modifica");
        QTest::addColumn<Risposta>("risposta");
        QTest::addColumn<QString>("oggetto");
        PerMotore("modificato, si", [](QTestData& r) { r << true << Risposta::Si << "Nuovo oggetto"; });
        PerMotore("modificato, no", [](QTestData& r) { r << true << Risposta::No << "Consegna elaborati"; });
        // The answer is queued but not asked for: an unchanged document closes without a question,
        // as the message count of 0 confirms.
        PerMotore("invariato", [](QTestData& r) { r << false << Risposta::Si << "Consegna elaborati"; });
    }
    void chiusuraEsistente()
    {
        QFETCH(bool, modifica);
        QFETCH(Risposta, risposta);
        QFETCH(QString, oggetto);
        AMBIENTE();
        Inserimento& w = CaricaFinestra();
        DocumentoCorrente().ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        // The only change made. Without it Modified() has nothing to report and the close goes
        // straight to releasing the working row.
        if (modifica)
            Controllo<QLineEdit>(Pagina(w, 1), "txtOggetto")->setText(QStringLiteral("Nuovo oggetto"));
        a.dialoghi.Pulisci();
        a.dialoghi.risposte.enqueue(risposta);
        QSignalSpy consultazione(&w, &Inserimento::RitornaAllaConsultazione);
        Chiudi(w);
        QCOMPARE(a.dialoghi.Messaggi().size(), modifica ? 1 : 0);
        QCOMPARE(consultazione.size(), 1);
        QCOMPARE(RigheLavoro(), QStringList());
        // "Consegna elaborati" is the stored subject; the new one may reach the register only with
        // a change and a "Yes".
        QCOMPARE(Righe(QStringLiteral("SELECT Oggetto FROM TbDocumenti WHERE NrProtocollo = 5")), QStringList{oggetto});
    }

    // Closing a changed stored document with "Yes" asks for the data that "Trasmetti" asks for: what is
    // missing is named, the window stays and the register is untouched; "No" then leaves.
    void chiusuraDatiMancanti_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<bool>("senzaOggetto");
        QTest::addColumn<bool>("senzaDestinatari");
        QTest::addColumn<QString>("mancanti");
        const QString destinatari = QStringLiteral("almeno un destinatario nella lista di distribuzione");
        PerMotore("senza oggetto", [&](QTestData& r) { r << true << false << QStringLiteral("oggetto"); });
        PerMotore("senza destinatari", [&](QTestData& r) { r << false << true << destinatari; });
        // The items are listed in a fixed order and joined by a comma: "oggetto, almeno un
        // destinatario nella lista di distribuzione".
        PerMotore("senza entrambi", [&](QTestData& r) { r << true << true << QStringLiteral("oggetto, ") + destinatari; });
    }
    void chiusuraDatiMancanti()
    {
        QFETCH(bool, senzaOggetto);
        QFETCH(bool, senzaDestinatari);
        QFETCH(QString, mancanti);
        AMBIENTE();
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        QVERIFY(doc.ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato")));
        QWidget* p = Pagina(w, 1);
        if (senzaOggetto)
            Controllo<QLineEdit>(p, "txtOggetto")->clear();
        if (senzaDestinatari) {
            Controllo<QListWidget>(p, "ListUtentiInseriti")->clear();
            doc.UpdateDistribution();
        }
        // Emptying the fields must count as a change; otherwise the close would not ask and the
        // refusal would not be reached.
        QVERIFY(doc.Modified());
        const QStringList destinatariPrima = Distribuzione(12, 2011);
        // Keeps the later comparisons from passing on two empty lists.
        QCOMPARE(destinatariPrima.size(), 2);
        QSignalSpy consultazione(&w, &Inserimento::RitornaAllaConsultazione);
        a.dialoghi.Pulisci();
        a.dialoghi.risposte.enqueue(Risposta::Si);
        QVERIFY(!w.close());
        // First the question answered with "Yes", then the refusal with the names of what is
        // lacking.
        QCOMPARE(a.dialoghi.Messaggi().size(), 2);
        const BoxMostrato avviso = a.dialoghi.Messaggi().last();
        QCOMPARE(avviso.testo, QStringLiteral("Attenzione: il documento non può essere ri-trasmesso senza i seguenti "
                                              "dati obbligatori:\r\n") +
                                   mancanti + QStringLiteral(".\r\nCompletare i dati, oppure uscire senza salvare "
                                                             "le modifiche."));
        QCOMPARE(avviso.titolo, QStringLiteral("Errore:"));
        QCOMPARE(avviso.icona, Icona::Esclamazione);
        QCOMPARE(consultazione.size(), 0);
        QCOMPARE(Righe(QStringLiteral("SELECT Oggetto FROM TbDocumenti WHERE NrProtocollo = 5")),
                 QStringList{"Consegna elaborati"});
        QCOMPARE(Distribuzione(12, 2011), destinatariPrima);
        // The working row stays because the document is still open in this window.
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("5|Mario Rossi|Mariorossi|Ri-Compilato")});

        // "No" skips the check on the data, so the user can leave with the fields still empty.
        a.dialoghi.risposte.enqueue(Risposta::No);
        Chiudi(w);
        QCOMPARE(consultazione.size(), 1);
        QCOMPARE(RigheLavoro(), QStringList());
        QCOMPARE(Distribuzione(12, 2011), destinatariPrima);
    }

    // A document removed by another session while it is open: transmitting it, associating a file with
    // it, or closing with "Yes", says so, writes nothing (no file stored) and gives up the working row.
    void documentoTolto_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("nonFatto");
        const QString trasmesso = QStringLiteral("Nessun dato è stato trasmesso.");
        // The action is the name of the button to click on page 1, except "cmdChiudi", which the
        // test turns into a close of the window.
        PerMotore("trasmetti", [&](QTestData& r) { r << QStringLiteral("cmdTrasmetti") << trasmesso; });
        PerMotore("ri-associa", [&](QTestData& r) {
            r << QStringLiteral("cmdAssocia") << QStringLiteral("Il file non è stato associato.");
        });
        PerMotore("esci", [&](QTestData& r) { r << QStringLiteral("cmdChiudi") << trasmesso; });
    }
    void documentoTolto()
    {
        QFETCH(QString, azione);
        QFETCH(QString, nonFatto);
        AMBIENTE();
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        QVERIFY(doc.ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato")));
        // Needed by the close, which asks and transmits only when something has changed.
        Controllo<QLineEdit>(Pagina(w, 1), "txtOggetto")->setText(QStringLiteral("Nuovo oggetto"));
        // Deleting behind the document's back, straight in the tables, leaves the object in memory
        // believing it still exists, as another session's removal would.
        Esegui(CnPrincipale, Sql("DELETE FROM TbDocumenti WHERE NrProtocollo = 5"));
        Esegui(CnPrincipale, Sql("DELETE FROM DocInviati WHERE Numero = 12 AND Anno = 2011"));
        Esegui(CnPrincipale, Sql("DELETE FROM TbBinary WHERE NrProtocollo = 5"));
        QSignalSpy ridistribuito(&doc, &Documento::Ridistribuito);
        QSignalSpy consultazione(&w, &Inserimento::RitornaAllaConsultazione);
        QSignalSpy tolto(&w, &Inserimento::DocumentoTolto);
        a.dialoghi.Pulisci();
        if (azione == QLatin1String("cmdChiudi")) {
            a.dialoghi.risposte.enqueue(Risposta::Si);
            Chiudi(w);
        } else {
            // Proposes a file and answers "No" to changing it, so the association gets as far as
            // the store before it is refused.
            if (azione == QLatin1String("cmdAssocia")) {
                w.FileDaAssociare = ScriviFile(a.db.Cartella(), QStringLiteral("nuovo.pdf"), "il nuovo pdf");
                a.dialoghi.risposte.enqueue(Risposta::No);
            }
            // The refusal closes the window by itself, as a removed document closes.
            Controllo<QPushButton>(Pagina(w, 1), azione.toLatin1().constData())->click();
            // The window can still be read here: it is closed, but its deferred deletion has not
            // been delivered in this branch.
            QVERIFY(!w.isVisible());
        }
        // Both signals are expected: one returns to the list, the other reports that the document
        // is gone from it.
        QCOMPARE(consultazione.size(), 1);
        QCOMPARE(tolto.size(), 1);
        QCOMPARE(a.dialoghi.UltimoMessaggio(),
                 QStringLiteral("Il documento in oggetto non esiste più nel registro.\r\n") + nonFatto);
        QCOMPARE(a.dialoghi.Messaggi().last().titolo, QStringLiteral("Errore:"));
        QCOMPARE(a.dialoghi.Messaggi().last().icona, Icona::Esclamazione);
        // On PostgreSQL a file written before the refusal would remain as a large object; 0 shows
        // that nothing of it was kept.
        QCOMPARE(OggettiGrandi(motore), motore == Motore::PostgreSQL ? QStringLiteral("0") : QString());
        QCOMPARE(ridistribuito.size(), 0);
        QCOMPARE(Distribuzione(12, 2011), QStringList());
        QCOMPARE(Righe(QStringLiteral("SELECT Numero FROM TbDocumenti WHERE NrProtocollo = 5")), QStringList());
        QCOMPARE(Righe(QStringLiteral("SELECT NrProtocollo FROM TbBinary WHERE NrProtocollo = 5")), QStringList());
        QCOMPARE(RigheLavoro(), QStringList());
    }

    // A reserved document removed by another session, whose number a later reservation took again: its
    // transmission or its file's association is refused and closes the window, and dropping it, on
    // leaving or on that refusal, takes nothing of the document now under that number.
    void nuovoDocumentoToltoNumeroRipreso_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("azione");
        PerMotore("esci", [](QTestData& r) { r << QStringLiteral("esci"); });
        PerMotore("trasmetti", [](QTestData& r) { r << QStringLiteral("trasmetti"); });
        PerMotore("associa", [](QTestData& r) { r << QStringLiteral("associa"); });
    }
    // The number alone no longer identifies the document: number 1 of 2007 now belongs to another
    // key. Dropping the recipients by number and year would take laura's row from the other
    // document.
    void nuovoDocumentoToltoNumeroRipreso()
    {
        QFETCH(QString, azione);
        AMBIENTE();
        Inserimento& w = NuovoDocumento();
        Controllo<QPushButton>(Pagina(w, 0), "cmdPrenota")->click();
        const qint64 chiave = DocumentoCorrente().DatiCorrenti.NrProtocollo;
        QVERIFY(chiave > 0);
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Numero, QStringLiteral("0001"));
        // Removes the register row only. The TbBinary row from the reservation stays behind, and
        // the checks at the end want it dropped as well.
        Esegui(CnPrincipale, Sql("DELETE FROM TbDocumenti WHERE NrProtocollo = ") + V(chiave));
        Inserisci(QStringLiteral("TbDocumenti"), {QStringLiteral("Numero"), QStringLiteral("Anno"), QStringLiteral("Oggetto")},
                  {1, 2007, "Altro documento"});
        // The recipient that would be lost if the cleanup went by number and year.
        Inserisci(QStringLiteral("DocInviati"),
                  {QStringLiteral("Utente"), QStringLiteral("Numero"), QStringLiteral("Anno"), QStringLiteral("Tipo"),
                   QStringLiteral("Stato"), QStringLiteral("Eliminato")},
                  {"laura bianchi", 1, 2007, "Urgente", "Non Letto", 0});
        const QStringList altri{QStringLiteral("laura bianchi|Urgente|Non Letto|0")};
        a.dialoghi.Pulisci();
        if (azione != QLatin1String("esci")) {
            // The refusal closes the window and drops what the reservation stored.
            QSignalSpy tolto(&w, &Inserimento::DocumentoTolto);
            QString nonFatto = QStringLiteral("Nessun dato è stato trasmesso.");
            if (azione == QLatin1String("associa")) {
                w.FileDaAssociare = ScriviFile(a.db.Cartella(), QStringLiteral("lettera.pdf"), "la lettera");
                a.dialoghi.risposte.enqueue(Risposta::No);
                w.Associa();
                nonFatto = QStringLiteral("Il file non è stato associato.");
            } else {
                w.Trasmetti(0);
            }
            QCOMPARE(a.dialoghi.UltimoMessaggio(),
                     QStringLiteral("Il documento in oggetto non esiste più nel registro.\r\n") + nonFatto);
            QVERIFY(!w.isVisible());
            QCOMPARE(tolto.size(), 1);
            // The refusal has already closed the window; only its deferred deletion is left to
            // deliver, so Chiudi is not called a second time.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            // Leaving an unfinished registration asks for confirmation, and "Yes" starts the
            // dropping.
            a.dialoghi.risposte.enqueue(Risposta::Si);
            Chiudi(w);
        }
        QCOMPARE(Distribuzione(1, 2007), altri);
        QCOMPARE(Righe(QStringLiteral("SELECT Oggetto FROM TbDocumenti WHERE Anno = 2007")),
                 QStringList{"Altro documento"});
        QCOMPARE(Righe(QStringLiteral("SELECT NrProtocollo FROM TbBinary WHERE NrProtocollo = %1").arg(chiave)),
                 QStringList());
        QCOMPARE(OggettiGrandi(motore), motore == Motore::PostgreSQL ? QStringLiteral("0") : QString());
        QCOMPARE(RigheLavoro(), QStringList());
    }

    // A file the store refuses, on a stored document: the message, and the document keeps its file, its
    // type and its state.
    void associazioneRifiutata_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<bool>("vuoto");
        PerMotore("file vuoto", [](QTestData& r) { r << true; });
        PerMotore("errore del database", [](QTestData& r) { r << false; });
    }
    void associazioneRifiutata()
    {
        QFETCH(bool, vuoto);
        AMBIENTE_UTENTE(QStringLiteral("laura bianchi"));
        const QString cartella = a.db.Cartella();
        // Stores known content first, so that "il pdf archiviato" can be recognised after the
        // refusal. This comes before ReLoad, which then loads the type "pdf".
        QVERIFY(SalvaFileInTabella(ScriviFile(cartella, QStringLiteral("vecchio.pdf"), "il pdf archiviato"),
                                   QStringLiteral("pdf"), QStringLiteral("TbBinary"), QString::number(ChiaveDocumento)));
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        QVERIFY(doc.ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato")));
        // The new file ends in .tif, so a type changed too early would show as "tif" in the table
        // or in memory.
        const QString nuovo = ScriviFile(cartella, QStringLiteral("nuovo.tif"), vuoto ? "" : "pagina");
        // With its column renamed, the store meets a real database error, while the rest of the
        // table stays readable. The name is put back before any check, because reading the file
        // needs it.
        if (!vuoto)
            Esegui(CnPrincipale, Sql("ALTER TABLE TbBinary RENAME COLUMN DOCoggetto TO Altro"));
        w.FileDaAssociare = nuovo;
        a.dialoghi.Pulisci();
        a.dialoghi.risposte.enqueue(Risposta::No);
        Controllo<QPushButton>(Pagina(w, 1), "cmdAssocia")->click();
        if (!vuoto)
            Esegui(CnPrincipale, Sql("ALTER TABLE TbBinary RENAME COLUMN Altro TO DOCoggetto"));
        // The question about the proposed path, then the error.
        QCOMPARE(a.dialoghi.Messaggi().size(), 2);
        const BoxMostrato errore = a.dialoghi.Messaggi().last();
        QCOMPARE(errore.titolo, QStringLiteral("Errore:"));
        // The empty file has a fixed text; a database error carries the engine's own words, so
        // only its beginning is compared.
        if (vuoto)
            QCOMPARE(
                errore.testo,
                QStringLiteral("Errore imprevisto: Il file '%1' è vuoto e non è stato salvato.").arg(nuovo));
        else
            QVERIFY2(errore.testo.startsWith(QStringLiteral("Errore imprevisto: ")), qPrintable(errore.testo));
        QCOMPARE(errore.icona, Icona::Critica);
        QCOMPARE(FileArchiviato(cartella, ChiaveDocumento), QByteArray("il pdf archiviato"));
        QCOMPARE(Righe(QStringLiteral("SELECT TipoDoc FROM TbBinary WHERE NrProtocollo = 5")), QStringList{"pdf"});
        QCOMPARE(doc.ControlloCorrente.TipoDoc, QStringLiteral("pdf"));
        QCOMPARE(doc.Stato(), QStringLiteral("Ri-Compilato"));
        // The failed attempt must not leave the document marked as changed, or closing it would
        // ask to transmit.
        QVERIFY(!doc.Modified());
    }

    // Annulment: nothing before a reservation; on a stored document the recipients go, the register row
    // and the file stay, and closing takes the node out of the tree.
    void annullamento_data() { RigheMotori(); }
    void annullamento()
    {
        AMBIENTE();
        // Leaves the current document without a number after its window has gone; Avoid then has
        // nothing to annul and does not even ask.
        Chiudi(NuovoDocumento());
        a.dialoghi.Pulisci();
        DocumentoCorrente().Avoid();
        QCOMPARE(a.dialoghi.Messaggi().size(), 0);
        // The second part runs as the administrator, logged in before the window loads.
        AmbienteRegistrazione::Accedi(QStringLiteral("amministratore"));

        Inserimento& w = CaricaFinestra();
        DocumentoCorrente().ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        a.dialoghi.Pulisci();
        DocumentoCorrente().Avoid();
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Informazione:"));
        QCOMPARE(a.dialoghi.Messaggi().first().testo,
                 QStringLiteral("L'operazione provocherà l'annullamento del documento. Il documento sarà comunque "
                                "accessibile all'amministratore del sistema.\rProcedere?"));
        QCOMPARE(DocumentoCorrente().Stato(), QStringLiteral("Annullato"));
        // Only the recipients are gone; the two checks that follow find the register row and the
        // file type as before.
        QCOMPARE(Distribuzione(12, 2011), QStringList());
        QCOMPARE(Righe(QStringLiteral("SELECT Numero FROM TbDocumenti WHERE NrProtocollo = 5")), QStringList{"12"});
        QCOMPARE(Righe(QStringLiteral("SELECT TipoDoc FROM TbBinary WHERE NrProtocollo = 5")), QStringList{"pdf"});

        // Created after Avoid, so the count of 1 belongs to the close: the node leaves the tree
        // then and not at the moment of the annulment.
        QSignalSpy tolto(&w, &Inserimento::DocumentoTolto);
        QSignalSpy consultazione(&w, &Inserimento::RitornaAllaConsultazione);
        Chiudi(w);
        QCOMPARE(tolto.size(), 1);
        QCOMPARE(consultazione.size(), 1);
        QCOMPARE(RigheLavoro(), QStringList());
    }

    // A proposed file that has gone, or a cancelled dialog: the message, nothing stored, and the
    // proposal forgotten.
    void fileMancante_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("proposto");
        QTest::addColumn<Risposta>("risposta");
        PerMotore("proposto e sparito", [](QTestData& r) { r << "/nessuna/cartella/pagina.tif" << Risposta::No; });
        // No file is queued for the dialog, which stands for the user cancelling it.
        PerMotore("dialogo annullato", [](QTestData& r) { r << "" << Risposta::Si; });
    }
    void fileMancante()
    {
        QFETCH(QString, proposto);
        QFETCH(Risposta, risposta);
        AMBIENTE();
        Inserimento& w = NuovoDocumento();
        Controllo<QPushButton>(Pagina(w, 0), "cmdPrenota")->click();
        w.FileDaAssociare = proposto;
        a.dialoghi.risposte.enqueue(risposta);
        a.dialoghi.Pulisci();
        w.Associa();
        QCOMPARE(a.dialoghi.UltimoMessaggio(), Esiste);
        QCOMPARE(a.dialoghi.Messaggi().last().titolo, QStringLiteral("Errore:"));
        QCOMPARE(DocumentoCorrente().Stato(), QStringLiteral("Prenotato"));
        // A proposal kept after the failure would send the next association to the same lost file.
        QCOMPARE(w.FileDaAssociare, QString());
        // One row with an empty type: the reservation's row is still there and no file was put in
        // it.
        QCOMPARE(Righe(QStringLiteral("SELECT TipoDoc FROM TbBinary WHERE NrProtocollo = %1")
                           .arg(DocumentoCorrente().DatiCorrenti.NrProtocollo)),
                 QStringList{QString()});
    }

    // "Componi" with the free template: no composition, the state "Composto"; an unknown template is
    // refused.
    void modelloLibero_data() { RigheMotori(); }
    void modelloLibero()
    {
        AMBIENTE();
        ModelloLibero();
        Inserimento& w = NuovoDocumento();
        QWidget* p = Pagina(w, 0);
        Controllo<QPushButton>(p, "cmdPrenota")->click();
        QPushButton* componi = Controllo<QPushButton>(p, "cmdComponi_3");
        a.dialoghi.Pulisci();
        // The text matches no row of tbModelli; the refusal leaves the document in Prenotato, so
        // composing can be tried again.
        w.Passi().txtModello->setText(QStringLiteral("Inesistente"));
        w.ComponiDocumento(3);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("Selezionare un modello esistente."));
        QCOMPARE(DocumentoCorrente().Stato(), QStringLiteral("Prenotato"));
        w.Passi().txtModello->setText(QStringLiteral("Documento a piacere"));
        // click() is ignored on a disabled button; enabling it here makes the test reach the
        // handler whatever the window decided.
        componi->setEnabled(true);
        componi->click();
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("E' possibile associare al presente numero di "
                                                              "protocollo \r\nun documento/verbale/relazione... a "
                                                              "piacere."));
        QCOMPARE(DocumentoCorrente().Stato(), QStringLiteral("Composto"));
    }

    // A database error half-way leaves the register, the distribution and the working row as they
    // were, with the error shown.
    void erroreAMeta_data() { RigheMotori(); }
    void erroreAMeta()
    {
        AMBIENTE();
        // The reservation: the file row cannot be written.
        Inserimento* w = &NuovoDocumento();
        // Breaks the write to TbBinary, so the register row and the working row's change belonging
        // to the same reservation must be undone with it.
        Esegui(CnPrincipale, Sql("ALTER TABLE TbBinary RENAME COLUMN Nome TO NomeAltro"));
        a.dialoghi.Pulisci();
        Controllo<QPushButton>(Pagina(*w, 0), "cmdPrenota")->click();
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Errore:"));
        QCOMPARE(Righe(QStringLiteral("SELECT Numero FROM TbDocumenti WHERE Anno = 2007")), QStringList());
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("0|Mario Rossi|Mariorossi|Compilato")});
        // The object in memory has to go back as well: a key or number left here would describe a
        // row that does not exist.
        QCOMPARE(DocumentoCorrente().NrProtocollo(), QStringLiteral("0"));
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Numero, QString());
        // Put back so that the rest of the test meets only the error it provokes itself.
        Esegui(CnPrincipale, Sql("ALTER TABLE TbBinary RENAME COLUMN NomeAltro TO Nome"));
        Chiudi(*w);

        // The transmission of a stored document: the recipients cannot be written after the old ones
        // were deleted.
        w = &CaricaFinestra();
        DocumentoCorrente().ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        Controllo<QLineEdit>(Pagina(*w, 1), "txtOggetto")->setText(QStringLiteral("Nuovo oggetto"));
        // The column stays renamed until the end, which is why the query below reads Utente alone:
        // Distribuzione asks for Eliminato and would fail.
        Esegui(CnPrincipale, Sql("ALTER TABLE DocInviati RENAME COLUMN Eliminato TO Tolto"));
        a.dialoghi.Pulisci();
        Controllo<QPushButton>(Pagina(*w, 1), "cmdTrasmetti")->click();
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Errore:"));
        // The subject is unchanged although the transmission covers it too: the failure on the
        // recipients undoes the whole operation.
        QCOMPARE(Righe(QStringLiteral("SELECT Oggetto FROM TbDocumenti WHERE NrProtocollo = 5")),
                 QStringList{"Consegna elaborati"});
        QCOMPARE(Righe(QStringLiteral("SELECT Utente FROM DocInviati WHERE Numero = 12 AND Anno = 2011 ORDER BY Utente")),
                 (QStringList{"laura bianchi", "Segreteria"}));
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("5|Mario Rossi|Mariorossi|Ri-Compilato")});

        // Closing then: "Yes" fails the same way and the window stays with the changes; "No" leaves.
        a.dialoghi.risposte.enqueue(Risposta::Si);
        QVERIFY(!w->close());
        // The edit is still in memory, so the user can try again or give it up with "No".
        QCOMPARE(DocumentoCorrente().DatiCorrenti.Oggetto, QStringLiteral("Nuovo oggetto"));
        QCOMPARE(RigheLavoro().size(), 1);
        a.dialoghi.risposte.enqueue(Risposta::No);
        Chiudi(*w);
        // Shows that the window was really destroyed and not just hidden.
        QVERIFY(!Inserimento::Caricato());
        QCOMPARE(RigheLavoro(), QStringList());
    }

    // Transmitting a delivery letter for a job order with a phase still open lets the user close that
    // phase, dated as the letter, with the job order locked meanwhile.
    void letteraDiConsegna_data() { RigheMotori(); }
    void letteraDiConsegna()
    {
        AMBIENTE();
        ModelloLibero();
        // Defines the delivery letter as an activity of "Clienti", the type NuovoDocumento fills
        // in.
        Inserisci(QStringLiteral("Entita"),
                  {QStringLiteral("Tipologia"), QStringLiteral("Attivita"), QStringLiteral("Visibilita")},
                  {"Clienti", "Lettera di consegna", 1});
        // An open phase of the job order with key 1, the same row of Commesse whose lock is read
        // further down.
        Inserisci(QStringLiteral("DettCommMacroAttivita"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("CodMacroAttivita"),
                   QStringLiteral("DescrizioneMacroAttivita"), QStringLiteral("Stato")},
                  {1, 40, "Collaudo", "ATTIVATA"});
        // A date unlike the default one, so the closing date found at the end can only come from
        // this letter.
        Inserimento& w = NuovoDocumento(QDate(2007, 6, 12));
        QWidget* p = Pagina(w, 0);
        // The short form typed here appears in the message in full, as 0012-2007.
        Controllo<QComboBox>(p, "cmbCommessa")->setEditText(QStringLiteral("12-07"));
        Controllo<QComboBox>(p, "cmbAttivita")->setEditText(QStringLiteral("Lettera di consegna"));
        // The other tests leave the window hidden; here its visibility is checked, since it steps
        // aside for the phase window and comes back after it.
        w.show();
        Controllo<QPushButton>(p, "cmdPrenota")->click();
        ComponiLibero(w);
        a.dialoghi.file.enqueue(ScriviFile(a.db.Cartella(), QStringLiteral("consegna.pdf"), "%PDF"));
        Controllo<QPushButton>(p, "cmdAssocia")->click();
        a.dialoghi.Pulisci();
        Controllo<QPushButton>(p, "cmdTrasmetti")->click();
        // The letter is already distributed while the phase is still open: closing the phase is a
        // separate step that does not hold it back.
        QCOMPARE(DocumentoCorrente().Stato(), QStringLiteral("Distribuito"));
        QVERIFY(a.dialoghi.UltimoMessaggio().startsWith(
            QStringLiteral("Attenzione: è stata inviata una lettera di consegna legata alla commessa 0012-2007.")));

        // The phase window is opened by the transmission and not handed back, so it is looked for
        // among the top-level widgets; the visible one is taken, as closed ones may still await
        // deletion.
        ChiusuraFase* fase = nullptr;
        for (QWidget* finestra : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<ChiusuraFase*>(finestra); f && f->isVisible())
                fase = f;
        QVERIFY(fase);
        QVERIFY(!w.isVisible());
        // The lock on the job order is the login name in LegUtente; it is emptied when the phase
        // window closes.
        QCOMPARE(Righe(QStringLiteral("SELECT LegUtente FROM Commesse WHERE NrProtocollo = 1")), QStringList{"mariorossi"});
        fase->SMCompletaFase_Click();
        fase->close();
        QVERIFY(w.isVisible());
        QCOMPARE(Righe(QStringLiteral("SELECT Stato, DataFineEffettiva FROM DettCommMacroAttivita")).size(), 1);
        Recordset rs;
        ApriRecordset(rs, CnPrincipale, Sql("SELECT Stato, DataFineEffettiva FROM DettCommMacroAttivita"));
        QCOMPARE(rs.Testo(QStringLiteral("Stato")), QStringLiteral("COMPLETATA"));
        // The value may arrive as a date or as ISO text depending on the engine, so both are
        // brought to a QDate before comparing.
        const QVariant fine = rs.Valore(QStringLiteral("DataFineEffettiva"));
        QCOMPARE(fine.typeId() == QMetaType::QDate ? fine.toDate() : QDate::fromString(fine.toString(), Qt::ISODate),
                 QDate(2007, 6, 12));
        rs.Chiudi();
        QCOMPARE(Righe(QStringLiteral("SELECT LegUtente FROM Commesse WHERE NrProtocollo = 1")), QStringList{""});
        Chiudi(w);
    }
};

// Creates the QApplication that the widgets need and runs every test slot. The moc file is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestRegistro)
#include "TestRegistro.moc"
