#pragma once

#include "common/Comuni.h"
#include "platform/CursoreAttesa.h"

#include <QPointer>

// The process-wide instance of a window: created on first use, reachable from anywhere through
// Corrente(), destroyed by Reimposta() (tests, end of the program) or unloaded by the window itself
// with Scarica(), after which the next Corrente() loads a new one.
//
//     class ElencoDocumenti : public QWidget, public FinestraUnica<ElencoDocumenti>
//     {
//         Q_OBJECT
//     public:
//         explicit ElencoDocumenti(QWidget* parent = nullptr);   // tools may picture a loose one
//     signals:
//         void Chiusa();                 // the opener connects it to show itself again
//     protected:
//         void closeEvent(QCloseEvent* e) override { e->accept(); Scarica(); emit Chiusa(); }
//     private:
//         friend FinestraUnica<ElencoDocumenti>;
//         void Form_Load();              // optional: runs once Corrente() finds the window
//     };
//
//     ElencoDocumenti::ElencoDocumenti(QWidget* parent) : QWidget(parent), m_ui(new Ui::ElencoDocumenti)
//     {
//         m_ui->setupUi(this);
//         Fissa();                       // fixed size, centred on the screen
//     }
//
//     // The opener (the window above it):
//     ElencoDocumenti& elenco = ElencoDocumenti::Corrente();
//     connect(&elenco, &ElencoDocumenti::Chiusa, this, &QWidget::show, Qt::UniqueConnection);
//     hide();
//     elenco.show();
//
// A window opens only what lies below it and never reaches its opener: it reports with a signal.
template <class Finestra>
class FinestraUnica
{
public:
    // The window, loaded on first use under the hourglass. Its Form_Load, when it has one (declare
    // this class a friend), runs once the window is registered, so that what the load calls already
    // finds it through Corrente(); a load that unloads the window still returns it, until the event
    // loop destroys it.
    static Finestra& Corrente()
    {
        if (s_finestra)
            return *s_finestra;
        CursoreAttesa attesa;
        auto* finestra = new Finestra;
        s_finestra = finestra;
        finestra->Form_Load();
        return *finestra;
    }

    static bool Caricato() { return !s_finestra.isNull(); }

    // Destroys the window at once.
    static void Reimposta() { delete s_finestra.data(); }

protected:
    FinestraUnica() = default;
    ~FinestraUnica() = default;

    // A window without a load step of its own.
    void Form_Load() {}

    // At the end of the constructor: fixed at the size its layout asks for, without the maximise
    // button, in the middle of the screen.
    void Fissa()
    {
        auto* finestra = static_cast<Finestra*>(this);
        FinestraFissa(finestra);
        CentraFinestra(finestra);
    }

    // At the end of the constructor of a window that may be resized: in the middle of the screen.
    void Centra() { CentraFinestra(static_cast<Finestra*>(this)); }

    // The window hides and is destroyed once control returns to the event loop; Corrente() meanwhile
    // loads a new one.
    void Scarica()
    {
        auto* finestra = static_cast<Finestra*>(this);
        finestra->hide();
        if (s_finestra == finestra)
            s_finestra = nullptr;
        finestra->deleteLater();
    }

private:
    static inline QPointer<Finestra> s_finestra;
};
