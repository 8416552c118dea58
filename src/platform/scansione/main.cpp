// dovi-scansione <device> <file.tif>: scans one page into the TIFF file for the program, which
// reads the progress and the result on standard output (see ScannerEsterno.cpp).

#include "platform/ScansioneSane.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {
void Scrivi(const QString& riga)
{
    const QByteArray testo = (QString(riga).replace(u'\n', u' ') + u'\n').toUtf8();
    std::fwrite(testo.constData(), 1, size_t(testo.size()), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    if (argomenti.size() != 3) {
        std::fputs("usage: dovi-scansione <device, empty for the first> <file.tif>\n", stderr);
        return 2;
    }
    // A line from the program, or the program gone, cancels the scan.
    static std::atomic<bool> annulla{false};
    std::thread([] {
        std::string riga;
        std::getline(std::cin, riga);
        annulla = true;
    }).detach();

    bool detto = false;
    const auto esitoPronto = [&](const EsitoScansione& esito) {
        Scrivi(QStringLiteral("E %1 %2").arg(int(esito.stato)).arg(esito.motivo));
        detto = true;
    };
    const EsitoScansione esito = ScansioneSane(
        argomenti.at(1), argomenti.at(2), [](int percentuale) { Scrivi(QStringLiteral("A %1").arg(percentuale)); },
        annulla, esitoPronto);
    if (!detto)
        esitoPronto(esito);
    // Straight out: the reading thread above may still wait on standard input.
    std::_Exit(0);
}
