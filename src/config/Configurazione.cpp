#include "config/Configurazione.h"

#include "common/FileImpostazioni.h"
#include "platform/Dialoghi.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ProviderDovi;
QString NomeDbDovi;
QString TabBinaryDoc;
QString NS_DD_Dovi;
QString ProviderStorico;
QString NomeDbStorico;
QString NS_DD_Storico;
QString Documents_Path_Dovi;
QString ImageViewer_Path;
QString StringaConnessione;
QString StringaConnessioneStorico;

std::function<void(bool richiestaPassword)> AvviaLogin;
std::function<void()> MostraMenuAmministratore;
std::function<void()> TerminaProgramma = [] { QCoreApplication::quit(); };

namespace {

QString g_cartella;

struct Impostazione
{
    const char* chiave;
    QString* valore;
};

// The nine keys as written, in the order of the file.
const Impostazione Impostazioni[] = {
    {"ProviderDovi", &ProviderDovi},         {"NomeDbDovi", &NomeDbDovi},
    {"TabBinaryDoc", &TabBinaryDoc},         {"NS_DD_Dovi", &NS_DD_Dovi},
    {"ProviderStorico", &ProviderStorico},   {"NomeDbStorico", &NomeDbStorico},
    {"NS_DD_Storico", &NS_DD_Storico},       {"Documents_Path_Dovi", &Documents_Path_Dovi},
    {"ImageViewer_Path", &ImageViewer_Path},
};

QList<QPair<QString, QString>> Righe(bool vuote)
{
    QList<QPair<QString, QString>> righe;
    for (const auto& i : Impostazioni)
        righe << qMakePair(QString::fromLatin1(i.chiave), vuote ? QString() : *i.valore);
    return righe;
}

void MostraErrore(const char* azione, const QString& motivo)
{
    Dialoghi::Corrente().Messaggio(QStringLiteral("Impossibile %1 il file di configurazione '%2': %3.")
                                       .arg(QLatin1String(azione), PercorsoConfigurazione(), motivo),
                                   TitoloErrore, Icona::Critica);
}

} // namespace

void AzzeraConfigurazione()
{
    for (const auto& i : Impostazioni)
        i.valore->clear();
    StringaConnessione.clear();
    StringaConnessioneStorico.clear();
}

QString CartellaConfigurazione()
{
    return g_cartella.isEmpty() ? QCoreApplication::applicationDirPath() : g_cartella;
}

void ImpostaCartellaConfigurazione(const QString& cartella)
{
    g_cartella = cartella;
}

QString PercorsoConfigurazione()
{
    return CartellaConfigurazione() + QStringLiteral("/config.cfg");
}

bool CaricaConfigurazione()
{
    const QString percorso = PercorsoConfigurazione();
    // A file that could not be created is not read: its message has been shown, the settings stay as
    // they are and the dialog lets the user see them.
    const bool leggibile = QFileInfo::exists(percorso) || CreaConfigurazione();
    if (leggibile)
        LeggiConfigurazione();
    if (ConfigurazioneCompleta())
        return false;
    if (MostraImpostazioniModale)
        MostraImpostazioniModale();
    return true;
}

bool LeggiConfigurazione()
{
    QList<VoceImpostazione> voci;
    QString motivo;
    if (!LeggiFileImpostazioni(PercorsoConfigurazione(), voci, &motivo)) {
        MostraErrore("leggere", motivo);
        return false;
    }
    for (const VoceImpostazione& voce : voci)
        for (const auto& i : Impostazioni)
            if (voce.chiave == QString::fromLatin1(i.chiave).toUpper())
                *i.valore = voce.valore;
    StringaConnessione = CreaStringaConnessione(ProviderDovi, NomeDbDovi, NS_DD_Dovi);
    StringaConnessioneStorico = CreaStringaConnessione(ProviderStorico, NomeDbStorico, NS_DD_Storico);
    return true;
}

bool SalvaConfigurazione()
{
    QString motivo;
    if (ScriviFileImpostazioni(PercorsoConfigurazione(), Righe(false), &motivo))
        return true;
    MostraErrore("scrivere", motivo);
    return false;
}

bool CreaConfigurazione()
{
    QString motivo;
    if (ScriviFileImpostazioni(PercorsoConfigurazione(), Righe(true), &motivo))
        return true;
    MostraErrore("creare", motivo);
    return false;
}

bool ConfigurazioneCompleta()
{
    for (const QString* valore : {&ProviderDovi, &StringaConnessione, &NomeDbDovi, &TabBinaryDoc, &NS_DD_Dovi,
                                  &Documents_Path_Dovi, &ImageViewer_Path})
        if (valore->isEmpty())
            return false;
    return true;
}

QString CreaStringaConnessione(const QString& provider, const QString& nomeDb, const QString& server)
{
    if (provider == ProviderPostgreSQL)
        return QStringLiteral("Provider=PostgreSQL;Initial Catalog=") + nomeDb +
               QStringLiteral(";Data Source=") + server;
    return QStringLiteral("Provider=SQLite;Data Source=") + server + u'/' + nomeDb;
}
