#pragma once

#include "common/FinestraUnica.h"
#include "consultation/CondizioneRicerca.h"
#include "registration/Documento.h"

#include <QList>
#include <QScopedPointer>
#include <QTimer>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QListWidget;
class QMenu;
class QKeyEvent;
class QAction;

namespace Ui {
class ElencoDocumenti;
}

// "Consultazione documenti": the tree on the right, a summary of the current search on the left, the
// advanced filters folded away underneath. Editing the filters only prepares a search; the tree is
// rebuilt at load and by "Filtra". The program has one of it (Corrente), unloaded when it closes.
class ElencoDocumenti : public QWidget, public FinestraUnica<ElencoDocumenti>
{
    Q_OBJECT
    Q_DISABLE_COPY(ElencoDocumenti)

public:
    // Prepares the panel and runs the first search: the personal folder of documents not deleted.
    explicit ElencoDocumenti(QWidget* parent = nullptr);
    ~ElencoDocumenti() override;

    // The mode boxes.
    void CheckExtensiveSearch_Click();
    void CheckDeletedDoc_Click();
    // The filter boxes.
    void CheckProtocol_Click();
    void CheckDateRange_Click();
    void CheckJobOrder_Click();
    void CheckTypology_Click();
    void CheckActivity_Click();
    void CheckCompany_Click();
    void CheckSubject_Click();
    void CheckExtension_Click();
    void CheckAuthor_Click();
    void CheckWriter_Click();

    // Appends the line unless the list holds it already; removes the first line equal to it.
    static void InsertInList(QListWidget* Oggetto, const QString& Elemento);
    static void DeleteFromList(QListWidget* Oggetto, const QString& Elemento);

    // Turns the panel into the search condition and rebuilds the tree. False when the tree could not be
    // filled (the user has been told).
    bool Ricerca();
    // The panel's state as the search reads it (protocol label and job-order code as typed).
    PannelloRicerca Pannello() const;

    // The tree commands, on the documents of the multi-selection.
    void SMApri_Click();
    void SMElimina_Click();
    void SMRipristina_Click();
    void SMModifica_Click();
    void SMStampa_Click();
    void cmdEliminaLetti_Click();
    // A click on a node (and an arrow key), with the modifier held: none, Shift or Ctrl.
    void VG1_Click(Qt::KeyboardModifiers modificatori);
    void VG1_DblClick();
    // The registration window annulled or removed the document that "Modifica" opened: its node goes.
    void TogliDocumentoModificato();

    // The items of the tree's popup menu that the selection enables or disables.
    QAction* SMElimina() const { return m_elimina; }
    QAction* SMRipristina() const { return m_ripristina; }

signals:
    // The window was closed ("Esci" or the close box): its opener comes back.
    void Chiusa();

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    bool TastoAlbero(QKeyEvent* evento);

private:
    struct Filtro
    {
        QCheckBox* casella;
        QString riga;
    };

    void Collega();
    void CollegaFiltro(QCheckBox* casella, QComboBox* valore, void (ElencoDocumenti::*gestore)());
    void ApplicaFiltro(QCheckBox* casella, const QString& riga, QWidget* valore);
    // Ticks the box when the text is not empty, unticks it otherwise.
    static void SpuntaSeTesto(QCheckBox* casella, const QString& testo);
    void RiempiListe(bool mantieniTesti);
    void RiempiAttivita();
    void CambioNumero();
    void CambioFormato(int indice);
    void AbilitaFiltri(bool abilitati);
    void MostraFiltriAvanzati();
    void NascondiFiltriAvanzati();
    void ImpostaAltezza();
    void ImpostaDateOggi();
    void MostraElencoCommesse();
    void CollegaComandi();
    // The selection as the registration window's viewing takes it.
    QList<DocumentoSelezionato> Selezione() const;
    void Anteprima(bool visualizzazione, bool stampa);
    // Hands the documents to the preview or the printer until a print through the shell asks for its
    // pause; the rest wait for it.
    void AnteprimaFinoAllaPausa(const QList<DocumentoSelezionato>& documenti, bool visualizzazione,
                                bool stampa);
    // The documents waiting for a print's pause, when it ends; none once the window closes or the
    // program ends.
    void StampaSeguente();
    void FermaStampe();

    const QScopedPointer<Ui::ElencoDocumenti> m_ui;
    std::array<QCheckBox*, 6> m_formati{};
    QMenu* m_menu = nullptr;
    QAction* m_apri = nullptr;
    QAction* m_elimina = nullptr;
    QAction* m_ripristina = nullptr;
    QAction* m_modifica = nullptr;
    QAction* m_stampa = nullptr;
    // The condition of the last search.
    Sql m_filtroRicerca;
    // The node last selected without a modifier: where a Shift range starts (0: none).
    int IndexPartenza = 0;
    // The key of the node of the document "Modifica" opened in the registration window.
    QString m_chiaveModificata;
    // Documents to print, in order, each after the pause that follows the one before.
    QList<DocumentoSelezionato> m_daStampare;
    QTimer m_pausaStampa;
};
