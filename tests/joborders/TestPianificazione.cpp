// The phase closing after a delivery letter, and the planning lock, on both engines.

#include "data/Utente.h"
#include "common/Griglie.h"
#include "joborders/ChiusuraFase.h"
#include "joborders/Commesse.h"
#include "joborders/Pianificazione.h"
#include "joborders/QueryCommesse.h"
#include "support/Nomi.h"
#include "support/Prova.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <barrier>
#include <thread>

// Drives the closing of a planned phase from end to end on SQLite and PostgreSQL. A transmitted
// delivery letter leads to a question, the window that opens takes the job order's lock in
// LegUtente, one phase is completed in memory, and closing the window saves it or not and frees
// the lock. Each test builds an Ambiente, which resets the shared PianificazioneCorrente and fills
// three job orders, then works the window through its slots or the mouse and reads the tables back
// with SQL. Replies to boxes are queued before the call that shows the box, and the boxes shown
// are checked afterwards.
Q_DECLARE_METATYPE(Risposta)

using namespace QueryCommesse;

namespace {

// Differs from the clock's day, so an actual end of 12/06/2007 in the table can only have come
// from the letter.
const QDate Trasmissione(2007, 6, 12); // the letter's date; today is 05/03/2007

// Declared ahead because the constructor of Ambiente calls it, while its rows are described
// further down.
void Pianificazioni();

// Every test: the user, the boxes, the clock and a database holding the job orders below.
struct Ambiente
{
    explicit Ambiente(Motore motore) : db(motore)
    {
        // The two names differ, so a lock read back as "mrossi" shows that it is held under
        // UtenteWindows and not under UtenteCorrente.
        UtenteCorrente = QStringLiteral("mario rossi");
        UtenteWindows = QStringLiteral("mrossi");
        // The planning is one object for the whole process: a phase completed by an earlier row
        // would otherwise still count as a pending change here.
        PianificazioneCorrente.Reimposta();
        if (db.Pronto())
            Pianificazioni();
    }
    // The body of a destructor runs before the members go, so the planning is cleared while the
    // database still exists.
    ~Ambiente() { PianificazioneCorrente.Reimposta(); }
    DialoghiProva dialoghi;
    SistemaProva sistema;
    DatabaseProva db;
};

// 0012-2007 with three open phases and a completed one, 0013-2007 without planning, 0014-2007 with
// every phase completed.
void Pianificazioni()
{
    using prova::Commessa;
    using prova::Fase;
    Commessa(1, QStringLiteral("0012"), QStringLiteral("2007"), QStringLiteral("Comune di Lodi"),
             QStringLiteral("Ponte sul Serio"));
    Commessa(2, QStringLiteral("0013"), QStringLiteral("2007"), QStringLiteral("Comune di Crema"),
             QStringLiteral("Scuola"));
    Commessa(3, QStringLiteral("0014"), QStringLiteral("2007"), QStringLiteral("Provincia"), QStringLiteral("Rilievo"));
    // The first date is the planned end; the second, given only for completed phases, is the
    // actual end that LeggiFase reads from DataFineEffettiva.
    Fase(1, 10, QStringLiteral("Prove di carico"), QStringLiteral("PREVISTA"), QDate(2007, 9, 30));
    // Already completed: it must not appear in the grid, and its actual end of 02/04/2007 must
    // survive a save made for another phase.
    Fase(1, 11, QStringLiteral("Relazione"), QStringLiteral("COMPLETATA"), QDate(2007, 3, 31), QDate(2007, 4, 2));
    Fase(1, 12, QStringLiteral("Rilievo"), QStringLiteral("STAND BY"), QDate(2007, 5, 31));
    // A key beyond 16 bits.
    Fase(1, 70000, QStringLiteral("Collaudo"), QStringLiteral("ATTIVATA"), QDate(2007, 12, 15));
    // The only phase of 0014-2007. It separates "everything completed" from 0013-2007, which has
    // no phase at all; the two cases give different notices.
    Fase(3, 20, QStringLiteral("Campagna"), QStringLiteral("COMPLETATA"), QDate(2007, 6, 15), QDate(2007, 6, 8));
}

// Reads the holder straight from the database, not from the program's state. A free job order
// reads as an empty string, which is why the tests compare with QString().
QString Blocco(qint64 commessa)
{
    return ValoreSingolo(CnPrincipale, SqlTitolareBlocco(commessa)).toString();
}

// The end stays a QVariant so that a missing date can be told from a stored one; Data turns it
// into a QDate when the value matters.
struct FaseLetta
{
    QString stato;
    QVariant fine;
};

// Looks the phase up by its code alone, without the job order, so the codes must stay unique
// across all the phases inserted above. Both values are copied out before the recordset is closed.
FaseLetta LeggiFase(int codice)
{
    Recordset rs;
    ApriRecordset(rs, CnPrincipale,
                  Sql("SELECT Stato, DataFineEffettiva FROM DettCommMacroAttivita WHERE CodMacroAttivita = ") + V(codice));
    FaseLetta f{rs.Testo(QStringLiteral("Stato")), rs.Valore(QStringLiteral("DataFineEffettiva"))};
    rs.Chiudi();
    return f;
}

// A date column may arrive as a QDate or, since SQLite has no date type, as ISO text: "2007-06-12"
// becomes 12 June 2007. A null value gives an empty text and so an invalid date, equal to QDate().
QDate Data(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), Qt::ISODate);
}

// A delivery letter of the client job order 0012-2007 has just been transmitted.
ChiusuraFase* LetteraDiConsegna(QWidget* registrazione)
{
    // The short number 12-07 stands for 0012-2007. The result is null when the closing is refused;
    // otherwise the window deletes itself after it is closed, so callers must not delete it or use
    // the pointer once events have run.
    return VerificaLetteraConsegna(QStringLiteral("12-07"), QStringLiteral("clienti"),
                                   QStringLiteral("lettera di consegna"), Trasmissione, registrazione);
}

// Finds the grid by its object name. Callers use the result without a check, so renaming the
// widget would crash these tests instead of failing them.
QTableWidget* Griglia(ChiusuraFase& w)
{
    return w.findChild<QTableWidget*>(QStringLiteral("MSHFPianificazione"));
}

// Puts the grid's cursor on the phase.
void SuFase(ChiusuraFase& w, const QString& codice)
{
    // Compares with the code shown in column 0 and moves the cursor to column 1 of that row. If no
    // row matches, the cursor stays where it was.
    QTableWidget* g = Griglia(w);
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->text() == codice)
            g->setCurrentCell(r, 1);
}

} // namespace

// QtTest pairs each slot with the _data slot of the same name and runs it once for every row.
// Where only the engine varies, RigheMotori supplies the rows; the other data slots must add the
// "motore" column themselves, next to their own.
class TestPianificazione : public QObject
{
    Q_OBJECT

private slots:
    void verifica_data();
    void verifica();
    void chiusura_data();
    void chiusura();
    void bloccoDiAltri_data() { RigheMotori(); }
    void bloccoDiAltri();
    void bloccoProprioInAltroCaso_data();
    void bloccoProprioInAltroCaso();
    void bloccoContemporaneo_data() { RigheMotori(); }
    void bloccoContemporaneo();
    void rigaSenzaFase_data() { RigheMotori(); }
    void rigaSenzaFase();
    void menuFase_data() { RigheMotori(); }
    void menuFase();
    void salvataggioFallito_data() { RigheMotori(); }
    void salvataggioFallito();
};

void TestPianificazione::verifica_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QString>("tipologia");
    QTest::addColumn<QString>("attivita");
    QTest::addColumn<QString>("commessa");
    QTest::addColumn<Risposta>("risposta");
    QTest::addColumn<QString>("messaggio"); // the first box; empty for none
    QTest::addColumn<bool>("apre");
    const QString domanda = QStringLiteral("Attenzione: è stata inviata una lettera di consegna legata alla commessa "
                                           "0012-2007.\r\nE' possibile chiudere una fase pianificata in TIREL.\r\n"
                                           "Procedere?");
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
        const QString p = NomeMotore(m) + QStringLiteral(": ");
        // Capitals in the kind of letter and in the activity must still match, and 12-07 must
        // appear in the question as 0012-2007.
        QTest::newRow(qPrintable(p + "lettera, maiuscole")) << m << "Clienti" << "LETTERA DI CONSEGNA" << "12-07"
                                                           << Risposta::Si << domanda << true;
        // Refusing leaves everything as it was: no phase window, no lock, and the registration
        // window still showing.
        QTest::newRow(qPrintable(p + "risposta no")) << m << "clienti" << "lettera di consegna" << "0012-2007"
                                                     << Risposta::No << domanda << false;
        // This row and the next three each break one condition and must pass in silence. Yes is
        // queued all the same, so a question shown by mistake would open the window and be
        // noticed.
        QTest::newRow(qPrintable(p + "altra tipologia"))
            << m << "fornitori" << "lettera di consegna" << "12-07" << Risposta::Si << "" << false;
        QTest::newRow(qPrintable(p + "altra attività"))
            << m << "clienti" << "lettera" << "12-07" << Risposta::Si << "" << false;
        QTest::newRow(qPrintable(p + "senza commessa"))
            << m << "clienti" << "lettera di consegna" << "" << Risposta::Si << "" << false;
        QTest::newRow(qPrintable(p + "commessa inesistente"))
            << m << "clienti" << "lettera di consegna" << "99-07" << Risposta::Si << "" << false;
        // The job order exists but has nothing to close, so an information box takes the place of
        // the question; the next row does the same for phases that are all completed.
        QTest::newRow(qPrintable(p + "senza pianificazione"))
            << m << "clienti" << "lettera di consegna" << "0013-2007" << Risposta::Si
            << QStringLiteral("Attenzione: è stata emessa una lettera di consegna legata alla commessa 0013-2007.\r\n"
                              "Sarebbe opportuno chiudere la relativa fase lavorativa pianificata,\r\n"
                              "ma non è stata inserita pianificazione di commessa in TIRel.\r\n"
                              "E' necessario che il CapoCommessa inserisca la pianificazione di commessa.")
            << false;
        QTest::newRow(qPrintable(p + "fasi completate"))
            << m << "clienti" << "lettera di consegna" << "0014-2007" << Risposta::Si
            << QStringLiteral("Attenzione: è stata emessa una lettera di consegna legata alla commessa 0014-2007.\r\n"
                              "Le fasi pianificate in TIREL, però, risultano già completate.\r\n"
                              "E' necessario che il CapoCommessa aggiorni la pianificazione di commessa.")
            << false;
    }
}

void TestPianificazione::verifica()
{
    QFETCH(QString, tipologia);
    QFETCH(QString, attivita);
    QFETCH(QString, commessa);
    QFETCH(Risposta, risposta);
    QFETCH(QString, messaggio);
    QFETCH(bool, apre);
    AMBIENTE_DELLA_RIGA(Ambiente);
    QWidget registrazione;
    registrazione.show();
    // Has to be queued before the call below, which shows its box and returns only after the
    // answer.
    a.dialoghi.risposte.enqueue(risposta);

    // This test never closes the window, so the pointer owns it. Being declared last, it is
    // destroyed before the registration window and the database.
    std::unique_ptr<ChiusuraFase> finestra(
        VerificaLetteraConsegna(commessa, tipologia, attivita, Trasmissione, &registrazione));
    QCOMPARE(finestra != nullptr, apre);
    QCOMPARE(a.dialoghi.Messaggi().size(), messaggio.isEmpty() ? 0 : 1);
    if (!messaggio.isEmpty()) {
        const BoxMostrato box = a.dialoghi.Messaggi().first();
        QCOMPARE(box.testo, messaggio);
        // The buttons tell the two kinds of box apart: a question has no icon, while a notice
        // carries the information icon.
        const bool domanda = box.pulsanti == Pulsanti::SiNo;
        QCOMPARE(box.titolo, domanda ? QStringLiteral("Domanda:") : QStringLiteral("Informazione:"));
        QCOMPARE(box.icona, domanda ? Icona::Nessuna : Icona::Informazione);
    }
    // The two windows replace each other: the registration window is hidden exactly when the phase
    // window has opened.
    QCOMPARE(registrazione.isVisible(), !apre);
    // All three job orders are read, so a lock taken before a refusal, or on the wrong job order,
    // would show up.
    for (qint64 chiave : {1, 2, 3})
        QCOMPARE(Blocco(chiave), chiave == 1 && apre ? QStringLiteral("mrossi") : QString());
    if (!apre)
        return;
    QVERIFY(finestra->isVisible());
    QCOMPARE(finestra->windowTitle(), QStringLiteral(" Dovi (Ver. Febbraio 2007) - E' possibile completare una sola "
                                                     "fase pianificata."));
    QCOMPARE(finestra->Tag(), QStringLiteral("1"));
}

void TestPianificazione::chiusura_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<bool>("completa");
    QTest::addColumn<Risposta>("risposta");
    // Three endings: a completion saved, a completion given up, and no completion. In the last row
    // the queued Yes must stay unused, as there is nothing to ask.
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
        const QString p = NomeMotore(m) + QStringLiteral(": ");
        QTest::newRow(qPrintable(p + "salvata")) << m << true << Risposta::Si;
        QTest::newRow(qPrintable(p + "non salvata")) << m << true << Risposta::No;
        QTest::newRow(qPrintable(p + "nulla da salvare")) << m << false << Risposta::Si;
    }
}

void TestPianificazione::chiusura()
{
    QFETCH(bool, completa);
    QFETCH(Risposta, risposta);
    AMBIENTE_DELLA_RIGA(Ambiente);
    QWidget registrazione;
    registrazione.show();
    ChiusuraFase* w = LetteraDiConsegna(&registrazione);
    QVERIFY(w);
    // Becomes null when the window is deleted; from the closing onwards only this pointer may be
    // used to ask about it.
    QPointer<ChiusuraFase> finestra(w);
    QSignalSpy chiusa(w, &ChiusuraFase::Chiusa);

    // The open phases, each coloured by its state; the last row is current.
    QTableWidget* g = Griglia(*w);
    QCOMPARE(g->rowCount(), 3);
    QCOMPARE(g->horizontalHeaderItem(2)->text(), QStringLiteral("Descr. fase"));
    // The expected grid, in order of phase code. Phase 11 is missing because it is completed, and
    // 70000 must come through whole.
    const struct
    {
        const char* codice;
        const char* stato;
        QColor sfondo;
    } righe[] = {{"10", "PREVISTA", Qt::white}, {"12", "STAND BY", QColor(192, 192, 0)}, {"70000", "ATTIVATA", Qt::yellow}};
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(g->item(r, 0)->text(), QString::fromLatin1(righe[r].codice));
        QCOMPARE(g->item(r, 3)->text(), QString::fromLatin1(righe[r].stato));
        QCOMPARE(g->item(r, 5)->text(), QStringLiteral("NULL"));
        for (int c = 0; c < 6; ++c)
            QCOMPARE(g->item(r, c)->background().color(), righe[r].sfondo);
    }
    QCOMPARE(g->item(0, 1)->text(), QStringLiteral("2"));
    // The planned end shows day first, 30/09/2007, whereas the end entered by a completion shows
    // year first, 2007/06/12, as checked below.
    QCOMPARE(g->item(0, 4)->text(), QStringLiteral("30/09/2007"));
    QCOMPARE(g->currentRow(), 2);

    // Queued only now because the opening question has already been answered; earlier, that
    // question would have used up the reply meant for the saving.
    a.dialoghi.risposte.enqueue(risposta);
    if (completa) {
        // A second completion replaces the first: only one phase is ever completed.
        SuFase(*w, QStringLiteral("10"));
        w->SMCompletaFase_Click();
        SuFase(*w, QStringLiteral("70000"));
        w->SMCompletaFase_Click();
        // Completing 70000 gives phase 10 its former state back: row 0 returns from COMPLETATA to
        // PREVISTA, while row 2 takes the letter's date and turns from yellow to white.
        QCOMPARE(g->item(0, 3)->text(), QStringLiteral("PREVISTA"));
        QCOMPARE(g->item(2, 3)->text(), QStringLiteral("COMPLETATA"));
        QCOMPARE(g->item(2, 5)->text(), QStringLiteral("2007/06/12"));
        QCOMPARE(g->item(2, 1)->background().color(), QColor(Qt::white));
        // The state and the dates show whole in their columns.
        for (int r = 0; r < 3; ++r)
            for (int c : {1, 3, 4, 5})
                QVERIFY2(TestoTroncato(g, g->model()->index(r, c)).isEmpty(), qPrintable(g->item(r, c)->text()));
        // Nothing is written before the window closes.
        QCOMPARE(LeggiFase(70000).stato, QStringLiteral("ATTIVATA"));
    }
    w->close();
    // The signal is sent during close() itself, while the deletion comes later through the event
    // loop; hence a plain comparison here and a waiting check on the next line.
    QCOMPARE(chiusa.size(), 1);
    QTRY_VERIFY(finestra.isNull());
    QVERIFY(registrazione.isVisible());
    QCOMPARE(Blocco(1), QString());

    const bool salvata = completa && risposta == Risposta::Si;
    // The opening question counts as one box in every row; the question about saving adds the
    // second only when a phase was completed.
    QCOMPARE(a.dialoghi.Messaggi().size(), completa ? 2 : 1);
    if (completa) {
        QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("Salvare la modifica apportata alla pianificazione?"));
        QCOMPARE(a.dialoghi.Messaggi().last().icona, Icona::Domanda);
    }
    const FaseLetta b = LeggiFase(70000);
    QCOMPARE(b.stato, salvata ? QStringLiteral("COMPLETATA") : QStringLiteral("ATTIVATA"));
    QCOMPARE(Data(b.fine), salvata ? Trasmissione : QDate());
    // Phase 10 was completed for a moment in the window, so this also shows that the replaced
    // completion never reaches the table.
    for (int altra : {10, 12}) {
        const FaseLetta f = LeggiFase(altra);
        QVERIFY(f.fine.isNull());
        QVERIFY(f.stato != QStringLiteral("COMPLETATA"));
    }
    QCOMPARE(Data(LeggiFase(11).fine), QDate(2007, 4, 2));
    // A save empties the shared planning; without one its three open phases stay loaded.
    QCOMPARE(PianificazioneCorrente.FasiCorrenti().Conteggio(), salvata ? 0 : 3);
}

void TestPianificazione::bloccoDiAltri()
{
    AMBIENTE_DELLA_RIGA(Ambiente);
    QWidget registrazione;
    registrazione.show();

    // Another user is closing a phase of the job order: refused, nothing changes.
    Esegui(CnPrincipale, Sql("UPDATE Commesse SET LegUtente = 'lbianchi' WHERE NrProtocollo = 1"));
    QVERIFY(!LetteraDiConsegna(&registrazione));
    const BoxMostrato rifiuto = a.dialoghi.Messaggi().last();
    QCOMPARE(rifiuto.testo, QStringLiteral("Non è possibile aggiornare i dati della commessa 0012-2007 in questo "
                                           "momento.\r\nRiprovare più tardi.\r\nOperazione interrotta."));
    QCOMPARE(rifiuto.titolo, QStringLiteral("Informazione:"));
    QCOMPARE(rifiuto.icona, Icona::Critica);
    QVERIFY(registrazione.isVisible());
    QCOMPARE(Blocco(1), QStringLiteral("lbianchi"));
    // Releasing never clears someone else's lock.
    Pianificazione::RilasciaBlocco(1);
    QCOMPARE(Blocco(1), QStringLiteral("lbianchi"));

    // A lock with the user's own name was left by a program of that user that ended with the window
    // open: the user's next attempt takes it over, and closing releases it.
    Esegui(CnPrincipale, Sql("UPDATE Commesse SET LegUtente = 'mrossi' WHERE NrProtocollo = 1"));
    ChiusuraFase* w = LetteraDiConsegna(&registrazione);
    QVERIFY(w);
    w->close();
    QCOMPARE(Blocco(1), QString());
}

// A lock left under the user's login name written in another case is the user's own: taken over and
// released; another person's stays.
void TestPianificazione::bloccoProprioInAltroCaso_data()
{
    QTest::addColumn<Motore>("motore");
    QTest::addColumn<QString>("memorizzato");
    QTest::addColumn<QString>("digitato");
    // Both engines run every pair of names because they fold case differently: SQLite's built-in
    // LOWER changes ASCII letters only, so an accented name could pass on one engine and fail on
    // the other.
    for (const Motore m : {Motore::SQLite, Motore::PostgreSQL})
        for (const NomeInDueModi& n : NomiInDueModi)
            QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(": ") + QString::fromUtf8(n.caso)))
                << m << n.memorizzato << n.digitato;
}

void TestPianificazione::bloccoProprioInAltroCaso()
{
    QFETCH(QString, memorizzato);
    QFETCH(QString, digitato);
    AMBIENTE_DELLA_RIGA(Ambiente);
    // Written straight into the table, as a lock left behind by a program that ended early.
    Esegui(CnPrincipale, Sql("UPDATE Commesse SET LegUtente = ") + V(memorizzato) + Sql(" WHERE NrProtocollo = 1"));
    UtenteWindows = QStringLiteral("qualcun altro");
    QVERIFY(!Pianificazione::PrendiBlocco(1));
    // A release by someone who does not hold the lock must change nothing, not even the spelling
    // of the stored name.
    Pianificazione::RilasciaBlocco(1);
    QCOMPARE(Blocco(1), memorizzato);
    UtenteWindows = digitato;
    QVERIFY(Pianificazione::PrendiBlocco(1));
    // Taking over one's own lock stores the name again as it is spelled now, so the typed form is
    // expected and no longer the stored one.
    QCOMPARE(Blocco(1), digitato);
    Pianificazione::RilasciaBlocco(1);
    QCOMPARE(Blocco(1), QString());
}

void TestPianificazione::bloccoContemporaneo()
{
    AMBIENTE_DELLA_RIGA(Ambiente);

    // Two users on two connections try to take the lock at the same moment, round after round.
    constexpr int Giri = 25;
    // Each thread writes only its own row of vinti and its own element of errori, and the main
    // thread reads them after both joins, so no mutex is needed. A cell holds the number of rows
    // updated: 1 for the winner, 0 for the loser.
    int vinti[2][Giri] = {};
    QString errori[2];
    // Passed twice a round. The first wait lines up the attempts; the second holds the releases
    // back until both have tried. Without it a quick thread could free the lock before the other's
    // attempt, and both would win.
    std::barrier partenza(2);
    auto utente = [&](int n) {
        // A Qt database connection may be used only in the thread that created it, so each thread
        // opens its own.
        Connessione cn(QStringLiteral("blocco%1").arg(n));
        if (!ApriConnessione(cn, a.db.NomeDb(), a.db.Provider(), a.db.Stringa())) {
            errori[n] = cn.UltimoErrore();
            // Leaves the barrier for good, so the other thread does not wait forever for a partner
            // that has ended.
            partenza.arrive_and_drop();
            return;
        }
        // The names must differ: a lock under one's own name can be taken over, so equal names
        // would both succeed.
        const QString nome = n == 0 ? QStringLiteral("mrossi") : QStringLiteral("lbianchi");
        // An exception that left the thread's function would end the whole test program; its text
        // is kept for the main thread instead.
        try {
            for (int giro = 0; giro < Giri; ++giro) {
                partenza.arrive_and_wait();
                vinti[n][giro] = Esegui(cn, SqlPrendiBlocco(1, nome));
                partenza.arrive_and_wait();
                // Both release, but only the winner's name matches. The first wait of the next
                // round then lets neither go on until both releases are done, so every round
                // starts with a free lock.
                Esegui(cn, SqlRilasciaBlocco(1, nome));
            }
        } catch (const ErroreDatabase& e) {
            errori[n] = e.Descrizione();
            partenza.arrive_and_drop();
        }
        ChiudiConnessione(cn);
    };
    std::thread primo(utente, 0);
    std::thread secondo(utente, 1);
    primo.join();
    secondo.join();
    QVERIFY2(errori[0].isEmpty() && errori[1].isEmpty(), qPrintable(errori[0] + errori[1]));
    for (int giro = 0; giro < Giri; ++giro)
        QCOMPARE(vinti[0][giro] + vinti[1][giro], 1);
    QCOMPARE(Blocco(1), QString());
}

void TestPianificazione::rigaSenzaFase()
{
    AMBIENTE_DELLA_RIGA(Ambiente);
    // Every phase of 0014-2007 is completed: the grid holds no phase to press on.
    ChiusuraFase w(3, Trasmissione);
    QCOMPARE(Griglia(w)->rowCount(), 0);
    // The empty grid has no row to click on, so the press is handed directly to the handler.
    w.MSHFPianificazione_MouseDown(Qt::RightButton, {});
    QCOMPARE(a.dialoghi.UltimoMessaggio(), QStringLiteral("Selezionare una fase."));
    QCOMPARE(a.dialoghi.Messaggi().last().titolo, QStringLiteral("Errore:"));
    QCOMPARE(a.dialoghi.Messaggi().last().icona, Icona::Esclamazione);
    // Completing with no phase loaded changes nothing.
    w.SMCompletaFase_Click();
    QVERIFY(!PianificazioneCorrente.PianificazioneModificata());
}

void TestPianificazione::menuFase()
{
    AMBIENTE_DELLA_RIGA(Ambiente);
    // Built directly instead of through a letter, so no opening question is shown and the list of
    // boxes must still be empty at the end.
    ChiusuraFase w(1, Trasmissione);
    w.show();
    // The position of the row is meaningful only once the window has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableWidget* g = Griglia(w);

    // The left button only moves the cursor; the right one opens the menu, whose item completes the
    // phase under the cursor, and the grid then shows it.
    const QPoint riga = g->visualItemRect(g->item(1, 2)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, riga);
    QCOMPARE(g->currentRow(), 1);
    QVERIFY(!PianificazioneCorrente.PianificazioneModificata());
    QString menu;
    // The menu runs its own event loop inside the right click, so the click returns only when the
    // menu is closed. This timer, set beforehand, fires in that loop; if no menu is open, the name
    // stays empty and the comparison below fails.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        menu = popup->objectName();
        popup->findChild<QAction*>(QStringLiteral("SMCompletaFase"))->trigger();
        popup->close();
    });
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, riga);
    QCOMPARE(menu, QStringLiteral("MGestioneFase"));
    QCOMPARE(g->item(1, 0)->text(), QStringLiteral("12"));
    QCOMPARE(g->item(1, 3)->text(), QStringLiteral("COMPLETATA"));
    QCOMPARE(g->item(1, 5)->text(), QStringLiteral("2007/06/12"));
    QVERIFY(a.dialoghi.mostrati.isEmpty());
}

void TestPianificazione::salvataggioFallito()
{
    AMBIENTE_DELLA_RIGA(Ambiente);
    QWidget registrazione;
    registrazione.show();
    ChiusuraFase* w = LetteraDiConsegna(&registrazione);
    QVERIFY(w);
    SuFase(*w, QStringLiteral("10"));
    w->SMCompletaFase_Click();

    // The phases cannot be written: the user is told, and the job order is not left locked.
    Esegui(CnPrincipale, Sql("DROP TABLE DettCommMacroAttivita"));
    w->close();
    // The opening question, the question about saving, and then the error: the database failure
    // has to end as a box within the closing.
    QCOMPARE(a.dialoghi.Messaggi().size(), 3);
    QCOMPARE(a.dialoghi.Messaggi().last().titolo, QStringLiteral("Errore:"));
    QCOMPARE(a.dialoghi.Messaggi().last().icona, Icona::Critica);
    // The lock lives in Commesse, which was not dropped, so it can still be released and read.
    QCOMPARE(Blocco(1), QString());
    QVERIFY(registrazione.isVisible());
}

// Supplies main(). The generated moc code is included after it because a class with Q_OBJECT is
// declared in this .cpp and not in a header.
QTEST_MAIN(TestPianificazione)
#include "TestPianificazione.moc"
