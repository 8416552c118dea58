#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Work too long for the user-interface thread, run on a worker thread while the windows keep
// drawing. For the whole time the hourglass shows and no window takes input or closes (close()
// returns false), so nothing else can be started or ended over it; a progress dialog comes up once
// the work has lasted a moment. Several steps may run under the same dialog, with the interface
// thread's own work (database lookups) between them.
//
//   LavoroConAvanzamento lavoro(finestra, QStringLiteral("Composizione del documento in corso..."));
//   lavoro.Esegui([&](const LavoroConAvanzamento::Avanzamento& avanza) { ...; avanza(50); ... });
class LavoroConAvanzamento
{
public:
    // Takes 0..100; may be called from any thread.
    using Avanzamento = std::function<void(int percentuale)>;

    LavoroConAvanzamento(QWidget* proprietario, const QString& testo);
    ~LavoroConAvanzamento();
    LavoroConAvanzamento(const LavoroConAvanzamento&) = delete;
    LavoroConAvanzamento& operator=(const LavoroConAvanzamento&) = delete;

    // Runs `lavoro` on a worker thread and returns once it has finished, serving the event loop
    // meanwhile. An exception it throws comes out here.
    void Esegui(const std::function<void(const Avanzamento&)>& lavoro);

private:
    struct Stato;
    std::unique_ptr<Stato> m_stato;
};

// objectName of the progress dialog.
inline constexpr auto NomeAvanzamentoLavoro = "AvanzamentoLavoro";
