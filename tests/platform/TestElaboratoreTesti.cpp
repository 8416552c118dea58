/*
 * Builds small .docx, .odt and broken archives in a temporary folder and checks what
 * ElaboratoreTesti makes of them. The usual path is to write a template, open it, fill bookmarks
 * by name, save under another name, then read the result back twice: through a second
 * ElaboratoreTesti and as raw zip entries, so that an error shared by writing and reading still
 * shows in the bytes. Refusal tests stop at the failed Apri, look for a fragment of the expected
 * reason and check that the object then has nothing to save. Tables in the *_data slots feed the
 * slot of the same name, and the rows of a table reuse the same file names in the shared folder.
 */
#include "platform/ElaboratoreTesti.h"
#include "support/ZipProva.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// The tables of the size and shape tests carry whole archives as lists of parts. QTest stores
// column values through Qt's meta-type system, and this macro has to stand at global scope,
// outside the namespace below.
Q_DECLARE_METATYPE(QList<Parte>)

namespace {

// Whether the bytes are a well-formed XML document.
bool XmlBenFormato(const QByteArray& xml)
{
    // The reader reports its end after an error as well, so the loop stops at the first fault and
    // only hasError() tells the two endings apart. A document cut short, or an empty one, counts
    // as an error too.
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

// Rewrites the count of entries in the archive's end record, whatever the directory holds.
bool DichiaraVoci(const QString& percorso, quint16 voci)
{
    // ReadWrite keeps the existing contents, which are read, patched in memory and written back
    // whole.
    QFile f(percorso);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray dati = f.readAll();
    // Searched from the back, because the end record closes the archive while the same four bytes
    // could also occur inside an entry's data.
    const qsizetype fine = dati.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (fine < 0)
        return false;
    // This disk's entries and all the entries, two bytes each, little-endian.
    for (qsizetype campo : {fine + 8, fine + 10}) {
        // Low byte first: 65534 is 0xFFFE and is written as FE FF. Both counts get the same value,
        // so the record stays consistent with itself and disagrees only with the directory.
        dati[campo] = char(voci & 0xFF);
        dati[campo + 1] = char(voci >> 8);
    }
    // readAll() left the position at the end, so without the seek the patched copy would be
    // appended after the old one. The length has not changed, so writing from the start covers the
    // file exactly.
    return f.seek(0) && f.write(dati) == dati.size();
}

} // namespace

// QTest runs the private slots in order of declaration and calls a slot once for each row of its
// *_data twin. A failed QVERIFY or QCOMPARE returns from the slot at once, so whatever must be
// undone has to be undone before the check.
class TestElaboratoreTesti : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots; if it fails, QTest skips them all, so none works with a
    // folder that does not exist.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Filling a bookmark keeps the formatting and the text around it, and the bookmark itself.
    void docx_data()
    {
        // Names and types here must match the QFETCH lines of docx(), and each row gives its
        // values in this order.
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("nuovo");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<QStringList>("fuori"); // texts that must stay in the part
        QTest::addColumn<bool>("grassetto");

        // The new text holds '&' and '<', which must be escaped in the XML and come back as typed.
        // The bold sits on the placeholder that gets replaced, so finding it afterwards shows that
        // the new text took over the run's properties. ">.<" matches the full stop together with
        // its tags, since a bare "." would be found almost anywhere.
        QTest::newRow("in una corsa") << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">Oggetto: </w:t></w:r>"
                                                    "<w:bookmarkStart w:id=\"3\" w:name=\"SOggetto\"/>"
                                                    "<w:r><w:rPr><w:b/></w:rPr><w:t>segnaposto</w:t></w:r>"
                                                    "<w:bookmarkEnd w:id=\"3\"/><w:r><w:t>.</w:t></w:r></w:p>")
                                      << QStringLiteral("Consegna dell'elaborato & C. <1>")
                                      << QStringLiteral("Consegna dell'elaborato & C. <1>")
                                      << QStringList{QStringLiteral("Oggetto: "), QStringLiteral(">.<")} << true;
        // Nothing lies between start and end, so there is no run to reuse and one has to be made.
        // Each "\r\n" must become a single line break, which reads back as "\n".
        QTest::newRow("vuoto, con a capo") << QByteArray("<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>Spett.le</w:t></w:r>"
                                                         "<w:bookmarkStart w:id=\"1\" w:name=\"SAzienda\"/>"
                                                         "<w:bookmarkEnd w:id=\"1\"/></w:p>")
                                           << QStringLiteral("Alfa S.p.A.\r\nVia Roma 1\r\n00100 - Roma - (RM)")
                                           << QStringLiteral("Alfa S.p.A.\nVia Roma 1\n00100 - Roma - (RM)")
                                           << QStringList{QStringLiteral("Spett.le")} << false;
        // The range starts in one paragraph and ends in the next, after other text in the first
        // and before other text in the second. Both neighbours must stay while "uno" and "due" go,
        // and the two leading empty lines of the new text must not be trimmed.
        QTest::newRow("su due paragrafi") << QByteArray("<w:p><w:r><w:t>Prima</w:t></w:r>"
                                                        "<w:bookmarkStart w:id=\"7\" w:name=\"SCorpoTesto\"/>"
                                                        "<w:r><w:t>uno</w:t></w:r></w:p><w:p><w:pPr/>"
                                                        "<w:r><w:t>due</w:t></w:r><w:bookmarkEnd w:id=\"7\"/>"
                                                        "<w:r><w:t>Dopo</w:t></w:r></w:p>")
                                          << QStringLiteral("\r\n\r\nCordiali saluti.")
                                          << QStringLiteral("\n\nCordiali saluti.")
                                          << QStringList{QStringLiteral("Prima"), QStringLiteral("Dopo")} << false;
        // Start and end are siblings of the paragraphs here, not inside one, and the range covers
        // a whole paragraph. The new text must still read back from within the bookmark, and the
        // paragraph after it must stay.
        QTest::newRow("fra paragrafi") << QByteArray("<w:bookmarkStart w:id=\"2\" w:name=\"SFax\"/>"
                                                     "<w:p><w:r><w:t>vecchio</w:t></w:r></w:p>"
                                                     "<w:bookmarkEnd w:id=\"2\"/><w:p><w:r><w:t>Resto</w:t></w:r></w:p>")
                                       << QStringLiteral("06 1234567") << QStringLiteral("06 1234567")
                                       << QStringList{QStringLiteral("Resto")} << false;
        // An empty value clears the placeholder but leaves the bookmark, which docx() still
        // expects to find by name. The null QString compares equal to an empty one, so either
        // result of Testo passes.
        QTest::newRow("testo vuoto") << QByteArray("<w:p><w:bookmarkStart w:id=\"4\" w:name=\"SNumProgetto\"/>"
                                                   "<w:r><w:t>0000-0000</w:t></w:r><w:bookmarkEnd w:id=\"4\"/></w:p>")
                                     << QString() << QString() << QStringList{} << false;
    }
    // Fills the one bookmark of the row's template and judges the saved file, never the object
    // that wrote it.
    void docx()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(QString, nuovo);
        QFETCH(QString, atteso);
        QFETCH(QStringList, fuori);
        QFETCH(bool, grassetto);

        const QString modello = m_dir.filePath(QStringLiteral("m.dotx"));
        // The output is not removed between rows, so from the second row on Salva also has to
        // replace an existing file. The name has several dots and spaces, and only the last suffix
        // is the format.
        const QString uscita = m_dir.filePath(QStringLiteral("Lettera del 05-03-2007 prot. n. 0042-2007.docx"));
        QFile::remove(modello);
        QVERIFY(ScriviDocx(modello, corpo, true));

        ElaboratoreTesti doc;
        QVERIFY2(doc.Apri(modello), qPrintable(doc.Errore()));
        // Each row defines exactly one bookmark, and this check also makes first() on the next
        // line valid. The name is taken from the document, so the table need not repeat it.
        QCOMPARE(doc.Segnalibri().size(), 1);
        const QString nome = doc.Segnalibri().first();
        QVERIFY(doc.ImpostaTesto(nome, nuovo));
        QVERIFY2(doc.Salva(uscita), qPrintable(doc.Errore()));

        // A fresh object knows nothing of the edit, so what it returns can only come from the
        // saved file.
        ElaboratoreTesti letto;
        QVERIFY2(letto.Apri(uscita), qPrintable(letto.Errore()));
        // The list must be the same as before filling: the bookmark is neither lost nor doubled,
        // and the saved letter can be filled again under the same name.
        QCOMPARE(letto.Segnalibri(), QStringList{nome});
        QCOMPARE(letto.Testo(nome), atteso);
        const QByteArray parte = VoceZip(uscita, QStringLiteral("word/document.xml"));
        // The texts are looked for in the raw XML, not in decoded text, so a row may include tag
        // characters as in ">.<" but would have to write an '&' in its escaped form.
        for (const QString& f : fuori)
            QVERIFY2(parte.contains(f.toUtf8()), parte.constData());
        // Compared as a value and not just verified, so bold that appears where the template had
        // none fails as well.
        QCOMPARE(parte.contains("<w:b/>"), grassetto);
        // Old texts from several rows are checked together, and a row that never held one passes
        // that part trivially. The angle brackets make the match cover a whole text element and
        // not part of a longer word.
        QVERIFY(!parte.contains("segnaposto") && !parte.contains(">vecchio<") && !parte.contains(">uno<"));
        // Saved under a document's name, the template became a document.
        const QByteArray tipi = VoceZip(uscita, QStringLiteral("[Content_Types].xml"));
        // Both checks are needed: the first alone would pass if the template's type were still
        // listed beside the document's.
        QVERIFY(tipi.contains("wordprocessingml.document.main+xml"));
        QVERIFY(!tipi.contains("template.main"));
    }

    // Only the bookmarks asked for change; the others, in the body or a header, keep their text.
    void docxSoloAlcuni()
    {
        const QString modello = m_dir.filePath(QStringLiteral("alcuni.docx"));
        // Two bookmarks share one paragraph of the body; the last argument becomes the header,
        // with a third bookmark.
        QVERIFY(ScriviDocx(modello,
                           "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"SOggetto\"/><w:r><w:t>o</w:t></w:r>"
                           "<w:bookmarkEnd w:id=\"1\"/><w:bookmarkStart w:id=\"2\" w:name=\"SFax\"/>"
                           "<w:r><w:t>fax</w:t></w:r><w:bookmarkEnd w:id=\"2\"/></w:p>",
                           false,
                           "<w:p><w:bookmarkStart w:id=\"9\" w:name=\"SNumProtocollo\"/><w:r><w:t>n</w:t></w:r>"
                           "<w:bookmarkEnd w:id=\"9\"/></w:p>"));
        ElaboratoreTesti doc;
        QVERIFY(doc.Apri(modello));
        // The list follows the order in the document, body first and then header, and not the
        // alphabet.
        QCOMPARE(doc.Segnalibri(),
                 (QStringList{QStringLiteral("SOggetto"), QStringLiteral("SFax"), QStringLiteral("SNumProtocollo")}));
        QVERIFY(!doc.Esiste(QStringLiteral("SAzienda")));
        // An unknown name is reported by the return value and must not spoil the document: the two
        // calls after it still succeed and are saved.
        QVERIFY(!doc.ImpostaTesto(QStringLiteral("SAzienda"), QStringLiteral("x")));
        // The header is filled before the body, so the calls need not follow the document's order.
        QVERIFY(doc.ImpostaTesto(QStringLiteral("SNumProtocollo"), QStringLiteral("0042 - 2007")));
        QVERIFY(doc.ImpostaTesto(QStringLiteral("SOggetto"), QStringLiteral("Nuovo")));
        const QString uscita = m_dir.filePath(QStringLiteral("alcuni-out.docx"));
        QVERIFY(doc.Salva(uscita));
        ElaboratoreTesti letto;
        QVERIFY(letto.Apri(uscita));
        QCOMPARE(letto.Testo(QStringLiteral("SOggetto")), QStringLiteral("Nuovo"));
        // This one was not asked for and sits right beside a bookmark that was replaced, so a
        // range running too far would show here.
        QCOMPARE(letto.Testo(QStringLiteral("SFax")), QStringLiteral("fax"));
        QCOMPARE(letto.Testo(QStringLiteral("SNumProtocollo")), QStringLiteral("0042 - 2007"));
    }

    // A template without bookmarks comes out with the same parts and the same bytes.
    void senzaSegnalibriInvariato()
    {
        const QString modello = m_dir.filePath(QStringLiteral("liscio.docx"));
        // The leading, trailing and double spaces would be the first thing to change if the part
        // were parsed and written anew.
        QVERIFY(ScriviDocx(modello, "<w:p><w:r><w:t xml:space=\"preserve\"> Testo  fisso </w:t></w:r></w:p>"));
        ElaboratoreTesti doc;
        QVERIFY(doc.Apri(modello));
        QVERIFY(doc.Segnalibri().isEmpty());
        const QString uscita = m_dir.filePath(QStringLiteral("liscio-out.docx"));
        QVERIFY(doc.Salva(uscita));
        const auto prima = LeggiZip(modello);
        const auto dopo = LeggiZip(uscita);
        // A mismatch returns here, which keeps the indexes in the loop below within both lists.
        // Comparing by position also fixes the order of the entries, not just their names and
        // bytes.
        QCOMPARE(dopo.size(), prima.size());
        for (int i = 0; i < prima.size(); ++i) {
            QCOMPARE(dopo[i].nome, prima[i].nome);
            QCOMPARE(dopo[i].dati, prima[i].dati);
        }
    }

    // Covers the two forms an OpenDocument bookmark can take: a pair of start and end marks, and a
    // single point.
    void odt_data()
    {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QString>("nuovo");
        QTest::addColumn<QString>("atteso");

        // OpenDocument collapses runs of white space in plain character data, so the double space,
        // the tab and the line break survive only if they are written as elements of their own.
        // The span and the text on both sides belong to the template.
        QTest::newRow("intervallo in uno span")
            << QByteArray("<text:p>Oggetto: <text:span text:style-name=\"T1\"><text:bookmark-start "
                          "text:name=\"SOggetto\"/>vecchio<text:bookmark-end text:name=\"SOggetto\"/></text:span>"
                          " fine</text:p>")
            << QStringLiteral("Due  spazi\tuna tab\r\nseconda riga")
            << QStringLiteral("Due  spazi\tuna tab\nseconda riga");
        // A point encloses nothing, yet after filling the same name must return the new text, so
        // the single mark cannot simply be left as it was with the text beside it.
        QTest::newRow("punto") << QByteArray("<text:p>Roma, <text:bookmark text:name=\"SDataTrasmissione\"/></text:p>")
                               << QStringLiteral("05/03/2007") << QStringLiteral("05/03/2007");
    }
    void odt()
    {
        QFETCH(QByteArray, testo);
        QFETCH(QString, nuovo);
        QFETCH(QString, atteso);

        // Opened as a template (.ott) and saved as .odt, so the type has to change on the way; the
        // last checks depend on it.
        const QString modello = m_dir.filePath(QStringLiteral("m.ott"));
        QFile::remove(modello);
        QVERIFY(ScriviOdt(modello, testo, true));
        ElaboratoreTesti doc;
        QVERIFY2(doc.Apri(modello), qPrintable(doc.Errore()));
        QCOMPARE(doc.formato(), ElaboratoreTesti::Formato::Odt);
        // value(0) gives an empty name if no bookmark was found, where first() would be invalid on
        // an empty list; no size check comes before it here.
        const QString nome = doc.Segnalibri().value(0);
        QVERIFY(doc.ImpostaTesto(nome, nuovo));
        const QString uscita = m_dir.filePath(QStringLiteral("out.odt"));
        QVERIFY2(doc.Salva(uscita), qPrintable(doc.Errore()));

        ElaboratoreTesti letto;
        QVERIFY(letto.Apri(uscita));
        QCOMPARE(letto.Testo(nome), atteso);
        const QByteArray contenuto = VoceZip(uscita, QStringLiteral("content.xml"));
        QVERIFY(!contenuto.contains("vecchio"));
        // Each row contains one of these two lead-ins, so one condition serves both.
        QVERIFY(contenuto.contains("Oggetto: ") || contenuto.contains("Roma, "));
        // An OpenDocument package names its type first, uncompressed; a template saved as .odt is a text.
        const auto voci = LeggiZip(uscita);
        QCOMPARE(voci.first().nome, QStringLiteral("mimetype"));
        // Method 0 means stored, without compression. The exact comparison on the next line also
        // rejects a trailing newline in the entry.
        QCOMPARE(voci.first().metodo, 0);
        QCOMPARE(voci.first().dati, QByteArray("application/vnd.oasis.opendocument.text"));
        // The package states its type a second time in the manifest, so changing the mimetype
        // entry alone would leave the two in conflict.
        QVERIFY(!VoceZip(uscita, QStringLiteral("META-INF/manifest.xml")).contains("text-template"));
    }

    // What cannot be read as a word-processor file is refused with its reason, and nothing is written.
    void fileNonValidi_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("testo") << QByteArray("non sono un documento") << QStringLiteral("non è un documento di videoscrittura");
        // The first four bytes are those of a zip entry, so this is taken for an archive and
        // reported as damaged, while plain text and an empty file are reported as not being a
        // document at all.
        QTest::newRow("zip troncato") << QByteArray("PK\x03\x04 rotto", 11) << QStringLiteral("danneggiato");
        QTest::newRow("vuoto") << QByteArray() << QStringLiteral("non è un documento di videoscrittura");
    }
    void fileNonValidi()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, messaggio);
        const QString p = m_dir.filePath(QStringLiteral("guasto.docx"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenuto);
        // Closing flushes the bytes to disk before Apri reads the file through its path.
        f.close();
        ElaboratoreTesti doc;
        QVERIFY(!doc.Apri(p));
        QVERIFY2(doc.Errore().contains(messaggio), qPrintable(doc.Errore()));
        const QString uscita = m_dir.filePath(QStringLiteral("mai.docx"));
        // After a failed Apri the object holds no document, so Salva has to refuse and must not
        // leave even an empty file behind.
        QVERIFY(!doc.Salva(uscita));
        QVERIFY(!QFileInfo::exists(uscita));
    }

    void zipSenzaDocumento()
    {
        const QString p = m_dir.filePath(QStringLiteral("altro.zip"));
        // A perfectly readable zip without the main part gets the same reason as plain text: being
        // an archive is not enough.
        QVERIFY(ScriviZip(p, {{QStringLiteral("leggimi.txt"), "ciao"}}));
        ElaboratoreTesti doc;
        QVERIFY(!doc.Apri(p));
        QVERIFY2(doc.Errore().contains(QStringLiteral("non è un documento di videoscrittura")), qPrintable(doc.Errore()));
    }

    void xmlGuasto()
    {
        const QString p = m_dir.filePath(QStringLiteral("xml.docx"));
        // The types are in order and only the body breaks off with its elements still open, so the
        // error has to name the part at fault and not just the file.
        QVERIFY(ScriviZip(p, {{QStringLiteral("[Content_Types].xml"), TipiContenuto(false)},
                              {QStringLiteral("word/document.xml"), "<w:document " + NsW + "><w:body><w:p>"}}));
        ElaboratoreTesti doc;
        QVERIFY(!doc.Apri(p));
        QVERIFY2(doc.Errore().contains(QStringLiteral("word/document.xml")), qPrintable(doc.Errore()));
    }

    // A legacy .doc needs LibreOffice; without it the reason says so.
    void docSenzaOffice()
    {
        const QString p = m_dir.filePath(QStringLiteral("vecchio.doc"));
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
        f.close();
        // The setting is static and so holds for every ElaboratoreTesti in the process, not just
        // for this test.
        ElaboratoreTesti::ImpostaProgrammaOffice(QStringLiteral(""));
        ElaboratoreTesti doc;
        // The result is kept and the setting put back before anything is verified; a QVERIFY
        // failing in between would return and leave the setting in place for the tests that
        // follow.
        const bool aperto = doc.Apri(p);
        ElaboratoreTesti::ImpostaProgrammaOffice(QString());
        QVERIFY(!aperto);
        QVERIFY2(doc.Errore().contains(QStringLiteral("LibreOffice")), qPrintable(doc.Errore()));
    }

    // A folder that cannot be written: a failure with the reason, the old file untouched.
    void cartellaNonScrivibile()
    {
        const QString modello = m_dir.filePath(QStringLiteral("s.docx"));
        QVERIFY(ScriviDocx(modello, "<w:p/>"));
        ElaboratoreTesti doc;
        QVERIFY(doc.Apri(modello));
        // The folder "manca" does not exist, so the file cannot be created whatever rights the
        // user running the tests has; a write-protected folder would not stop an administrator.
        QVERIFY(!doc.Salva(m_dir.filePath(QStringLiteral("manca/x.docx"))));
        QVERIFY(doc.Errore().contains(QStringLiteral("Impossibile scrivere")));
    }

    // What a template unpacks to is bounded on the bytes that come out, whatever the archive declares:
    // beyond it the template is refused with its reason, before its parts are looked at.
    void contenutoLimitato_data()
    {
        QTest::addColumn<QList<Parte>>("parti");
        QTest::addColumn<qint64>("dichiarata"); // of the last part in the directory; -1: the true size
        QTest::addColumn<QString>("messaggio");

        // A minimal valid document; each case below copies it and changes or adds just what it is
        // about.
        const QList<Parte> docx{{QStringLiteral("[Content_Types].xml"), TipiContenuto(false)},
                                {QStringLiteral("word/document.xml"),
                                 "<w:document " + NsW + "><w:body/></w:document>"}};
        const QString troppo = QStringLiteral("è troppo grande per essere un modello di documento");
        QList<Parte> corpo = docx;
        // "<w:p/>" is six bytes, so the paragraphs alone come to the limit or at most five bytes
        // below it, and the tags around them carry the part past it.
        corpo[1].dati = "<w:document " + NsW + "><w:body>" +
                        QByteArray("<w:p/>").repeated(ElaboratoreTesti::LimiteParte / 6) + "</w:body></w:document>";
        QTest::newRow("corpo oltre il limite") << corpo << qint64(-1) << troppo;
        QList<Parte> immagini = docx;
        // Three equal shares, each rounded up past a third: were the limit 100, each image would
        // have 34 bytes and the three 102. It is the sum that goes over, so the bound must also
        // count parts that hold no text.
        for (int i = 1; i <= 3; ++i)
            immagini << Parte{QStringLiteral("word/media/image%1.png").arg(i),
                              QByteArray(ElaboratoreTesti::LimiteContenuto / 3 + 1, 'x')};
        QTest::newRow("immagini oltre il totale") << immagini << qint64(-1) << troppo;
        QList<Parte> bugiardo = docx;
        bugiardo[1].dati = corpo[1].dati;
        // The same oversized body, but with 1000 bytes declared. The reason changes from too large
        // to damaged, because the bytes that come out contradict the declaration.
        QTest::newRow("dimensione dichiarata falsa") << bugiardo << qint64(1000) << QStringLiteral("danneggiato");
    }
    void contenutoLimitato()
    {
        QFETCH(QList<Parte>, parti);
        QFETCH(qint64, dichiarata);
        QFETCH(QString, messaggio);
        const QString p = m_dir.filePath(QStringLiteral("enorme.docx"));
        QFile::remove(p);
        QVERIFY(dichiarata < 0 ? ScriviZip(p, parti) : ScriviZipDimensioneFalsa(p, parti, dichiarata));
        ElaboratoreTesti doc;
        QVERIFY(!doc.Apri(p));
        QVERIFY2(doc.Errore().contains(messaggio), qPrintable(doc.Errore()));
        // A refused template must leave no bookmarks from parts that were read before the refusal.
        QVERIFY(doc.Segnalibri().isEmpty());
        QVERIFY(!doc.Salva(m_dir.filePath(QStringLiteral("enorme-out.docx"))));
    }

    // The shape of a template is bounded as well: elements nested deeper, entries more, or an element
    // with more attributes than any letter holds refuse it at once with its reason, whatever its
    // size; up to the bounds it opens, and an '=' that is no attribute's does not count. The
    // directory's own count is taken before any entry is unpacked.
    void formaLimitata_data()
    {
        QTest::addColumn<QList<Parte>>("parti");
        QTest::addColumn<int>("vociDichiarate"); // in the archive's directory; -1: the true count
        QTest::addColumn<QString>("messaggio");  // empty: it opens

        // Wraps a body in the smallest valid package; the header part is added only when its
        // content is not empty.
        const auto documento = [](const QByteArray& corpo, const QByteArray& intestazione = {}) {
            QList<Parte> parti{{QStringLiteral("[Content_Types].xml"), TipiContenuto(false)},
                               {QStringLiteral("word/document.xml"),
                                "<w:document " + NsW + "><w:body>" + corpo + "</w:body></w:document>"}};
            if (!intestazione.isEmpty())
                parti << Parte{QStringLiteral("word/header1.xml"),
                               "<w:hdr " + NsW + ">" + intestazione + "</w:hdr>"};
            return parti;
        };
        // `n` elements one inside the other.
        const auto annidati = [](qint64 n) {
            return QByteArray("<a>").repeated(n) + QByteArray("</a>").repeated(n);
        };
        // The rows append the name of the part to this text, so they also check which part was
        // blamed. The messages hold 1000 and 256 as literals while the rows are sized from the
        // class's constants, so the two have to be kept in step.
        const QString complesso =
            QStringLiteral("è troppo complesso per essere un modello di documento: nella parte ");
        const QString troppe =
            QStringLiteral("ha troppe parti per essere un modello di documento: ne contiene più di 1000.");
        // Document and body come before the nested elements.
        const int limite = ElaboratoreTesti::LimiteProfondita - 2;
        // Two outer elements plus LimiteProfondita - 2 nested ones make exactly the limit, which
        // must still open; the next row adds one level and must not.
        QTest::newRow("annidato fino al limite") << documento(annidati(limite)) << -1 << QString();
        QTest::newRow("annidato oltre il limite")
            << documento(annidati(limite + 1)) << -1 << complesso + QStringLiteral("'word/document.xml'");
        // A header has only its root around the content, so LimiteProfondita nested elements reach
        // one level over the limit. The body is harmless here, which shows that the bound holds
        // for other parts too.
        QTest::newRow("intestazione annidata oltre il limite")
            << documento("<w:p/>", annidati(ElaboratoreTesti::LimiteProfondita))
            << -1 << complesso + QStringLiteral("'word/header1.xml'");
        // A few KiB of zip whose body, under the bound on bytes, nests millions deep.
        QTest::newRow("milioni di annidati") << documento(annidati(4'500'000)) << -1
                                             << complesso + QStringLiteral("'word/document.xml'");
        // An element with `n` attributes.
        const auto attributi = [](int n) {
            // The names are numbered because XML forbids repeating an attribute within one
            // element: for n = 2 the result is <w:p w:a0="1" w:a1="1"/>.
            QByteArray p = "<w:p";
            for (int i = 0; i < n; ++i)
                p += " w:a" + QByteArray::number(i) + "=\"1\"";
            return p + "/>";
        };
        const QString troppiAttributi =
            complesso + QStringLiteral("'word/document.xml' un elemento ha più di 256");
        QTest::newRow("attributi fino al limite") << documento(attributi(ElaboratoreTesti::LimiteAttributi))
                                                  << -1 << QString();
        QTest::newRow("attributi oltre il limite")
            << documento(attributi(ElaboratoreTesti::LimiteAttributi + 1)) << -1 << troppiAttributi;
        QTest::newRow("centomila attributi") << documento(attributi(100'000)) << -1 << troppiAttributi;
        // One more '=' than the attributes allowed, so counting a single one of these runs as
        // attributes would be enough to refuse the file.
        const QByteArray uguali = QByteArray("=").repeated(ElaboratoreTesti::LimiteAttributi + 1);
        // The paragraph has only two real attributes. The runs stand in a double-quoted and a
        // single-quoted value, in text, in a comment and in CDATA, the last two after something
        // that looks like an opening tag, so a count has to know which of these contexts it is in.
        QTest::newRow("uguali nel testo, in un valore, commento e CDATA")
            << documento("<w:p w:x=\"" + uguali + "\" w:y='" + uguali + "'><w:r><w:t>" + uguali +
                         "</w:t></w:r><!-- <w:q " + uguali + " --><w:r><w:t><![CDATA[<w:q " + uguali +
                         "]]></w:t></w:r></w:p>")
            << -1 << QString();
        // The same counted in a part written in UTF-16, by its characters: the second byte of U+2200 in
        // a value is a '"', which would leave the '=' after it outside the value.
        const auto utf16 = [](QList<Parte> parti) {
            const QString testo = QString::fromUtf8(parti[1].dati);
            parti[1].dati = QByteArray("\xFF\xFE", 2);
            for (const QChar c : testo)
                parti[1].dati += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
            return parti;
        };
        // The first element has exactly as many attributes as allowed and the second just one,
        // whose value starts with U+2200, stored as 00 22. The count is therefore per element, and
        // it must open.
        QTest::newRow("UTF-16 fino al limite")
            << utf16(documento(attributi(ElaboratoreTesti::LimiteAttributi) + "<w:p w:x=\"\xE2\x88\x80" +
                               uguali + "\"/>"))
            << -1 << QString();
        QTest::newRow("UTF-16 oltre il limite")
            << utf16(documento(attributi(ElaboratoreTesti::LimiteAttributi + 1))) << -1 << troppiAttributi;
        QList<Parte> molte = documento("<w:p/>");
        // documento() already gives two parts, so the filling stops at exactly LimiteVoci entries
        // in all. Taking the number from the current size keeps every name different.
        while (molte.size() < ElaboratoreTesti::LimiteVoci)
            molte << Parte{QStringLiteral("customXml/item%1.xml").arg(molte.size()), {}};
        // The row keeps its own copy of the list, so the entry added on the next line belongs only
        // to the row after it.
        QTest::newRow("voci fino al limite") << molte << -1 << QString();
        molte << Parte{QStringLiteral("customXml/ultima.xml"), {}};
        QTest::newRow("voci oltre il limite") << molte << -1 << troppe;
        // The archive really has two parts; only the count in its end record is raised, to a value
        // that still fits the two-byte field. The refusal must come from that number alone.
        QTest::newRow("directory che ne dichiara di piu") << documento("<w:p/>") << 65534 << troppe;
    }
    void formaLimitata()
    {
        QFETCH(QList<Parte>, parti);
        QFETCH(int, vociDichiarate);
        QFETCH(QString, messaggio);
        const QString p = m_dir.filePath(QStringLiteral("forma.docx"));
        QFile::remove(p);
        QVERIFY(ScriviZip(p, parti));
        // Patched after writing, so apart from the count the archive is the one ScriviZip
        // produced.
        if (vociDichiarate >= 0)
            QVERIFY(DichiaraVoci(p, quint16(vociDichiarate)));
        ElaboratoreTesti doc;
        QElapsedTimer tempo;
        // Started only now, so that building the archive, which is large in some rows, does not
        // count against the time allowed to Apri.
        tempo.start();
        // Kept in a variable so that the time is checked first, both for rows that open and for
        // rows that are refused.
        const bool aperto = doc.Apri(p);
        // Held to the end, millions of open elements take a few seconds and more than a GB.
        QVERIFY2(tempo.elapsed() < 1000, qPrintable(QString::number(tempo.elapsed())));
        // An empty message marks a row within the bounds: it has to open, and there is nothing
        // more to check.
        if (messaggio.isEmpty()) {
            QVERIFY2(aperto, qPrintable(doc.Errore()));
            return;
        }
        QVERIFY(!aperto);
        QVERIFY2(doc.Errore().contains(messaggio), qPrintable(doc.Errore()));
        QVERIFY(doc.Segnalibri().isEmpty());
        QVERIFY(!doc.Salva(m_dir.filePath(QStringLiteral("forma-out.docx"))));
    }

    // A value may carry what XML cannot hold (a half of a surrogate pair from the database, a control
    // character): it is dropped and the part stays well-formed; a whole pair stays.
    void caratteriNonAmmessi_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("atteso");

        // Half a pair is a valid QChar but not a character, and it can be neither encoded in UTF-8
        // nor written in XML.
        const QString alto(QChar(0xD800));
        const QString basso(QChar(0xDC00));
        const QString coppia = QString::fromUtf16(u"\U0001F600");
        // Every case runs for both formats, with names such as "docx/alto solo", since the text
        // goes into different markup in each.
        for (const QString& f : {QStringLiteral("docx"), QStringLiteral("odt")}) {
            // Starts a row and fills its first column; returning the row lets the caller go on
            // with the value and the expected text.
            const auto riga = [&f](const char* caso) -> QTestData& {
                return QTest::newRow(qPrintable(f + u'/' + QLatin1String(caso))) << f;
            };
            riga("alto solo") << u'a' + alto + u'b' << QStringLiteral("ab");
            riga("basso solo") << u'a' + basso + u'b' << QStringLiteral("ab");
            riga("alto in fondo") << QStringLiteral("abc") + alto << QStringLiteral("abc");
            // Both halves are present but in the wrong order, so they form no pair and both must
            // go. A filter that only checked for a neighbouring half would keep them.
            riga("basso prima di alto") << basso + alto + QStringLiteral("c") << QStringLiteral("c");
            riga("coppia intera") << u'a' + coppia + u'b' << u'a' + coppia + u'b';
            // The literal is split because \x takes every hex digit that follows: "\x01b" would be
            // the single character 0x1B and not 0x01 followed by 'b'.
            riga("controllo") << QStringLiteral("a\x01" "b\x0B" "c\x1F" "d") << QStringLiteral("abcd");
            // U+FFFE and U+FFFF are single units and no surrogates, but XML 1.0 excludes them as
            // well, so a filter for surrogates and control characters alone would let them
            // through.
            riga("non carattere") << QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + u'b' << QStringLiteral("ab");
        }
    }
    void caratteriNonAmmessi()
    {
        QFETCH(QString, formato);
        QFETCH(QString, valore);
        QFETCH(QString, atteso);
        const bool odt = formato == QLatin1String("odt");
        const QString modello = m_dir.filePath(QStringLiteral("car.") + formato);
        QFile::remove(modello);
        QVERIFY(odt ? ScriviOdt(modello, "<text:p><text:bookmark text:name=\"SOggetto\"/></text:p>")
                    : ScriviDocx(modello, "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"SOggetto\"/>"
                                          "<w:bookmarkEnd w:id=\"1\"/></w:p>"));
        ElaboratoreTesti doc;
        QVERIFY(doc.Apri(modello));
        QVERIFY(doc.ImpostaTesto(QStringLiteral("SOggetto"), valore));
        const QString uscita = m_dir.filePath(QStringLiteral("car-out.") + formato);
        QVERIFY2(doc.Salva(uscita), qPrintable(doc.Errore()));
        const QString parte = odt ? QStringLiteral("content.xml") : QStringLiteral("word/document.xml");
        // Checked with Qt's own parser before the class reads the file back, so the verdict does
        // not depend on how tolerant Apri is.
        QVERIFY(XmlBenFormato(VoceZip(uscita, parte)));
        ElaboratoreTesti letto;
        QVERIFY2(letto.Apri(uscita), qPrintable(letto.Errore()));
        QCOMPARE(letto.Testo(QStringLiteral("SOggetto")), atteso);
    }

    // Several bookmarks filled at once, each as if it were filled alone.
    void piuSegnalibri_data()
    {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QByteArray>("intestazione");
        // "name=text" read back, in the document's order (a bookmark without its end reads to the end).
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<QStringList>("riempiti"); // sorted

        // The id links start and end, so it has to differ between bookmarks of one part even when
        // they share a name.
        const auto segnalibro = [](int id, const char* nome, const char* testo) {
            return "<w:bookmarkStart w:id=\"" + QByteArray::number(id) + "\" w:name=\"" + nome +
                   "\"/><w:r><w:t>" + testo + "</w:t></w:r><w:bookmarkEnd w:id=\"" + QByteArray::number(id) + "\"/>";
        };
        // C is not among the names asked for and follows B with nothing between them, so it must
        // keep "c" although its neighbour is replaced.
        QTest::newRow("in fila") << "<w:p>" + segnalibro(1, "A", "a") + "<w:r><w:t>tra</w:t></w:r>" +
                                        segnalibro(2, "B", "b") + segnalibro(3, "C", "c") + "</w:p>"
                                 << QByteArray()
                                 << QStringList{QStringLiteral("A=1"), QStringLiteral("B=2"), QStringLiteral("C=c")}
                                 << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("corpo e intestazione")
            << "<w:p>" + segnalibro(1, "A", "a") + "</w:p>" << "<w:p>" + segnalibro(9, "B", "b") + "</w:p>"
            << QStringList{QStringLiteral("A=1"), QStringLiteral("B=2")}
            << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        // Both bookmarks called A get the value. The document lists the name twice, hence two
        // readings, while the set of names filled holds it once.
        QTest::newRow("stesso nome due volte")
            << "<w:p>" + segnalibro(1, "A", "primo") + "</w:p><w:p>" + segnalibro(2, "A", "secondo") + "</w:p>"
            << QByteArray() << QStringList{QStringLiteral("A=1"), QStringLiteral("A=1")}
            << QStringList{QStringLiteral("A")};
        // B lies inside A and must survive A's replacement. The old "a" goes, B receives 2 and A's
        // own 1 ends up after B, so reading all that A encloses gives "21".
        QTest::newRow("uno dentro l'altro")
            << "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"A\"/><w:r><w:t>a</w:t></w:r>" + segnalibro(2, "B", "b") +
                   "<w:bookmarkEnd w:id=\"1\"/></w:p>"
            << QByteArray() << QStringList{QStringLiteral("A=21"), QStringLiteral("B=2")}
            << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        // Without its end A has no range to replace, so it keeps its text and is missing from the
        // names filled. Read to the end of the part it gives "a" followed by B's new 2.
        QTest::newRow("uno senza fine")
            << "<w:p><w:bookmarkStart w:id=\"7\" w:name=\"A\"/><w:r><w:t>a</w:t></w:r>" + segnalibro(2, "B", "b") +
                   "</w:p>"
            << QByteArray() << QStringList{QStringLiteral("A=a2"), QStringLiteral("B=2")}
            << QStringList{QStringLiteral("B")};
    }
    void piuSegnalibri()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(QByteArray, intestazione);
        QFETCH(QStringList, attesi);
        QFETCH(QStringList, riempiti);
        const QString modello = m_dir.filePath(QStringLiteral("piu.docx"));
        QFile::remove(modello);
        QVERIFY(ScriviDocx(modello, corpo, false, intestazione));
        ElaboratoreTesti doc;
        QVERIFY2(doc.Apri(modello), qPrintable(doc.Errore()));
        QSet<QString> fatti;
        // Z is in none of the documents, yet the call succeeds: a missing name is no failure, and
        // only the set says which names were really filled.
        QVERIFY(doc.ImpostaTesti({{QStringLiteral("A"), QStringLiteral("1")},
                                  {QStringLiteral("B"), QStringLiteral("2")},
                                  {QStringLiteral("Z"), QStringLiteral("3")}},
                                 &fatti));
        // A QSet has no fixed order, so the names are sorted before they are compared with the
        // sorted column.
        QStringList nomi(fatti.cbegin(), fatti.cend());
        nomi.sort();
        QCOMPARE(nomi, riempiti);
        const QString uscita = m_dir.filePath(QStringLiteral("piu-out.docx"));
        QVERIFY2(doc.Salva(uscita), qPrintable(doc.Errore()));
        ElaboratoreTesti letto;
        QVERIFY2(letto.Apri(uscita), qPrintable(letto.Errore()));
        QStringList letti;
        // Goes through the names as the document lists them, repeated ones included, so the order
        // of the bookmarks is checked together with their texts.
        for (const QString& s : letto.Segnalibri())
            letti << s + u'=' + letto.Testo(s);
        QCOMPARE(letti, attesi);
    }

    // A hostile template stays harmless: entry names that climb out of the folder are only names
    // inside the new package, and an external entity is never fetched.
    void modelloOstileInnocuo()
    {
        // A folder of its own, two levels deep: from a/b the name "../../fuori.txt" leads to this
        // root, so an escaped file would land where the checks below look and would still be
        // removed with the folder.
        QTemporaryDir radice;
        const QString cartella = radice.filePath(QStringLiteral("a/b"));
        QVERIFY(QDir().mkpath(cartella));
        const QString modello = cartella + QStringLiteral("/ostile.docx");
        const QByteArray documento =
            "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY segreto SYSTEM \"file:///etc/passwd\">]>"
            "<w:document " + NsW + "><w:body><w:p><w:r><w:t>&segreto;</w:t></w:r>"
            "<w:bookmarkStart w:id=\"1\" w:name=\"SOggetto\"/><w:bookmarkEnd w:id=\"1\"/></w:p></w:body></w:document>";
        QVERIFY(ScriviZip(modello, {{QStringLiteral("[Content_Types].xml"), TipiContenuto(false)},
                                    {QStringLiteral("word/document.xml"), documento},
                                    {QStringLiteral("../../fuori.txt"), "fuori"},
                                    {radice.filePath(QStringLiteral("assoluto.txt")), "assoluto"}}));
        ElaboratoreTesti doc;
        // The reference to the external entity must not make the template unusable: it opens, and
        // its bookmark can be filled as usual.
        QVERIFY2(doc.Apri(modello), qPrintable(doc.Errore()));
        QVERIFY(doc.ImpostaTesto(QStringLiteral("SOggetto"), QStringLiteral("Oggetto")));
        const QString uscita = cartella + QStringLiteral("/uscita.docx");
        QVERIFY2(doc.Salva(uscita), qPrintable(doc.Errore()));

        // entryList sorts by name, so the order is fixed. The list also shows that Salva left no
        // temporary file beside the result.
        QCOMPARE(QDir(cartella).entryList(QDir::Files), (QStringList{QStringLiteral("ostile.docx"),
                                                                     QStringLiteral("uscita.docx")}));
        QVERIFY(!QFileInfo::exists(radice.filePath(QStringLiteral("fuori.txt"))));
        QVERIFY(!QFileInfo::exists(radice.filePath(QStringLiteral("assoluto.txt"))));
        const QByteArray parte = VoceZip(uscita, QStringLiteral("word/document.xml"));
        // On Unix systems "root:" normally begins an entry of the file named by the entity; where
        // that file does not exist, the check simply holds.
        QVERIFY2(!parte.contains("root:"), parte.constData());
        ElaboratoreTesti letto;
        QVERIFY2(letto.Apri(uscita), qPrintable(letto.Errore()));
        QCOMPARE(letto.Testo(QStringLiteral("SOggetto")), QStringLiteral("Oggetto"));
        // The odd entry is carried over under its own name with its bytes unchanged, like every
        // other part that was not edited.
        QCOMPARE(VoceZip(uscita, QStringLiteral("../../fuori.txt")), QByteArray("fuori"));
    }

private:
    // Created with the test object and deleted with all its contents when the object goes. All
    // slots but the last share it, so a new test needs file names of its own; the check on
    // "mai.docx" relies on no other test writing it.
    QTemporaryDir m_dir;
};

// Runs with a QCoreApplication and so needs no display. The class is declared in a .cpp file,
// which is why its moc output is included right after.
QTEST_GUILESS_MAIN(TestElaboratoreTesti)
#include "TestElaboratoreTesti.moc"
