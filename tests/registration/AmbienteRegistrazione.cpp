/*
 * Fills a test database with a small fixed register and logs a user in, so that a test starts from
 * known rows. The constructor runs one INSERT per row through Inserisci on CnPrincipale, and
 * RigheLavoro reads the working rows back as text that a test can compare. The login goes into
 * globals before the database is checked, so it holds even when the engine is not ready and the
 * tables stay empty.
 */
#include "registration/AmbienteRegistrazione.h"

#include "common/Installazione.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Utente.h"
#include "registration/Inserimento.h"

#include <QDate>

const QString Descrizione60 = QString(20, u'a') + QString(20, u'b') + QString(20, u'c');
// 40 + 5 + 16 = 61 characters, one more than Descrizione60. The marker takes offsets 40 to 44, and
// the different letters around it show where a text was cut.
const QString Descrizione61 = QString(40, u'x') + QStringLiteral("MEZZO") + QString(16, u'y');

// The values must match the columns in number and order, as they are paired by position alone.
// Table and column names enter the statement as they are, while each value passes through V.
void Inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori)
{
    // The two-argument arg() fills both places in one pass, so a "%" in the table name is not
    // expanded again.
    Sql sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(tabella, colonne.join(u',')));
    // The comma goes before each value but the first: two values give "(v1,v2)".
    for (qsizetype i = 0; i < valori.size(); ++i)
        sql += (i ? Sql(",") : Sql()) + V(valori.at(i));
    Esegui(CnPrincipale, sql + Sql(")"));
}

QStringList RigheLavoro()
{
    QStringList righe;
    Recordset rs;
    // The ORDER BY makes the list independent of the order in which an engine returns the rows; an
    // empty table gives an empty list.
    ApriRecordset(rs, CnPrincipale,
                  Sql("SELECT NrProtocollo, DoviLoginName, WindowsLoginName, Stato FROM tbControlli "
                      "ORDER BY NrProtocollo, DoviLoginName"));
    for (; !rs.Fine(); rs.Avanti())
        righe << QStringList{rs.Testo(QStringLiteral("NrProtocollo")), rs.Testo(QStringLiteral("DoviLoginName")),
                             rs.Testo(QStringLiteral("WindowsLoginName")), rs.Testo(QStringLiteral("Stato"))}
                     .join(u'|');
    rs.Chiudi();
    return righe;
}

Inserimento& CaricaFinestra()
{
    return Inserimento::Corrente();
}

// With no operating-system name given, it is the program user without spaces: "mario rossi"
// becomes "mariorossi". remove() changes its string in place, hence the copy.
void AmbienteRegistrazione::Accedi(const QString& utente, const QString& windows)
{
    UtenteCorrente = utente;
    UtenteWindows = windows.isEmpty() ? QString(utente).remove(u' ') : windows;
}

// db is declared last in the struct, so it is opened after the other members are built and goes
// before them.
AmbienteRegistrazione::AmbienteRegistrazione(Motore motore, const QString& utente) : db(motore)
{
    Installazione::Corrente().ImpiegatoSegreteria = QStringLiteral("protocollo");
    Accedi(utente);
    // Without a ready database no row is inserted, and the test has to look at db.Pronto() itself.
    if (!db.Pronto())
        return;
    const QStringList colUtenti{QStringLiteral("ID"), QStringLiteral("Identifier"), QStringLiteral("UF"),
                                QStringLiteral("Sigla"), QStringLiteral("InForza"), QStringLiteral("Visibilita")};
    Inserisci(QStringLiteral("Utenti"), colUtenti, {1, "amministratore", "AMM", "ADM", 1, 1});
    Inserisci(QStringLiteral("Utenti"), colUtenti, {2, "Segreteria", "SCA", "SEG", 1, 1});
    Inserisci(QStringLiteral("Utenti"), colUtenti, {3, "mario rossi", "AUR", "ab", 1, 1});
    Inserisci(QStringLiteral("Utenti"), colUtenti, {4, "laura bianchi", "DLC", "CD", 1, 2});
    // The one user with InForza at 0.
    Inserisci(QStringLiteral("Utenti"), colUtenti, {5, "giorgio costa", "ITM", "GC", 0, 2});
    const QStringList colEntita{QStringLiteral("Tipologia"), QStringLiteral("Attivita"), QStringLiteral("Visibilita")};
    Inserisci(QStringLiteral("Entita"), colEntita, {"Clienti", "Offerte", 1});
    Inserisci(QStringLiteral("Entita"), colEntita, {"Clienti", "Verbali", 2});
    Inserisci(QStringLiteral("Entita"), colEntita, {"Fornitori", "Ordini", 3});
    const QStringList colCommesse{QStringLiteral("NrProtocollo"), QStringLiteral("NrComme"), QStringLiteral("Anno"),
                                  QStringLiteral("Descrizione")};
    Inserisci(QStringLiteral("Commesse"), colCommesse, {1, "0012", "2007", Descrizione60});
    Inserisci(QStringLiteral("Commesse"), colCommesse, {2, "1005", "2006", Descrizione61});
    // The apostrophe makes this text depend on the quoting done by V, as does the document's note
    // below.
    Inserisci(QStringLiteral("Commesse"), colCommesse, {3, "0007", "2007", "Ponte sull'Adda"});
    const QStringList colFornitori{QStringLiteral("Codice"), QStringLiteral("Descrizione")};
    Inserisci(QStringLiteral("fornitori"), colFornitori, {"F1", "Comune di Crema"});
    Inserisci(QStringLiteral("fornitori"), colFornitori, {"F2", "Logistica Padana"});

    // Eighteen columns and eighteen values, paired by position. Job order 1005 of 2006 is the one
    // with the 61-character description, and "Clienti"/"Verbali" is the type row with Visibilita
    // 2.
    Inserisci(QStringLiteral("TbDocumenti"),
              {QStringLiteral("NrProtocollo"), QStringLiteral("Numero"), QStringLiteral("Anno"), QStringLiteral("InOut"),
               QStringLiteral("DataRic"), QStringLiteral("DataDoc"), QStringLiteral("NumeroCommessa"),
               QStringLiteral("AnnoCommessa"), QStringLiteral("Autore"), QStringLiteral("SA"),
               QStringLiteral("Redattore"), QStringLiteral("SR"), QStringLiteral("Mittente"),
               QStringLiteral("Riferimenti"), QStringLiteral("Oggetto"), QStringLiteral("Tipologia"),
               QStringLiteral("Attivita"), QStringLiteral("NoteSystemManager")},
              {ChiaveDocumento, 12, 2011, "Out", QDate(2011, 2, 1), QDate(2011, 1, 28), "1005", "2006", "Mario Rossi",
               "AB", "laura bianchi", "CD", "Comune di Crema", "Rif. 3/2011", "Consegna elaborati", "Clienti",
               "Verbali", "Visto dall'amministratore"});
    // Joined to the document by the same key; the name is its number padded to five digits, then
    // the year.
    Inserisci(QStringLiteral("TbBinary"), {QStringLiteral("NrProtocollo"), QStringLiteral("Nome"), QStringLiteral("TipoDoc")},
              {ChiaveDocumento, "00012-2011", "pdf"});
    // Recipients carry the document's number and year, not its key, so both must match to find
    // them.
    const QStringList colInviati{QStringLiteral("Utente"), QStringLiteral("Numero"), QStringLiteral("Anno"),
                                 QStringLiteral("Tipo"), QStringLiteral("Stato"), QStringLiteral("Eliminato")};
    Inserisci(QStringLiteral("DocInviati"), colInviati, {"laura bianchi", 12, 2011, "Urgente", "Non letto", 0});
    Inserisci(QStringLiteral("DocInviati"), colInviati, {"Segreteria", 12, 2011, "Per conoscenza", "Letto", 1});
    // Another document's recipient, which must not show.
    Inserisci(QStringLiteral("DocInviati"), colInviati, {"amministratore", 12, 2010, "Urgente", "Letto", 0});
}

AmbienteRegistrazione::~AmbienteRegistrazione()
{
    // The windows and the document go while the database they read is still there.
    ReimpostaProgramma();
}
