#pragma once

// A small register on either engine for the registration tests: users, types, job orders,
// companies and one stored document with its recipients.

#include "support/Controlli.h"
#include "support/Programma.h"
#include "support/Prova.h"

#include <QString>
#include <QTest>
#include <QWidget>
#include <QVariant>

class Inserimento;

// The stored document: number 12 of 2011, author "Mario Rossi" (AB), writer "laura bianchi" (CD);
// the users' own initials are "ab" and "CD".
inline constexpr qint32 ChiaveDocumento = 5;
// 60 and 61 characters.
extern const QString Descrizione60;
extern const QString Descrizione61;

struct AmbienteRegistrazione
{
    explicit AmbienteRegistrazione(Motore motore, const QString& utente = QStringLiteral("mario rossi"));
    ~AmbienteRegistrazione();

    // Logs a user in: program user and operating-system name.
    static void Accedi(const QString& utente, const QString& windows = {});

    ProgrammaAzzerato azzerato;
    DialoghiProva dialoghi;
    SistemaProva sistema; // today is 05/03/2007
    DatabaseProva db;
};

void Inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori);
// The working rows, "number|user|windows user|state", ordered.
QStringList RigheLavoro();
// Loads the window for the current document, as the menu does before ReLoad.
Inserimento& CaricaFinestra();

// The test's environment `a` for the engine of the row and a user; skips PostgreSQL without a server.
#define AMBIENTE_UTENTE(utente) AMBIENTE_DELLA_RIGA(AmbienteRegistrazione, utente)
#define AMBIENTE() AMBIENTE_UTENTE(QStringLiteral("mario rossi"))

// A case row once per engine: the test data start with the "motore" column.
template <typename F>
void PerMotore(const char* caso, F&& valori)
{
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
        valori(QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QString::fromUtf8(caso), NomeMotore(m)))) << m);
}
