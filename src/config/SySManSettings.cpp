#include "config/SySManSettings.h"

#include "ui_SySManSettings.h"

#include "common/Comuni.h"
#include "config/Configurazione.h"
#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/Maiuscole.h"
#include "data/Utente.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "platform/Sistema.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>

namespace {

void MostraErroreImprevisto(const QString& descrizione)
{
    Dialoghi::Corrente().Messaggio(descrizione, TitoloErrore, Icona::Critica);
}

} // namespace

SySManSettings::SySManSettings(QWidget* parent) : QDialog(parent), m_ui(new Ui::SySManSettings)
{
    m_ui->setupUi(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Settings")));

    // The browse buttons come and go with the option; the boxes keep their width.
    for (QPushButton* b : {m_ui->cmdNameDatabaseDoviAccess, m_ui->cmdDirDatabaseDoviAccess,
                           m_ui->cmdNameDatabaseStoricoAccess, m_ui->cmdDirDatabaseStoricoAccess}) {
        QSizePolicy criterio = b->sizePolicy();
        criterio.setRetainSizeWhenHidden(true);
        b->setSizePolicy(criterio);
    }

    // Each database has its own rule, run both by its option buttons and by Carica.
    const auto regolaDovi = [this] {
        ApplicaRegola(m_ui->OptProviderDoviSQL, m_ui->lblNS_DDA_Dovi, m_ui->cmdNameDatabaseDoviAccess,
                      m_ui->cmdDirDatabaseDoviAccess);
    };
    const auto regolaStorico = [this] {
        ApplicaRegola(m_ui->OptProviderStoricoSQL, m_ui->lblNS_DDA_Storico,
                      m_ui->cmdNameDatabaseStoricoAccess, m_ui->cmdDirDatabaseStoricoAccess);
    };
    // Listening to the SQL button is enough: choosing the other option of the pair unchecks it,
    // which emits toggled as well.
    connect(m_ui->OptProviderDoviSQL, &QRadioButton::toggled, this, regolaDovi);
    connect(m_ui->OptProviderStoricoSQL, &QRadioButton::toggled, this, regolaStorico);

    connect(m_ui->cmdDefault, &QPushButton::clicked, this, &SySManSettings::Predefiniti);
    connect(m_ui->cmdSalva, &QPushButton::clicked, this, &SySManSettings::Salva);
    // Goes through close() and so through closeEvent, with the same questions as the close box.
    connect(m_ui->cmdEsci, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->cmdDirDatabaseDoviAccess, &QPushButton::clicked, this,
            [this] { ScegliCartella(m_ui->txtNS_DD_Dovi); });
    connect(m_ui->cmdDirDatabaseStoricoAccess, &QPushButton::clicked, this,
            [this] { ScegliCartella(m_ui->txtNS_DD_Storico); });
    connect(m_ui->cmdDirDocumentiDovi, &QPushButton::clicked, this,
            [this] { ScegliCartella(m_ui->txtDirDocumentiDovi); });
    connect(m_ui->cmdNameDatabaseDoviAccess, &QPushButton::clicked, this,
            [this] { ScegliFileDatabase(m_ui->txtNomeDatabaseDovi, m_ui->txtNS_DD_Dovi); });
    connect(m_ui->cmdNameDatabaseStoricoAccess, &QPushButton::clicked, this,
            [this] { ScegliFileDatabase(m_ui->txtNomeDatabaseStorico, m_ui->txtNS_DD_Storico); });
    connect(m_ui->cmdDirImageViewer, &QPushButton::clicked, this, &SySManSettings::ScegliVisualizzatore);

    // Comes after setupUi and the connections, as it fills the widgets and may set off the option
    // rules.
    Carica();
    Fissa();
}

SySManSettings::~SySManSettings() = default;

// Returns when the dialog is hidden. The flag is cleared because this showing does not follow a
// failed connection, so closing it makes no connection attempt.
void SySManSettings::MostraModale()
{
    SySManSettings& dialogo = Corrente();
    dialogo.m_connessioneFallita = false;
    // A dialog already on screen is not refilled, since that would throw away what the user has
    // typed and not saved.
    if (!dialogo.isVisible())
        dialogo.Carica();
    dialogo.exec();
}

// Returns at once; the caller learns of the closing through Chiusa. Each call replaces the flag,
// even when the dialog is already visible.
void SySManSettings::MostraNonModale(bool connessioneFallita)
{
    SySManSettings& dialogo = Corrente();
    dialogo.m_connessioneFallita = connessioneFallita;
    if (!dialogo.isVisible())
        dialogo.Carica();
    dialogo.setWindowModality(Qt::NonModal);
    dialogo.show();
    dialogo.activateWindow();
}

void SySManSettings::Nascondi()
{
    // Tested before Corrente() is asked for the dialog, so there is nothing to do when none is
    // loaded.
    if (!Caricato())
        return;
    SySManSettings& dialogo = Corrente();
    // Nobody waits for this showing's closing any more.
    disconnect(&dialogo, &SySManSettings::Chiusa, nullptr, nullptr);
    // hide() sends no close event, so Chiusura does not run: no question is asked and Chiusa is
    // not emitted.
    dialogo.hide();
}

// Overwrites the boxes with the settings in memory, not with the file; edits that were not saved
// are lost.
void SySManSettings::Carica()
{
    setWindowTitle(TitoloFinestra(QStringLiteral("Settings")));
    // Select first, so the option rule also runs when the option was already selected.
    m_ui->OptProviderDoviSQL->setChecked(ProviderDovi == ProviderPostgreSQL);
    // An exclusive radio button ignores setChecked(false) while it is the checked one, so checking
    // its partner is what moves the choice. An empty or unknown provider differs from
    // ProviderPostgreSQL and therefore selects this option.
    m_ui->OptProviderDoviAccess->setChecked(ProviderDovi != ProviderPostgreSQL);
    m_ui->OptProviderStoricoSQL->setChecked(ProviderStorico == ProviderPostgreSQL);
    m_ui->OptProviderStoricoAccess->setChecked(ProviderStorico != ProviderPostgreSQL);
    // Called directly because toggled is emitted only on a change: if the SQL option was off and
    // stays off, no signal would set the label and the buttons.
    ApplicaRegola(m_ui->OptProviderDoviSQL, m_ui->lblNS_DDA_Dovi, m_ui->cmdNameDatabaseDoviAccess,
                  m_ui->cmdDirDatabaseDoviAccess);
    ApplicaRegola(m_ui->OptProviderStoricoSQL, m_ui->lblNS_DDA_Storico, m_ui->cmdNameDatabaseStoricoAccess,
                  m_ui->cmdDirDatabaseStoricoAccess);

    m_ui->txtNomeDatabaseDovi->setText(NomeDbDovi);
    m_ui->txtTabBinaryDoc->setText(TabBinaryDoc);
    m_ui->txtNS_DD_Dovi->setText(NS_DD_Dovi);
    m_ui->txtNomeDatabaseStorico->setText(NomeDbStorico);
    m_ui->txtNS_DD_Storico->setText(NS_DD_Storico);
    m_ui->txtDirDocumentiDovi->setText(Documents_Path_Dovi);
    m_ui->txtDirImageViewer->setText(ImageViewer_Path);
}

// With a server the second box holds a server name, and there is no file or folder to browse for.
// Otherwise it holds the database's folder and both browse buttons appear.
void SySManSettings::ApplicaRegola(QRadioButton* sql, QLabel* etichetta, QPushButton* nomeDb,
                                   QPushButton* cartella)
{
    const bool server = sql->isChecked();
    etichetta->setText(server ? QStringLiteral("Nome Server:") : QStringLiteral("Directory Database:"));
    nomeDb->setVisible(!server);
    cartella->setVisible(!server);
}

// Fills the boxes only; settings and file stay as they are until Salva. Checking the SQL option
// also brings label and buttons in line through toggled.
void SySManSettings::Predefiniti()
{
    m_ui->OptProviderDoviSQL->setChecked(true);
    m_ui->txtNomeDatabaseDovi->setText(QStringLiteral("**DATABASE**"));
    m_ui->txtNS_DD_Dovi->setText(QStringLiteral("**NOMESERVER**"));
    m_ui->txtDirDocumentiDovi->setText(QStringLiteral("**DOCUMENTS_PATH**"));
    m_ui->txtNomeDatabaseStorico->setText(QStringLiteral("**DATABASE_STORICO**"));
    m_ui->txtNS_DD_Storico->setText(QStringLiteral("**NOMESERVER_STORICO**"));
    m_ui->txtDirImageViewer->setText(QStringLiteral("**IMAGEVIEWER_PATH**"));
}

void SySManSettings::ScegliCartella(QLineEdit* casella)
{
    // A cancelled choice empties the box, as the user then sees nothing chosen.
    casella->setText(SelezionaCartella(this, QStringLiteral("Selezione cartella"), QDir::homePath()));
}

void SySManSettings::ScegliFileDatabase(QLineEdit* casellaNome, QLineEdit* casellaCartella)
{
    const QString cartella = casellaCartella->text().trimmed();
    // The dialog opens in the folder already typed if it exists, otherwise in the home folder.
    CD.InitDir = !cartella.isEmpty() && QFileInfo(cartella).isDir() ? cartella : QDir::homePath();
    CD.ShowOpen(this);
    // After a cancel FileName is empty, has no '/', and the name box keeps its text. Only the name
    // goes into the box, because the folder has a box of its own.
    if (CD.FileName.contains(u'/'))
        casellaNome->setText(UltimoElemento(CD.FileName, QStringLiteral("/")));
}

void SySManSettings::ScegliVisualizzatore()
{
    // The dialog object is shared, so filter and start folder are set here before each showing.
    DialogoFile& cd = Obj::Corrente().CD;
    // All files: the viewer is a program, and programs here carry no extension.
    cd.Filter = QStringLiteral("File *.*|*");
    cd.InitDir = QDir::homePath();
    cd.ShowOpen(this);
    // Unlike the folder choice, a cancel here leaves the box alone and tells the user that nothing
    // was chosen.
    if (cd.FileName.isEmpty())
        Dialoghi::Corrente().Messaggio(QStringLiteral("Non è stato associato alcun file."), TitoloErrore,
                                       Icona::Esclamazione);
    else
        m_ui->txtDirImageViewer->setText(cd.FileName);
}

void SySManSettings::Salva()
{
    // A value that a connection string cannot carry, or that the next reading of config.cfg would not
    // give back whole, is refused: nothing changes or is written, and the boxes keep what was typed.
    const QString nomeDovi = m_ui->txtNomeDatabaseDovi->text().trimmed();
    const QString tabella = m_ui->txtTabBinaryDoc->text().trimmed();
    const QString serverDovi = m_ui->txtNS_DD_Dovi->text().trimmed();
    const QString nomeStorico = m_ui->txtNomeDatabaseStorico->text().trimmed();
    const QString serverStorico = m_ui->txtNS_DD_Storico->text().trimmed();
    const QString archivio = m_ui->txtDirDocumentiDovi->text().trimmed();
    const QString visualizzatore = m_ui->txtDirImageViewer->text().trimmed();
    QString motivo = ValoreNonSalvabile({{"NomeDbDovi", &nomeDovi},
                                         {"TabBinaryDoc", &tabella},
                                         {"NS_DD_Dovi", &serverDovi},
                                         {"NomeDbStorico", &nomeStorico},
                                         {"NS_DD_Storico", &serverStorico},
                                         {"Documents_Path_Dovi", &archivio},
                                         {"ImageViewer_Path", &visualizzatore}});
    if (motivo.isEmpty())
        motivo = ValoreNonPortabile({{"NomeDbDovi", &nomeDovi},
                                     {"NS_DD_Dovi", &serverDovi},
                                     {"NomeDbStorico", &nomeStorico},
                                     {"NS_DD_Storico", &serverStorico}});
    if (!motivo.isEmpty()) {
        Dialoghi::Corrente().Messaggio(motivo, TitoloErrore, Icona::Critica);
        return;
    }
    NomeDbDovi = nomeDovi;
    TabBinaryDoc = tabella;
    NS_DD_Dovi = serverDovi;
    NomeDbStorico = nomeStorico;
    NS_DD_Storico = serverStorico;
    Documents_Path_Dovi = archivio;
    ImageViewer_Path = visualizzatore;
    ProviderDovi = m_ui->OptProviderDoviSQL->isChecked() ? ProviderPostgreSQL : ProviderSQLite;
    StringaConnessione = CreaStringaConnessione(ProviderDovi, NomeDbDovi, NS_DD_Dovi);
    ProviderStorico = m_ui->OptProviderStoricoSQL->isChecked() ? ProviderPostgreSQL : ProviderSQLite;
    StringaConnessioneStorico = CreaStringaConnessione(ProviderStorico, NomeDbStorico, NS_DD_Storico);
    SalvaConfigurazione();
}

// QDialog::reject would hide the window without a close event and so skip Chiusura. There is no
// endless loop, because closeEvent below does not call the QDialog version, which calls reject in
// turn.
void SySManSettings::reject()
{
    // Escape closes the window the same way as its close box.
    close();
}

void SySManSettings::closeEvent(QCloseEvent* evento)
{
    // The window is hidden by Chiusura itself before the login runs, so that the login may show it
    // again; the event is therefore never passed on.
    evento->ignore();
    // The result is not needed here: when the user chose to stay, the ignored event has already
    // left the window open.
    Chiusura();
}

bool SySManSettings::Chiusura()
{
    try {
        CursoreAttesa attesa;
        if (!ConfigurazioneCompleta() &&
            Dialoghi::Corrente().Messaggio(
                QStringLiteral("Non sono state definite tutte le impostazioni necessarie alla normale "
                               "esecuzione del programma.") +
                    u'\n' + QStringLiteral("Uscire comunque?"),
                TitoloDomanda, Icona::Domanda, Pulsanti::SiNo) == Risposta::No)
            return false;

        // Shown by a login that could not use the main database, nobody is logged in, whoever was last:
        // the login runs again. The administrator's menu comes back only to the administrator who
        // logged in by typing; anybody else logs in again.
        const bool login =
            m_connessioneFallita || StessoTesto(UtenteCorrente, UtenteWindows) || !UtenteAmministratore();
        QString motivo;
        // The main database could not be used last time. The settings may just have been mended, so
        // the connection is tried first; only when it still fails is leaving the program offered, as
        // the login would only bring the user back here.
        if (m_connessioneFallita &&
            !ProvaConnessione(NomeDbDovi, ProviderDovi, StringaConnessione, motivo)) {
            if (Dialoghi::Corrente().Messaggio(QStringLiteral("Impossibile connettersi al database 'Dovi'.") +
                                                   u'\n' + motivo + u'\n' +
                                                   QStringLiteral("Uscire dal programma?"),
                                               TitoloDomanda, Icona::Domanda,
                                               Pulsanti::SiNoPredefinitoNo) == Risposta::No)
                return false;
            done(QDialog::Rejected);
            m_connessioneFallita = false;
            Sistema::Corrente().Termina();
            return true;
        }
        m_connessioneFallita = false;
        done(QDialog::Rejected);

        emit Chiusa(login ? RipetiLogin : MenuAmministratore);
    } catch (const ErroreDatabase& errore) {
        MostraErroreImprevisto(errore.Descrizione());
    } catch (const std::exception& errore) {
        MostraErroreImprevisto(QString::fromLocal8Bit(errore.what()));
    }
    return true;
}
