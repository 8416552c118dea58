/*
 * Runs the consultation window: a panel of filters, two lists that describe the active search, and
 * the tree of documents found. Ticks and texts drive each other through Qt signals, so a handler
 * often sets a control whose own signal runs another handler, or the same one again; the chains
 * end because Qt stays silent when a value does not change. Ricerca reads the panel into a
 * PannelloRicerca, has CondizioneRicerca turn it into a condition and passes that to the tree.
 * Changing a filter does not search by itself: the constructor and the filter button do.
 */
#include "consultation/ElencoDocumenti.h"

#include "ui_ElencoDocumenti.h"

#include "common/Comuni.h"
#include "common/Elenchi.h"
#include "common/Obj.h"
#include "consultation/Albero.h"
#include "consultation/QueryFiltri.h"
#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/Utente.h"
#include "joborders/ElencoCommesse.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "platform/Sistema.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace {

// These lines are both the text shown and the key by which InsertInList and DeleteFromList find a
// row, so adding and removing must use the same constant, leading spaces included.
const QString IntestazioneVisualizzati = QStringLiteral("Sono visualizzati documenti: ");
const QString IntestazioneFiltri = QStringLiteral("Sono attivi i seguenti filtri: ");
const QString RigaNonEliminati = QStringLiteral("    - non eliminati ");
const QString RigaEliminati = QStringLiteral("    - eliminati ");
const QString RigaEliminatiENon = QStringLiteral("    - eliminati e non");
const QString RigaTuttiUtenti = QStringLiteral("    - di tutti gli utenti");
const QString CartellaPersonale = QStringLiteral("CARTELLA PERSONALE");
const QString RicercaEstesa = QStringLiteral("RICERCA ESTESA");

const QString RigaProtocollo = QStringLiteral("   - nr. di protocollo");
const QString RigaData = QStringLiteral("   - intervallo di data");
const QString RigaCommessa = QStringLiteral("   - commessa");
const QString RigaTipologia = QStringLiteral("   - tipologia");
const QString RigaAttivita = QStringLiteral("   - attività");
const QString RigaMittente = QStringLiteral("   - Mittente/Destinatario");
const QString RigaOggetto = QStringLiteral("   - oggetto");
const QString RigaEstensione = QStringLiteral("   - estensione del file");
const QString RigaAutore = QStringLiteral("   - Autore");
const QString RigaRedattore = QStringLiteral("   - Redattore");

// 11910 twips wide; 8460 high with the advanced filters, 5200 without.
constexpr int Larghezza = 794;
// At 15 twips to the pixel 8460 gives 564, and 5200 gives 346.67, rounded up to 347.
constexpr int AltezzaConFiltri = 564;
constexpr int AltezzaSenzaFiltri = 347;

void MostraErrore(const ErroreDatabase& e)
{
    Dialoghi::Corrente().Messaggio(e.Descrizione(), TitoloErrore, Icona::Critica);
}

} // namespace

// The order of the steps matters. The signals are connected before the lists are filled, the tree
// is set up before the first search populates it, and the advanced filters are hidden before
// centring, since hiding them is what gives the window its size.
ElencoDocumenti::ElencoDocumenti(QWidget* parent) : QWidget(parent), m_ui(new Ui::ElencoDocumenti)
{
    CursoreAttesa attesa;
    m_ui->setupUi(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Consultazione documenti")));
    // Must follow the order of FormatiRicerca, because Pannello copies the ticks by index: box 0
    // stands for "doc", box 3 for "pdf".
    m_formati = {m_ui->CheckOpt_0, m_ui->CheckOpt_1, m_ui->CheckOpt_2,
                 m_ui->CheckOpt_3, m_ui->CheckOpt_4, m_ui->CheckOpt_5};
    // One name for the six format boxes, as for a control array; their order is their index.
    for (QCheckBox* c : m_formati)
        c->setObjectName(QStringLiteral("CheckOpt"));

    // Lists of long company names or activities must not widen the window.
    for (QComboBox* c : findChildren<QComboBox*>()) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(6);
    }
    const struct
    {
        QWidget* casella;
        const char* colonna;
    } filtri[] = {{m_ui->cmbTipologia, "Tipologia"}, {m_ui->cmbAttivita, "Attivita"}, {m_ui->cmbMittente, "Mittente"},
                  {m_ui->txtOggetto, "Oggetto"},     {m_ui->cmbAutore, "Autore"},     {m_ui->cmbRedattore, "Redattore"}};
    for (const auto& f : filtri)
        LimitaAllaColonna(f.casella, QStringLiteral("TbDocumenti"), QString::fromLatin1(f.colonna));
    // Long document lines scroll sideways rather than being cut.
    m_ui->VG1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last section would override ResizeToContents for that column, and the sideways
    // scrolling would be lost.
    m_ui->VG1->header()->setStretchLastSection(false);

    m_menu = new QMenu(QStringLiteral("Comandi"), this);
    m_menu->setObjectName(QStringLiteral("MTreeFunctionList"));
    auto voce = [this](const char* nome, const char* testo) {
        QAction* a = m_menu->addAction(QString::fromUtf8(testo));
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    m_apri = voce("SMApri", "Apri");
    m_elimina = voce("SMElimina", "Elimina");
    m_ripristina = voce("SMRipristina", "Ripristina");
    m_modifica = voce("SMModifica", "Modifica");
    m_stampa = voce("SMStampa", "Stampa");
    // The window starts on documents that are not deleted, where there is nothing to restore. The
    // handlers of the deleted and extensive boxes switch this command and Elimina from then on.
    m_ripristina->setEnabled(false);

    Collega();
    CollegaComandi();

    AlberoDocumenti().Imposta(m_ui->VG1, &Obj::Corrente().VIL1, QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"));
    // There are no typed texts to keep yet, hence false; the later refills pass true.
    RiempiListe(false);
    ImpostaDateOggi();
    m_ui->txtSearch->setText(CartellaPersonale);
    m_ui->ListSearch1->clear();
    m_ui->ListSearch1->addItems({IntestazioneVisualizzati, RigaNonEliminati});
    m_ui->ListSearch2->clear();
    m_ui->ListSearch2->addItem(IntestazioneFiltri);
    Ricerca();
    NascondiFiltriAvanzati();
    Centra();
}

// Defined here, where the included ui header makes Ui::ElencoDocumenti a complete type, so that
// m_ui can delete it.
ElencoDocumenti::~ElencoDocumenti() = default;

// Most filters need two connections: the tick runs the handler, and a change of text sets the
// tick. The handlers must therefore bear being run twice for one action of the user.
void ElencoDocumenti::Collega()
{
    auto* ui = m_ui.data();
    connect(ui->CheckExtensiveSearch, &QCheckBox::toggled, this, &ElencoDocumenti::CheckExtensiveSearch_Click);
    connect(ui->CheckDeletedDoc, &QCheckBox::toggled, this, &ElencoDocumenti::CheckDeletedDoc_Click);
    connect(ui->CheckProtocol, &QCheckBox::toggled, this, &ElencoDocumenti::CheckProtocol_Click);
    connect(ui->CheckDateRange, &QCheckBox::toggled, this, &ElencoDocumenti::CheckDateRange_Click);
    connect(ui->CheckExtension, &QCheckBox::toggled, this, &ElencoDocumenti::CheckExtension_Click);
    connect(ui->CheckSubject, &QCheckBox::toggled, this, &ElencoDocumenti::CheckSubject_Click);
    CollegaFiltro(ui->CheckJobOrder, ui->cmbCommessa, &ElencoDocumenti::CheckJobOrder_Click);
    CollegaFiltro(ui->CheckActivity, ui->cmbAttivita, &ElencoDocumenti::CheckActivity_Click);
    CollegaFiltro(ui->CheckCompany, ui->cmbMittente, &ElencoDocumenti::CheckCompany_Click);
    CollegaFiltro(ui->CheckAuthor, ui->cmbAutore, &ElencoDocumenti::CheckAuthor_Click);
    CollegaFiltro(ui->CheckWriter, ui->cmbRedattore, &ElencoDocumenti::CheckWriter_Click);
    connect(ui->CheckTypology, &QCheckBox::toggled, this, &ElencoDocumenti::CheckTypology_Click);
    // The typology is wired by hand rather than through CollegaFiltro because a new typology must
    // also reload the activities that belong to it.
    connect(ui->cmbTipologia, &QComboBox::currentTextChanged, this, [this](const QString& testo) {
        RiempiAttivita();
        SpuntaSeTesto(m_ui->CheckTypology, testo);
        CheckTypology_Click();
    });
    // No direct call to the handler here: the first character ticks the box and clearing the text
    // unticks it, and either change reaches CheckSubject_Click through toggled.
    connect(ui->txtOggetto, &QLineEdit::textChanged, this,
            [this](const QString& testo) { SpuntaSeTesto(m_ui->CheckSubject, testo); });
    connect(ui->cmbNumero, &QComboBox::currentTextChanged, this, &ElencoDocumenti::CambioNumero);
    for (int i = 0; i < int(m_formati.size()); ++i)
        connect(m_formati[i], &QCheckBox::toggled, this, [this, i] { CambioFormato(i); });

    // A date the user picks asks for the range; the window's own settings never do.
    for (QDateEdit* d : {ui->DTPDataRic1, ui->DTPDataRic2}) {
        // dateChanged stays silent when the user picks the date already shown, such as today in a
        // fresh window, so a click in the calendar is connected as well. calendarWidget() returns
        // a widget only if the editor has its calendar popup enabled.
        connect(d, &QDateEdit::dateChanged, this, [this] { m_ui->CheckDateRange->setChecked(true); });
        connect(d->calendarWidget(), &QCalendarWidget::clicked, this, [this] { m_ui->CheckDateRange->setChecked(true); });
    }

    connect(ui->CheckFiltriAvanzati, &QCheckBox::toggled, this, [this](bool spuntata) {
        if (spuntata)
            MostraFiltriAvanzati();
        else
            NascondiFiltriAvanzati();
    });
    // These captions are labels separate from their boxes; eventFilter makes a click on them act
    // on the box.
    for (QLabel* l : {ui->lblDeletedDoc, ui->lblExtensiveSearch, ui->lblFiltriAvanzati})
        l->installEventFilter(this);

    connect(ui->cmdFiltra, &QPushButton::clicked, this, &ElencoDocumenti::Ricerca);
    connect(ui->cmdElencoCommesse, &QPushButton::clicked, this, &ElencoDocumenti::MostraElencoCommesse);
    connect(ui->cmdUscita, &QPushButton::clicked, this, &QWidget::close);
}

// Ties a box and its combo to one handler. Ticking by hand with an empty combo is allowed and
// stays ticked, which the search reads as "field left blank"; typing a text and then deleting it
// unticks the box.
void ElencoDocumenti::CollegaFiltro(QCheckBox* casella, QComboBox* valore, void (ElencoDocumenti::*gestore)())
{
    connect(casella, &QCheckBox::toggled, this, gestore);
    connect(valore, &QComboBox::currentTextChanged, this, [this, casella, gestore](const QString& testo) {
        // Going from one text to another leaves the tick as it was, so toggled does not fire; the
        // direct call below runs the handler in that case too.
        SpuntaSeTesto(casella, testo);
        (this->*gestore)();
    });
}

// Returning true ends the event here. For a key released on the tree that choice is left to
// TastoAlbero; a click on a caption is consumed when it toggles a box, and everything else goes on
// to QWidget.
bool ElencoDocumenti::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_ui->VG1 && evento->type() == QEvent::KeyRelease)
        return TastoAlbero(static_cast<QKeyEvent*>(evento));
    if (evento->type() == QEvent::MouseButtonRelease) {
        QCheckBox* casella = oggetto == m_ui->lblDeletedDoc        ? m_ui->CheckDeletedDoc
                             : oggetto == m_ui->lblExtensiveSearch ? m_ui->CheckExtensiveSearch
                             : oggetto == m_ui->lblFiltriAvanzati  ? m_ui->CheckFiltriAvanzati
                                                                   : nullptr;
        // A caption must not change a box that is disabled. toggle() emits toggled, so the same
        // handler runs as for a click on the box itself.
        if (casella && casella->isEnabled()) {
            casella->toggle();
            return true;
        }
    }
    return QWidget::eventFilter(oggetto, evento);
}

void ElencoDocumenti::closeEvent(QCloseEvent* evento)
{
    evento->accept();
    // Chiusa is emitted last, so whoever receives it finds that FermaStampe and Scarica have
    // already run.
    FermaStampe();
    Scarica();
    emit Chiusa();
}

// Adding a line that is already there does nothing, which lets the handlers run repeatedly without
// doubling rows.
void ElencoDocumenti::InsertInList(QListWidget* Oggetto, const QString& Elemento)
{
    if (Oggetto->findItems(Elemento, Qt::MatchExactly).isEmpty())
        Oggetto->addItem(Elemento);
}

void ElencoDocumenti::DeleteFromList(QListWidget* Oggetto, const QString& Elemento)
{
    const auto righe = Oggetto->findItems(Elemento, Qt::MatchExactly);
    // takeItem hands the row over to the caller, which must delete it. Removing the first match is
    // enough, as InsertInList does not add duplicates.
    if (!righe.isEmpty())
        delete Oggetto->takeItem(Oggetto->row(righe.first()));
}

void ElencoDocumenti::SpuntaSeTesto(QCheckBox* casella, const QString& testo)
{
    casella->setChecked(!testo.isEmpty());
}

// Brings the summary line and the value into step with the tick. Unticking clears the value; that
// change of text runs the handler once more, which finds the text already empty and so goes no
// further.
void ElencoDocumenti::ApplicaFiltro(QCheckBox* casella, const QString& riga, QWidget* valore)
{
    if (casella->isChecked()) {
        // The value is left alone, even when empty, since an empty value under a tick is a search
        // in its own right.
        InsertInList(m_ui->ListSearch2, riga);
        return;
    }
    DeleteFromList(m_ui->ListSearch2, riga);
    if (auto* c = qobject_cast<QComboBox*>(valore))
        c->setEditText(QString());
    else if (auto* t = qobject_cast<QLineEdit*>(valore))
        t->clear();
}

void ElencoDocumenti::CheckJobOrder_Click() { ApplicaFiltro(m_ui->CheckJobOrder, RigaCommessa, m_ui->cmbCommessa); }
void ElencoDocumenti::CheckTypology_Click() { ApplicaFiltro(m_ui->CheckTypology, RigaTipologia, m_ui->cmbTipologia); }
void ElencoDocumenti::CheckActivity_Click() { ApplicaFiltro(m_ui->CheckActivity, RigaAttivita, m_ui->cmbAttivita); }
void ElencoDocumenti::CheckCompany_Click() { ApplicaFiltro(m_ui->CheckCompany, RigaMittente, m_ui->cmbMittente); }
void ElencoDocumenti::CheckSubject_Click() { ApplicaFiltro(m_ui->CheckSubject, RigaOggetto, m_ui->txtOggetto); }
void ElencoDocumenti::CheckAuthor_Click() { ApplicaFiltro(m_ui->CheckAuthor, RigaAutore, m_ui->cmbAutore); }
void ElencoDocumenti::CheckWriter_Click() { ApplicaFiltro(m_ui->CheckWriter, RigaRedattore, m_ui->cmbRedattore); }

// An extensive search covers all users, deleted documents or not, so the deleted box is hidden and
// both Elimina and Ripristina are disabled.
void ElencoDocumenti::CheckExtensiveSearch_Click()
{
    CursoreAttesa attesa;
    const bool estesa = m_ui->CheckExtensiveSearch->isChecked();
    m_ui->CheckDeletedDoc->setVisible(!estesa);
    m_ui->lblDeletedDoc->setVisible(!estesa);
    if (estesa) {
        m_elimina->setEnabled(false);
        m_ripristina->setEnabled(false);
        m_ui->txtSearch->setText(RicercaEstesa);
        DeleteFromList(m_ui->ListSearch1, RigaEliminati);
        DeleteFromList(m_ui->ListSearch1, RigaNonEliminati);
        InsertInList(m_ui->ListSearch1, RigaEliminatiENon);
        InsertInList(m_ui->ListSearch1, RigaTuttiUtenti);
    } else {
        // The deleted box keeps its tick while hidden. Coming back with it ticked therefore
        // enables Ripristina and shows the line for deleted documents again.
        const bool eliminati = m_ui->CheckDeletedDoc->isChecked();
        m_elimina->setEnabled(!eliminati);
        m_ripristina->setEnabled(eliminati);
        m_ui->txtSearch->setText(CartellaPersonale);
        DeleteFromList(m_ui->ListSearch1, RigaEliminatiENon);
        DeleteFromList(m_ui->ListSearch1, RigaTuttiUtenti);
        InsertInList(m_ui->ListSearch1, eliminati ? RigaEliminati : RigaNonEliminati);
    }
    // The choice of users and of deleted documents also decides what the filter lists offer, so
    // they are reloaded, keeping what the user has typed.
    RiempiListe(true);
}

// Uses isHidden, which reports the box's own state; isVisible would be false also when the window
// or a parent is not on screen, and the handler would then skip its work wrongly.
void ElencoDocumenti::CheckDeletedDoc_Click()
{
    // While the extensive search hides the box, its tick means nothing.
    if (m_ui->CheckDeletedDoc->isHidden())
        return;
    CursoreAttesa attesa;
    const bool eliminati = m_ui->CheckDeletedDoc->isChecked();
    m_elimina->setEnabled(!eliminati);
    m_ripristina->setEnabled(eliminati);
    // Adding one line and removing the other keeps a single one of the two in the list.
    InsertInList(m_ui->ListSearch1, eliminati ? RigaEliminati : RigaNonEliminati);
    DeleteFromList(m_ui->ListSearch1, eliminati ? RigaNonEliminati : RigaEliminati);
    RiempiListe(true);
}

// A protocol number identifies a document by itself, so the other filters are locked while it is
// ticked.
void ElencoDocumenti::CheckProtocol_Click()
{
    if (m_ui->CheckProtocol->isChecked()) {
        InsertInList(m_ui->ListSearch2, RigaProtocollo);
        AbilitaFiltri(false);
    } else {
        DeleteFromList(m_ui->ListSearch2, RigaProtocollo);
        // Clearing a filled number runs CambioNumero, which comes back here; the second time the
        // text is already empty and no signal follows.
        m_ui->cmbNumero->setEditText(QString());
        AbilitaFiltri(true);
    }
}

// Changes only whether the controls can be used, not their contents. The protocol box and its
// number are left out, otherwise the user could not get back from a protocol search.
void ElencoDocumenti::AbilitaFiltri(bool abilitati)
{
    const QList<QWidget*> filtri{m_ui->cmbTipologia, m_ui->CheckTypology, m_ui->cmbAttivita,  m_ui->CheckActivity,
                                 m_ui->cmbCommessa,  m_ui->CheckJobOrder, m_ui->cmbMittente,  m_ui->CheckCompany,
                                 m_ui->txtOggetto,   m_ui->CheckSubject,  m_ui->cmbAutore,    m_ui->CheckAuthor,
                                 m_ui->cmbRedattore, m_ui->CheckWriter,   m_ui->DTPDataRic1,  m_ui->DTPDataRic2,
                                 m_ui->CheckDateRange, m_ui->CheckExtension};
    for (QWidget* w : filtri)
        w->setEnabled(abilitati);
    for (QCheckBox* c : m_formati)
        c->setEnabled(abilitati);
}

void ElencoDocumenti::CheckDateRange_Click()
{
    if (m_ui->CheckDateRange->isChecked()) {
        InsertInList(m_ui->ListSearch2, RigaData);
    } else {
        DeleteFromList(m_ui->ListSearch2, RigaData);
        ImpostaDateOggi();
    }
}

void ElencoDocumenti::ImpostaDateOggi()
{
    const QDate oggi = Sistema::Corrente().Adesso().date();
    for (QDateEdit* d : {m_ui->DTPDataRic1, m_ui->DTPDataRic2}) {
        // Without the blocker a new date would emit dateChanged, which ticks CheckDateRange.
        // Unticking the range, which comes here to reset the dates, would then tick it again.
        const QSignalBlocker blocco(d);
        d->setDate(oggi);
    }
}

void ElencoDocumenti::CheckExtension_Click()
{
    if (m_ui->CheckExtension->isChecked()) {
        // Ticking the extension box by hand selects all six formats. When a format was ticked
        // first and CambioFormato ticked this box, one is already on, so the other five stay off.
        if (std::none_of(m_formati.begin(), m_formati.end(), [](QCheckBox* c) { return c->isChecked(); }))
            for (QCheckBox* c : m_formati)
                c->setChecked(true);
        InsertInList(m_ui->ListSearch2, RigaEstensione);
    } else {
        // Each box cleared here runs CambioFormato, which calls this method again; the nested
        // calls clear the remaining boxes, and the chain stops when none is left to change.
        for (QCheckBox* c : m_formati)
            c->setChecked(false);
        DeleteFromList(m_ui->ListSearch2, RigaEstensione);
    }
}

void ElencoDocumenti::CambioFormato(int indice)
{
    // The extension box is settled before CheckExtension_Click runs. If it were still ticked when
    // the last format goes off, that method would find no format chosen and tick all six again.
    if (m_formati[indice]->isChecked())
        m_ui->CheckExtension->setChecked(true);
    else if (std::none_of(m_formati.begin(), m_formati.end(), [](QCheckBox* c) { return c->isChecked(); }))
        m_ui->CheckExtension->setChecked(false);
    CheckExtension_Click();
}

// Any change of the number, by the user or by code, resets the other filters, because a protocol
// search does not combine with them. Clearing a filled text also unticks its box and removes its
// line, through the signals.
void ElencoDocumenti::CambioNumero()
{
    const QString numero = m_ui->cmbNumero->currentText();
    // The typology comes first: clearing it reloads the activity list, and the activity text is
    // cleared after that.
    for (QComboBox* c : {m_ui->cmbTipologia, m_ui->cmbAttivita, m_ui->cmbCommessa, m_ui->cmbMittente})
        c->setEditText(QString());
    m_ui->txtOggetto->clear();
    for (QComboBox* c : {m_ui->cmbAutore, m_ui->cmbRedattore})
        c->setEditText(QString());
    // Dates and formats have no text whose clearing would untick them, so their boxes are unticked
    // directly.
    m_ui->CheckDateRange->setChecked(false);
    m_ui->CheckExtension->setChecked(false);
    SpuntaSeTesto(m_ui->CheckProtocol, numero);
    // Typing on from "4" to "42" leaves the tick unchanged and toggled silent, so the handler is
    // called directly.
    CheckProtocol_Click();
}

void ElencoDocumenti::RiempiListe(bool mantieniTesti)
{
    const bool estesa = m_ui->CheckExtensiveSearch->isChecked();
    const bool eliminati = m_ui->CheckDeletedDoc->isChecked();
    using QueryFiltri::Lista;
    const std::pair<QComboBox*, Lista> elenchi[] = {
        {m_ui->cmbTipologia, Lista::Tipologia}, {m_ui->cmbAttivita, Lista::Attivita},
        {m_ui->cmbCommessa, Lista::Commessa},   {m_ui->cmbNumero, Lista::Numero},
        {m_ui->cmbMittente, Lista::Mittente},   {m_ui->cmbAutore, Lista::Autore},
        {m_ui->cmbRedattore, Lista::Redattore}};
    try {
        // Read once and used for all seven lists. One try covers the whole loop: the first failure
        // shows a single message, and the lists further down the table are not refilled.
        const std::optional<int> livello = LeggiLivelloVisibilita(UtenteCorrente);
        for (const auto& [combo, lista] : elenchi) {
            const QString testo = combo->currentText();
            RiempiCombo(combo, CnPrincipale,
                        QueryFiltri::ListaFiltro(lista, UtenteCorrente, estesa, eliminati, livello));
            // Put back even when the new list does not contain it, so a typed value survives a
            // switch between searches.
            if (mantieniTesti)
                combo->setEditText(testo);
        }
    } catch (const ErroreDatabase& e) {
        // The panel stays usable with whatever lists could be read.
        MostraErrore(e);
    }
}

// Runs inside a signal handler, and Qt does not support exceptions leaving a slot, so a database
// error is shown here and goes no further.
void ElencoDocumenti::RiempiAttivita()
{
    try {
        RiempiCombo(m_ui->cmbAttivita, CnPrincipale,
                    QueryFiltri::AttivitaDellaTipologia(m_ui->cmbTipologia->currentText(), UtenteCorrente,
                                                        m_ui->CheckExtensiveSearch->isChecked(),
                                                        m_ui->CheckDeletedDoc->isChecked(),
                                                        LeggiLivelloVisibilita(UtenteCorrente)));
    } catch (const ErroreDatabase& e) {
        MostraErrore(e);
    }
}

// A plain copy of the controls. The protocol number and job-order code are still as typed; Ricerca
// replaces them with their normalised forms.
PannelloRicerca ElencoDocumenti::Pannello() const
{
    PannelloRicerca p;
    p.estesa = m_ui->CheckExtensiveSearch->isChecked();
    p.eliminati = m_ui->CheckDeletedDoc->isChecked();
    p.protocollo = m_ui->CheckProtocol->isChecked();
    p.etichetta = m_ui->cmbNumero->currentText();
    p.data = m_ui->CheckDateRange->isChecked();
    p.dal = m_ui->DTPDataRic1->date();
    p.al = m_ui->DTPDataRic2->date();
    p.commessa = m_ui->CheckJobOrder->isChecked();
    p.codiceCommessa = m_ui->cmbCommessa->currentText();
    p.tipologia = m_ui->CheckTypology->isChecked();
    p.tipo = m_ui->cmbTipologia->currentText();
    p.attivita = m_ui->CheckActivity->isChecked();
    p.attivitaTesto = m_ui->cmbAttivita->currentText();
    p.mittente = m_ui->CheckCompany->isChecked();
    p.mittenteTesto = m_ui->cmbMittente->currentText();
    p.oggetto = m_ui->CheckSubject->isChecked();
    p.oggettoTesto = m_ui->txtOggetto->text();
    p.estensione = m_ui->CheckExtension->isChecked();
    for (size_t i = 0; i < m_formati.size(); ++i)
        p.formati[i] = m_formati[i]->isChecked();
    p.redattore = m_ui->CheckWriter->isChecked();
    p.redattoreTesto = m_ui->cmbRedattore->currentText();
    p.autore = m_ui->CheckAuthor->isChecked();
    p.autoreTesto = m_ui->cmbAutore->currentText();
    return p;
}

// Returns false on a database error while normalising, before the stored filter or the tree is
// touched, and otherwise what Popola returns. The ticks are read before the normalised text is
// written back, because writing an empty text can untick the box.
bool ElencoDocumenti::Ricerca()
{
    PannelloRicerca p;
    try {
        if (m_ui->CheckProtocol->isChecked()) {
            const QString etichetta = NormalizzaNumero(m_ui->cmbNumero->currentText(), QStringLiteral("TbDocumenti"));
            // Writing it back runs the box's handling: an unknown number unticks the protocol search.
            m_ui->cmbNumero->setEditText(etichetta);
            // The document may belong to another user or be deleted. Ticking the extensive search
            // makes the window show that, and its handler disables Elimina and Ripristina.
            if (!etichetta.isEmpty())
                m_ui->CheckExtensiveSearch->setChecked(true);
            p = Pannello();
            // For an unknown number the box is unticked by now and Pannello reports no protocol
            // search. Forcing the flag with an empty label selects the condition that matches
            // nothing, instead of listing the whole personal folder.
            p.protocollo = true;
            p.etichetta = etichetta;
        } else {
            const bool commessa = m_ui->CheckJobOrder->isChecked();
            QString codice;
            if (commessa) {
                codice = NormalizzaNumero(m_ui->cmbCommessa->currentText(), QStringLiteral("Commesse"));
                m_ui->cmbCommessa->setEditText(codice);
            }
            p = Pannello();
            // The same holds here: the tick read at the start counts, and an empty code then looks
            // for documents with a blank job order.
            p.commessa = commessa;
            p.codiceCommessa = codice;
        }
    } catch (const ErroreDatabase& e) {
        MostraErrore(e);
        return false;
    }
    const CondizioneAlbero c = CondizioneRicerca(p, UtenteCorrente);
    m_filtroRicerca = c.condizione;
    // Started only now, after the steps that may end in an error message.
    CursoreAttesa attesa;
    return AlberoDocumenti().Popola(c.condizione, c.titolo, c.tipologia, c.estesa);
}

void ElencoDocumenti::MostraFiltriAvanzati()
{
    // The frame must be shown first, since ImpostaAltezza chooses the height by whether it is
    // hidden.
    m_ui->Frame1->show();
    ImpostaAltezza();
}

// Hiding the panel also resets it, so no filter stays active out of sight. The tree keeps its
// current contents until the next search.
void ElencoDocumenti::NascondiFiltriAvanzati()
{
    // CheckDeletedDoc comes before CheckExtensiveSearch. If the extensive search is on, the first
    // handler ignores the hidden box, and the second then finds it unticked and restores the line
    // and commands for documents that are not deleted.
    for (QCheckBox* c : {m_ui->CheckActivity, m_ui->CheckAuthor, m_ui->CheckCompany, m_ui->CheckDateRange,
                         m_ui->CheckDeletedDoc, m_ui->CheckExtension, m_ui->CheckExtensiveSearch, m_ui->CheckJobOrder,
                         m_ui->CheckProtocol, m_ui->CheckSubject, m_ui->CheckTypology, m_ui->CheckWriter})
        c->setChecked(false);
    m_ui->cmbCommessa->setEditText(QString());
    m_ui->cmbNumero->setEditText(QString());
    for (QCheckBox* c : m_formati)
        c->setChecked(false);
    for (QComboBox* c : {m_ui->cmbAutore, m_ui->cmbTipologia, m_ui->cmbAttivita, m_ui->cmbMittente})
        c->setEditText(QString());
    m_ui->txtOggetto->clear();
    m_ui->cmbRedattore->setEditText(QString());
    m_ui->Frame1->hide();
    {
        // Unticking the box would otherwise emit toggled and run this method a second time.
        const QSignalBlocker blocco(m_ui->CheckFiltriAvanzati);
        m_ui->CheckFiltriAvanzati->setChecked(false);
    }
    ImpostaAltezza();
}

void ElencoDocumenti::ImpostaAltezza()
{
    const int voluta = m_ui->Frame1->isHidden() ? AltezzaSenzaFiltri : AltezzaConFiltri;
    // Larger desktop fonts get the room they need rather than cut labels.
    layout()->activate();
    // Taken after activate(), so it reflects the frame just shown or hidden. If the layout needs
    // 380 with the filters hidden, the height becomes 380 and not 347.
    const QSize minima = layout()->minimumSize();
    setFixedSize(std::max(Larghezza, minima.width()), std::max(voluta, minima.height()));
}

void ElencoDocumenti::MostraElencoCommesse()
{
    // Declared outside the inner block so that the dialog outlives the wait cursor, which covers
    // only its construction and is gone before exec() hands over to the user.
    std::unique_ptr<ElencoCommesse> elenco;
    {
        CursoreAttesa attesa;
        elenco = std::make_unique<ElencoCommesse>(QStringLiteral("no-selezione"), this);
    }
    elenco->exec();
}
