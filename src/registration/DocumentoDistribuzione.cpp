// The distribution of the current document as the window's two lists show it.

#include "registration/Documento.h"

#include "common/Colori.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "registration/Inserimento.h"
#include "registration/QueryRegistrazione.h"

#include <QListWidget>
#include <QTabWidget>

using namespace QueryRegistrazione;

void Documento::LoadDistribution(qint32 nrProtocollo, QString& Lista, bool ConEliminato)
{
    if (nrProtocollo == 0)
        return;
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, SqlDistribuzioneDocumento(nrProtocollo));
    QStringList voci;
    for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
        QString voce = rs.Testo(QStringLiteral("Utente")) + SeparatoreElenco + rs.Testo(QStringLiteral("Tipo")) +
                       SeparatoreElenco + rs.Testo(QStringLiteral("Stato"));
        if (ConEliminato)
            voce += SeparatoreElenco + rs.Testo(QStringLiteral("Eliminato"));
        voci << voce;
    }
    rs.Chiudi();
    if (!voci.isEmpty())
        Lista = voci.join(SeparatoreVoci);
}

void Documento::UpdateDistribution()
{
    QString lista;
    if (Inserimento* w = Finestra()) {
        const int tab = w->TabCorrente();
        if (w->SSTabSessioni()->isTabVisible(tab)) {
            QListWidget* inseriti = w->Scheda(tab).ListUtentiInseriti;
            inseriti->clearSelection();
            QStringList voci;
            for (int i = 0; i < inseriti->count(); ++i) {
                const QString testo = inseriti->item(i)->text();
                if (!testo.isEmpty())
                    voci << QString(testo).replace(SeparatoreVoci, SeparatoreElenco);
            }
            lista = voci.join(SeparatoreVoci);
        }
    }
    Update(QStringLiteral("DistribuzioneTemp"), lista);
    Update(QStringLiteral("Distribuzione"), lista);
    VerifyProcess();
}

void Documento::OldDistribution()
{
    Inserimento* w = Finestra();
    if (!w)
        return;
    const ControlliScheda& s = w->Scheda(w->TabCorrente());
    RiempiLista(s.ListUtentiInseriti, CnPrincipale, Sql(), DatiOriginali.Distribuzione);
    RiempiLista(s.ListUtenti, CnPrincipale, SqlUtentiInForza());
    TogliDaLista(s.ListUtenti, CnPrincipale, Sql(), DatiOriginali.Distribuzione);
    ImpostaColoreSfondo(s.ListUtentiInseriti, 0x80000005);
    ImpostaColoreTesto(s.ListUtentiInseriti, 0x000000);
    UpdateDistribution();
}
