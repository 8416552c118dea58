#pragma once

#include "data/Connessione.h"
#include "data/Sql.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

#include <optional>

class ListaImmagini;

// A node that cannot be added (its parent is not in the tree, or its key already is). It reaches the
// handlers of database errors, as the statement that brought the node would.
class ErroreAlbero : public ErroreDatabase
{
public:
    using ErroreDatabase::ErroreDatabase;
};

// The document tree of the consultation window: a root naming the view, the directions, the job-order
// folders and the documents, each node with a unique key "#<level>#<value>".
//
// Nodes are also numbered from 1 in the order they were added; a removal renumbers the later ones.
// Callers hold nodes by that number between two rebuilds, as the selection does.
class Albero
{
public:
    Albero() = default;
    ~Albero();
    Albero(const Albero&) = delete;
    Albero& operator=(const Albero&) = delete;

    // New node Enc(Level, Dest) under the existing node Enc(LevelParent, Src). Images are named by their
    // key without "#"; an unknown one gives no image. Throws ErroreAlbero for a missing parent or a
    // repeated key.
    void AggiungiNodo(const QVariant& Level, const QVariant& LevelParent, const QString& Src, const QString& Dest,
                      const QString& Testo, const QVariant& icon, const QVariant& selicon, bool grassetto = false);
    // One node per row of the statement on the main connection: value in column Dest, parent's value in
    // the second column, text in column Text (or, with opzione, the third column followed by the next
    // campiaggiuntivi columns joined by "    -    "), image in column Tipo. A row whose node is in the
    // tree already is skipped. Throws ErroreDatabase or ErroreAlbero.
    void AggiungiLivello(int Niveau, int NiveauParent, const Sql& SQLString, bool opzione = false,
                         int campiaggiuntivi = 1);
    // Attaches the widget and the image list, then starts afresh: no selection, no nodes, and the root
    // that suits the type ("ricevuti", "archiviati", "restesa", "singolo documento", in any case; none
    // for another type).
    void Imposta(QTreeWidget* vData1, const ListaImmagini* vData2, const QString& testo1,
                 const QString& Tipologia = {});
    static QString Enc(const QVariant& Livello, const QVariant& Chiave);
    void Espandi(const QString& Tipologia = {});
    void Espansione(const QString& Cosa);
    void Implosione(const QString& Cosa);
    // Clears the tree and adds the root again. The selection goes with the nodes it named.
    void Pulisci(const QString& testo1, const QString& Tipologia);
    // Removes the node at the index with its descendants; the empty text or an index naming no node does
    // nothing.
    void TogliAdHocDaAlbero(const QVariant& IndexKey);
    // Shows a document as read: the unread images (urgent or for information) become the read ones.
    // IconaIn is the index of the node's image when it was selected.
    void IconaAdHocSullAlbero(const QVariant& IndexNodo, const QVariant& IconaIn);
    // Gives the node the image of the list keyed `chiaveImmagine` ("#DM" after a new distribution).
    void ImpostaIconaNodo(const QVariant& IndexNodo, const QString& chiaveImmagine);

    // Rebuilds the whole tree for a search: the user's visibility level, then the directions, folders and
    // documents of each direction. SqlRicerca is a condition over the tree queries' aliases (T, X, TB, E,
    // C, DC) with its values, or empty; estesa chooses the queries of the extensive search. Shows the
    // hourglass meanwhile. On a database error the tree is left empty (no root), the user is told, and
    // the result is false.
    bool Popola(const Sql& SqlRicerca, const QString& TitoloAlbero1, const QString& TipologiaAlbero, bool estesa);

    // Multi-selection: documents only; a node with children stands for its documents.
    void Deseleziona();
    // Adds the node's documents to the selection or takes them out; repaints when Shift or Ctrl is
    // held. An unknown index is ignored.
    QVariant InsertNode(const QString& KeyNodo, const QString& IndexNodo, const QVariant& ImageNodo,
                        bool Shift_Or_Control_Premuti);
    // The selection becomes the documents from the anchor's to the clicked node's, both included, in
    // the order the tree shows them. Indexes naming no node change nothing.
    void InsertNodeRange(int IndexStart, int IndexFinish);
    // Direction of a range: 2 going down from N1 to N2 (comparing at the shallower node's depth), else 1.
    int Up1_Or_Down2(int N1, int N2) const;
    // Column 0: protocol labels, 1: node indexes, 2: image indexes, 3: folder indexes of the selected
    // documents, joined by SeparatoreElenco in selection order. With a label: that document's cell.
    QVariant Print_mMultiselezione(int Colonna, const QString& Chiave_ValoreSingolo = {}) const;

    // Moving the current user's copies between his personal and deleted folders, taking the nodes out
    // at once (the tree is not rebuilt). Elimina and Ripristina act on the multi-selection and empty it;
    // EliminaLetti moves every read copy of the user, shown or not. Throw ErroreDatabase, changing no row.
    void Elimina();
    void Ripristina();
    void EliminaLetti();

    // Reading the nodes.
    QTreeWidget* TreeView() const { return mTreeView; }
    int NumeroNodi() const { return static_cast<int>(m_nodi.size()); }
    // The node at the 1-based index; nullptr outside 1..NumeroNodi().
    QTreeWidgetItem* Nodo(int indice) const;
    QTreeWidgetItem* NodoDaChiave(const QString& chiave) const { return m_chiavi.value(chiave); }
    static int Indice(const QTreeWidgetItem* nodo);
    static QString Chiave(const QTreeWidgetItem* nodo);
    // Index of the node's image in the image list; 0 for none.
    static int Immagine(const QTreeWidgetItem* nodo);

    // Back to the state of a new instance (tests).
    void Reimposta();

private:
    void ColoraNodo(int IndexNodo, int Modo);
    void TogliEvidenziazione();
    void EvidenziaSelezione();
    void Svuota();
    void AggiungiRadice(const QString& testo1, const QString& Tipologia);
    struct NodiInAttesa;
    // The document nodes of a rebuild, below the directions already in the tree.
    void LeggiDocumenti(bool estesa, const Sql& ricerca, std::optional<int> livello);
    QTreeWidgetItem* NuovoNodo(QTreeWidgetItem* padre, const QString& chiave, const QString& testo, int immagine);
    void ImpostaImmagine(QTreeWidgetItem* nodo, int immagine);
    int IndiceImmagine(const QString& chiave) const;
    void Rinumera(qsizetype da);
    // Tree order with every node expanded.
    static QTreeWidgetItem* Successivo(QTreeWidgetItem* nodo);
    static QTreeWidgetItem* Precedente(QTreeWidgetItem* nodo);
    static bool Prima(const QTreeWidgetItem* a, const QTreeWidgetItem* b);

    struct RigaSelezione
    {
        QString chiave;    // the document node's key
        QString indice;    // its index, as text
        QVariant immagine; // its image index
        QVariant cartella; // index of its job-order folder, for a document inside one
    };
    bool Viva(const RigaSelezione& r) const { return r.chiave.contains(QLatin1String("doc")); }
    void AzzeraSelezione();
    void Sposta(int da, int a, bool svuotaDirezioni);
    // Takes a document node out, with its folder when it was the folder's only document and the
    // folder's level allows it.
    void TogliDocumento(int indice, int livelloMinimoCartella);
    int IndiceDaChiave(const QString& chiave) const;

    QPointer<QTreeWidget> mTreeView;
    const ListaImmagini* mImageList = nullptr;
    QMetaObject::Connection m_chiusura;
    QList<QTreeWidgetItem*> m_radiciProprie; // roots added while no widget was bound
    QList<QTreeWidgetItem*> m_nodi;
    QHash<QString, QTreeWidgetItem*> m_chiavi;
    QList<RigaSelezione> mMultiselezione;
    QHash<QString, qsizetype> m_righeVive; // key -> row of mMultiselezione
    // While a range or a node's documents are being toggled, the repaint waits for the outermost call,
    // which always ends with one.
    int m_rinvioRidisegno = 0;
};

// The process-wide tree, created on first use.
Albero& AlberoDocumenti();
