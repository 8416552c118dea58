/*
 * Builds the SQL statements of the registration: the work rows in tbControlli, the documents with
 * their files and recipients, the models, the suppliers and the lists that fill the window.
 * Nothing is executed here; the functions return an Sql whose values go in through V(), while
 * table and column names come from fixed text. Queries meant for a single value name their column
 * Elem. A work row starts as a reservation, is renumbered once the document has its key and is
 * deleted on release; the statements that change or release it share one condition on number and
 * both login names.
 */
#include "registration/QueryRegistrazione.h"

#include "data/Dati.h"
#include "data/Utente.h"
#include "joborders/QueryCommesse.h"
#include "registration/Documento.h"

#include <QDate>

namespace QueryRegistrazione {

// Ties a work row to its holder: the number alone is not enough, both login names must match.
// Updates, renumbering and release use it, so they change no row when somebody else holds the
// number.
Sql CondizioneRigaLavoro(qint64 nrProtocollo)
{
    return Sql("NrProtocollo = ") + V(nrProtocollo) + Sql(" AND DoviLoginName = ") + V(UtenteCorrente) +
           Sql(" AND WindowsLoginName = ") + V(UtenteWindows);
}

// Number 0 stands for a document without a key yet. Several users may have such a row, so the
// search is narrowed to the current one; any other number is looked up whoever holds it.
Sql SqlStatoDocumento(qint64 nrProtocollo)
{
    if (nrProtocollo != 0)
        return Sql("SELECT Stato AS Elem FROM tbControlli WHERE NrProtocollo = ") + V(nrProtocollo);
    return Sql("SELECT Stato AS Elem FROM tbControlli WHERE ") + CondizioneRigaLavoro(0);
}

// Unlike the conditions on the user's own row, this finds the number under any holder.
Sql SqlRigaLavoroEsistente(qint64 nrProtocollo)
{
    return Sql("SELECT NrProtocollo AS Elem FROM tbControlli WHERE NrProtocollo = ") + V(nrProtocollo);
}

namespace {

// The order must stay that of the columns in InserimentoRigaLavoro, since the values are matched
// by position.
Sql ValoriRigaLavoro(qint64 nrProtocollo, const QString& dovi, const QString& windows, const QString& stato,
                     const QString& distribuzione, const QString& ultimaOperazione)
{
    return V(nrProtocollo) + Sql(",") + V(dovi) + Sql(",") + V(windows) + Sql(",") + V(stato) + Sql(",") +
           V(distribuzione) + Sql(",") + V(ultimaOperazione);
}

const Sql InserimentoRigaLavoro(
    "INSERT INTO tbControlli (NrProtocollo,DoviLoginName,WindowsLoginName,Stato,Distribuzione,LastOperation) ");

} // namespace

Sql SqlInserisciRigaLavoro(qint64 nrProtocollo, const QString& dovi, const QString& windows, const QString& stato,
                           const QString& distribuzione, const QString& ultimaOperazione)
{
    return InserimentoRigaLavoro + Sql("VALUES (") +
           ValoriRigaLavoro(nrProtocollo, dovi, windows, stato, distribuzione, ultimaOperazione) + Sql(")");
}

// Adds the row unless the number already has one. If it has, the SELECT yields no row and the
// statement inserts nothing without raising an error, so success shows in the number of rows
// written.
Sql SqlInserisciRigaLavoroSeLibera(qint64 nrProtocollo, const QString& dovi, const QString& windows,
                                   const QString& stato, const QString& distribuzione,
                                   const QString& ultimaOperazione)
{
    // The values are cast so that PostgreSQL knows their types outside a VALUES list.
    return InserimentoRigaLavoro + Sql("SELECT CAST(") + V(nrProtocollo) + Sql(" AS INTEGER), CAST(") + V(dovi) +
           Sql(" AS TEXT), CAST(") + V(windows) + Sql(" AS TEXT), CAST(") + V(stato) + Sql(" AS TEXT), CAST(") +
           V(distribuzione) + Sql(" AS TEXT), CAST(") + V(ultimaOperazione) +
           Sql(" AS TEXT) WHERE NOT EXISTS (SELECT 1 FROM tbControlli WHERE NrProtocollo = ") + V(nrProtocollo) +
           Sql(")");
}

// A column name cannot be passed as a value, so it is chosen between two fixed texts. The
// comparison ignores case, and a name other than "Distribuzione" ends up as "Stato".
Sql SqlAggiornaRigaLavoro(qint64 nrProtocollo, const QString& colonna, const QString& valore)
{
    // Only the two columns the document writes one at a time; anything else is refused by the caller.
    const QString nome = colonna.compare(QLatin1String("Distribuzione"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("Distribuzione")
                             : QStringLiteral("Stato");
    return Sql(QStringLiteral("UPDATE tbControlli SET %1 = ").arg(nome)) + V(valore) + Sql(" WHERE ") +
           CondizioneRigaLavoro(nrProtocollo);
}

// State, distribution and last operation change in one statement, so no reader sees a new state
// with the old distribution.
Sql SqlAggiornaRigaLavoroModello(qint64 nrProtocollo, const QString& stato, const QString& distribuzione,
                                 const QString& ultimaOperazione)
{
    return Sql("UPDATE tbControlli SET Stato = ") + V(stato) + Sql(", Distribuzione = ") + V(distribuzione) +
           Sql(", LastOperation = ") + V(ultimaOperazione) + Sql(" WHERE ") + CondizioneRigaLavoro(nrProtocollo);
}

// Deleting the row is what frees the number. If the user does not hold it, the statement removes
// nothing.
Sql SqlRilasciaRigaLavoro(qint64 nrProtocollo)
{
    return Sql("DELETE FROM tbControlli WHERE ") + CondizioneRigaLavoro(nrProtocollo);
}

// Several rows can come back, so a caller that wants one model takes the first. CASE gives 0 to
// the user's own and 1 to the others, whose order among themselves is left open.
Sql SqlModello(const QString& nomeModello, const QString& autoreModelli)
{
    // Users may each keep a model of the same name: the user's own comes first.
    return Sql("SELECT * FROM tbDocumenti_Models WHERE Model_Name = ") + V(nomeModello) +
           Sql(" ORDER BY CASE WHEN Model_Author = ") + V(autoreModelli) + Sql(" THEN 0 ELSE 1 END");
}

Sql SqlDocumento(qint64 nrProtocollo)
{
    return Sql("SELECT * FROM tbDocumenti WHERE NrProtocollo = ") + V(nrProtocollo);
}

Sql SqlTipoDocFile(qint64 nrProtocollo)
{
    return Sql("SELECT TipoDoc FROM tbBinary WHERE NrProtocollo = ") + V(nrProtocollo);
}

Sql SqlAggiornaTipoDocFile(qint64 nrProtocollo, const QString& tipoDoc)
{
    return Sql("UPDATE tbBinary SET TipoDoc = ") + V(tipoDoc) + Sql(" WHERE NrProtocollo = ") + V(nrProtocollo);
}

// DocInviati knows a document by Numero and Anno, not by NrProtocollo, hence the join. Recipients
// marked Eliminato are returned too, with their flag.
Sql SqlDistribuzioneDocumento(qint64 nrProtocollo)
{
    return Sql("SELECT i.Utente, i.Tipo, i.Stato, i.Eliminato FROM DocInviati i INNER JOIN tbDocumenti d "
               "ON i.Numero = d.Numero AND i.Anno = d.Anno WHERE d.NrProtocollo = ") +
           V(nrProtocollo) + Sql(" ORDER BY i.Utente");
}

Sql SqlDescrizioneCommessa(const QString& codice)
{
    return Sql("SELECT Descrizione AS Elem FROM Commesse WHERE ") + QueryCommesse::SqlCodiceCommessa() + Sql(" = ") + V(codice);
}

// The reading level of a type and activity pair. AggiungiDestinatario compares it with the user's
// own through SqlUtenteAbilitato.
Sql SqlVisibilita(const QString& tipologia, const QString& attivita)
{
    return Sql("SELECT Visibilita AS Elem FROM Entita WHERE Tipologia = ") + V(tipologia) +
           Sql(" AND Attivita = ") + V(attivita);
}

Sql SqlModelliUtente(const QString& autoreModelli)
{
    return Sql("SELECT Model_Name AS Elem FROM TbDocumenti_Models WHERE Model_Author = ") + V(autoreModelli) +
           Sql(" ORDER BY Model_Name");
}

// Builds codes such as "12-2024", newest first. The sort uses the two columns and not the joined
// text, in which "9-2024" would come after "10-2024" whatever the numbers say.
Sql SqlElencoCommesse()
{
    return Sql("SELECT CAST(NrComme AS TEXT) || '-' || CAST(Anno AS TEXT) AS Elem FROM Commesse "
               "ORDER BY Anno DESC, NrComme DESC");
}

Sql SqlUtentiInForza()
{
    return Sql("SELECT DISTINCT Identifier AS Elem FROM Utenti WHERE InForza = 1 ORDER BY Identifier");
}

Sql SqlElencoFornitori()
{
    return Sql("SELECT Descrizione AS Elem FROM Fornitori ORDER BY Descrizione");
}

// Entita has a row for each type and activity pair, so a type with three activities would appear
// three times without DISTINCT.
Sql SqlElencoTipologie()
{
    return Sql("SELECT DISTINCT Tipologia AS Elem FROM Entita ORDER BY Tipologia");
}

Sql SqlElencoAttivita(const QString& tipologia)
{
    return Sql("SELECT Attivita AS Elem FROM Entita WHERE Tipologia = ") + V(tipologia) +
           Sql(" ORDER BY Attivita");
}

// An existence test: a type with several activities gives several equal rows, and no row means
// that it is unknown.
Sql SqlTipologiaEsistente(const QString& tipologia)
{
    return Sql("SELECT Tipologia AS Elem FROM Entita WHERE Tipologia = ") + V(tipologia);
}

// The activity is checked within its type, since the same name under another type does not count.
Sql SqlAttivitaEsistente(const QString& attivita, const QString& tipologia)
{
    return Sql("SELECT Attivita AS Elem FROM Entita WHERE Attivita = ") + V(attivita) +
           Sql(" AND Tipologia = ") + V(tipologia);
}

Sql SqlIdUtente(const QString& identifier)
{
    return Sql("SELECT ID AS Elem FROM Utenti WHERE Identifier = ") + V(identifier);
}

Sql SqlSiglaUtente(const QString& identifier)
{
    return Sql("SELECT Sigla AS Elem FROM Utenti WHERE Identifier = ") + V(identifier);
}

Sql SqlCodiceFornitore(const QString& descrizione)
{
    return Sql("SELECT Codice AS Elem FROM fornitori WHERE Descrizione = ") + V(descrizione);
}

// Numbers restart with each year. With 41 as the highest the result is 42; in a year without
// documents MAX gives NULL, COALESCE turns it into 0 and the first number is 1. The query reserves
// nothing: the number is taken when the document is inserted.
Sql SqlProssimoNumero(int anno)
{
    return Sql("SELECT COALESCE(MAX(Numero), 0) + 1 AS Elem FROM tbDocumenti WHERE Anno = ") + V(anno);
}

namespace {

// A date of the record ("dd/MM/yyyy") as the column takes it; none stays Null.
QVariant ValoreData(const QString& testo)
{
    const QDate data = DataDaTesto(testo);
    return data.isValid() ? QVariant(data) : QVariant();
}

} // namespace

// Columns and values are matched by position, sixteen of each, so a new field must go into both
// lists at the same place. NrProtocollo is not among them and is read back with
// SqlChiaveDocumento. The job order code is split into number and year by CommessaPart.
Sql SqlInserisciDocumento(const DatiDocumento& d, int numero, int anno)
{
    return Sql("INSERT INTO TbDocumenti (Numero,Anno,InOut,DataRic,DataDoc,NumeroCommessa,AnnoCommessa,Autore,SA,"
               "Redattore,SR,Mittente,Riferimenti,Oggetto,Tipologia,Attivita) VALUES (") +
           UnisciSql({V(numero), V(anno), V(d.InOut), V(ValoreData(d.DataRic)), V(ValoreData(d.DataDoc)),
                      V(Documento::CommessaPart(d.Commessa, QStringLiteral("Numero"))),
                      V(Documento::CommessaPart(d.Commessa, QStringLiteral("Anno"))), V(d.Autore), V(d.SA),
                      V(d.Redattore), V(d.SR), V(d.Mittente), V(d.Riferimenti), V(d.Oggetto), V(d.Tipologia),
                      V(d.Attivita)},
                     QStringLiteral(",")) +
           Sql(")");
}

// Finds the key of a document just inserted through the number and year it was given.
Sql SqlChiaveDocumento(int numero, int anno)
{
    return Sql("SELECT NrProtocollo AS Elem FROM tbDocumenti WHERE Numero = ") + V(numero) + Sql(" AND Anno = ") +
           V(anno);
}

// Moves the user's row from number `da` to the document's key. WHERE still looks for the old
// number while SET writes the new one, so after this the row answers only to `chiave`.
Sql SqlRinumeraRigaLavoro(qint64 da, qint64 chiave, const QString& stato, const QString& distribuzione,
                          const QString& ultimaOperazione)
{
    // The reserved row is held under the login names as they are, not in the capitalised form shown.
    return Sql("UPDATE tbControlli SET NrProtocollo = ") + V(chiave) + Sql(", DoviLoginName = ") +
           V(UtenteCorrente) + Sql(", WindowsLoginName = ") + V(UtenteWindows) + Sql(", Stato = ") + V(stato) +
           Sql(", Distribuzione = ") + V(distribuzione) + Sql(", LastOperation = ") + V(ultimaOperazione) +
           Sql(" WHERE ") + CondizioneRigaLavoro(da);
}

// The count is above 0 only if the document has this key, number and year and the user's work row
// carries the same key and last operation. If either half is missing, the result is 0.
Sql SqlPrenotazioneRegistrata(qint64 chiave, int numero, int anno, const QString& ultimaOperazione)
{
    return Sql("SELECT COUNT(*) AS Elem FROM tbControlli c INNER JOIN TbDocumenti d ON d.NrProtocollo = "
               "c.NrProtocollo WHERE c.NrProtocollo = ") +
           V(chiave) + Sql(" AND d.Numero = ") + V(numero) + Sql(" AND d.Anno = ") + V(anno) +
           Sql(" AND c.DoviLoginName = ") + V(UtenteCorrente) + Sql(" AND c.WindowsLoginName = ") +
           V(UtenteWindows) + Sql(" AND c.LastOperation = ") + V(ultimaOperazione);
}

// Writes key and name alone; TipoDoc is set by SqlAggiornaTipoDocFile, which needs this row to
// exist.
Sql SqlInserisciFileDocumento(qint64 chiave, const QString& nome)
{
    return Sql("INSERT INTO tbBinary (NrProtocollo,Nome) VALUES (") + V(chiave) + Sql(",") + V(nome) + Sql(")");
}

// Rewrites the document under its key. Numero and Anno are left out, so a document keeps the
// number it was registered with, while the two note fields that the insert does not write are
// included.
Sql SqlRiscriviDocumento(const DatiDocumento& d)
{
    // Keeps each column next to its value, so here, unlike in the insert, the order of the list
    // does not matter.
    const auto campo = [](const char* nome, const QVariant& valore) { return Sql(nome) + Sql(" = ") + V(valore); };
    return Sql("UPDATE TbDocumenti SET ") +
           UnisciSql({campo("DataRic", ValoreData(d.DataRic)), campo("DataDoc", ValoreData(d.DataDoc)),
                      campo("InOut", d.InOut),
                      campo("NumeroCommessa", Documento::CommessaPart(d.Commessa, QStringLiteral("Numero"))),
                      campo("AnnoCommessa", Documento::CommessaPart(d.Commessa, QStringLiteral("Anno"))),
                      campo("Autore", d.Autore), campo("SA", d.SA), campo("Redattore", d.Redattore),
                      campo("SR", d.SR), campo("Mittente", d.Mittente), campo("Riferimenti", d.Riferimenti),
                      campo("Oggetto", d.Oggetto), campo("Tipologia", d.Tipologia), campo("Attivita", d.Attivita),
                      campo("Annotazioni", d.Annotazioni), campo("NoteSystemManager", d.NoteSystemManager)},
                     QStringLiteral(", ")) +
           Sql(" WHERE NrProtocollo = ") + V(d.NrProtocollo);
}

// Removes all recipients of a document. Number and year arrive as text; toInt() makes 0 of an
// empty or non-numeric one.
Sql SqlCancellaDistribuzione(const QString& numero, const QString& anno)
{
    return Sql("DELETE FROM DocInviati WHERE Numero = ") + V(numero.toInt()) + Sql(" AND Anno = ") + V(anno.toInt());
}

// A recipient starts with Eliminato at 0. Nothing here prevents a second row for the same person,
// so a list written anew needs SqlCancellaDistribuzione first.
Sql SqlInserisciDestinatario(const QString& utente, const QString& numero, const QString& anno, const QString& tipo,
                             const QString& stato)
{
    return Sql("INSERT INTO DocInviati (Utente,Numero,Anno,Tipo,Stato,Eliminato) VALUES (") +
           UnisciSql({V(utente), V(numero.toInt()), V(anno.toInt()), V(tipo), V(stato), V(0)}, QStringLiteral(",")) +
           Sql(")");
}

// Marks the editor's own copy as read and removed. It changes an existing row, so it has to follow
// the insertion of the recipients, and does nothing if the editor is not among them.
Sql SqlCopiaRedattore(const QString& redattore, const QString& numero, const QString& anno)
{
    return Sql("UPDATE DocInviati SET Stato = 'Letto', Eliminato = 1 WHERE Utente = ") + V(redattore) +
           Sql(" AND Numero = ") + V(numero.toInt()) + Sql(" AND Anno = ") + V(anno.toInt());
}

// Copies the document into tbDocumentiEliminati together with who removed it and the file type. It
// reads tbDocumenti and tbBinary, so it must run before the two deletions below. The LEFT JOIN
// keeps a document that has no file; its TipoDoc is then NULL.
Sql SqlRegistraEliminato(qint64 chiave, const QString& utente, const QString& ultimaOperazione)
{
    const Sql colonne("NrProtocollo,Numero,Anno,InOut,DataRic,DataDoc,Autore,SA,Redattore,SR,NumeroCommessa,"
                      "AnnoCommessa,Riferimenti,Oggetto,Tipologia,Attivita,Annotazioni,NoteSystemManager");
    // The one list of columns serves both halves. "NrProtocollo,Numero,Anno" becomes
    // "d.NrProtocollo,d.Numero,d.Anno": the first prefix stands in the literal, the others come
    // from the join. Without them NrProtocollo would be ambiguous, as tbBinary has it too.
    return Sql("INSERT INTO tbDocumentiEliminati (") + colonne + Sql(",LegUtente,TipoDoc,LastOperation) SELECT d.") +
           Sql(colonne.Testo().split(u',').join(QStringLiteral(",d."))) + Sql(", CAST(") + V(utente) +
           Sql(" AS TEXT), b.TipoDoc, CAST(") + V(ultimaOperazione) +
           Sql(" AS TEXT) FROM tbDocumenti d LEFT JOIN tbBinary b ON b.NrProtocollo = d.NrProtocollo "
               "WHERE d.NrProtocollo = ") +
           V(chiave);
}

Sql SqlCancellaDocumento(qint64 chiave)
{
    return Sql("DELETE FROM tbDocumenti WHERE NrProtocollo = ") + V(chiave);
}

Sql SqlCancellaFileDocumento(qint64 chiave)
{
    return Sql("DELETE FROM tbBinary WHERE NrProtocollo = ") + V(chiave);
}

// Returns the template's number, the value that ComponiDocumento hands to Compose.
Sql SqlTemplateCodice(const QString& codice)
{
    return Sql("SELECT NrProtocollo AS Elem FROM tbModelli WHERE Codice = ") + V(codice);
}

Sql SqlTemplateDescrizione(const QString& descrizione)
{
    return Sql("SELECT NrProtocollo AS Elem FROM tbModelli WHERE Descrizione = ") + V(descrizione);
}

// A search by beginning: "Ross" finds "Rossi". The "%" is added after TestoPerLike has treated the
// text, so it stays a wildcard. In SQL the escape character is a single backslash, doubled here
// for C++ alone.
Sql SqlFornitoriSimili(const QString& radice)
{
    return Sql("SELECT DISTINCT Descrizione, Codice FROM Fornitori WHERE Descrizione LIKE ") +
           V(TestoPerLike(radice, false) + u'%') + Sql(" ESCAPE '\\' ORDER BY Descrizione");
}

// An empty filter lists all suppliers; otherwise the text may stand anywhere in the description,
// unlike the search by beginning above.
Sql SqlFornitoriFiltrati(const QString& filtro)
{
    if (filtro.isEmpty())
        return Sql("SELECT * FROM fornitori ORDER BY Descrizione ASC");
    return Sql("SELECT * FROM fornitori WHERE Descrizione LIKE ") + V(u'%' + TestoPerLike(filtro, false) + u'%') +
           Sql(" ESCAPE '\\' ORDER BY Descrizione ASC");
}

Sql SqlNomiFornitori()
{
    return Sql("SELECT Descrizione AS Elem FROM fornitori ORDER BY Descrizione ASC");
}

Sql SqlFornitore(const QString& codice)
{
    return Sql("SELECT * FROM fornitori WHERE Codice = ") + V(codice);
}

// The values must come in the order of `colonne`. A list that is too short does not fail: value(i)
// gives an empty string, which overwrites what the column held.
Sql SqlAggiornaFornitore(const QString& codice, const QStringList& valori)
{
    static const char* const colonne[] = {"Telefono", "Fax", "email", "Indirizzo", "CAP",
                                          "Comune", "Provincia", "PartitaIva", "CodiceFiscale"};
    Sql sql("UPDATE fornitori SET ");
    // The limit must equal the number of names in `colonne`. The comma goes before each pair
    // except the first, so none is left hanging ahead of WHERE.
    for (int i = 0; i < 9; ++i)
        sql += Sql(i ? ", " : "") + Sql(colonne[i]) + Sql(" = ") + V(valori.value(i));
    return sql + Sql(" WHERE Codice = ") + V(codice);
}

// Gives the name back when the user's level is at or below `livello`, and no row otherwise. A NULL
// Visibilita fails the comparison, so that user counts as not enabled.
Sql SqlUtenteAbilitato(const QString& identifier, qint64 livello)
{
    return Sql("SELECT Identifier AS Elem FROM Utenti U WHERE U.Identifier = ") + V(identifier) +
           Sql(" AND U.Visibilita <= ") + V(livello);
}

// InForza is not tested here; AggiungiUnita adds only the members it also finds in the users list.
Sql SqlUtentiUnita(const QString& unita)
{
    return Sql("SELECT Identifier FROM Utenti WHERE UF = ") + V(unita);
}

Sql SqlCommessaRiservata(const QString& codice)
{
    return Sql("SELECT OrdineVisibile AS Elem FROM Commesse WHERE ") + QueryCommesse::SqlCodiceCommessa() +
           Sql(" = ") + V(codice);
}

namespace {

// Turns a given name into a one-row query that can join the UNION. DISTINCT reduces the repeated
// rows of DocRisorse to one; if that table is empty, no name comes out. The trailing space
// separates it from what follows.
Sql Persona(const QString& nome)
{
    return Sql("SELECT DISTINCT CAST(") + V(nome) + Sql(" AS TEXT) AS Persons FROM DocRisorse ");
}

} // namespace

// Gathers the proposed recipients as separate queries, each with a single Persons column, and
// joins them into one sorted list. The optional parts depend on which fields of the proposal are
// filled.
Sql SqlPropostaDistribuzione(const PropostaDistribuzione& p)
{
    QList<Sql> membri;
    // A negative key means no job order; 0 is accepted as a key. The people come from the
    // resources of its macro activities in one of three states, limited to users in force and
    // within the level.
    if (p.chiaveCommessa >= 0)
        membri << Sql("SELECT DISTINCT DR.Identifier AS Persons FROM DocRisorse DR INNER JOIN "
                      "DettCommMacroAttivita DC ON (DR.CodMacroAttivita = DC.CodMacroAttivita) INNER JOIN "
                      "Utenti U ON (DR.Identifier = U.Identifier) WHERE DC.NrProtocollo = ") +
                      V(p.chiaveCommessa) +
                      Sql(" AND DC.Stato IN ('ATTIVATA', 'STAND BY', 'PREVISTA') AND U.InForza = 1 "
                          "AND U.Visibilita <= ") +
                      V(p.livello) + Sql(" ");
    if (!p.commerciale.isEmpty())
        membri << Persona(p.commerciale);
    if (p.conAutori) {
        membri << Persona(p.autore);
        membri << Sql("SELECT DISTINCT CAST(") + V(p.redattore) +
                      Sql(" AS TEXT) AS Persons FROM DocRisorse DR INNER JOIN Utenti U ON (DR.Identifier=U.Identifier) "
                          "WHERE U.Visibilita <= ") +
                      V(p.livello) + Sql(" ");
    }
    // Empty names are skipped, or the list would show a blank recipient.
    for (const QString& fisso : p.fissi)
        if (!fisso.isEmpty())
            membri << Persona(fisso);
    // Added without a condition, so `membri` has at least one query and the parentheses below are
    // never empty.
    membri << Sql("SELECT DISTINCT 'Segreteria' AS Persons FROM DocRisorse");
    Sql sql("SELECT DISTINCT PB.Persons FROM (");
    // UNION also drops duplicates, so a person who is both author and resource appears once. The
    // first query takes no separator.
    for (qsizetype i = 0; i < membri.size(); ++i)
        sql += (i ? Sql(" UNION ") : Sql()) + membri.at(i);
    return sql + Sql(") PB ORDER BY PB.Persons");
}

} // namespace QueryRegistrazione
