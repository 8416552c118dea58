// Pictures of the program's windows for the documentation: each window is prepared with sample data
// (no database is opened) and drawn offscreen into a PNG file.
//   dovi-schermate <output folder>

#include "admin/SysManModelli.h"
#include "config/Configurazione.h"
#include "config/SySManSettings.h"
#include "consultation/ElencoDocumenti.h"
#include "data/Connessione.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/Utente.h"
#include "login/Login.h"
#include "login/Menu.h"
#include "login/SySManMenu.h"
#include "joborders/ChiusuraFase.h"
#include "joborders/ElencoCommesse.h"
#include "joborders/QueryCommesse.h"
#include "registration/AcquisizioneScanner.h"
#include "../dovi-db/FileDemo.h"
#include "registration/Documento.h"
#include "registration/Editing.h"
#include "registration/ElencoSocieta.h"
#include "registration/Inserimento.h"

#include <QApplication>
#include <QCheckBox>
#include <QTreeWidget>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <memory>

namespace {

// One picture to take. Schermate() lists them and main walks the list: it calls prepara, shows the
// window, grabs it and saves the pixmap under file, which is relative to the output folder. The
// extension in file matters, because QPixmap picks the image format from it.
struct Schermata
{
    const char* file;
    std::function<QWidget*()> prepara; // a new window, owned by the caller
};

// These globals are example values for the windows to display. The sample database does not use
// them: DatabaseEsempio passes its own provider, name and connection string. One archive is
// PostgreSQL on a named server and the other SQLite in a folder, so both kinds of setting appear.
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
    // Both strings are derived from the globals set above, so they must be rebuilt after them; a
    // value changed below this point would not reach the connection string.
    StringaConnessione = CreaStringaConnessione(ProviderDovi, NomeDbDovi, NS_DD_Dovi);
    StringaConnessioneStorico = CreaStringaConnessione(ProviderStorico, NomeDbStorico, NS_DD_Storico);
}

// Job orders for the list (one of them put aside by the user) and the open phases of the first.
void EsempiCommesse()
{
    // Numbers and years are text, which keeps the leading zeros. Number 0004 occurs in both 2007
    // and 2006, so a job order is identified by number and year together. Opening dates must be in
    // ISO form: QDate::fromString gives an invalid date for anything else, without raising an
    // error.
    const struct
    {
        const char* numero;
        const char* anno;
        const char* committente;
        const char* descrizione;
        const char* capo;
        const char* apertura;
    } commesse[] = {
        {"0004", "2007", "Provincia di Bergamo", "Collaudo statico del ponte sul fiume Serio", "Ing. Valentina Gallo",
         "2007-05-14"},
        {"0003", "2007", "Comune di Crema", "Rilievo e restituzione grafica del centro storico", "Geom. Stefano Bruno",
         "2007-03-26"},
        {"0002", "2007", "Immobiliare D'Amico S.r.l.", "Nuova sede direzionale: impianti meccanici",
         "Ing. Anna Ferrari", "2007-02-05"},
        {"0001", "2007", "Tangenziali Lombarde S.p.A.", "Progettazione esecutiva della tangenziale est - lotto 1",
         "Ing. Mario Rossi", "2007-01-15"},
        {"0004", "2006", "Acciaierie Lombarde S.p.A.", "Piano di sicurezza per l'ampliamento dello stabilimento",
         "Geom. Roberto Conti", "2006-09-11"},
    };
    // The row's position becomes its key in Commesse and also names the matching company in
    // fornitori: the first order has key 1 and company F1, the last key 5 and company F5.
    // DatiRegistrazione and the phases below count on this numbering, so reordering the rows
    // changes what they refer to.
    int chiave = 1;
    for (const auto& c : commesse) {
        // The offer reference is the key times 7, padded to three digits: key 1 gives "Off.
        // 007/2007", key 5 gives "Off. 035/2007". Values pass through V instead of being pasted
        // into the statement, which matters here because some descriptions and a client name
        // contain apostrophes.
        Esegui(CnPrincipale,
               Sql("INSERT INTO Commesse (NrProtocollo, NrComme, Anno, Commitente, Descrizione, CapoCommessa, "
                   "RiferimentoOfferta, DataApe, LegUtente) VALUES (") +
                   V(chiave) + "," + V(QString::fromUtf8(c.numero)) + "," + V(QString::fromUtf8(c.anno)) + "," +
                   V(QString::fromUtf8(c.committente)) + "," + V(QString::fromUtf8(c.descrizione)) + "," +
                   V(QString::fromUtf8(c.capo)) + "," + V(QStringLiteral("Off. %1/2007").arg(chiave * 7, 3, 10, QLatin1Char('0'))) +
                   "," + V(QDate::fromString(QString::fromUtf8(c.apertura), Qt::ISODate)) + ", '')");
        Esegui(CnPrincipale, Sql("INSERT INTO fornitori (Codice, Descrizione) VALUES (") + V(QStringLiteral("F%1").arg(chiave)) +
                                 "," + V(QString::fromUtf8(c.committente)) + ")");
        ++chiave;
    }
    // Key 5 is the last row inserted above, the 2006 order, so this has to follow the loop. The
    // user must be the one main makes current before the windows are prepared.
    Esegui(CnPrincipale, QueryCommesse::SqlSegnaNonInteresse(5, QStringLiteral("amministratore")));
    // The statement below fixes NrProtocollo to 1, so all three phases belong to the first order,
    // the same key that the ChiusuraFase entry in Schermate() asks for. Each phase has a different
    // state, to give the window some variety.
    const struct
    {
        int codice;
        const char* descrizione;
        const char* stato;
        const char* prevista;
    } fasi[] = {
        {27, "Prove di carico", "ATTIVATA", "2007-09-30"},
        {28, "Relazione di collaudo", "PREVISTA", "2008-03-31"},
        {29, "Verifica dei giunti", "STAND BY", "2007-11-30"},
    };
    for (const auto& f : fasi)
        Esegui(CnPrincipale,
               Sql("INSERT INTO DettCommMacroAttivita (NrProtocollo, CodMacroAttivita, Criticita, "
                   "DescrizioneMacroAttivita, DataFinePrevista, Stato) VALUES (1, ") +
                   V(f.codice) + ", 2, " + V(QString::fromUtf8(f.descrizione)) + "," +
                   V(QDate::fromString(QString::fromUtf8(f.prevista), Qt::ISODate)) + "," +
                   V(QString::fromUtf8(f.stato)) + ")");
}

// Users, types and one stored document for the registration window (after the job orders and companies).
void DatiRegistrazione()
{
    // Builds one INSERT from a column list and its values: "A, B" with {1, "x"} becomes INSERT
    // INTO t (A, B) VALUES (…,…), with a comma before every value except the first. Table and
    // column names go in as plain text and only the values pass through V. The values must match
    // the columns in number and order, or the statement fails or fills the wrong fields.
    const auto inserisci = [](const char* tabella, const char* colonne, const QVariantList& valori) {
        Sql sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(QLatin1String(tabella), QLatin1String(colonne)));
        for (qsizetype i = 0; i < valori.size(); ++i)
            sql += (i ? Sql(",") : Sql()) + V(valori.at(i));
        Esegui(CnPrincipale, sql + Sql(")"));
    };
    const char* utenti = "ID, Identifier, UF, Sigla, InForza, Visibilita";
    // The identifiers must be spelled exactly as in Consultazione, Registrazione and main, which
    // put them in UtenteCorrente, and as in the Autore, Redattore and Utente values below.
    inserisci("Utenti", utenti, {1, "amministratore", "AMM", "ADM", 1, 1});
    inserisci("Utenti", utenti, {2, "Segreteria", "SCA", "SEG", 1, 1});
    inserisci("Utenti", utenti, {3, "mario rossi", "AUR", "MR", 1, 1});
    inserisci("Utenti", utenti, {4, "laura bianchi", "DLC", "LB", 1, 2});
    inserisci("Utenti", utenti, {5, "giuseppe verdi", "IEL", "GV", 1, 2});
    inserisci("Entita", "Tipologia, Attivita, Visibilita", {"Clienti", "Corrispondenza", 3});
    inserisci("Entita", "Tipologia, Attivita, Visibilita", {"Clienti", "Offerte", 1});
    // The document's own key is 1, but it names its job order by number and year: 0001 of 2007 is
    // the order with key 4 in Commesse, not the one with key 1.
    inserisci("TbDocumenti",
              "NrProtocollo, Numero, Anno, InOut, DataRic, DataDoc, NumeroCommessa, AnnoCommessa, Autore, SA, "
              "Redattore, SR, Mittente, Riferimenti, Oggetto, Tipologia, Attivita",
              {1, 41, 2007, "Out", QDate(2007, 3, 2), QDate(2007, 3, 1), "0001", "2007", "mario rossi", "MR",
               "laura bianchi", "LB", "Tangenziali Lombarde S.p.A.", "Vs. nota 118/2007",
               "Trasmissione elaborati del progetto esecutivo", "Clienti", "Corrispondenza"});
    const char* indirizzi[][4] = {{"Via Roma 12", "26013", "Crema", "CR"},
                                  {"Viale Europa 3", "20121", "Milano", "MI"},
                                  {"Piazza Duomo 1", "26900", "Lodi", "LO"}};
    // Index 0 goes to F1, 1 to F2 and 2 to F3; F4 and F5 keep no address. The companies must
    // already have been inserted by EsempiCommesse, since an UPDATE that finds no row changes
    // nothing and reports no error.
    for (int i = 0; i < 3; ++i)
        Esegui(CnPrincipale, Sql("UPDATE fornitori SET Indirizzo = ") + V(QString::fromUtf8(indirizzi[i][0])) +
                                 ", CAP = " + V(QString::fromUtf8(indirizzi[i][1])) + ", Comune = " +
                                 V(QString::fromUtf8(indirizzi[i][2])) + ", Provincia = " +
                                 V(QString::fromUtf8(indirizzi[i][3])) + " WHERE Codice = " +
                                 V(QStringLiteral("F%1").arg(i + 1)));
    // The recipients are tied to the document by number and year, 41 of 2007, not by its key.
    for (const char* utente : {"giuseppe verdi", "laura bianchi"})
        inserisci("DocInviati", "Utente, Numero, Anno, Tipo, Stato, Eliminato",
                  {utente, 41, 2007, "Per conoscenza", "Non letto", 0});
}

// Two more documents with their stored-file rows, for the consultation window.
void DatiConsultazione()
{
    // The same statement builder as in DatiRegistrazione, local to each function; a change in how
    // rows are written has to be made in both.
    const auto inserisci = [](const char* tabella, const char* colonne, const QVariantList& valori) {
        Sql sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(QLatin1String(tabella), QLatin1String(colonne)));
        for (qsizetype i = 0; i < valori.size(); ++i)
            sql += (i ? Sql(",") : Sql()) + V(valori.at(i));
        Esegui(CnPrincipale, sql + Sql(")"));
    };
    // Keys go on from the document stored by DatiRegistrazione, with Numero always 40 plus the
    // key. This document has an empty job order number and year, the case of a letter tied to no
    // order.
    inserisci("TbDocumenti",
              "NrProtocollo, Numero, Anno, InOut, DataRic, DataDoc, NumeroCommessa, AnnoCommessa, Autore, SA, "
              "Redattore, SR, Mittente, Riferimenti, Oggetto, Tipologia, Attivita",
              {2, 42, 2007, "In", QDate(2007, 3, 5), QDate(2007, 3, 2), "", "", "giuseppe verdi", "GV",
               "laura bianchi", "LB", "Studio Tecnico Rossi & Associati", "", "Richiesta di chiarimenti sul computo",
               "Clienti", "Corrispondenza"});
    inserisci("TbDocumenti",
              "NrProtocollo, Numero, Anno, InOut, DataRic, DataDoc, NumeroCommessa, AnnoCommessa, Autore, SA, "
              "Redattore, SR, Mittente, Riferimenti, Oggetto, Tipologia, Attivita",
              {3, 43, 2007, "In", QDate(2007, 3, 6), QDate(2007, 3, 6), "0001", "2007", "mario rossi", "MR",
               "laura bianchi", "LB", "Tangenziali Lombarde S.p.A.", "", "Verbale della riunione di cantiere",
               "Clienti", "Corrispondenza"});
    // Document 1 comes from DatiRegistrazione, the other two from above. The stored name is the
    // document number padded to five digits plus the year: key 1 gives "00041-2007" and key 3
    // "00043-2007". The third is a tif, so the list shows more than one file type.
    for (int nr : {1, 2, 3})
        inserisci("TbBinary", "NrProtocollo, Nome, TipoDoc",
                  {nr, QStringLiteral("%1-2007").arg(40 + nr, 5, 10, QLatin1Char('0')), nr == 3 ? "tif" : "pdf"});
    // With the row for document 41 from DatiRegistrazione, this user ends up with three received
    // documents: one for information and unread, one urgent and unread, one urgent and read.
    // Consultazione opens the window as this same user.
    inserisci("DocInviati", "Utente, Numero, Anno, Tipo, Stato, Eliminato",
              {"laura bianchi", 42, 2007, "Urgente", "Non letto", 0});
    inserisci("DocInviati", "Utente, Numero, Anno, Tipo, Stato, Eliminato",
              {"laura bianchi", 43, 2007, "Urgente", "Letto", 0});
}

// The consultation window as laura bianchi sees it, every folder open; with the filter panel on request.
QWidget* Consultazione(bool filtri)
{
    // The user must be set before the window is constructed and is put back before returning. main
    // shows the window only after that, so anything read at show time sees amministratore, not
    // this user.
    UtenteCorrente = UtenteWindows = QStringLiteral("laura bianchi");
    auto* w = new ElencoDocumenti;
    if (filtri)
        w->findChild<QCheckBox*>(QStringLiteral("CheckFiltriAvanzati"))->setChecked(true);
    // Expanding comes last because expandAll acts on the items present at that moment; items added
    // afterwards would start collapsed. The names given to findChild must match the object names
    // in the window, as the result is used directly.
    w->findChild<QTreeWidget*>(QStringLiteral("VG1"))->expandAll();
    UtenteCorrente = UtenteWindows = QStringLiteral("amministratore");
    return w;
}

// The registration window on a new document (tab 0) or on the stored one (tab 1).
QWidget* Registrazione(int scheda)
{
    // Here the two globals differ: the first holds the full name, as in Utenti, and the second a
    // login name.
    UtenteCorrente = QStringLiteral("mario rossi");
    UtenteWindows = QStringLiteral("mrossi");
    Inserimento* w = &Inserimento::Corrente();
    // A database error stops here, so the picture is still taken and the user is still set back
    // below; otherwise the exception would leave main's loop and the remaining windows would be
    // lost.
    try {
        DocumentoCorrente().ReLoad(scheda, scheda, scheda == 0 ? QStringLiteral("Compilato")
                                                               : QStringLiteral("Ri-Compilato"));
    } catch (const ErroreDatabase&) {
        // The window is drawn with what it could show.
    }
    UtenteCorrente = UtenteWindows = QStringLiteral("amministratore");
    return w;
}

// A throw-away database file with a few sample rows, for the windows that read their lists at load.
bool DatabaseEsempio(const QTemporaryDir& cartella)
{
    // Opening for writing leaves an empty file, which SQLite accepts as a new database with no
    // tables.
    const QString nome = QStringLiteral("esempio.db");
    QFile file(cartella.filePath(nome));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    if (!ApriConnessione(CnPrincipale, nome, ProviderSQLite,
                         CreaStringaConnessione(ProviderSQLite, nome, cartella.path())))
        return false;
    try {
        // The tables must exist before any row is written. The sample functions then run in a
        // fixed order: job orders and companies, the registration data that updates those
        // companies, and the consultation data that adds files to the document already stored. The
        // first ErroreDatabase ends the sequence and makes the function return false.
        CreaSchema(CnPrincipale, false);
        // The revision date is stored as text, day first with the time, unlike the job order
        // dates, which go through QDate.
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
        EsempiCommesse();
        DatiRegistrazione();
        DatiConsultazione();
    } catch (const ErroreDatabase&) {
        return false;
    }
    return true;
}

// The scanning window with an A4 page from SANE's virtual test device and the demonstration stamp.
QWidget* FinestraScanner()
{
    // Static, so the folder outlives this function: the window is still in use after the return,
    // and the folder is removed only at program exit.
    static QTemporaryDir cartella;
    const QDir dir(cartella.path());
    const auto scrivi = [&](const char* nome, const QByteArray& testo) {
        QFile file(dir.filePath(QString::fromLatin1(nome)));
        return file.open(QIODevice::WriteOnly) && file.write(testo) == testo.size();
    };
    // SANE reads this variable when it looks for its configuration, so it must be set before the
    // window starts using the scanner.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));
    // dll.conf lists the backends to load; with "test" alone no real scanner is searched for.
    scrivi("dll.conf", "test\n");
    // The page is 210 by 297 mm, which at 100 dpi is about 827 by 1169 pixels. geometry_max has to
    // be at least 297, or the page height would not fit the device's scan area.
    scrivi("test.conf", "mode Color\ndepth 8\nresolution 100.0\ntest-picture \"Grid\"\n"
                        "geometry_max 300.0\nbr_x 210.0\nbr_y 297.0\n");
    // Set before the stamp path is requested and the window created. It is not set back, so
    // windows prepared later in the list also run with this folder.
    ImpostaCartellaConfigurazione(dir.path());
    ScriviTimbro(AcquisizioneScanner::PercorsoFileTimbro());
    auto* w = new AcquisizioneScanner;
    w->Carica(QStringLiteral("00042-2007"), dir.path());
    return w;
}

// The list is built once, on the first call, but no window is created then: each lambda runs when
// main reaches its entry. Entries run in the order written, so a change one of them makes to
// global state is seen by those after it.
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
        {"elencocommesse.png", [] { return new ElencoCommesse(QStringLiteral("selezione")); }},
        {"chiusurafase.png", [] { return new ChiusuraFase(1, QDate(2007, 6, 12)); }},
        {"acquisizionescanner.png", [] { return FinestraScanner(); }},
        {"inserimento.png", [] { return Registrazione(0); }},
        {"inserimento-gestione.png", [] { return Registrazione(1); }},
        {"elencodocumenti.png", [] { return Consultazione(false); }},
        {"elencodocumenti-filtri.png", [] { return Consultazione(true); }},
        {"elencosocieta.png", [] { return new ElencoSocieta; }},
        {"editing.png",
         [] {
             // Static because the window goes on being used after the lambda returns; a local
             // string would be gone by then if Editing keeps a reference to it.
             static QString nome;
             auto* w = new Editing(nome, nullptr);
             w->txtValoreCampo->setText(QStringLiteral("Offerta fornitore d'Amico"));
             return w;
         }},
    };
    return elenco;
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt chooses its platform plugin while QApplication is constructed, so this must come first.
    // With "offscreen" no display is needed, and any value already in the environment is replaced.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList argomenti = QCoreApplication::arguments();
    // The list includes the program name, so a size of 2 means exactly one folder. Wrong usage
    // returns 2, while failures at work return 1.
    if (argomenti.size() != 2) {
        err << "usage: dovi-schermate <output folder>\n";
        return 2;
    }
    const QDir cartella(argomenti.at(1));
    // mkpath creates missing parent folders too and succeeds if the folder already exists.
    if (!QDir().mkpath(cartella.path())) {
        err << "cannot create " << cartella.path() << '\n';
        return 1;
    }

    ImpostazioniEsempio();
    // Declared in main so that the folder with the database file lasts through the whole loop.
    const QTemporaryDir cartellaDb;
    // Without the sample database the run goes on and the pictures are still drawn; this failure
    // is only reported and does not change the exit code.
    if (!cartellaDb.isValid() || !DatabaseEsempio(cartellaDb))
        err << "sample database not created: lists stay empty\n";
    // The user for all windows by default; Consultazione and Registrazione change it for a moment
    // and set it back to this same name.
    UtenteCorrente = UtenteWindows = QStringLiteral("amministratore");

    int errori = 0;
    for (const Schermata& s : Schermate()) {
        std::unique_ptr<QWidget> finestra(s.prepara());
        finestra->show();
        // Twice: what a window does once shown (fitting a page) settles in a second round.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QString percorso = cartella.filePath(QString::fromLatin1(s.file));
        // save returns false if the file cannot be written. The loop then goes on to the next
        // window, so one bad file does not cost the other pictures, and the count makes the
        // program end with 1.
        if (finestra->grab().save(percorso))
            QTextStream(stdout) << percorso << '\n';
        else {
            err << "cannot write " << percorso << '\n';
            ++errori;
        }
        finestra->hide();
    }
    // Closed before main returns, because cartellaDb deletes the folder holding the database file
    // when it is destroyed.
    ChiudiConnessione(CnPrincipale);
    return errori == 0 ? 0 : 1;
}
