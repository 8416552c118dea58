#pragma once

// Registers the icons and pictures of the windows. They are compiled into a static library, which
// nothing would otherwise pull into the program; safe to call any number of times.
void InizializzaRisorse();
