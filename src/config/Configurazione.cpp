/*
 * Keeps the program's settings in global strings and moves them to and from config.cfg through one
 * table that pairs each key with the address of its string. Start-up enters through
 * CaricaConfigurazione, which creates the file if it is missing, reads it, and calls the dialog
 * when a required value is empty. The connection strings are derived after a reading and are not
 * in the table, so they do not reach the file. Failures to read or write the file are shown to the
 * user here and returned as false.
 */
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
// Derived from provider, name and server: code that changes one of those must rebuild it, as the
// old string otherwise stays in use.
QString StringaConnessione;
QString StringaConnessioneStorico;

namespace {

// Empty means the executable's folder. It is consulted at each call, so a change takes effect from
// the next read or write.
QString g_cartella;

struct Impostazione
{
    const char* chiave;
    // Points at the global itself: reading, saving and clearing through the table act on the live
    // setting.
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
    // The three texts go in with one arg call, so a '%1' inside the path or the reason is not
    // taken for a placeholder.
    Dialoghi::Corrente().Messaggio(QStringLiteral("Impossibile %1 il file di configurazione '%2': %3.")
                                       .arg(QLatin1String(azione), PercorsoConfigurazione(), motivo),
                                   TitoloErrore, Icona::Critica);
}

// The connection string of a provider, database name and server or folder read from the settings; the
// empty text, with a message, when the name or the server cannot stand in it.
QString StringaDalleImpostazioni(const QString& provider, const char* chiaveNome, const QString& nomeDb,
                                 const char* chiaveServer, const QString& server)
{
    const QString motivo = ValoreNonPortabile({{chiaveNome, &nomeDb}, {chiaveServer, &server}});
    if (!motivo.isEmpty()) {
        Dialoghi::Corrente().Messaggio(motivo, TitoloErrore, Icona::Critica);
        // For the main database this empty string also makes ConfigurazioneCompleta fail: a
        // NomeDbDovi of "a;b" is reported here, and start-up then opens the settings dialog.
        return {};
    }
    return CreaStringaConnessione(provider, nomeDb, server);
}

} // namespace

QString ValoreNonPortabile(std::initializer_list<std::pair<const char*, const QString*>> valori)
{
    for (const auto& [chiave, valore] : valori)
        if (!PortabileInStringaConnessione(*valore))
            return QStringLiteral("Il valore di %1 ('%2') non può contenere il carattere ';'.")
                .arg(QLatin1String(chiave), *valore);
    return {};
}

QString ValoreNonSalvabile(std::initializer_list<std::pair<const char*, const QString*>> valori)
{
    for (const auto& [chiave, valore] : valori) {
        const QString motivo = ValoreNonRileggibile(*valore);
        if (!motivo.isEmpty())
            return QStringLiteral("Il valore di %1 %2.").arg(QLatin1String(chiave), motivo);
    }
    return {};
}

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

bool CaricaConfigurazione(const std::function<void()>& mostraImpostazioni)
{
    const QString percorso = PercorsoConfigurazione();
    // A file that could not be created is not read: its message has been shown, the settings stay as
    // they are and the dialog lets the user see them.
    const bool leggibile = QFileInfo::exists(percorso) || CreaConfigurazione();
    if (leggibile)
        LeggiConfigurazione();
    // Tested even after a failed reading. On a first start the values are still empty, so the
    // dialog follows.
    if (ConfigurazioneCompleta())
        return false;
    mostraImpostazioni();
    return true;
}

bool LeggiConfigurazione()
{
    QList<VoceImpostazione> voci;
    QString motivo;
    // Nothing has been assigned yet at this point, so a failed reading leaves the previous
    // settings and connection strings in place.
    if (!LeggiFileImpostazioni(PercorsoConfigurazione(), voci, &motivo)) {
        MostraErrore("leggere", motivo);
        return false;
    }
    // Keys are matched in upper case: an entry "NOMEDBDOVI" fills NomeDbDovi. Unknown keys are
    // ignored, a repeated key keeps its last value, and a setting absent from the file keeps the
    // value it had.
    for (const VoceImpostazione& voce : voci)
        for (const auto& i : Impostazioni)
            if (voce.chiave == QString::fromLatin1(i.chiave).toUpper())
                *i.valore = voce.valore;
    StringaConnessione = StringaDalleImpostazioni(ProviderDovi, "NomeDbDovi", NomeDbDovi, "NS_DD_Dovi", NS_DD_Dovi);
    StringaConnessioneStorico = StringaDalleImpostazioni(ProviderStorico, "NomeDbStorico", NomeDbStorico,
                                                         "NS_DD_Storico", NS_DD_Storico);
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
    // The Storico settings are not required, so an empty one does not bring up the dialog.
    for (const QString* valore : {&ProviderDovi, &StringaConnessione, &NomeDbDovi, &TabBinaryDoc, &NS_DD_Dovi,
                                  &Documents_Path_Dovi, &ImageViewer_Path})
        if (valore->isEmpty())
            return false;
    return true;
}
