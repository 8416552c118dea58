#pragma once

// The memory a benchmark's process takes, read on Linux.

#include <QFile>

#include <malloc.h>
#include <sys/resource.h>

#include <functional>

// The process's peak resident memory so far, in MB.
inline double PiccoMB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

// A line "Name: n kB" of /proc/self/status, in MB; -1 when it cannot be read.
inline double StatoMB(const char* nome)
{
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : stato.readAll().split('\n'))
        if (riga.startsWith(nome))
            return riga.mid(qstrlen(nome)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// How much the resident memory rises above where it was while `cosa` runs, in MB. Linux lets the peak be
// brought down to the present size (clear_refs 5), so each measure stands on its own; where it does
// not, the growth of the process's peak so far.
inline double CrescitaMB(const std::function<void()>& cosa)
{
    // What was freed before goes back to the system, so that it is not counted as room already there.
    malloc_trim(0);
    QFile azzera(QStringLiteral("/proc/self/clear_refs"));
    const bool azzerato = azzera.open(QIODevice::WriteOnly) && azzera.write("5") == 1;
    azzera.close();
    const double prima = azzerato ? StatoMB("VmRSS:") : PiccoMB();
    cosa();
    const double dopo = azzerato ? StatoMB("VmHWM:") : PiccoMB();
    return prima < 0 || dopo < 0 ? 0 : dopo - prima;
}
