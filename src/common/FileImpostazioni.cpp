#include "common/FileImpostazioni.h"

#include "platform/ScritturaFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const auto fallita = [errore](const QString& motivo) {
        if (errore)
            *errore = motivo;
        return false;
    };
    // Opened without waiting (a FIFO would block here) and checked on the open descriptor, so that
    // what is read is the file that was checked.
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fallita(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int causa = errno;
        ::close(fd);
        if (info.st_mode == 0)
            return fallita(QString::fromLocal8Bit(std::strerror(causa)));
        return fallita(S_ISDIR(info.st_mode) ? QStringLiteral("al suo posto c'è una cartella")
                                             : QStringLiteral("non è un file regolare"));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fallita(file.errorString());
    }
    const QString troppoGrande =
        QStringLiteral("è troppo grande (più di %1 byte)").arg(DimensioneMassimaImpostazioni);
    if (info.st_size > DimensioneMassimaImpostazioni)
        return fallita(troppoGrande);
    // The file may grow after the check: never read more than the limit.
    const QByteArray contenuto = file.read(DimensioneMassimaImpostazioni + 1);
    if (file.error() != QFileDevice::NoError)
        return fallita(file.errorString());
    if (contenuto.size() > DimensioneMassimaImpostazioni)
        return fallita(troppoGrande);
    // Stateless: a sequence cut short at the end of the file is an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString testo = utf8(contenuto);
    if (utf8.hasError()) {
        QStringDecoder windows("Windows-1252");
        // Without the code page in this Qt, Latin-1 still gives every letter but the 0x80-0x9F ones.
        if (windows.isValid())
            testo = windows.decode(contenuto);
        else
            testo = QString::fromLatin1(contenuto);
    }
    voci = VociImpostazioni(testo);
    return true;
}

QString ValoreNonRileggibile(const QString& valore)
{
    for (const QChar c : valore)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("non può contenere un a capo né altri caratteri di controllo");
    if (valore.contains(u',') && valore.contains(u'"'))
        return QStringLiteral("non può contenere insieme una virgola e le virgolette (\")");
    return {};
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
    for (const auto& [chiave, valore] : righe) {
        const QString motivo = ValoreNonRileggibile(valore);
        if (!motivo.isEmpty()) {
            if (errore)
                *errore = QStringLiteral("il valore di %1 %2").arg(chiave, motivo);
            return false;
        }
        QString riga = chiave + QStringLiteral(" = ") + valore;
        // A comma ends an unquoted item; a quoted one runs to the closing quote.
        if (valore.contains(u','))
            riga = u'"' + riga + u'"';
        contenuto += (riga + QStringLiteral("\r\n")).toUtf8();
    }
    return ScriviFileIntero(percorso, contenuto, errore);
}
