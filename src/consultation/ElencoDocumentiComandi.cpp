// What the user does with the tree: selecting, opening, printing, deleting, restoring, modifying.

#include "consultation/ElencoDocumenti.h"

#include "ui_ElencoDocumenti.h"

#include "consultation/Albero.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "registration/Documento.h"
#include "registration/Inserimento.h"
#include "registration/QueryRegistrazione.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

#include <utility>

namespace {

void Avviso(const QString& testo, const QString& titolo, Icona icona = Icona::Esclamazione)
{
    Dialoghi::Corrente().Messaggio(testo, titolo, icona);
}

bool Conferma(const QString& testo)
{
    return Dialoghi::Corrente().Messaggio(testo + QStringLiteral("\r\nContinuare?"), TitoloDomanda, Icona::Nessuna,
                                          Pulsanti::SiNo) == Risposta::Si;
}

// A database error shown under "Errore:" rather than ending the program.
template <typename F> void Protetto(F&& lavoro)
{
    // Only ErroreDatabase is caught; another exception passes on to the caller. After the message
    // control returns normally and the caller cannot tell that the work failed, so a step that
    // needs success belongs inside the lambda, like the reset of IndexPartenza below.
    try {
        lavoro();
    } catch (const ErroreDatabase& e) {
        Dialoghi::Corrente().Messaggio(e.Descrizione(), TitoloErrore, Icona::Critica);
    }
}

} // namespace

void ElencoDocumenti::CollegaComandi()
{
    QTreeWidget* albero = m_ui->VG1;
    albero->installEventFilter(this);
    albero->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(albero, &QTreeWidget::itemClicked, this,
            [this] { VG1_Click(QGuiApplication::keyboardModifiers()); });
    connect(albero, &QTreeWidget::itemDoubleClicked, this, &ElencoDocumenti::VG1_DblClick);
    // A right click keeps the documents already picked, which the menu's commands then work on.
    connect(albero, &QWidget::customContextMenuRequested, this,
            [this, albero](const QPoint& punto) { m_menu->popup(albero->viewport()->mapToGlobal(punto)); });
    connect(m_apri, &QAction::triggered, this, &ElencoDocumenti::SMApri_Click);
    connect(m_elimina, &QAction::triggered, this, &ElencoDocumenti::SMElimina_Click);
    connect(m_ripristina, &QAction::triggered, this, &ElencoDocumenti::SMRipristina_Click);
    connect(m_modifica, &QAction::triggered, this, &ElencoDocumenti::SMModifica_Click);
    connect(m_stampa, &QAction::triggered, this, &ElencoDocumenti::SMStampa_Click);
    connect(m_ui->cmdEliminaLetti, &QPushButton::clicked, this, &ElencoDocumenti::cmdEliminaLetti_Click);
    m_pausaStampa.setSingleShot(true);
    m_pausaStampa.setTimerType(Qt::PreciseTimer);
    connect(&m_pausaStampa, &QTimer::timeout, this, &ElencoDocumenti::StampaSeguente);
    // An ending program prints no more; the copies it printed go with it (Documento).
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ElencoDocumenti::FermaStampe);
    // A document opened here shows as read at once; one distributed again from the registration window
    // shows its new distribution.
    connect(&DocumentoCorrente(), &Documento::DocumentoLetto, this,
            [](int indice, int immagine) { AlberoDocumenti().IconaAdHocSullAlbero(indice, immagine); });
    connect(&DocumentoCorrente(), &Documento::Ridistribuito, this, [] {
        Albero& albero = AlberoDocumenti();
        albero.ImpostaIconaNodo(albero.Print_mMultiselezione(1).toString().trimmed(), QStringLiteral("#DM"));
    });
}

// Shift is tested before Ctrl, so with both held a range is taken. Only a plain click moves the
// anchor: after a plain click on node 5, Shift on 9 asks for the range 5 to 9, and a later Shift
// on 12 asks for 5 to 12.
void ElencoDocumenti::VG1_Click(Qt::KeyboardModifiers modificatori)
{
    const QTreeWidgetItem* nodo = m_ui->VG1->currentItem();
    if (!nodo)
        return;
    Albero& albero = AlberoDocumenti();
    const int indice = Albero::Indice(nodo);
    if (modificatori & Qt::ShiftModifier) {
        // Without an anchor the range starts at the clicked node.
        albero.InsertNodeRange(IndexPartenza > 0 ? IndexPartenza : indice, indice);
    } else if (modificatori & Qt::ControlModifier) {
        albero.InsertNode(Albero::Chiave(nodo), QString::number(indice), Albero::Immagine(nodo), true);
    } else {
        albero.Deseleziona();
        albero.InsertNode(Albero::Chiave(nodo), QString::number(indice), Albero::Immagine(nodo), false);
        IndexPartenza = indice;
    }
}

bool ElencoDocumenti::TastoAlbero(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_Delete:
        // Nothing is deleted while the extensive search or the deleted documents box is checked,
        // yet the key still counts as handled, so the tree does not act on it either.
        if (!m_ui->CheckExtensiveSearch->isChecked() && !m_ui->CheckDeletedDoc->isChecked())
            SMElimina_Click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrow keys select through the same path as a click, so Shift with an arrow asks for a
        // range. Returning false leaves the movement itself to the tree.
        VG1_Click(evento->modifiers());
        return false;
    default:
        return false;
    }
}

void ElencoDocumenti::VG1_DblClick()
{
    const QTreeWidgetItem* nodo = m_ui->VG1->currentItem();
    // A folder or the root opens nothing.
    if (!nodo || !Albero::Chiave(nodo).contains(QLatin1String("doc.")))
        return;
    // The preview works on the whole selection, not on nodo: the first click of the pair has
    // already passed through VG1_Click.
    Anteprima(true, false);
}

QList<DocumentoSelezionato> ElencoDocumenti::Selezione() const
{
    const Albero& albero = AlberoDocumenti();
    const QStringList etichette =
        albero.Print_mMultiselezione(0).toString().split(SeparatoreElenco, Qt::SkipEmptyParts);
    const QStringList indici = albero.Print_mMultiselezione(1).toString().split(SeparatoreElenco, Qt::SkipEmptyParts);
    QList<DocumentoSelezionato> selezione;
    for (qsizetype i = 0; i < etichette.size(); ++i) {
        const QString etichetta = etichette[i].trimmed();
        const int indice = indici.value(i).trimmed().toInt();
        const QTreeWidgetItem* nodo = albero.Nodo(indice);
        selezione << DocumentoSelezionato{etichetta, indice,
                                          albero.Print_mMultiselezione(2, etichetta).toInt(),
                                          nodo ? Albero::Chiave(nodo) : QString()};
    }
    return selezione;
}

void ElencoDocumenti::Anteprima(bool visualizzazione, bool stampa)
{
    const QList<DocumentoSelezionato> selezione = Selezione();
    // A print asked during another's pause waits its turn: the printer gets one document per pause.
    if (!visualizzazione && stampa && m_pausaStampa.isActive() && !selezione.isEmpty()) {
        m_daStampare += selezione;
        return;
    }
    std::optional<CursoreAttesa> attesa;
    if (visualizzazione)
        attesa.emplace();
    AnteprimaFinoAllaPausa(selezione, visualizzazione, stampa);
}

void ElencoDocumenti::AnteprimaFinoAllaPausa(const QList<DocumentoSelezionato>& documenti,
                                             bool visualizzazione, bool stampa)
{
    SeguitoAnteprima seguito;
    Protetto([&] { seguito = DocumentoCorrente().Anteprima(documenti, visualizzazione, stampa); });
    // What the pause of a print through the shell held back goes before any print asked meanwhile.
    if (seguito.pausa) {
        m_daStampare = seguito.restanti + m_daStampare;
        m_pausaStampa.start(Documento::AttesaStampaMs);
    }
}

void ElencoDocumenti::StampaSeguente()
{
    if (m_daStampare.isEmpty())
        return;
    QList<DocumentoSelezionato> daStampare = std::exchange(m_daStampare, {});
    // The tree may have been rebuilt or cut during the pause: each node is found again by its key, and a
    // node gone meanwhile has no icon to change.
    for (DocumentoSelezionato& d : daStampare) {
        const QTreeWidgetItem* nodo = AlberoDocumenti().NodoDaChiave(d.chiaveNodo);
        d.indiceNodo = nodo ? Albero::Indice(nodo) : 0;
    }
    // A database error ends the prints, as it ends a selection handled at once.
    AnteprimaFinoAllaPausa(daStampare, false, true);
}

void ElencoDocumenti::FermaStampe()
{
    m_pausaStampa.stop();
    m_daStampare.clear();
}

void ElencoDocumenti::SMApri_Click()
{
    Anteprima(true, false);
}

void ElencoDocumenti::SMStampa_Click()
{
    Anteprima(false, true);
}

// The wait cursor starts only after the confirmation, so the question is asked with the normal
// pointer. The anchor is cleared once Elimina has succeeded, because the node it pointed to may be
// gone; after an error it is kept.
void ElencoDocumenti::SMElimina_Click()
{
    if (!m_ui->VG1->currentItem()) {
        Avviso(QStringLiteral("Selezionare almeno un oggetto!"), TitoloInformazione);
        return;
    }
    if (!Conferma(QStringLiteral("Il/i documento/i selezionato/i verranno spostati nella cartella dei documenti "
                                 "eliminati.")))
        return;
    CursoreAttesa attesa;
    Protetto([this] {
        AlberoDocumenti().Elimina();
        IndexPartenza = 0;
    });
}

void ElencoDocumenti::SMRipristina_Click()
{
    if (!m_ui->VG1->currentItem()) {
        Avviso(QStringLiteral("Selezionare almeno un documento!"), TitoloErrore);
        return;
    }
    if (!Conferma(QStringLiteral("Il/i documento/i selezionato/i verranno riportati nelle cartelle originali.")))
        return;
    CursoreAttesa attesa;
    Protetto([this] {
        AlberoDocumenti().Ripristina();
        IndexPartenza = 0;
    });
}

// Needs no current node, unlike the two commands above: EliminaLetti is given no selection to work
// on.
void ElencoDocumenti::cmdEliminaLetti_Click()
{
    if (!Conferma(QStringLiteral("I documenti già letti verranno spostati nella cartella dei documenti eliminati.")))
        return;
    CursoreAttesa attesa;
    Protetto([this] {
        AlberoDocumenti().EliminaLetti();
        IndexPartenza = 0;
    });
}

void ElencoDocumenti::SMModifica_Click()
{
    const QString etichette = AlberoDocumenti().Print_mMultiselezione(0).toString();
    // One label has ten characters: more than that is more than one document.
    if (etichette.size() > 16) {
        Avviso(QStringLiteral("Non è possibile modificare i dati di più di un documento alla volta."), TitoloErrore);
        return;
    }
    if (etichette.trimmed().isEmpty()) {
        Avviso(QStringLiteral("Bisogna selezionare almeno un documento."), TitoloInformazione, Icona::Informazione);
        return;
    }
    const QString etichetta = etichette.trimmed().right(10);
    Protetto([&] {
        std::optional<CursoreAttesa> attesa(std::in_place);
        const qint32 chiave =
            ValoreSingolo(CnPrincipale,
                          Sql("SELECT NrProtocollo AS Elem FROM TbDocumenti WHERE ") + SqlEtichetta() + Sql(" = ") +
                              V(etichetta),
                          true)
                .toInt();
        const qint64 occupato =
            ValoreSingolo(CnPrincipale, QueryRegistrazione::SqlRigaLavoroEsistente(chiave), true).toLongLong();
        if (chiave == 0 || occupato != 0) {
            attesa.reset();
            Avviso(DocumentoNonAccessibile, TitoloInformazione);
            return;
        }
        Inserimento& finestra = Inserimento::Corrente();
        connect(&finestra, &Inserimento::RitornaAllaConsultazione, this, &QWidget::show, Qt::UniqueConnection);
        // An annulled or removed document leaves the tree.
        connect(&finestra, &Inserimento::DocumentoTolto, this, &ElencoDocumenti::TogliDocumentoModificato,
                Qt::UniqueConnection);
        bool caricato = false;
        try {
            caricato = DocumentoCorrente().ReLoad(1, chiave, QStringLiteral("Ri-Compilato"), QString());
        } catch (...) {
            // A window that could not be prepared is not shown; this one stays.
            Inserimento::Reimposta();
            throw;
        }
        // Taken by someone else, or removed, since the check above: the refusal has been shown.
        if (!caricato) {
            Inserimento::Reimposta();
            return;
        }
        // The node of the document opened, not the tree's current item, which a right-button press
        // may have moved elsewhere.
        const QTreeWidgetItem* nodo =
            AlberoDocumenti().Nodo(AlberoDocumenti().Print_mMultiselezione(1).toString().trimmed().toInt());
        m_chiaveModificata = nodo ? Albero::Chiave(nodo) : QString();
        attesa.reset();
        hide();
        finestra.show();
    });
}

void ElencoDocumenti::TogliDocumentoModificato()
{
    if (const QTreeWidgetItem* nodo = AlberoDocumenti().NodoDaChiave(m_chiaveModificata))
        AlberoDocumenti().TogliAdHocDaAlbero(Albero::Indice(nodo));
    m_chiaveModificata.clear();
}
