#pragma once

// Registers the windows' pictures (they live in a static library, so nothing pulls them in by itself).
void InizializzaRisorseFinestre();
