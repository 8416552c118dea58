/*
 * Writes small zip packages for tests and reads them back through QuaZip. ScriviDocx and ScriviOdt
 * wrap a body fragment in the XML parts of a document and pass them to ScriviZip, which stores the
 * parts in the order of the list. The fragments go in as they are, without escaping, so the caller
 * supplies well-formed XML. LeggiZip and VoceZip open the archive anew at each call and give an
 * empty result when it cannot be opened.
 */
#include "support/ZipProva.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

bool ScriviZip(const QString& percorso, const QList<Parte>& parti, bool mimetypeSenzaCompressione)
{
    QuaZip zip(percorso);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Parte& p : parti) {
        QuaZipFile f(&zip);
        // Method 0 and level 0 store the part uncompressed, the form OpenDocument asks for its
        // mimetype entry; other parts take QuaZip's default compression.
        const bool piatto = mimetypeSenzaCompressione && p.nome == QLatin1String("mimetype");
        if (!(piatto ? f.open(QIODevice::WriteOnly, QuaZipNewInfo(p.nome), nullptr, 0, 0, 0)
                     : f.open(QIODevice::WriteOnly, QuaZipNewInfo(p.nome))))
            return false;
        f.write(p.dati);
        f.close();
    }
    // Closing writes the central directory, without which the archive is not readable, so the
    // error is checked only after it.
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

// Only the last part gets the declared size; those before it are written normally.
bool ScriviZipDimensioneFalsa(const QString& percorso, const QList<Parte>& parti, qint64 dimensioneDichiarata)
{
    if (parti.isEmpty() || !ScriviZip(percorso, parti.mid(0, parti.size() - 1)))
        return false;
    QuaZip zip(percorso);
    // With one part the first step left an archive without entries, which is created again here;
    // with three, the first two are already stored and the third is added.
    if (!zip.open(parti.size() > 1 ? QuaZip::mdAdd : QuaZip::mdCreate))
        return false;
    const Parte& ultima = parti.last();
    // qCompress gives a zlib stream behind a four-byte length: its deflate data lies between the
    // two-byte header and the four-byte checksum.
    const QByteArray zlib = qCompress(ultima.dati);
    // Of a 30-byte qCompress result this keeps the 20 bytes from position 6.
    const QByteArray grezzi = zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    QuaZipNewInfo info(ultima.nome);
    info.uncompressedSize = dimensioneDichiarata;
    QuaZipFile f(&zip);
    // The final `true` asks for raw mode: the bytes are stored as already compressed and the
    // uncompressed size is taken from `info` instead of being counted. That is how the false size
    // reaches the archive.
    if (!f.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION, true))
        return false;
    f.write(grezzi);
    f.close();
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

QList<VoceLetta> LeggiZip(const QString& percorso)
{
    QList<VoceLetta> voci;
    QuaZip zip(percorso);
    if (!zip.open(QuaZip::mdUnzip))
        return voci;
    for (bool c = zip.goToFirstFile(); c; c = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        QuaZipFile f(&zip);
        f.open(QIODevice::ReadOnly);
        // The method is 0 for a stored entry and 8 for a deflated one, so a test can check how a
        // part was written.
        voci << VoceLetta{info.name, f.readAll(), info.method};
    }
    return voci;
}

// A missing entry and an empty one both give an empty array; LeggiZip tells them apart by name.
QByteArray VoceZip(const QString& percorso, const QString& voce)
{
    QuaZip zip(percorso);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(voce))
        return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

const QByteArray NsW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A template differs from a document only in this type, `template.main+xml` against
// `document.main+xml`; the main part is word/document.xml in both.
QByteArray TipiContenuto(bool modello)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.") +
           (modello ? "template" : "document") + ".main+xml\"/></Types>";
}

bool ScriviDocx(const QString& percorso, const QByteArray& corpo, bool modello, const QByteArray& intestazione)
{
    QList<Parte> parti{{QStringLiteral("[Content_Types].xml"), TipiContenuto(modello)},
                       {QStringLiteral("word/document.xml"),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document " + NsW +
                            "><w:body>" + corpo + "</w:body></w:document>"}};
    if (!intestazione.isEmpty())
        parti << Parte{QStringLiteral("word/header1.xml"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr " + NsW + ">" + intestazione + "</w:hdr>"};
    return ScriviZip(percorso, parti);
}

namespace {
const QByteArray NsOdf = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
} // namespace

bool ScriviOdt(const QString& percorso, const QByteArray& testo, bool modello)
{
    // The same type goes into the mimetype part and the manifest, so the two agree. mimetype is
    // first in the list, and so in the archive, as OpenDocument requires.
    const QByteArray tipo = modello ? "application/vnd.oasis.opendocument.text-template"
                                    : "application/vnd.oasis.opendocument.text";
    return ScriviZip(percorso,
                     {{QStringLiteral("mimetype"), tipo},
                      {QStringLiteral("META-INF/manifest.xml"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                       "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                       "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"" +
                           tipo + "\"/></manifest:manifest>"},
                      {QStringLiteral("content.xml"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + NsOdf +
                           "><office:body><office:text>" + testo +
                           "</office:text></office:body></office:document-content>"}});
}
