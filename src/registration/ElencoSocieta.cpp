/*
 * Lets the user pick a company from a database grid and hands its name to the opener through a
 * signal. The constructor wires the controls, fills the filter box and loads the unfiltered grid;
 * each later change of the filter text runs a new query and rebuilds the grid from nothing. The
 * Colonne table drives the headers, the widths and the fields read from each record, so the query
 * must return the columns it names. A double click and the menu entry end in the same handler,
 * which emits the name and then closes the dialog.
 */
#include "registration/ElencoSocieta.h"

#include "ui_ElencoSocieta.h"

#include "common/Colori.h"
#include "common/Comuni.h"
#include "common/Elenchi.h"
#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "registration/QueryRegistrazione.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

using namespace QueryRegistrazione;

namespace {

struct Colonna
{
    const char* campo;
    const char* intestazione;
    // Zero hides the column, as for Codice, though its cells are still filled.
    int larghezza; // pixels
};

// The order is the grid's column order. SMInserisci_Click reads the name from index 1, so
// Descrizione has to stay second.
const Colonna Colonne[] = {
    {"Codice", "Codice", 0},
    {"Descrizione", "Ragione Sociale", 200},
    {"Indirizzo", "Indirizzo (via, v.le, p.zza...)", 133},
    {"CAP", "CAP", 40},
    {"Comune", "Comune", 133},
    {"Provincia", "Provincia", 53},
};
// Must equal the number of rows in Colonne: the loops index the table up to this value.
constexpr int NumeroColonne = 6;

void Cella(QTableWidget* griglia, int riga, int colonna, const QString& testo)
{
    auto* cella = new QTableWidgetItem(testo);
    cella->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    griglia->setItem(riga, colonna, cella);
}

} // namespace

ElencoSocieta::ElencoSocieta(QWidget* parent) : QDialog(parent), m_ui(new Ui::ElencoSocieta)
{
    m_ui->setupUi(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Elenco società")));
    ImpostaColoreSfondo(this, 0x80000004);
    ImpostaColoreTesto(m_ui->Label1, 0x00000080);
    MInserimento = new QMenu(QStringLiteral("Inserimento"), this);
    MInserimento->setObjectName(QStringLiteral("MInserimento"));
    SMInserisci = MInserimento->addAction(QStringLiteral("Inserisci"));
    SMInserisci->setObjectName(QStringLiteral("SMInserisci"));

    connect(SMInserisci, &QAction::triggered, this, &ElencoSocieta::SMInserisci_Click);
    connect(m_ui->MSHFSocieta, &QTableWidget::cellDoubleClicked, this, &ElencoSocieta::SMInserisci_Click);
    // For a scroll area such as this grid Qt gives the point in viewport coordinates, hence the
    // mapping from the viewport and not from the widget.
    connect(m_ui->MSHFSocieta, &QWidget::customContextMenuRequested, this, [this](const QPoint& punto) {
        MInserimento->popup(m_ui->MSHFSocieta->viewport()->mapToGlobal(punto));
    });
    connect(m_ui->cmbFornitore, &QComboBox::currentTextChanged, this, &ElencoSocieta::Filtra);
    connect(m_ui->cmdUscita, &QPushButton::clicked, this, &QDialog::reject);

    try {
        RiempiCombo(m_ui->cmbFornitore, CnPrincipale, SqlNomiFornitori());
        m_ui->cmbFornitore->setEditText(QString());
        // Loaded explicitly, because clearing an already empty filter emits no change and Filtra
        // would not run.
        ImpostaTabella(SqlFornitoriFiltrati({}));
    } catch (const ErroreDatabase& e) {
        Dialoghi::Corrente().Messaggio(e.Descrizione(), TitoloErrore, Icona::Critica);
    }
    FinestraFissa(this);
    CentraFinestra(this);
}

ElencoSocieta::~ElencoSocieta() = default;

void ElencoSocieta::ImpostaTabella(const Sql& SQLString)
{
    CursoreAttesa attesa;
    QTableWidget* g = m_ui->MSHFSocieta;
    // This removes the header items as well as the cells, so headers and alignments are set again
    // on every load.
    g->clear();
    g->setRowCount(1);
    g->setColumnCount(NumeroColonne);
    QStringList intestazioni;
    for (int c = 0; c < NumeroColonne; ++c) {
        intestazioni << QString::fromUtf8(Colonne[c].intestazione);
        g->setColumnWidth(c, Colonne[c].larghezza);
        g->setColumnHidden(c, Colonne[c].larghezza == 0);
    }
    g->setHorizontalHeaderLabels(intestazioni);
    for (int c = 0; c < NumeroColonne; ++c)
        g->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, SQLString);
    int riga = 0;
    while (rs.Aperto() && !rs.Fine()) {
        for (int c = 0; c < NumeroColonne; ++c) {
            const QVariant valore = rs.Valore(QString::fromUtf8(Colonne[c].campo));
            Cella(g, riga, c, valore.isNull() ? QString() : valore.toString());
        }
        rs.Avanti();
        // The grid starts with one row and grows only when another record follows: three records
        // give 1, 2, then 3 rows, with riga ending at 2 and no blank row at the end.
        if (!rs.Fine())
            g->setRowCount(++riga + 1);
    }
    rs.Chiudi();
    // Nothing is current until the user picks a row.
    g->setCurrentCell(-1, -1);
}

void ElencoSocieta::Filtra(const QString& filtro)
{
    // Called straight from a Qt signal, so the database error is caught here and does not travel
    // through the event loop.
    try {
        ImpostaTabella(SqlFornitoriFiltrati(filtro));
    } catch (const ErroreDatabase& e) {
        Dialoghi::Corrente().Messaggio(e.Descrizione(), TitoloErrore, Icona::Critica);
    }
}

void ElencoSocieta::SMInserisci_Click()
{
    const QTableWidget* g = m_ui->MSHFSocieta;
    // No current row: the pointer is still on the header.
    if (g->currentRow() < 0) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Selezionare una società."), TitoloErrore, Icona::Esclamazione);
        return;
    }
    // The placeholder row of an empty result has no items; choosing it sends an empty name.
    const QTableWidgetItem* nome = g->item(g->currentRow(), 1);
    Q_EMIT SocietaScelta(nome ? nome->text() : QString());
    accept();
}
