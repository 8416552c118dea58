#pragma once

#include "data/Connessione.h"
#include "data/Recordset.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include <cstdio>

// A benchmark's own database on either engine: on SQLite the file `nomeDb` in the working folder, on
// PostgreSQL the database `nomeDb` of the cluster `server` (socket folder:port).

// The options every benchmark on the database takes: --cartella DIR, the working folder (files, the
// SQLite database), made when missing, and --pg SOCKETDIR:PORT, the cluster (else DOVI_TEST_PG).
inline void AggiungiOpzioniBench(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("cartella"), QStringLiteral("Cartella di lavoro (file, database SQLite)."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("pg"), QStringLiteral("Cluster PostgreSQL: cartella del socket:porta."),
                      QStringLiteral("server")});
}

// Their values once parsed; false, with a message, when the folder is missing or cannot be made.
inline bool LeggiOpzioniBench(const QCommandLineParser& parser, QString& cartella, QString& server)
{
    cartella = QDir(parser.value(QStringLiteral("cartella"))).absolutePath();
    if (parser.value(QStringLiteral("cartella")).isEmpty() || !QDir().mkpath(cartella)) {
        std::fprintf(stderr, "--cartella mancante o non creabile\n");
        return false;
    }
    server = parser.value(QStringLiteral("pg"));
    if (server.isEmpty())
        server = qEnvironmentVariable("DOVI_TEST_PG");
    return true;
}

inline QString ProviderBench(Motore motore)
{
    return motore == Motore::PostgreSQL ? ProviderPostgreSQL : ProviderSQLite;
}

inline QString StringaBench(Motore motore, const QString& cartella, const QString& server, const QString& nomeDb)
{
    return CreaStringaConnessione(ProviderBench(motore), nomeDb, motore == Motore::PostgreSQL ? server : cartella);
}

// Makes the database new and empty, so that every run measures the same work (an older SQLite file and
// its journal go; the PostgreSQL database is created afresh), and opens it as CnPrincipale. False when
// it cannot be made or opened. Throws ErroreDatabase when the server refuses the creation.
inline bool CreaDatabaseBench(Motore motore, const QString& cartella, const QString& server, const QString& nomeDb)
{
    if (motore == Motore::SQLite) {
        const QString file = QDir(cartella).filePath(nomeDb);
        for (const char* coda : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(coda));
        // The connection never creates a database file by itself: an empty file is an empty database.
        QFile vuoto(file);
        if (!vuoto.open(QIODevice::WriteOnly))
            return false;
        vuoto.close();
    } else {
        Connessione amministrazione(QStringLiteral("bench-amministrazione"));
        if (!ApriConnessione(amministrazione, QStringLiteral("postgres"), ProviderPostgreSQL,
                             CreaStringaConnessione(ProviderPostgreSQL, QStringLiteral("postgres"), server)))
            return false;
        // The name is the benchmark's own, made from the process id: no outside text reaches the statement.
        Esegui(amministrazione, Sql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nomeDb)));
        Esegui(amministrazione, Sql(QStringLiteral("CREATE DATABASE %1").arg(nomeDb)));
        ChiudiConnessione(amministrazione);
    }
    return ApriConnessione(CnPrincipale, nomeDb, ProviderBench(motore), StringaBench(motore, cartella, server, nomeDb));
}

// Closes CnPrincipale and drops the PostgreSQL database (the SQLite file stays for the caller).
inline void EliminaDatabaseBench(Motore motore, const QString& server, const QString& nomeDb)
{
    ChiudiConnessione(CnPrincipale);
    if (motore != Motore::PostgreSQL)
        return;
    Connessione amministrazione(QStringLiteral("bench-amministrazione"));
    if (ApriConnessione(amministrazione, QStringLiteral("postgres"), ProviderPostgreSQL,
                        CreaStringaConnessione(ProviderPostgreSQL, QStringLiteral("postgres"), server)))
        Esegui(amministrazione, Sql(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nomeDb)));
}
