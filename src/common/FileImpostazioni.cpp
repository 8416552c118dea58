#include "common/FileImpostazioni.h"

#include "platform/ScritturaFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

bool Blank(QChar c)
{
    return c == u' ' || c == u'\t';
}

void AggiungiVoce(QList<VoceImpostazione>& voci, const QString& voce)
{
    const qsizetype uguale = voce.indexOf(u'=');
    if (uguale < 0)
        return;
    voci << VoceImpostazione{voce.left(uguale).trimmed().toUpper(), voce.mid(uguale + 1).trimmed()};
}

QString Motivo(const QString& percorso, const QFileDevice& file)
{
    if (QFileInfo(percorso).isDir())
        return QStringLiteral("al suo posto c'è una cartella");
    return file.errorString();
}

} // namespace

QList<VoceImpostazione> VociImpostazioni(const QString& testo)
{
    QList<VoceImpostazione> voci;
    QString normalizzato = testo;
    normalizzato.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList righe = normalizzato.split(u'\n');
    for (const QString& riga : righe) {
        const qsizetype lunghezza = riga.size();
        qsizetype pos = 0;
        while (pos < lunghezza) {
            while (pos < lunghezza && Blank(riga[pos]))
                ++pos;
            if (pos >= lunghezza)
                break;
            if (riga[pos] == u'"') {
                const qsizetype chiusa = riga.indexOf(u'"', pos + 1);
                if (chiusa < 0) {
                    AggiungiVoce(voci, riga.mid(pos + 1));
                    break;
                }
                AggiungiVoce(voci, riga.mid(pos + 1, chiusa - pos - 1));
                // Whatever stands between the closing quote and the next comma belongs to no item.
                const qsizetype virgola = riga.indexOf(u',', chiusa + 1);
                pos = virgola < 0 ? lunghezza : virgola + 1;
            } else {
                const qsizetype virgola = riga.indexOf(u',', pos);
                const qsizetype fine = virgola < 0 ? lunghezza : virgola;
                AggiungiVoce(voci, riga.mid(pos, fine - pos));
                pos = fine + 1;
            }
        }
    }
    return voci;
}

bool LeggiFileImpostazioni(const QString& percorso, QList<VoceImpostazione>& voci, QString* errore)
{
    voci.clear();
    QFile file(percorso);
    if (QFileInfo(percorso).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = Motivo(percorso, file);
        return false;
    }
    const QByteArray contenuto = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (errore)
            *errore = file.errorString();
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    voci = VociImpostazioni(utf8(contenuto));
    return true;
}

bool ScriviFileImpostazioni(const QString& percorso, const QList<QPair<QString, QString>>& righe,
                            QString* errore)
{
    if (QFileInfo(percorso).isDir()) {
        if (errore)
            *errore = QStringLiteral("al suo posto c'è una cartella");
        return false;
    }
    QByteArray contenuto;
    for (const auto& [chiave, valore] : righe)
        contenuto += (chiave + QStringLiteral(" = ") + valore + QStringLiteral("\r\n")).toUtf8();
    return ScriviFileIntero(percorso, contenuto, errore);
}
