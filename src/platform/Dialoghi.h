#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QPrinter;

// Message boxes, input boxes and the standard file, folder and printer dialogs.
// Every window reaches them through Dialoghi::Corrente(), so tests can script the answers.

enum class Icona { Nessuna, Critica, Esclamazione, Informazione, Domanda };
// SiNoPredefinitoNo: a question whose default (Enter) is "No", where "Sì" cannot be undone.
enum class Pulsanti { Ok, OkAnnulla, SiNo, SiNoAnnulla, SiNoPredefinitoNo };
enum class Risposta { Ok, Annulla, Si, No };

class Dialoghi
{
public:
    virtual ~Dialoghi() = default;

    // A box without a title of its own carries the application's name.
    virtual Risposta Messaggio(const QString& testo, const QString& titolo = {}, Icona icona = Icona::Nessuna,
                               Pulsanti pulsanti = Pulsanti::Ok) = 0;

    // The typed text; the empty text when the box is cancelled.
    virtual QString InputBox(const QString& prompt, const QString& titolo = {},
                             const QString& predefinito = {}) = 0;

    // File dialog for opening. The filter has the program's form "Descrizione|pattern|Descrizione|pattern";
    // the chosen file's full path comes back, or the empty text after a cancel.
    virtual QString ApriFileDialogo(QWidget* proprietario, const QString& filtro, const QString& cartellaIniziale,
                                    const QString& titolo = {}) = 0;

    // Folder picker opened on the start folder; the empty text after a cancel.
    virtual QString SelezionaCartellaDialogo(QWidget* proprietario, const QString& titolo,
                                             const QString& cartellaIniziale) = 0;

    // Printer choice; false when cancelled.
    virtual bool StampanteDialogo(QWidget* proprietario, QPrinter& stampante) = 0;

    // The stand-in when a test set one, else the program's own boxes, else the log (see
    // DialoghiFinestre.h): the data layer reports through here without depending on widgets.
    static Dialoghi& Corrente();
    // Replaces the process-wide instance (tests); nullptr goes back to the program's own. Not owned.
    static void Imposta(Dialoghi* dialoghi);
    // The program's own boxes, set once at start (UsaDialoghiFinestre). Not owned.
    static void ImpostaPropri(Dialoghi* dialoghi);
};

// Name shown in the title of boxes that have none of their own.
inline constexpr auto NomeApplicazione = "Dovi";

// The titles used throughout the program.
inline const QString TitoloErrore = QStringLiteral("Errore:");
inline const QString TitoloInformazione = QStringLiteral("Informazione:");
inline const QString TitoloDomanda = QStringLiteral("Domanda:");

// Turns the program's filter form "A|*.x|B|*.y|" into Qt's "A (*.x);;B (*.y)".
QString FiltroQt(const QString& filtro);
