#include "platform/ElaboratoreTesti.h"

#include "platform/ScritturaFile.h"


#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

namespace {

// The namespaces identify the elements, while the prefix may differ from file to file; Prefisso
// finds the one in use.
const QString NsWord = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString NsTestoOdf = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
// This type is a prefix of the template type below it, so a plain search for it also matches
// inside a template's type. Salva has to allow for that.
const QString TipoOdt = QStringLiteral("application/vnd.oasis.opendocument.text");
const QString TipoOtt = QStringLiteral("application/vnd.oasis.opendocument.text-template");
const QString TipoDocx = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
const QString TipoDotx = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");

// A conversion that takes longer than this is taken as hung.
constexpr int AttesaConversioneMs = 120000;

// Process-wide choice of the conversion program. The separate flag lets an empty path count as a
// choice, which one string tested for emptiness could not express.
QString g_programmaOffice;
bool g_programmaImpostato = false;

// One XML token kept aside to be written again later (run properties, re-opened elements).
struct Gettone
{
    // The type decides which fields matter: a start element uses the name and attributes,
    // characters use only the text. Names keep their prefix, as in "w:rPr".
    QXmlStreamReader::TokenType tipo;
    QString nome;
    QXmlStreamAttributes attributi;
    QString testo;
};

// Replays one token. An end token closes whatever element the writer has open, so a stored
// sequence must be balanced unless, as with reopened elements, the input's own end tags close it
// later.
void Scrivi(QXmlStreamWriter& w, const Gettone& g)
{
    switch (g.tipo) {
    case QXmlStreamReader::StartElement:
        w.writeStartElement(g.nome);
        w.writeAttributes(g.attributi);
        break;
    case QXmlStreamReader::EndElement:
        w.writeEndElement();
        break;
    case QXmlStreamReader::Characters:
        w.writeCharacters(g.testo);
        break;
    default:
        break;
    }
}

// The names of one format's elements, with the prefix the part binds to the format's namespace.
struct Nomi
{
    // Names that a format does not have stay empty. An element name is never empty, so comparing
    // with such a field simply fails and the shared code needs no extra test.
    bool odt = false;
    QString inizio, fine, punto, nome, id;
    QString paragrafo, intestazione, corsa, testo, aCapo, aCapo2, tab, spazi, conteggio, proprieta,
        collegamento, stile, span;

    Nomi(bool odf, const QString& p) : odt(odf)
    {
        // With prefix "w" the names become "w:p", "w:r" and so on; with the default namespace the
        // prefix is empty and they are plain "p" and "r".
        const QString x = p.isEmpty() ? QString() : p + QLatin1Char(':');
        if (odf) {
            inizio = x + QStringLiteral("bookmark-start");
            fine = x + QStringLiteral("bookmark-end");
            punto = x + QStringLiteral("bookmark");
            nome = x + QStringLiteral("name");
            paragrafo = x + QStringLiteral("p");
            intestazione = x + QStringLiteral("h");
            aCapo = x + QStringLiteral("line-break");
            tab = x + QStringLiteral("tab");
            spazi = x + QStringLiteral("s");
            conteggio = x + QStringLiteral("c");
            span = x + QStringLiteral("span");
            stile = x + QStringLiteral("style-name");
        } else {
            inizio = x + QStringLiteral("bookmarkStart");
            fine = x + QStringLiteral("bookmarkEnd");
            nome = x + QStringLiteral("name");
            id = x + QStringLiteral("id");
            paragrafo = x + QStringLiteral("p");
            corsa = x + QStringLiteral("r");
            testo = x + QStringLiteral("t");
            aCapo = x + QStringLiteral("br");
            // Word has two elements that break a line; both are read as a newline, but only the
            // first is written.
            aCapo2 = x + QStringLiteral("cr");
            tab = x + QStringLiteral("tab");
            proprieta = x + QStringLiteral("rPr");
            collegamento = x + QStringLiteral("hyperlink");
        }
    }
};

// The prefix that the part's root element binds to the namespace (reading without namespace
// processing keeps every prefix and declaration exactly as written).
QString Prefisso(const QByteArray& xml, const QString& ns, const QString& predefinito)
{
    // Through a device, so that only the start of the part is decoded.
    QBuffer ingresso;
    ingresso.setData(xml);
    ingresso.open(QIODevice::ReadOnly);
    QXmlStreamReader r(&ingresso);
    r.setNamespaceProcessing(false);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) {
            for (const auto& a : r.attributes()) {
                const QString n = a.qualifiedName().toString();
                if (a.value() == ns) {
                    if (n == QLatin1String("xmlns"))
                        return {};
                    if (n.startsWith(QLatin1String("xmlns:")))
                        return n.mid(6);
                }
            }
            break;
        }
    }
    return predefinito;
}

QList<QString> Righe(const QString& testo)
{
    // The pair must be replaced before the lone carriage return: otherwise "a\r\nb" would become
    // "a\n\nb" and gain an empty line. Empty text still gives one empty line, so the result is
    // never an empty list.
    QString t = testo;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// Writes the new text of a bookmark in the part's format.
void ScriviTesto(QXmlStreamWriter& w, const Nomi& n, const QString& testo, const QList<Gettone>& proprieta,
                 const QString& stileSpan, bool serveParagrafo)
{
    // The caller has already placed the writer where the text belongs and says through
    // serveParagrafo whether a paragraph must be added around it. Line breaks in the text become
    // break elements inside one paragraph, not new paragraphs.
    const QList<QString> righe = Righe(testo);
    if (n.odt) {
        if (serveParagrafo)
            w.writeStartElement(n.paragrafo);
        // One span covers the whole text, breaks included, so all its lines share the style. An
        // empty style name means no span at all.
        if (!stileSpan.isEmpty()) {
            w.writeStartElement(n.span);
            w.writeAttribute(n.stile, stileSpan);
        }
        for (int i = 0; i < righe.size(); ++i) {
            if (i > 0)
                w.writeEmptyElement(n.aCapo);
            // Runs of blanks and tabs need their own elements, or a reader folds them.
            const QString& riga = righe[i];
            QString pezzo;
            int j = 0;
            while (j < riga.size()) {
                const QChar c = riga[j];
                if (c == QLatin1Char('\t')) {
                    w.writeCharacters(pezzo);
                    pezzo.clear();
                    w.writeEmptyElement(n.tab);
                    ++j;
                } else if (c == QLatin1Char(' ') && j + 1 < riga.size() && riga[j + 1] == QLatin1Char(' ')) {
                    // k stops at the first character after the run of blanks. The first blank is
                    // written as a character and the others as a count: for three blanks k - j is
                    // 3, so one literal blank is followed by a blank element with count 2.
                    int k = j;
                    while (k < riga.size() && riga[k] == QLatin1Char(' '))
                        ++k;
                    pezzo += QLatin1Char(' ');
                    w.writeCharacters(pezzo);
                    pezzo.clear();
                    w.writeEmptyElement(n.spazi);
                    w.writeAttribute(n.conteggio, QString::number(k - j - 1));
                    j = k;
                } else {
                    pezzo += c;
                    ++j;
                }
            }
            // Writes what has gathered since the last tab or run of blanks; without it the end of
            // each line would be lost.
            w.writeCharacters(pezzo);
        }
        if (!stileSpan.isEmpty())
            w.writeEndElement();
        if (serveParagrafo)
            w.writeEndElement();
        return;
    }
    if (serveParagrafo)
        w.writeStartElement(n.paragrafo);
    // The whole text goes into a single run. The stored properties are replayed before any text
    // because the format wants them as the run's first child.
    w.writeStartElement(n.corsa);
    for (const Gettone& g : proprieta)
        Scrivi(w, g);
    for (int i = 0; i < righe.size(); ++i) {
        if (i > 0)
            w.writeEmptyElement(n.aCapo);
        // Splitting at tabs leaves the pieces between them: "\tA" gives an empty piece and "A", so
        // a tab element is written and then one text element. Empty pieces need no element of
        // their own.
        const QStringList pezzi = righe[i].split(QLatin1Char('\t'));
        for (int j = 0; j < pezzi.size(); ++j) {
            if (j > 0)
                w.writeEmptyElement(n.tab);
            if (pezzi[j].isEmpty())
                continue;
            w.writeStartElement(n.testo);
            // Without this attribute Word drops blanks at the beginning and end of the piece.
            w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            w.writeCharacters(pezzi[j]);
            w.writeEndElement();
        }
    }
    w.writeEndElement();
    if (serveParagrafo)
        w.writeEndElement();
}

struct Esito
{
    bool trovato = false;
    bool valido = true;
    bool profondo = false;        // the elements nest beyond the bound (not valid then)
    bool scritto = true;          // replacing: the writer took every token
    QString testo;                // reading: the bookmark's text
    QByteArray xml;               // replacing: the new part
    QStringList nomi;             // listing: every bookmark
    QSet<QString> sostituiti;     // replacing: the bookmarks filled
    QSet<QString> rinviati;       // replacing: met inside another one being filled, left for a later pass
    QString senzaFine;            // replacing: a bookmark whose end never came (the new part is unusable)
};

enum class Azione { Elenca, Leggi, Sostituisci };

// Whether a start tag of the part holds more than `limite` attributes, namespace declarations
// included. The reader checks each attribute against all those before it in the element, so a few
// MB of them in one element would hold it for hours: they are counted on the raw text first, in one
// pass, as the '=' outside quoted values (the only place one may stand in a start tag). Comments,
// CDATA sections, processing instructions and the document type are passed over. A part in UTF-16
// is read by its 16-bit units.
bool TroppiAttributi(const QByteArray& xml, int limite)
{
    const auto* b = reinterpret_cast<const uchar*>(xml.constData());
    const auto inizia = [&](uchar x, uchar y) { return xml.size() >= 2 && b[0] == x && b[1] == y; };
    const bool le = inizia(0xFF, 0xFE) || inizia('<', 0);
    const bool be = inizia(0xFE, 0xFF) || inizia(0, '<');
    const qsizetype n = le || be ? xml.size() / 2 : xml.size();
    const auto c = [&](qsizetype i) -> char16_t {
        if (le)
            return char16_t(b[2 * i] | b[2 * i + 1] << 8);
        if (be)
            return char16_t(b[2 * i] << 8 | b[2 * i + 1]);
        return b[i];
    };
    const auto e = [&](qsizetype i, const char* testo) {
        for (qsizetype k = 0; testo[k]; ++k)
            if (i + k >= n || c(i + k) != char16_t(uchar(testo[k])))
                return false;
        return true;
    };
    // Where the text after `i` first ends with `fine`, or the end of the part.
    const auto dopo = [&](qsizetype i, const char* fine) {
        while (i < n && !e(i, fine))
            ++i;
        return qMin(n, i + qsizetype(qstrlen(fine)));
    };

    // Whether `x` opens, closes or lies inside a quoted value, following `aperte` (0: none open).
    const auto virgolettato = [](char16_t x, char16_t& aperte) {
        if (aperte) {
            if (x == aperte)
                aperte = 0;
            return true;
        }
        if (x == u'"' || x == u'\'') {
            aperte = x;
            return true;
        }
        return false;
    };

    qsizetype i = 0;
    while (i < n) {
        if (c(i) != u'<') {
            ++i;
        } else if (e(i, "<!--")) {
            i = dopo(i + 4, "-->");
        } else if (e(i, "<![CDATA[")) {
            i = dopo(i + 9, "]]>");
        } else if (e(i, "<?")) {
            i = dopo(i + 2, "?>");
        } else if (e(i, "<!")) {
            // The document type, with the declarations of its internal subset.
            char16_t virgolette = 0;
            int parentesi = 0;
            for (i += 2; i < n; ++i) {
                const char16_t x = c(i);
                if (virgolettato(x, virgolette))
                    continue;
                if (e(i, "<!--")) {
                    i = dopo(i + 4, "-->") - 1;
                } else if (x == u'[') {
                    ++parentesi;
                } else if (x == u']') {
                    --parentesi;
                } else if (x == u'>' && parentesi <= 0) {
                    ++i;
                    break;
                }
            }
        } else {
            char16_t virgolette = 0;
            int attributi = 0;
            for (++i; i < n; ++i) {
                const char16_t x = c(i);
                if (virgolettato(x, virgolette))
                    continue;
                if (x == u'=') {
                    if (++attributi > limite)
                        return true;
                } else if (x == u'>' || x == u'<') {
                    break;
                }
            }
        }
    }
    return false;
}

// Told now and then how far into the part the pass has come (in characters).
using Letti = std::function<void(qint64)>;

// One pass over a part: lists its bookmarks, reads one, or replaces the text of all those named in
// `testi` (the first of each name). The part is copied token by token so that everything outside the
// bookmarks stays as written.
Esito Elabora(const QByteArray& xml, bool odt, Azione azione, const QString& letto = {},
              const QHash<QString, QString>& testi = {}, const Letti& letti = {})
{
    const Nomi n(odt, odt ? Prefisso(xml, NsTestoOdf, QStringLiteral("text"))
                          : Prefisso(xml, NsWord, QStringLiteral("w")));
    Esito esito;
    // Read through a device, the part is decoded a piece at a time rather than all at once.
    QBuffer ingresso;
    ingresso.setData(xml);
    ingresso.open(QIODevice::ReadOnly);
    QXmlStreamReader r(&ingresso);
    r.setNamespaceProcessing(false);
    QByteArray uscita;
    QXmlStreamWriter w(&uscita);
    const bool scrivi = azione == Azione::Sostituisci;
    if (scrivi)
        uscita.reserve(xml.size() + xml.size() / 8);

    QList<Gettone> pila;       // elements open in the input
    int paragrafi = 0;         // paragraphs (and headings) among them
    QList<Gettone> aperti;     // elements opened (and dropped) inside the replaced range, still open
    bool salta = false;        // inside the bookmark being replaced
    bool leggi = false;        // inside the bookmark being read
    QString cercato = letto;   // the bookmark being read or replaced
    QString nuovo;             // its new text
    QString idCercato;
    QList<Gettone> proprietaUltime, proprietaIntervallo, cattura;
    int profonditaCattura = 0;
    QString stileSpan;
    qint64 gettoni = 0;

    auto padre = [&](int distanza = 0) -> QString {
        return pila.size() > distanza ? pila[pila.size() - 1 - distanza].nome : QString();
    };
    auto eParagrafo = [&](const QString& nome) {
        return nome == n.paragrafo || (odt && nome == n.intestazione);
    };
    auto eFine = [&](const QString& nome, const QXmlStreamAttributes& a) {
        if (nome != n.fine)
            return false;
        return odt ? a.value(n.nome) == cercato : a.value(n.id) == idCercato;
    };
    auto chiudiIntervallo = [&](const QXmlStreamAttributes& attributiFine) {
        for (const Gettone& g : aperti)
            Scrivi(w, g);
        aperti.clear();
        const bool serve = odt ? paragrafi == 0 : !(padre() == n.paragrafo || padre() == n.collegamento);
        ScriviTesto(w, n, nuovo, proprietaIntervallo.isEmpty() ? proprietaUltime : proprietaIntervallo,
                    stileSpan, serve);
        w.writeStartElement(n.fine);
        w.writeAttributes(attributiFine);
        w.writeEndElement();
        salta = false;
        esito.sostituiti.insert(cercato);
    };

    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::Invalid)
            break;
        if (letti && (++gettoni & 0x3FFF) == 0)
            letti(r.characterOffset());
        const QString nome = r.qualifiedName().toString();

        if (t == QXmlStreamReader::StartElement) {
            // Every open element is held (here and by the reader) until it ends: a part nested beyond
            // any document is stopped before it can fill the memory. The passes after the reading run
            // on what it let through.
            if (azione == Azione::Elenca && pila.size() >= ElaboratoreTesti::LimiteProfondita) {
                esito.profondo = true;
                esito.valido = false;
                return esito;
            }
            const QXmlStreamAttributes a = r.attributes();
            const bool segnalibro = nome == n.inizio || (odt && nome == n.punto);
            if (segnalibro && azione == Azione::Elenca)
                esito.nomi << a.value(n.nome).toString();
            bool questo = false;
            if (segnalibro && !salta && !leggi) {
                const QString s = a.value(n.nome).toString();
                if (azione == Azione::Leggi) {
                    questo = !esito.trovato && s == cercato;
                } else if (scrivi && !esito.sostituiti.contains(s)) {
                    if (const auto i = testi.constFind(s); i != testi.constEnd()) {
                        questo = true;
                        cercato = s;
                        nuovo = *i;
                    }
                }
            }

            // Run properties: of the range first, else of the last run before it in the paragraph.
            if (!odt && profonditaCattura == 0 && nome == n.proprieta && padre() == n.corsa) {
                profonditaCattura = 1;
                cattura.clear();
                cattura << Gettone{t, nome, a, {}};
            } else if (profonditaCattura > 0) {
                ++profonditaCattura;
                cattura << Gettone{t, nome, a, {}};
            }
            if (!odt && nome == n.paragrafo && !salta)
                proprietaUltime.clear();
            if (odt && salta && stileSpan.isEmpty() && nome == n.span)
                stileSpan = a.value(n.stile).toString();

            if (questo && azione == Azione::Leggi) {
                esito.trovato = true;
                if (nome == n.punto) {
                    r.skipCurrentElement();
                    break;
                }
                leggi = true;
                idCercato = a.value(n.id).toString();
            } else if (leggi) {
                if (eFine(nome, a))
                    break;
                if (!odt && nome == n.tab && padre() == n.corsa)
                    esito.testo += QLatin1Char('\t');
                else if (!odt && (nome == n.aCapo || nome == n.aCapo2))
                    esito.testo += QLatin1Char('\n');
                else if (odt && nome == n.tab)
                    esito.testo += QLatin1Char('\t');
                else if (odt && nome == n.aCapo)
                    esito.testo += QLatin1Char('\n');
                else if (odt && nome == n.spazi)
                    esito.testo += QString(qMax(1, a.value(n.conteggio).toInt()), QLatin1Char(' '));
            }

            if (scrivi) {
                if (questo && nome == n.punto) {
                    // A point bookmark becomes a range around the new text.
                    QXmlStreamAttributes inizio;
                    inizio.append(n.nome, cercato);
                    w.writeStartElement(n.inizio);
                    w.writeAttributes(inizio);
                    w.writeEndElement();
                    ScriviTesto(w, n, nuovo, {}, {}, paragrafi == 0);
                    w.writeStartElement(n.fine);
                    w.writeAttributes(inizio);
                    w.writeEndElement();
                    esito.sostituiti.insert(cercato);
                    r.skipCurrentElement();
                    continue;
                }
                if (questo) {
                    w.writeStartElement(nome);
                    w.writeAttributes(a);
                    salta = true;
                    idCercato = a.value(n.id).toString();
                    proprietaIntervallo.clear();
                    stileSpan.clear();
                } else if (salta && eFine(nome, a)) {
                    chiudiIntervallo(a);
                    r.skipCurrentElement();
                    continue;
                } else if (salta) {
                    // Other bookmarks survive where their place survives; one to be filled as well
                    // waits for the next pass, once this range holds its new text.
                    if (aperti.isEmpty() && (nome == n.inizio || nome == n.fine || (odt && nome == n.punto))) {
                        if (nome != n.fine && testi.contains(a.value(n.nome).toString()))
                            esito.rinviati.insert(a.value(n.nome).toString());
                        w.writeStartElement(nome);
                        w.writeAttributes(a);
                        w.writeEndElement();
                        r.skipCurrentElement();
                        continue;
                    }
                    aperti << Gettone{t, nome, a, {}};
                } else {
                    w.writeStartElement(nome);
                    w.writeAttributes(a);
                }
            }
            pila << Gettone{t, nome, a, {}};
            if (eParagrafo(nome))
                ++paragrafi;
        } else if (t == QXmlStreamReader::EndElement) {
            if (profonditaCattura > 0) {
                cattura << Gettone{t, nome, {}, {}};
                if (--profonditaCattura == 0) {
                    if (salta && proprietaIntervallo.isEmpty())
                        proprietaIntervallo = cattura;
                    else if (!salta)
                        proprietaUltime = cattura;
                }
            }
            if (!pila.isEmpty()) {
                if (eParagrafo(pila.last().nome))
                    --paragrafi;
                pila.removeLast();
            }
            if (scrivi) {
                if (salta && !aperti.isEmpty())
                    aperti.removeLast();
                else
                    w.writeEndElement();
            }
        } else if (t == QXmlStreamReader::Characters) {
            if (profonditaCattura > 0)
                cattura << Gettone{t, {}, {}, r.text().toString()};
            if (leggi && ((!odt && padre() == n.testo) || (odt && paragrafi > 0)))
                esito.testo += r.text().toString();
            if (scrivi && !salta) {
                if (r.isCDATA())
                    w.writeCDATA(r.text().toString());
                else
                    w.writeCharacters(r.text().toString());
            }
        } else if (scrivi && !salta) {
            switch (t) {
            case QXmlStreamReader::StartDocument:
                if (r.isStandaloneDocument())
                    w.writeStartDocument(r.documentVersion().toString(), true);
                else
                    w.writeStartDocument(r.documentVersion().toString());
                break;
            case QXmlStreamReader::EndDocument:
                w.writeEndDocument();
                break;
            case QXmlStreamReader::Comment:
                w.writeComment(r.text().toString());
                break;
            case QXmlStreamReader::ProcessingInstruction:
                w.writeProcessingInstruction(r.processingInstructionTarget().toString(),
                                             r.processingInstructionData().toString());
                break;
            case QXmlStreamReader::DTD:
                w.writeDTD(r.text().toString());
                break;
            case QXmlStreamReader::EntityReference:
                w.writeEntityReference(r.name().toString());
                break;
            default:
                break;
            }
        }
    }
    if (r.hasError() && !(azione == Azione::Leggi && esito.trovato))
        esito.valido = false;
    if (scrivi) {
        // A bookmark whose end never comes would leave the part cut short.
        if (salta)
            esito.senzaFine = cercato;
        // The writer drops what XML cannot hold and says so: such a part is not well-formed.
        esito.scritto = !w.hasError();
        esito.xml = uscita;
    }
    return esito;
}

} // namespace

bool ElaboratoreTesti::Fallisci(const QString& errore)
{
    // Always returns false, so a failing step can record its message and leave in one statement.
    m_errore = errore;
    return false;
}

QString ElaboratoreTesti::ProgrammaOffice()
{
    // An explicit choice ends the search even when it is empty; ConvertiDaDoc then reports that
    // LibreOffice is not installed, whatever the computer has.
    if (g_programmaImpostato)
        return g_programmaOffice;
    for (const char* nome : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(nome));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

void ElaboratoreTesti::ImpostaProgrammaOffice(const QString& programma)
{
    g_programmaOffice = programma;
    // A null string goes back to searching the path, while an empty string that is not null stays
    // in force as a choice.
    g_programmaImpostato = !programma.isNull();
}

bool ElaboratoreTesti::Apri(const QString& percorso)
{
    m_voci.clear();
    m_parti.clear();
    m_segnalibri.clear();
    m_nomi.clear();
    m_formato = Formato::Nessuno;
    m_errore.clear();
    m_percentuale = -1;

    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return Fallisci(QStringLiteral("Impossibile aprire il file '%1': %2.").arg(percorso, f.errorString()));
    const QByteArray firma = f.read(8);
    f.close();
    // The compound-file signature of the binary Word format.
    if (firma.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return ConvertiDaDoc(percorso);
    if (!firma.startsWith("PK"))
        return Fallisci(QStringLiteral("Il file '%1' non è un documento di videoscrittura "
                                       "(.docx, .dotx, .odt, .ott o .doc).")
                            .arg(QFileInfo(percorso).fileName()));
    return Leggi(percorso);
}

bool ElaboratoreTesti::Leggi(const QString& percorso)
{
    const QString nomeFile = QFileInfo(percorso).fileName();
    const auto danneggiato = [&] {
        m_voci.clear();
        return Fallisci(QStringLiteral("Il file '%1' è danneggiato o non è un documento di videoscrittura.")
                            .arg(nomeFile));
    };
    const auto parteIlleggibile = [&](const QString& parte) {
        m_voci.clear();
        return Fallisci(QStringLiteral("Il file '%1' è danneggiato: la parte '%2' non si può leggere.")
                            .arg(nomeFile, parte));
    };
    const auto troppoGrande = [&](qint64 limite) {
        m_voci.clear();
        return Fallisci(QStringLiteral("Il file '%1' è troppo grande per essere un modello di documento: "
                                       "una volta estratto supera i %2 MB.")
                            .arg(nomeFile)
                            .arg(limite / (1024 * 1024)));
    };

    const auto troppeVoci = [&] {
        m_voci.clear();
        return Fallisci(QStringLiteral("Il file '%1' ha troppe parti per essere un modello di documento: "
                                       "ne contiene più di %2.")
                            .arg(nomeFile)
                            .arg(LimiteVoci));
    };

    QuaZip zip(percorso);
    if (!zip.open(QuaZip::mdUnzip))
        return danneggiato();
    // The count the directory declares is what the archive is walked by, so it is bounded before the
    // walk; the walk below counts again what it really meets.
    unz_global_info64 globale{};
    if (unzGetGlobalInfo64(zip.getUnzFile(), &globale) != UNZ_OK)
        return danneggiato();
    if (globale.number_entry > ZPOS64_T(LimiteVoci))
        return troppeVoci();
    // The sizes the archive declares serve the progress only: the bounds are checked on what comes out.
    qint64 dichiarato = 0;
    for (const QuaZipFileInfo64& i : zip.getFileInfoList64())
        dichiarato += qint64(qMin<quint64>(i.uncompressedSize, quint64(LimiteContenuto)));
    dichiarato = qMin(dichiarato, LimiteContenuto);

    qint64 totale = 0;
    QByteArray blocco(256 * 1024, Qt::Uninitialized);
    for (bool c = zip.goToFirstFile(); c; c = zip.goToNextFile()) {
        if (m_voci.size() >= LimiteVoci)
            return troppeVoci();
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            break;
        if (info.uncompressedSize > quint64(LimiteParte))
            return troppoGrande(LimiteParte);
        if (totale + qint64(info.uncompressedSize) > LimiteContenuto)
            return troppoGrande(LimiteContenuto);
        QuaZipFile voce(&zip);
        if (!voce.open(QIODevice::ReadOnly))
            return parteIlleggibile(info.name);
        Voce v{info.name, {}, info.method != 0, {}};
        v.dati.reserve(qsizetype(qMin<quint64>(info.uncompressedSize, quint64(LimiteParte))));
        for (;;) {
            const qint64 letti = voce.read(blocco.data(), blocco.size());
            if (letti < 0)
                return parteIlleggibile(info.name);
            if (letti == 0)
                break;
            if (v.dati.size() + letti > LimiteParte)
                return troppoGrande(LimiteParte);
            if (totale + letti > LimiteContenuto)
                return troppoGrande(LimiteContenuto);
            v.dati.append(blocco.constData(), letti);
            totale += letti;
            Avanza(totale, dichiarato, 0, 50);
        }
        const bool integra = voce.getZipError() == UNZ_OK;
        voce.close();
        if (!integra || voce.getZipError() != UNZ_OK)
            return parteIlleggibile(info.name);
        m_voci << v;
    }
    if (zip.getZipError() != UNZ_OK || m_voci.isEmpty())
        return danneggiato();

    auto voce = [&](const QString& nome) -> const Voce* {
        for (const Voce& v : m_voci)
            if (v.nome == nome)
                return &v;
        return nullptr;
    };
    if (const Voce* mt = voce(QStringLiteral("mimetype"));
        mt && (mt->dati.trimmed() == TipoOdt.toLatin1() || mt->dati.trimmed() == TipoOtt.toLatin1()) &&
        voce(QStringLiteral("content.xml")))
        m_formato = Formato::Odt;
    else if (voce(QStringLiteral("[Content_Types].xml")) && voce(QStringLiteral("word/document.xml")))
        m_formato = Formato::Docx;
    if (m_formato == Formato::Nessuno) {
        m_voci.clear();
        return Fallisci(QStringLiteral("Il file '%1' non è un documento di videoscrittura "
                                       "(.docx, .dotx, .odt, .ott o .doc).")
                            .arg(nomeFile));
    }
    // Each part that may hold bookmarks is read through once here: it must be XML, and its bookmarks
    // are known from now on.
    m_parti = PartiTesto();
    qint64 daLeggere = 0, fatto = 0;
    for (int i : m_parti)
        daLeggere += m_voci[i].dati.size();
    const auto rifiuta = [&](int i, const QString& motivo) {
        const QString parte = m_voci[i].nome;
        m_voci.clear();
        m_parti.clear();
        m_segnalibri.clear();
        m_nomi.clear();
        m_formato = Formato::Nessuno;
        return Fallisci(motivo.arg(nomeFile, parte));
    };
    const QString complesso = QStringLiteral("Il file '%1' è troppo complesso per essere un modello di "
                                             "documento: nella parte '%2' ");
    for (int i : m_parti) {
        if (TroppiAttributi(m_voci[i].dati, LimiteAttributi))
            return rifiuta(i, complesso + QStringLiteral("un elemento ha più di %1 attributi.")
                                              .arg(LimiteAttributi));
        const Esito e = Elabora(m_voci[i].dati, m_formato == Formato::Odt, Azione::Elenca, {}, {},
                                [&](qint64 letti) { Avanza(fatto + letti, daLeggere, 50, 100); });
        if (e.profondo)
            return rifiuta(i, complesso + QStringLiteral("gli elementi sono annidati oltre %1 livelli.")
                                              .arg(LimiteProfondita));
        if (!e.valido)
            return rifiuta(i,
                           QStringLiteral("Il file '%1' è danneggiato: la parte '%2' non è XML valido."));
        fatto += m_voci[i].dati.size();
        m_segnalibri << e.nomi;
        m_voci[i].segnalibri = QSet<QString>(e.nomi.cbegin(), e.nomi.cend());
        m_nomi.unite(m_voci[i].segnalibri);
    }
    Avanza(1, 1);
    return true;
}

bool ElaboratoreTesti::ConvertiDaDoc(const QString& percorso)
{
    const QString nomeFile = QFileInfo(percorso).fileName();
    const QString programma = ProgrammaOffice();
    if (programma.isEmpty())
        return Fallisci(QStringLiteral("Il modello '%1' è nel vecchio formato di Word (.doc): per aprirlo "
                                       "serve LibreOffice, che non è installato su questo computer.")
                            .arg(nomeFile));
    // Holds the profile, the copy and the result, and is deleted on every return. Leggi loads the
    // whole package into memory, so nothing needs the folder afterwards.
    QTemporaryDir dir;
    if (!dir.isValid())
        return Fallisci(QStringLiteral("Impossibile creare una cartella temporanea: %1.").arg(dir.errorString()));
    // A private profile, so that a LibreOffice already open on the desktop does not take the job.
    const QString profilo = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profilo"))).toString();
    // The fixed name makes the output predictable: modello.doc becomes modello.docx, whatever the
    // original is called.
    const QString copia = dir.filePath(QStringLiteral("modello.doc"));
    if (!QFile::copy(percorso, copia))
        return Fallisci(QStringLiteral("Impossibile leggere il modello '%1'.").arg(nomeFile));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programma, {QStringLiteral("-env:UserInstallation=") + profilo, QStringLiteral("--headless"),
                        QStringLiteral("--convert-to"), QStringLiteral("docx"), QStringLiteral("--outdir"),
                        dir.path(), copia});
    if (!p.waitForStarted())
        return Fallisci(QStringLiteral("Impossibile avviare LibreOffice (%1): %2.").arg(programma, p.errorString()));
    if (!p.waitForFinished(AttesaConversioneMs)) {
        // The second wait lets the killed process end before the temporary folder is removed.
        p.kill();
        p.waitForFinished();
        return Fallisci(QStringLiteral("LibreOffice non ha convertito il modello '%1' in tempo.").arg(nomeFile));
    }
    const QString convertito = dir.filePath(QStringLiteral("modello.docx"));
    // A clean exit is not enough; the converted file must also exist.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo::exists(convertito))
        return Fallisci(QStringLiteral("LibreOffice non è riuscito a convertire il modello '%1'.").arg(nomeFile));
    return Leggi(convertito);
}

QList<int> ElaboratoreTesti::PartiTesto() const
{
    static const QRegularExpression parteWord(
        QStringLiteral("^word/(document|header[0-9]*|footer[0-9]*|footnotes|endnotes)\\.xml$"));
    // Positions in m_voci, not copies, so that ImpostaTesto can replace a part in place. They hold
    // only as long as the list keeps its order and length.
    QList<int> parti;
    for (int i = 0; i < m_voci.size(); ++i) {
        const QString& nome = m_voci[i].nome;
        if (m_formato == Formato::Odt ? (nome == QLatin1String("content.xml") || nome == QLatin1String("styles.xml"))
                                      : parteWord.match(nome).hasMatch())
            parti << i;
    }
    // The body first, so that names come in reading order.
    std::stable_sort(parti.begin(), parti.end(), [this](int a, int b) {
        // Only the body moves; the stable sort leaves the others in archive order. From header1,
        // document, footer1 the result is document, header1, footer1.
        auto corpo = [](const QString& n) {
            return n == QLatin1String("word/document.xml") || n == QLatin1String("content.xml");
        };
        return corpo(m_voci[a].nome) && !corpo(m_voci[b].nome);
    });
    return parti;
}

QStringList ElaboratoreTesti::Segnalibri() const
{
    return m_segnalibri;
}

bool ElaboratoreTesti::Esiste(const QString& nome) const
{
    return !nome.isEmpty() && m_nomi.contains(nome);
}

QString ElaboratoreTesti::Testo(const QString& nome) const
{
    for (int i : m_parti) {
        if (!m_voci[i].segnalibri.contains(nome))
            continue;
        const Esito e = Elabora(m_voci[i].dati, m_formato == Formato::Odt, Azione::Leggi, nome);
        if (e.trovato)
            return e.testo;
    }
    return {};
}

namespace {

// The text without what XML 1.0 cannot hold: control characters other than tab and line breaks,
// halves of a surrogate pair standing alone, and the two non-characters U+FFFE and U+FFFF. A value
// from the database may carry any of them.
QString TestoAmmesso(const QString& testo)
{
    QString t;
    t.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo[i];
        if (c.isHighSurrogate()) {
            if (i + 1 < testo.size() && testo[i + 1].isLowSurrogate()) {
                t += c;
                t += testo[++i];
            }
            continue;
        }
        const char16_t u = c.unicode();
        if (c.isLowSurrogate() || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE ||
            u == 0xFFFF)
            continue;
        t += c;
    }
    return t;
}

} // namespace

bool ElaboratoreTesti::ImpostaTesti(const QHash<QString, QString>& testi, QSet<QString>* riempiti)
{
    QHash<QString, QString> restanti;
    for (auto i = testi.cbegin(); i != testi.cend(); ++i)
        if (Esiste(i.key()))
            restanti.insert(i.key(), TestoAmmesso(i.value()));
    QSet<QString> fatti;
    // Only the parts that hold a bookmark to fill are read and written again.
    QList<int> parti;
    qint64 daScrivere = 0, fatto = 0;
    for (int i : m_parti) {
        for (auto j = restanti.cbegin(); j != restanti.cend(); ++j) {
            if (m_voci[i].segnalibri.contains(j.key())) {
                parti << i;
                daScrivere += m_voci[i].dati.size();
                break;
            }
        }
    }
    for (int i : parti) {
        QHash<QString, QString> qui;
        for (auto j = restanti.cbegin(); j != restanti.cend(); ++j)
            if (m_voci[i].segnalibri.contains(j.key()) && !fatti.contains(j.key()))
                qui.insert(j.key(), j.value());
        QByteArray xml = m_voci[i].dati;
        bool cambiata = false;
        // One pass fills every bookmark of the part; another is needed only for one that starts inside
        // a bookmark filled before it, and for one whose end is missing the pass is made again without it.
        while (!qui.isEmpty()) {
            const auto letti = [&](qint64 n) { Avanza(fatto + qMin<qint64>(n, xml.size()), daScrivere); };
            const Esito e = Elabora(xml, m_formato == Formato::Odt, Azione::Sostituisci, {}, qui, letti);
            if (!e.valido || !e.scritto)
                return Fallisci(QStringLiteral("Impossibile comporre la parte '%1' del documento: il testo "
                                               "risultante non è XML valido.")
                                    .arg(m_voci[i].nome));
            if (!e.senzaFine.isEmpty()) {
                qui.remove(e.senzaFine);
                continue;
            }
            if (e.sostituiti.isEmpty())
                break;
            xml = e.xml;
            cambiata = true;
            fatti.unite(e.sostituiti);
            QHash<QString, QString> rinviati;
            for (const QString& s : e.rinviati)
                if (!fatti.contains(s))
                    rinviati.insert(s, qui.value(s));
            qui = rinviati;
        }
        if (cambiata)
            m_voci[i].dati = xml;
        fatto += m_voci[i].dati.size();
    }
    Avanza(1, 1);
    if (riempiti)
        *riempiti = fatti;
    return true;
}

bool ElaboratoreTesti::ImpostaTesto(const QString& nome, const QString& testo)
{
    QSet<QString> riempiti;
    return ImpostaTesti({{nome, testo}}, &riempiti) && riempiti.contains(nome);
}

void ElaboratoreTesti::ImpostaAvanzamento(std::function<void(int)> avanzamento)
{
    m_avanzamento = std::move(avanzamento);
    m_percentuale = -1;
}

void ElaboratoreTesti::Avanza(qint64 fatto, qint64 totale, int da, int a)
{
    if (!m_avanzamento)
        return;
    const int p = totale > 0 ? da + int((a - da) * qBound<qint64>(0, fatto, totale) / totale) : a;
    if (p != m_percentuale) {
        m_percentuale = p;
        m_avanzamento(p);
    }
}

bool ElaboratoreTesti::Salva(const QString& percorso)
{
    if (m_formato == Formato::Nessuno)
        return Fallisci(QStringLiteral("Nessun documento da salvare."));
    const QString suffisso = QFileInfo(percorso).suffix().toLower();
    QList<Voce> voci = m_voci;
    // Saved under a document's name, a template becomes a document (and the other way round), or the
    // word processor refuses to open it.
    for (Voce& v : voci) {
        if (m_formato == Formato::Docx && v.nome == QLatin1String("[Content_Types].xml")) {
            const bool modello = suffisso == QLatin1String("dotx");
            QString t = QString::fromUtf8(v.dati);
            t.replace(modello ? TipoDocx : TipoDotx, modello ? TipoDotx : TipoDocx);
            v.dati = t.toUtf8();
        } else if (m_formato == Formato::Odt &&
                   (v.nome == QLatin1String("mimetype") || v.nome == QLatin1String("META-INF/manifest.xml"))) {
            const bool modello = suffisso == QLatin1String("ott");
            QString t = QString::fromUtf8(v.dati);
            if (modello && !t.contains(TipoOtt))
                t.replace(TipoOdt, TipoOtt);
            else if (!modello)
                t.replace(TipoOtt, TipoOdt);
            v.dati = t.toUtf8();
        }
    }
    if (m_formato == Formato::Odt) {
        // The package's type must be its first entry, stored uncompressed.
        std::stable_partition(voci.begin(), voci.end(), [](const Voce& v) { return v.nome == QLatin1String("mimetype"); });
        if (!voci.isEmpty() && voci.first().nome == QLatin1String("mimetype"))
            voci.first().compressa = false;
    }

    QBuffer archivio;
    archivio.open(QIODevice::ReadWrite);
    {
        QuaZip zip(&archivio);
        if (!zip.open(QuaZip::mdCreate))
            return Fallisci(QStringLiteral("Impossibile preparare il documento '%1'.").arg(percorso));
        qint64 daScrivere = 0, fatto = 0;
        for (const Voce& v : voci)
            daScrivere += v.dati.size();
        for (const Voce& v : voci) {
            QuaZipFile voce(&zip);
            const QuaZipNewInfo info(v.nome);
            const bool aperta = v.compressa ? voce.open(QIODevice::WriteOnly, info)
                                            : voce.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0);
            if (!aperta)
                return Fallisci(QStringLiteral("Impossibile preparare il documento '%1'.").arg(percorso));
            // In pieces, so that the progress moves on through a large part.
            constexpr qint64 Pezzo = 1024 * 1024;
            for (qint64 da = 0; da < v.dati.size(); da += Pezzo) {
                const qint64 n = qMin(Pezzo, v.dati.size() - da);
                if (voce.write(v.dati.constData() + da, n) != n)
                    return Fallisci(QStringLiteral("Impossibile preparare il documento '%1'.").arg(percorso));
                fatto += n;
                Avanza(fatto, daScrivere, 0, 95);
            }
            voce.close();
            if (voce.getZipError() != ZIP_OK)
                return Fallisci(QStringLiteral("Impossibile preparare il documento '%1'.").arg(percorso));
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            return Fallisci(QStringLiteral("Impossibile preparare il documento '%1'.").arg(percorso));
    }

    QString motivo;
    if (!ScriviFileIntero(percorso, archivio.data(), &motivo))
        return Fallisci(QStringLiteral("Impossibile scrivere il file '%1': %2.").arg(percorso, motivo));
    Avanza(1, 1);
    return true;
}
