#include "platform/ScritturaFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Errno(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

constexpr char Prefisso[] = ".dovi-";
constexpr size_t LunghezzaPrefisso = sizeof(Prefisso) - 1;

QByteArray Impronta(const QByteArray& valore)
{
    return QCryptographicHash::hash(valore, QCryptographicHash::Sha1).toHex().left(8);
}

// Who wrote a hidden copy, as its name tells.
struct Scrittore
{
    QByteArray macchina;
    QByteArray avvio;
    qint64 pid = 0;
};

// This machine and its current boot, as the names of its copies carry them. The machine is its id and its
// name together: machines cloned from one image (virtual machines, containers) often share the id.
const Scrittore& QuestaMacchina()
{
    static const Scrittore questa = [] {
        const QByteArray macchina = QSysInfo::machineUniqueId() + '\n' + QSysInfo::machineHostName().toUtf8();
        return Scrittore{Impronta(macchina), Impronta(QSysInfo::bootUniqueId()), 0};
    }();
    return questa;
}

// Pid 0 when the name is not one of a hidden copy (or of one written before copies were named so).
Scrittore ScrittoreDi(const QByteArray& nome)
{
    const QList<QByteArray> parti = nome.mid(LunghezzaPrefisso).split('-');
    bool numero = false;
    const qint64 pid = parti.size() == 4 ? parti[2].toLongLong(&numero) : 0;
    if (!nome.startsWith(Prefisso) || !numero || pid <= 0)
        return {};
    return {parti[0], parti[1], pid};
}

bool InVita(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// Removes the hidden copy `nome` of the folder when its writer is known to be gone. Its lock is asked of
// the copy itself: a process of another pid namespace on this machine may still be writing it.
void RimuoviSeAbbandonata(const QByteArray& cartella, const QByteArray& nome)
{
    const Scrittore scrittore = ScrittoreDi(nome);
    const Scrittore& questa = QuestaMacchina();
    if (scrittore.pid == 0 || scrittore.macchina != questa.macchina)
        return;
    if (scrittore.avvio == questa.avvio && InVita(scrittore.pid))
        return;
    const QByteArray percorso = cartella + '/' + nome;
    struct stat prima;
    if (::lstat(percorso.constData(), &prima) != 0 || !S_ISREG(prima.st_mode))
        return;
    const int fd = ::open(percorso.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat aperto;
    // A lock that cannot be taken, for whatever reason, leaves the copy: nothing says it is stale.
    if (::fstat(fd, &aperto) == 0 && aperto.st_dev == prima.st_dev && aperto.st_ino == prima.st_ino &&
        ::flock(fd, LOCK_SH | LOCK_NB) == 0)
        ::unlink(percorso.constData());
    ::close(fd);
}

void RimuoviCopieAbbandonate(const QByteArray& cartella)
{
    DIR* elenco = ::opendir(cartella.constData());
    if (!elenco)
        return;
    while (const dirent* voce = ::readdir(elenco)) {
        if (std::strncmp(voce->d_name, Prefisso, LunghezzaPrefisso) == 0)
            RimuoviSeAbbandonata(cartella, QByteArray(voce->d_name));
    }
    ::closedir(elenco);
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
    m_cartella = QFile::encodeName(QFileInfo(QFile::decodeName(m_percorso)).absolutePath());
    RimuoviCopieAbbandonate(m_cartella);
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
    const Scrittore& questa = QuestaMacchina();
    const QByteArray autore =
        Prefisso + questa.macchina + '-' + questa.avvio + '-' + QByteArray::number(qint64(::getpid())) + '-';
    // The name is short: the final one may already be as long as a name can be. O_EXCL never follows a link.
    for (int tentativo = 0; tentativo < 16 && m_fd < 0; ++tentativo) {
        m_temporaneo = m_cartella + '/' + autore +
                       QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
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
    // Held until the copy is closed; where locks are not to be had, the live pid in the name still keeps
    // the copy from being taken for stale.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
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
    // The new name is in the folder, which is written back on its own: until then a power cut can bring the
    // old file back. A folder that cannot be opened for reading (write-only) cannot be flushed.
    if (durevole) {
        const int cartella = ::open(m_cartella.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (cartella >= 0) {
            const int esito = ::fsync(cartella);
            const int e = errno;
            ::close(cartella);
            if (esito != 0 && e != EINVAL)
                return Fallita(Errno(e), motivo);
        }
    }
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
