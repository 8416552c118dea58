/*
 * Decides whether a delivery letter should lead to closing a planned phase, and runs the window
 * where that is done. VerificaLetteraConsegna filters the document, asks the user, takes the
 * planning lock and opens the window. The window keeps no phases itself: it loads, changes, draws
 * and saves them through the shared PianificazioneCorrente, so only one job order can be worked on
 * at a time. The lock must be held before the window is built, and closing the window gives it
 * back through Save.
 */
#include "joborders/ChiusuraFase.h"

#include "ui_ChiusuraFase.h"

#include "common/Comuni.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "joborders/Pianificazione.h"
#include "joborders/QueryCommesse.h"
#include "platform/Dialoghi.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTableWidget>

using namespace QueryCommesse;

ChiusuraFase::ChiusuraFase(qint64 commessa, const QDate& dataTrasmissione, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::ChiusuraFase), m_commessa(commessa), m_dataTrasmissione(dataTrasmissione)
{
    m_ui->setupUi(this);
    setWindowTitle(TitoloProgramma + QStringLiteral(" - E' possibile completare una sola fase pianificata."));
    // The grid's empty area takes the button colour; rows in a known state get their own
    // background from PopulateForm.
    QPalette sfondo = m_ui->MSHFPianificazione->palette();
    sfondo.setColor(QPalette::Base, sfondo.color(QPalette::Button));
    m_ui->MSHFPianificazione->setPalette(sfondo);
    // Mouse presses on an item view arrive at its viewport, so a filter on the grid itself would
    // not see them.
    m_ui->MSHFPianificazione->viewport()->installEventFilter(this);

    m_menu = new QMenu(QStringLiteral("Gestione Fase"), this);
    m_menu->setObjectName(QStringLiteral("MGestioneFase"));
    QAction* completa = m_menu->addAction(QStringLiteral("Completa fase"));
    completa->setObjectName(QStringLiteral("SMCompletaFase"));
    connect(completa, &QAction::triggered, this, &ChiusuraFase::SMCompletaFase_Click);

    // Load can throw, and then closeEvent never runs, so the caller that took the lock has to
    // release it.
    PianificazioneCorrente.Load(m_commessa);
    PianificazioneCorrente.PopulateForm(m_ui->MSHFPianificazione);
    FinestraFissa(this);
    CentraFinestra(this);
}

// Defined here because QScopedPointer needs the complete Ui::ChiusuraFase to delete it.
ChiusuraFase::~ChiusuraFase() = default;

// Replaces the grid's own handling of a press: the row under the pointer becomes current first,
// for either button, because MouseDown reads the current row. Returning true keeps the press from
// the grid.
bool ChiusuraFase::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_ui->MSHFPianificazione->viewport() && evento->type() == QEvent::MouseButtonPress) {
        const auto* pressione = static_cast<QMouseEvent*>(evento);
        const int riga = m_ui->MSHFPianificazione->rowAt(pressione->position().toPoint().y());
        // rowAt gives -1 below the last row; the current row then stays as it was. Column 1 is
        // used because column 0 is hidden.
        if (riga >= 0)
            m_ui->MSHFPianificazione->setCurrentCell(riga, 1);
        MSHFPianificazione_MouseDown(pressione->button(), pressione->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(oggetto, evento);
}

void ChiusuraFase::MSHFPianificazione_MouseDown(Qt::MouseButton pulsante, const QPoint& punto)
{
    const QTableWidgetItem* chiave = m_ui->MSHFPianificazione->item(m_ui->MSHFPianificazione->currentRow(), 0);
    // With no current row item() returns nullptr, so an empty grid ends here too.
    if (!chiave || chiave->text().isEmpty() || chiave->text() == QLatin1String("0")) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Selezionare una fase."), TitoloErrore, Icona::Esclamazione);
        return;
    }
    if (pulsante != Qt::RightButton)
        return;
    // exec() blocks until the menu closes, so SMCompletaFase_Click has already run when the grid
    // is redrawn. The redraw also moves the current row to the last phase.
    m_menu->exec(punto);
    PianificazioneCorrente.PopulateForm(m_ui->MSHFPianificazione);
}

void ChiusuraFase::SMCompletaFase_Click()
{
    const QTableWidgetItem* chiave = m_ui->MSHFPianificazione->item(m_ui->MSHFPianificazione->currentRow(), 0);
    if (!chiave)
        return;
    // Changes only the working copy. The date format must be one DataElemento can read back when
    // Save writes the phase.
    PianificazioneCorrente.Update(m_dataTrasmissione.toString(QStringLiteral("yyyy/MM/dd")), chiave->text().toLongLong());
    PianificazioneCorrente.PopulateForm(m_ui->MSHFPianificazione);
}

void ChiusuraFase::closeEvent(QCloseEvent* evento)
{
    // An error is shown but does not keep the window open: the event is accepted and Chiusa still
    // goes out, otherwise the hidden registration window would not come back.
    try {
        PianificazioneCorrente.Save(m_commessa);
    } catch (const ErroreDatabase& e) {
        Dialoghi::Corrente().Messaggio(e.Descrizione(), TitoloErrore, Icona::Critica);
    }
    evento->accept();
    Q_EMIT Chiusa();
}

namespace {

QString Interruzione(const QString& codice)
{
    return QStringLiteral("Non è possibile aggiornare i dati della commessa ") + codice +
           QStringLiteral(" in questo momento.\r\nRiprovare più tardi.\r\nOperazione interrotta.");
}

} // namespace

ChiusuraFase* VerificaLetteraConsegna(const QString& commessa, const QString& tipologia,
                                      const QString& attivita, const QDate& dataTrasmissione,
                                      QWidget* registrazione)
{
    Dialoghi& dialoghi = Dialoghi::Corrente();
    const QString codice = NormalizzaNumero(commessa, QStringLiteral("Commesse"));
    // The type and activity are compared without regard to case. Any mismatch ends quietly, since
    // most checks here concern documents that need no phase closed.
    if (tipologia.toLower() != QLatin1String("clienti") || codice.isEmpty() ||
        attivita.toLower() != QLatin1String("lettera di consegna"))
        return nullptr;
    // A value that is not a number converts to 0, which is treated as an unknown job order.
    const qint64 chiave = ValoreSingolo(CnPrincipale, SqlChiaveCommessa(codice), true).toLongLong();
    if (chiave == 0)
        return nullptr;

    const QString lettera = QStringLiteral("Attenzione: è stata emessa una lettera di consegna legata alla commessa ") +
                            commessa.left(9) + QStringLiteral(".\r\n");
    // Two queries separate two situations: 0 here means no planning at all, while 0 from the
    // second query, with the flag true, means planned phases exist but none is still open.
    if (ValoreSingolo(CnPrincipale, SqlFaseCommessa(chiave, false), true).toLongLong() == 0) {
        dialoghi.Messaggio(lettera + QStringLiteral("Sarebbe opportuno chiudere la relativa fase lavorativa pianificata,\r\n"
                                                    "ma non è stata inserita pianificazione di commessa in TIRel.\r\n"
                                                    "E' necessario che il CapoCommessa inserisca la pianificazione di commessa."),
                           TitoloInformazione, Icona::Informazione);
        return nullptr;
    }
    if (ValoreSingolo(CnPrincipale, SqlFaseCommessa(chiave, true), true).toLongLong() == 0) {
        dialoghi.Messaggio(lettera + QStringLiteral("Le fasi pianificate in TIREL, però, risultano già completate.\r\n"
                                                    "E' necessario che il CapoCommessa aggiorni la pianificazione di commessa."),
                           TitoloInformazione, Icona::Informazione);
        return nullptr;
    }
    if (dialoghi.Messaggio(QStringLiteral("Attenzione: è stata inviata una lettera di consegna legata alla commessa ") +
                               codice + QStringLiteral(".\r\nE' possibile chiudere una fase pianificata in TIREL.\r\nProcedere?"),
                           TitoloDomanda, Icona::Nessuna, Pulsanti::SiNo) != Risposta::Si)
        return nullptr;
    // Taken only after the user agrees, so the lock is not held while the question is on screen.
    // The constructor reads the phases afterwards, under the lock.
    if (!Pianificazione::PrendiBlocco(chiave)) {
        dialoghi.Messaggio(Interruzione(codice), TitoloInformazione, Icona::Critica);
        return nullptr;
    }

    ChiusuraFase* finestra = nullptr;
    try {
        finestra = new ChiusuraFase(chiave, dataTrasmissione);
    } catch (const ErroreDatabase&) {
        try {
            Pianificazione::RilasciaBlocco(chiave);
        } catch (const ErroreDatabase&) {
            // The first error is the one to show.
        }
        // Rethrows the constructor's error, because the inner handler has already finished.
        throw;
    }
    // The window has no parent, so closing it is what frees it.
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    if (registrazione) {
        QPointer<QWidget> daMostrare(registrazione);
        // Using registrazione as the context object drops the connection if that window is
        // destroyed first.
        QObject::connect(finestra, &ChiusuraFase::Chiusa, registrazione, [daMostrare] {
            if (daMostrare)
                daMostrare->show();
        });
        registrazione->hide();
    }
    finestra->show();
    return finestra;
}
