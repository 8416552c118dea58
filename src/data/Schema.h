#pragma once

#include "data/Connessione.h"

#include <QStringList>
#include <optional>
#include <vector>

// The tables of the main database, described once and turned into each engine's DDL.

enum class TipoColonna {
    Chiave,  // integer assigned by the database on insert
    Intero,
    Numero,  // decimal
    Testo,   // case-insensitive text; a width > 0 is enforced by the database
    Data,    // date (PostgreSQL date, ISO text on SQLite)
    Oggetto, // stored file: large object (PostgreSQL oid) or blob (SQLite)
};

struct Colonna
{
    QString nome;
    TipoColonna tipo;
    int larghezza = 0; // for Testo: maximum length, 0 = unlimited
};

struct Indice
{
    QStringList colonne;
    bool unico = false;
};

struct Tabella
{
    QString nome;
    std::vector<Colonna> colonne;
    QStringList chiave; // primary key, empty when none
    std::vector<Indice> indici;

    const Colonna* TrovaColonna(const QString& nome) const; // without case
};

const std::vector<Tabella>& TabelleDovi();
const Tabella* TrovaTabella(const QString& nome); // without case

// Width of a text column: 0 when unlimited or not text; nullopt when the table or column does not exist.
std::optional<int> LarghezzaColonna(const QString& tabella, const QString& colonna);

// The statements that create every table and index on the engine.
QStringList IstruzioniSchema(Motore motore);

// True when the database already holds at least one of the tables.
bool SchemaPresente(Connessione& cn);
// Creates the tables (after dropping them, when sostituisci is set), all in one transaction: on any
// failure the database keeps what it held. Throws ErroreDatabase; refuses a database that holds them
// already unless sostituisci, and a PostgreSQL database whose character type folds the letters A-Z only
// (citext would not follow the program's case rule there). On PostgreSQL the wait for tables that another connection is using ends
// after attesaMassimaMs with a message that says so.
void CreaSchema(Connessione& cn, bool sostituisci, int attesaMassimaMs = 10000);

// Table names taken from the settings go into statements as identifiers: only letters, digits and
// underscore are accepted. Throws ErroreDatabase with a clear message otherwise.
QString IdentificatoreTabella(const QString& nome);
