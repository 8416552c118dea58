#pragma once

// The settings of a complete config.cfg, as the tests of the configuration and of its dialog use them.

#include "config/Configurazione.h"
#include "data/Connessione.h"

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
