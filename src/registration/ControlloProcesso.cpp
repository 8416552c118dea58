/*
 * Maps a document's working state, its completeness and the user's role to lamp colours and
 * enabled controls. DecisioneProcesso tries the rules from top to bottom and records the number of
 * the one that applied in riga. It changes nothing itself: an optional left empty tells the window
 * to leave that control alone. ColoriVisibilita is a separate lookup for the number label.
 */
#include "registration/ControlloProcesso.h"

std::optional<EsitoProcesso> DecisioneProcesso(const SituazioneProcesso& s)
{
    const QString& st = s.stato;
    const bool c = s.completo;
    const bool S = s.segreteria;
    const bool fuori = !s.inIngresso;
    constexpr quint32 g = LampadaSpenta, b = LampadaDaFare, y = LampadaFatta;
    EsitoProcesso e;
    const auto lampade = [&e](quint32 p, quint32 co, quint32 a, quint32 t) {
        e.prenotazione = p;
        e.composizione = co;
        e.associazione = a;
        e.trasmissione = t;
    };
    const auto passi = [&e](bool modello, bool componi, bool prenota, bool scansiona, bool associa,
                            bool trasmetti) {
        e.modello = modello;
        e.componi = componi;
        e.prenota = prenota;
        e.scansiona = scansiona;
        e.associa = associa;
        e.trasmetti = trasmetti;
    };

    if (st == QLatin1String("Compilato") && !c) {
        e.riga = 1;
        lampade(g, g, g, g);
        e.campi = true;
        passi(false, false, false, false, false, false);
    } else if (st == QLatin1String("Compilato")) {
        e.riga = 2;
        lampade(b, g, g, g);
        e.campi = true;
        passi(false, false, true, false, false, false);
    } else if (st == QLatin1String("Prenotato") && c) {
        // The only rule that looks at the direction. For the secretariat an incoming document
        // opens scanning and association but not composing; for another user an outgoing one opens
        // the model and composing alone.
        e.riga = 3;
        lampade(g, b, S ? b : g, g);
        e.campi = e.scorciatoie = true;
        passi(fuori, fuori, false, S, S, false);
        e.etichettaNera = true;
    } else if (st == QLatin1String("Composto") && c) {
        e.riga = 4;
        lampade(g, y, b, g);
        e.campi = e.scorciatoie = true;
        passi(true, true, false, S, true, false);
    } else if (st == QLatin1String("Scansionato") && c) {
        e.riga = 5;
        lampade(g, y, b, g);
        e.campi = e.scorciatoie = true;
        passi(false, true, false, S, true, false);
    } else if (st == QLatin1String("Associato") && c) {
        e.riga = 6;
        lampade(g, y, y, b);
        e.campi = true;
        e.scorciatoie = false;
        passi(false, true, false, S, true, true);
    } else if (st == QLatin1String("Distribuito") && c) {
        e.riga = 7;
        lampade(g, g, g, g);
        e.campi = e.scorciatoie = false;
        passi(false, false, false, false, false, false);
    } else if (st == QLatin1String("Ri-Compilato") && !c) {
        // No lamps or step buttons are set except trasmetti, so the rest keeps its earlier look.
        e.riga = 8;
        e.campi = e.scorciatoie = true;
        e.trasmetti = false;
    } else if ((st == QLatin1String("Riassociato") || st == QLatin1String("Ri-Compilato")) && c) {
        e.riga = 9;
        e.campi = e.scorciatoie = true;
        // Only ever switched on: for other users associa stays empty, which keeps the button as it
        // was rather than disabling it.
        if (s.autoreORedattore)
            e.associa = true;
        e.trasmetti = true;
    } else if ((st == QLatin1String("Eliminato") || st == QLatin1String("Annullato") ||
                st == QLatin1String("Ri-distribuito")) &&
               c) {
        e.riga = 10;
        e.campi = e.scorciatoie = false;
        e.trasmetti = false;
    } else {
        // Reached also by a known state with the wrong completeness, such as "Composto" with
        // completo false.
        return std::nullopt;
    }
    return e;
}

// Pairs are background, then text, in 0x00BBGGRR order: level 1 is black on red, level 2 red on
// yellow, level 3 red on green. Other levels get red on the menu background.
ColoriEtichetta ColoriVisibilita(qint64 livello)
{
    switch (livello) {
    case 1:
        return {0x0000FF, 0x000000};
    case 2:
        return {0x00FFFF, 0x0000FF};
    case 3:
        return {0x00C000, 0x0000FF};
    default:
        return {0x80000004, 0x0000FF};
    }
}
