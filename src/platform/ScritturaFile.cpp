#include "platform/ScritturaFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

bool Fallita(QSaveFile& file, const QString& causa, QString* motivo)
{
    if (motivo)
        *motivo = causa;
    file.cancelWriting();
    // Commit after a cancel removes the temporary copy and leaves the old file alone.
    file.commit();
    return false;
}

} // namespace

bool ApriScrittura(QSaveFile& file, QString* motivo)
{
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    if (motivo)
        *motivo = file.errorString();
    return false;
}

bool ConfermaScrittura(QSaveFile& file, QString* motivo)
{
    if (!file.isOpen()) {
        if (motivo)
            *motivo = file.errorString();
        return false;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return Fallita(file, file.errorString(), motivo);
    // commit() syncs too but ignores a failure there; some file systems report a full disk only now.
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return Fallita(file, QString::fromLocal8Bit(std::strerror(errno)), motivo);
    if (file.commit())
        return true;
    if (motivo)
        *motivo = file.errorString();
    return false;
}

bool ScriviFileIntero(const QString& percorso, const QByteArray& dati, QString* motivo)
{
    QSaveFile file(percorso);
    if (!ApriScrittura(file, motivo))
        return false;
    if (file.write(dati) != dati.size())
        return Fallita(file, file.errorString(), motivo);
    return ConfermaScrittura(file, motivo);
}
