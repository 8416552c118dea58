#pragma once

// The settings of a complete config.cfg, as the tests of the configuration and of its dialog use them.

#include "config/Configurazione.h"
#include "data/Connessione.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// The program's folder for one test: a new temporary folder holding config.cfg, the settings cleared;
// the program's own folder again when it goes.
struct CartellaImpostazioni : QTemporaryDir
{
    CartellaImpostazioni()
    {
        ImpostaCartellaConfigurazione(path());
        AzzeraConfigurazione();
    }
    ~CartellaImpostazioni() { ImpostaCartellaConfigurazione({}); }
};

// The bytes of config.cfg, empty when there is none.
inline QByteArray Contenuto()
{
    QFile f(PercorsoConfigurazione());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Completa()
{
    ProviderDovi = "SQLite";
    NomeDbDovi = "dovi.sqlite";
    TabBinaryDoc = "TbBinary";
    NS_DD_Dovi = "/srv/db";
    Documents_Path_Dovi = "/home/mrossi/Archivio";
    ImageViewer_Path = "/usr/bin/eog";
    StringaConnessione = CreaStringaConnessione(ProviderDovi, NomeDbDovi, NS_DD_Dovi);
}
