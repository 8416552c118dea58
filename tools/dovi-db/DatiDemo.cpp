/*
 * Fills a database with a fixed set of demonstration data: users, suppliers, document categories,
 * job orders with their phases, templates and protocolled documents with their files. The tables
 * at the top are plain constants that refer to one another by position, by number or by login
 * name, and the loaders turn them into rows with explicit keys. CaricaDatiDemo runs the loaders in
 * one transaction, starting with the users, because the documents need the initials and titles
 * gathered there. Files are first written to a temporary folder and then stored in the row that
 * was just inserted. Any step that fails throws ErroreDatabase, and the clear passwords leave only
 * through the returned list.
 */
#include "DatiDemo.h"

#include "FileDemo.h"
#include "data/FileInTabella.h"
#include "data/Password.h"
#include "data/Recordset.h"
#include "data/Schema.h"

#include <QDate>
#include <QHash>
#include <QTemporaryDir>

#include <sodium.h>

namespace {

// "@" stands for the operating-system user who runs the demonstration.
const QString Demo = QStringLiteral("@");

// One row of the Utenti table. The texts are UTF-8 literals and go through Testo before use.
struct UtenteDemo
{
    // Login name, also used as the reference to the user in Fasi and Documenti, so a changed
    // spelling has to be changed there too. The row whose value is "@" takes the name passed to
    // CaricaDatiDemo.
    const char* identifier;
    // Written as the explicit key of the row, so it has to be unique within the table.
    int id;
    const char* uf;
    // Initials, copied into the documents this user wrote or drafted. In the "@" row the value is
    // ignored and SiglaDemo computes one from the login name.
    const char* sigla;
    // Put before the name in the generated letters, as in "Ing. Mario Rossi".
    const char* titolo;
    const char* email;
    // 1 gives the user a random password. With any other value the password column stays Null and
    // the user does not appear in the returned list.
    int inForza;
    int visibilita;
};

// The order matters only for the order of insertion and of the returned passwords, since the other
// tables refer to users by login name and not by position.
const UtenteDemo Utenti[] = {
    {"amministratore", 1, "AMM", "ADM", "Sig.", "amministratore@dovi-ing.example.it", 1, 1},
    {"Segreteria", 2, "SCA", "SEG", "Sig.ra", "segreteria@dovi-ing.example.it", 1, 1},
    {"@", 3, "ITM", "", "Ing.", "", 1, 1},
    {"mario rossi", 4, "AUR", "MR", "Ing.", "m.rossi@dovi-ing.example.it", 1, 1},
    {"laura bianchi", 5, "DLC", "LB", "Arch.", "l.bianchi@dovi-ing.example.it", 1, 2},
    {"giuseppe verdi", 6, "IEL", "GV", "Ing.", "g.verdi@dovi-ing.example.it", 1, 2},
    {"anna ferrari", 7, "ITM", "AF", "Ing.", "a.ferrari@dovi-ing.example.it", 1, 2},
    {"paolo esposito", 8, "SCA", "PE", "Geom.", "p.esposito@dovi-ing.example.it", 1, 3},
    {"francesca romano", 9, "SIC", "FR", "Ing.", "f.romano@dovi-ing.example.it", 1, 2},
    {"marco colombo", 10, "DT", "MC", "Ing.", "m.colombo@dovi-ing.example.it", 1, 1},
    {"elena ricci", 11, "DA", "ER", "Dott.", "e.ricci@dovi-ing.example.it", 1, 1},
    {"luca marino", 12, "AMM", "LM", "Dott.", "l.marino@dovi-ing.example.it", 1, 3},
    {"chiara greco", 13, "AUR", "CG", "Arch.", "c.greco@dovi-ing.example.it", 1, 3},
    {"stefano bruno", 14, "DLC", "SB", "Geom.", "s.bruno@dovi-ing.example.it", 1, 3},
    {"valentina gallo", 15, "IEL", "VG", "Ing.", "v.gallo@dovi-ing.example.it", 1, 3},
    {"roberto conti", 16, "SIC", "RC", "Geom.", "r.conti@dovi-ing.example.it", 1, 3},
    {"giorgio costa", 17, "ITM", "GC", "Ing.", "g.costa@dovi-ing.example.it", 0, 2},
    {"silvia fontana", 18, "SCA", "SF", "Sig.ra", "s.fontana@dovi-ing.example.it", 0, 3},
};

// A supplier, client or public body. One table serves all three roles: job orders use it for the
// client, documents for the other party.
struct FornitoreDemo
{
    // Links the rows of Contatti to their supplier, so it must be unique here.
    const char* codice;
    const char* descrizione;
    const char* indirizzo;
    const char* cap;
    const char* comune;
    const char* provincia;
    const char* telefono;
    const char* fax;
    const char* email;
    // Written to both PartitaIva and CodiceFiscale.
    const char* partitaIva;
    const char* contatti; // names separated by ";", the first is the one letters are addressed to
};

// Commesse and Documenti refer to these entries by zero-based index: 0 is F001, 19 is F020.
// Inserting, removing or reordering entries silently moves those references to another company;
// only an entry added after the last one leaves them all valid.
const FornitoreDemo Fornitori[] = {
    {"F001", "Provincia di Bergamo - Settore Viabilità", "Via Torquato Tasso, 8", "24121", "Bergamo", "BG",
     "035 5551100", "035 5551199", "viabilita@provincia-bg.example.it", "80004010163",
     "Ing. Paolo Mazza;Geom. Rita Sala"},
    {"F002", "Comune di Cassano d'Adda", "Piazza Matteotti, 1", "20062", "Cassano d'Adda", "MI",
     "0363 555201", "0363 555209", "lavoripubblici@comune-cassano.example.it", "83501390157",
     "Arch. Marta Locatelli"},
    {"F003", "Logistica Padana S.p.A.", "Via Emilia, 45", "26900", "Lodi", "LO", "0371 555430", "0371 555431",
     "tecnico@logisticapadana.example.it", "12688410153", "Dott. Franco Gatti;Ing. Sara Pini"},
    {"F004", "Società Tangenziali Lombarde S.p.A.", "Viale Certosa, 210", "20156", "Milano", "MI",
     "02 5558800", "02 5558801", "progetti@tangenziali.example.it", "05530190969",
     "Ing. Davide Ferri;Ing. Lucia Valli"},
    {"F005", "Comune di Crema - Ufficio Tecnico", "Piazza Duomo, 25", "26013", "Crema", "CR", "0373 555111",
     "0373 555112", "ufficiotecnico@comune-crema.example.it", "91035680197", "Geom. Aldo Ghisetti"},
    {"F006", "Consorzio Depurazione Alto Lambro", "Via Valassina, 100", "20900", "Monza", "MB", "039 5553300",
     "039 5553301", "consorzio@depuralambro.example.it", "94521370158", "Ing. Carla Bossi"},
    {"F007", "Acciaierie Bresciane S.p.A.", "Via dell'Industria, 30", "25125", "Brescia", "BS", "030 5552000",
     "030 5552099", "acquisti@acciaierie-bs.example.it", "01843290177",
     "P.I. Mauro Zanetti;Ing. Elisa Foresti"},
    {"F008", "Costruzioni D'Amico & Figli S.r.l.", "Via Roma, 112", "20811", "Cesano Maderno", "MB",
     "0362 555740", "0362 555741", "info@damicoefigli.example.it", "07214470964", "Geom. Salvatore D'Amico"},
    {"F009", "Studio Tecnico Rossi + Associati", "Corso Garibaldi, 18", "20121", "Milano", "MI", "02 5553412",
     "02 5553413", "studio@rossiassociati.example.it", "10352960152", "Ing. Alberto Rossi"},
    {"F010", "Impianti Elettrici Brambilla S.n.c.", "Via Alessandro Volta, 7", "20871", "Vimercate", "MB",
     "039 5556610", "039 5556611", "brambilla.impianti@example.it", "02954610963", "P.I. Ugo Brambilla"},
    {"F011", "Geotecnica Padana S.r.l.", "Via Po, 3", "26100", "Cremona", "CR", "0372 555080", "0372 555081",
     "laboratorio@geopadana.example.it", "01325630197", "Dott. Geol. Ivo Cremonesi"},
    {"F012", "Laboratorio Prove Materiali dell'Adda S.r.l.", "Via dei Mille, 21", "24047", "Treviglio", "BG",
     "0363 555900", "0363 555901", "prove@labadda.example.it", "03385210168", "Ing. Nadia Carminati"},
    {"F013", "Cementi & Inerti Lombardi S.p.A.", "Strada Provinciale 342, km 4", "24040", "Bonate Sotto",
     "BG", "035 5559944", "035 5559945", "commerciale@cementilombardi.example.it", "00815630165",
     "Sig. Marco Pesenti"},
    {"F014", "Termotecnica Nord S.r.l.", "Via Luigi Galvani, 14", "20092", "Cinisello Balsamo", "MI",
     "02 5557120", "02 5557121", "uffici@termotecnicanord.example.it", "09126550158", "P.I. Giorgio Riva"},
    {"F015", "Software & Calcolo Strutturale S.r.l.", "Via Morgagni, 5", "20129", "Milano", "MI",
     "02 5552233", "02 5552234", "assistenza@swcalcolo.example.it", "11475360961", "Dott. Irene Sormani"},
    {"F016", "Regione Lombardia - D.G. Infrastrutture e Mobilità", "Piazza Città di Lombardia, 1", "20124",
     "Milano", "MI", "02 5556700", "02 5556701", "infrastrutture@regione.example.it", "12874720159",
     "Dott. Ing. Remo Bellini"},
    {"F017", "Arch. Giulia Sant'Ambrogio", "Via Alessandro Manzoni, 40", "23900", "Lecco", "LC",
     "0341 555367", "", "giulia.santambrogio@example.it", "02789450136", ""},
    {"F018", "Topografia & Rilievi S.a.s. di L. Ferri", "Via Cavour, 9", "27100", "Pavia", "PV",
     "0382 555014", "0382 555015", "rilievi@topoferri.example.it", "02265130181",
     "Geom. Luigi Ferri;Geom. Paola Ferri"},
    {"F019", "Ferrovie Regionali dell'Adda S.p.A.", "Piazzale Stazione, 2", "24047", "Treviglio", "BG",
     "0363 555600", "0363 555601", "ingegneria@ferrovieadda.example.it", "04120550962", "Ing. Bruno Carrara"},
    {"F020", "Edilstrade Bergamasche S.r.l.", "Via Autostrada, 20", "24126", "Bergamo", "BG", "035 5553030",
     "035 5553031", "gare@edilstrade.example.it", "02476800168", "Geom. Pietro Cortinovis;Sig.ra Ada Rota"},
    // The company itself, sender of its internal documents.
    {"F000", "Dovi Ingegneria S.p.A.", "Via dell'Industria, 12", "20121", "Milano", "MI", "02 5550100",
     "02 5550199", "protocollo@dovi-ing.example.it", "04567890153", "Segreteria tecnica"},
};
// Index of F000, the company's own entry, in Fornitori: F001 to F020 take 0 to 19. It has to
// follow that entry if its position changes, because internal documents use it as their other
// party.
constexpr int Studio = 20;

// A pair of category and activity that a document can be filed under, with its visibility level.
struct EntitaDemo
{
    const char* tipologia;
    const char* attivita;
    int visibilita;
};

// Every tipologia and attivita pair used in Documenti is listed here. The loader does not check
// this, so a new pair in a document needs its own line here as well.
const EntitaDemo Entita[] = {
    {"clienti", "lettera di consegna", 3},
    {"clienti", "offerta", 2},
    {"clienti", "ordine", 2},
    {"clienti", "incarico", 2},
    {"clienti", "corrispondenza", 3},
    {"clienti", "verbale di sopralluogo", 3},
    {"clienti", "contestazione", 1},
    {"gare", "bando", 3},
    {"gare", "offerta di gara", 2},
    {"gare", "richiesta di chiarimenti", 3},
    {"gare", "esito", 3},
    {"fornitori", "richiesta di offerta", 3},
    {"fornitori", "offerta", 2},
    {"fornitori", "ordine", 2},
    {"fornitori", "fattura", 1},
    {"fornitori", "corrispondenza", 3},
    {"fornitori", "documento di trasporto", 3},
    {"interno", "circolare", 3},
    {"interno", "comunicazione di servizio", 3},
    {"interno", "verbale di riunione", 2},
    {"interno", "nota riservata", 1},
    {"enti", "richiesta di autorizzazione", 3},
    {"enti", "autorizzazione", 2},
    {"enti", "parere", 3},
};

// A job order. Phases and documents refer to it by nrProtocollo, while the stored documents carry
// the nrComme and anno pair.
struct CommessaDemo
{
    // Has to equal the position in Commesse plus one, because CaricaDocumenti finds a job order
    // with Commesse[commessa - 1].
    int nrProtocollo;
    // Restarts at 0001 every year, so it identifies a job order only together with anno: "0001"
    // occurs in 2005, 2006 and 2007.
    const char* nrComme;
    const char* anno;
    const char* descrizione;
    int committente; // index in Fornitori
    // Display name with its title, not a login name. "@" alone becomes "Ing. " followed by the
    // capitalised login name of the demonstration user.
    const char* capoCommessa;
    const char* offerta;
    const char* ordine;
    // This date and the deadline are ISO texts, year-month-day, as Data expects them.
    const char* apertura;
    const char* scadenza;
    int ordineVisibile;
    const char* keyWord;
};

// Numbers run from 1 to 12 without gaps, in the order of the entries. A gap or a swap would make
// documents take number and year from the wrong job order.
const CommessaDemo Commesse[] = {
    {1, "0001", "2005",
     "Progettazione definitiva ed esecutiva della variante alla S.P. 35 in comune di Treviglio", 0,
     "Ing. Mario Rossi", "Off. 118/2004", "Det. n. 215 del 12/01/2005", "2005-01-17", "2006-06-30", 0,
     "Variante SP35"},
    {2, "0002", "2005", "Direzione lavori e coordinamento della sicurezza della nuova scuola media", 1,
     "Arch. Laura Bianchi", "Off. 131/2004", "Contratto rep. n. 1450", "2005-02-07", "2007-07-31", 0,
     "Scuola Cassano"},
    {3, "0003", "2005", "Impianti elettrici e speciali del nuovo polo logistico", 2, "Ing. Giuseppe Verdi",
     "Off. 007/2005", "Ordine n. 4512 del 03/03/2005", "2005-03-10", "2006-03-31", 1, "Polo Lodi"},
    {4, "0004", "2005", "Verifica sismica degli edifici scolastici provinciali", 0, "Ing. Francesca Romano",
     "Off. 022/2005", "Det. n. 988 del 21/06/2005", "2005-07-04", "2006-12-31", 0, "Sismica scuole"},
    {5, "0001", "2006", "Progetto preliminare della tangenziale est di Melzo", 3, "Ing. Mario Rossi",
     "Off. 140/2005", "Ordine n. TL/06/031", "2006-01-23", "2006-11-30", 1, "Tangenziale Melzo"},
    {6, "0002", "2006", "Ristrutturazione di Palazzo Marliani per uffici comunali", 4, "Arch. Chiara Greco",
     "Off. 011/2006", "Det. n. 77 del 14/03/2006", "2006-03-20", "2007-09-30", 0, "Palazzo Marliani"},
    {7, "0003", "2006", "Impianto di depurazione consortile: adeguamento della linea fanghi", 5, "@",
     "Off. 019/2006", "Contratto n. 2006/44", "2006-05-02", "2007-10-31", 0, "Depuratore"},
    {8, "0004", "2006", "Piano di sicurezza e coordinamento per l'ampliamento dello stabilimento", 6,
     "Geom. Roberto Conti", "Off. 030/2006", "Ordine n. 06-1187", "2006-09-11", "2007-06-30", 1,
     "PSC Acciaierie"},
    {9, "0001", "2007", "Progettazione esecutiva della tangenziale est di Melzo - lotto 1", 3, "@",
     "Off. 052/2006", "Ordine n. TL/07/004", "2007-01-15", "2008-03-31", 1, "Tangenziale Melzo"},
    {10, "0002", "2007", "Nuova sede direzionale: impianti meccanici e termotecnici", 7, "Ing. Anna Ferrari",
     "Off. 003/2007", "Lettera d'ordine del 02/02/2007", "2007-02-05", "2007-12-20", 0, "Sede D'Amico"},
    {11, "0003", "2007", "Rilievo e restituzione grafica del centro storico", 4, "Geom. Stefano Bruno",
     "Off. 008/2007", "Det. n. 301 del 20/03/2007", "2007-03-26", "2007-11-30", 0, "Rilievo Crema"},
    {12, "0004", "2007", "Collaudo statico del ponte sul fiume Serio", 0, "Ing. Valentina Gallo",
     "Off. 015/2007", "Det. n. 1204 del 10/05/2007", "2007-05-14", "2008-05-31", 0, "Ponte Serio"},
};

// One phase of a job order, together with the people assigned to it.
struct FaseDemo
{
    int commessa; // Commesse.NrProtocollo
    // Runs on across all job orders instead of restarting for each one. DocRisorse stores only
    // this code next to the user, so a repeated code would mix the staff of two phases.
    int codice;
    double criticita;
    const char* descrizione;
    const char* finePrevista;
    // Stored exactly as written. In this table the COMPLETATA phases are the ones that have an
    // actual end date, and nothing in the loader enforces that.
    const char* stato;
    const char* fineEffettiva; // "" while open
    // Login names as in Utenti, where "@" stands for the demonstration user. Each name becomes a
    // row of DocRisorse.
    const char* risorse;       // Identifiers separated by ";"
};

// Codes go from 1 to 28, and the first field has to be an existing NrProtocollo of Commesse. Phase
// 10, for example, belongs to job order 4 and is assigned to francesca romano and the
// demonstration user.
const FaseDemo Fasi[] = {
    {1, 1, 2, "Progetto definitivo", "2005-06-30", "COMPLETATA", "2005-07-12", "mario rossi;anna ferrari"},
    {1, 2, 3, "Progetto esecutivo", "2005-12-15", "COMPLETATA", "2006-01-20", "mario rossi;@"},
    {1, 3, 1, "Assistenza alla gara d'appalto", "2006-06-30", "COMPLETATA", "2006-05-31", "chiara greco"},
    {2, 4, 3, "Direzione lavori - strutture", "2006-08-31", "COMPLETATA", "2006-09-15",
     "laura bianchi;stefano bruno"},
    {2, 5, 2, "Direzione lavori - finiture e impianti", "2007-05-31", "ATTIVATA", "",
     "laura bianchi;giuseppe verdi"},
    {2, 6, 2, "Coordinamento della sicurezza in esecuzione", "2007-07-31", "ATTIVATA", "",
     "francesca romano"},
    {3, 7, 2, "Progetto impianti elettrici", "2005-07-31", "COMPLETATA", "2005-07-28", "giuseppe verdi"},
    {3, 8, 1, "Progetto impianti speciali e antintrusione", "2005-10-31", "COMPLETATA", "2005-11-18",
     "valentina gallo;giuseppe verdi"},
    {4, 9, 3, "Rilievo strutturale e indagini", "2005-12-31", "COMPLETATA", "2006-02-10",
     "francesca romano;roberto conti"},
    {4, 10, 3, "Analisi di vulnerabilità sismica", "2006-09-30", "STAND BY", "", "francesca romano;@"},
    {5, 11, 2, "Studio di fattibilità e alternative di tracciato", "2006-05-31", "COMPLETATA", "2006-06-05",
     "mario rossi;@"},
    {5, 12, 3, "Studio di impatto ambientale", "2006-11-30", "COMPLETATA", "2006-12-18", "chiara greco"},
    {6, 13, 2, "Progetto definitivo architettonico", "2006-10-31", "COMPLETATA", "2006-10-30",
     "chiara greco"},
    {6, 14, 2, "Progetto esecutivo e computo metrico", "2007-04-30", "ATTIVATA", "",
     "chiara greco;stefano bruno"},
    {6, 15, 1, "Pratiche per la Soprintendenza", "2007-06-30", "PREVISTA", "", "laura bianchi"},
    {7, 16, 3, "Progetto della linea fanghi", "2006-12-31", "COMPLETATA", "2007-01-22", "@;anna ferrari"},
    {7, 17, 2, "Direzione lavori", "2007-10-31", "ATTIVATA", "", "@;stefano bruno"},
    {8, 18, 2, "Redazione del piano di sicurezza e coordinamento", "2006-12-15", "COMPLETATA", "2006-12-11",
     "roberto conti"},
    {8, 19, 1, "Coordinamento della sicurezza in esecuzione", "2007-06-30", "STAND BY", "",
     "roberto conti;francesca romano"},
    {9, 20, 3, "Progetto esecutivo stradale", "2007-09-30", "ATTIVATA", "", "@;mario rossi"},
    {9, 21, 3, "Progetto esecutivo delle opere d'arte", "2007-10-31", "ATTIVATA", "", "valentina gallo;@"},
    {9, 22, 2, "Piano di sicurezza e coordinamento", "2007-12-15", "PREVISTA", "", "roberto conti"},
    {10, 23, 2, "Progetto impianti di climatizzazione", "2007-05-31", "ATTIVATA", "", "anna ferrari;@"},
    {10, 24, 1, "Progetto impianti idrico-sanitari", "2007-07-31", "PREVISTA", "", "anna ferrari"},
    {11, 25, 1, "Campagna di rilievo", "2007-06-15", "COMPLETATA", "2007-06-08", "stefano bruno"},
    {11, 26, 2, "Restituzione grafica", "2007-10-31", "ATTIVATA", "", "stefano bruno;chiara greco"},
    {12, 27, 3, "Prove di carico", "2007-09-30", "PREVISTA", "", "valentina gallo"},
    {12, 28, 2, "Relazione di collaudo", "2008-03-31", "PREVISTA", "", "valentina gallo;mario rossi"},
};

// The database side of a template; what its file contains is chosen by the Contenuto paired with
// it in Modelli.
struct ModelloDemo
{
    int nrProtocollo;
    const char* codice;
    const char* descrizione;
    // Doubles as the extension of the generated file, so it has to agree with the format that
    // ScriviModello writes for the paired Contenuto.
    const char* tipoDoc; // "" for the free document, which has no file
    int accessibile;
};

// Selects what goes into a template file: ScriviModello picks the writer from it, TitoloModello
// the heading and CorpoModello the text. A new value has to be considered in all three, and in the
// flag conditions of ScriviModello.
enum class Contenuto {
    LetteraCommessa,
    Lettera,
    FaxCommessa,
    Fax,
    Mail,
    Timbro,
    Schema,
    Libero,
    Consegna,
    Trasmissione,
    RichiestaOfferta,
    Ordine,
    Verbale,
    Comunicazione
};

// Pairs each template row with its content explicitly, since the numbers do not follow the order
// of the enumeration: Lett_Consegna is number 8, while Consegna is the ninth enumerator.
const struct
{
    ModelloDemo m;
    Contenuto contenuto;
} Modelli[] = {
    {{1, "Lett_Leg", "Lettera di commessa", "docx", 1}, Contenuto::LetteraCommessa},
    {{2, "Lett_Non_Leg", "Lettera", "docx", 1}, Contenuto::Lettera},
    {{3, "Fax_Leg", "Fax di commessa", "docx", 1}, Contenuto::FaxCommessa},
    {{4, "Fax_Non_Leg", "Fax", "docx", 1}, Contenuto::Fax},
    {{5, "Mail", "Messaggio di posta elettronica", "eml", 1}, Contenuto::Mail},
    {{6, "Timbro", "Timbro", "bmp", 0}, Contenuto::Timbro},
    {{7, "Schema", "SCHEMA DI FLUSSO", "pdf", 0}, Contenuto::Schema},
    {{8, "Lett_Consegna", "Lettera di consegna elaborati", "docx", 1}, Contenuto::Consegna},
    {{9, "Trasm_Elab", "Trasmissione elaborati in revisione", "docx", 1}, Contenuto::Trasmissione},
    {{10, "Rich_Offerta", "Richiesta di offerta a fornitore", "docx", 1}, Contenuto::RichiestaOfferta},
    {{11, "Ordine_Forn", "Ordine a fornitore", "docx", 1}, Contenuto::Ordine},
    {{12, "Verbale", "Verbale di riunione", "docx", 1}, Contenuto::Verbale},
    {{13, "Libero", "Documento libero", "", 1}, Contenuto::Libero},
    {{14, "Com_Interna", "Comunicazione interna", "docx", 1}, Contenuto::Comunicazione},
};

// A protocolled document with its distribution list. Its number, label and key are not written
// here; CaricaDocumenti derives them from the order of the entries.
struct DocumentoDemo
{
    // Selects the yearly counter and becomes the second half of the label. It is not checked
    // against the date below.
    int anno;
    // "Out" is compared literally; any other text is handled as an incoming document.
    const char* inOut;
    const char* data; // transmission date
    int commessa;     // Commesse.NrProtocollo, 0 for none
    // Login name as in Utenti, or "@". It gives the initials of the record and the person named in
    // the letter: the signer when outgoing, the addressee when incoming.
    const char* autore;
    const char* redattore;
    // The other party: recipient of an outgoing document, sender of an incoming one. Its
    // description is stored in the Mittente column in both cases.
    int fornitore; // index in Fornitori
    const char* tipologia;
    const char* attivita;
    const char* oggetto;
    const char* riferimenti;
    // Used as the TipoDoc column, as the file extension and to choose the writer.
    const char* formato; // pdf, tif, docx
    // Recipients "user:U|C:L|N|stato[:1]" separated by ";": Urgente/Per conoscenza, Letto/Non letto
    // (or the state as written), deleted.
    const char* distribuzione;
};

// Numbers are given per year in the order of the table.
const DocumentoDemo Documenti[] = {
    // 2005
    {2005, "In", "2005-01-12", 1, "mario rossi", "Segreteria", 0, "clienti", "incarico",
     "Conferimento dell'incarico di progettazione definitiva ed esecutiva della variante alla S.P. 35",
     "Det. n. 215 del 12/01/2005", "pdf", "mario rossi:U:L;anna ferrari:C:L;marco colombo:C:L"},
    {2005, "Out", "2005-01-20", 1, "mario rossi", "anna ferrari", 0, "clienti", "corrispondenza",
     "Accettazione dell'incarico e programma delle attività", "Vs. det. n. 215/2005", "docx",
     "anna ferrari:C:L:1;mario rossi:C:L;Segreteria:C:L"},
    {2005, "In", "2005-02-03", 2, "laura bianchi", "Segreteria", 1, "clienti", "incarico",
     "Affidamento della direzione lavori della nuova scuola media", "Contratto rep. n. 1450", "tif",
     "laura bianchi:U:L;francesca romano:C:L"},
    {2005, "In", "2005-02-25", 0, "marco colombo", "Segreteria", 19, "gare", "bando",
     "Bando di gara per la progettazione del nuovo svincolo di Bergamo ovest", "Prot. 2005/0231", "pdf",
     "marco colombo:U:L;mario rossi:C:L;@:C:L"},
    {2005, "Out", "2005-03-08", 3, "giuseppe verdi", "giuseppe verdi", 2, "clienti", "offerta",
     "Offerta tecnico-economica per gli impianti elettrici e speciali del polo logistico", "Off. 007/2005",
     "docx", "giuseppe verdi:C:L:1;elena ricci:C:L"},
    {2005, "In", "2005-04-14", 3, "giuseppe verdi", "Segreteria", 9, "fornitori", "offerta",
     "Offerta per la fornitura di quadri elettrici di bassa tensione", "Vs. richiesta del 30/03/2005", "pdf",
     "giuseppe verdi:U:L;valentina gallo:C:L"},
    {2005, "Out", "2005-06-28", 1, "mario rossi", "@", 0, "clienti", "lettera di consegna",
     "Consegna degli elaborati del progetto definitivo della variante alla S.P. 35", "Det. n. 215/2005",
     "docx", "@:C:L:1;mario rossi:U:L;Segreteria:C:L"},
    {2005, "In", "2005-07-19", 4, "francesca romano", "Segreteria", 0, "clienti", "ordine",
     "Determina di affidamento della verifica sismica degli edifici scolastici", "Det. n. 988 del 21/06/2005",
     "pdf", "francesca romano:U:L;roberto conti:C:L"},
    {2005, "In", "2005-10-05", 0, "elena ricci", "Segreteria", 14, "fornitori", "fattura",
     "Fattura n. 512 per il rinnovo delle licenze del software di calcolo", "Ft. 512/2005", "pdf",
     "elena ricci:U:L;luca marino:C:L"},
    {2005, "Out", "2005-12-12", 0, "marco colombo", "Segreteria", Studio, "interno", "circolare",
     "Chiusura degli uffici per le festività natalizie", "", "pdf",
     "mario rossi:C:L;laura bianchi:C:L;giuseppe verdi:C:L;anna ferrari:C:L;@:C:L"},
    // 2006
    {2006, "In", "2006-01-18", 5, "mario rossi", "Segreteria", 3, "clienti", "ordine",
     "Ordine per il progetto preliminare della tangenziale est di Melzo", "Ordine n. TL/06/031", "pdf",
     "mario rossi:U:L;@:U:L;chiara greco:C:L"},
    {2006, "Out", "2006-01-25", 1, "mario rossi", "mario rossi", 0, "clienti", "lettera di consegna",
     "Consegna del progetto esecutivo della variante alla S.P. 35", "Det. n. 215/2005", "docx",
     "mario rossi:C:L:1;@:C:L;Segreteria:C:L"},
    {2006, "In", "2006-03-02", 6, "chiara greco", "Segreteria", 4, "clienti", "incarico",
     "Incarico per la ristrutturazione di Palazzo Marliani", "Det. n. 77 del 14/03/2006", "tif",
     "chiara greco:U:L;laura bianchi:C:L"},
    {2006, "Out", "2006-04-11", 0, "marco colombo", "laura bianchi", 16, "fornitori", "richiesta di offerta",
     "Richiesta di offerta per la consulenza sul restauro conservativo", "", "docx",
     "laura bianchi:C:L:1;chiara greco:C:N"},
    {2006, "In", "2006-05-15", 7, "@", "Segreteria", 5, "clienti", "incarico",
     "Contratto per l'adeguamento della linea fanghi dell'impianto consortile", "Contratto n. 2006/44", "pdf",
     "@:U:L;anna ferrari:C:L"},
    {2006, "In", "2006-06-09", 5, "mario rossi", "Segreteria", 15, "enti", "parere",
     "Parere preliminare sulle alternative di tracciato della tangenziale est", "Prot. R.L. 2006/11872",
     "pdf", "mario rossi:U:L;@:U:N;chiara greco:C:Non letto"},
    {2006, "Out", "2006-07-04", 0, "elena ricci", "luca marino", 13, "fornitori", "ordine",
     "Ordine per la manutenzione degli impianti di climatizzazione della sede", "Vs. off. 2006/88", "pdf",
     "luca marino:C:L:1;elena ricci:C:L"},
    {2006, "In", "2006-09-14", 8, "roberto conti", "Segreteria", 6, "clienti", "ordine",
     "Ordine per il piano di sicurezza dell'ampliamento dello stabilimento", "Ordine n. 06-1187", "pdf",
     "roberto conti:U:L;francesca romano:C:N"},
    {2006, "In", "2006-10-20", 4, "francesca romano", "Segreteria", 0, "clienti", "contestazione",
     "Sospensione delle attività di verifica sismica in attesa di finanziamento", "Prot. 2006/44120", "pdf",
     "francesca romano:U:L;marco colombo:U:L;@:C:N"},
    {2006, "Out", "2006-11-29", 5, "mario rossi", "@", 3, "clienti", "lettera di consegna",
     "Consegna del progetto preliminare e dello studio di impatto ambientale", "Ordine n. TL/06/031", "docx",
     "@:C:L:1;mario rossi:U:L;chiara greco:C:L"},
    {2006, "In", "2006-12-06", 0, "marco colombo", "Segreteria", 7, "gare", "richiesta di chiarimenti",
     "Richiesta di chiarimenti sull'offerta per la nuova sede direzionale", "Prot. 2006/310", "pdf",
     "marco colombo:U:L;anna ferrari:C:L"},
    {2006, "Out", "2006-12-19", 0, "amministratore", "Segreteria", Studio, "interno",
     "comunicazione di servizio", "Nuove modalità di protocollazione e distribuzione dei documenti", "",
     "pdf", "@:C:L;mario rossi:C:L;laura bianchi:C:N;paolo esposito:C:Non Letto"},
    // 2007
    {2007, "In", "2007-01-10", 9, "@", "Segreteria", 3, "clienti", "ordine",
     "Ordine per la progettazione esecutiva del lotto 1 della tangenziale est", "Ordine n. TL/07/004", "pdf",
     "@:U:L;mario rossi:U:L;valentina gallo:C:L"},
    {2007, "Out", "2007-01-24", 7, "@", "@", 5, "clienti", "lettera di consegna",
     "Consegna del progetto della linea fanghi", "Contratto n. 2006/44", "docx",
     "@:C:L:1;anna ferrari:C:L;Segreteria:C:L"},
    {2007, "In", "2007-02-02", 10, "anna ferrari", "Segreteria", 7, "clienti", "incarico",
     "Lettera d'ordine per gli impianti meccanici della nuova sede direzionale",
     "Lettera d'ordine del 02/02/2007", "tif", "anna ferrari:U:L;@:C:N"},
    {2007, "In", "2007-02-15", 9, "@", "Segreteria", 10, "fornitori", "offerta",
     "Offerta per le indagini geotecniche lungo il tracciato del lotto 1", "Vs. rich. del 25/01/2007", "pdf",
     "@:U:Non letto;mario rossi:C:L"},
    {2007, "Out", "2007-02-21", 9, "@", "valentina gallo", 10, "fornitori", "ordine",
     "Ordine per le indagini geotecniche del lotto 1 & prove di laboratorio", "Vs. off. del 15/02/2007",
     "docx", "valentina gallo:C:L:1;@:C:L"},
    {2007, "In", "2007-03-05", 0, "marco colombo", "Segreteria", 8, "fornitori", "corrispondenza",
     "Proposta di collaborazione per le verifiche acustiche", "", "pdf",
     "marco colombo:U:N;@:C:Non Letto;laura bianchi:C:N"},
    {2007, "In", "2007-03-22", 11, "stefano bruno", "Segreteria", 4, "clienti", "ordine",
     "Determina di affidamento del rilievo del centro storico", "Det. n. 301 del 20/03/2007", "pdf",
     "stefano bruno:U:L;chiara greco:C:L"},
    {2007, "Out", "2007-04-03", 11, "stefano bruno", "stefano bruno", 17, "fornitori", "richiesta di offerta",
     "Richiesta di offerta per il rilievo laser scanner delle facciate", "", "docx",
     "stefano bruno:C:L:1;@:C:N"},
    {2007, "In", "2007-04-17", 0, "elena ricci", "Segreteria", 12, "fornitori", "documento di trasporto",
     "Documento di trasporto dei campioni di calcestruzzo per le prove", "DDT n. 1877", "tif",
     "elena ricci:C:L;valentina gallo:U:N"},
    {2007, "In", "2007-05-08", 12, "valentina gallo", "Segreteria", 0, "clienti", "incarico",
     "Incarico di collaudo statico del ponte sul fiume Serio", "Det. n. 1204 del 10/05/2007", "pdf",
     "valentina gallo:U:L;mario rossi:C:N"},
    {2007, "Out", "2007-05-16", 10, "anna ferrari", "@", 7, "clienti", "lettera di consegna",
     "Consegna degli elaborati del progetto degli impianti di climatizzazione",
     "Lettera d'ordine del 02/02/2007", "docx", "@:C:L:1;anna ferrari:U:N;Segreteria:C:L"},
    {2007, "In", "2007-05-29", 0, "luca marino", "Segreteria", 14, "fornitori", "fattura",
     "Fattura n. 233 per l'assistenza annuale sul software di calcolo strutturale", "Ft. 233/2007", "pdf",
     "luca marino:U:L;elena ricci:C:N:1"},
    {2007, "In", "2007-06-12", 9, "@", "Segreteria", 15, "enti", "autorizzazione",
     "Autorizzazione paesaggistica per il lotto 1 della tangenziale est", "Prot. R.L. 2007/22815", "pdf",
     "@:U:N;mario rossi:U:N;roberto conti:C:N"},
    {2007, "Out", "2007-06-20", 0, "marco colombo", "Segreteria", 19, "gare", "offerta di gara",
     "Offerta per la gara dei lavori di manutenzione straordinaria delle strade provinciali + servizi "
     "accessori",
     "Bando prot. 2007/118", "pdf", "marco colombo:C:L;elena ricci:C:N;@:C:N"},
    {2007, "Out", "2007-06-27", 0, "@", "@", Studio, "interno", "verbale di riunione",
     "Verbale della riunione di avanzamento delle commesse del 26/06/2007", "", "docx",
     "@:C:L:1;mario rossi:U:N;anna ferrari:C:N;valentina gallo:C:N;laura bianchi:C:Non Letto"},
    {2007, "In", "2007-07-03", 0, "marco colombo", "Segreteria", 18, "clienti", "contestazione",
     "Contestazione riservata sui tempi di consegna del progetto della nuova fermata di Treviglio ovest",
     "Prot. FRA 2007/55", "pdf", "marco colombo:U:N;elena ricci:U:N"},
};

// Decodes as UTF-8, which the accented letters in the tables, as in "Viabilità", need in order to
// come out right.
QString Testo(const char* s)
{
    return QString::fromUtf8(s);
}

// Replaces the marker only when it is the whole text. An "@" inside a longer text, such as an
// e-mail address, is left alone.
QString ConDemo(const char* s, const QString& utenteDemo)
{
    const QString t = Testo(s);
    return t == Demo ? utenteDemo : t;
}

// Expects the form 2005-01-17. Other text yields an invalid QDate without raising an error, so the
// tables have to keep to this form.
QDate Data(const char* iso)
{
    return QDate::fromString(Testo(iso), Qt::ISODate);
}

// Phases still open need a database Null in place of an invalid date, so the empty text becomes a
// null QVariant that still has the type QDate.
QVariant DataONulla(const char* iso)
{
    if (!*iso)
        return QVariant(QMetaType::fromType<QDate>());
    return Data(iso);
}

// Builds and runs one INSERT. The table and column names are pasted into the statement text and
// must therefore come from constants in the code; the values are wrapped one by one with V, so
// texts such as "Cassano d'Adda" need no escaping by the callers. Values are matched to columns by
// position.
void Inserisci(Connessione& cn, const QString& tabella, const QStringList& colonne,
               const QVariantList& valori)
{
    // Checked only in builds with assertions enabled; in a release build a mismatch would reach
    // the database as a statement with unequal lists.
    Q_ASSERT(colonne.size() == valori.size());
    QList<Sql> segnaposti;
    for (const QVariant& v : valori)
        segnaposti << V(v);
    Esegui(cn,
           Sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(tabella, colonne.join(QLatin1Char(',')))) +
               UnisciSql(segnaposti, QStringLiteral(",")) + Sql(")"));
}

// Builds the label of a document, which also names its file: number 7 of 2005 gives "00007-2005".
// The number is padded with zeros to five digits, and a longer one is not cut.
QString Etichetta(int numero, int anno)
{
    return QStringLiteral("%1-%2").arg(numero, 5, 10, QLatin1Char('0')).arg(anno);
}

// Turns the false result of CaricaFileInCampo into an exception, so that a file that cannot be
// stored stops the whole load instead of leaving a row without content. The row with this key has
// to be inserted beforehand.
void CaricaFile(Connessione& cn, const QString& percorso, const QString& tabella, qint64 chiave)
{
    if (!CaricaFileInCampo(cn, percorso, tabella, chiave))
        throw ErroreDatabase(
            QStringLiteral("Impossibile memorizzare il file '%1' in %2.").arg(percorso, tabella));
}

// What the documents need to know about a user, kept in memory by CaricaUtenti so that it need not
// be read back from the database.
struct Persona
{
    QString sigla;
    QString titolo;
};

// Makes a display name from a login name: "mario rossi" becomes "Mario Rossi". Repeated spaces
// collapse into one, and only spaces separate words, so "m.rossi" becomes "M.rossi".
QString NomeProprioDemo(const QString& nome)
{
    QStringList parole = nome.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& p : parole)
        p = p.left(1).toUpper() + p.mid(1).toLower();
    return parole.join(QLatin1Char(' '));
}

// Derives initials from the login name by taking its first three letters in upper case and
// skipping digits and punctuation: "j.smith2" gives "JSM". A name without letters gets "UD", so
// the result is never empty.
QString SiglaDemo(const QString& login)
{
    QString lettere;
    for (const QChar c : login)
        if (c.isLetter())
            lettere += c.toUpper();
    return lettere.left(3).isEmpty() ? QStringLiteral("UD") : lettere.left(3);
}

// Inserts the users and returns their initials and titles, keyed by lower-case login name. For
// each user in force it also appends the clear password to the list given by the caller, since the
// database receives only the hash.
QHash<QString, Persona> CaricaUtenti(Connessione& cn, const QString& utenteDemo,
                                     QList<PasswordDemo>& password)
{
    QHash<QString, Persona> persone;
    // A login name that is already one of the fixed users keeps that user's row.
    bool giaPresente = false;
    // Ignores case: a login of "Mario Rossi" counts as the fixed user "mario rossi".
    for (const UtenteDemo& u : Utenti)
        giaPresente = giaPresente || Testo(u.identifier).compare(utenteDemo, Qt::CaseInsensitive) == 0;
    for (const UtenteDemo& u : Utenti) {
        QString identifier = ConDemo(u.identifier, utenteDemo);
        QString sigla = Testo(u.sigla);
        QString email = Testo(u.email);
        // Tests the table text and not the replaced identifier, so it recognises the marker row
        // whatever the login name is. When the row is skipped, its ID 3 stays unused.
        if (Testo(u.identifier) == Demo) {
            if (giaPresente)
                continue;
            sigla = SiglaDemo(utenteDemo);
            email = utenteDemo.toLower().remove(QLatin1Char(' ')) + QStringLiteral("@dovi-ing.example.it");
        }
        // A null variant of type QString, which stays in place for users who are not in force.
        QVariant hash(QMetaType::fromType<QString>());
        if (u.inForza == 1) {
            const QString chiaro = PasswordCasuale();
            const QString h = HashPassword(chiaro);
            // An empty hash means failure. Stopping here keeps an account from being stored with
            // an empty password field.
            if (h.isEmpty())
                throw ErroreDatabase(QStringLiteral("Impossibile calcolare l'impronta della password."));
            hash = h;
            password << PasswordDemo{identifier, chiaro};
        }
        Inserisci(
            cn, QStringLiteral("Utenti"),
            {QStringLiteral("ID"), QStringLiteral("Identifier"), QStringLiteral("Password"),
             QStringLiteral("UF"), QStringLiteral("Sigla"), QStringLiteral("Titolo"), QStringLiteral("email"),
             QStringLiteral("InForza"), QStringLiteral("Visibilita")},
            {u.id, identifier, hash, Testo(u.uf), sigla, Testo(u.titolo), email, u.inForza, u.visibilita});
        // The key is in lower case because ContenutoDi and CaricaDocumenti look people up with
        // toLower().
        persone.insert(identifier.toLower(), Persona{sigla, Testo(u.titolo)});
    }
    return persone;
}

// Loads the suppliers with their contacts, then the document categories. Neither depends on the
// demonstration user, so no name is replaced here.
void CaricaAnagrafiche(Connessione& cn)
{
    for (const FornitoreDemo& f : Fornitori) {
        Inserisci(cn, QStringLiteral("fornitori"),
                  {QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Indirizzo"),
                   QStringLiteral("CAP"), QStringLiteral("Comune"), QStringLiteral("Provincia"),
                   QStringLiteral("Telefono"), QStringLiteral("Fax"), QStringLiteral("email"),
                   QStringLiteral("PartitaIva"), QStringLiteral("CodiceFiscale")},
                  {Testo(f.codice), Testo(f.descrizione), Testo(f.indirizzo), Testo(f.cap), Testo(f.comune),
                   Testo(f.provincia), Testo(f.telefono), Testo(f.fax), Testo(f.email), Testo(f.partitaIva),
                   Testo(f.partitaIva)});
        // Empty parts are skipped, so a supplier without contacts adds no rows. "Ing. Paolo
        // Mazza;Geom. Rita Sala" adds two rows under F001.
        for (const QString& nome : Testo(f.contatti).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            Inserisci(cn, QStringLiteral("Contatti"), {QStringLiteral("Codice"), QStringLiteral("Nome")},
                      {Testo(f.codice), nome});
    }
    for (const EntitaDemo& e : Entita)
        Inserisci(cn, QStringLiteral("Entita"),
                  {QStringLiteral("Tipologia"), QStringLiteral("Attivita"), QStringLiteral("Visibilita")},
                  {Testo(e.tipologia), Testo(e.attivita), e.visibilita});
}

// Inserts the job orders first and then the phases that carry their numbers, with one DocRisorse
// row for each person assigned.
void CaricaCommesse(Connessione& cn, const QString& utenteDemo)
{
    for (const CommessaDemo& c : Commesse) {
        QString capo = Testo(c.capoCommessa);
        // The other entries already include a title, while a login name has none, so "Ing. " is
        // added here. It matches the title of the "@" row in Utenti.
        if (capo == Demo)
            capo = QStringLiteral("Ing. ") + NomeProprioDemo(utenteDemo);
        // The client is stored as the text of its description, not as its code, so the index in
        // Fornitori does not survive in the database.
        Inserisci(cn, QStringLiteral("Commesse"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("NrComme"), QStringLiteral("Anno"),
                   QStringLiteral("Descrizione"), QStringLiteral("Commitente"),
                   QStringLiteral("CapoCommessa"), QStringLiteral("RiferimentoOfferta"),
                   QStringLiteral("RiferimentoOrdine"), QStringLiteral("DataApe"), QStringLiteral("DataSca"),
                   QStringLiteral("OrdineVisibile"), QStringLiteral("LegUtente"), QStringLiteral("KeyWord")},
                  {c.nrProtocollo, Testo(c.nrComme), Testo(c.anno), Testo(c.descrizione),
                   Testo(Fornitori[c.committente].descrizione), capo, Testo(c.offerta), Testo(c.ordine),
                   Data(c.apertura), Data(c.scadenza), c.ordineVisibile, QString::fromLatin1(""),
                   Testo(c.keyWord)});
    }
    for (const FaseDemo& f : Fasi) {
        Inserisci(cn, QStringLiteral("DettCommMacroAttivita"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("CodMacroAttivita"),
                   QStringLiteral("Criticita"), QStringLiteral("DescrizioneMacroAttivita"),
                   QStringLiteral("DataFinePrevista"), QStringLiteral("DataFineEffettiva"),
                   QStringLiteral("Stato")},
                  {f.commessa, f.codice, f.criticita, Testo(f.descrizione), Data(f.finePrevista),
                   DataONulla(f.fineEffettiva), Testo(f.stato)});
        // The marker is replaced after the split, so a login name that contains ";" still counts
        // as one person.
        for (const QString& r : Testo(f.risorse).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            Inserisci(cn, QStringLiteral("DocRisorse"),
                      {QStringLiteral("Identifier"), QStringLiteral("CodMacroAttivita")},
                      {r == Demo ? utenteDemo : r, f.codice});
    }
}

// Supplies the body text of the templates built as letters. The switch names every enumerator and
// has no default, which lets the compiler warn when a new Contenuto is not handled here.
QString CorpoModello(Contenuto c)
{
    switch (c) {
    case Contenuto::LetteraCommessa:
    case Contenuto::Lettera:
        return QStringLiteral("Con riferimento a quanto in oggetto, si comunica quanto segue.");
    case Contenuto::FaxCommessa:
    case Contenuto::Fax:
        return QStringLiteral("Si trasmette a mezzo fax la presente comunicazione, che non sarà seguita "
                              "dall'originale salvo diversa indicazione.");
    case Contenuto::Consegna:
        return QStringLiteral(
            "Con la presente si consegnano gli elaborati di seguito elencati, relativi alla "
            "fase indicata della commessa in oggetto.");
    case Contenuto::Trasmissione:
        return QStringLiteral("Si trasmettono in allegato gli elaborati aggiornati secondo le osservazioni "
                              "ricevute; le modifiche sono evidenziate in revisione.");
    case Contenuto::RichiestaOfferta:
        return QStringLiteral("Si chiede cortesemente la Vs. migliore offerta per la fornitura descritta in "
                              "oggetto, da far pervenire entro quindici giorni dalla presente.");
    case Contenuto::Ordine:
        return QStringLiteral("Facendo seguito alla Vs. offerta, si conferma l'ordine alle condizioni "
                              "concordate. Si prega di restituire copia firmata per accettazione.");
    case Contenuto::Verbale:
        return QStringLiteral("Presenti: ______. Argomenti trattati e decisioni assunte: ______.");
    case Contenuto::Comunicazione:
        return QStringLiteral("Si informa tutto il personale di quanto indicato in oggetto.");
    // These kinds have no letter body: the first three have writers of their own and the last has
    // no file. They fall through to the empty result.
    case Contenuto::Mail:
    case Contenuto::Timbro:
    case Contenuto::Schema:
    case Contenuto::Libero:
        break;
    }
    return {};
}

// Heading printed in the template. The two plain letter kinds, and those that are not letters, get
// an empty string through the default branch, so a new Contenuto has no heading until it is added
// here.
QString TitoloModello(Contenuto c)
{
    switch (c) {
    case Contenuto::FaxCommessa:
    case Contenuto::Fax:
        return QStringLiteral("TRASMISSIONE VIA FAX");
    case Contenuto::Consegna:
        return QStringLiteral("LETTERA DI CONSEGNA");
    case Contenuto::Trasmissione:
        return QStringLiteral("TRASMISSIONE ELABORATI");
    case Contenuto::RichiestaOfferta:
        return QStringLiteral("RICHIESTA DI OFFERTA");
    case Contenuto::Ordine:
        return QStringLiteral("ORDINE");
    case Contenuto::Verbale:
        return QStringLiteral("VERBALE DI RIUNIONE");
    case Contenuto::Comunicazione:
        return QStringLiteral("COMUNICAZIONE INTERNA");
    default:
        return {};
    }
}

// Writes the template file of the given kind to the path and returns false when that fails. The
// default branch covers all the letter-like kinds, which share one layout and differ in heading,
// flags and body.
bool ScriviModello(Contenuto c, const QString& percorso)
{
    switch (c) {
    case Contenuto::Mail:
        return ScriviEml(percorso);
    case Contenuto::Timbro:
        return ScriviTimbro(percorso);
    case Contenuto::Schema:
        return ScriviSchemaFlusso(percorso);
    // There is nothing to write for this kind, and false would count as a failure; CaricaModelli
    // therefore moves on before it gets here.
    case Contenuto::Libero:
        return false;
    default:
        // The first flag is true for the two fax kinds. The second is true for every letter-like
        // kind except Lettera, Fax and Comunicazione, so a kind added later gets true unless it is
        // excluded here.
        return ScriviDocx(
            percorso,
            ModelloLettera(TitoloModello(c), c == Contenuto::Fax || c == Contenuto::FaxCommessa,
                           c != Contenuto::Lettera && c != Contenuto::Fax && c != Contenuto::Comunicazione,
                           CorpoModello(c)));
    }
}

// Inserts each template row, then creates its file in the given folder and stores it in that row.
void CaricaModelli(Connessione& cn, const QString& cartella)
{
    // Passed to the database as text in this form, not as a date value. Templates without a file
    // type get Null in its place.
    const QString revisione = QStringLiteral("15/01/2007 09:30");
    for (const auto& voce : Modelli) {
        const ModelloDemo& m = voce.m;
        Inserisci(cn, QStringLiteral("tbModelli"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("Codice"), QStringLiteral("Descrizione"),
                   QStringLiteral("DataRevisione"), QStringLiteral("TipoDoc"), QStringLiteral("Accessibile")},
                  {m.nrProtocollo, Testo(m.codice), Testo(m.descrizione),
                   *m.tipoDoc ? QVariant(revisione) : QVariant(QMetaType::fromType<QString>()),
                   Testo(m.tipoDoc), m.accessibile});
        // The row is already inserted at this point; only the file steps are skipped for the free
        // document.
        if (voce.contenuto == Contenuto::Libero)
            continue;
        // The number makes the name unique within the folder: template 8 is written to
        // modello8.docx.
        const QString percorso =
            QStringLiteral("%1/modello%2.%3").arg(cartella).arg(m.nrProtocollo).arg(Testo(m.tipoDoc));
        if (!ScriviModello(voce.contenuto, percorso))
            throw ErroreDatabase(
                QStringLiteral("Impossibile preparare il file del modello '%1'.").arg(Testo(m.codice)));
        CaricaFile(cn, percorso, QStringLiteral("tbModelli"), m.nrProtocollo);
    }
}

// Address block in three lines, the last one in the form "24121 Bergamo (BG)".
QStringList Indirizzo(const FornitoreDemo& f)
{
    return {Testo(f.descrizione), Testo(f.indirizzo),
            QStringLiteral("%1 %2 (%3)").arg(Testo(f.cap), Testo(f.comune), Testo(f.provincia))};
}

// Letterhead of the company. The order of the lines is relied upon: ContenutoDi takes the first as
// the company name and the second as its address when the company is the addressee.
const QStringList Intestazione = {QStringLiteral("DOVI INGEGNERIA S.p.A."),
                                  QStringLiteral("Via dell'Industria, 12 - 20121 Milano"),
                                  QStringLiteral("Tel. 02 5550100 - Fax 02 5550199")};

// Composes the letter shown in a document's file. Direction decides who is who: an outgoing
// document has the company's letterhead, the other party as addressee and the author's signature;
// an incoming one swaps the parties. The first document of 2005 is incoming, so it has the
// letterhead of the Provincia di Bergamo, is addressed to "Ing. Mario Rossi" and is signed "Ing.
// Paolo Mazza".
ContenutoDocumento ContenutoDi(const DocumentoDemo& d, const QString& etichetta, const QString& autore,
                               const QHash<QString, Persona>& persone)
{
    const FornitoreDemo& f = Fornitori[d.fornitore];
    const bool uscita = Testo(d.inOut) == QLatin1String("Out");
    ContenutoDocumento c;
    c.etichetta = etichetta;
    c.data = Data(d.data);
    c.riferimenti = Testo(d.riferimenti);
    c.oggetto = Testo(d.oggetto);
    // value() returns an empty Persona for an unknown login, in which case the name is printed
    // without a title.
    const Persona p = persone.value(autore.toLower());
    if (uscita) {
        c.intestazione = Intestazione;
        c.destinatario = Indirizzo(f);
        c.firma = (p.titolo.isEmpty() ? QString() : p.titolo + QLatin1Char(' ')) + NomeProprioDemo(autore);
    } else {
        c.intestazione = {Testo(f.descrizione),
                          Testo(f.indirizzo) + QStringLiteral(" - ") + Testo(f.cap) + QLatin1Char(' ') +
                              Testo(f.comune),
                          QStringLiteral("Tel. %1 - e-mail %2").arg(Testo(f.telefono), Testo(f.email))};
        c.destinatario = {Intestazione.first(),
                          QStringLiteral("alla c.a. di ") +
                              (p.titolo.isEmpty() ? QString() : p.titolo + QLatin1Char(' ')) +
                              NomeProprioDemo(autore),
                          Intestazione.at(1)};
        // Takes the part before the first ";", the contact that letters are addressed to. A
        // supplier without contacts would leave the signature empty.
        c.firma = Testo(f.contatti).section(QLatin1Char(';'), 0, 0);
    }
    c.righe = {QStringLiteral("Con riferimento all'oggetto, si comunica quanto segue."),
               c.oggetto +
                   QStringLiteral(": la documentazione relativa è disponibile presso i nostri uffici e "
                                  "resta a disposizione per ogni chiarimento."),
               QStringLiteral("Si prega di citare il presente riferimento nella corrispondenza successiva.")};
    return c;
}

// For each document inserts the record, the file with its type, and one row for each recipient.
// The autore and redattore logins have to be in persone for their initials to be filled in, so the
// users are loaded first.
void CaricaDocumenti(Connessione& cn, const QString& utenteDemo, const QHash<QString, Persona>& persone,
                     const QString& cartella)
{
    QHash<int, int> ultimo; // per year
    // Running key over all years, unlike the yearly number. 2005 has ten documents, so the first
    // of 2006 has key 11 and number 1, with the label 00001-2006.
    int chiave = 0;
    for (const DocumentoDemo& d : Documenti) {
        // The hash creates a missing year with 0, so the first document of each year gets 1.
        // Moving an entry within its year therefore changes the numbers and labels of its
        // neighbours.
        const int numero = ++ultimo[d.anno];
        const int nr = ++chiave;
        const QString etichetta = Etichetta(numero, d.anno);
        const QString autore = ConDemo(d.autore, utenteDemo);
        const QString redattore = ConDemo(d.redattore, utenteDemo);
        const QDate dataRic = Data(d.data);
        const bool uscita = Testo(d.inOut) == QLatin1String("Out");
        // No job order is the empty text, not Null.
        QString nrComme = QString::fromLatin1(""), annoComme = QString::fromLatin1("");
        // The minus one turns the protocol number into a position: 9 reads Commesse[8], which is
        // job order 0001 of 2007.
        if (d.commessa > 0) {
            nrComme = Testo(Commesse[d.commessa - 1].nrComme);
            annoComme = Testo(Commesse[d.commessa - 1].anno);
        }
        // The date of an incoming document is set three days before its receipt, so one received
        // on 2005-01-12 is dated 2005-01-09. An outgoing document has the same date in both
        // columns.
        Inserisci(cn, QStringLiteral("TbDocumenti"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("Numero"), QStringLiteral("Anno"),
                   QStringLiteral("InOut"), QStringLiteral("DataRic"), QStringLiteral("DataDoc"),
                   QStringLiteral("NumeroCommessa"), QStringLiteral("AnnoCommessa"), QStringLiteral("Autore"),
                   QStringLiteral("SA"), QStringLiteral("Redattore"), QStringLiteral("SR"),
                   QStringLiteral("Mittente"), QStringLiteral("Riferimenti"), QStringLiteral("Oggetto"),
                   QStringLiteral("Tipologia"), QStringLiteral("Attivita"), QStringLiteral("Annotazioni"),
                   QStringLiteral("NoteSystemManager")},
                  {nr, numero, d.anno, Testo(d.inOut), dataRic, uscita ? dataRic : dataRic.addDays(-3),
                   nrComme, annoComme, autore, persone.value(autore.toLower()).sigla.toUpper(), redattore,
                   persone.value(redattore.toLower()).sigla, Testo(Fornitori[d.fornitore].descrizione),
                   Testo(d.riferimenti), Testo(d.oggetto), Testo(d.tipologia), Testo(d.attivita), QString(),
                   QString()});

        const QString formato = Testo(d.formato);
        // The row is created without its content, and CaricaFile below adds the file to it by the
        // same key.
        Inserisci(cn, QStringLiteral("TbBinary"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("Nome"), QStringLiteral("TipoDoc")},
                  {nr, etichetta, formato});
        const ContenutoDocumento contenuto = ContenutoDi(d, etichetta, autore, persone);
        const QString percorso = QStringLiteral("%1/%2.%3").arg(cartella, etichetta, formato);
        // Any format other than tif and docx goes to the PDF writer, whatever the extension says,
        // so a further format needs its own branch here.
        const bool scritto = formato == QLatin1String("tif")    ? ScriviTiffDocumento(percorso, contenuto)
                             : formato == QLatin1String("docx") ? ScriviDocxDocumento(percorso, contenuto)
                                                                : ScriviPdfDocumento(percorso, contenuto);
        if (!scritto)
            throw ErroreDatabase(
                QStringLiteral("Impossibile preparare il file del documento %1.").arg(etichetta));
        CaricaFile(cn, percorso, QStringLiteral("TbBinary"), nr);

        // One row for each recipient. "anna ferrari:C:L:1" becomes Per conoscenza, Letto and
        // deleted; "mario rossi:U:L" becomes Urgente, Letto and not deleted.
        for (const QString& voce : Testo(d.distribuzione).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // The fields are read with value(), which returns an empty string for a missing one,
            // so the optional fourth field can be left out without an index error.
            const QStringList campi = voce.split(QLatin1Char(':'));
            // Replaced only after both splits, so a ":" or ";" in the login name cannot shift the
            // fields.
            const QString utente = campi.value(0) == Demo ? utenteDemo : campi.value(0);
            const QString tipo = campi.value(1) == QLatin1String("U") ? QStringLiteral("Urgente")
                                                                      : QStringLiteral("Per conoscenza");
            const QString codiceStato = campi.value(2);
            // Anything but L and N is stored unchanged. This is how spellings such as "Non Letto"
            // get into the data next to "Non letto", so normalising them here would change the
            // set.
            const QString stato = codiceStato == QLatin1String("L")   ? QStringLiteral("Letto")
                                  : codiceStato == QLatin1String("N") ? QStringLiteral("Non letto")
                                                                      : codiceStato;
            Inserisci(cn, QStringLiteral("DocInviati"),
                      {QStringLiteral("Utente"), QStringLiteral("Numero"), QStringLiteral("Anno"),
                       QStringLiteral("Tipo"), QStringLiteral("Stato"), QStringLiteral("Eliminato")},
                      {utente, numero, d.anno, tipo, stato, campi.value(3) == QLatin1String("1") ? 1 : 0});
        }
    }
}

} // namespace

// Returns a random password of the requested length, or an empty string when libsodium cannot be
// initialised or the length is not positive.
QString PasswordCasuale(int lunghezza)
{
    // Leaves out I, O, l, 0 and 1, which are easily confused when a password is read from a list
    // and typed in.
    static const char alfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    // May be called repeatedly: libsodium returns 1 when it is already initialised, and only a
    // negative result is a failure.
    if (sodium_init() < 0)
        return {};
    QString risultato;
    // randombytes_uniform draws an index without the bias a plain modulo would bring. One is
    // subtracted from sizeof to exclude the terminating zero, which leaves 57 characters with
    // indexes 0 to 56.
    for (int i = 0; i < lunghezza; ++i)
        risultato += QLatin1Char(alfabeto[randombytes_uniform(sizeof(alfabeto) - 1)]);
    return risultato;
}

// Rows inserted with explicit keys do not advance a PostgreSQL sequence, so the next automatic key
// would collide with an existing row. This moves each sequence past the highest key in use and has
// to run after the inserts. Other engines are left untouched.
void AllineaSequenze(Connessione& cn)
{
    if (cn.motore() != Motore::PostgreSQL)
        return;
    // With false as the third argument, setval makes the next generated key exactly the given
    // value: 13 after the 12 job orders, 1 for an empty table. The bound names are in lower case
    // because PostgreSQL folds unquoted identifiers that way and pg_get_serial_sequence takes the
    // column name literally.
    for (const Tabella& t : TabelleDovi())
        for (const Colonna& c : t.colonne)
            if (c.tipo == TipoColonna::Chiave)
                // Names come from the schema description, never from outside.
                ValoreSingolo(cn,
                              Sql(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                                 "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false) AS Elem")
                                      .arg(t.nome, c.nome),
                                  {t.nome.toLower(), c.nome.toLower()}));
}

// Loads the whole set for the given login name and returns the clear passwords of the users in
// force. The caller has to keep or show that list, because the database holds only hashes. The
// keys are fixed, so the tables must not already contain rows with the same ones.
QList<PasswordDemo> CaricaDatiDemo(Connessione& cn, const QString& utenteDemo)
{
    // Holds the generated files until they are stored. QTemporaryDir deletes the folder on leaving
    // the function, also when an exception is thrown, so no path into it may be kept.
    QTemporaryDir cartella;
    if (!cartella.isValid())
        throw ErroreDatabase(
            QStringLiteral("Impossibile creare una cartella temporanea per i file dimostrativi."));
    QList<PasswordDemo> password;
    // All or nothing; inside the caller's transaction, a part of it.
    Transazione t(cn);
    // Has to come before the documents, which take initials and titles from its result.
    const QHash<QString, Persona> persone = CaricaUtenti(cn, utenteDemo, password);
    CaricaAnagrafiche(cn);
    CaricaCommesse(cn, utenteDemo);
    CaricaModelli(cn, cartella.path());
    CaricaDocumenti(cn, utenteDemo, persone, cartella.path());
    // Kept after the last insert so that it sees the final maximum keys. PostgreSQL does not undo
    // setval on rollback, which is another reason to leave it until everything else has succeeded.
    AllineaSequenze(cn);
    // Reached only when no loader has thrown; the passwords are returned after the confirmation,
    // so a caller never receives a list for users that were not stored.
    t.Conferma();
    return password;
}
