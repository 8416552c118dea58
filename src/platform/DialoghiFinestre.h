#pragma once

#include "platform/Dialoghi.h"

// The boxes and dialogs of a desktop program, drawn with Qt Widgets. A program with windows calls
// UsaDialoghiFinestre() once at start; until then (and in programs without windows) every box goes
// to the log and gets the answer of a box closed without a choice.
class DialoghiFinestre final : public Dialoghi
{
public:
    Risposta Messaggio(const QString& testo, const QString& titolo, Icona icona, Pulsanti pulsanti) override;
    QString InputBox(const QString& prompt, const QString& titolo, const QString& predefinito) override;
    QString ApriFileDialogo(QWidget* proprietario, const QString& filtro, const QString& cartellaIniziale,
                            const QString& titolo) override;
    QString SelezionaCartellaDialogo(QWidget* proprietario, const QString& titolo,
                                     const QString& cartellaIniziale) override;
    bool StampanteDialogo(QWidget* proprietario, QPrinter& stampante) override;
};

// Makes the real boxes and dialogs the program's own (a stand-in set by a test still comes first).
void UsaDialoghiFinestre();
