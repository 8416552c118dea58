#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Files the program writes replace the old copy whole or not at all, and a failed write is never
// reported as success. QSaveFile alone does not promise that: a buffered QSaveFile (Qt 6.4) commits
// after its final flush failed, so on a full disk a small file came out empty and commit() said true.

// Opens the file for writing without Qt's buffer, so that every write reaches the disk at once and a
// failure shows in its result. False, with the reason, when it cannot be opened.
bool ApriScrittura(QSaveFile& file, QString* motivo = nullptr);

// Commits the file only when every write so far succeeded and its content reached the disk; otherwise
// the new content is thrown away, the old file stays as it was and the reason is given.
bool ConfermaScrittura(QSaveFile& file, QString* motivo = nullptr);

// The file at `percorso` becomes `dati`, whole, or stays as it was (false, with the reason).
bool ScriviFileIntero(const QString& percorso, const QByteArray& dati, QString* motivo = nullptr);
