// genitore-scansione <helper> <file.tif>: runs one scan through the helper on a worker thread, as the
// program does, and waits for it; a test kills this process midway.

#include "platform/Scanner.h"

#include <QCoreApplication>

#include <thread>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    if (argomenti.size() != 3)
        return 2;
    ImpostaProgrammaScansione(argomenti.at(1));
    std::atomic<bool> annulla{false};
    std::thread lavoro([&] { Scanner::Corrente().Scansiona({}, argomenti.at(2), {}, annulla); });
    lavoro.join();
    return 0;
}
