#pragma once

#include <QString>
#include <atomic>
#include <functional>

class QImage;
class QWidget;

// How a scan ended. The reason is an Italian sentence for the user.
struct EsitoScansione
{
    enum Stato { Riuscita, Annullata, Fallita };
    Stato stato = Fallita;
    QString motivo;

    bool Riuscito() const { return stato == Riuscita; }
};

// One page from a scanner into a TIFF file.
class Scanner
{
public:
    virtual ~Scanner() = default;

    // Scans one page from the device (empty: the first device found) into the TIFF file, which is
    // replaced whole or not at all. Blocks until the page is written: call it from a worker thread.
    // `avanzamento` gets the percentage done (-1 while the page length is unknown) from that same
    // thread; `annulla` is watched between reads and makes the scan stop with Annullata.
    virtual EsitoScansione Scansiona(const QString& dispositivo, const QString& percorso,
                                     const std::function<void(int percentuale)>& avanzamento,
                                     const std::atomic<bool>& annulla) = 0;

    static Scanner& Corrente();
    // Replaces the process-wide instance (tests); nullptr goes back to the SANE one. Not owned.
    static void Imposta(Scanner* scanner);
};

// The helper program that runs the SANE scans: dovi-scansione beside the program unless a test
// names another (empty: back to that one).
void ImpostaProgrammaScansione(const QString& percorso);

// Scans on a worker thread behind a modal progress dialog whose "Annulla" stops the scan; the
// windows keep drawing meanwhile. Returns when the worker has finished.
EsitoScansione ScansionaConAvanzamento(QWidget* proprietario, const QString& dispositivo,
                                       const QString& percorso);

// objectName of that progress dialog.
inline constexpr auto NomeAvanzamentoScansione = "AvanzamentoScansione";

// Writes the image as a TIFF file (LZW), replacing the file whole or not at all. False with an
// Italian sentence naming the file and the reason.
bool ScriviTiff(const QImage& immagine, const QString& percorso, QString* motivo);
