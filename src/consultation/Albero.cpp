#include "consultation/Albero.h"

#include "common/Obj.h"
#include "consultation/QueryAlbero.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Utente.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"

#include <QDate>
#include <QDateTime>
#include <QPalette>
#include <QStringBuilder>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Per node: its key, its image index and its 1-based index.
constexpr int RuoloChiave = Qt::UserRole;
constexpr int RuoloImmagine = Qt::UserRole + 1;
// Must equal the node's position in m_nodi plus one; Rinumera restores this after a removal.
constexpr int RuoloIndice = Qt::UserRole + 2;

struct Radice
{
    QString valore;
    QString immagine;
};

// Root key value and image of each tree type; an unknown type has no root.
std::optional<Radice> RadiceDi(const QString& tipologia)
{
    const QString t = tipologia.toLower();
    if (t == QLatin1String("ricevuti"))
        return Radice{QStringLiteral("ATTIVI"), QStringLiteral("#Ricevuta")};
    if (t == QLatin1String("archiviati"))
        return Radice{QStringLiteral("ELIMINATI"), QStringLiteral("#Archiviata")};
    if (t == QLatin1String("restesa"))
        return Radice{QStringLiteral("RICERCA ESTESA"), QStringLiteral("#Restesa")};
    if (t == QLatin1String("singolo documento"))
        return Radice{QStringLiteral("SINGOLO DOCUMENTO"), QStringLiteral("#SH")};
    return std::nullopt;
}

// A node keeps its text, key, index and image index as members and shows the list's image by its index: a
// tree of a hundred thousand documents is built and freed with a few allocations per node.
class NodoAlbero final : public QTreeWidgetItem
{
public:
    NodoAlbero(QString testo, const ListaImmagini* immagini, int immagine)
        : QTreeWidgetItem(UserType), m_immagini(immagini), m_testo(std::move(testo)), m_immagine(immagine)
    {
    }

    QVariant data(int colonna, int ruolo) const override
    {
        if (colonna == 0) {
            switch (ruolo) {
            case Qt::DisplayRole:
            case Qt::EditRole: return m_testo;
            case RuoloChiave: return m_chiave;
            case RuoloImmagine: return m_immagine;
            case RuoloIndice: return m_indice;
            case Qt::DecorationRole: return m_immagini ? m_immagini->Immagine(m_immagine) : QIcon();
            default: break;
            }
        }
        return QTreeWidgetItem::data(colonna, ruolo);
    }

    void setData(int colonna, int ruolo, const QVariant& valore) override
    {
        if (colonna == 0) {
            switch (ruolo) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                m_testo = valore.toString();
                emitDataChanged();
                return;
            case RuoloChiave: m_chiave = valore.toString(); return;
            case RuoloIndice: m_indice = valore.toInt(); return;
            case RuoloImmagine:
                m_immagine = valore.toInt();
                emitDataChanged();
                return;
            default: break;
            }
        }
        QTreeWidgetItem::setData(colonna, ruolo, valore);
    }

    void Imposta(QString chiave, int indice)
    {
        m_chiave = std::move(chiave);
        m_indice = indice;
    }

private:
    const ListaImmagini* m_immagini;
    QString m_testo;
    QString m_chiave;
    int m_immagine;
    int m_indice = 0;
};

// The level is read as one character, '3' for "#3#...", so the callers' comparisons hold for
// single-digit levels. A key too short to have one gives a null QChar, which matches no level.
QChar Livello(const QString& chiave) { return chiave.size() > 1 ? chiave.at(1) : QChar(); }
// The match is case-sensitive, so the root key "#0#SINGOLO DOCUMENTO" does not count as a
// document.
bool Documento(const QString& chiave) { return chiave.contains(QLatin1String("doc")); }

} // namespace

Albero& AlberoDocumenti()
{
    static Albero albero;
    return albero;
}

Albero::~Albero()
{
    // The widget may outlive the tree: it must not call back into it.
    QObject::disconnect(m_chiusura);
    // Nodes hanging in a widget stay with it. Only roots made while none was bound are freed here,
    // and each takes its children along.
    qDeleteAll(m_radiciProprie);
}

QString Albero::Enc(const QVariant& Livello, const QVariant& Chiave)
{
    // For example, level 0 and "ATTIVI" give "#0#ATTIVI".
    return QLatin1Char('#') + Livello.toString() + QLatin1Char('#') + Chiave.toString();
}

QTreeWidgetItem* Albero::Nodo(int indice) const
{
    // Index 1 is m_nodi[0]. Text that is not a number converts to 0 and so names no node, which
    // lets callers pass toInt() results unchecked.
    return indice >= 1 && indice <= NumeroNodi() ? m_nodi.at(indice - 1) : nullptr;
}

int Albero::Indice(const QTreeWidgetItem* nodo) { return nodo ? nodo->data(0, RuoloIndice).toInt() : 0; }
QString Albero::Chiave(const QTreeWidgetItem* nodo) { return nodo ? nodo->data(0, RuoloChiave).toString() : QString(); }
int Albero::Immagine(const QTreeWidgetItem* nodo) { return nodo ? nodo->data(0, RuoloImmagine).toInt() : 0; }

int Albero::IndiceImmagine(const QString& chiave) const { return mImageList ? mImageList->Indice(chiave) : 0; }

void Albero::ImpostaImmagine(QTreeWidgetItem* nodo, int immagine) { nodo->setData(0, RuoloImmagine, immagine); }

QTreeWidgetItem* Albero::NuovoNodo(QTreeWidgetItem* padre, const QString& chiave, const QString& testo, int immagine)
{
    auto* nodo = new NodoAlbero(testo, mImageList, immagine);
    nodo->Imposta(chiave, NumeroNodi() + 1);
    if (padre)
        padre->addChild(nodo);
    else if (mTreeView)
        mTreeView->addTopLevelItem(nodo);
    else
        m_radiciProprie << nodo;
    m_nodi << nodo;
    m_chiavi.insert(chiave, nodo);
    return nodo;
}

void Albero::AggiungiNodo(const QVariant& Level, const QVariant& LevelParent, const QString& Src, const QString& Dest,
                          const QString& Testo, const QVariant& icon, const QVariant& selicon, bool)
{
    const QString chiavePadre = Enc(LevelParent, Src);
    QTreeWidgetItem* padre = m_chiavi.value(chiavePadre);
    if (!padre)
        throw ErroreAlbero(QStringLiteral("Nodo padre '%1' non trovato.").arg(chiavePadre));
    const QString chiave = Enc(Level, Dest);
    // Checked before anything is created: NuovoNodo would overwrite the entry in m_chiavi, and the
    // earlier node could no longer be found by its key.
    if (m_chiavi.contains(chiave))
        throw ErroreAlbero(QStringLiteral("Il nodo '%1' è già presente.").arg(chiave));
    // The tree shows one image whether or not the node is selected.
    Q_UNUSED(selicon);
    NuovoNodo(padre, chiave, Testo, IndiceImmagine(QLatin1Char('#') + icon.toString()));
}

// Nodes are added row by row, so an exception on a later row leaves the earlier ones in the tree;
// Popola discards them in that case.
void Albero::AggiungiLivello(int Niveau, int NiveauParent, const Sql& SQLString, bool opzione, int campiaggiuntivi)
{
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, SQLString);
    if (!rs.Aperto())
        return;
    // Every tree statement yields Dest, the parent's value, Text and Tipo in this order.
    constexpr int dest = 0, testo = 2, tipo = 3;
    const QString livello = QString::number(Niveau);
    const QString livelloPadre = QString::number(NiveauParent);
    const QString separatore = QStringLiteral("    -    ");
    // Consecutive rows mostly share their parent: their nodes join it together.
    QTreeWidgetItem* padre = nullptr;
    QString valorePadre;
    // A level shows a handful of images: each is looked up in the list once.
    QHash<QString, int> immagini;
    for (; !rs.Fine(); rs.Avanti()) {
        const QString valore = rs.Valore(1).toString();
        // The null test is needed for the first row: valorePadre starts empty, so an empty first
        // value would compare equal and no parent would be looked up.
        if (!padre || valore != valorePadre) {
            valorePadre = valore;
            padre = m_chiavi.value(Enc(livelloPadre, valore));
            if (!padre)
                throw ErroreAlbero(QStringLiteral("Nodo padre '%1' non trovato.").arg(Enc(livelloPadre, valore)));
        }
        const QString chiave = Enc(livello, rs.Valore(dest));
        // The same document through two distribution rows of the user: it is shown once, as first found.
        if (m_chiavi.contains(chiave))
            continue;
        QString t;
        // With opzione and campiaggiuntivi 2 the text joins columns 2, 3 and 4. Column 3 still
        // names the image as well.
        if (opzione) {
            t = rs.Valore(2).toString();
            for (int i = 0; i < campiaggiuntivi; ++i)
                t += separatore + rs.Valore(3 + i).toString();
        } else {
            t = rs.Valore(testo).toString();
        }
        const QString immagine = rs.Valore(tipo).toString();
        auto trovata = immagini.constFind(immagine);
        if (trovata == immagini.cend())
            trovata = immagini.insert(immagine, IndiceImmagine(QLatin1Char('#') + immagine));
        NuovoNodo(padre, chiave, t, *trovata);
    }
    ChiudiRecordset(rs);
}

// Leaves the selection as it is, so Imposta, Pulisci and Reimposta pair this call with
// AzzeraSelezione.
void Albero::Svuota()
{
    // Nodes hanging in the widget are its own; a root added without a widget is ours.
    if (mTreeView)
        mTreeView->clear();
    qDeleteAll(m_radiciProprie);
    m_radiciProprie.clear();
    m_nodi.clear();
    m_chiavi.clear();
}

void Albero::AggiungiRadice(const QString& testo1, const QString& Tipologia)
{
    const auto radice = RadiceDi(Tipologia);
    if (!radice)
        return;
    // The root sits at level 0, so the statements of the first level below must name 0 as parent
    // level and this root's value as parent value.
    QTreeWidgetItem* nodo = NuovoNodo(nullptr, Enc(0, radice->valore), testo1, IndiceImmagine(radice->immagine));
    if (mTreeView)
        mTreeView->setCurrentItem(nodo);
}

void Albero::Imposta(QTreeWidget* vData1, const ListaImmagini* vData2, const QString& testo1,
                     const QString& Tipologia)
{
    // Has to run while mTreeView still names the previous widget, whose nodes it deletes. The old
    // connection goes next, otherwise the later end of that widget would clear the lists of the
    // new tree.
    Svuota();
    QObject::disconnect(m_chiusura);
    mTreeView = vData1;
    mImageList = vData2;
    if (mTreeView) {
        // A window that goes takes its nodes along: nothing may point at them afterwards.
        m_chiusura = QObject::connect(mTreeView, &QObject::destroyed, mTreeView, [this] {
            m_nodi.clear();
            m_chiavi.clear();
            AzzeraSelezione();
        });
        // Children keep the order in which they were added. Range selection follows child
        // positions, so this is also the order it works in.
        mTreeView->setSortingEnabled(false);
        mTreeView->setUniformRowHeights(true);
        mTreeView->setHeaderHidden(true);
        mTreeView->setColumnCount(1);
        mTreeView->setIconSize(QSize(16, 16));
    }
    AzzeraSelezione();
    AggiungiRadice(testo1, Tipologia);
}

void Albero::Pulisci(const QString& testo1, const QString& Tipologia)
{
    // The selection named nodes of the tree that goes now; it would name other nodes of the new one.
    AzzeraSelezione();
    Svuota();
    AggiungiRadice(testo1, Tipologia);
}

void Albero::Espandi(const QString& Tipologia)
{
    if (const auto radice = RadiceDi(Tipologia))
        Espansione(Enc(0, radice->valore));
}

void Albero::Espansione(const QString& Cosa)
{
    if (QTreeWidgetItem* nodo = NodoDaChiave(Cosa))
        nodo->setExpanded(true);
}

void Albero::Implosione(const QString& Cosa)
{
    if (QTreeWidgetItem* nodo = NodoDaChiave(Cosa))
        nodo->setExpanded(false);
}

// Takes a 0-based position, while the stored index is 1-based: position 2 receives 3.
void Albero::Rinumera(qsizetype da)
{
    for (qsizetype i = da; i < m_nodi.size(); ++i)
        m_nodi[i]->setData(0, RuoloIndice, static_cast<int>(i) + 1);
}

// Removing node 3 with its child 5 from six nodes makes old nodes 4 and 6 the new 3 and 4.
// Selection rows keep the index they were added with, so whoever removes several nodes must find
// each one again by key, as Sposta does.
void Albero::TogliAdHocDaAlbero(const QVariant& IndexKey)
{
    if (IndexKey.toString().isEmpty())
        return;
    QTreeWidgetItem* nodo = Nodo(IndexKey.toInt());
    if (!nodo)
        return;
    // The node and its descendants leave the list; the later nodes move up.
    QList<QTreeWidgetItem*> via{nodo};
    // Walks the list while it grows, which reaches descendants at any depth. It goes by position
    // because appending may move the list's storage and invalidate iterators.
    for (qsizetype i = 0; i < via.size(); ++i)
        for (int c = 0; c < via[i]->childCount(); ++c)
            via << via[i]->child(c);
    // The keys are stored in the nodes themselves, so they must be read before the delete at the
    // end.
    for (QTreeWidgetItem* n : std::as_const(via))
        m_chiavi.remove(Chiave(n));
    // A child is always added after its parent, so no descendant stands before this position and
    // the earlier indexes stay valid.
    const qsizetype primo = Indice(nodo) - 1;
    const QSet<QTreeWidgetItem*> tolti(via.cbegin(), via.cend());
    m_nodi.erase(std::remove_if(m_nodi.begin() + primo, m_nodi.end(),
                                [&](QTreeWidgetItem* n) { return tolti.contains(n); }),
                 m_nodi.end());
    Rinumera(primo);
    // The item's destructor detaches it from its parent or widget and deletes its children too.
    delete nodo;
}

void Albero::IconaAdHocSullAlbero(const QVariant& IndexNodo, const QVariant& IconaIn)
{
    // The decision rests on the image index passed in, not on the node's present image. Images
    // other than the two unread ones leave the node unchanged.
    const QString chiave = mImageList ? mImageList->Chiave(IconaIn.toInt()) : QString();
    QString letta;
    if (chiave == QLatin1String("#DUN"))
        letta = QStringLiteral("#DUL");
    else if (chiave == QLatin1String("#N"))
        letta = QStringLiteral("#L");
    else
        return;
    if (QTreeWidgetItem* nodo = Nodo(IndexNodo.toInt()))
        ImpostaImmagine(nodo, IndiceImmagine(letta));
}

namespace {

// The last `quante` decimal digits of `valore` (not negative), zeros in front, at `c`.
void Cifre(QChar* c, int valore, int quante)
{
    for (int i = quante - 1; i >= 0; --i, valore /= 10)
        c[i] = QChar(u'0' + valore % 10);
}

// A document's label, "00042-2026": five digits keep the labels of a year lined up in the tree, and the
// year tells apart the numbers that start again each January.
QString Etichetta(const QVariant& numero, const QVariant& anno)
{
    auto intero = [](const QVariant& v) {
        const int tipo = v.typeId();
        return tipo == QMetaType::LongLong || tipo == QMetaType::Int || tipo == QMetaType::ULongLong ||
               tipo == QMetaType::UInt;
    };
    // Whole numbers, as both engines give them, are written straight into the label.
    if (intero(numero) && intero(anno)) {
        const qlonglong n = numero.toLongLong(), a = anno.toLongLong();
        if (n >= 0 && n <= 99999 && a >= 0 && a <= 9999) {
            QChar c[10];
            Cifre(c, static_cast<int>(n), 5);
            c[5] = u'-';
            const int cifre = a >= 1000 ? 4 : a >= 100 ? 3 : a >= 10 ? 2 : 1;
            Cifre(c + 6, static_cast<int>(a), cifre);
            return QString(c, 6 + cifre);
        }
    }
    QString n = numero.toString();
    n = n.size() >= 5 ? n.left(5) : n.rightJustified(5, u'0');
    return n + u'-' + anno.toString();
}

// A reception date as the tree shows and orders it; all zero without one.
struct Giorno
{
    int anno = 0;
    int mese = 0;
    int giorno = 0;

    // Greater for a later date, 0 without a date.
    int Ordine() const { return anno * 10000 + mese * 100 + giorno; }

    // dd-mm-yyyy, or ten blanks without a date.
    QString Testo() const
    {
        if (anno == 0)
            return QString(10, u' ');
        QChar c[10];
        Cifre(c, giorno, 2);
        c[2] = u'-';
        Cifre(c + 3, mese, 2);
        c[5] = u'-';
        Cifre(c + 6, anno, 4);
        return QString(c, 10);
    }
};

// The reception date of a row, when it is a date of the years 1 to 9999. The database file holds dates as
// ISO text, yyyy-mm-dd at the start (a time may follow), which is how its date functions read them; the
// server as dates.
Giorno GiornoDi(const QVariant& valore)
{
    int anno = 0, mese = 0, giorno = 0;
    if (valore.typeId() == QMetaType::QDate) {
        valore.toDate().getDate(&anno, &mese, &giorno);
    } else if (valore.typeId() == QMetaType::QDateTime) {
        valore.toDateTime().date().getDate(&anno, &mese, &giorno);
    } else if (!valore.isNull()) {
        const QString testo = valore.toString();
        if (testo.size() < 10 || testo.at(4) != u'-' || testo.at(7) != u'-')
            return {};
        auto cifre = [&testo](int da, int quante) {
            int n = 0;
            for (int i = da; i < da + quante; ++i) {
                const char16_t c = testo.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                n = n * 10 + (c - u'0');
            }
            return n;
        };
        anno = cifre(0, 4);
        mese = cifre(5, 2);
        giorno = cifre(8, 2);
    }
    if (anno < 1 || anno > 9999 || !QDate::isValid(anno, mese, giorno))
        return {};
    return {anno, mese, giorno};
}

// Blanks off both ends, as the database's trim does.
QString TogliSpazi(const QString& testo)
{
    qsizetype inizio = 0, fine = testo.size();
    while (inizio < fine && testo.at(inizio) == u' ')
        ++inizio;
    while (fine > inizio && testo.at(fine - 1) == u' ')
        --fine;
    return testo.mid(inizio, fine - inizio);
}

} // namespace

// Nodes made while the documents are read and added once the statements have run, in the order the tree
// shows them: per direction the folders and the documents without a job order (urgent, then for
// information), then the documents of the folders. Nodes not added go with it.
struct Albero::NodiInAttesa
{
    // A node's place in its group, first to last: its job order's place (folders and their documents),
    // the newest reception date (none comes last), then two numbers, highest first: beside a direction the
    // year and the number; in a folder the number and the year, or in the extensive search the year and
    // the number there too.
    struct Ordine
    {
        int posto = 0;
        int giorno = 0; // greater for a later date, 0 without a date
        qint64 primo = 0;
        qint64 secondo = 0;

        friend bool operator<(const Ordine& a, const Ordine& b)
        {
            if (a.posto != b.posto)
                return a.posto < b.posto;
            if (a.giorno != b.giorno)
                return a.giorno > b.giorno;
            if (a.primo != b.primo)
                return a.primo > b.primo;
            return a.secondo > b.secondo;
        }
    };
    struct Nodo
    {
        QTreeWidgetItem* padre;
        NodoAlbero* nodo;
        QString chiave;
        Ordine ordine;
    };
    // [direction][0 folders, 1 urgent or extensive, 2 for information], then the same for the documents
    // of the folders (without the folders).
    QList<Nodo> gruppi[2][2][3];

    ~NodiInAttesa()
    {
        for (auto& fase : gruppi)
            for (auto& verso : fase)
                for (const QList<Nodo>& l : verso)
                    for (const Nodo& n : l)
                        delete n.nodo;
    }
};

void Albero::LeggiDocumenti(bool estesa, const Sql& ricerca, std::optional<int> livello)
{
    using namespace QueryAlbero;
    NodiInAttesa attesa;
    const QString sigla[2] = {QStringLiteral("IN"), QStringLiteral("OU")};
    QTreeWidgetItem* direzioni[2] = {m_chiavi.value(Enc(1, sigla[0])), m_chiavi.value(Enc(1, sigla[1]))};
    // The direction as stored: incoming, outgoing, or another that has no place in the tree.
    auto verso = [](const QVariant& valore) {
        const QString testo = valore.toString();
        if (testo.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0)
            return 0;
        if (testo.compare(QLatin1String("out"), Qt::CaseInsensitive) == 0)
            return 1;
        return -1;
    };
    auto direzione = [&](int v) {
        if (!direzioni[v])
            throw ErroreAlbero(QStringLiteral("Nodo padre '%1' non trovato.").arg(Enc(1, sigla[v])));
        return direzioni[v];
    };
    // The few images of the documents, each looked up in the list once: in the personal views "DU" and
    // the first letter of the state for an urgent document, the letter alone for one for information, no
    // image without a state; in the extensive view "SH".
    const int sh = IndiceImmagine(QStringLiteral("#SH"));
    const int senzaStato = IndiceImmagine(QStringLiteral("#"));
    QHash<quint32, int> immagini; // kind of distribution and first letter -> image
    auto immagine = [&](int distribuzione, const QVariant& stato) {
        if (estesa)
            return sh;
        if (stato.isNull())
            return senzaStato;
        const QString testo = stato.toString();
        const quint32 chiave = (distribuzione == 1 ? 0x10000u : 0u) | (testo.isEmpty() ? 0u : testo.at(0).unicode());
        auto trovata = immagini.constFind(chiave);
        if (trovata == immagini.cend())
            trovata = immagini.insert(chiave, IndiceImmagine(QLatin1Char('#') +
                                                             (distribuzione == 1 ? QStringLiteral("DU") : QString()) +
                                                             testo.left(1).toUpper()));
        return *trovata;
    };
    const QString inizioChiave[2] = {QStringLiteral("#2#doc."), QStringLiteral("#3#doc.")};
    // A document's node from its row, [dd-mm-yyyy ] [label] [SENDER] [subject], and its place.
    auto documento = [&](const Recordset& rs, int fase, QTreeWidgetItem* padre, int distribuzione, int posto) {
        const QVariant numero = rs.Valore(ColNumero);
        const QVariant anno = rs.Valore(ColAnno);
        const QString etichetta = Etichetta(numero, anno);
        const Giorno data = GiornoDi(rs.Valore(ColDataRic));
        const QString testo = u'[' % data.Testo() % QLatin1String(" ] [") % etichetta % QLatin1String("] [") %
                              rs.Valore(ColMittente).toString().toUpper() % QLatin1String("] [") %
                              rs.Valore(ColOggetto).toString() % u']';
        NodiInAttesa::Ordine ordine{posto, data.Ordine(), anno.toLongLong(), numero.toLongLong()};
        if (fase == 1 && !estesa)
            std::swap(ordine.primo, ordine.secondo);
        auto* nodo = new NodoAlbero(testo, mImageList, immagine(distribuzione, rs.Valore(ColStato)));
        return NodiInAttesa::Nodo{padre, nodo, inizioChiave[fase] % etichetta, ordine};
    };

    // The folders come in the order of their job orders, and the documents of each after those of the
    // folders before. Each folder shows its job order's keyword.
    struct Posto
    {
        int posto;
        QString parola;
    };
    Recordset rs;
    QHash<qint64, Posto> posti;
    ApriRecordset(rs, CnPrincipale, PostiCommesse());
    for (; rs.Aperto() && !rs.Fine(); rs.Avanti())
        posti.insert(rs.Valore(0).toLongLong(), {rs.Valore(1).toInt(), rs.Valore(2).toString()});
    ChiudiRecordset(rs);
    // A job order added since goes after all the others.
    auto postoDi = [&](const QVariant& commessa) -> const Posto& {
        auto trovato = posti.constFind(commessa.toLongLong());
        if (trovato == posti.cend())
            trovato = posti.insert(commessa.toLongLong(),
                                   {static_cast<int>(posti.size()) + 1,
                                    ValoreSingolo(CnPrincipale, ParolaChiave(commessa.toLongLong())).toString()});
        return *trovato;
    };

    // A document beside its direction: urgent (or any, in the extensive search), or for information.
    auto nelVerso = [&](const Recordset& rs, int v, int distribuzione) {
        attesa.gruppi[0][v][estesa || distribuzione == 1 ? 1 : 2] << documento(rs, 0, direzione(v), distribuzione, 0);
    };
    // The row's folder, made once, and the document in it unless `distribuzione` is 0.
    QHash<QString, QTreeWidgetItem*> cartelle; // key -> folder
    const int commessa = IndiceImmagine(QStringLiteral("#Commessa"));
    auto nellaCartella = [&](const Recordset& rs, int v, int distribuzione) {
        const Posto& posto = postoDi(rs.Valore(ColCommessa));
        const QString numero = rs.Valore(ColNumeroCommessa).toString();
        const QString anno = rs.Valore(ColAnnoCommessa).toString();
        const QString chiaveCartella = QLatin1String("#2#") % sigla[v] % numero % u'-' % anno;
        QTreeWidgetItem*& cartella = cartelle[chiaveCartella];
        if (!cartella) {
            QTreeWidgetItem* padre = direzione(v);
            // Incoming folders show the number in four digits, outgoing ones as stored.
            const QString mostrato = v == 0 ? TogliSpazi(numero).rightJustified(4, u'0', true) : numero;
            auto* nodo = new NodoAlbero(u'[' % mostrato % u'-' % anno % QLatin1String("] [") %
                                            posto.parola.toUpper() % u']',
                                        mImageList, commessa);
            attesa.gruppi[0][v][0] << NodiInAttesa::Nodo{padre, nodo, chiaveCartella, {posto.posto}};
            cartella = nodo;
        }
        if (distribuzione != 0)
            attesa.gruppi[1][v][estesa || distribuzione == 1 ? 1 : 2]
                << documento(rs, 1, cartella, distribuzione, posto.posto);
    };

    if (estesa) {
        ApriRecordset(rs, CnPrincipale, EstesaSenzaCommessa(UtenteCorrente, ricerca, livello));
        for (; rs.Aperto() && !rs.Fine(); rs.Avanti())
            if (const int v = verso(rs.Valore(ColVerso)); v >= 0)
                nelVerso(rs, v, 1);
        ChiudiRecordset(rs);
        ApriRecordset(rs, CnPrincipale, EstesaDiCommesse(UtenteCorrente, ricerca, livello));
        for (; rs.Aperto() && !rs.Fine(); rs.Avanti())
            if (const int v = verso(rs.Valore(ColVerso)); v >= 0)
                nellaCartella(rs, v, rs.Valore(ColDistribuzione).toInt());
        ChiudiRecordset(rs);
    } else {
        // A job-order number or year left empty or absent.
        auto vuoto = [](const QVariant& valore) { return valore.isNull() || valore.toString().isEmpty(); };
        ApriRecordset(rs, CnPrincipale, DocumentiPersonali(UtenteCorrente, ricerca));
        for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
            const int v = verso(rs.Valore(ColVerso));
            if (v < 0)
                continue;
            const int distribuzione = rs.Valore(ColDistribuzione).toInt();
            const bool senzaNumero = vuoto(rs.Valore(ColNumeroCommessa));
            const bool senzaAnno = vuoto(rs.Valore(ColAnnoCommessa));
            if (senzaNumero && senzaAnno && distribuzione != 0)
                nelVerso(rs, v, distribuzione);
            if (!rs.Valore(ColCommessa).isNull())
                nellaCartella(rs, v, senzaNumero || senzaAnno ? 0 : distribuzione);
        }
        ChiudiRecordset(rs);
    }
    // The statements give their rows in no order: each group is put in the tree's order here, which costs
    // less than sorting the wider rows in the database. Rows of one document keep the order they came in.
    for (auto& fase : attesa.gruppi)
        for (auto& v : fase)
            for (QList<NodiInAttesa::Nodo>& l : v)
                std::stable_sort(l.begin(), l.end(), [](const NodiInAttesa::Nodo& a, const NodiInAttesa::Nodo& b) {
                    return a.ordine < b.ordine;
                });

    // Every node in its place; a node whose key is there already (the same document through another of
    // its rows, or another kind of distribution) goes.
    qsizetype totale = 0;
    for (const auto& fase : attesa.gruppi)
        for (const auto& v : fase)
            for (const QList<NodiInAttesa::Nodo>& l : v)
                totale += l.size();
    m_nodi.reserve(m_nodi.size() + totale);
    m_chiavi.reserve(m_chiavi.size() + totale);
    for (auto& fase : attesa.gruppi)
        for (auto& v : fase)
            for (QList<NodiInAttesa::Nodo>& l : v)
                for (NodiInAttesa::Nodo& n : l) {
                    NodoAlbero* nodo = std::exchange(n.nodo, nullptr);
                    const qsizetype prima = m_chiavi.size();
                    QTreeWidgetItem*& posto = m_chiavi[n.chiave];
                    if (m_chiavi.size() == prima) {
                        delete nodo;
                        continue;
                    }
                    posto = nodo;
                    nodo->Imposta(std::move(n.chiave), NumeroNodi() + 1);
                    n.padre->addChild(nodo);
                    m_nodi << nodo;
                }
}

bool Albero::Popola(const Sql& SqlRicerca, const QString& TitoloAlbero1, const QString& TipologiaAlbero, bool estesa)
{
    const CursoreAttesa attesa;
    // The nodes are built away from the widget and shown together at the end: no view update per node.
    QTreeWidget* vista = mTreeView;
    try {
        // Read as stored: a missing or unreadable level must not read as 0, the widest access.
        const std::optional<int> livello = LeggiLivelloVisibilita(UtenteCorrente);
        Pulisci(TitoloAlbero1, TipologiaAlbero);
        QTreeWidgetItem* radice = vista && vista->topLevelItemCount() > 0 ? vista->takeTopLevelItem(0) : nullptr;
        mTreeView = nullptr;
        try {
            AggiungiLivello(1, 0, QueryAlbero::Direzioni(TitoloAlbero1));
            LeggiDocumenti(estesa, SqlRicerca, livello);
        } catch (...) {
            mTreeView = vista;
            delete radice;
            m_nodi.clear();
            m_chiavi.clear();
            throw;
        }
        mTreeView = vista;
        if (vista && radice) {
            vista->addTopLevelItem(radice);
            vista->setCurrentItem(radice);
        }
        Espandi(TipologiaAlbero);
        return true;
    } catch (const ErroreDatabase& e) {
        Svuota();
        Dialoghi::Corrente().Messaggio(QStringLiteral("Impossibile leggere l'elenco dei documenti.\n") +
                                           e.Descrizione(),
                                       TitoloErrore, Icona::Critica);
    }
    return false;
}

void Albero::Reimposta()
{
    // Needs the widget still bound, since its nodes are deleted through it.
    Svuota();
    QObject::disconnect(m_chiusura);
    mTreeView = nullptr;
    mImageList = nullptr;
    AzzeraSelezione();
}

// ---- Multi-selection

void Albero::AzzeraSelezione()
{
    // The list always ends with one empty row, which InsertNode fills before appending the next.
    // m_righeVive holds row numbers of this list, so the two are reset together.
    mMultiselezione = {RigaSelezione{}};
    m_righeVive.clear();
}

void Albero::ColoraNodo(int IndexNodo, int Modo)
{
    QTreeWidgetItem* nodo = Nodo(IndexNodo);
    if (!nodo || (Modo != 1 && Modo != 2))
        return;
    // Modo 1 highlights the node in white on dark blue; Modo 2 restores the palette colours and
    // also drops the widget's own selected state.
    if (Modo == 1) {
        nodo->setBackground(0, QColor(0, 0, 128));
        nodo->setForeground(0, QColor(Qt::white));
        return;
    }
    const QPalette tavolozza = mTreeView ? mTreeView->palette() : QPalette();
    nodo->setBackground(0, tavolozza.color(QPalette::Base));
    nodo->setForeground(0, tavolozza.color(QPalette::Text));
    nodo->setSelected(false);
}

void Albero::TogliEvidenziazione()
{
    for (int i = 1; i <= NumeroNodi(); ++i)
        ColoraNodo(i, 2);
}

void Albero::EvidenziaSelezione()
{
    // Returns while an outer call is still toggling documents; that call repaints once the counter
    // is back at zero.
    if (m_rinvioRidisegno > 0)
        return;
    TogliEvidenziazione();
    QHash<int, int> scelti; // folder index -> its selected documents
    for (const RigaSelezione& r : std::as_const(mMultiselezione)) {
        if (!Viva(r))
            continue;
        ColoraNodo(r.indice.toInt(), 1);
        if (!r.cartella.toString().isEmpty())
            ++scelti[r.cartella.toInt()];
    }
    // A folder is highlighted only when all its children are selected: with three documents, three
    // selected rows colour it and two do not.
    for (auto it = scelti.cbegin(); it != scelti.cend(); ++it)
        if (QTreeWidgetItem* cartella = Nodo(it.key()); cartella && cartella->childCount() == it.value())
            ColoraNodo(it.key(), 1);
}

// Resets only the colours and the selection rows; unlike ColoraNodo it leaves the widget's own
// selected state alone.
void Albero::Deseleziona()
{
    const QPalette tavolozza = mTreeView ? mTreeView->palette() : QPalette();
    for (QTreeWidgetItem* nodo : std::as_const(m_nodi)) {
        nodo->setBackground(0, tavolozza.color(QPalette::Base));
        nodo->setForeground(0, tavolozza.color(QPalette::Text));
    }
    AzzeraSelezione();
}

QVariant Albero::InsertNode(const QString& KeyNodo, const QString& IndexNodo, const QVariant& ImageNodo,
                            bool Shift_Or_Control_Premuti)
{
    QTreeWidgetItem* nodo = Nodo(IndexNodo.toInt());
    if (!nodo)
        return {};
    // Each child is toggled by itself, not set to a common state: if one of three documents was
    // selected, afterwards the other two are. Nested folders recurse, which is why the deferral is
    // a counter and not a flag.
    if (nodo->childCount() > 0) {
        // Each document below toggles; the repaint is done once, after the last.
        ++m_rinvioRidisegno;
        for (int c = 0; c < nodo->childCount(); ++c) {
            QTreeWidgetItem* figlio = nodo->child(c);
            InsertNode(Chiave(figlio), QString::number(Indice(figlio)), Immagine(figlio), Shift_Or_Control_Premuti);
        }
        --m_rinvioRidisegno;
    } else if (Documento(KeyNodo)) {
        const bool livello3 = Livello(KeyNodo) == QLatin1Char('3');
        const auto riga = m_righeVive.constFind(KeyNodo);
        if (riga != m_righeVive.cend()) {
            if (Shift_Or_Control_Premuti)
                ColoraNodo(IndexNodo.toInt(), 2);
            // The row is blanked, not removed, because m_righeVive holds the row numbers of the
            // other documents and a removal would shift them.
            mMultiselezione[*riga] = RigaSelezione{};
            m_righeVive.erase(riga);
            // The folder can no longer be fully selected, so it loses its highlight at once; this
            // branch returns without a full repaint.
            if (livello3)
                ColoraNodo(Indice(nodo->parent()), 2);
            return {};
        }
        // A reference into the list: every write must come before the append below, which may move
        // the rows. The row number, size() - 1, is read before the append for the same reason.
        RigaSelezione& ultima = mMultiselezione.last();
        ultima.chiave = KeyNodo;
        ultima.indice = IndexNodo;
        ultima.immagine = ImageNodo;
        // Only documents inside a folder get this value. For others it stays empty, and both the
        // folder count and column 3 skip them.
        if (livello3)
            ultima.cartella = Indice(nodo->parent());
        m_righeVive.insert(KeyNodo, mMultiselezione.size() - 1);
        mMultiselezione << RigaSelezione{};
    }
    if (Shift_Or_Control_Premuti)
        EvidenziaSelezione();
    return {};
}

// Goes to the first child, else to the next sibling of the node or of its nearest ancestor that
// has one; nullptr after the last node.
QTreeWidgetItem* Albero::Successivo(QTreeWidgetItem* nodo)
{
    if (nodo->childCount() > 0)
        return nodo->child(0);
    for (QTreeWidgetItem* n = nodo; n; n = n->parent()) {
        QTreeWidgetItem* padre = n->parent();
        if (!padre)
            return nullptr;
        const int i = padre->indexOfChild(n);
        if (i + 1 < padre->childCount())
            return padre->child(i + 1);
    }
    return nullptr;
}

QTreeWidgetItem* Albero::Precedente(QTreeWidgetItem* nodo)
{
    QTreeWidgetItem* padre = nodo->parent();
    if (!padre)
        return nullptr;
    const int i = padre->indexOfChild(nodo);
    if (i == 0)
        return padre;
    // The node just before is the deepest last descendant of the previous sibling, mirroring
    // Successivo.
    QTreeWidgetItem* n = padre->child(i - 1);
    while (n->childCount() > 0)
        n = n->child(n->childCount() - 1);
    return n;
}

// True when a comes before b in tree order.
bool Albero::Prima(const QTreeWidgetItem* a, const QTreeWidgetItem* b)
{
    // The path lists child positions from the root down, and lists compare element by element: {0,
    // 2} comes before {1}, and an ancestor {0} before its child {0, 2}. The root's own position is
    // not included, so both nodes must share a root.
    auto percorso = [](const QTreeWidgetItem* n) {
        QList<int> p;
        for (; n->parent(); n = n->parent())
            p.prepend(n->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(n)));
        return p;
    };
    return percorso(a) < percorso(b);
}

int Albero::Up1_Or_Down2(int N1, int N2) const
{
    QTreeWidgetItem* a = Nodo(N1);
    QTreeWidgetItem* b = Nodo(N2);
    if (!a || !b)
        return 1;
    auto livello = [](const QTreeWidgetItem* n) { return Livello(Chiave(n)).unicode(); };
    // The deeper node climbs until the levels match, so a document in a folder is compared with a
    // level-2 node through its folder. When both end on the same node, as with a document and its
    // own folder, the result is 1.
    while (livello(a) != livello(b)) {
        QTreeWidgetItem*& piuProfondo = livello(a) > livello(b) ? a : b;
        if (!piuProfondo->parent())
            break;
        piuProfondo = piuProfondo->parent();
    }
    return a != b && Prima(a, b) ? 2 : 1;
}

void Albero::InsertNodeRange(int IndexStart, int IndexFinish)
{
    QTreeWidgetItem* a = Nodo(IndexStart);
    QTreeWidgetItem* b = Nodo(IndexFinish);
    if (!a || !b)
        return;
    const bool giu = Up1_Or_Down2(IndexStart, IndexFinish) == 2;

    // The document at one end of a subtree, and its level-2 boundary (itself, or its folder).
    struct Estremo
    {
        QTreeWidgetItem* documento = nullptr;
        QTreeWidgetItem* confine = nullptr;
    };
    // At the upper end the subtree's first document counts and at the lower end its last, so a
    // folder clicked at either end is included whole. A childless node that is no document gives
    // an empty result, and the search moves on.
    auto estremo = [](QTreeWidgetItem* n, bool primo) {
        while (n->childCount() > 0)
            n = n->child(primo ? 0 : n->childCount() - 1);
        const QString chiave = Chiave(n);
        if (!Documento(chiave))
            return Estremo{};
        return Estremo{n, Livello(chiave) == QLatin1Char('3') ? n->parent() : n};
    };
    // Each end moves towards the other until its subtree ends on a document.
    Estremo daA, daB;
    for (;;) {
        daA = estremo(a, giu);
        if (daA.documento)
            break;
        // Running out of nodes returns before Deseleziona, so the previous selection survives.
        a = giu ? Successivo(a) : Precedente(a);
        if (!a)
            return;
    }
    for (;;) {
        daB = estremo(b, !giu);
        if (daB.documento)
            break;
        b = giu ? Precedente(b) : Successivo(b);
        if (!b)
            return;
    }
    const Estremo& alto = giu ? daA : daB;
    const Estremo& basso = giu ? daB : daA;

    // InsertNode toggles, so the selection must be empty for the calls below to add documents.
    Deseleziona();
    ++m_rinvioRidisegno;
    auto inserisci = [this](QTreeWidgetItem* n) {
        InsertNode(Chiave(n), QString::number(Indice(n)), Immagine(n), true);
    };
    for (QTreeWidgetItem* n = alto.confine; n; n = Successivo(n)) {
        // A level-2 folder brings in all its documents. Level-3 nodes are passed over, since
        // toggling them again would take them out.
        if (Livello(Chiave(n)) == QLatin1Char('2'))
            inserisci(n);
        if (n == basso.confine)
            break;
    }
    // Documents of an end's folder outside the range leave it again.
    if (alto.documento != alto.confine)
        for (int c = 0; c < alto.confine->indexOfChild(alto.documento); ++c)
            inserisci(alto.confine->child(c));
    // Toggling a second time removes a document. In a folder of five, a range from the second to
    // the fourth first adds all five, then takes out position 0 above and position 4 here.
    if (basso.documento != basso.confine)
        for (int c = basso.confine->indexOfChild(basso.documento) + 1; c < basso.confine->childCount(); ++c)
            inserisci(basso.confine->child(c));
    // The counter must drop first, otherwise EvidenziaSelezione would return without painting.
    --m_rinvioRidisegno;
    EvidenziaSelezione();
}

QVariant Albero::Print_mMultiselezione(int Colonna, const QString& Chiave_ValoreSingolo) const
{
    if (Colonna < 0 || Colonna > 3)
        return QString();
    auto cella = [Colonna](const RigaSelezione& r) -> QVariant {
        switch (Colonna) {
        case 0: return r.chiave;
        case 1: return r.indice;
        case 2: return r.immagine;
        default: return r.cartella;
        }
    };
    // The label is compared with the last ten characters of the key. For column 0 this path
    // returns the whole key, whereas the list below gives just the label.
    if (!Chiave_ValoreSingolo.isEmpty()) {
        for (const RigaSelezione& r : mMultiselezione)
            if (Viva(r) && r.chiave.right(10) == Chiave_ValoreSingolo)
                return cella(r);
        return QString();
    }
    QStringList valori;
    for (const RigaSelezione& r : mMultiselezione) {
        // Column 3 leaves out documents without a folder, so its list can be shorter than the
        // others and must not be matched with them by position.
        if (!Viva(r) || (Colonna == 3 && r.cartella.toString().isEmpty()))
            continue;
        valori << (Colonna == 0 ? r.chiave.right(10) : cella(r).toString());
    }
    return valori.join(SeparatoreElenco);
}
