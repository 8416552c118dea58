#include "consultation/Albero.h"

#include "common/Obj.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Utente.h"

namespace {

// The level digit of a key "#<level>#<value>".
int Livello(const QTreeWidgetItem* nodo)
{
    return Albero::Chiave(nodo).mid(1, 1).toInt();
}

} // namespace

int Albero::IndiceDaChiave(const QString& chiave) const
{
    const QTreeWidgetItem* nodo = m_chiavi.value(chiave);
    return nodo ? Indice(nodo) : 0;
}

void Albero::TogliDocumento(int indice, int livelloMinimoCartella)
{
    QTreeWidgetItem* nodo = Nodo(indice);
    if (!nodo)
        return;
    QTreeWidgetItem* padre = nodo->parent();
    // A folder left without documents goes with its last one.
    if (padre && padre->childCount() == 1 && Livello(padre) >= livelloMinimoCartella)
        TogliAdHocDaAlbero(Indice(padre));
    else
        TogliAdHocDaAlbero(indice);
}

void Albero::Sposta(int da, int a, bool svuotaDirezioni)
{
    const QList<RigaSelezione> righe = mMultiselezione;
    {
        // Every copy moves, or none does.
        Transazione t(CnPrincipale);
        // A document node's key ends with its protocol label.
        for (const RigaSelezione& r : righe)
            if (Viva(r))
                AggiornaEliminato(QStringLiteral("DocInviati"), r.chiave.right(10), QString::number(da),
                                  QString::number(a));
        t.Conferma();
    }
    for (const RigaSelezione& r : righe) {
        if (!Viva(r))
            continue;
        const int n = IndiceDaChiave(r.chiave);
        if (n > 0 && n <= NumeroNodi())
            // A deletion also empties a direction; a restoration leaves it, empty, in its place.
            TogliDocumento(n, svuotaDirezioni ? 1 : 2);
    }
    Deseleziona();
}

void Albero::Elimina()
{
    Sposta(0, 1, true);
}

void Albero::Ripristina()
{
    Sposta(1, 0, false);
}

void Albero::EliminaLetti()
{
    const QString utente = UtenteCorrente.trimmed();
    const int letti = ValoreSingolo(CnPrincipale,
                                    Sql("SELECT COUNT(Numero) AS Elem FROM DocInviati WHERE Stato = 'Letto' AND "
                                        "Utente = ") +
                                        V(utente) + Sql(" AND Eliminato = 0"),
                                    true)
                          .toInt();
    Esegui(CnPrincipale, Sql("UPDATE DocInviati SET Eliminato = 1 WHERE Stato = 'Letto' AND Utente = ") + V(utente) +
                             Sql(" AND Eliminato = 0"));
    // The read images, "#DUL" and "#L", by their place in the image list.
    constexpr int urgenteLetto = 9;
    constexpr int lettoPerConoscenza = 10;
    // One read node per copy moved, and one pass more, as the tree may show fewer than were moved.
    for (int passo = 0; passo <= letti; ++passo) {
        int trovato = 0;
        for (int i = 1; i <= NumeroNodi() && !trovato; ++i) {
            const QTreeWidgetItem* nodo = Nodo(i);
            const int immagine = Immagine(nodo);
            if (Chiave(nodo).contains(QLatin1String("doc")) &&
                (immagine == urgenteLetto || immagine == lettoPerConoscenza))
                trovato = i;
        }
        if (!trovato)
            break;
        TogliDocumento(trovato, 2);
    }
}

void Albero::ImpostaIconaNodo(const QVariant& IndexNodo, const QString& chiaveImmagine)
{
    if (QTreeWidgetItem* nodo = Nodo(IndexNodo.toInt()))
        ImpostaImmagine(nodo, IndiceImmagine(chiaveImmagine));
}
