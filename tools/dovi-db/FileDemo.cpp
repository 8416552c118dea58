/*
 * Produces sample office documents in three ways: by zipping generated XML into .docx packages, by
 * painting pages with QPainter, and by writing a fixed e-mail text. For a .docx, the text is first
 * described as a list of ParagrafoTesto, which DocumentoXml turns into XML and ScriviDocx packs
 * with its fixed companion parts. The PDF and TIFF letters go through one layout routine,
 * DisegnaPagina, which takes its measures from the page rectangle, so both come out alike. The
 * stamp and the flow diagram have fixed drawings of their own. The writers share nothing but
 * constant texts and report failure by returning false; ModelloLettera merely builds paragraphs
 * and leaves the writing to its caller.
 */
#include "FileDemo.h"

#include "platform/ScritturaFile.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QXmlStreamWriter>

#include <quazip.h>
#include <quazipfile.h>

namespace {

// The name is used by the .docx letterhead, the stamp and the flow diagram. ScriviEml repeats it
// inside its own literal, and the PDF and TIFF pages take their letterhead from
// ContenutoDocumento, so a change here does not reach those.
const QString NomeStudio = QStringLiteral("DOVI INGEGNERIA S.p.A.");
const QString IndirizzoStudio =
    QStringLiteral("Via dell'Industria, 12 - 20121 Milano - Tel. 02 5550100 - Fax 02 5550199");
const QString AttivitaStudio =
    QStringLiteral("Società di ingegneria - Progettazione, direzione lavori, coordinamento della sicurezza");

// Must stay equal to the namespace spelled out in the literal of Stili(): Word matches elements by
// this URI, not by the prefix "w".
const char* const W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Tells a reader the type of the parts in the package. The relationship files are covered by the
// "rels" default, while the two word/ parts need an override, because plain application/xml would
// not identify them. A new part of a special kind needs an entry here as well as in ScriviDocx.
QByteArray ContentTypes()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "</Types>");
}

// The starting point of the package: a reader follows this relationship to find the main document.
// The target is relative to the package root.
QByteArray RelazioniPacchetto()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/>"
        "</Relationships>");
}

// Ties the styles to the document. The target is relative to the folder of document.xml, so
// "styles.xml" means word/styles.xml; without this link the defaults in Stili() would not apply.
QByteArray RelazioniDocumento()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "</Relationships>");
}

// Sets the defaults that a paragraph falls back on. Font sizes are in half points, so 22 is 11 pt;
// the space after is in twentieths of a point, so 120 is 6 pt; an automatic line value counts
// 240ths of a line, so 264 is 1.1 lines.
QByteArray Stili()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:docDefaults><w:rPrDefault><w:rPr>"
        "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
        "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"it-IT\"/>"
        "</w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"120\" w:line=\"264\" w:lineRule=\"auto\"/></w:pPr>"
        "</w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
        "</w:style>"
        "</w:styles>");
}

// Writes one piece of text as a single run. A newline inside the text has no effect as a line
// break in WordprocessingML, so the text is split and the parts are joined with break elements. An
// empty text still splits into one empty part, so the run is written with an empty text element.
void ScriviRun(QXmlStreamWriter& x, const PezzoTesto& pezzo, int dimensione)
{
    const QStringList righe = pezzo.testo.split(QLatin1Char('\n'));
    x.writeStartElement(W, "r");
    // The properties must come before the text in a run. They are left out when there is nothing
    // to set, and the run then takes the document defaults.
    if (pezzo.grassetto || dimensione > 0) {
        x.writeStartElement(W, "rPr");
        if (pezzo.grassetto)
            x.writeEmptyElement(W, "b");
        if (dimensione > 0) {
            x.writeEmptyElement(W, "sz");
            // The format counts half points while the parameter is in points: 16 becomes 32.
            x.writeAttribute(W, "val", QString::number(dimensione * 2));
        }
        x.writeEndElement();
    }
    for (qsizetype i = 0; i < righe.size(); ++i) {
        if (i > 0)
            x.writeEmptyElement(W, "br");
        x.writeStartElement(W, "t");
        // Without this, Word may drop spaces at the ends of the text, and pieces such as "Milano,
        // " would stick to the bookmark that follows.
        x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        x.writeCharacters(righe.at(i));
        x.writeEndElement();
    }
    x.writeEndElement();
}

// Serialises the paragraphs in list order into the body of document.xml, then closes the body with
// the page setup. An empty list still gives a well-formed document with an empty body.
QByteArray DocumentoXml(const QList<ParagrafoTesto>& paragrafi)
{
    QByteArray xml;
    QXmlStreamWriter x(&xml);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    // Declared before the root element so that the declaration lands on it with the prefix "w";
    // otherwise the writer would make up a prefix of its own.
    x.writeNamespace(W, QStringLiteral("w"));
    x.writeStartElement(W, "document");
    x.writeStartElement(W, "body");
    // Counts across the whole document, not per paragraph, because a bookmark's start and end are
    // paired by an id that must not repeat. In ModelloLettera SDataTrasmissione gets 0,
    // SNumProtocollo 1 and SAutore 2.
    int idSegnalibro = 0;
    for (const ParagrafoTesto& p : paragrafi) {
        x.writeStartElement(W, "p");
        x.writeStartElement(W, "pPr");
        // Written even when the value is 0, since leaving it out would bring back the 120 of the
        // default style. It also has to precede the alignment, as the schema fixes the order of
        // paragraph properties.
        x.writeEmptyElement(W, "spacing");
        x.writeAttribute(W, "after", QString::number(p.spazioDopo));
        // Left alignment is what a paragraph has without this element, so just the other two
        // values are written.
        if (p.allineamento != ParagrafoTesto::Sinistra) {
            x.writeEmptyElement(W, "jc");
            x.writeAttribute(W, "val",
                             p.allineamento == ParagrafoTesto::Centro ? QStringLiteral("center")
                                                                      : QStringLiteral("right"));
        }
        x.writeEndElement();
        for (const PezzoTesto& pezzo : p.pezzi) {
            if (pezzo.segnalibro.isEmpty()) {
                ScriviRun(x, pezzo, p.dimensione);
                continue;
            }
            const QString id = QString::number(idSegnalibro++);
            // Start and end enclose the placeholder run, so the bookmark covers that text and not
            // merely a position. Both carry the same id, while the name stands on the start alone.
            x.writeEmptyElement(W, "bookmarkStart");
            x.writeAttribute(W, "id", id);
            x.writeAttribute(W, "name", pezzo.segnalibro);
            ScriviRun(x, pezzo, p.dimensione);
            x.writeEmptyElement(W, "bookmarkEnd");
            x.writeAttribute(W, "id", id);
        }
        x.writeEndElement();
    }
    // A4 portrait with office margins.
    x.writeStartElement(W, "sectPr");
    // Page measures are in twentieths of a point, 1440 to the inch: 11906 by 16838 is 210 by 297
    // mm. The margins of 1134 are 20 mm, and the left one of 1418 is 25 mm. The section properties
    // must remain the last child of the body.
    x.writeEmptyElement(W, "pgSz");
    x.writeAttribute(W, "w", QStringLiteral("11906"));
    x.writeAttribute(W, "h", QStringLiteral("16838"));
    x.writeEmptyElement(W, "pgMar");
    x.writeAttribute(W, "top", QStringLiteral("1134"));
    x.writeAttribute(W, "right", QStringLiteral("1134"));
    x.writeAttribute(W, "bottom", QStringLiteral("1134"));
    x.writeAttribute(W, "left", QStringLiteral("1418"));
    x.writeAttribute(W, "header", QStringLiteral("709"));
    x.writeAttribute(W, "footer", QStringLiteral("709"));
    x.writeAttribute(W, "gutter", QStringLiteral("0"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return xml;
}

// Adds one complete entry to an archive already open for writing. The entry is closed before
// returning because QuaZip can have a single entry open at a time, and ScriviDocx calls this
// several times in a row.
bool AggiungiVoce(QuaZip& zip, const QString& nome, const QByteArray& contenuto)
{
    QuaZipFile voce(&zip);
    if (!voce.open(QIODevice::WriteOnly, QuaZipNewInfo(nome)))
        return false;
    const bool ok = voce.write(contenuto) == contenuto.size();
    // Closing finishes the compressed data and can fail by itself, so the zip error is read
    // afterwards. A short write is reported even when the close succeeds.
    voce.close();
    return ok && voce.getZipError() == 0;
}

// A piece without a bookmark name, which DocumentoXml writes as a bare run.
PezzoTesto T(const QString& testo, bool grassetto = false)
{
    return {testo, {}, grassetto};
}
// Takes the bookmark name first, while PezzoTesto stores the text first, so the two change places
// in the initialiser.
PezzoTesto S(const char* segnalibro, const QString& segnaposto, bool grassetto = false)
{
    return {segnaposto, QString::fromLatin1(segnalibro), grassetto};
}

// Callers that need a size or spacing but no special alignment pass {} for the latter: a
// value-initialised enum is 0, which is Sinistra. Spacing is in twentieths of a point, so 360
// means 18 pt.
ParagrafoTesto P(QList<PezzoTesto> pezzi, ParagrafoTesto::Allineamento a = ParagrafoTesto::Sinistra,
                 int dimensione = 0, int spazioDopo = 120)
{
    return {std::move(pezzi), a, dimensione, spazioDopo};
}

// The first two lines have no space after them, so the three read as one block; the 480 on the
// last leaves 24 pt before the letter begins.
QList<ParagrafoTesto> Intestazione()
{
    return {P({T(NomeStudio, true)}, ParagrafoTesto::Centro, 16, 0),
            P({T(IndirizzoStudio)}, ParagrafoTesto::Centro, 8, 0),
            P({T(AttivitaStudio)}, ParagrafoTesto::Centro, 8, 480)};
}

// Text wrapped inside the width, drawn from the top; gives the height used.
int TestoAVolo(QPainter& p, const QRect& area, const QString& testo, int flag = 0)
{
    // Measured with the same rectangle, flags and font as the drawing below. If they differed, the
    // height returned would not match the lines drawn and the caller's next block would overlap or
    // drift.
    const QRect usato = p.boundingRect(area, static_cast<int>(Qt::TextWordWrap) | flag, testo);
    p.drawText(area, static_cast<int>(Qt::TextWordWrap) | flag, testo);
    return usato.height();
}

// Lays out a letter from top to bottom, with y as the running position that each block moves down
// by what it used. There is no page break, so the content has to fit one page. The painter must
// already be active on its device.
void DisegnaPagina(QPainter& p, const QRect& pagina, const ContenutoDocumento& c)
{
    // Everything below derives from these measures. On the 827 by 1169 TIFF page the margin is 82,
    // the usable width 663, the unit 11 and the starting y 41.
    const int margine = pagina.width() / 10;
    const int larghezza = pagina.width() - 2 * margine;
    const int unita = pagina.height() / 100; // about 11 px on A4 at 96 dpi
    int y = margine / 2;

    QFont carattere(QStringLiteral("DejaVu Sans"));
    // Sizes are given in pixels, not points, so that the text scales with the page rectangle and
    // not with the resolution of the device.
    carattere.setPixelSize(unita * 2);
    carattere.setBold(true);
    p.setFont(carattere);
    // first() must not be called on an empty list. The loop further down starts at 1 and so simply
    // does nothing when there is no letterhead or just a name.
    if (!c.intestazione.isEmpty())
        y += TestoAVolo(p, QRect(margine, y, larghezza, unita * 4), c.intestazione.first(), Qt::AlignHCenter);
    carattere.setBold(false);
    carattere.setPixelSize(unita);
    // The painter keeps its own copy of the font, so a change to carattere has no effect until it
    // is set again.
    p.setFont(carattere);
    for (qsizetype i = 1; i < c.intestazione.size(); ++i)
        y += TestoAVolo(p, QRect(margine, y, larghezza, unita * 2), c.intestazione.at(i), Qt::AlignHCenter);
    y += unita;
    p.drawLine(margine, y, margine + larghezza, y);
    y += unita * 3;

    carattere.setPixelSize(qRound(unita * 1.4));
    p.setFont(carattere);
    const QString data = QStringLiteral("Data: ") + c.data.toString(QStringLiteral("dd/MM/yyyy"));
    // Date and reference share one row: the same rectangle is used twice with opposite alignments,
    // and y moves on once, after both.
    p.drawText(QRect(margine, y, larghezza, unita * 2), Qt::AlignRight, data);
    if (!c.riferimenti.isEmpty())
        p.drawText(QRect(margine, y, larghezza, unita * 2), Qt::AlignLeft,
                   QStringLiteral("Rif.: ") + c.riferimenti);
    y += unita * 4;
    // The recipient, the closing words and the signature stand in the right half of the page. With
    // the TIFF measures the column starts at 82 + 331 = 413.
    const int colonna = margine + larghezza / 2;
    for (const QString& riga : c.destinatario)
        y += TestoAVolo(p, QRect(colonna, y, larghezza / 2, unita * 4), riga);
    y += unita * 3;

    carattere.setBold(true);
    p.setFont(carattere);
    y += TestoAVolo(p, QRect(margine, y, larghezza, unita * 6), QStringLiteral("Oggetto: ") + c.oggetto);
    carattere.setBold(false);
    p.setFont(carattere);
    y += unita * 2;
    // One unit is added after each paragraph as a gap, while lines wrapped within a paragraph stay
    // together.
    for (const QString& riga : c.righe)
        y += TestoAVolo(p, QRect(margine, y, larghezza, unita * 12), riga) + unita;
    y += unita * 3;
    p.drawText(QRect(colonna, y, larghezza / 2, unita * 2), Qt::AlignHCenter,
               QStringLiteral("Distinti saluti."));
    y += unita * 3;
    p.drawText(QRect(colonna, y, larghezza / 2, unita * 2), Qt::AlignHCenter, c.firma);
}

// Draws a straight line from da to a, with a filled triangular head whose point is at a.
void Freccia(QPainter& p, QPointF da, QPointF a)
{
    p.drawLine(da, a);
    // Built backwards, from the tip to the tail, so that both wings start at the tip. For an arrow
    // pointing straight down this line has angle 90, and the wings lie at 115 and 65 degrees, 10
    // pixels long.
    const QLineF linea(a, da);
    const double lato = 10;
    QLineF ala1 = linea;
    ala1.setLength(lato);
    ala1.setAngle(linea.angle() + 25);
    QLineF ala2 = linea;
    ala2.setLength(lato);
    ala2.setAngle(linea.angle() - 25);
    QPainterPath punta;
    punta.moveTo(a);
    punta.lineTo(ala1.p2());
    punta.lineTo(ala2.p2());
    punta.closeSubpath();
    // Filled with the pen's colour to match the line; the current brush may still hold the fill of
    // a box.
    p.fillPath(punta, p.pen().color());
}

} // namespace

bool ScriviDocx(const QString& percorso, const QList<ParagrafoTesto>& paragrafi)
{
    // Any earlier file is removed so that the archive starts from nothing. The result is ignored
    // because the file is often not there; a real obstacle shows up when the archive is opened.
    QFile::remove(percorso);
    QuaZip zip(percorso);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // The chain stops at the first entry that fails. The entry names must agree with the part
    // names in ContentTypes() and with the targets of the two relationship files.
    const bool ok = AggiungiVoce(zip, QStringLiteral("[Content_Types].xml"), ContentTypes()) &&
                    AggiungiVoce(zip, QStringLiteral("_rels/.rels"), RelazioniPacchetto()) &&
                    AggiungiVoce(zip, QStringLiteral("word/document.xml"), DocumentoXml(paragrafi)) &&
                    AggiungiVoce(zip, QStringLiteral("word/_rels/document.xml.rels"), RelazioniDocumento()) &&
                    AggiungiVoce(zip, QStringLiteral("word/styles.xml"), Stili());
    // The archive's directory is written on closing, so the error is checked after it. When the
    // result is false, a partial file can remain at the path.
    zip.close();
    return ok && zip.getZipError() == 0;
}

// Both flags change wording and layout but not the set of bookmarks. Names must be unique within a
// Word document, which is why the author appears as SNomeAutore1 at the top and SNomeAutore2 at
// the signature.
QList<ParagrafoTesto> ModelloLettera(const QString& titolo, bool fax, bool commessa, const QString& corpo)
{
    QList<ParagrafoTesto> p = Intestazione();
    if (!titolo.isEmpty())
        p << P({T(titolo, true)}, ParagrafoTesto::Centro, 14, 240);
    p << P({T(QStringLiteral("Milano, ")), S("SDataTrasmissione", QStringLiteral("gg/mm/aaaa"))},
           ParagrafoTesto::Destra)
      << P({T(QStringLiteral("Prot. n. ")), S("SNumProtocollo", QStringLiteral("nnnn - aaaa")),
            T(QStringLiteral("   ")), S("SAutore", QStringLiteral("AA")), T(QStringLiteral("/")),
            S("SRedattore", QStringLiteral("rr"))})
      << P({T(QStringLiteral("Referente: ")), S("SNomeAutore1", QStringLiteral("Titolo nome del referente"))},
           {}, 0, 360)
      << P({T(QStringLiteral("Spett.le"))}, ParagrafoTesto::Sinistra, 0, 0)
      << P({S("SAzienda", QStringLiteral("Ragione sociale\nIndirizzo\nCAP - Comune - (Provincia)"), true)})
      << P({T(QStringLiteral("Alla cortese attenzione di: ")), S("SContatti", QStringLiteral("referente"))},
           {}, 0, 0)
      << P({T(fax ? QStringLiteral("Numero di fax: ") : QStringLiteral("Anticipata via fax al n. ")),
            S("SFax", QStringLiteral("numero di fax"))},
           {}, 0, 0)
      << P({T(QStringLiteral("Località: ")), S("SComuneAzienda", QStringLiteral("Comune")),
            T(QStringLiteral(" (")), S("SProvinciaAzienda", QStringLiteral("PR")), T(QStringLiteral(")"))},
           {}, 0, 360);
    // The page count is a row of underscores without a bookmark, to be filled in on the finished
    // sheet.
    if (fax)
        p << P({T(QStringLiteral("Pagine trasmesse (compresa la presente): ______"))}, {}, 0, 240);
    // Both branches carry the same two bookmarks. In the second one the placeholders are empty, so
    // ScriviRun leaves an empty run between start and end, and the line shows just its label in 8
    // pt.
    if (commessa)
        p << P({T(QStringLiteral("Commessa: "), true), S("SNumProgetto", QStringLiteral("nnnn-aaaa"), true),
                T(QStringLiteral(" - ")),
                S("SOggettoProgetto", QStringLiteral("descrizione della commessa"))});
    else
        p << P({T(QStringLiteral("Rif.: ")), S("SNumProgetto", QString()), T(QStringLiteral(" ")),
                S("SOggettoProgetto", QString())},
               {}, 8);
    // The fixed text in corpo comes before the SCorpoTesto bookmark, in a paragraph of its own.
    // The 600 after the body leaves 30 pt before the author's name.
    p << P({T(QStringLiteral("Oggetto: "), true),
            S("SOggetto", QStringLiteral("oggetto della comunicazione"), true)},
           {}, 0, 360)
      << P({T(corpo)}) << P({S("SCorpoTesto", QStringLiteral("Testo della comunicazione."))}, {}, 0, 600)
      << P({S("SNomeAutore2", QStringLiteral("Titolo Nome Cognome"))}, ParagrafoTesto::Destra, 0, 0)
      << P({T(QStringLiteral("______________________"))}, ParagrafoTesto::Destra, 0, 480);
    // The telephone number is repeated from IndirizzoStudio and has to be changed together with
    // it.
    if (fax)
        p << P(
            {T(QStringLiteral("Nel caso di ricezione incompleta o errata si prega di avvisare il mittente al "
                              "numero 02 5550100."))},
            ParagrafoTesto::Centro, 8);
    return p;
}

bool ScriviTimbro(const QString& percorso)
{
    // The scanning window writes the date at (32, 36) and the protocol label at (57, 65): those
    // stretches stay blank.
    QImage immagine(240, 96, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&immagine);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor rosso(0xB0, 0x10, 0x10);
        p.setPen(QPen(rosso, 2));
        // The 2-pixel pen reaches one pixel beyond the rectangle on each side, so the frame covers
        // 1 to 239 across and 1 to 95 down and is not cut off in the 240 by 96 image.
        p.drawRoundedRect(QRectF(2, 2, 236, 92), 8, 8);
        QFont carattere(QStringLiteral("DejaVu Sans"));
        carattere.setPixelSize(13);
        carattere.setBold(true);
        p.setFont(carattere);
        p.drawText(QRect(4, 6, 232, 18), Qt::AlignHCenter, NomeStudio);
        p.drawLine(12, 27, 228, 27);
        carattere.setPixelSize(9);
        carattere.setBold(false);
        p.setFont(carattere);
        // The label boxes stop short of the blank stretches: this one ends at x 31, before the
        // date at 32, and the next ends at 55, before the protocol label at 57.
        p.drawText(QRect(6, 40, 26, 12), Qt::AlignLeft, QStringLiteral("Data"));
        p.drawText(QRect(6, 69, 50, 12), Qt::AlignLeft, QStringLiteral("Prot. N."));
        p.drawText(QRect(4, 83, 232, 10), Qt::AlignHCenter, QStringLiteral("PROTOCOLLO GENERALE"));
    }
    // The format is named outright, so the file is a bitmap whatever the extension of the path.
    return immagine.save(percorso, "BMP");
}

bool ScriviSchemaFlusso(const QString& percorso)
{
    QPdfWriter pdf(percorso);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    // Set before the page size is read below, since width() and height() are counted in dots of
    // this resolution. At the writer's default of 1200 dpi the pixel sizes used here would come
    // out tiny.
    pdf.setResolution(96);
    pdf.setTitle(QStringLiteral("Schema di flusso dei documenti"));
    pdf.setCreator(QStringLiteral("dovi-db"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    const QRect pagina(0, 0, pdf.width(), pdf.height());

    QFont carattere(QStringLiteral("DejaVu Sans"));
    carattere.setPixelSize(22);
    carattere.setBold(true);
    p.setFont(carattere);
    p.drawText(QRect(0, 20, pagina.width(), 30), Qt::AlignHCenter,
               QStringLiteral("SCHEMA DI FLUSSO DEI DOCUMENTI"));
    carattere.setPixelSize(12);
    carattere.setBold(false);
    p.setFont(carattere);
    p.drawText(QRect(0, 52, pagina.width(), 20), Qt::AlignHCenter,
               NomeStudio + QStringLiteral(" - protocollo generale e archivio"));

    // One column of the diagram. The position in the list also selects the centre in centri, so a
    // third column would need a third centre and a higher bound in both loops.
    struct Colonna
    {
        QString titolo;
        QStringList passi;
        QColor colore;
    };
    const QList<Colonna> colonne = {
        {QStringLiteral("Documenti in arrivo"),
         {QStringLiteral("Ricezione (posta, fax, e-mail, consegna a mano)"),
          QStringLiteral("Segreteria: prenotazione del numero di protocollo"),
          QStringLiteral("Scansione della pagina e apposizione del timbro"),
          QStringLiteral("Associazione del file alla registrazione"),
          QStringLiteral("Distribuzione: urgente / per conoscenza")},
         QColor(0xDD, 0xEB, 0xF7)},
        {QStringLiteral("Documenti in partenza"),
         {QStringLiteral("Redattore: compilazione della scheda"),
          QStringLiteral("Prenotazione del numero di protocollo"),
          QStringLiteral("Composizione da modello (lettera, fax, e-mail)"),
          QStringLiteral("Firma, invio e associazione del file"),
          QStringLiteral("Distribuzione interna della copia")},
         QColor(0xE2, 0xF0, 0xD9)},
    };
    // The step of 74 less the box height of 46 leaves 28 pixels between boxes for the arrow. The
    // five boxes therefore start at y 110, 184, 258, 332 and 406.
    const int larghezzaBox = 330, altezzaBox = 46, passoY = 74;
    const int top = 110;
    const int centri[2] = {pagina.width() / 4 + 20, pagina.width() * 3 / 4 - 20};
    p.setPen(QPen(Qt::black, 1.5));
    // Ends up as the bottom edge of the last box drawn, 451 with five steps. The archive box and
    // both closing arrows rely on it, which works because the two columns have the same number of
    // steps.
    int fondo = top;
    for (int c = 0; c < 2; ++c) {
        carattere.setBold(true);
        carattere.setPixelSize(15);
        p.setFont(carattere);
        p.drawText(QRect(centri[c] - larghezzaBox / 2, top - 30, larghezzaBox, 22), Qt::AlignHCenter,
                   colonne[c].titolo);
        carattere.setBold(false);
        carattere.setPixelSize(12);
        p.setFont(carattere);
        for (int i = 0; i < colonne[c].passi.size(); ++i) {
            const QRect box(centri[c] - larghezzaBox / 2, top + i * passoY, larghezzaBox, altezzaBox);
            p.setBrush(colonne[c].colore);
            p.drawRoundedRect(box, 8, 8);
            p.drawText(box.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, colonne[c].passi.at(i));
            // The first box has nothing above it. For the others the start is the lower edge of
            // the box before: for the second one, 184 - 74 + 46 = 156.
            if (i > 0)
                Freccia(p, QPointF(centri[c], box.top() - passoY + altezzaBox),
                        QPointF(centri[c], box.top()));
            fondo = box.bottom();
        }
    }
    const QRect archivio(pagina.width() / 2 - 200, fondo + 60, 400, 54);
    p.setBrush(QColor(0xFC, 0xE4, 0xD6));
    p.drawRoundedRect(archivio, 8, 8);
    carattere.setBold(true);
    p.setFont(carattere);
    p.drawText(archivio, Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("Archivio: consultazione per utente, commessa e tipologia"));
    // The arrows run from the foot of each column to points 60 pixels inside the ends of the
    // archive box, so they slant inwards.
    for (int c = 0; c < 2; ++c)
        Freccia(p, QPointF(centri[c], fondo),
                QPointF(c == 0 ? archivio.left() + 60 : archivio.right() - 60, archivio.top()));
    p.end();
    return true;
}

// The X-Unsent header lets mail programs that know it open the file as a draft to be completed,
// hence the blank sender and recipient. Lines end in CR LF as mail requires, and the first empty
// line separates headers from body.
bool ScriviEml(const QString& percorso)
{
    const QString testo = QStringLiteral("X-Unsent: 1\r\n"
                                         "From: \r\n"
                                         "To: \r\n"
                                         "Subject: Prot. N. nnnn-aaaa - oggetto della comunicazione\r\n"
                                         "MIME-Version: 1.0\r\n"
                                         "Content-Type: text/plain; charset=UTF-8\r\n"
                                         "Content-Transfer-Encoding: 8bit\r\n"
                                         "\r\n"
                                         "Milano, gg/mm/aaaa\r\n"
                                         "\r\n"
                                         "Prot. N.: nnnn-aaaa AA/rr\r\n"
                                         "\r\n"
                                         "Testo del messaggio.\r\n"
                                         "\r\n"
                                         "Distinti saluti.\r\n"
                                         "\r\n"
                                         "Titolo Nome Cognome\r\n"
                                         "\r\n"
                                         "DOVI INGEGNERIA S.p.A.\r\n"
                                         "Via dell'Industria, 12 - 20121 Milano\r\n");
    // The encoding must match the charset declared in the headers.
    return ScriviFileIntero(percorso, testo.toUtf8());
}

bool ScriviPdfDocumento(const QString& percorso, const ContenutoDocumento& contenuto)
{
    QPdfWriter pdf(percorso);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(96);
    pdf.setTitle(contenuto.oggetto);
    pdf.setCreator(QStringLiteral("dovi-db"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    // Size and resolution are already set, so the rectangle is the printable area in 96 dpi
    // pixels, the scale DisegnaPagina is meant for.
    DisegnaPagina(p, QRect(0, 0, pdf.width(), pdf.height()), contenuto);
    p.end();
    return true;
}

bool ScriviTiffDocumento(const QString& percorso, const ContenutoDocumento& contenuto)
{
    // A4 at 100 dpi, black and white like a fax or a scanned sheet.
    QImage pagina(827, 1169, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    {
        // Painting is done in 32-bit colour and ends with this block; the reduction to black and
        // white follows on the finished page.
        QPainter p(&pagina);
        DisegnaPagina(p, pagina.rect(), contenuto);
    }
    QImageWriter scrittore(percorso, "tiff");
    // For Qt's TIFF plugin 1 means LZW compression and 0 none.
    scrittore.setCompression(1);
    // A plain threshold makes each pixel black or white without a dot pattern, which keeps the
    // letters sharp. Without the TIFF plugin of Qt Image Formats the write fails and the result is
    // false.
    return scrittore.write(pagina.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither));
}

// Uses plain pieces throughout, so the finished letter has no bookmarks. The letterhead comes from
// Intestazione(), not from the content's own intestazione.
bool ScriviDocxDocumento(const QString& percorso, const ContenutoDocumento& c)
{
    QList<ParagrafoTesto> p = Intestazione();
    p << P({T(QStringLiteral("Milano, ") + c.data.toString(QStringLiteral("dd/MM/yyyy")))},
           ParagrafoTesto::Destra)
      << P({T(QStringLiteral("Prot. n. ") + c.etichetta)}, {}, 0, 360);
    // The address joins the greeting in one paragraph. Two lines A and B become "\nA\nB", which
    // ScriviRun writes as an empty part, a break, A, a break and B. With no address the greeting
    // is left out too.
    if (!c.destinatario.isEmpty())
        p << P({T(QStringLiteral("Spett.le")),
                T(QStringLiteral("\n") + c.destinatario.join(QLatin1Char('\n')), true)},
               {}, 0, 360);
    if (!c.riferimenti.isEmpty())
        p << P({T(QStringLiteral("Rif.: ") + c.riferimenti)});
    p << P({T(QStringLiteral("Oggetto: "), true), T(c.oggetto, true)}, {}, 0, 360);
    for (const QString& riga : c.righe)
        p << P({T(riga)});
    p << P({T(QStringLiteral("Distinti saluti."))}, ParagrafoTesto::Destra, 0, 360)
      << P({T(c.firma)}, ParagrafoTesto::Destra);
    return ScriviDocx(percorso, p);
}
