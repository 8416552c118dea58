/*
 * Picks the scanner that serves the program's scans and turns a finished image into a TIFF on
 * disk. Callers of Corrente get the replacement given to Imposta, or the SANE scanner while the
 * shared pointer is null. ScriviTiff encodes into a QSaveFile, so the old file stays in place
 * until ConfermaScrittura commits.
 */
#include "platform/Scanner.h"

#include "platform/ScritturaFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

// The SANE scanner, in ScannerSane.cpp.
Scanner& ScannerSane();

namespace {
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
        if (motivo)
            *motivo = QStringLiteral("Impossibile scrivere il file \"%1\": %2.").arg(QDir::toNativeSeparators(percorso), perche);
        return false;
    };
    const QFileInfo cartella(QFileInfo(percorso).absolutePath());
    if (!cartella.isDir())
        return fallito(QStringLiteral("la cartella non esiste"));
    QSaveFile file(percorso);
    QString perche;
    if (!ApriScrittura(file, &perche))
        return fallito(cartella.isWritable() ? perche : QStringLiteral("la cartella non è scrivibile"));
    QImageWriter scrittore(&file, "tiff");
    scrittore.setCompression(1); // LZW
    // Returning here without a commit lets the QSaveFile destructor drop the temporary copy.
    if (!scrittore.write(immagine))
        return fallito(scrittore.errorString());
    if (!ConfermaScrittura(file, &perche))
        return fallito(perche);
    return true;
}
