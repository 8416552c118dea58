#pragma once

#include "platform/Dialoghi.h"

#include <cstdio>

// Messages go to the terminal: the benchmarks have no windows. A run that showed any may end with
// a failing exit code.
class DialoghiTerminale final : public Dialoghi
{
public:
    Risposta Messaggio(const QString& testo, const QString& titolo, Icona, Pulsanti) override
    {
        std::fprintf(stderr, "%s %s\n", qPrintable(titolo), qPrintable(testo));
        ++mostrati;
        return Risposta::Ok;
    }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString ApriFileDialogo(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString SelezionaCartellaDialogo(QWidget*, const QString&, const QString&) override { return {}; }
    bool StampanteDialogo(QWidget*, QPrinter&) override { return false; }

    int mostrati = 0;
};
