#include "login/Menu.h"

#include "ui_Menu.h"

#include "common/Comuni.h"
#include "common/Risorse.h"
#include "config/Configurazione.h"
#include "consultation/ElencoDocumenti.h"
#include "data/Connessione.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "joborders/ElencoCommesse.h"
#include "login/SySManMenu.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "registration/Documento.h"
#include "registration/Inserimento.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace {

void DocumentoNonVisualizzabile()
{
    Dialoghi::Corrente().Messaggio(QStringLiteral("Non è stato possibile visualizzare il documento.") +
                                       u'\n' + QStringLiteral("Contattare l'amministratore di sistema."),
                                   TitoloErrore, Icona::Nessuna, Pulsanti::Ok);
}

} // namespace

Menu::Menu(QWidget* parent) : QWidget(parent), m_ui((InizializzaRisorse(), new Ui::Menu))
{
    m_ui->setupUi(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Menu principale")));
    connect(m_ui->cmdNuovoDocumento, &QPushButton::clicked, this, &Menu::cmdNuovoDocumento_Click);
    connect(m_ui->cmdSystemManager, &QPushButton::clicked, this, &Menu::cmdSystemManager_Click);
    connect(m_ui->cmdGestione, &QPushButton::clicked, this, &Menu::cmdGestione_Click);
    connect(m_ui->cmdElencoCommesse, &QPushButton::clicked, this, &Menu::cmdElencoCommesse_Click);
    connect(m_ui->cmdImgFlussi, &QPushButton::clicked, this, &Menu::cmdImgFlussi_Click);
    connect(m_ui->cmdCambiaUtente, &QPushButton::clicked, this, &Menu::cmdCambiaUtente_Click);
    connect(m_ui->cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    Fissa();
}

Menu::~Menu() = default;

void Menu::ScriviUtente(const QString& nome)
{
    m_ui->lblName->setText(nome);
}

void Menu::MostraSystemManager(bool visibile)
{
    m_ui->cmdSystemManager->setVisible(visibile);
}

void Menu::cmdSystemManager_Click()
{
    MostraAmministratore();
}

void Menu::MostraAmministratore()
{
    CursoreAttesa attesa;
    SySManMenu& amministratore = SySManMenu::Corrente();
    // The same administrator window can be returned at each call, so the unique connections stop
    // one closing from being handled several times.
    connect(&amministratore, &SySManMenu::Chiuso, this, &QWidget::show, Qt::UniqueConnection);
    connect(&amministratore, &SySManMenu::RipetiLogin, this, &Menu::RipetiLogin, Qt::UniqueConnection);
    hide();
    amministratore.Mostra();
}

void Menu::cmdGestione_Click()
{
    ElencoDocumenti& consultazione = ElencoDocumenti::Corrente();
    connect(&consultazione, &ElencoDocumenti::Chiusa, this, &QWidget::show, Qt::UniqueConnection);
    hide();
    consultazione.show();
}

void Menu::cmdElencoCommesse_Click()
{
    // The dialog lives on the stack: exec() returns when it is closed, and the menu stays visible
    // behind it.
    ElencoCommesse elenco(QStringLiteral("no-selezione"), this);
    elenco.exec();
}

void Menu::cmdNuovoDocumento_Click()
{
    try {
        CursoreAttesa attesa;
        Inserimento& finestra = Inserimento::Corrente();
        connect(&finestra, &Inserimento::RitornaAlMenu, this, &QWidget::show, Qt::UniqueConnection);
        // An annulled or removed document closes on the consultation window, which is opened for it.
        connect(&finestra, &Inserimento::RitornaAllaConsultazione, this, &Menu::cmdGestione_Click,
                Qt::UniqueConnection);
        DocumentoCorrente().ReLoad(0, 0, QStringLiteral("Compilato"));
        hide();
        finestra.show();
    } catch (const ErroreDatabase& e) {
        // A window that could not be prepared is not shown; the menu stays.
        Inserimento::Reimposta();
        Dialoghi::Corrente().Messaggio(e.Descrizione(), TitoloErrore, Icona::Critica);
    }
}

void Menu::cmdCambiaUtente_Click()
{
    // The login shows itself first, so that the program always has a window on the screen.
    emit CambiaUtente();
    hide();
}

void Menu::cmdImgFlussi_Click()
{
    // Any error simply ends the attempt: nothing is reported but a file that cannot be shown.
    if (!CnPrincipale.Aperta())
        return;
    qint64 chiave = 0;
    QString nomeFile;
    try {
        CursoreAttesa attesa;
        chiave = ValoreSingolo(CnPrincipale,
                               Sql("SELECT NrProtocollo AS Elem FROM tbModelli WHERE Descrizione = ?",
                                   {DescrizioneSchemaFlusso}),
                               true)
                     .toLongLong();
        // The stored file itself is not read here: it is written out in chunks below.
        ApriRecordset(RsPrincipale, CnPrincipale,
                      Sql("SELECT CAST(Descrizione AS TEXT) || '.' || CAST(TipoDoc AS TEXT) AS NomeFile "
                          "FROM tbModelli WHERE NrProtocollo = ?",
                          {chiave}));
        if (!RsPrincipale.Aperto() || RsPrincipale.Fine()) {
            if (RsPrincipale.Aperto())
                ChiudiRecordset(RsPrincipale);
            return;
        }
        nomeFile = RsPrincipale.Testo(QStringLiteral("NomeFile"));
        ChiudiRecordset(RsPrincipale);
    } catch (const std::exception&) {
        if (RsPrincipale.Aperto())
            RsPrincipale.Chiudi();
        return;
    }

    const QString percorso = Documents_Path_Dovi + u'/' + nomeFile;
    bool estratto = false;
    if (NomeFileSemplice(nomeFile)) {
        try {
            CursoreAttesa attesa;
            estratto = EstraiFileDaCampo(CnPrincipale, QStringLiteral("tbModelli"), chiave, percorso);
        } catch (const std::exception&) {
            estratto = false;
        }
    }
    // A file that could not be written is not opened: an older copy would show an outdated diagram.
    if (!estratto || !Shell::Corrente().Apri(percorso, DocumentoNonVisualizzabile))
        DocumentoNonVisualizzabile();
}

void Menu::closeEvent(QCloseEvent* evento)
{
    // The program ends at once: nothing is asked, saved or closed on the way.
    evento->accept();
    Sistema::Corrente().Termina();
}
