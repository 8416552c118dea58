/*
 * Keeps the process-wide choice of scanner and encodes scanned pages as TIFF. ScriviTiff writes
 * through a FileSostitutivo, so a failure before Conferma drops the hidden copy and leaves the old
 * file alone.
 */
#include "platform/Scanner.h"

#include "platform/ScritturaFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

// The SANE scanner, in ScannerSane.cpp.
Scanner& ScannerSane();

namespace {
// A plain pointer without a lock: set it while no other thread may be calling Corrente.
Scanner* g_sostituto = nullptr;
}

Scanner& Scanner::Corrente()
{
    return g_sostituto ? *g_sostituto : ScannerSane();
}

void Scanner::Imposta(Scanner* scanner) { g_sostituto = scanner; }

bool ScriviTiff(const QImage& immagine, const QString& percorso, QString* motivo)
{
    const auto fallito = [&](const QString& perche) {
        // Both values go in one arg call, so a "%2" inside the path is not taken for a
        // placeholder.
        if (motivo)
            *motivo = QStringLiteral("Impossibile scrivere il file \"%1\": %2.").arg(QDir::toNativeSeparators(percorso), perche);
        return false;
    };
    const QFileInfo cartella(QFileInfo(percorso).absolutePath());
    if (!cartella.isDir())
        return fallito(QStringLiteral("la cartella non esiste"));
    FileSostitutivo file(percorso);
    QString perche;
    // The folder is asked only after a failure: a read-only file in a writable folder keeps Apri's
    // own reason.
    if (!file.Apri(&perche))
        return fallito(cartella.isWritable() ? perche : QStringLiteral("la cartella non è scrivibile"));
    QImageWriter scrittore(&file.File(), "tiff");
    scrittore.setCompression(1); // LZW
    if (!scrittore.write(immagine)) {
        // The TIFF writer tells nothing of a write the file refused (its reason is "Unknown error"):
        // the file's own reason comes first.
        if (file.File().error() != QFileDevice::NoError)
            return fallito(file.File().errorString());
        return fallito(scrittore.error() == QImageWriter::UnknownError
                           ? QStringLiteral("la pagina non può essere codificata in formato TIFF")
                           : scrittore.errorString());
    }
    // Can also fail after the rename, when the folder cannot be flushed: the new page is then
    // already in place.
    if (!file.Conferma(true, &perche))
        return fallito(perche);
    return true;
}
