#pragma once

// The scan itself, through libsane, as the helper program dovi-scansione runs it.

#include "platform/Scanner.h"

// As Scanner::Scansiona, between its own sane_init and sane_exit. `esitoPronto` gets the result
// as soon as it is known, before the device is told that the page has ended.
EsitoScansione ScansioneSane(const QString& dispositivo, const QString& percorso,
                             const std::function<void(int)>& avanzamento, const std::atomic<bool>& annulla,
                             const std::function<void(const EsitoScansione&)>& esitoPronto = {});
