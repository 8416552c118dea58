// Document tree rebuild: a register of 100,000 documents with 500,000 distribution rows, generated once
// per engine and run; the time of one rebuild for one user in the views that show most documents, as a
// ratio to one plain SELECT of the same documents on the same connection (and to one of the register's
// columns alone, without the rules that pick them), with the peak memory.
//
//   dovi-bench-albero --cartella DIR [--pg SOCKETDIR:PORT] [--documenti 100000] [--ripetizioni 3]

#include "common/Obj.h"
#include "consultation/Albero.h"
#include "consultation/QueryAlbero.h"
#include "DatabaseBench.h"
#include "DialoghiTerminale.h"
#include "MemoriaBench.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/Utente.h"
#include "platform/Dialoghi.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The SQL below repeats this number as the literal 20 when it picks recipients; the two must
// change together, or copies would go to users that do not exist.
constexpr int Utenti = 20;
// Repeated in the SQL below as % 400, and split there into two years of 200 numbers each.
constexpr int Commesse = 400;

// Everything is derived from the document's number i (0-based), the same way on both engines:
// - number i/10+1 of year 2000+i%10, incoming when i is even, a stored-file row for each;
// - three documents in five belong to job order i%400 (number i%200+1 of year 2005+i%400/200);
// - type pair i%10 of ten, whose levels are 0..3;
// - five recipients (i+4k)%20, the first urgent, the others for information, a third unread,
//   the first copy of one document in ten deleted.
// User u00 (level 0) receives a quarter of the register and sees all of it in the extensive search;
// he does not want two job orders.
void GeneraRegistro(Motore motore, int documenti)
{
    // The recursion starts at 0 and adds rows while i is below documenti - 1, so 100000 documents
    // give i from 0 to 99999. The number is filled in here, before other text is appended, so the
    // later arg() calls find only their own place markers.
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                              .arg(documenti - 1);
    // Adding days to a date is written differently on the two engines. The dates cover 3650 days
    // and then start again: i = 3650 gives 2000-01-01 once more.
    const QString data = motore == Motore::PostgreSQL ? QStringLiteral("DATE '2000-01-01' + (i % 3650)")
                                                      : QStringLiteral("date('2000-01-01', '+' || (i % 3650) || ' days')");
    // One transaction holds all the inserts, so the engine commits once instead of after each
    // statement.
    Transazione t(CnPrincipale);
    // The names are padded to two digits, u00 to u19, and must match what lpad builds for
    // DocInviati below. The levels go 0, 1, 2 in turn, so u00 gets level 0.
    for (int u = 0; u < Utenti; ++u)
        Esegui(CnPrincipale, Sql("INSERT INTO Utenti (ID, Identifier, Visibilita) VALUES (") + V(u + 1) + Sql(", ") +
                                 V(QStringLiteral("u%1").arg(u, 2, 10, QLatin1Char('0'))) + Sql(", ") + V(u % 3) +
                                 Sql(")"));
    for (int p = 0; p < 10; ++p)
        Esegui(CnPrincipale, Sql("INSERT INTO Entita (Tipologia, Attivita, Visibilita) VALUES (") +
                                 V(QStringLiteral("Tipo %1").arg(p)) + Sql(", 'Generale', ") + V(p % 4) + Sql(")"));
    // These values must agree with the job order computed for the documents. For c = 250 the row
    // is number 51 of 2006, and a document with i % 400 = 250 gets 250 % 200 + 1 = 51 and 2005 +
    // 250 / 200 = 2006.
    for (int c = 0; c < Commesse; ++c)
        Esegui(CnPrincipale, Sql("INSERT INTO Commesse (NrProtocollo, NrComme, Anno, KeyWord) VALUES (") + V(c + 1) +
                                 Sql(", ") + V(QString::number(c % 200 + 1)) + Sql(", ") +
                                 V(QString::number(2005 + c / 200)) + Sql(", ") + V(QStringLiteral("lavoro %1").arg(c)) +
                                 Sql(")"));
    // The two job orders that u00 does not want, stored by NrProtocollo as 8 and 301. Both do have
    // documents: since 400 is a multiple of 5, i % 5 is 2 for the first and 0 for the second,
    // below the limit of 3.
    for (int c : {7, 300})
        Esegui(CnPrincipale, Sql("INSERT INTO DocCommesse (NrProtocollo, Utente) VALUES (") + V(c + 1) + Sql(", 'u00')"));
    // For i = 1250 this gives NrProtocollo 1251, number 126 of 2000, incoming, job order 51 of
    // 2005 and type 'Tipo 0'. Number and year together are unique, which the join with DocInviati
    // relies on. A document outside any job order has a NULL number but an empty year. The space
    // after each modulo sign keeps it from being read as a place marker of arg().
    Esegui(CnPrincipale,
           Sql(serie + QStringLiteral(
                           "INSERT INTO TbDocumenti (NrProtocollo, Numero, Anno, InOut, DataRic, NumeroCommessa, "
                           "AnnoCommessa, Mittente, Oggetto, Tipologia, Attivita) "
                           "SELECT i + 1, i / 10 + 1, 2000 + i % 10, CASE WHEN i % 2 = 0 THEN 'In' ELSE 'Out' END, %1, "
                           "CASE WHEN i % 5 < 3 THEN CAST(i % 400 % 200 + 1 AS TEXT) END, "
                           "CASE WHEN i % 5 < 3 THEN CAST(2005 + i % 400 / 200 AS TEXT) ELSE '' END, "
                           "'Mittente ' || CAST(i % 97 AS TEXT), 'Oggetto del documento ' || CAST(i AS TEXT), "
                           "'Tipo ' || CAST(i % 10 AS TEXT), 'Generale' FROM n")
                           .arg(data)));
    // Only the row and its name are written, with the same NrProtocollo as the document; no file
    // content is stored.
    Esegui(CnPrincipale, Sql(serie + QStringLiteral("INSERT INTO TbBinary (NrProtocollo, Nome, TipoDoc) "
                                                    "SELECT i + 1, CAST(i AS TEXT), 'pdf' FROM n")));
    // Each pass adds one recipient per document. The offsets 0, 4, 8, 12 and 16 stay below 20, so
    // the five are different: i = 3 goes to u03, u07, u11, u15 and u19. The deleted copies all
    // come from the first pass, where k is 0.
    for (int k = 0; k < 5; ++k)
        Esegui(CnPrincipale,
               Sql(serie + QStringLiteral("INSERT INTO DocInviati (Utente, Numero, Anno, Tipo, Stato, Eliminato) "
                                          "SELECT 'u' || lpad(CAST((i + %1) % 20 AS TEXT), 2, '0'), i / 10 + 1, "
                                          "2000 + i % 10, '%2', "
                                          "CASE WHEN (i + %3) % 3 = 0 THEN 'Non letto' ELSE 'Letto' END, "
                                          "CASE WHEN %3 = 0 AND i % 10 = 0 THEN 1 ELSE 0 END FROM n")
                               .arg(4 * k)
                               .arg(k == 0 ? QStringLiteral("Urgente") : QStringLiteral("Per conoscenza"))
                               .arg(k)));
    t.Conferma();
    // The tables have just been filled, so the planner's statistics are gathered now; without them
    // the engines would choose plans for tables of unknown size.
    Esegui(CnPrincipale, Sql("ANALYZE"));
}

// Takes a copy because it sorts. An even count gives the upper of the two middle values, so 1, 2,
// 3, 4 gives 3; an empty list gives 0.
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds of the median run.
double Tempo(int ripetizioni, const std::function<void()>& cosa)
{
    // The clock restarts for every run, and the median keeps one slow run from shifting the result
    // as it would shift a mean.
    std::vector<double> tempi;
    for (int r = 0; r < ripetizioni; ++r) {
        QElapsedTimer t;
        t.start();
        cosa();
        tempi.push_back(t.nsecsElapsed() / 1e9);
    }
    return Mediana(tempi);
}

// Every column of the statement, read as text like the tree reads them.
int LeggiTutto(const Sql& sql, int colonne)
{
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, sql);
    int righe = 0;
    qsizetype caratteri = 0;
    for (; !rs.Fine(); rs.Avanti(), ++righe)
        for (int c = 0; c < colonne; ++c)
            caratteri += rs.Valore(c).toString().size();
    Q_UNUSED(caratteri);
    return righe;
}

// The register's columns that the tree shows: label, date, sender, subject, job order, direction.
const Sql ColonneDocumento(
    "SELECT T.Numero, T.Anno, T.DataRic, T.Mittente, T.Oggetto, T.NumeroCommessa, T.AnnoCommessa, T.InOut ");
constexpr int NumeroColonneDocumento = 8;

// The statement with its values written into the text, for EXPLAIN: the server cannot prepare an
// EXPLAIN of a statement with parameters. Only for the values this benchmark binds (texts and numbers).
QString ConValori(const Sql& sql)
{
    QString testo;
    qsizetype v = 0;
    for (const QChar c : sql.Testo()) {
        if (c != u'?' || v >= sql.Valori().size()) {
            testo += c;
            continue;
        }
        const QVariant valore = sql.Valori().at(v++);
        if (valore.typeId() == QMetaType::QString)
            testo += u'\'' + valore.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        else
            testo += valore.toString();
    }
    return testo;
}

// The documents the tree shows, picked in one statement by the same rules, written apart from the tree's
// own statements: a stored file, a visibility pair, no job order or one the user did not put aside, and
// what the view asks of the document's distribution rows (`da` names the register T, and X where the
// view reads the user's rows; `righe` is the condition on them). Each document once.
Sql StessiDocumenti(const Sql& da, const Sql& righe)
{
    return ColonneDocumento + da +
           Sql("INNER JOIN TbBinary TB ON (T.NrProtocollo = TB.NrProtocollo) "
               "INNER JOIN Entita E ON (T.Tipologia = E.Tipologia AND T.Attivita = E.Attivita) "
               "LEFT JOIN Commesse C ON (C.NrComme = T.NumeroCommessa AND C.Anno = T.AnnoCommessa) WHERE ") +
           righe +
           Sql(" AND (((T.NumeroCommessa IS NULL OR T.NumeroCommessa = '') AND "
               "(T.AnnoCommessa IS NULL OR T.AnnoCommessa = '')) OR "
               "(coalesce(T.NumeroCommessa, '') <> '' AND coalesce(T.AnnoCommessa, '') <> '' AND "
               "C.NrProtocollo IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DocCommesse DC "
               "WHERE DC.NrProtocollo = C.NrProtocollo AND DC.Utente = ") +
           V(UtenteCorrente) + Sql(")))");
}

// The tree's document nodes.
int NodiDocumento(const Albero& albero)
{
    int n = 0;
    for (int i = 1; i <= albero.NumeroNodi(); ++i)
        n += Albero::Chiave(albero.Nodo(i)).contains(QLatin1String("#doc.")) ? 1 : 0;
    return n;
}

struct Vista
{
    const char* nome;
    Sql ricerca;
    QString titolo, tipologia;
    bool estesa;
    Sql registro; // the register's columns of the view's documents, without the tree's rules
    Sql stessi;   // exactly the documents the tree shows, in one statement
};

// The statements of one rebuild, with the number of columns each yields.
std::vector<std::pair<Sql, int>> Istruzioni(const Vista& v, std::optional<int> livello)
{
    using namespace QueryAlbero;
    if (!v.estesa)
        return {{Direzioni(v.titolo), 4},
                {PostiCommesse(), 3},
                {DocumentiPersonali(UtenteCorrente, v.ricerca), ColCommessa + 1}};
    return {{Direzioni(v.titolo), 4},
            {PostiCommesse(), 3},
            {EstesaSenzaCommessa(UtenteCorrente, v.ricerca, livello), ColNumeroCommessa},
            {EstesaDiCommesse(UtenteCorrente, v.ricerca, livello), ColCommessa + 1}};
}

struct Risultato
{
    QString motore;
    QString vista;
    int documenti; // the documents the tree shows
    int nodi;
    double albero, riferimento, registro, memoria;
};

bool Apri(Motore motore, const QString& cartella, const QString& server, const QString& nomeDb)
{
    return CreaDatabaseBench(motore, cartella, server, nomeDb);
}

void Elimina(Motore motore, const QString& server, const QString& nomeDb)
{
    EliminaDatabaseBench(motore, server, nomeDb);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    AggiungiOpzioniBench(parser);
    parser.addOption({QStringLiteral("documenti"), QStringLiteral("Documenti del registro."), QStringLiteral("n"),
                      QStringLiteral("100000")});
    parser.addOption({QStringLiteral("ripetizioni"), QStringLiteral("Ripetizioni per misura (mediana)."),
                      QStringLiteral("n"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("piani"), QStringLiteral("Mostra il piano di ogni istruzione.")});
    parser.process(app);
    const bool piani = parser.isSet(QStringLiteral("piani"));
    QString cartella, server;
    if (!LeggiOpzioniBench(parser, cartella, server))
        return 2;
    const int documenti = std::max(10, parser.value(QStringLiteral("documenti")).toInt());
    const int ripetizioni = std::max(1, parser.value(QStringLiteral("ripetizioni")).toInt());

    DialoghiTerminale dialoghi;
    Dialoghi::Imposta(&dialoghi);
    QTreeWidget vg1;
    vg1.resize(900, 600);
    vg1.show();
    Albero& albero = AlberoDocumenti();
    albero.Imposta(&vg1, &Obj::Corrente().VIL1, QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"));
    UtenteCorrente = QStringLiteral("u00");

    const Sql personale(" X.Utente = 'u00' AND X.Eliminato = 0");
    const Sql registroPersonale =
        ColonneDocumento +
        Sql("FROM TbDocumenti T INNER JOIN DocInviati X ON (T.Numero = X.Numero AND T.Anno = X.Anno) WHERE") + personale;
    // The personal view: the user's rows, urgent or for information (one per document here). The extensive
    // search: any row (or none) of a level u00 may see (0), or one of his, urgent or for information.
    const Sql daRighe("FROM DocInviati X INNER JOIN TbDocumenti T ON (T.Numero = X.Numero AND T.Anno = X.Anno) ");
    const Sql righePersonali = personale + Sql(" AND X.Tipo IN ('Urgente', 'Per conoscenza')");
    const Sql righeEstesa(
        "EXISTS (SELECT 1 FROM (SELECT 1 AS Uno) U LEFT JOIN DocInviati X ON (T.Numero = X.Numero AND T.Anno = X.Anno) "
        "WHERE (E.Visibilita >= 0 AND (X.Utente <> 'u00' OR X.Utente IS NULL)) OR "
        "(X.Utente = 'u00' AND X.Tipo IN ('Urgente', 'Per conoscenza')))");
    const std::vector<Vista> viste = {
        {"personale", personale, QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"), false, registroPersonale,
         StessiDocumenti(daRighe, righePersonali)},
        {"estesa", Sql(), QStringLiteral("RICERCA ESTESA"), QStringLiteral("restesa"), true,
         ColonneDocumento + Sql("FROM TbDocumenti T"), StessiDocumenti(Sql("FROM TbDocumenti T "), righeEstesa)},
    };

    std::vector<Motore> motori{Motore::SQLite};
    if (!server.isEmpty())
        motori.push_back(Motore::PostgreSQL);
    else
        std::printf("PostgreSQL saltato: nessun server (--pg o DOVI_TEST_PG)\n");
    std::vector<Risultato> risultati;
    bool diversi = false; // the tree and the SELECT of the same documents disagree
    const QString nomeDb = QStringLiteral("dovi_bench_albero_%1").arg(QCoreApplication::applicationPid());
    for (Motore motore : motori) {
        const QString nome = motore == Motore::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
        try {
            if (!Apri(motore, cartella, server, nomeDb)) {
                std::fprintf(stderr, "Database non aperto: %s\n", qPrintable(CnPrincipale.UltimoErrore()));
                return 1;
            }
            CreaSchema(CnPrincipale, false);
            QElapsedTimer t;
            t.start();
            GeneraRegistro(motore, documenti);
            std::printf("%s: registro di %d documenti generato in %.1f s\n", qPrintable(nome), documenti,
                        t.nsecsElapsed() / 1e9);
            if (motore == Motore::SQLite) {
                // What the first opening of an older register under the rule for text costs once: its
                // text indexes rebuilt.
                t.restart();
                Esegui(CnPrincipale, Sql("REINDEX DOVI_NOCASE"));
                std::printf("%s: indici dei testi ricostruiti in %.2f s\n", qPrintable(nome), t.nsecsElapsed() / 1e9);
            }
            for (const Vista& v : viste) {
                // One unmeasured round each, so all start from a warm cache; the peak memory is read
                // around the first rebuild of the view.
                LeggiTutto(v.registro, NumeroColonneDocumento);
                const int stessi = LeggiTutto(v.stessi, NumeroColonneDocumento);
                // The previous view's nodes go first: the figure is what this view's tree needs.
                albero.Pulisci(v.titolo, v.tipologia);
                const double memoria =
                    CrescitaMB([&] { albero.Popola(v.ricerca, v.titolo, v.tipologia, v.estesa); });
                // The tree and the statement, written apart, must count the same documents.
                const int documentiAlbero = NodiDocumento(albero);
                if (stessi != documentiAlbero) {
                    std::fprintf(stderr, "%s, %s: l'albero mostra %d documenti, la SELECT degli stessi %d\n",
                                 qPrintable(nome), v.nome, documentiAlbero, stessi);
                    diversi = true;
                }
                // The three alternate, so that all see the same load of the machine.
                std::vector<double> registri, riferimenti, tempi;
                for (int r = 0; r < ripetizioni; ++r) {
                    registri.push_back(Tempo(1, [&] { LeggiTutto(v.registro, NumeroColonneDocumento); }));
                    riferimenti.push_back(Tempo(1, [&] { LeggiTutto(v.stessi, NumeroColonneDocumento); }));
                    tempi.push_back(Tempo(1, [&] { albero.Popola(v.ricerca, v.titolo, v.tipologia, v.estesa); }));
                }
                const double riferimento = Mediana(riferimenti);
                const double registro = Mediana(registri);
                const double tempo = Mediana(tempi);
                // Where the time goes: each statement of the rebuild, read alone.
                const std::optional<int> livello = LeggiLivelloVisibilita(UtenteCorrente);
                std::printf("  %s, istruzioni (s):", v.nome);
                for (const auto& [sql, colonne] : Istruzioni(v, livello))
                    std::printf(" %.3f", Tempo(1, [&] { LeggiTutto(sql, colonne); }));
                std::printf("\n");
                if (piani)
                    for (const auto& [sql, colonne] : Istruzioni(v, livello)) {
                        Recordset rs;
                        ApriRecordset(rs, CnPrincipale,
                                      Sql(QString::fromLatin1(motore == Motore::SQLite ? "EXPLAIN QUERY PLAN "
                                                                                       : "EXPLAIN ANALYZE ") +
                                          ConValori(sql)));
                        std::printf("    --\n");
                        for (; !rs.Fine(); rs.Avanti())
                            std::printf("    %s\n",
                                        qPrintable(rs.Valore(motore == Motore::SQLite ? 3 : 0).toString()));
                    }
                risultati.push_back({nome, QString::fromUtf8(v.nome), documentiAlbero, albero.NumeroNodi(),
                                     tempo, riferimento, registro, memoria});
            }
        } catch (const ErroreDatabase& e) {
            std::fprintf(stderr, "Errore: %s\n", qPrintable(e.Descrizione()));
            Elimina(motore, server, nomeDb);
            return 1;
        }
        albero.Pulisci(QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"));
        Elimina(motore, server, nomeDb);
        QFile::remove(QDir(cartella).filePath(nomeDb));
    }

    auto rapporto = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\nRicostruzione dell'albero per un utente (mediana di %d), contro due SELECT sulla stessa connessione:\n"
                "  stessi   = una SELECT degli stessi documenti, scelti con le stesse regole (obiettivo <= 2);\n"
                "  registro = le colonne del registro per quei documenti, senza file, visibilita' ne' commesse.\n"
                "Memoria = crescita della memoria residente oltre quella di partenza durante la prima ricostruzione della vista.\n\n",
                ripetizioni);
    std::printf("%-10s %-10s %9s %9s | %9s %9s %9s | %7s %8s | %8s\n", "motore", "vista", "documenti", "nodi", "albero",
                "stessi", "registro", "rapp.", "registro", "mem. MB");
    for (const Risultato& r : risultati)
        std::printf("%-10s %-10s %9d %9d | %8.3fs %8.3fs %8.3fs | %7.2f %8.2f | %8.1f\n", qPrintable(r.motore),
                    qPrintable(r.vista), r.documenti, r.nodi, r.albero, r.riferimento, r.registro,
                    rapporto(r.albero, r.riferimento), rapporto(r.albero, r.registro), r.memoria);
    std::printf("\nPicco residente del processo: %.1f MB\n", PiccoMB());
    return dialoghi.mostrati == 0 && !diversi ? 0 : 1;
}
