#pragma once

// The demonstration data of a new database.

#include "data/Connessione.h"

#include <QList>
#include <QPair>
#include <QString>

struct PasswordDemo
{
    QString utente;
    QString password; // in clear: shown once to whoever created the database, stored only as a hash
};

// Fills the empty tables with users, companies, job orders and their phases, document classes,
// templates and a register of documents with their files and distributions. `utenteDemo` is the
// login name that is added as a user of unit "ITM", so that it logs in automatically.
// Every active user gets a fresh random password, returned here. Throws ErroreDatabase, and then
// nothing of the data stays.
QList<PasswordDemo> CaricaDatiDemo(Connessione& cn, const QString& utenteDemo);

// A random password of `lunghezza` characters, without look-alike characters.
QString PasswordCasuale(int lunghezza = 10);

// On PostgreSQL the generated keys continue after the highest key inserted explicitly.
void AllineaSequenze(Connessione& cn);
