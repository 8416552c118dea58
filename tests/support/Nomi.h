#pragma once

// Names of people as they may be stored and as they may be typed, for the tests of the letter-case
// rule: each pair is one person.

#include <QList>
#include <QString>

struct NomeInDueModi
{
    const char* caso;
    QString memorizzato; // as Utenti.Identifier holds it
    QString digitato;    // the same person typed in another case
};

inline const QList<NomeInDueModi> NomiInDueModi = {
    {"minuscolo e maiuscolo", QStringLiteral("mario rossi"), QStringLiteral("MARIO ROSSI")},
    {"minuscolo e iniziali", QStringLiteral("mario rossi"), QStringLiteral("Mario Rossi")},
    {"lettera accentata iniziale", QStringLiteral("élise martin"), QStringLiteral("Élise Martin")},
    {"tilde", QStringLiteral("Ñoño"), QStringLiteral("ñOÑO")},
    {"dieresi", QStringLiteral("Öztürk"), QStringLiteral("öZTÜRK")},
    {"apostrofo", QStringLiteral("gianni d'angelo"), QStringLiteral("Gianni D'Angelo")},
    {"i con il punto", QStringLiteral("İlker Yılmaz"), QStringLiteral("ilker yılmaz")},
};
