#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The logged-in user, set by the login and read by every window and by the statements that touch
// the user's own rows: the program user (an Utenti.Identifier) and the operating-system login name.
extern QString UtenteCorrente;
extern QString UtenteWindows;

// The logged-in user is the system administrator, the only one who reaches the administrator's menu.
bool UtenteAmministratore();

// A user's visibility level (Utenti.Visibilita) as read from the database. None when the user has no
// row or the value is Null or not a whole number: such a user reaches no document by level, only those
// addressed to him.
std::optional<int> LivelloVisibilita(const QVariant& valore);
// The user's level read from Utenti on the main connection by that rule: the one reading for every
// place that grants access by level (the tree, the filters' value lists). Errors throw ErroreDatabase.
std::optional<int> LeggiLivelloVisibilita(const QString& utente);
