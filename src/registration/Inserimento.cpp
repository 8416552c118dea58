#include "registration/Inserimento.h"

#include "ui_Inserimento.h"

#include "common/CampoData.h"
#include "common/Colori.h"
#include "common/Comuni.h"
#include "data/Connessione.h"
#include "platform/Dialoghi.h"
#include "registration/Documento.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// Searches all descendants of the container, so controls nested in group boxes are found. The name
// must match the form's object name exactly: a mismatch stops at the assertion, or gives nullptr
// where assertions are disabled.
template <typename T>
T* Figlio(const QWidget* contenitore, const QString& nome)
{
    T* figlio = contenitore->findChild<T*>(nome);
    Q_ASSERT_X(figlio, "Inserimento", qPrintable(nome));
    return figlio;
}

} // namespace

// Meant for the body of Qt slots, which exceptions must not leave. Only ErroreDatabase is caught;
// other exceptions pass on. The work stops at the failing statement and the steps already done
// stay done.
void EseguiProtetto(const std::function<void()>& lavoro)
{
    try {
        lavoro();
    } catch (const ErroreDatabase& e) {
        Dialoghi::Corrente().Messaggio(e.Descrizione(), TitoloErrore, Icona::Critica);
    }
}

Inserimento::Inserimento(QWidget* parent) : QWidget(parent), m_ui(new Ui::Inserimento)
{
    m_ui->setupUi(this);
    TrovaControlli();
    // The design colours, kept where the document's colour changes can read and replace them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_schede[0].lblNrProtocollo, m_schede[1].lblNrProtocollo,
                                                      m_passi.ShapePrenotazione, m_passi.ShapeComposizione,
                                                      m_passi.ShapeAssociazione, m_passi.ShapeTrasmissione})
        ImpostaColoreSfondo(w, 0xC0C0C0);
    for (int tab = 0; tab < 2; ++tab) {
        CollegaCatalogo(tab);
        CollegaDistribuzione(tab);
    }
    CollegaOperazioni();
    CollegaModelli();
    Fissa();
}

Inserimento::~Inserimento() = default;

QTabWidget* Inserimento::SSTabSessioni() const
{
    return m_ui->SSTabSessioni;
}

// Qt gives -1 when there is no current page; Scheda maps every index other than 1 to the first
// tab, so such a value still selects a valid entry.
int Inserimento::TabCorrente() const
{
    return m_ui->SSTabSessioni->currentIndex();
}

// Fills the three control tables and creates the list menus. A control renamed in the form must be
// renamed here too, since the names are plain strings the compiler cannot check.
void Inserimento::TrovaControlli()
{
    // The array position becomes the tab index used everywhere else, so this order has to agree
    // with the page order in SSTabSessioni.
    QWidget* pagine[2] = {m_ui->TabAcquisizione, m_ui->TabGestione};
    for (int tab = 0; tab < 2; ++tab) {
        // The search starts at the page and not at the window: from the window, a name present on
        // both pages would give the same control for both tabs.
        const QWidget* p = pagine[tab];
        ControlliScheda& s = m_schede[tab];
        s.Pagina = pagine[tab];
        s.FrameCatalogazione = Figlio<QGroupBox>(p, QStringLiteral("FrameCatalogazione"));
        s.FrameDistribuzione = Figlio<QGroupBox>(p, QStringLiteral("FrameDistribuzione"));
        s.FrameOperazioni = Figlio<QGroupBox>(p, QStringLiteral("FrameOperazioni"));
        s.cmbModels = Figlio<QComboBox>(p, QStringLiteral("cmbModels"));
        s.OptIn = Figlio<QRadioButton>(p, QStringLiteral("OptIn"));
        s.OptOut = Figlio<QRadioButton>(p, QStringLiteral("OptOut"));
        s.DTPDataRic = Figlio<CampoData>(p, QStringLiteral("DTPDataRic"));
        s.DTPDataDoc = Figlio<CampoData>(p, QStringLiteral("DTPDataDoc"));
        s.cmbCommessa = Figlio<QComboBox>(p, QStringLiteral("cmbCommessa"));
        s.lblCommessa = Figlio<QLabel>(p, QStringLiteral("lblCommessa"));
        s.cmdElencoCommesse = Figlio<QPushButton>(p, QStringLiteral("cmdElencoCommesse"));
        s.lblAutore = Figlio<QLabel>(p, QStringLiteral("lblAutore"));
        s.cmbAutore = Figlio<QComboBox>(p, QStringLiteral("cmbAutore"));
        s.cmdMeAut = Figlio<QPushButton>(p, QStringLiteral("cmdMeAut"));
        s.lblRedattore = Figlio<QLabel>(p, QStringLiteral("lblRedattore"));
        s.cmbRedattore = Figlio<QComboBox>(p, QStringLiteral("cmbRedattore"));
        s.cmdMeRed = Figlio<QPushButton>(p, QStringLiteral("cmdMeRed"));
        s.lblMittDest = Figlio<QLabel>(p, QStringLiteral("lblMittDest"));
        s.cmbMittDest = Figlio<QComboBox>(p, QStringLiteral("cmbMittDest"));
        s.cmdElencoSocieta = Figlio<QPushButton>(p, QStringLiteral("cmdElencoSocieta"));
        s.txtRiferimenti = Figlio<QLineEdit>(p, QStringLiteral("txtRiferimenti"));
        s.txtOggetto = Figlio<QLineEdit>(p, QStringLiteral("txtOggetto"));
        s.cmbTipologia = Figlio<QComboBox>(p, QStringLiteral("cmbTipologia"));
        s.cmbAttivita = Figlio<QComboBox>(p, QStringLiteral("cmbAttivita"));
        s.ListUtenti = Figlio<QListWidget>(p, QStringLiteral("ListUtenti"));
        s.ListUtentiInseriti = Figlio<QListWidget>(p, QStringLiteral("ListUtentiInseriti"));
        s.lblNrProtocollo = Figlio<QLabel>(p, QStringLiteral("lblNrProtocollo"));
        s.lblNrProt_static = Figlio<QLabel>(p, QStringLiteral("lblNrProt_static"));
        s.cmdAssocia = Figlio<QPushButton>(p, QStringLiteral("cmdAssocia"));
        s.cmdTrasmetti = Figlio<QPushButton>(p, QStringLiteral("cmdTrasmetti"));
        s.cmdSave = Figlio<QPushButton>(p, QStringLiteral("cmdSave"));
        s.cmdChiudi = Figlio<QPushButton>(p, QStringLiteral("cmdChiudi"));
    }

    const QWidget* p0 = m_ui->TabAcquisizione;
    m_passi.cmdPrenota = Figlio<QPushButton>(p0, QStringLiteral("cmdPrenota"));
    // The object names carry the index: i = 2 looks for "cmdComponi_2", and that same index is the
    // button's place in the array.
    for (int i = 0; i < 4; ++i)
        m_passi.cmdComponi[i] = Figlio<QPushButton>(p0, QStringLiteral("cmdComponi_%1").arg(i));
    m_passi.txtModello = Figlio<QLineEdit>(p0, QStringLiteral("txtModello"));
    m_passi.cmdTxtModelloLeft = Figlio<QPushButton>(p0, QStringLiteral("cmdTxtModelloLeft"));
    m_passi.cmdTxtModelloRight = Figlio<QPushButton>(p0, QStringLiteral("cmdTxtModelloRight"));
    m_passi.cmdScansiona = Figlio<QPushButton>(p0, QStringLiteral("cmdScansiona"));
    m_passi.ShapePrenotazione = Figlio<QFrame>(p0, QStringLiteral("ShapePrenotazione"));
    m_passi.ShapeComposizione = Figlio<QFrame>(p0, QStringLiteral("ShapeComposizione"));
    m_passi.ShapeAssociazione = Figlio<QFrame>(p0, QStringLiteral("ShapeAssociazione"));
    m_passi.ShapeTrasmissione = Figlio<QFrame>(p0, QStringLiteral("ShapeTrasmissione"));
    // Six buttons, "cmdUF_0" to "cmdUF_5", kept in the order of their numbers.
    for (int i = 0; i < 6; ++i)
        m_passi.cmdUF[i] = Figlio<QPushButton>(p0, QStringLiteral("cmdUF_%1").arg(i));

    const QWidget* p1 = m_ui->TabGestione;
    m_gestione.cmdAnnotazioni = Figlio<QPushButton>(p1, QStringLiteral("cmdAnnotazioni"));
    m_gestione.cmdNoteSystemManager = Figlio<QPushButton>(p1, QStringLiteral("cmdNoteSystemManager"));
    m_gestione.cmdAnnulla = Figlio<QPushButton>(p1, QStringLiteral("cmdAnnulla"));
    m_gestione.cmdElimina = Figlio<QPushButton>(p1, QStringLiteral("cmdElimina"));
    m_gestione.txtAnnotazioni = Figlio<QTextEdit>(p1, QStringLiteral("txtAnnotazioni"));
    m_gestione.txtNoteSystemManager = Figlio<QTextEdit>(p1, QStringLiteral("txtNoteSystemManager"));

    // The menus are created in code and owned by the window, so they and their actions go when it
    // is destroyed.
    MUserList = new QMenu(QStringLiteral("Elenco utenti"), this);
    MUserList->setObjectName(QStringLiteral("MUserList"));
    SMInsertSimulation = MUserList->addAction(QStringLiteral("Verifica distribuzione proposta da Dovi"));
    SMInsertSimulation->setObjectName(QStringLiteral("SMInsertSimulation"));
    MDistributionList = new QMenu(QStringLiteral("Elenco utenti inseriti"), this);
    MDistributionList->setObjectName(QStringLiteral("MDistributionList"));
    SMUrgente = MDistributionList->addAction(QStringLiteral("Urgente"));
    SMUrgente->setObjectName(QStringLiteral("SMUrgente"));
    SMPerConoscenza = MDistributionList->addAction(QStringLiteral("Per conoscenza"));
    SMPerConoscenza->setObjectName(QStringLiteral("SMPerConoscenza"));
    SMBack = MDistributionList->addAction(QStringLiteral("Ritorna all'elenco iniziale"));
    SMBack->setObjectName(QStringLiteral("SMBack"));
}

void Inserimento::closeEvent(QCloseEvent* evento)
{
    if (!ChiudiDocumento()) {
        evento->ignore();
        return;
    }
    evento->accept();
    Scarica();
}
