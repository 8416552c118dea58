// Number reservation under contention: 16 processes, each with its own connection, reserve numbers of
// the same year at the same moment, on SQLite (one file, WAL) and on PostgreSQL; then one process
// alone, in the same run. Per engine: writers, reservations, duplicates, gaps, failures (each one as
// its process saw it) and the throughput of 16 writers as a ratio to one writer.
//
//   dovi-bench-prenotazione --cartella DIR [--pg SOCKETDIR:PORT] [--processi 16] [--prenotazioni 25]
//
// DIR holds the SQLite database; PostgreSQL is reached at --pg (or DOVI_TEST_PG) and gets a database
// of its own, dropped at the end.

#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "DatabaseBench.h"
#include "DialoghiTerminale.h"
#include "data/Utente.h"
#include "platform/Dialoghi.h"
#include "registration/Documento.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// What a writer needs to reach the database. provider, nomeDb and stringa travel to the child
// processes as arguments; motore is used by the parent alone.
struct Base
{
    Motore motore;
    QString provider;
    QString nomeDb;
    QString stringa;
};

// One writer: waits for "via" on its input, then reserves `quante` numbers of the year one after the
// other, as the registration window does, and prints "ok NUMBER" or "errore TEXT" for each.
int Figlio(const Base& b, const QString& utente, int anno, int quante)
{
    // The error is printed in place of "pronto", so the parent finds it when it reads the first
    // line and records it as a failure of this writer.
    if (!ApriConnessione(CnPrincipale, b.nomeDb, b.provider, b.stringa)) {
        std::printf("errore connessione: %s\n", qPrintable(CnPrincipale.UltimoErrore()));
        return 1;
    }
    UtenteCorrente = UtenteWindows = utente;
    std::printf("pronto\n");
    // Standard output is a pipe here and is buffered in blocks. Without the flush the parent would
    // wait for "pronto" while this process waits for "via".
    std::fflush(stdout);
    char riga[16];
    // End of input means that the parent has gone or closed the pipe, so the writer leaves without
    // reserving.
    if (!std::fgets(riga, sizeof riga, stdin))
        return 1;
    // The date falls in the year of the round, for example 15/06/2007, the same year by which the
    // parent later reads the register.
    const QString data = QStringLiteral("15/06/%1").arg(anno);
    for (int i = 0; i < quante; ++i) {
        Documento& d = DocumentoCorrente();
        try {
            d.ReLoad(0, 0, QStringLiteral("Compilato"));
            DatiDocumento& c = d.DatiCorrenti;
            c.DataRic = c.DataDoc = data;
            c.InOut = QStringLiteral("In");
            c.Mittente = QStringLiteral("Comune di Crema");
            c.Oggetto = QStringLiteral("Prova di carico");
            c.Tipologia = QStringLiteral("Clienti");
            c.Attivita = QStringLiteral("Offerte");
            c.Distribuzione = QStringList{utente, QStringLiteral("Urgente"), QStringLiteral("Non letto")}.join(
                SeparatoreElenco);
            d.Create();
            // A key other than 0 after Create() is the sign that the document was stored; a return
            // without an exception is not enough to report "ok".
            if (d.DatiCorrenti.NrProtocollo != 0)
                std::printf("ok %s\n", qPrintable(d.DatiCorrenti.Numero));
            else
                std::printf("errore nessun numero\n");
        } catch (const ErroreDatabase& e) {
            // The parent reads one result per line, so line breaks inside the message are turned
            // into spaces; otherwise the rest of the text would be lost.
            std::printf("errore %s\n", qPrintable(QString(e.Descrizione()).replace(u'\n', u' ')));
        }
        // Flushed after each reservation, so what has been reported reaches the parent even if the
        // process dies later.
        std::fflush(stdout);
    }
    return 0;
}

struct Giro
{
    int scrittori = 0;
    int riuscite = 0;
    QStringList errori;
    int duplicati = 0;
    // Numbers missing between 1 and the highest one stored.
    int buchi = 0;
    int riuscitaNonRegistrata = 0; // reported as reserved, but not in the register
    int registrataNonRiportata = 0;
    double alSecondo = 0;
};

// Plays one round: starts the writers as copies of this program, waits until they are connected,
// releases them, then compares what they reported with what the table contains. The year must have
// no documents yet, since all its rows are counted as results of this round.
Giro Esegui(const Base& b, int scrittori, int quante, int anno)
{
    Giro g;
    g.scrittori = scrittori;
    std::vector<std::unique_ptr<QProcess>> figli;
    const QStringList argomenti{QStringLiteral("--figlio"), QStringLiteral("--provider"), b.provider,
                                QStringLiteral("--nomedb"), b.nomeDb, QStringLiteral("--stringa"), b.stringa,
                                QStringLiteral("--anno"), QString::number(anno), QStringLiteral("--prenotazioni"),
                                QString::number(quante)};
    for (int i = 0; i < scrittori; ++i) {
        auto p = std::make_unique<QProcess>();
        // Error output goes straight to the terminal, so standard output carries nothing but the
        // lines meant for the parent.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 argomenti + QStringList{QStringLiteral("--utente"), QStringLiteral("utente%1").arg(i)});
        figli.push_back(std::move(p));
    }
    // Waits for a complete line from each child. The loop also ends when a child exits or stays
    // silent for 30 seconds, so one that does not start cannot block the round for ever.
    for (auto& p : figli)
        while (!p->canReadLine() && p->waitForReadyRead(30000)) {
        }
    for (auto& p : figli) {
        // Taking the first line here keeps it out of the results read later, so a failed
        // connection is counted once.
        const QByteArray r = p->readLine().trimmed();
        if (r != "pronto")
            g.errori << QString::fromUtf8(r.isEmpty() ? QByteArray("il processo non è partito") : r);
    }
    QElapsedTimer t;
    // Started after the children have answered or been given up, which leaves process start and
    // connection out of the rate.
    t.start();
    for (auto& p : figli)
        p->write("via\n");
    for (auto& p : figli)
        p->waitForFinished(-1);
    const double secondi = t.nsecsElapsed() / 1e9;

    QSet<int> riportati;
    for (auto& p : figli)
        for (const QByteArray& riga : p->readAllStandardOutput().split('\n')) {
            // The prefixes are 3 and 7 characters long, and what follows them is the number or the
            // message. Other lines are ignored.
            if (riga.startsWith("ok ")) {
                ++g.riuscite;
                riportati.insert(riga.mid(3).toInt());
            } else if (riga.startsWith("errore "))
                g.errori << QString::fromUtf8(riga.mid(7));
        }
    // Counts successful reservations only; failed ones still cost time and so lower the rate.
    g.alSecondo = g.riuscite / secondi;

    Recordset rs;
    ApriRecordset(rs, CnPrincipale, Sql("SELECT Numero FROM TbDocumenti WHERE Anno = ") + V(anno));
    QSet<int> registrati;
    int righe = 0, massimo = 0;
    for (; !rs.Fine(); rs.Avanti()) {
        const int n = rs.Valore(0).toInt();
        ++righe;
        registrati.insert(n);
        massimo = std::max(massimo, n);
    }
    rs.Chiudi();
    // With the stored numbers 1, 2, 2, 4 there are 4 rows, 3 distinct values and a maximum of 4,
    // which gives 1 duplicate and 1 gap.
    g.duplicati = righe - int(registrati.size());
    g.buchi = massimo - int(registrati.size());
    // Set differences in both directions: a writer that reports 5 while the table has no 5 counts
    // here, and a stored 6 that nobody reported counts in the next line.
    g.riuscitaNonRegistrata = int((riportati - registrati).size());
    g.registrataNonRiportata = int((registrati - riportati).size());
    return g;
}

bool Prepara(Motore motore, const QString& cartella, const QString& server, Base& b)
{
    b.motore = motore;
    b.provider = ProviderBench(motore);
    b.nomeDb = motore == Motore::SQLite
                   ? QStringLiteral("prenotazione.db")
                   : QStringLiteral("dovi_bench_prenotazione_%1").arg(QCoreApplication::applicationPid());
    // Kept in b because the children open their own connections with it, while the parent works
    // through CnPrincipale.
    b.stringa = StringaBench(motore, cartella, server, b.nomeDb);
    if (!CreaDatabaseBench(motore, cartella, server, b.nomeDb))
        return false;
    // The schema has to exist before the first writer starts, as the writers do not create it.
    CreaSchema(CnPrincipale, false);
    return true;
}

void Elimina(const Base& b, const QString& server)
{
    EliminaDatabaseBench(b.motore, server, b.nomeDb);
}

void Stampa(const char* motore, const Giro& uno, const Giro& molti)
{
    for (const Giro* g : {&uno, &molti}) {
        std::printf("%-10s writers %2d  reservations %4d  failed %3lld  duplicates %d  gaps %d  "
                    "reported-not-stored %d  stored-not-reported %d  %8.1f/s\n",
                    motore, g->scrittori, g->riuscite, static_cast<long long>(g->errori.size()), g->duplicati,
                    g->buchi, g->riuscitaNonRegistrata, g->registrataNonRiportata, g->alSecondo);
        // At most three messages per round are shown; the full count is in the "failed" column.
        for (const QString& e : g->errori.mid(0, 3))
            std::printf("           failure: %s\n", qPrintable(e));
    }
    // 120 reservations per second with 16 writers against 40 with one gives 3.00. When the single
    // writer made none, the ratio is printed as 0.
    std::printf("%-10s ratio %d writers / 1 writer: %.2f\n\n", motore, molti.scrittori,
                uno.alSecondo > 0 ? molti.alSecondo / uno.alSecondo : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    DialoghiTerminale dialoghi;
    Dialoghi::Imposta(&dialoghi);

    QCommandLineParser p;
    AggiungiOpzioniBench(p);
    p.addOptions({{QStringLiteral("processi"), QStringLiteral("writers"), QStringLiteral("n"), QStringLiteral("16")},
                  {QStringLiteral("prenotazioni"), QStringLiteral("reservations per writer"), QStringLiteral("n"),
                   QStringLiteral("25")},
                  {QStringLiteral("figlio"), QStringLiteral("internal: one writer")},
                  {QStringLiteral("provider"), QStringLiteral("internal"), QStringLiteral("x")},
                  {QStringLiteral("nomedb"), QStringLiteral("internal"), QStringLiteral("x")},
                  {QStringLiteral("stringa"), QStringLiteral("internal"), QStringLiteral("x")},
                  {QStringLiteral("utente"), QStringLiteral("internal"), QStringLiteral("x")},
                  {QStringLiteral("anno"), QStringLiteral("internal"), QStringLiteral("x")}});
    p.process(app);
    const int quante = p.value(QStringLiteral("prenotazioni")).toInt();

    // The program starts itself again with --figlio. This branch comes before LeggiOpzioniBench()
    // because a child gets the connection data and not the folder or server options.
    if (p.isSet(QStringLiteral("figlio"))) {
        // The engine is left at Nessuno: the child opens its connection from the provider and the
        // string and does not look at this field.
        Base b{Motore::Nessuno, p.value(QStringLiteral("provider")), p.value(QStringLiteral("nomedb")),
               p.value(QStringLiteral("stringa"))};
        return Figlio(b, p.value(QStringLiteral("utente")), p.value(QStringLiteral("anno")).toInt(), quante);
    }

    QString cartella, server;
    if (!LeggiOpzioniBench(p, cartella, server))
        return 2;
    const int scrittori = p.value(QStringLiteral("processi")).toInt();

    int esito = 0;
    for (Motore motore : {Motore::SQLite, Motore::PostgreSQL}) {
        const char* nome = motore == Motore::SQLite ? "SQLite" : "PostgreSQL";
        if (motore == Motore::PostgreSQL && server.isEmpty()) {
            std::printf("%-10s skipped: no server (--pg or DOVI_TEST_PG)\n", nome);
            continue;
        }
        Base b;
        // An engine that cannot be prepared makes the exit status 1, but the other one is still
        // measured.
        if (!Prepara(motore, cartella, server, b)) {
            std::printf("%-10s database not prepared: %s\n", nome, qPrintable(CnPrincipale.UltimoErrore()));
            esito = 1;
            continue;
        }
        // The same work per writer in both rounds; each round numbers a year of its own.
        const Giro uno = Esegui(b, 1, quante, 2007);
        // Esegui() filters by year, so with a separate year the numbers of the first round do not
        // enter the duplicates and gaps of this one.
        const Giro molti = Esegui(b, scrittori, quante, 2008);
        Stampa(nome, uno, molti);
        // The exit status reflects the state of the register: a duplicate, a gap or a mismatch
        // with the reports in either round gives 1. Throughput has no influence on it.
        for (const Giro* g : {&uno, &molti})
            if (g->duplicati || g->buchi || g->riuscitaNonRegistrata || g->registrataNonRiportata)
                esito = 1;
        Elimina(b, server);
    }
    return esito;
}
