// Process control of the current document: completeness, the step lamps and the enabled controls,
// and the visibility colour of the number label.

#include "data/Utente.h"
#include "registration/Documento.h"

#include "common/CampoData.h"
#include "common/Colori.h"
#include "data/Dati.h"
#include "data/Maiuscole.h"
#include "data/Recordset.h"
#include "platform/Dialoghi.h"
#include "registration/ControlloProcesso.h"
#include "registration/Inserimento.h"
#include "registration/QueryRegistrazione.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace QueryRegistrazione;

// Gives the names of the required data still empty, in the order of the checks; an empty list
// means that the document is complete. The recipients count only with ConDistribuzione.
QStringList Documento::DatiMancanti(bool ConDistribuzione) const
{
    const DatiDocumento& d = DatiCorrenti;
    QStringList mancanti;
    const auto richiesto = [&mancanti](bool presente, const char* nome) {
        // The names hold accented letters, as in "modalità", so they are read explicitly as UTF-8.
        if (!presente)
            mancanti << QString::fromUtf8(nome);
    };
    richiesto(!d.DataRic.isEmpty(), "data di trasmissione");
    richiesto(!d.DataDoc.isEmpty(), "data del documento");
    richiesto(!d.InOut.isEmpty(), "modalità (In/Out)");
    // Author and writer are ours to name only when the document leaves the company.
    if (d.InOut.toLower() == QLatin1String("out")) {
        richiesto(!d.Autore.isEmpty() && !d.SA.isEmpty(), "autore");
        richiesto(!d.Redattore.isEmpty() && !d.SR.isEmpty(), "redattore");
    }
    richiesto(!d.Mittente.isEmpty(), "mittente/destinatario");
    richiesto(!d.Oggetto.isEmpty(), "oggetto");
    richiesto(!d.Tipologia.isEmpty(), "tipologia");
    richiesto(!d.Attivita.isEmpty(), "attività");
    if (ConDistribuzione)
        richiesto(!d.Distribuzione.isEmpty(), "almeno un destinatario nella lista di distribuzione");
    return mancanti;
}

// The message is shown only when something is missing and the caller wants it. VerifyProcess
// passes false, since it runs after each change to the distribution and would otherwise interrupt
// the user every time.
bool Documento::AllRight(bool Message, bool ConDistribuzione) const
{
    const bool completo = DatiMancanti(ConDistribuzione).isEmpty();
    if (Message && !completo)
        Dialoghi::Corrente().Messaggio(
            QStringLiteral("Attenzione: non tutti i campi obbligatori, necessari alla corretta catalogazione del "
                           "documento, sono stati inseriti."),
            TitoloErrore, Icona::Esclamazione);
    return completo;
}

// Gathers the situation of the current tab, leaves the decision to DecisioneProcesso and applies
// the result to lamps and controls. Rules about who may do what in which state belong there, not
// here.
void Documento::VerifyProcess()
{
    Inserimento* w = Finestra();
    if (!w)
        return;
    const int tab = w->TabCorrente();
    const ControlliScheda& s = w->Scheda(tab);
    SituazioneProcesso situazione;
    // Both are read once: nothing here changes them.
    situazione.stato = Stato();
    situazione.completo = AllRight(false, true);
    situazione.segreteria = UtenteSegreteria();
    // The direction is taken from the button on the tab, not from DatiCorrenti.InOut.
    situazione.inIngresso = s.OptIn->isChecked();
    // The comparison uses the original data, so typing one's own name as author in the window does
    // not change the outcome.
    situazione.autoreORedattore =
        StessoTesto(UtenteCorrente, DatiOriginali.Autore) || StessoTesto(UtenteCorrente, DatiOriginali.Redattore);
    // No decision leaves lamps and controls exactly as they were.
    const std::optional<EsitoProcesso> esito = DecisioneProcesso(situazione);
    if (!esito)
        return;

    const ControlliPassi& p = w->Passi();
    // A lamp without a colour in the result keeps the one it shows.
    const auto lampada = [](QWidget* forma, const std::optional<quint32>& colore) {
        if (colore)
            ImpostaColoreSfondo(forma, *colore);
    };
    lampada(p.ShapePrenotazione, esito->prenotazione);
    lampada(p.ShapeComposizione, esito->composizione);
    lampada(p.ShapeAssociazione, esito->associazione);
    lampada(p.ShapeTrasmissione, esito->trasmissione);

    // Three cases: true enables the whole group, false disables it, and an empty value leaves each
    // control in its present state.
    const auto abilita = [](const std::optional<bool>& stato, std::initializer_list<QWidget*> controlli) {
        if (stato)
            for (QWidget* c : controlli)
                c->setEnabled(*stato);
    };
    abilita(esito->campi, {s.OptIn, s.OptOut, s.DTPDataRic, s.DTPDataDoc, s.cmbCommessa, s.cmbAutore,
                           s.cmbRedattore, s.cmbMittDest, s.cmbTipologia, s.cmbAttivita, s.txtRiferimenti,
                           s.txtOggetto, s.ListUtenti, s.ListUtentiInseriti});
    abilita(esito->scorciatoie, {s.cmdElencoCommesse, s.cmdMeAut, s.cmdMeRed, s.cmdElencoSocieta});
    abilita(esito->modello, {p.txtModello});
    abilita(esito->componi, {p.cmdComponi[0], p.cmdComponi[1], p.cmdComponi[2], p.cmdComponi[3],
                             p.cmdTxtModelloLeft, p.cmdTxtModelloRight});
    abilita(esito->prenota, {p.cmdPrenota});
    abilita(esito->scansiona, {p.cmdScansiona});
    abilita(esito->associa, {s.cmdAssocia});
    abilita(esito->trasmetti, {s.cmdTrasmetti});
    // Only the change to black is made here; otherwise the text colour set by ColoraVisibilita
    // stays.
    if (esito->etichettaNera)
        ImpostaColoreTesto(s.lblNrProtocollo, 0x000000);
}

void Documento::ColoraVisibilita()
{
    // The level comes from type and activity alone, so a reserved job order does not raise it here
    // as it does in ProposeDistribution. A value that is not a number converts to 0 and is
    // coloured as level 0.
    const qint64 livello =
        ValoreSingolo(CnPrincipale, SqlVisibilita(DatiCorrenti.Tipologia, DatiCorrenti.Attivita), true).toLongLong();
    Inserimento* w = Finestra();
    if (!w)
        return;
    QLabel* etichetta = w->Scheda(w->TabCorrente()).lblNrProtocollo;
    const ColoriEtichetta colori = ColoriVisibilita(livello);
    ImpostaColoreSfondo(etichetta, colori.sfondo);
    ImpostaColoreTesto(etichetta, colori.testo);
}
