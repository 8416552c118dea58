#pragma once

class QWidget;

// Places the window in the middle of its screen (the windows have no owner to centre on).
void CentraFinestra(QWidget* finestra);
// Registers the windows' pictures (they live in a static library, so nothing pulls them in by itself).
void InizializzaRisorseFinestre();
