#pragma once

// Which registration step the window offers: the lamps and the enabled controls derived from the
// working state, the completeness of the catalogue and the user. Pure data; the window applies it.

#include <QString>
#include <optional>

// Lamp colours, in the 0x00BBGGRR form of the colour helper.
inline constexpr quint32 LampadaSpenta = 0x80000004; // step not open (menu background)
inline constexpr quint32 LampadaDaFare = 0xFF0000;   // step to do now (blue)
inline constexpr quint32 LampadaFatta = 0xFFFF00;    // step done (cyan)

struct SituazioneProcesso
{
    QString stato;             // the working state as stored
    bool completo = false;     // mandatory fields and at least one recipient
    bool segreteria = false;   // the secretariat's user
    bool inIngresso = false;   // OptIn of the current tab is selected
    bool autoreORedattore = false; // the user wrote or signed the document as loaded
};

// What one decision sets; an empty value leaves the control as it is.
struct EsitoProcesso
{
    int riga = 0; // the rule that applied, 1 to 10
    std::optional<quint32> prenotazione, composizione, associazione, trasmissione; // lamp colours
    std::optional<bool> campi;       // the fourteen catalogue and distribution inputs
    std::optional<bool> scorciatoie; // "..." and "io" buttons
    std::optional<bool> modello;     // txtModello
    std::optional<bool> componi;     // the four compose buttons and the model arrows
    std::optional<bool> prenota, scansiona, associa, trasmetti;
    bool etichettaNera = false; // the number label's text turns black
};

// The first rule that holds, or none (the controls then keep what they had).
std::optional<EsitoProcesso> DecisioneProcesso(const SituazioneProcesso& s);

// The number label's colours for a document's visibility level (0 when the pair is unknown).
struct ColoriEtichetta
{
    quint32 sfondo;
    quint32 testo;
};
ColoriEtichetta ColoriVisibilita(qint64 livello);
