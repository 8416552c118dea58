#pragma once

// Stored files: moving a file between the disk and the DOCoggetto column of TbBinary or tbModelli,
// in chunks, never holding the whole file in memory.

#include "data/Connessione.h"

#include <QList>
#include <QString>
#include <functional>

inline constexpr qint64 DimensioneBlocco = 32768;

// The chunks of a transfer of n bytes: first n % 32768 bytes (left out when 0), then whole chunks.
QList<qint64> SequenzaBlocchi(qint64 n);

// Called with the size of every chunk moved, in order (tests watch the sequence). Empty by default.
extern std::function<void(qint64 dimensione)> OsservatoreBlocchi;

// What storing a file came to; true only when the file is stored.
struct EsitoSalvataggio
{
    enum class Caso { Salvato, Rifiutato, RigaAssente };
    Caso caso = Caso::Rifiutato;

    // The row the file belongs to is not there (any more): nothing was written and nothing said, the
    // caller tells the user.
    bool RigaAssente() const { return caso == Caso::RigaAssente; }
    operator bool() const { return caso == Caso::Salvato; }
};

// Stores the file into the row `chiave` (NrProtocollo) of the table, with its extension in TipoDoc.
// For TbBinary the document's row is replaced first (inside the same transaction), named with the
// document's protocol label; the document must still be in the register, and a removal that comes
// meanwhile waits for the store and then takes the new file with the rest. A missing register row or
// template row gives RigaAssente. A file that cannot be read, is empty or is too large, and any error,
// show "Errore imprevisto: ..." and give Rifiutato. Unless stored, nothing changes.
EsitoSalvataggio SalvaFileInTabella(const QString& percorso, const QString& estensione,
                                    const QString& tabella, const QString& chiave,
                                    Connessione& cn = CnPrincipale);

// Writes the file into the DOCoggetto column of the row; false for an empty or unreadable file
// (the column is then left as it was). Throws ErroreDatabase on database errors.
bool CaricaFileInCampo(Connessione& cn, const QString& percorso, const QString& tabella, qint64 chiave);

// Writes the stored content of the row's DOCoggetto to the file (an empty file when there is none).
// The file is replaced whole or not at all; false when it could not be written.
bool EstraiFileDaCampo(Connessione& cn, const QString& tabella, qint64 chiave, const QString& percorso);
