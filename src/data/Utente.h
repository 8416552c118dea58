#pragma once

#include <QString>

// The logged-in user, set by the login and read by every window and by the statements that touch
// the user's own rows: the program user (an Utenti.Identifier) and the operating-system login name.
extern QString UtenteCorrente;
extern QString UtenteWindows;
