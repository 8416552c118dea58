#include "platform/ScritturaFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Errno(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

// Why the file the save would replace is not the user's to write, empty when it is. A rename would replace
// a document made read-only, or another user's, as long as the folder is writable. One that nobody may
// write stays read-only also for a process that could write it anyway (run as root).
QString NonScrivibile(const QByteArray& percorso, const struct stat& vecchio)
{
    const bool perNessuno = (vecchio.st_mode & 0222) == 0;
    if (!perNessuno && (::faccessat(AT_FDCWD, percorso.constData(), W_OK, AT_EACCESS) == 0 ||
                        (errno != EACCES && errno != EPERM)))
        return {};
    if (perNessuno || vecchio.st_uid == ::geteuid())
        return QStringLiteral("il file è di sola lettura");
    return QStringLiteral("il file è di un altro utente e non è scrivibile");
}

} // namespace

qint64 FileSostitutivo::FileFinoInFondo::writeData(const char* dati, qint64 n)
{
    qint64 scritti = 0;
    while (scritti < n) {
        const qint64 w = QFile::writeData(dati + scritti, n - scritti);
        if (w <= 0)
            return scritti > 0 ? scritti : w;
        scritti += w;
    }
    return scritti;
}

FileSostitutivo::FileSostitutivo(const QString& percorso) : m_percorso(QFile::encodeName(percorso)) {}

FileSostitutivo::~FileSostitutivo()
{
    m_file.close();
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporaneo.isEmpty())
        ::unlink(m_temporaneo.constData());
}

bool FileSostitutivo::Apri(QString* motivo)
{
    const QDir cartella = QFileInfo(QFile::decodeName(m_percorso)).absoluteDir();
    struct stat vecchio;
    const bool sostituisce = ::lstat(m_percorso.constData(), &vecchio) == 0 && S_ISREG(vecchio.st_mode);
    if (sostituisce) {
        const QString perche = NonScrivibile(m_percorso, vecchio);
        if (!perche.isEmpty()) {
            if (motivo)
                *motivo = perche;
            return false;
        }
    }
    // A short name: the final one may already be as long as a name can be. O_EXCL never follows a link.
    for (int tentativo = 0; tentativo < 16 && m_fd < 0; ++tentativo) {
        m_temporaneo = QFile::encodeName(cartella.filePath(
            QStringLiteral(".dovi-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        m_fd = ::open(m_temporaneo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int e = errno;
        m_temporaneo.clear();
        if (motivo)
            *motivo = Errno(e);
        return false;
    }
    // A file that replaces another keeps its permissions, not a set-id or sticky bit (the copy is the
    // program's output, not a program); one that replaces a link gets its own.
    if (sostituisce)
        ::fchmod(m_fd, vecchio.st_mode & 0777);
    if (!m_file.open(m_fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return Fallita(m_file.errorString(), motivo);
    return true;
}

bool FileSostitutivo::Conferma(bool durevole, QString* motivo)
{
    if (m_fd < 0)
        return Fallita(Errno(EBADF), motivo);
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return Fallita(m_file.errorString(), motivo);
    m_file.close();
    // Some file systems report a full disk only when the content is synced, or the file closed.
    if (durevole && ::fsync(m_fd) != 0 && errno != EINVAL)
        return Fallita(Errno(errno), motivo);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return Fallita(Errno(errno), motivo);
    if (::rename(m_temporaneo.constData(), m_percorso.constData()) != 0)
        return Fallita(Errno(errno), motivo);
    m_temporaneo.clear();
    return true;
}

bool FileSostitutivo::Fallita(const QString& causa, QString* motivo)
{
    if (motivo)
        *motivo = causa;
    m_file.close();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporaneo.isEmpty())
        ::unlink(m_temporaneo.constData());
    m_temporaneo.clear();
    return false;
}

bool ScriviFileIntero(const QString& percorso, const QByteArray& dati, QString* motivo)
{
    FileSostitutivo file(percorso);
    if (!file.Apri(motivo))
        return false;
    if (file.File().write(dati) != dati.size()) {
        if (motivo)
            *motivo = file.File().errorString();
        return false;
    }
    return file.Conferma(true, motivo);
}
