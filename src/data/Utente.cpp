/*
 * Defines the two user strings, both empty until something assigns them.
 */
#include "data/Utente.h"

QString UtenteCorrente;
QString UtenteWindows;
