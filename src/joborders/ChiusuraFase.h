#pragma once

#include <QDate>
#include <QScopedPointer>
#include <QWidget>

class QMenu;

namespace Ui {
class ChiusuraFase;
}

// The open phases of one job order, of which one can be completed with the transmission date of the
// delivery letter just sent. Closing the window offers to save, then releases the job order's
// planning lock (which the opener has taken) and reports Chiusa.
class ChiusuraFase : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(ChiusuraFase)

public:
    // Loads the phases of the job order into PianificazioneCorrente and shows them. Throws ErroreDatabase.
    ChiusuraFase(qint64 commessa, const QDate& dataTrasmissione, QWidget* parent = nullptr);
    ~ChiusuraFase() override;

    // The job order's key as decimal text.
    QString Tag() const { return QString::number(m_commessa); }

    // A press on the grid: refuses a row without a phase, opens the popup menu on the right button.
    void MSHFPianificazione_MouseDown(Qt::MouseButton pulsante, const QPoint& punto);
    // Completes the phase of the current row with the transmission date (not yet written).
    void SMCompletaFase_Click();

signals:
    void Chiusa();

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    const QScopedPointer<Ui::ChiusuraFase> m_ui;
    QMenu* m_menu = nullptr;
    qint64 m_commessa;
    QDate m_dataTrasmissione;
};

// After a transmission: when the document is a delivery letter ("clienti", "lettera di consegna") of
// an existing job order with open phases and the user agrees, takes the job order's planning lock,
// hides `registrazione` and opens ChiusuraFase, which shows `registrazione` again when it closes.
// Returns the window opened, nullptr when none. Throws ErroreDatabase (no lock stays taken).
ChiusuraFase* VerificaLetteraConsegna(const QString& commessa, const QString& tipologia,
                                      const QString& attivita, const QDate& dataTrasmissione,
                                      QWidget* registrazione);
