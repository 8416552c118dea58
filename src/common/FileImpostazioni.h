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

// Reads the file into its items: UTF-8, or Windows-1252 when the file as a whole is not valid UTF-8 (the
// files of the Windows installations were written in that code page). False, with the reason, when it
// cannot be opened or read, or is not a regular file (a device, a FIFO) of at most
// DimensioneMassimaImpostazioni bytes.
bool LeggiFileImpostazioni(const QString& percorso, QList<VoceImpostazione>& voci, QString* errore = nullptr);

// Why the value cannot be written so that VociImpostazioni reads it back whole, as the end of a
// sentence that names it ("il valore di X" + the reason); the empty text when it can. A line break or
// another control character would end the line or hide in it; a comma is written inside quotes, which
// leaves no way to write a value that holds both a comma and a double quote.
QString ValoreNonRileggibile(const QString& valore);

// Replaces the file whole with one "Chiave = valore" line per pair, CR LF ended, in UTF-8 (an old copy
// is kept intact when the writing fails); a line whose value holds a comma is written between double
// quotes. False, with the reason, when it cannot be written or a value could not be read back
// (ValoreNonRileggibile), and then the file is left as it was.
bool ScriviFileImpostazioni(const QString& percorso, const QList<QPair<QString, QString>>& righe,
                            QString* errore = nullptr);
