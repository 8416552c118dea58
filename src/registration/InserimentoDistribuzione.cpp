// The users and recipients lists of the registration window and their pop-up menus.

#include "registration/Inserimento.h"

#include "registration/Documento.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

namespace {

// An item counts as selected when the current one has a text.
bool VoceScelta(const QListWidget* lista)
{
    const QListWidgetItem* voce = lista->currentItem();
    return voce && !voce->text().isEmpty();
}

} // namespace

void Inserimento::CollegaDistribuzione(int tab)
{
    const ControlliScheda& s = m_schede[tab];
    for (QListWidget* lista : {s.ListUtenti, s.ListUtentiInseriti})
        lista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(s.ListUtenti, &QListWidget::customContextMenuRequested, this, [this, tab](const QPoint& punto) {
        QListWidget* lista = m_schede[tab].ListUtenti;
        if (VoceScelta(lista))
            MUserList->popup(lista->viewport()->mapToGlobal(punto));
    });
    connect(s.ListUtentiInseriti, &QListWidget::customContextMenuRequested, this, [this, tab](const QPoint& punto) {
        QListWidget* lista = m_schede[tab].ListUtentiInseriti;
        if (VoceScelta(lista))
            MDistributionList->popup(lista->viewport()->mapToGlobal(punto));
    });
    if (tab == 0)
        connect(SMBack, &QAction::triggered, this,
                [] { EseguiProtetto([] { DocumentoCorrente().OldDistribution(); }); });
}
