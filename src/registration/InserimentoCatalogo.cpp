// The catalogue fields of the registration window: every edit, typed or set from code, is checked
// against its table and passed to the current document.

#include "common/Elenchi.h"
#include "data/Utente.h"
#include "registration/Inserimento.h"

#include "common/CampoData.h"
#include "common/Comuni.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "joborders/ElencoCommesse.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "registration/Documento.h"
#include "registration/ElencoSocieta.h"
#include "registration/QueryRegistrazione.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTextEdit>
#include <memory>

using namespace QueryRegistrazione;

void Inserimento::CollegaCatalogo(int tab)
{
    const ControlliScheda& s = m_schede[tab];
    connect(s.cmbTipologia, &QComboBox::currentTextChanged, this,
            [this, tab] { EseguiProtetto([&] { ControllaTipologia(tab); }); });
    connect(s.cmbAttivita, &QComboBox::currentTextChanged, this,
            [this, tab] { EseguiProtetto([&] { ControllaAttivita(tab); }); });
    connect(s.cmbAutore, &QComboBox::currentTextChanged, this, [this, tab] {
        EseguiProtetto([&] {
            ControllaPersona(tab, m_schede[tab].cmbAutore, QStringLiteral("Autore"), QStringLiteral("SA"));
        });
    });
    connect(s.cmbRedattore, &QComboBox::currentTextChanged, this, [this, tab] {
        EseguiProtetto([&] {
            ControllaPersona(tab, m_schede[tab].cmbRedattore, QStringLiteral("Redattore"), QStringLiteral("SR"));
        });
    });
    connect(s.cmbMittDest, &QComboBox::currentTextChanged, this,
            [this, tab] { EseguiProtetto([&] { ControllaSocieta(tab); }); });
    connect(s.cmbCommessa, &QComboBox::currentTextChanged, this, [this, tab](const QString& testo) {
        // A new change may ask again.
        m_propostaChiesta[tab] = false;
        EseguiProtetto([&] {
            DocumentoCorrente().Update(QStringLiteral("Commessa"), testo);
            // Only the user's own edit asks, typed or picked from the list: a document copied into the
            // window gets its recipients next.
            if (m_schede[tab].cmbCommessa->hasFocus() || m_commessaScelta)
                ChiediPropostaDistribuzione(tab);
        });
    });
    connect(s.txtOggetto, &QLineEdit::textChanged, this, [](const QString& testo) {
        EseguiProtetto([&] { DocumentoCorrente().Update(QStringLiteral("Oggetto"), testo); });
    });
    connect(s.txtRiferimenti, &QLineEdit::textChanged, this, [](const QString& testo) {
        EseguiProtetto([&] { DocumentoCorrente().Update(QStringLiteral("Riferimenti"), testo); });
    });
    connect(s.DTPDataRic, &CampoData::Cambiato, this, [](const QDate& data) {
        if (data.isValid())
            EseguiProtetto([&] { DocumentoCorrente().Update(QStringLiteral("DataRic"), data); });
    });
    connect(s.DTPDataDoc, &CampoData::Cambiato, this, [](const QDate& data) {
        if (data.isValid())
            EseguiProtetto([&] { DocumentoCorrente().Update(QStringLiteral("DataDoc"), data); });
    });
    connect(s.OptIn, &QRadioButton::toggled, this, [this, tab](bool scelto) {
        if (scelto)
            EseguiProtetto([&] { CambiaVerso(tab, true); });
    });
    connect(s.OptOut, &QRadioButton::toggled, this, [this, tab](bool scelto) {
        if (scelto)
            EseguiProtetto([&] { CambiaVerso(tab, false); });
    });
    connect(s.cmdMeAut, &QPushButton::clicked, this, [this, tab] { InserisciUtenteCorrente(m_schede[tab].cmbAutore); });
    connect(s.cmdMeRed, &QPushButton::clicked, this,
            [this, tab] { InserisciUtenteCorrente(m_schede[tab].cmbRedattore); });
    connect(s.cmdElencoCommesse, &QPushButton::clicked, this, [this, tab] { ApriElencoCommesse(tab); });
    connect(s.cmdElencoSocieta, &QPushButton::clicked, this, [this, tab] { ApriElencoSocieta(tab); });
    // Leaving a control, keys of the job-order box and the double click of its label.
    for (QObject* o : std::initializer_list<QObject*>{s.cmbTipologia, s.cmbAttivita, s.cmbAutore, s.cmbRedattore,
                                                      s.cmbMittDest, s.cmbCommessa, s.txtOggetto, s.txtRiferimenti,
                                                      s.lblCommessa})
        o->installEventFilter(this);
    if (tab == 1) {
        connect(m_gestione.cmdAnnotazioni, &QPushButton::clicked, this, [this] {
            AlternaNote(m_gestione.cmdAnnotazioni, m_gestione.txtAnnotazioni, QStringLiteral("Annotazioni"));
        });
        connect(m_gestione.cmdNoteSystemManager, &QPushButton::clicked, this, [this] {
            AlternaNote(m_gestione.cmdNoteSystemManager, m_gestione.txtNoteSystemManager,
                        QStringLiteral("NoteSystemManager"));
        });
    }
}

bool Inserimento::eventFilter(QObject* oggetto, QEvent* evento)
{
    for (int tab = 0; tab < 2; ++tab) {
        const ControlliScheda& s = m_schede[tab];
        if (evento->type() == QEvent::KeyPress && oggetto == s.cmbCommessa) {
            const QString testo = static_cast<QKeyEvent*>(evento)->text();
            const QChar c = testo.isEmpty() ? QChar() : testo.at(0);
            // Only digits, the hyphen and control keys make a job-order code.
            if (!testo.isEmpty() && c.unicode() >= 32 && c != u'-' && !(c >= u'0' && c <= u'9'))
                return true;
            return false;
        }
        if (evento->type() == QEvent::MouseButtonDblClick && oggetto == s.lblCommessa) {
            EseguiProtetto([&] { MostraDescrizioneCommessa(tab); });
            return true;
        }
        if (evento->type() != QEvent::FocusOut)
            continue;
        // Another window taking over (a message, the combo's own list) is not leaving the control.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            return QWidget::eventFilter(oggetto, evento);
        if (oggetto == s.cmbTipologia)
            EseguiProtetto([&] { ControllaTipologia(tab, true); });
        else if (oggetto == s.cmbAttivita)
            EseguiProtetto([&] { ControllaAttivita(tab, true); });
        else if (oggetto == s.cmbAutore)
            EseguiProtetto([&] {
                ControllaPersona(tab, s.cmbAutore, QStringLiteral("Autore"), QStringLiteral("SA"), true);
            });
        else if (oggetto == s.cmbRedattore)
            EseguiProtetto([&] {
                ControllaPersona(tab, s.cmbRedattore, QStringLiteral("Redattore"), QStringLiteral("SR"), true);
            });
        else if (oggetto == s.cmbMittDest)
            EseguiProtetto([&] {
                ControllaSocieta(tab);
                ControllaSocietaSimili(tab);
            });
        else if (oggetto == s.cmbCommessa && !m_propostaChiesta[tab])
            EseguiProtetto([&] { ChiediPropostaDistribuzione(tab); });
        else if (oggetto == s.txtOggetto)
            ControllaLunghezza(s.txtOggetto, QStringLiteral("Oggetto"));
        else if (oggetto == s.txtRiferimenti)
            ControllaLunghezza(s.txtRiferimenti, QStringLiteral("Riferimenti"));
    }
    return QWidget::eventFilter(oggetto, evento);
}

// During editing a text that is no known type empties the document's field, so a half-typed name
// is never kept there. On leaving, an unknown text changes nothing. In both cases the activity
// list stays as it was.
void Inserimento::ControllaTipologia(int tab, bool uscita)
{
    const ControlliScheda& s = m_schede[tab];
    const QString tipologia = s.cmbTipologia->currentText();
    Documento& doc = DocumentoCorrente();
    if (ValoreSingolo(CnPrincipale, SqlTipologiaEsistente(tipologia)).toString().isEmpty()) {
        if (!uscita)
            doc.Update(QStringLiteral("Tipologia"), QString());
        return;
    }
    doc.Update(QStringLiteral("Tipologia"), tipologia);
    // The activities depend on the type, so the list is refilled for every type found. If
    // refilling changes the box's text, ControllaAttivita runs through the signal, with the new
    // type already stored.
    RiempiCombo(s.cmbAttivita, CnPrincipale, SqlElencoAttivita(tipologia));
}

// An activity counts as found only together with the type now shown in its box. Found while
// editing, it is stored; found on leaving, nothing happens, as the edit has already stored it; not
// found, the field is emptied in both cases.
void Inserimento::ControllaAttivita(int tab, bool uscita)
{
    const ControlliScheda& s = m_schede[tab];
    const QString attivita = s.cmbAttivita->currentText();
    const bool trovata =
        !ValoreSingolo(CnPrincipale, SqlAttivitaEsistente(attivita, s.cmbTipologia->currentText())).toString().isEmpty();
    if (trovata && uscita)
        return;
    DocumentoCorrente().Update(QStringLiteral("Attivita"), trovata ? attivita : QString());
}

void Inserimento::ControllaPersona(int, QComboBox* combo, const QString& campo, const QString& iniziali, bool uscita)
{
    const QString persona = combo->currentText();
    Documento& doc = DocumentoCorrente();
    // A missing user converts to 0, so 0 is taken as "not found" and no stored id may have that
    // value.
    if (ValoreSingolo(CnPrincipale, SqlIdUtente(persona), true).toLongLong() == 0) {
        if (uscita)
            return;
        // Both fields are emptied together, so the initials of an earlier person never stay beside
        // an empty name.
        doc.Update(campo, QString());
        doc.Update(iniziali, QString());
        return;
    }
    doc.Update(campo, persona);
    doc.Update(iniziali, ValoreSingolo(CnPrincipale, SqlSiglaUtente(persona)).toString());
}

// Runs at every change of the text, so while a name is being typed the document keeps the last
// complete match, and the box can show something different from what is stored.
void Inserimento::ControllaSocieta(int tab)
{
    const QString societa = m_schede[tab].cmbMittDest->currentText();
    // A name that is not registered leaves the document's company as it was.
    if (!ValoreSingolo(CnPrincipale, SqlCodiceFornitore(societa)).toString().isEmpty())
        DocumentoCorrente().Update(QStringLiteral("Mittente"), societa);
}

// Incoming documents have no author or redattore: their controls are hidden and their values
// emptied. Outgoing ones show them again, and the company label changes from sender to recipient.
// Recipients are dropped in either direction.
void Inserimento::CambiaVerso(int tab, bool ingresso)
{
    const ControlliScheda& s = m_schede[tab];
    for (QWidget* c : std::initializer_list<QWidget*>{s.cmbAutore, s.lblAutore, s.cmbRedattore, s.lblRedattore,
                                                      s.cmdMeAut, s.cmdMeRed})
        c->setVisible(!ingresso);
    if (ingresso) {
        // Emptying a box that holds text also runs ControllaPersona through the signal, which
        // empties the document's pair.
        s.cmbAutore->setEditText(QString());
        s.cmbRedattore->setEditText(QString());
    }
    s.lblMittDest->setText(ingresso ? QStringLiteral("Mittente") : QStringLiteral("Destinatario"));
    // The visible list and the document's DistribuzioneTemp are emptied together so that they keep
    // agreeing.
    s.ListUtentiInseriti->clear();
    Documento& doc = DocumentoCorrente();
    doc.Update(QStringLiteral("DistribuzioneTemp"), QString());
    doc.Update(QStringLiteral("InOut"), ingresso ? QStringLiteral("In") : QStringLiteral("Out"));
    // Written explicitly because a box that was already empty emits no signal, while the document
    // might still hold a value.
    if (ingresso)
        for (const char* campo : {"Autore", "SA", "Redattore", "SR"})
            doc.Update(QString::fromLatin1(campo), QString());
}

// The name is not stored here: setting the text starts ControllaPersona, which looks it up and
// stores it with the initials. The focus moves to the box even when the lookup fails, and leaving
// it repeats the check.
void Inserimento::InserisciUtenteCorrente(QComboBox* combo)
{
    EseguiProtetto([&] { combo->setEditText(NomeProprio(UtenteCorrente)); });
    combo->setFocus();
}

void Inserimento::ApriElencoCommesse(int tab)
{
    std::unique_ptr<ElencoCommesse> elenco;
    {
        CursoreAttesa attesa;
        elenco = std::make_unique<ElencoCommesse>(QStringLiteral("selezione"), this);
    }
    // The picked code goes through the job-order box's own handling, as the user's change; the label
    // then shows the client.
    connect(elenco.get(), &ElencoCommesse::CommessaScelta, this,
            [this, tab](const QString& codice, const QString& descrizione) {
                const ControlliScheda& s = m_schede[tab];
                {
                    const QScopedValueRollback<bool> scelta(m_commessaScelta, true);
                    s.cmbCommessa->setEditText(codice);
                }
                s.lblCommessa->setText(descrizione);
            });
    if (elenco->exec() == QDialog::Accepted)
        m_schede[tab].cmbCommessa->setFocus();
}

void Inserimento::ApriElencoSocieta(int tab)
{
    std::unique_ptr<ElencoSocieta> elenco;
    {
        CursoreAttesa attesa;
        elenco = std::make_unique<ElencoSocieta>(this);
    }
    // The name goes through the company box's own check.
    connect(elenco.get(), &ElencoSocieta::SocietaScelta, this, [this, tab](const QString& nome) {
        // The text change runs ControllaSocieta; the focus set next makes the search for similar
        // names run when the user leaves the box.
        m_schede[tab].cmbMittDest->setEditText(nome);
        m_schede[tab].cmbMittDest->setFocus();
    });
    // The result is not needed, since the chosen name has already arrived through the signal; a
    // cancelled list changes nothing.
    elenco->exec();
}

void Inserimento::ControllaSocietaSimili(int tab)
{
    const QString societa = m_schede[tab].cmbMittDest->currentText();
    if (societa.isEmpty())
        return;
    // The stem: the name without its last word, the blank before it kept.
    const qsizetype spazio = societa.lastIndexOf(u' ');
    // "Alfa Beta Srl" has its last blank at index 9, so the first ten characters, "Alfa Beta ",
    // are searched. A single word such as "Alfa" has no blank and is searched whole.
    const QString radice = spazio < 0 ? societa : societa.left(spazio + 1);
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, SqlFornitoriSimili(radice));
    int righe = 0;
    QString messaggio =
        QStringLiteral("Si rilevano le seguenti 'omonimie' o 'parentele' con la Ragione Sociale selezionata");
    for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
        // Counts every row, including one left out of the message because its code or description
        // is null.
        ++righe;
        const QVariant codice = rs.Valore(QStringLiteral("Codice"));
        const QVariant descrizione = rs.Valore(QStringLiteral("Descrizione"));
        if (!codice.isNull() && !descrizione.isNull())
            messaggio += u'\n' + codice.toString() + SeparatoreVoci + descrizione.toString();
    }
    rs.Chiudi();
    // A single row shows nothing; the message needs at least two.
    if (righe >= 2)
        Dialoghi::Corrente().Messaggio(messaggio, TitoloInformazione, Icona::Informazione);
}

void Inserimento::ControllaLunghezza(QLineEdit* testo, const QString& colonna)
{
    const bool oggetto = colonna == QLatin1String("Oggetto");
    const qsizetype limite = oggetto ? 250 : 100;
    // Counted in characters, as the database does: a character outside the basic plane is never split.
    if (NumeroCaratteri(testo->text()) <= limite)
        return;
    Dialoghi::Corrente().Messaggio(oggetto ? QStringLiteral("Il testo inserito per l'Oggetto supera i 250 caratteri e "
                                                            "verrà troncato")
                                           : QStringLiteral("Il testo inserito per i Riferimenti supera i 100 caratteri "
                                                            "e verrà troncato"),
                                   {}, Icona::Informazione);
    testo->setText(PrimiCaratteri(testo->text(), limite));
}

void Inserimento::ChiediPropostaDistribuzione(int tab)
{
    const ControlliScheda& s = m_schede[tab];
    if (NormalizzaNumero(s.cmbCommessa->currentText(), QStringLiteral("Commesse")).isEmpty() ||
        s.ListUtentiInseriti->count() > 0 || !DocumentoCorrente().AllRight(false, false))
        return;
    // Asked once for each change of the box: leaving it afterwards does not ask again.
    m_propostaChiesta[tab] = true;
    if (Dialoghi::Corrente().Messaggio(QStringLiteral("Si desidera inserire la lista di distribuzione proposta da Dovi?"),
                                       TitoloDomanda, Icona::Nessuna, Pulsanti::SiNo) == Risposta::Si)
        DocumentoCorrente().NewDistribution(tab);
}

// The message appears even when no description is found; the heading then stands above an empty
// text.
void Inserimento::MostraDescrizioneCommessa(int tab)
{
    const QString codice = NormalizzaNumero(m_schede[tab].cmbCommessa->currentText(), QStringLiteral("Commesse"));
    const QString descrizione = ValoreSingolo(CnPrincipale, SqlDescrizioneCommessa(codice)).toString();
    Dialoghi::Corrente().Messaggio(QStringLiteral("OGGETTO DELLA COMMESSA ") + codice + QStringLiteral(":\n") + descrizione,
                                   TitoloInformazione, Icona::Informazione);
}

// The button's caption is the state: "Note" means the editor is closed, "Salva" that it is open.
// Each press moves to the other one, and any other caption makes the press do nothing, so changing
// these texts elsewhere would stop the switch.
void Inserimento::AlternaNote(QPushButton* pulsante, QTextEdit* note, const QString& campo)
{
    if (pulsante->text() == QLatin1String("Note")) {
        note->setVisible(true);
        // Brings the editor above sibling controls that share its area of the page.
        note->raise();
        pulsante->setText(QStringLiteral("Salva"));
    } else if (pulsante->text() == QLatin1String("Salva")) {
        // The whole text is handed over only now; typing in the editor does not reach the document
        // before this press.
        EseguiProtetto([&] { DocumentoCorrente().Update(campo, note->toPlainText()); });
        note->setVisible(false);
        pulsante->setText(QStringLiteral("Note"));
    }
}
