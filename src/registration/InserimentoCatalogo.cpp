// The catalogue fields of the registration window: every edit, typed or set from code, is checked
// against its table and passed to the current document.

#include "registration/Inserimento.h"

#include "common/CampoData.h"
#include "common/Comuni.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "joborders/ElencoCommesse.h"
#include "platform/CursoreAttesa.h"
#include "registration/Documento.h"
#include "registration/QueryRegistrazione.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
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
    connect(s.cmbCommessa, &QComboBox::currentTextChanged, this, [](const QString& testo) {
        EseguiProtetto([&] { DocumentoCorrente().Update(QStringLiteral("Commessa"), testo); });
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
}

void Inserimento::ControllaTipologia(int tab)
{
    const ControlliScheda& s = m_schede[tab];
    const QString tipologia = s.cmbTipologia->currentText();
    Documento& doc = DocumentoCorrente();
    if (ValoreSingolo(CnPrincipale, SqlTipologiaEsistente(tipologia)).toString().isEmpty()) {
        doc.Update(QStringLiteral("Tipologia"), QString());
        return;
    }
    doc.Update(QStringLiteral("Tipologia"), tipologia);
    RiempiCombo(s.cmbAttivita, CnPrincipale, SqlElencoAttivita(tipologia));
}

void Inserimento::ControllaAttivita(int tab)
{
    const ControlliScheda& s = m_schede[tab];
    const QString attivita = s.cmbAttivita->currentText();
    const bool trovata =
        !ValoreSingolo(CnPrincipale, SqlAttivitaEsistente(attivita, s.cmbTipologia->currentText())).toString().isEmpty();
    DocumentoCorrente().Update(QStringLiteral("Attivita"), trovata ? attivita : QString());
}

void Inserimento::ControllaPersona(int, QComboBox* combo, const QString& campo, const QString& iniziali)
{
    const QString persona = combo->currentText();
    Documento& doc = DocumentoCorrente();
    if (ValoreSingolo(CnPrincipale, SqlIdUtente(persona), true).toLongLong() == 0) {
        doc.Update(campo, QString());
        doc.Update(iniziali, QString());
        return;
    }
    doc.Update(campo, persona);
    doc.Update(iniziali, ValoreSingolo(CnPrincipale, SqlSiglaUtente(persona)).toString());
}

void Inserimento::ControllaSocieta(int tab)
{
    const QString societa = m_schede[tab].cmbMittDest->currentText();
    // A name that is not registered leaves the document's company as it was.
    if (!ValoreSingolo(CnPrincipale, SqlCodiceFornitore(societa)).toString().isEmpty())
        DocumentoCorrente().Update(QStringLiteral("Mittente"), societa);
}

void Inserimento::CambiaVerso(int tab, bool ingresso)
{
    const ControlliScheda& s = m_schede[tab];
    for (QWidget* c : std::initializer_list<QWidget*>{s.cmbAutore, s.lblAutore, s.cmbRedattore, s.lblRedattore,
                                                      s.cmdMeAut, s.cmdMeRed})
        c->setVisible(!ingresso);
    if (ingresso) {
        s.cmbAutore->setEditText(QString());
        s.cmbRedattore->setEditText(QString());
    }
    s.lblMittDest->setText(ingresso ? QStringLiteral("Mittente") : QStringLiteral("Destinatario"));
    s.ListUtentiInseriti->clear();
    Documento& doc = DocumentoCorrente();
    doc.Update(QStringLiteral("DistribuzioneTemp"), QString());
    doc.Update(QStringLiteral("InOut"), ingresso ? QStringLiteral("In") : QStringLiteral("Out"));
    if (ingresso)
        for (const char* campo : {"Autore", "SA", "Redattore", "SR"})
            doc.Update(QString::fromLatin1(campo), QString());
}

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
    // The picked code goes through the job-order box's own handling; the label then shows the client.
    connect(elenco.get(), &ElencoCommesse::CommessaScelta, this,
            [this, tab](const QString& codice, const QString& descrizione) {
                const ControlliScheda& s = m_schede[tab];
                s.cmbCommessa->setEditText(codice);
                s.lblCommessa->setText(descrizione);
            });
    if (elenco->exec() == QDialog::Accepted)
        m_schede[tab].cmbCommessa->setFocus();
}

void Inserimento::ApriElencoSocieta(int)
{
    // The company list opens here once it is part of the program.
}
