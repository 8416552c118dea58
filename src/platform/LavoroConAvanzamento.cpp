#include "platform/LavoroConAvanzamento.h"

#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <exception>

namespace {

// The dialog goes when the work is over, not before: neither Esc nor its close button takes it away.
class DialogoAvanzamento final : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// Keeps the user's input from every window while the work runs. A box that comes up meanwhile (a
// database layer's message) gets its input, or nobody could close it.
class BloccoInput final : public QObject
{
public:
    explicit BloccoInput(const QWidget* dialogo) : m_dialogo(dialogo) {}

protected:
    bool eventFilter(QObject* oggetto, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Close:
            // A window closed now would run its closing (its question, its clean-up) over the work in
            // progress. The close is refused, and said to be, so that close() returns false and a
            // closing of the whole application stops there; only a box that came up meanwhile closes.
            if (DelBox(oggetto))
                return false;
            e->ignore();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            const QWidget* modale = QApplication::activeModalWidget();
            return !modale || modale == m_dialogo;
        }
        default:
            return false;
        }
    }

private:
    // Whether the object is a box that came up over the dialog, or its native window.
    bool DelBox(const QObject* oggetto) const
    {
        const QWidget* modale = QApplication::activeModalWidget();
        if (!modale || modale == m_dialogo)
            return false;
        if (const auto* w = qobject_cast<const QWidget*>(oggetto))
            return w->window() == modale;
        return oggetto == modale->windowHandle();
    }

    const QWidget* m_dialogo;
};

// How long a piece of work may last before its dialog comes up: a short one does not flash a box.
constexpr int AttesaDialogoMs = 400;
// How often the dialog takes the progress reported by the worker.
constexpr int IntervalloAvanzamentoMs = 100;

} // namespace

struct LavoroConAvanzamento::Stato
{
    explicit Stato(QWidget* proprietario) : dialogo(proprietario), blocco(&dialogo) {}

    CursoreAttesa attesa;
    DialogoAvanzamento dialogo;
    BloccoInput blocco;
    std::atomic<int> percentuale{0};
    QTimer orologio;
};

LavoroConAvanzamento::LavoroConAvanzamento(QWidget* proprietario, const QString& testo)
    : m_stato(std::make_unique<Stato>(proprietario))
{
    QProgressDialog& d = m_stato->dialogo;
    d.setObjectName(QLatin1String(NomeAvanzamentoLavoro));
    d.setWindowTitle(QLatin1String(NomeApplicazione));
    d.setLabelText(testo);
    d.setCancelButton(nullptr);
    d.setWindowModality(Qt::ApplicationModal);
    d.setAutoClose(false);
    d.setAutoReset(false);
    d.setRange(0, 100);
    d.setMinimumDuration(AttesaDialogoMs);
    // Starts the count towards showing the dialog.
    d.setValue(0);
    qApp->installEventFilter(&m_stato->blocco);
    // The worker only writes a number; the dialog reads it at its own pace, so a fast worker does not
    // flood the event loop.
    m_stato->orologio.setInterval(IntervalloAvanzamentoMs);
    QObject::connect(&m_stato->orologio, &QTimer::timeout, &d, [this] {
        const int p = m_stato->percentuale.load();
        if (p != m_stato->dialogo.value())
            m_stato->dialogo.setValue(p);
    });
    m_stato->orologio.start();
}

LavoroConAvanzamento::~LavoroConAvanzamento()
{
    qApp->removeEventFilter(&m_stato->blocco);
}

void LavoroConAvanzamento::Esegui(const std::function<void(const Avanzamento&)>& lavoro)
{
    std::atomic<int>& percentuale = m_stato->percentuale;
    const Avanzamento avanza = [&percentuale](int p) { percentuale = qBound(0, p, 100); };
    std::exception_ptr errore;
    QEventLoop ciclo;
    const std::unique_ptr<QThread> lavoratore(QThread::create([&] {
        try {
            lavoro(avanza);
        } catch (...) {
            errore = std::current_exception();
        }
    }));
    // Queued to this thread: delivered by the loop below even when the worker is done before it starts.
    QObject::connect(lavoratore.get(), &QThread::finished, &ciclo, &QEventLoop::quit, Qt::QueuedConnection);
    lavoratore->start();
    ciclo.exec();
    lavoratore->wait();
    if (errore)
        std::rethrow_exception(errore);
}
