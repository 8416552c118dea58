// Pictures of the program's windows for the documentation: each window is prepared with sample data
// (no database is opened) and drawn offscreen into a PNG file.
//   dovi-schermate <output folder>

#include "admin/SysManModelli.h"
#include "config/Configurazione.h"
#include "config/SySManSettings.h"
#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "login/Login.h"
#include "login/Menu.h"
#include "login/SySManMenu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <memory>

namespace {

struct Schermata
{
    const char* file;
    std::function<QWidget*()> prepara; // a new window, owned by the caller
};

void ImpostazioniEsempio()
{
    ProviderDovi = ProviderPostgreSQL;
    NomeDbDovi = QStringLiteral("dovi");
    TabBinaryDoc = QStringLiteral("TbBinary");
    NS_DD_Dovi = QStringLiteral("dbserver");
    ProviderStorico = ProviderSQLite;
    NomeDbStorico = QStringLiteral("dovi-storico.db");
    NS_DD_Storico = QStringLiteral("/srv/dovi");
    Documents_Path_Dovi = QStringLiteral("/home/mrossi/Documenti/Dovi");
    ImageViewer_Path = QStringLiteral("/usr/bin/eog");
    StringaConnessione = CreaStringaConnessione(ProviderDovi, NomeDbDovi, NS_DD_Dovi);
    StringaConnessioneStorico = CreaStringaConnessione(ProviderStorico, NomeDbStorico, NS_DD_Storico);
}

// A throw-away database file with a few sample rows, for the windows that read their lists at load.
bool DatabaseEsempio(const QTemporaryDir& cartella)
{
    const QString nome = QStringLiteral("esempio.db");
    QFile file(cartella.filePath(nome));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    if (!ApriConnessione(CnPrincipale, nome, ProviderSQLite,
                         CreaStringaConnessione(ProviderSQLite, nome, cartella.path())))
        return false;
    try {
        CreaSchema(CnPrincipale, false);
        const struct
        {
            const char* codice;
            const char* descrizione;
            const char* revisione;
            const char* tipo;
        } modelli[] = {
            {"LET", "Lettera", "12/01/2007 09:10", "dotx"},
            {"FAX", "Fax", "12/01/2007 09:12", "dotx"},
            {"VER", "Verbale di riunione", "30/01/2007 16:45", "dotx"},
            {"SF", "SCHEMA DI FLUSSO", "02/02/2007 11:20", "pdf"},
        };
        int chiave = 1;
        for (const auto& m : modelli)
            Esegui(CnPrincipale,
                   Sql("INSERT INTO tbModelli (NrProtocollo, Codice, Descrizione, DataRevisione, "
                       "TipoDoc, Accessibile) VALUES (") +
                       V(chiave++) + "," + V(QString::fromUtf8(m.codice)) + "," +
                       V(QString::fromUtf8(m.descrizione)) + "," + V(QString::fromUtf8(m.revisione)) + "," +
                       V(QString::fromUtf8(m.tipo)) + ",1)");
    } catch (const ErroreDatabase&) {
        return false;
    }
    return true;
}

const QList<Schermata>& Schermate()
{
    static const QList<Schermata> elenco{
        {"login.png",
         [] {
             auto* w = new Login;
             w->findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("mrossi"));
             w->findChild<QLineEdit*>(QStringLiteral("txtPSWD"))->setText(QStringLiteral("esempio"));
             return w;
         }},
        {"menu.png",
         [] {
             auto* w = new Menu;
             w->ScriviUtente(QStringLiteral("Amministratore"));
             w->MostraSystemManager(true);
             return w;
         }},
        {"sysmanmenu.png", [] { return new SySManMenu; }},
        {"sysmansettings.png", [] { return new SySManSettings; }},
        {"sysmanmodelli.png", [] { return new SysManModelli; }},
    };
    return elenco;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList argomenti = QCoreApplication::arguments();
    if (argomenti.size() != 2) {
        err << "usage: dovi-schermate <output folder>\n";
        return 2;
    }
    const QDir cartella(argomenti.at(1));
    if (!QDir().mkpath(cartella.path())) {
        err << "cannot create " << cartella.path() << '\n';
        return 1;
    }

    ImpostazioniEsempio();
    const QTemporaryDir cartellaDb;
    if (!cartellaDb.isValid() || !DatabaseEsempio(cartellaDb))
        err << "sample database not created: lists stay empty\n";
    UtenteCorrente = UtenteWindows = QStringLiteral("amministratore");

    int errori = 0;
    for (const Schermata& s : Schermate()) {
        std::unique_ptr<QWidget> finestra(s.prepara());
        finestra->show();
        QCoreApplication::processEvents();
        const QString percorso = cartella.filePath(QString::fromLatin1(s.file));
        if (finestra->grab().save(percorso))
            QTextStream(stdout) << percorso << '\n';
        else {
            err << "cannot write " << percorso << '\n';
            ++errori;
        }
        finestra->hide();
    }
    ChiudiConnessione(CnPrincipale);
    return errori == 0 ? 0 : 1;
}
