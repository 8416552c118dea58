#pragma once

#include "data/Connessione.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

// The nine settings of config.cfg and the two connection strings built from them.
extern QString ProviderDovi;
extern QString NomeDbDovi;
extern QString TabBinaryDoc;
extern QString NS_DD_Dovi;
extern QString ProviderStorico;
extern QString NomeDbStorico;
extern QString NS_DD_Storico;
extern QString Documents_Path_Dovi;
extern QString ImageViewer_Path;
extern QString StringaConnessione;
extern QString StringaConnessioneStorico;


// Folder of config.cfg: the executable's folder unless a test set another.
QString CartellaConfigurazione();
void ImpostaCartellaConfigurazione(const QString& cartella);
QString PercorsoConfigurazione();

// Ensures, reads and tests the file; false when the settings are complete, true when the settings
// had to be shown with `mostraImpostazioni` (the settings dialog, closed again when it returns).
bool CaricaConfigurazione(const std::function<void()>& mostraImpostazioni);
// Reads the file into the settings and builds both connection strings (CreaStringaConnessione); a value
// that a connection string cannot carry leaves its string empty, with a message. False, with a message,
// when the file cannot be read.
bool LeggiConfigurazione();
// Writes the nine settings. False, with a message, when the file cannot be written.
bool SalvaConfigurazione();
// Writes the template with empty values.
bool CreaConfigurazione();
bool ConfigurazioneCompleta();

// The message for the first value (key, value) that a connection string cannot carry whole; the
// empty text when each can.
QString ValoreNonPortabile(std::initializer_list<std::pair<const char*, const QString*>> valori);
// The message for the first value (key, value) that config.cfg cannot hold so that the next reading
// gives it back whole (ValoreNonRileggibile); the empty text when each can.
QString ValoreNonSalvabile(std::initializer_list<std::pair<const char*, const QString*>> valori);

// Empties the nine settings and both connection strings (tests, a fresh start).
void AzzeraConfigurazione();
