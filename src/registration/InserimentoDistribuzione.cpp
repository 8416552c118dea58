// The users and recipients lists of the registration window and their pop-up menus.

#include "registration/Inserimento.h"

#include "data/Dati.h"
#include "data/Maiuscole.h"
#include "data/Recordset.h"
#include "platform/Dialoghi.h"
#include "registration/Documento.h"
#include "registration/QueryRegistrazione.h"
#include "registration/StringaDistribuzione.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

using namespace QueryRegistrazione;

namespace {

// An item counts as selected when the current one has a text.
bool VoceScelta(const QListWidget* lista)
{
    const QListWidgetItem* voce = lista->currentItem();
    return voce && !voce->text().isEmpty();
}

// Both combo texts are needed because SqlVisibilita looks up the reading level by that pair. When
// one is empty the user is told here, so a caller only has to stop.
bool TipologiaDefinita(const ControlliScheda& s)
{
    if (!s.cmbTipologia->currentText().isEmpty() && !s.cmbAttivita->currentText().isEmpty())
        return true;
    Dialoghi::Corrente().Messaggio(QStringLiteral("Prima definire la tipologia del documento."), TitoloInformazione,
                                   Icona::Informazione);
    return false;
}

} // namespace

// Meant to run once for each tab: a second run for the same tab would connect the list signals
// twice, and a double click would then move two people.
void Inserimento::CollegaDistribuzione(int tab)
{
    const ControlliScheda& s = m_schede[tab];
    for (QListWidget* lista : {s.ListUtenti, s.ListUtentiInseriti})
        lista->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambda keeps the tab index and looks the list up again when the signal comes, since the
    // reference `s` is local to this method. The point arrives in viewport coordinates, hence the
    // mapping through the viewport and not through the list itself.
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
    connect(s.ListUtenti, &QListWidget::itemDoubleClicked, this, [this] {
        const int t = TabCorrente();
        EseguiProtetto([&] { AggiungiDestinatario(m_schede[t].ListUtenti, m_schede[t].ListUtentiInseriti, t); });
    });
    connect(s.ListUtentiInseriti, &QListWidget::itemDoubleClicked, this, [this] {
        const int t = TabCorrente();
        EseguiProtetto([&] { TogliDestinatario(m_schede[t].ListUtentiInseriti, m_schede[t].ListUtenti); });
    });
    // The menu actions and unit buttons exist once for the whole window. Connecting them for tab 1
    // as well would run their handlers twice per click, so they find their tab through
    // TabCorrente() when triggered.
    if (tab != 0)
        return;
    connect(SMBack, &QAction::triggered, this,
            [] { EseguiProtetto([] { DocumentoCorrente().OldDistribution(); }); });
    connect(SMInsertSimulation, &QAction::triggered, this,
            [this] { EseguiProtetto([this] { DocumentoCorrente().NewDistribution(TabCorrente()); }); });
    connect(SMUrgente, &QAction::triggered, this,
            [this] { EseguiProtetto([this] { CambiaTipoDestinatario(QStringLiteral("Urgente")); }); });
    connect(SMPerConoscenza, &QAction::triggered, this,
            [this] { EseguiProtetto([this] { CambiaTipoDestinatario(QStringLiteral("Per conoscenza")); }); });
    for (QPushButton* unita : m_passi.cmdUF)
        connect(unita, &QPushButton::clicked, this,
                [this, unita] { EseguiProtetto([&] { AggiungiUnita(unita->text()); }); });
}

// Moves the selected person from one list to the other. The checks run from cheap to costly:
// classification, selection, duplicate, then the database query on the reading level, which may
// end in a question to the user.
void Inserimento::AggiungiDestinatario(QListWidget* origine, QListWidget* destinazione, int tab)
{
    const ControlliScheda& s = m_schede[tab];
    if (!TipologiaDefinita(s))
        return;
    // In Qt the current item can be unselected, for instance after a Ctrl+click, so both
    // conditions are tested.
    QListWidgetItem* scelto = origine->currentItem();
    if (!scelto || !scelto->isSelected())
        return;
    const QString utente = scelto->text();
    // A person already among the recipients, in whatever case, is not added twice.
    if (StringaDistribuzione::ContieneUtente(destinazione, utente)) {
        // takeItem() hands ownership of the item to the caller, so it must be deleted here.
        // `utente` was copied beforehand and outlives it.
        delete origine->takeItem(origine->row(scelto));
        DocumentoCorrente().UpdateDistribution();
        return;
    }
    // A missing or non-numeric level becomes 0 through toLongLong().
    const qint64 livello =
        ValoreSingolo(CnPrincipale, SqlVisibilita(s.cmbTipologia->currentText(), s.cmbAttivita->currentText()), true)
            .toLongLong();
    // The query gives back the name only when the user's Visibilita does not exceed the level:
    // with level 3, a user at 2 passes silently, while one at 5 yields an empty result and brings
    // up the question. Any answer but Yes leaves both lists as they were.
    if (ValoreSingolo(CnPrincipale, SqlUtenteAbilitato(utente, livello)).toString().isEmpty() &&
        Dialoghi::Corrente().Messaggio(QStringLiteral("L'utente selezionato potrebbe non essere abilitato alla lettura "
                                                       "del documento.\nSi desidera forzare la trasmissione?"),
                                        TitoloDomanda, Icona::Domanda, Pulsanti::SiNo) != Risposta::Si)
        return;
    StringaDistribuzione::AggiungiVoce(destinazione,
                                       {utente, QStringLiteral("Per conoscenza"), QStringLiteral("Non letto")});
    delete origine->takeItem(origine->row(scelto));
    DocumentoCorrente().UpdateDistribution();
}

// The way back from AggiungiDestinatario. Only the name returns to the users list; type and state
// are dropped, so a person added again starts from "Per conoscenza" and "Non letto".
void Inserimento::TogliDestinatario(QListWidget* origine, QListWidget* destinazione)
{
    QListWidgetItem* scelto = origine->currentItem();
    if (!scelto || !scelto->isSelected())
        return;
    StringaDistribuzione::InserisciOrdinato(destinazione,
                                            new QListWidgetItem(StringaDistribuzione::Campi(scelto).value(0).trimmed()));
    delete origine->takeItem(origine->row(scelto));
    DocumentoCorrente().UpdateDistribution();
}

void Inserimento::CambiaTipoDestinatario(const QString& tipo)
{
    QListWidget* inseriti = m_schede[TabCorrente()].ListUtentiInseriti;
    QListWidgetItem* scelto = inseriti->currentItem();
    if (!scelto || scelto->text().isEmpty())
        return;
    const QStringList campi = StringaDistribuzione::Campi(scelto);
    // The comparison is exact. An unchanged type ends here, without rebuilding the entry or
    // calling UpdateDistribution.
    if (campi.value(1) == tipo)
        return;
    // The fields were copied out before the item is deleted; the new entry keeps name and state
    // and takes the new type.
    delete inseriti->takeItem(inseriti->row(scelto));
    StringaDistribuzione::AggiungiVoce(inseriti, {campi.value(0), tipo, campi.value(2)});
    DocumentoCorrente().UpdateDistribution();
}

void Inserimento::AggiungiUnita(const QString& unita)
{
    const int tab = TabCorrente();
    const ControlliScheda& s = m_schede[tab];
    QStringList membri;
    Recordset rs;
    // The names are gathered and the recordset closed before anyone is added, because
    // AggiungiDestinatario runs queries and may open a dialog of its own.
    ApriRecordset(rs, CnPrincipale, SqlUtentiUnita(unita));
    for (; rs.Aperto() && !rs.Fine(); rs.Avanti())
        membri << rs.Testo(QStringLiteral("Identifier"));
    rs.Chiudi();
    // Tested once ahead of the loop, so a missing classification gives one message and not one per
    // member.
    if (TipologiaDefinita(s))
        for (const QString& membro : membri)
            for (int i = s.ListUtenti->count() - 1; i >= 0; --i) {
                // AggiungiDestinatario works on the current item, so the row is made current
                // before its text is compared.
                s.ListUtenti->setCurrentRow(i);
                if (StessoTesto(s.ListUtenti->item(i)->text(), membro)) {
                    AggiungiDestinatario(s.ListUtenti, s.ListUtentiInseriti, tab);
                    // The move may have removed a row, so the scan stops here and starts afresh
                    // from the end for the next member.
                    break;
                }
            }
    if (s.ListUtenti->count() > 0)
        s.ListUtenti->setCurrentRow(0);
    DocumentoCorrente().UpdateDistribution();
}
