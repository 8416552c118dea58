// Preparing the registration window for one tab and copying the record into it.

#include "common/Elenchi.h"
#include "data/Utente.h"
#include "registration/Documento.h"

#include "common/CampoData.h"
#include "common/Colori.h"
#include "common/Comuni.h"
#include "data/Dati.h"
#include "platform/Sistema.h"
#include "registration/Inserimento.h"
#include "registration/QueryRegistrazione.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

using namespace QueryRegistrazione;

namespace {

// Fills the registration window from the record, or with starting values for a new document.
// ToForm chooses the route: normally PreparaFinestra first shows the right tab, sets tooltips,
// enables controls by role and loads the lists, then tab 0 gets ValoriNuovoDocumento and tab 1
// gets CopiaInFinestra. With Model_SkipIntro the preparation is left out and the record is copied
// straight into the given tab. The lists have to be loaded before the values are written, since
// loading them afterwards could disturb the texts shown. Copying reads DatiOriginali, while the
// new-document route also writes its defaults into the record through Update.
QString SuggerimentoPulsante(const QString& didascalia, const QString& coda)
{
    return QStringLiteral("Cliccando sul bottone '") + didascalia.toUpper() + coda;
}

// Begins with the quote that closes the button's caption, because SuggerimentoPulsante leaves it
// open. Both tabs use the same text.
const QString CodaTrasmetti = QStringLiteral(
    "' il documento protocollato verrà distribuito a tutti gli utenti elencati nella lista di distribuzione sotto "
    "riportata.");

QDate Oggi()
{
    return Sistema::Corrente().Adesso().date();
}

// The word "null" in any case counts as missing, as does text that DataDaTesto cannot turn into a
// valid date. The caller can therefore convert the text again without checking the result.
bool DataMancante(const QString& testo)
{
    return testo.isEmpty() || testo.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ||
           !DataDaTesto(testo).isValid();
}

const QString TitoloAcquisizione = QStringLiteral("Acquisizione documenti");
const QString TitoloGestione = QStringLiteral("Gestione documenti");

} // namespace

// Model_SkipIntro suits a window that is already prepared: tooltips, enabled states and lists stay
// as they are, and missing dates become today's. On the ordinary route to tab 1 a missing date
// stays empty, so the gap in the record remains visible.
void Documento::ToForm(int IndiceAttivo, int IndiceDisattivo, bool Model_SkipIntro)
{
    Inserimento* w = Finestra();
    if (!w)
        return;
    if (!Model_SkipIntro)
        PreparaFinestra(*w, IndiceAttivo, IndiceDisattivo);
    if (Model_SkipIntro)
        CopiaInFinestra(*w, IndiceAttivo, true);
    else if (IndiceAttivo == 0)
        ValoriNuovoDocumento(*w);
    else if (IndiceAttivo == 1)
        CopiaInFinestra(*w, 1, false);
}

void Documento::PreparaFinestra(Inserimento& w, int attivo, int disattivo)
{
    // The tabs are numbered 0 and 1; another index leaves the window untouched, and ToForm then
    // copies nothing either.
    if (attivo != 0 && attivo != 1)
        return;
    QTabWidget* schede = w.SSTabSessioni();
    // The wanted tab is made current before the other is hidden, because Qt moves to another tab
    // by itself when the current one is hidden.
    schede->setCurrentIndex(attivo);
    schede->setTabVisible(disattivo, false);

    const ControlliScheda& nascosta = w.Scheda(disattivo);
    // Each tab has its own set of the same controls, so the set of the hidden tab is disabled on
    // its own and the visible one is not affected.
    for (QWidget* c : std::initializer_list<QWidget*>{
             nascosta.OptIn, nascosta.OptOut, nascosta.DTPDataRic, nascosta.DTPDataDoc, nascosta.cmbCommessa,
             nascosta.lblCommessa, nascosta.cmdElencoCommesse, nascosta.cmbAutore, nascosta.cmdMeAut,
             nascosta.cmbRedattore, nascosta.cmdMeRed, nascosta.cmbMittDest, nascosta.cmdElencoSocieta,
             nascosta.txtRiferimenti, nascosta.txtOggetto, nascosta.cmbTipologia, nascosta.cmbAttivita,
             nascosta.lblNrProtocollo, nascosta.ListUtenti, nascosta.ListUtentiInseriti, nascosta.cmdAssocia,
             nascosta.cmdTrasmetti, nascosta.cmdChiudi})
        c->setEnabled(false);

    const ControlliScheda& s = w.Scheda(attivo);
    const ControlliPassi& p = w.Passi();
    const ControlliGestione& g = w.Gestione();
    s.cmbCommessa->setToolTip(
        QStringLiteral("'NUMERO COMMESSA', cui il documento può essere legato. Il campo non è obbligatorio."));
    s.cmbAutore->setToolTip(QStringLiteral(
        "'AUTORE', ossia il nome dell'utente che firma il documento. Il campo è obbligatorio."));
    s.cmbRedattore->setToolTip(QStringLiteral(
        "'REDATTORE', ossia il nome dell'utente che ha redatto il documento. Il campo è obbligatorio."));
    s.cmbTipologia->setToolTip(QStringLiteral(
        "'TIPOLGIA' del documento. I valori di 'Tipologia' e 'Attività' determinano il livello di visibilità dei "
        "documenti. Il campo è obbligatorio."));
    s.cmbAttivita->setToolTip(QStringLiteral(
        "'ATTIVITA'' del documento. I valori di 'Tipologia' e 'Attività' determinano il livello di visibilità dei "
        "documenti. Il campo è obbligatorio."));
    if (s.OptIn->isChecked())
        s.cmbMittDest->setToolTip(QStringLiteral("'DOCUMENTO IN INGRESSO'. L'opzione 'In/Out' è obbligatoria."));
    else if (s.OptOut->isChecked())
        s.cmbMittDest->setToolTip(QStringLiteral("'DOCUMENTO IN USCITA'. L'opzione 'In/Out' è obbligatoria."));
    p.txtModello->setToolTip(
        QStringLiteral("Cliccando sul bottone 'COMPONI', è possibile selezionare un modello da precompilare."));
    s.cmdChiudi->setToolTip(QStringLiteral("Uscendo, si ritorna al menu principale."));
    s.cmdElencoCommesse->setToolTip(QStringLiteral(
        "Cliccando su questo bottone è possibile consultare l'elenco delle 'COMMESSE' della Orv SpA."));
    s.cmdElencoSocieta->setToolTip(
        QStringLiteral("Cliccando su questo bottone è possibile consultare l'elenco delle 'SOCIETA'' registrate in "
                       "'Kelvo' e selezionarne direttamente una."));
    s.cmdMeAut->setToolTip(QStringLiteral(
        "Cliccando su questo bottone viene inserito automaticamente il nome dell'utente attualmente connesso in "
        "qualità di 'AUTORE' del documento."));
    s.cmdMeRed->setToolTip(QStringLiteral(
        "Cliccando su questo bottone viene inserito automaticamente il nome dell'utente attualmente connesso in "
        "qualità di 'REDATTORE' del documento."));
    s.DTPDataRic->setToolTip(QStringLiteral("'DATA' d'acquisizione del documento. Il campo è obbligatorio."));
    s.DTPDataDoc->setToolTip(QStringLiteral("'DATA' riportata sul documento. Il campo è obbligatorio."));
    s.lblCommessa->setToolTip(QStringLiteral("'OGGETTO DELLA COMMESSA/INCARICO'."));
    s.lblNrProtocollo->setToolTip(QStringLiteral("'NUMERO DI PROTOCOLLO' assegnato al documento."));
    s.ListUtenti->setToolTip(QStringLiteral("Elenco di tutti gli 'UTENTI' della Orv SpA."));
    s.ListUtentiInseriti->setToolTip(QStringLiteral("Elenco degli 'UTENTI' che riceveranno il documento."));
    s.txtOggetto->setToolTip(QStringLiteral("'OGGETTO' del documento. Il campo non è obbligatorio."));
    s.txtRiferimenti->setToolTip(
        QStringLiteral("'RIFERIMENTI' ad altri documenti, elaborati, azioni ecc. cui il documento è collegato. Il "
                       "campo non è obbligatorio."));

    // Takes the caption from the button itself, so the tooltip follows a renamed button. A button
    // "Associa" with the tail "', è possibile..." reads "Cliccando sul bottone 'ASSOCIA', è
    // possibile...". Each tail must therefore start with the closing quote.
    const auto suggerisci = [](QPushButton* b, const QString& coda) {
        b->setToolTip(SuggerimentoPulsante(b->text(), coda));
    };
    if (attivo == 0) {
        suggerisci(s.cmdAssocia,
                   QStringLiteral("', è possibile associare il documento appena creato al numero di protocollo "
                                  "prenotato."));
        suggerisci(p.cmdPrenota, QStringLiteral("', è possibile assegnare un nuovo numero di protocollo al "
                                                "documento in fase di acquisizione."));
        suggerisci(p.cmdComponi[0], QStringLiteral("', si avvia l'autocomposizione di un modello lettera."));
        suggerisci(p.cmdComponi[1], QStringLiteral("', si avvia l'autocomposizione di un modello fax."));
        suggerisci(p.cmdComponi[2], QStringLiteral("', si avvia l'autocomposizione di un modello e-mail."));
        suggerisci(p.cmdScansiona,
                   QStringLiteral("', si avvia il processo di acquisizione del documento via scanner."));
        suggerisci(s.cmdTrasmetti, CodaTrasmetti);
        // Notes, annulment and removal need a registered document, which tab 0 does not have yet.
        for (QWidget* c : std::initializer_list<QWidget*>{g.cmdAnnotazioni, g.cmdNoteSystemManager, g.cmdAnnulla,
                                                          g.cmdElimina})
            c->setEnabled(false);
    } else {
        suggerisci(s.cmdAssocia, QStringLiteral("', è possibile associare al numero di protocollo corrente un "
                                                "documento diverso ('swapping')."));
        suggerisci(s.cmdTrasmetti, CodaTrasmetti);
        suggerisci(g.cmdAnnotazioni,
                   QStringLiteral("', è possibile inserire annotazioni da parte dell'utente connesso."));
        suggerisci(g.cmdNoteSystemManager, QStringLiteral("', è possibile inserire specifiche annotazioni da parte "
                                                          "dell'Amministratore."));
        suggerisci(g.cmdAnnulla, QStringLiteral("', l'Amministratore annulla il documento."));
        suggerisci(g.cmdElimina, QStringLiteral("', l'Amministratore elimina il documento."));

        // The roles build on each other: secretariat and administrator may replace the file, and
        // the block below gives the administrator the notes, annulment and removal as well.
        if (UtenteAmministratore() || UtenteSegreteria())
            s.cmdAssocia->setEnabled(true);
        if (UtenteAmministratore())
            for (QWidget* c : std::initializer_list<QWidget*>{s.cmdAssocia, g.cmdNoteSystemManager, g.cmdAnnulla,
                                                              g.cmdElimina})
                c->setEnabled(true);
        // Reserving, composing and scanning belong to the acquisition of a new document, so they
        // are switched off for one that already has its number.
        for (QWidget* c : std::initializer_list<QWidget*>{p.cmdPrenota, p.cmdComponi[0], p.cmdComponi[1],
                                                          p.cmdComponi[2], p.cmdScansiona, p.txtModello,
                                                          p.cmdTxtModelloLeft, p.cmdTxtModelloRight})
            c->setEnabled(false);
    }

    // Filtered by UtenteWindows, the same value that Save writes as Model_Author, so the combo
    // offers the user's own models only.
    RiempiCombo(s.cmbModels, CnPrincipale, SqlModelliUtente(UtenteWindows));
    RiempiCombo(s.cmbCommessa, CnPrincipale, SqlElencoCommesse());
    // Editor, author and the list of possible recipients come from the same query, so a user
    // offered in one is offered in the others.
    RiempiCombo(s.cmbRedattore, CnPrincipale, SqlUtentiInForza());
    RiempiCombo(s.cmbAutore, CnPrincipale, SqlUtentiInForza());
    RiempiCombo(s.cmbMittDest, CnPrincipale, SqlElencoFornitori());
    RiempiCombo(s.cmbTipologia, CnPrincipale, SqlElencoTipologie());
    RiempiLista(s.ListUtenti, CnPrincipale, SqlUtentiInForza());
}

// Empty fields are skipped and leave the control as it is, so texts already in the window survive
// a record that does not fill them. The dates are the exception: both are set on each call.
void Documento::CopiaInFinestra(Inserimento& w, int scheda, bool dataOggiSeManca)
{
    const ControlliScheda& s = w.Scheda(scheda);
    const DatiDocumento d = DatiOriginali; // the handlers below change the edited copy, not this one
    const QString verso = d.InOut.toLower();
    // Case does not matter, so "In" and "IN" are the same. With any other value the two options
    // and the label keep their present state.
    if (verso == QLatin1String("in")) {
        s.OptIn->setChecked(true);
        s.OptOut->setChecked(false);
        s.lblMittDest->setText(QStringLiteral("Mittente"));
    } else if (verso == QLatin1String("out")) {
        s.OptIn->setChecked(false);
        s.OptOut->setChecked(true);
        s.lblMittDest->setText(QStringLiteral("Destinatario"));
    }

    // A valid text gives its own date. Otherwise the flag decides: true gives today, false an
    // invalid QDate that clears what the field held before.
    const auto data = [&](CampoData* campo, const QString& testo) {
        if (!DataMancante(testo))
            campo->ImpostaValore(DataDaTesto(testo));
        else
            campo->ImpostaValore(dataOggiSeManca ? Oggi() : QDate());
    };
    data(s.DTPDataRic, d.DataRic);
    data(s.DTPDataDoc, d.DataDoc);

    // The description is looked up only when there is a number; without one, combo and label both
    // stay as they are.
    if (!d.Commessa.isEmpty()) {
        s.cmbCommessa->setEditText(d.Commessa);
        s.lblCommessa->setText(DescrizioneBreveCommessa(d.Commessa));
    }
    const auto testoCombo = [](QComboBox* c, const QString& valore) {
        if (!valore.isEmpty())
            c->setEditText(valore);
    };
    testoCombo(s.cmbAutore, d.Autore);
    testoCombo(s.cmbRedattore, d.Redattore);
    testoCombo(s.cmbMittDest, d.Mittente);
    if (!d.Riferimenti.isEmpty())
        s.txtRiferimenti->setText(d.Riferimenti);
    if (!d.Oggetto.isEmpty())
        s.txtOggetto->setText(d.Oggetto);
    testoCombo(s.cmbTipologia, d.Tipologia);
    testoCombo(s.cmbAttivita, d.Attivita);

    const ControlliGestione& g = w.Gestione();
    if (!d.Annotazioni.isEmpty())
        g.txtAnnotazioni->setPlainText(d.Annotazioni);
    if (!d.NoteSystemManager.isEmpty())
        g.txtNoteSystemManager->setPlainText(d.NoteSystemManager);

    // Has to come before the number label is written, because filling the distribution lists
    // triggers updates of its own that can change that label.
    OldDistribution();
    // The register's four-digit label stays until the user's first change, after the lists'
    // own updates.
    if (!d.Numero.isEmpty() && !d.Anno.isEmpty()) {
        // Numero "7" and Anno "2024" give "0007-2024". With SA "ab" and SR "CD" the label becomes
        // "0007-2024 AB/cd"; if either of the initials is missing, neither is shown.
        QString etichetta = QStringLiteral("%1").arg(d.Numero.toInt(), 4, 10, QLatin1Char('0')) + u'-' + d.Anno;
        if (!d.SA.isEmpty() && !d.SR.isEmpty())
            etichetta += u' ' + d.SA.toUpper() + u'/' + d.SR.toLower();
        s.lblNrProtocollo->setText(etichetta);
    }

    w.setWindowTitle(TitoloFinestra(TitoloGestione));
}

// Each default goes both into the control and, through Update, into the record, so that the two
// agree before the user touches anything.
void Documento::ValoriNuovoDocumento(Inserimento& w)
{
    const ControlliScheda& s = w.Scheda(0);
    // The secretariat starts with an incoming document and no author. Everyone else starts with an
    // outgoing one, for which AllRight requires author and editor, so both are proposed as the
    // current user.
    if (UtenteSegreteria()) {
        s.OptIn->setChecked(true);
        Update(QStringLiteral("InOut"), QStringLiteral("In"));
        s.OptOut->setChecked(false);
    } else {
        s.OptIn->setChecked(false);
        s.OptOut->setChecked(true);
        Update(QStringLiteral("InOut"), QStringLiteral("Out"));
        s.cmbAutore->setEditText(NomeProprio(UtenteCorrente));
        // The combo shows the result of NomeProprio, but the record must hold UtenteCorrente, the
        // form that VerifyProcess compares with. The call comes after the combo is set, so this
        // value is the one that remains.
        Update(QStringLiteral("Autore"), UtenteCorrente);
        s.cmbRedattore->setEditText(NomeProprio(UtenteCorrente));
        Update(QStringLiteral("Redattore"), UtenteCorrente);
    }
    // Read once, so that both dates agree even if midnight passes between the two assignments.
    const QDate oggi = Oggi();
    s.DTPDataDoc->ImpostaValore(oggi);
    Update(QStringLiteral("DataDoc"), oggi);
    s.DTPDataRic->ImpostaValore(oggi);
    Update(QStringLiteral("DataRic"), oggi);
    // Follows the option just set above: "Mittente" for incoming, "Destinatario" for outgoing. It
    // is the same pairing that CopiaInFinestra uses.
    s.lblMittDest->setText(s.OptIn->isChecked() ? QStringLiteral("Mittente") : QStringLiteral("Destinatario"));
    // Stands in place of a number until Create has reserved one and writes the real label.
    s.lblNrProtocollo->setText(QStringLiteral("non assegnato"));
    ImpostaColoreTesto(s.lblNrProtocollo, 0x0000FF);
    w.setWindowTitle(TitoloFinestra(TitoloAcquisizione));
}
