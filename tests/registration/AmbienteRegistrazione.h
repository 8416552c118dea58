#pragma once

// A small register on either engine for the registration tests: users, types, job orders,
// companies and one stored document with its recipients.

#include "support/Prova.h"

#include <QString>
#include <QTest>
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

    // Everything the registration keeps between windows back to its first state.
    static void Reimposta();
    // Logs a user in: program user and operating-system name.
    static void Accedi(const QString& utente, const QString& windows = {});

    DialoghiProva dialoghi;
    SistemaProva sistema; // today is 05/03/2007
    DatabaseProva db;
};

void Inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori);
// The working rows, "number|user|windows user|state", ordered.
QStringList RigheLavoro();
// Loads the window for the current document, as the menu does before ReLoad.
Inserimento& CaricaFinestra();

// A case row once per engine: the test data start with the "motore" column.
template <typename F>
void PerMotore(const char* caso, F&& valori)
{
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
        valori(QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QString::fromUtf8(caso), NomeMotore(m)))) << m);
}
