// Composition from a template against the template's size and its number of bookmarks: the work the
// program does on the template file (open it, look for the fifteen bookmarks of a letter, fill those
// there are, save the document), on .docx templates generated to measure. Each composition is printed
// beside a plain unpack and XML read of the same template, as a ratio, and as time per MB (per
// thousand bookmarks) relative to the smallest template: a column that stays flat is linear growth.
// Hostile templates (one that would unpack to 250 MB, one nested millions deep, one element of millions
// of attributes, half a million entries) come last, with the time and memory each takes to be refused.
//
//   dovi-bench-composizione --cartella DIR [--mb 1,2,4,8,16] [--segnalibri 10000,20000,40000,80000,160000]
//                           [--ripetizioni 3]

#include "MemoriaBench.h"
#include "platform/ElaboratoreTesti.h"
#include "support/ZipProva.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QStringList SegnalibriLettera{
    QStringLiteral("SDataTrasmissione"), QStringLiteral("SAzienda"),      QStringLiteral("SFax"),
    QStringLiteral("SComuneAzienda"),    QStringLiteral("SProvinciaAzienda"), QStringLiteral("SContatti"),
    QStringLiteral("SNumProtocollo"),    QStringLiteral("SAutore"),       QStringLiteral("SRedattore"),
    QStringLiteral("SNomeAutore1"),      QStringLiteral("SOggetto"),      QStringLiteral("SCorpoTesto"),
    QStringLiteral("SNomeAutore2"),      QStringLiteral("SNumProgetto"),  QStringLiteral("SOggettoProgetto")};

QByteArray Segnalibro(int id, const QString& nome)
{
    const QByteArray n = QByteArray::number(id);
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + nome.toUtf8() + ": </w:t></w:r><w:bookmarkStart w:id=\"" +
           n + "\" w:name=\"" + nome.toUtf8() + "\"/><w:r><w:rPr><w:b/></w:rPr><w:t>segnaposto</w:t></w:r>" +
           "<w:bookmarkEnd w:id=\"" + n + "\"/></w:p>";
}

// A letter whose body is about `byte` long: the fifteen bookmarks of a letter spread through it,
// `altri` other bookmarks, and plain paragraphs for the rest.
QByteArray Corpo(qint64 byte, int altri)
{
    const QByteArray testo = "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:t xml:space=\"preserve\">Si "
                             "trasmette in allegato la documentazione richiesta, con i disegni aggiornati "
                             "e la relazione tecnica.</w:t></w:r></w:p>";
    QByteArray corpo;
    corpo.reserve(byte + 4096);
    int id = 0;
    for (int i = 0; i < altri; ++i)
        corpo += Segnalibro(++id, QStringLiteral("Campo%1").arg(i));
    const qint64 resto = qMax<qint64>(0, byte - corpo.size());
    const qint64 paragrafi = resto / testo.size();
    const qint64 passo = qMax<qint64>(1, paragrafi / SegnalibriLettera.size());
    int k = 0;
    for (qint64 i = 0; i < paragrafi; ++i) {
        if (i % passo == 0 && k < SegnalibriLettera.size())
            corpo += Segnalibro(++id, SegnalibriLettera[k++]);
        corpo += testo;
    }
    while (k < SegnalibriLettera.size())
        corpo += Segnalibro(++id, SegnalibriLettera[k++]);
    return corpo;
}

// The least time of `volte` runs, in ms.
double Minimo(int volte, const std::function<bool()>& cosa, bool& riuscito)
{
    double migliore = 1e300;
    for (int i = 0; i < volte; ++i) {
        QElapsedTimer t;
        t.start();
        riuscito = cosa() && riuscito;
        migliore = std::min(migliore, t.nsecsElapsed() / 1e6);
    }
    return migliore;
}

// The least the program could do with the file: unpack every entry and read its XML once.
bool LetturaSemplice(const QString& percorso)
{
    QuaZip zip(percorso);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    for (bool c = zip.goToFirstFile(); c; c = zip.goToNextFile()) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray dati = f.readAll();
        if (zip.getCurrentFileName().endsWith(QLatin1String(".xml"))) {
            QXmlStreamReader r(dati);
            while (!r.atEnd())
                r.readNext();
            if (r.hasError())
                return false;
        }
    }
    return true;
}

// What the composition does with the template file.
bool Composizione(const QString& modello, const QString& documento)
{
    ElaboratoreTesti doc;
    if (!doc.Apri(modello))
        return false;
    QHash<QString, QString> testi;
    for (const QString& s : SegnalibriLettera)
        if (doc.Esiste(s))
            testi.insert(s, QStringLiteral("Valore di %1\r\nseconda riga").arg(s));
    QSet<QString> riempiti;
    return doc.ImpostaTesti(testi, &riempiti) && riempiti.size() == SegnalibriLettera.size() &&
           doc.Salva(documento);
}

struct Misura
{
    double mb;
    int segnalibri;
    double semplice;
    double composizione;
    double memoria; // the rise in resident memory during one composition, MB
};

// Prints one series; `unita` is the size of the first row in the series' own unit (MB or thousands of
// bookmarks), `misura` that of each row.
void Stampa(const char* titolo, const char* unita, const QList<Misura>& righe,
            const std::function<double(const Misura&)>& misura)
{
    std::printf("\n%s\n", titolo);
    std::printf("%9s %11s %11s %16s %10s %18s %18s %11s\n", "corpo MB", "segnalibri", "lettura ms",
                "composizione ms", "/ lettura", unita, "rispetto al primo", "memoria MB");
    const double primo = righe.isEmpty() ? 1 : righe.first().composizione / misura(righe.first());
    for (const Misura& m : righe) {
        const double perUnita = m.composizione / misura(m);
        std::printf("%9.1f %11d %11.1f %16.1f %10.2f %18.1f %18.2f %11.0f\n", m.mb, m.segnalibri, m.semplice,
                    m.composizione, m.composizione / m.semplice, perUnita, perUnita / primo, m.memoria);
    }
}

QList<int> Elenco(const QString& testo)
{
    QList<int> valori;
    for (const QString& v : testo.split(u',', Qt::SkipEmptyParts))
        valori << v.trimmed().toInt();
    return valori;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOptions({{QStringLiteral("cartella"), QStringLiteral("working folder"), QStringLiteral("dir")},
                  {QStringLiteral("mb"), QStringLiteral("body sizes in MB"), QStringLiteral("list"),
                   QStringLiteral("1,2,4,8,16")},
                  {QStringLiteral("segnalibri"), QStringLiteral("bookmark counts"), QStringLiteral("list"),
                   QStringLiteral("10000,20000,40000,80000,160000")},
                  {QStringLiteral("ripetizioni"), QStringLiteral("runs per measure (the least counts)"),
                   QStringLiteral("n"), QStringLiteral("3")}});
    p.process(app);
    const QString cartella = QDir(p.value(QStringLiteral("cartella"))).absolutePath();
    if (p.value(QStringLiteral("cartella")).isEmpty() || !QDir().mkpath(cartella)) {
        std::fprintf(stderr, "--cartella mancante o non creabile\n");
        return 2;
    }
    const int volte = std::max(1, p.value(QStringLiteral("ripetizioni")).toInt());
    const QString modello = QDir(cartella).filePath(QStringLiteral("modello.dotx"));
    const QString documento = QDir(cartella).filePath(QStringLiteral("documento.docx"));
    bool riuscito = true;

    const auto misura = [&](qint64 byte, int altri) {
        const QByteArray corpo = Corpo(byte, altri);
        QFile::remove(modello);
        if (!ScriviDocx(modello, corpo, true)) {
            riuscito = false;
            return Misura{};
        }
        Misura m{corpo.size() / (1024.0 * 1024.0), int(altri + SegnalibriLettera.size()), 0, 0, 0};
        m.semplice = Minimo(volte, [&] { return LetturaSemplice(modello); }, riuscito);
        m.composizione = Minimo(volte, [&] { return Composizione(modello, documento); }, riuscito);
        m.memoria = CrescitaMB([&] { riuscito = Composizione(modello, documento) && riuscito; });
        return m;
    };

    // One composition of the largest template first, unmeasured: the allocator has grown its heap by
    // then, so that the first measure does not pay for it alone.
    const QList<int> dimensioni = Elenco(p.value(QStringLiteral("mb")));
    if (!dimensioni.isEmpty())
        misura(qint64(*std::max_element(dimensioni.cbegin(), dimensioni.cend())) * 1024 * 1024, 0);

    QList<Misura> perDimensione;
    for (int mb : dimensioni)
        perDimensione << misura(qint64(mb) * 1024 * 1024, 0);
    Stampa("Corpo crescente, i 15 segnalibri di una lettera", "ms per MB", perDimensione,
           [](const Misura& m) { return m.mb; });

    QList<Misura> perSegnalibri;
    for (int n : Elenco(p.value(QStringLiteral("segnalibri"))))
        perSegnalibri << misura(0, n);
    Stampa("Segnalibri crescenti (uno per paragrafo), 15 da riempire", "ms per 1000 segn.", perSegnalibri,
           [](const Misura& m) { return m.segnalibri / 1000.0; });

    // Hostile templates, each to be refused: a few hundred KiB of zip that would unpack to 250 MB of
    // body; bodies under the bound on bytes whose elements nest one inside the other millions deep, or
    // with one element of millions of attributes; a package of half a million empty entries.
    const auto ostile = [&](const char* titolo, const std::function<bool()>& scrivi) {
        QFile::remove(modello);
        if (!scrivi()) {
            std::printf("\nModello ostile (%s): non scritto\n", titolo);
            riuscito = false;
            return;
        }
        ElaboratoreTesti doc;
        bool aperto = false;
        QElapsedTimer t;
        t.start();
        const double memoria = CrescitaMB([&] { aperto = doc.Apri(modello); });
        std::printf("\nModello ostile (%.0f KB, %s): %s in %.1f ms, memoria %.0f MB\n  %s\n",
                    QFileInfo(modello).size() / 1024.0, titolo, aperto ? "APERTO" : "rifiutato",
                    t.nsecsElapsed() / 1e6, memoria, qPrintable(doc.Errore()));
        if (aperto)
            riuscito = false;
    };
    ostile("250 MB estratto",
           [&] { return ScriviDocx(modello, QByteArray("<w:p/>").repeated(250LL * 1024 * 1024 / 6), true); });
    constexpr qint64 Annidati = 4'500'000;
    ostile("4,5 milioni di elementi annidati, 31,5 MB estratto", [&] {
        return ScriviDocx(modello,
                          QByteArray("<a>").repeated(Annidati) + QByteArray("</a>").repeated(Annidati), true);
    });
    ostile("3 milioni di attributi in un elemento, 28 MB estratto", [&] {
        QByteArray p = "<w:p";
        p.reserve(31 * 1024 * 1024);
        for (int i = 0; i < 3'000'000; ++i)
            p += " a" + QByteArray::number(i, 36) + "=\"\"";
        return ScriviDocx(modello, p + "/>", true);
    });
    ostile("500.000 voci vuote", [&] {
        QList<Parte> parti{{QStringLiteral("[Content_Types].xml"), TipiContenuto(true)},
                           {QStringLiteral("word/document.xml"),
                            "<w:document " + NsW + "><w:body/></w:document>"}};
        for (int i = 0; i < 500'000; ++i)
            parti << Parte{QStringLiteral("v/%1").arg(i), {}};
        return ScriviZip(modello, parti);
    });
    if (!riuscito)
        std::printf("ERRORE: una composizione non è riuscita\n");
    return riuscito ? 0 : 1;
}
