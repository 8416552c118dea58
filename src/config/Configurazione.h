#pragma once

#include <QString>
#include <functional>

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

// Provider values of the two engines.
inline const QString ProviderPostgreSQL = QStringLiteral("PostgreSQL");
inline const QString ProviderSQLite = QStringLiteral("SQLite");

// Folder of config.cfg: the executable's folder unless a test set another.
QString CartellaConfigurazione();
void ImpostaCartellaConfigurazione(const QString& cartella);
QString PercorsoConfigurazione();

// Ensures, reads and tests the file; false when the settings are complete, true when the settings
// dialog had to be shown (it has been closed again when this returns).
bool CaricaConfigurazione();
// Reads the file into the settings and builds both connection strings. False, with a message, when the
// file cannot be read.
bool LeggiConfigurazione();
// Writes the nine settings. False, with a message, when the file cannot be written.
bool SalvaConfigurazione();
// Writes the template with empty values.
bool CreaConfigurazione();
bool ConfigurazioneCompleta();
// "Provider=PostgreSQL;Initial Catalog=N;Data Source=S" for the PostgreSQL provider (exact
// comparison), otherwise "Provider=SQLite;Data Source=S/N".
QString CreaStringaConnessione(const QString& provider, const QString& nomeDb, const QString& server);

// Shows the settings dialog modally; filled in by the dialog's module.
extern std::function<void()> MostraImpostazioniModale;
// Starts the login again (Login.Caricamento(False)); filled in by the login's module.
extern std::function<void(bool richiestaPassword)> AvviaLogin;
// Shows the administrator's menu again; filled in by the login's module.
extern std::function<void()> MostraMenuAmministratore;
// Ends the program (the settings dialog's way out when the main database cannot be reached);
// QCoreApplication::quit() unless replaced.
extern std::function<void()> TerminaProgramma;

// Empties the nine settings and both connection strings (tests, a fresh start).
void AzzeraConfigurazione();
