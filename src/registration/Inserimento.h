#pragma once

#include "common/FinestraUnica.h"

#include <QScopedPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class CampoData;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;

namespace Ui {
class Inserimento;
}

// The controls that exist once per tab (index 0 new document, 1 stored document).
struct ControlliScheda
{
    QWidget* Pagina = nullptr;
    QGroupBox* FrameCatalogazione = nullptr;
    QGroupBox* FrameDistribuzione = nullptr;
    QGroupBox* FrameOperazioni = nullptr;
    QComboBox* cmbModels = nullptr;
    QRadioButton* OptIn = nullptr;
    QRadioButton* OptOut = nullptr;
    CampoData* DTPDataRic = nullptr;
    CampoData* DTPDataDoc = nullptr;
    QComboBox* cmbCommessa = nullptr;
    QLabel* lblCommessa = nullptr;
    QPushButton* cmdElencoCommesse = nullptr;
    QLabel* lblAutore = nullptr;
    QComboBox* cmbAutore = nullptr;
    QPushButton* cmdMeAut = nullptr;
    QLabel* lblRedattore = nullptr;
    QComboBox* cmbRedattore = nullptr;
    QPushButton* cmdMeRed = nullptr;
    QLabel* lblMittDest = nullptr;
    QComboBox* cmbMittDest = nullptr;
    QPushButton* cmdElencoSocieta = nullptr;
    QLineEdit* txtRiferimenti = nullptr;
    QLineEdit* txtOggetto = nullptr;
    QComboBox* cmbTipologia = nullptr;
    QComboBox* cmbAttivita = nullptr;
    QListWidget* ListUtenti = nullptr;
    QListWidget* ListUtentiInseriti = nullptr;
    QLabel* lblNrProtocollo = nullptr;
    QLabel* lblNrProt_static = nullptr;
    QPushButton* cmdAssocia = nullptr;
    QPushButton* cmdTrasmetti = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdChiudi = nullptr;
};

// The registration steps of tab 0.
struct ControlliPassi
{
    QPushButton* cmdPrenota = nullptr;
    QPushButton* cmdComponi[4] = {}; // "Lettera", "Fax", "em@il", "Componi"
    QLineEdit* txtModello = nullptr;
    QPushButton* cmdTxtModelloLeft = nullptr;
    QPushButton* cmdTxtModelloRight = nullptr;
    QPushButton* cmdScansiona = nullptr;
    QFrame* ShapePrenotazione = nullptr;
    QFrame* ShapeComposizione = nullptr;
    QFrame* ShapeAssociazione = nullptr;
    QFrame* ShapeTrasmissione = nullptr;
    QPushButton* cmdUF[6] = {}; // the units "AUR", "DLC", "IEL", "ITM", "SCA", "SIC"
};

// The notes and the administrator's buttons of tab 1.
struct ControlliGestione
{
    QPushButton* cmdAnnotazioni = nullptr;
    QPushButton* cmdNoteSystemManager = nullptr;
    QPushButton* cmdAnnulla = nullptr;
    QPushButton* cmdElimina = nullptr;
    QTextEdit* txtAnnotazioni = nullptr;
    QTextEdit* txtNoteSystemManager = nullptr;
};

// The registration window: a new document on tab 0, a stored one on tab 1. The current document
// (Documento) prepares it and drives its controls; the window turns the user's edits into the
// document's updates and reports its closing to whoever opened it. The program has one of it, loaded on
// first use (Corrente) and unloaded when it closes.
class Inserimento : public QWidget, public FinestraUnica<Inserimento>
{
    Q_OBJECT
    Q_DISABLE_COPY(Inserimento)

public:
    explicit Inserimento(QWidget* parent = nullptr);
    ~Inserimento() override;

    QTabWidget* SSTabSessioni() const;
    int TabCorrente() const;
    const ControlliScheda& Scheda(int tab) const { return m_schede[tab == 1 ? 1 : 0]; }
    const ControlliPassi& Passi() const { return m_passi; }
    const ControlliGestione& Gestione() const { return m_gestione; }

    // One-slot hand-off of a value from a side window (a scanned file's path, a model's name).
    QString Tag;
    // The file the next association stores.
    QString FileDaAssociare;

    // Pop-up menus of the two lists.
    QMenu* MUserList = nullptr;
    QMenu* MDistributionList = nullptr;
    QAction* SMInsertSimulation = nullptr;
    QAction* SMUrgente = nullptr;
    QAction* SMPerConoscenza = nullptr;
    QAction* SMBack = nullptr;

    // The pickers and the scanner that the buttons open.
    void ApriElencoCommesse(int tab);
    void ApriElencoSocieta(int tab);
    void Scansiona();

    // The workflow buttons: "Prenota", the composition buttons by index, "Associa"/"Ri-associa" and
    // "Trasmetti" by tab.
    void Prenota();
    void ComponiDocumento(int indice);
    void Associa();
    void Trasmetti(int tab);
    // Composes the document from the template and gives the path of the file to associate ("" when
    // none was produced).
    QString Componi(const QString& modello, const QString& tipo);

Q_SIGNALS:
    // The window has closed on a new document, transmitted or dropped: the main menu comes back.
    void RitornaAlMenu();
    // The window has closed on a stored document, or on an annulled or removed one (new ones too): the
    // consultation window comes back, opened by the menu when the document was new.
    void RitornaAllaConsultazione();
    // The window has closed on an annulled or removed document: its node leaves the tree. Sent
    // before RitornaAllaConsultazione.
    void DocumentoTolto();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void TrovaControlli();
    void CollegaCatalogo(int tab);
    void CollegaDistribuzione(int tab);
    void CollegaOperazioni();
    // Saved models and the template chooser.
    void CollegaModelli();
    void CaricaModelloScelto(int tab);
    void EliminaModello(int tab);
    void ScorriModelli(bool avanti);

    // Catalogue checks (the user's edits, and the texts set from code alike).
    // `uscita`: the control is being left (a found value is stored again, a missing activity cleared).
    void ControllaTipologia(int tab, bool uscita = false);
    void ControllaAttivita(int tab, bool uscita = false);
    void ControllaPersona(int tab, QComboBox* combo, const QString& campo, const QString& iniziali,
                          bool uscita = false);
    void ControllaSocieta(int tab);
    void CambiaVerso(int tab, bool ingresso);
    void InserisciUtenteCorrente(QComboBox* combo);
    void ControllaSocietaSimili(int tab);
    void ControllaLunghezza(QLineEdit* testo, const QString& colonna);
    void ChiediPropostaDistribuzione(int tab);
    void MostraDescrizioneCommessa(int tab);
    void AlternaNote(QPushButton* pulsante, QTextEdit* note, const QString& campo);
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

    // Recipients: one user moved over (after the visibility check) or back, a type, a whole unit.
    void AggiungiDestinatario(QListWidget* origine, QListWidget* destinazione, int tab);
    void TogliDestinatario(QListWidget* origine, QListWidget* destinazione);
    void CambiaTipoDestinatario(const QString& tipo);
    void AggiungiUnita(const QString& unita);

    // Ends the work on the document when the window closes; false keeps the window open.
    bool ChiudiDocumento();
    // A transmission or an association found the document gone from the register: the window closes as
    // for a removed document, with nothing left to ask or release.
    void ChiudiDocumentoTolto();
    bool m_documentoTolto = false;
    // A job order is being written into the box from the list: the user's change, though the box has
    // no focus.
    bool m_commessaScelta = false;
    // The proposal question has been asked for the box's last change, per tab.
    std::array<bool, 2> m_propostaChiesta{};

    const QScopedPointer<Ui::Inserimento> m_ui;
    ControlliScheda m_schede[2];
    ControlliPassi m_passi;
    ControlliGestione m_gestione;
};

// Runs a handler's work and shows a database error under "Errore:" instead of letting it end the
// program.
void EseguiProtetto(const std::function<void()>& lavoro);
