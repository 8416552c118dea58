/*
 * Loads the installation file into one shared set of texts. CaricaInstallazione takes the fixed
 * path, has Leggi fill the object behind Corrente(), and turns a failed read into a message.
 */
#include "common/Installazione.h"

#include "common/FileImpostazioni.h"
#include "platform/Dialoghi.h"

#include <QCoreApplication>
#include <QFileInfo>

Installazione& Installazione::Corrente()
{
    static Installazione installazione;
    return installazione;
}

QString Installazione::PercorsoPredefinito()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/installazione.cfg");
}

// The reset comes before the read, so a second call keeps nothing of the first: a key since
// removed from the file ends up empty.
bool Installazione::Leggi(const QString& percorso, QString* errore)
{
    *this = Installazione();
    if (!QFileInfo::exists(percorso))
        return true;
    QList<VoceImpostazione> voci;
    if (!LeggiFileImpostazioni(percorso, voci, errore))
        return false;
    // Pairs each key with the field it fills. The pointers refer to this very object, so the table
    // is built anew in each call.
    const QList<QPair<QString, QString*>> chiavi = {
        {QStringLiteral("IMPIEGATOSEGRETERIA"), &ImpiegatoSegreteria},
        {QStringLiteral("RADICEFILESERVER"), &RadiceFileServer},
        {QStringLiteral("CONTATTOCOMMERCIALE"), &ContattoCommerciale},
        {QStringLiteral("DESTINATARIOFISSO1"), &DestinatariFissi[0]},
        {QStringLiteral("DESTINATARIOFISSO2"), &DestinatariFissi[1]},
        {QStringLiteral("DESTINATARIOFISSO3"), &DestinatariFissi[2]},
        {QStringLiteral("CITTAMITTENTE"), &CittaMittente},
        {QStringLiteral("RAGIONESOCIALE"), &RagioneSociale},
        {QStringLiteral("INDIRIZZOPOSTALE"), &IndirizzoPostale},
        {QStringLiteral("DISPOSITIVOSCANNER"), &DispositivoScanner},
    };
    // Keys are compared exactly with the upper-case names above. An unknown key is ignored, and of
    // a repeated key the last value stays.
    for (const VoceImpostazione& voce : voci)
        for (const auto& [chiave, valore] : chiavi)
            if (voce.chiave == chiave)
                *valore = voce.valore;
    return true;
}

bool CaricaInstallazione()
{
    const QString percorso = Installazione::PercorsoPredefinito();
    QString motivo;
    if (Installazione::Corrente().Leggi(percorso, &motivo))
        return true;
    Dialoghi::Corrente().Messaggio(
        QStringLiteral("Impossibile leggere il file di installazione '%1': %2.").arg(percorso, motivo),
        TitoloErrore, Icona::Critica);
    return false;
}
