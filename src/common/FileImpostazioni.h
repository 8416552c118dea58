#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The line format shared by config.cfg and installazione.cfg: "Chiave = valore" lines.

// One item read: the key without its surrounding blanks and in upper case, the value without its
// surrounding blanks.
struct VoceImpostazione
{
    QString chiave;
    QString valore;
    friend bool operator==(const VoceImpostazione&, const VoceImpostazione&) = default;
};

// The items of the text in file order. An item ends at a comma or at the end of a line, leading blanks
// are skipped, an item that begins with a double quote runs to the closing quote (both dropped); the
// item is split at its first "=". Items without "=" (blank lines included) are left out.
QList<VoceImpostazione> VociImpostazioni(const QString& testo);

// Settings files are a few lines long; anything larger is not one.
inline constexpr qint64 DimensioneMassimaImpostazioni = 1024 * 1024;

// Reads the UTF-8 file into its items. False, with the reason, when it cannot be opened or read, or is
// not a regular file (a device, a FIFO) of at most DimensioneMassimaImpostazioni bytes.
bool LeggiFileImpostazioni(const QString& percorso, QList<VoceImpostazione>& voci, QString* errore = nullptr);

// Replaces the file whole with one "Chiave = valore" line per pair, CR LF ended, in UTF-8 (an old copy
// is kept intact when the writing fails). False, with the reason, when it cannot be written.
bool ScriviFileImpostazioni(const QString& percorso, const QList<QPair<QString, QString>>& righe,
                            QString* errore = nullptr);
