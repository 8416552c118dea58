#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files the program writes replace the old copy whole or not at all, a failed write is never reported
// as success, and a write never lands anywhere but at the name it was given.
//
// The new content goes to a short hidden file in the same folder, which is renamed over the name once
// complete. A rename replaces the folder entry itself: a symbolic link planted at the name (in a shared
// job-order folder, say) is replaced by the new file and its target is left alone. QSaveFile cannot be
// used for this: it follows such a link and overwrites its target. A file the user may not write (made
// read-only, or another user's) is not replaced.
//
// The hidden copy is named ".dovi-" machine "-" boot "-" pid "-" random (the first two are short
// fingerprints of this machine and of its current boot) and is locked (flock) while it is written. A
// writer killed half-way leaves its copy behind; the next save in that folder removes it once it knows
// the copy stale: written on this machine, by a process that is gone (an earlier boot, or a pid that no
// longer runs), with its lock free. A copy written on another machine is left to that machine: its
// process cannot be asked after, and over a network share a lock may be seen by one machine only.
class FileSostitutivo
{
public:
    explicit FileSostitutivo(const QString& percorso);
    // A copy that was not confirmed is removed; the old file stays as it was.
    ~FileSostitutivo();
    FileSostitutivo(const FileSostitutivo&) = delete;
    FileSostitutivo& operator=(const FileSostitutivo&) = delete;

    // Removes the stale copies of the folder, then creates the hidden copy, without Qt's buffer so that a
    // failed write shows in its result. False, with the reason, when the file may not be replaced or the
    // copy cannot be created.
    bool Apri(QString* motivo = nullptr);
    // Where the content goes once open.
    QFile& File() { return m_file; }
    // Puts the copy at the name when every write so far succeeded; `durevole`: only once its content
    // reached the disk, and the new name too (the folder is flushed after the rename). Otherwise the copy
    // goes and the reason is given; a folder that could not be flushed is reported too, with the new file
    // already at the name.
    bool Conferma(bool durevole, QString* motivo = nullptr);

private:
    // A write that the disk takes only in part goes on with the rest, so that it ends with the
    // system's reason (a full disk) rather than a short count that says nothing.
    class FileFinoInFondo final : public QFile
    {
    protected:
        qint64 writeData(const char* dati, qint64 n) override;
    };

    bool Fallita(const QString& causa, QString* motivo);

    QByteArray m_percorso;
    QByteArray m_cartella;
    QByteArray m_temporaneo;
    FileFinoInFondo m_file;
    int m_fd = -1;
};

// The file at `percorso` becomes `dati`, whole, on the disk, or stays as it was (false, with the reason).
bool ScriviFileIntero(const QString& percorso, const QByteArray& dati, QString* motivo = nullptr);
