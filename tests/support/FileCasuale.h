#pragma once

// Large test files without keeping them in memory, and their fingerprints: the stored-file tests and
// the transfer benchmark write and compare files of many megabytes.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <vector>

// A file of pseudo-random bytes (incompressible, every byte value present), written in pieces; the
// same seed gives the same bytes.
inline bool ScriviFileCasuale(const QString& percorso, qint64 dimensione, quint32 seme)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator gen(seme);
    std::vector<quint32> pezzo(256 * 1024);
    for (qint64 scritti = 0; scritti < dimensione;) {
        gen.fillRange(pezzo.data(), qsizetype(pezzo.size()));
        const qint64 n = std::min<qint64>(dimensione - scritti, qint64(pezzo.size() * sizeof(quint32)));
        if (f.write(reinterpret_cast<const char*>(pezzo.data()), n) != n)
            return false;
        scritti += n;
    }
    return true;
}

// SHA-256 of the file's contents, read in pieces; empty when it cannot be read.
inline QByteArray Impronta(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}
