/*
 * Shows the job orders in two grids, those of interest to the current user and those marked as not
 * of interest, narrowed by three filter boxes. Filtering, resetting and marking all end in
 * AggiornaElenchi, which builds one filter, runs it for both lists and refills both grids. The
 * grids share one popup menu, whose entries are shown or hidden for the grid clicked. In selection
 * mode a double click or a menu entry emits CommessaScelta and closes the dialog. The grid cells
 * are the only copy of the rows, so marking and selecting read the key, number and customer back
 * from them.
 */
#include "joborders/ElencoCommesse.h"

#include "ui_ElencoCommesse.h"

#include "common/Comuni.h"
#include "common/Elenchi.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Utente.h"
#include "joborders/Pianificazione.h"
#include "joborders/QueryCommesse.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"

#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableWidget>
#include <functional>

using namespace QueryCommesse;

namespace {

// One grid column: the recordset field it is read from, its header, and its width in each of the
// two grids.
struct ColonnaTabella
{
    const char* campo;
    const char* intestazione;
    int larghezzaInt; // pixels (15 twips each)
    int larghezzaNonInt;
};

// The order is fixed by the code below: column 0 is the hidden key that Segna writes with, 1 the
// number and 2 the customer that Seleziona passes on. A new column belongs after these.
const ColonnaTabella ColonneTabella[] = {
    {"NrProtocollo", "", 0, 0},
    {"Num_Ann", "Nr. Commessa", 80, 80},
    {"Commitente", "Committente", 133, 133},
    {"Descrizione", "Oggetto dell'incarico", 133, 133},
    {"CapoCommessa", "Capo Commessa", 100, 100},
    {"RiferimentoOfferta", "Rif. Offerta", 100, 100},
    {"RiferimentoOrdine", "Rif. Ordine", 100, 100},
    {"DataApe", "Data apertura", 73, 80},
    {"DataSca", "Data scadenza", 80, 80},
};
constexpr int NumeroColonne = int(std::size(ColonneTabella));

const QString SelezionareCommessa = QStringLiteral("Selezionare una commessa.");

// Reads the whole result into texts laid out as ColonneTabella, so the statement must return every
// field named there. ErroreDatabase passes through to the caller.
QList<QStringList> LeggiRighe(const Sql& sql)
{
    QList<QStringList> righe;
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, sql);
    for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
        QStringList riga;
        for (const ColonnaTabella& c : ColonneTabella)
            riga << TestoCampo(rs.Valore(QString::fromLatin1(c.campo)));
        righe << riga;
    }
    rs.Chiudi();
    return righe;
}

void RiempiGriglia(QTableWidget* griglia, QList<QStringList> righe, bool interesse)
{
    // A grid always has a data row, empty when no job order is listed.
    const bool vuota = righe.isEmpty();
    // The list is taken by value so that this blank row can be added. It holds one empty text per
    // column, which keeps righe[r][c] valid in the loops below.
    if (vuota)
        righe << QStringList(QList<QString>(NumeroColonne));
    // Removes the headers along with the cells, which is why the labels are set again on each
    // refill.
    griglia->clear();
    griglia->setColumnCount(NumeroColonne);
    griglia->setRowCount(int(righe.size()));
    QStringList intestazioni;
    for (const ColonnaTabella& c : ColonneTabella)
        intestazioni << QString::fromUtf8(c.intestazione);
    griglia->setHorizontalHeaderLabels(intestazioni);
    griglia->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The planned widths, widened where this desktop's font needs more room for a header.
    for (int c = 1; c < NumeroColonne; ++c)
        griglia->setColumnWidth(c, std::max(interesse ? ColonneTabella[c].larghezzaInt : ColonneTabella[c].larghezzaNonInt,
                                            griglia->horizontalHeader()->sectionSizeHint(c)));
    griglia->setColumnHidden(0, true);
    for (int r = 0; r < righe.size(); ++r)
        for (int c = 0; c < NumeroColonne; ++c) {
            // The grid takes ownership of the item in setItem and deletes it at the next clear.
            auto* cella = new QTableWidgetItem(righe[r][c]);
            cella->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (!interesse)
                cella->setForeground(Qt::red);
            griglia->setItem(r, c, cella);
        }
    // As a fresh grid: the first data row is the current one; an empty row is not shown as selected.
    if (vuota)
        griglia->selectionModel()->setCurrentIndex(griglia->model()->index(0, 1), QItemSelectionModel::NoUpdate);
    else
        griglia->setCurrentCell(0, 1);
}

// A missing cell reads as empty text, so callers can treat it like the blank row of an empty grid.
QString Cella(const QTableWidget* griglia, int riga, int colonna)
{
    const QTableWidgetItem* cella = griglia->item(riga, colonna);
    return cella ? cella->text() : QString();
}

// The rows from the current row to the end of the selection, top to bottom; empty when no data row is
// current or a row of the range holds no job order.
QList<int> RigheSelezionate(const QTableWidget* griglia)
{
    const int corrente = griglia->currentRow();
    if (corrente < 0)
        return {};
    // Without a selected range around the current row, the result is that row alone.
    int prima = corrente;
    int ultima = corrente;
    for (const QTableWidgetSelectionRange& intervallo : griglia->selectedRanges()) {
        if (corrente < intervallo.topRow() || corrente > intervallo.bottomRow())
            continue;
        // The whole block around the current row is taken, and blocks elsewhere are passed over:
        // with row 4 current, blocks 2-5 and 8-9 give 2, 3, 4, 5.
        prima = intervallo.topRow();
        ultima = intervallo.bottomRow();
    }
    QList<int> righe;
    for (int r = prima; r <= ultima; ++r) {
        // The key column is empty in the placeholder row that RiempiGriglia adds, so an empty grid
        // yields no rows here.
        if (Cella(griglia, r, 0).isEmpty())
            return {};
        righe << r;
    }
    return righe;
}

void MostraErrore(const ErroreDatabase& e)
{
    Dialoghi::Corrente().Messaggio(e.Descrizione(), TitoloErrore, Icona::Critica);
}

} // namespace

// Database errors while filling the boxes and lists are caught here, so they do not stop the
// dialog from being built.
ElencoCommesse::ElencoCommesse(const QString& tag, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::ElencoCommesse), m_tag(tag)
{
    m_ui->setupUi(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Elenco commesse")));

    m_menu = new QMenu(QStringLiteral("Interesse"), this);
    m_menu->setObjectName(QStringLiteral("MInteresse"));
    // The object names are the keys by which MenuPer finds the entries again. A name changed in
    // only one of the two tables makes findChild return null there.
    const struct
    {
        const char* nome;
        const char* testo;
        std::function<void()> azione;
    } voci[] = {
        {"SMInteressa", "Segna come d'Interesse", [this] { SMInteressa_Click(); }},
        {"SMIntSeleziona", "Seleziona ed esci", [this] { Seleziona(m_ui->MSHFInt); }},
        {"SMNonInteressa", "Segna come non d'interesse", [this] { SMNonInteressa_Click(); }},
        {"SMNonIntSeleziona", "Seleziona ed esci", [this] { Seleziona(m_ui->MSHFNonInt); }},
    };
    for (const auto& voce : voci) {
        QAction* azione = m_menu->addAction(QString::fromUtf8(voce.testo));
        azione->setObjectName(QString::fromLatin1(voce.nome));
        connect(azione, &QAction::triggered, this, voce.azione);
    }

    for (QTableWidget* griglia : {m_ui->MSHFInt, m_ui->MSHFNonInt}) {
        connect(griglia, &QTableWidget::customContextMenuRequested, this,
                [this, griglia](const QPoint& punto) { MostraMenu(griglia, punto); });
        // Connected in every mode, since Seleziona itself returns at once outside selection mode.
        connect(griglia, &QTableWidget::cellDoubleClicked, this, [this, griglia] { Seleziona(griglia); });
    }
    connect(m_ui->cmdFiltra, &QPushButton::clicked, this, &ElencoCommesse::cmdFiltra_Click);
    connect(m_ui->cmdReset, &QPushButton::clicked, this, &ElencoCommesse::cmdReset_Click);
    connect(m_ui->cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    LimitaAllaColonna(m_ui->cmbCommittente, QStringLiteral("Commesse"), QStringLiteral("Commitente"));
    LimitaAllaColonna(m_ui->cmbOggetto, QStringLiteral("Commesse"), QStringLiteral("Descrizione"));

    {
        CursoreAttesa attesa;
        try {
            RiempiCombo(m_ui->cmbNumero, CnPrincipale, SqlNumeriCommesse());
            RiempiCombo(m_ui->cmbCommittente, CnPrincipale, SqlCommittenti());
            RiempiCombo(m_ui->cmbOggetto, CnPrincipale, SqlOggettiCommesse());
            AggiornaElenchi();
        } catch (const ErroreDatabase& e) {
            // The list still opens, empty, so it can be closed.
            RiempiGriglia(m_ui->MSHFInt, {}, true);
            RiempiGriglia(m_ui->MSHFNonInt, {}, false);
            MostraErrore(e);
        }
    }
    FinestraFissa(this);
    CentraFinestra(this);
}

ElencoCommesse::~ElencoCommesse() = default;

// Compared without case, and asked anew on each use by both the menu and Seleziona.
bool ElencoCommesse::ModoSelezione() const
{
    return m_tag.toLower() == QLatin1String("selezione");
}

// If the second statement throws, the first result is dropped and both grids still show their
// previous, matching content.
void ElencoCommesse::ImpostaTabelle(const Sql& SQLStringInt, const Sql& SQLStringNonInt)
{
    CursoreAttesa attesa;
    // Both lists are read before either grid changes.
    const QList<QStringList> interesse = LeggiRighe(SQLStringInt);
    const QList<QStringList> nonInteresse = LeggiRighe(SQLStringNonInt);
    RiempiGriglia(m_ui->MSHFInt, interesse, true);
    RiempiGriglia(m_ui->MSHFNonInt, nonInteresse, false);
}

void ElencoCommesse::AggiornaElenchi()
{
    const QString codice = NormalizzaNumero(m_ui->cmbNumero->currentText(), QStringLiteral("Commesse"));
    // The normalised number goes back into the box, so the user sees the value the lists are
    // filtered by.
    m_ui->cmbNumero->setEditText(codice);
    const Sql filtro =
        SqlFiltroCommesse(codice, m_ui->cmbCommittente->currentText(), m_ui->cmbOggetto->currentText());
    // Both statements get the same filter and user and differ only in the flag, so the two grids
    // answer the same search.
    ImpostaTabelle(SqlElencoCommesse(true, UtenteCorrente, filtro), SqlElencoCommesse(false, UtenteCorrente, filtro));
}

// Runs as a button slot, so the exception is turned into a message here rather than escaping into
// Qt's event loop.
void ElencoCommesse::cmdFiltra_Click()
{
    try {
        AggiornaElenchi();
    } catch (const ErroreDatabase& e) {
        MostraErrore(e);
    }
}

void ElencoCommesse::cmdReset_Click()
{
    for (QComboBox* filtro : {m_ui->cmbNumero, m_ui->cmbCommittente, m_ui->cmbOggetto})
        filtro->setEditText(QString());
    // Called once after all three boxes are empty, so the lists are read a single time and errors
    // are reported as for the filter button.
    cmdFiltra_Click();
}

void ElencoCommesse::SMNonInteressa_Click()
{
    Segna(m_ui->MSHFInt, true);
}

void ElencoCommesse::SMInteressa_Click()
{
    Segna(m_ui->MSHFNonInt, false);
}

// Marks the selected job orders of one grid for the current user, after a confirmation that lists
// their numbers. With nonInteresse true they are marked as not of interest, otherwise as of
// interest again.
void ElencoCommesse::Segna(QTableWidget* griglia, bool nonInteresse)
{
    Dialoghi& dialoghi = Dialoghi::Corrente();
    const QList<int> righe = RigheSelezionate(griglia);
    if (righe.isEmpty()) {
        dialoghi.Messaggio(SelezionareCommessa, TitoloErrore, Icona::Esclamazione);
        return;
    }
    QString domanda = nonInteresse
                          ? QStringLiteral("E' stato richiesto di non ricevere più documenti in merito alla/e commessa/e '")
                          : QStringLiteral("E' stato richiesto di tornare ricevere documenti in merito alla/e commessa/e '");
    // Keys are gathered before any write, because AggiornaElenchi rebuilds the grids and row
    // numbers then no longer point at the same job orders.
    QList<qint64> chiavi;
    for (int r : righe) {
        domanda += QStringLiteral("\r\n") + Cella(griglia, r, 1);
        chiavi << Cella(griglia, r, 0).toLongLong();
    }
    domanda += QStringLiteral("'.\rProcedere?");
    // Any answer other than yes, such as closing the box, leaves the database untouched.
    if (dialoghi.Messaggio(domanda, TitoloDomanda, Icona::Domanda, Pulsanti::SiNo) != Risposta::Si)
        return;
    try {
        for (qint64 chiave : chiavi)
            Esegui(CnPrincipale, nonInteresse ? SqlSegnaNonInteresse(chiave, UtenteCorrente)
                                              : SqlSegnaInteresse(chiave, UtenteCorrente));
        AggiornaElenchi();
    } catch (const ErroreDatabase& e) {
        MostraErrore(e);
    }
}

// The label depends on the source grid: from the not-of-interest one, the dots are added whatever
// the length of the name.
QString ElencoCommesse::DescrizionePerEtichetta(const QString& committente, bool daGrigliaInteresse)
{
    if (!daGrigliaInteresse)
        return PrimiCaratteri(committente, 60) + QStringLiteral("...");
    return DescrizioneAccorciata(committente);
}

// Works on the current row only, even when several rows are selected.
void ElencoCommesse::Seleziona(QTableWidget* griglia)
{
    if (!ModoSelezione())
        return;
    const int riga = griglia->currentRow();
    if (riga < 0) {
        Dialoghi::Corrente().Messaggio(SelezionareCommessa, TitoloErrore, Icona::Esclamazione);
        return;
    }
    // Emitted before accept, so a directly connected receiver has the number and label by the time
    // the dialog closes.
    Q_EMIT CommessaScelta(Cella(griglia, riga, 1),
                          DescrizionePerEtichetta(Cella(griglia, riga, 2), griglia == m_ui->MSHFInt));
    accept();
}

// Sets up the shared menu for one grid and returns it, so it must be called before each showing.
// For the grid of interest it leaves SMNonInteressa, plus SMIntSeleziona in selection mode.
QMenu* ElencoCommesse::MenuPer(QTableWidget* griglia)
{
    const bool interesse = griglia == m_ui->MSHFInt;
    const bool selezione = ModoSelezione();
    const struct
    {
        const char* nome;
        bool visibile;
    } voci[] = {
        {"SMInteressa", !interesse},
        {"SMIntSeleziona", interesse && selezione},
        {"SMNonInteressa", interesse},
        {"SMNonIntSeleziona", !interesse && selezione},
    };
    for (const auto& voce : voci)
        m_menu->findChild<QAction*>(QString::fromLatin1(voce.nome))->setVisible(voce.visibile);
    return m_menu;
}

void ElencoCommesse::MostraMenu(QTableWidget* griglia, const QPoint& punto)
{
    // The point comes in viewport coordinates; mapping it from the grid itself would shift the
    // menu by the size of the headers.
    MenuPer(griglia)->exec(griglia->viewport()->mapToGlobal(punto));
}
