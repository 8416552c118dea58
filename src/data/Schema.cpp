/*
 * Keeps one list of table definitions and derives the rest from it: the SQL that builds the schema
 * on either engine, the column widths, the test for tables already there and the order in which
 * old ones are dropped. IstruzioniSchema only composes text, and CreaSchema is what runs it,
 * inside one Transazione, after the checks that can refuse the database. Lookups of tables and
 * columns ignore case, since PostgreSQL stores unquoted names in lower case. A change to a
 * definition reaches a database only when CreaSchema builds it; tables that already exist are not
 * altered here.
 */
#include "data/Schema.h"

#include "data/FunzioniSqlite.h"
#include "data/Maiuscole.h"
#include "data/Recordset.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using T = TipoColonna;

// The catalogue of a document, as the register, the saved models and the dropped documents hold it.
std::vector<Colonna> ColonneCatalogo(std::initializer_list<const char*> nomi)
{
    // Type and width of a shared column are written once, so TbDocumenti, TbDocumenti_Models and
    // tbDocumentiEliminati agree on them. A width changed here changes in each table that picks
    // the column.
    static const std::vector<Colonna> catalogo = {
        {QStringLiteral("InOut"), T::Testo, 3},
        {QStringLiteral("DataRic"), T::Data},
        {QStringLiteral("DataDoc"), T::Data},
        {QStringLiteral("NumeroCommessa"), T::Testo, 4},
        {QStringLiteral("AnnoCommessa"), T::Testo, 4},
        {QStringLiteral("Autore"), T::Testo, 50},
        {QStringLiteral("SA"), T::Testo, 10},
        {QStringLiteral("Redattore"), T::Testo, 50},
        {QStringLiteral("SR"), T::Testo, 10},
        {QStringLiteral("Mittente"), T::Testo, 255},
        {QStringLiteral("Riferimenti"), T::Testo, 100},
        {QStringLiteral("Oggetto"), T::Testo, 250},
        {QStringLiteral("Tipologia"), T::Testo, 50},
        {QStringLiteral("Attivita"), T::Testo, 100},
        {QStringLiteral("Annotazioni"), T::Testo},
        {QStringLiteral("NoteSystemManager"), T::Testo},
    };
    std::vector<Colonna> scelte;
    // The outer loop goes over the names asked for, so the columns come out in the caller's order
    // and not the catalogue's: tbDocumentiEliminati asks for NumeroCommessa after SR and gets it
    // there.
    for (const char* nome : nomi)
        for (const Colonna& c : catalogo)
            if (c.nome == QLatin1String(nome))
                scelte.push_back(c);
    // A name that is not in the catalogue, or is written with other capitals, adds nothing; the
    // sizes then differ and a build with assertions stops here.
    Q_ASSERT(scelte.size() == nomi.size());
    return scelte;
}

template <typename... Parti>
std::vector<Colonna> Colonne(Parti&&... parti)
{
    // The fold over the comma runs from left to right, so the order of the arguments is the order
    // of the columns in CREATE TABLE. TbDocumenti gets its 3 number columns first and then 16 from
    // the catalogue, 19 in all.
    std::vector<Colonna> tutte;
    (tutte.insert(tutte.end(), parti.begin(), parti.end()), ...);
    return tutte;
}

// Widths: where the register asks for one, the least it needs; lookup columns generously.
const std::vector<Tabella>& Definizioni()
{
    // Built at the first call and constant from then on, so the pointers and references that
    // TrovaTabella and TabelleDovi give out stay valid. An entry holds the name, the columns, the
    // primary key and the indexes, where `true` after an index's columns makes it unique. The
    // tables are created, and dropped, in this order.
    static const std::vector<Tabella> tabelle = {
        {QStringLiteral("TbDocumenti"),
         Colonne(std::vector<Colonna>{{QStringLiteral("NrProtocollo"), T::Chiave},
                                      {QStringLiteral("Numero"), T::Intero},
                                      {QStringLiteral("Anno"), T::Intero}},
                 ColonneCatalogo({"InOut", "DataRic", "DataDoc", "NumeroCommessa", "AnnoCommessa", "Autore", "SA",
                                  "Redattore", "SR", "Mittente", "Riferimenti", "Oggetto", "Tipologia", "Attivita",
                                  "Annotazioni", "NoteSystemManager"})),
         {QStringLiteral("NrProtocollo")},
         {{{QStringLiteral("Numero"), QStringLiteral("Anno")}, true},
          {{QStringLiteral("Anno"), QStringLiteral("DataRic")}},
          {{QStringLiteral("NumeroCommessa"), QStringLiteral("AnnoCommessa")}},
          {{QStringLiteral("Tipologia"), QStringLiteral("Attivita")}},
          // The document tree finds the few directions present by jumping from one to the next.
          {{QStringLiteral("InOut")}}}},
        {QStringLiteral("TbBinary"),
         {{QStringLiteral("NrProtocollo"), T::Intero},
          {QStringLiteral("Nome"), T::Testo, 10},
          {QStringLiteral("TipoDoc"), T::Testo},
          {QStringLiteral("DOCoggetto"), T::Oggetto}},
         {QStringLiteral("NrProtocollo")},
         {{{QStringLiteral("Nome")}}}},
        {QStringLiteral("tbControlli"),
         {{QStringLiteral("NrProtocollo"), T::Intero},
          {QStringLiteral("DoviLoginName"), T::Testo, 50},
          {QStringLiteral("WindowsLoginName"), T::Testo, 100},
          {QStringLiteral("Stato"), T::Testo, 20},
          {QStringLiteral("Distribuzione"), T::Testo},
          {QStringLiteral("LastOperation"), T::Testo, 16}},
         {},
         {{{QStringLiteral("NrProtocollo"), QStringLiteral("DoviLoginName")}}}},
        {QStringLiteral("DocInviati"),
         {{QStringLiteral("Utente"), T::Testo, 50},
          {QStringLiteral("Numero"), T::Intero},
          {QStringLiteral("Anno"), T::Intero},
          {QStringLiteral("Tipo"), T::Testo, 20},
          {QStringLiteral("Stato"), T::Testo, 20},
          {QStringLiteral("Eliminato"), T::Intero}},
         {},
         // One row per person and document, whatever the case of the name. A user's rows hold all the
         // document tree reads of them: no lookup in the table.
         {{{QStringLiteral("Numero"), QStringLiteral("Anno"), QStringLiteral("Utente")}, true},
          {{QStringLiteral("Utente"), QStringLiteral("Eliminato"), QStringLiteral("Tipo"), QStringLiteral("Numero"),
            QStringLiteral("Anno"), QStringLiteral("Stato")}}}},
        {QStringLiteral("TbDocumenti_Models"),
         Colonne(ColonneCatalogo({"InOut", "NumeroCommessa", "AnnoCommessa", "Autore", "SA", "Redattore", "SR",
                                  "Mittente", "Riferimenti", "Oggetto", "Tipologia", "Attivita"}),
                 std::vector<Colonna>{{QStringLiteral("Distribuzione"), T::Testo},
                                      {QStringLiteral("Model_Name"), T::Testo, 100},
                                      {QStringLiteral("Model_Author"), T::Testo, 100}}),
         {QStringLiteral("Model_Name"), QStringLiteral("Model_Author")},
         {}},
        {QStringLiteral("tbDocumentiEliminati"),
         Colonne(std::vector<Colonna>{{QStringLiteral("NrProtocollo"), T::Intero},
                                      {QStringLiteral("Numero"), T::Intero},
                                      {QStringLiteral("Anno"), T::Intero}},
                 ColonneCatalogo({"InOut", "DataRic", "DataDoc", "Autore", "SA", "Redattore", "SR", "NumeroCommessa",
                                  "AnnoCommessa", "Riferimenti", "Oggetto", "Tipologia", "Attivita", "Annotazioni",
                                  "NoteSystemManager"}),
                 std::vector<Colonna>{{QStringLiteral("LegUtente"), T::Testo, 100},
                                      {QStringLiteral("TipoDoc"), T::Testo},
                                      {QStringLiteral("LastOperation"), T::Testo, 16}}),
         {},
         {}},
        {QStringLiteral("tbModelli"),
         {{QStringLiteral("NrProtocollo"), T::Chiave},
          {QStringLiteral("Codice"), T::Testo, 20},
          {QStringLiteral("Descrizione"), T::Testo, 50},
          {QStringLiteral("DataRevisione"), T::Testo, 16},
          {QStringLiteral("TipoDoc"), T::Testo},
          {QStringLiteral("DOCoggetto"), T::Oggetto},
          {QStringLiteral("Accessibile"), T::Intero}},
         {QStringLiteral("NrProtocollo")},
         {{{QStringLiteral("Descrizione")}}, {{QStringLiteral("Codice")}}}},
        {QStringLiteral("Utenti"),
         {{QStringLiteral("ID"), T::Intero},
          {QStringLiteral("Identifier"), T::Testo, 50},
          {QStringLiteral("Password"), T::Testo, 255},
          {QStringLiteral("UF"), T::Testo, 10},
          {QStringLiteral("Sigla"), T::Testo, 10},
          {QStringLiteral("Titolo"), T::Testo, 30},
          {QStringLiteral("email"), T::Testo, 100},
          {QStringLiteral("InForza"), T::Intero},
          {QStringLiteral("Visibilita"), T::Intero}},
         {QStringLiteral("ID")},
         {{{QStringLiteral("Identifier")}, true}}},
        {QStringLiteral("Entita"),
         {{QStringLiteral("Tipologia"), T::Testo, 50},
          {QStringLiteral("Attivita"), T::Testo, 100},
          {QStringLiteral("Visibilita"), T::Intero}},
         {QStringLiteral("Tipologia"), QStringLiteral("Attivita")},
         {}},
        {QStringLiteral("fornitori"),
         {{QStringLiteral("Codice"), T::Testo, 20},
          {QStringLiteral("Descrizione"), T::Testo, 255},
          {QStringLiteral("Indirizzo"), T::Testo, 255},
          {QStringLiteral("CAP"), T::Testo, 10},
          {QStringLiteral("Comune"), T::Testo, 100},
          {QStringLiteral("Provincia"), T::Testo, 50},
          {QStringLiteral("Telefono"), T::Testo, 50},
          {QStringLiteral("Fax"), T::Testo, 50},
          {QStringLiteral("email"), T::Testo, 100},
          {QStringLiteral("PartitaIva"), T::Testo, 20},
          {QStringLiteral("CodiceFiscale"), T::Testo, 20}},
         {QStringLiteral("Codice")},
         {{{QStringLiteral("Descrizione")}}}},
        {QStringLiteral("Contatti"),
         {{QStringLiteral("Codice"), T::Testo, 20}, {QStringLiteral("Nome"), T::Testo, 100}},
         {},
         {{{QStringLiteral("Codice")}}}},
        {QStringLiteral("DocRisorse"),
         {{QStringLiteral("Identifier"), T::Testo, 50}, {QStringLiteral("CodMacroAttivita"), T::Intero}},
         {},
         {{{QStringLiteral("CodMacroAttivita")}}, {{QStringLiteral("Identifier")}}}},
        {QStringLiteral("DocCommesse"),
         {{QStringLiteral("NrProtocollo"), T::Intero}, {QStringLiteral("Utente"), T::Testo, 50}},
         {},
         {{{QStringLiteral("Utente"), QStringLiteral("NrProtocollo")}}}},
        {QStringLiteral("Commesse"),
         {{QStringLiteral("NrProtocollo"), T::Intero},
          {QStringLiteral("NrComme"), T::Testo, 4},
          {QStringLiteral("Anno"), T::Testo, 4},
          {QStringLiteral("Descrizione"), T::Testo, 255},
          {QStringLiteral("Commitente"), T::Testo, 255},
          {QStringLiteral("CapoCommessa"), T::Testo, 50},
          {QStringLiteral("RiferimentoOfferta"), T::Testo, 100},
          {QStringLiteral("RiferimentoOrdine"), T::Testo, 100},
          {QStringLiteral("DataApe"), T::Data},
          {QStringLiteral("DataSca"), T::Data},
          {QStringLiteral("OrdineVisibile"), T::Intero},
          {QStringLiteral("LegUtente"), T::Testo, 100},
          {QStringLiteral("KeyWord"), T::Testo, 50}},
         {QStringLiteral("NrProtocollo")},
         {{{QStringLiteral("NrComme"), QStringLiteral("Anno")}}}},
        {QStringLiteral("DettCommMacroAttivita"),
         {{QStringLiteral("NrProtocollo"), T::Intero},
          {QStringLiteral("CodMacroAttivita"), T::Intero},
          {QStringLiteral("Criticita"), T::Numero},
          {QStringLiteral("DescrizioneMacroAttivita"), T::Testo, 255},
          {QStringLiteral("DataFinePrevista"), T::Data},
          {QStringLiteral("DataFineEffettiva"), T::Data},
          {QStringLiteral("Stato"), T::Testo, 20}},
         {QStringLiteral("CodMacroAttivita")},
         {{{QStringLiteral("NrProtocollo")}}}},
    };
    return tabelle;
}

bool ChiaveAutomatica(const Tabella& t)
{
    // True when the key is one column of type Chiave, whose numbers the database gives out.
    // TbDocumenti qualifies; TbBinary also has a single key column, but of type Intero, so it gets
    // an ordinary PRIMARY KEY clause. The size is tested first because an empty key has no first
    // element, and a key must name a column of its own table, as the pointer found is used at
    // once.
    return t.chiave.size() == 1 && t.TrovaColonna(t.chiave.first())->tipo == T::Chiave;
}

QString TipoSql(const Colonna& c, Motore motore)
{
    const bool pg = motore == Motore::PostgreSQL;
    switch (c.tipo) {
    // Chiave gets this far only when it is not the table's whole key; DefinizioneColonna writes
    // the automatic one itself.
    case T::Chiave:
    case T::Intero: return QStringLiteral("integer");
    case T::Numero: return QStringLiteral("numeric");
    // Both types compare without case, which lets unique indexes and keys treat two spellings of a
    // name as one. SQLite can use the collation only on a connection where it has been registered.
    case T::Testo: return pg ? QStringLiteral("citext") : QStringLiteral("TEXT COLLATE ") + QLatin1String(CollazioneRegola);
    case T::Data: return pg ? QStringLiteral("date") : QStringLiteral("TEXT");
    case T::Oggetto: return pg ? QStringLiteral("oid") : QStringLiteral("BLOB");
    }
    // Reached by a type that has no case above. The switch has no default, so compilers can warn
    // when a new type is added without its line here.
    return {};
}

QString DefinizioneColonna(const Tabella& t, const Colonna& c, Motore motore)
{
    QString riga = c.nome + u' ';
    // The automatic key carries PRIMARY KEY in its own definition, and SQLite accepts
    // AUTOINCREMENT nowhere else. IstruzioniSchema asks the same ChiaveAutomatica before adding a
    // key clause, so the two must keep agreeing or a table would declare its key twice. BY DEFAULT
    // still lets an INSERT bring its own number.
    if (c.tipo == T::Chiave && ChiaveAutomatica(t)) {
        // Keys are never given out twice, also after the highest row is deleted.
        riga += motore == Motore::PostgreSQL ? QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                             : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        return riga;
    }
    riga += TipoSql(c, motore);
    // The width becomes a CHECK because neither citext nor SQLite's TEXT takes a length.
    // Utenti.Sigla on PostgreSQL gives `Sigla citext CHECK (length(Sigla) <= 10)`. The length
    // counts characters, not bytes, and a Null passes.
    if (c.tipo == T::Testo && c.larghezza > 0)
        riga += QStringLiteral(" CHECK (length(%1) <= %2)").arg(c.nome).arg(c.larghezza);
    return riga;
}

// On PostgreSQL a stored file is a large object: it goes when its row goes or gets another file.
const QString FunzioneScollega = QStringLiteral(
    "CREATE OR REPLACE FUNCTION dovi_scollega_oggetto() RETURNS trigger LANGUAGE plpgsql AS $$\n"
    "DECLARE\n"
    "  vecchio oid := OLD.DOCoggetto;\n"
    "BEGIN\n"
    "  IF TG_OP = 'UPDATE' THEN\n"
    "    IF NEW.DOCoggetto IS NOT DISTINCT FROM vecchio THEN\n"
    "      vecchio := NULL;\n"
    "    END IF;\n"
    "  END IF;\n"
    "  IF vecchio IS NOT NULL AND EXISTS (SELECT 1 FROM pg_largeobject_metadata WHERE oid = vecchio) THEN\n"
    "    PERFORM lo_unlink(vecchio);\n"
    "  END IF;\n"
    "  RETURN NULL;\n"
    "END $$");

// citext ignores case but not the blanks at the end, which the rule for text ignores too: on
// PostgreSQL stored text is kept without them, whoever writes it (the program, psql, another tool),
// so that comparing stored values follows the rule; the program binds its own values without them.
QStringList IstruzioniSpaziFinali(const Tabella& t)
{
    // One assignment for each text column. rtrim of a Null is Null, so empty fields stay as they
    // are, and a text of blanks only becomes the empty text.
    QStringList assegnazioni;
    for (const Colonna& c : t.colonne)
        if (c.tipo == T::Testo)
            assegnazioni << QStringLiteral("  NEW.%1 := rtrim(NEW.%1, ' ');\n").arg(c.nome);
    // A table without text columns needs no trigger; an empty list adds nothing to the caller's
    // statements.
    if (assegnazioni.isEmpty())
        return {};
    // The table's name is part of the function's name because the body lists that table's own
    // columns: tbControlli gets dovi_spazi_tbcontrolli.
    const QString funzione = QStringLiteral("dovi_spazi_%1").arg(t.nome.toLower());
    // The function comes before the trigger that calls it. It is created with OR REPLACE because
    // it outlives a dropped table, while the trigger goes with its table. The trigger runs BEFORE
    // the write, so CHECK and the unique indexes see the trimmed text: 'AB' followed by ten blanks
    // is 12 characters, yet it is stored as 'AB' and fits a width of 10.
    return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$\nBEGIN\n%2"
                           "  RETURN NEW;\nEND $$")
                .arg(funzione, assegnazioni.join(QString())),
            QStringLiteral("CREATE TRIGGER %1_spazi BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION %2()")
                .arg(t.nome, funzione)};
}

// Whether the server's lower() takes every letter that has a case where the program's rule takes it;
// the empty text when it does, otherwise a few letters that differ, e.g. "'İ' diventa 'i̇' e non 'i'".
QString LettereDiverseDalServer(Connessione& cn)
{
    // `lettere` and `attese` grow together: the same position holds a letter and the lower case
    // the program expects for it. The whole list goes to the server in one query, and the answer
    // is split at the blanks back into the same positions.
    QStringList lettere;
    QStringList attese;
    for (char32_t c = 0x41; c <= 0x1FFFF; ++c) {
        // Surrogate halves are not characters by themselves and cannot be sent as text.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t minuscola = MinuscolaRegola(c);
        // Skips only what has no case at all: the rule leaves it alone and it has no capital
        // either. A small letter such as 'a' has a capital, so it is sent too, and the server must
        // leave it unchanged.
        if (minuscola == c && QChar::toUpper(c) == c)
            continue;
        lettere << QString::fromUcs4(&c, 1);
        attese << QString::fromUcs4(&minuscola, 1);
    }
    // One letter between blanks: no letter takes another form from its neighbours (the final sigma).
    const QStringList date =
        ValoreSingolo(cn, Sql("SELECT lower(") + V(lettere.join(u' ')) + Sql(") AS Elem")).toString().split(u' ');
    QStringList diverse;
    // Three examples are enough for the message, so the comparison stops there.
    for (qsizetype i = 0; i < lettere.size() && diverse.size() < 3; ++i) {
        // value() gives the empty text beyond the end of the list, so an answer with fewer pieces
        // than expected counts as a difference instead of reading out of range.
        const QString data = date.value(i);
        if (data != attese.at(i))
            diverse << QStringLiteral("'%1' diventa '%2' e non '%3'").arg(lettere.at(i), data, attese.at(i));
    }
    return diverse.join(QStringLiteral(", "));
}

} // namespace

const Colonna* Tabella::TrovaColonna(const QString& nomeColonna) const
{
    // The pointer returned leads into this table's own vector and lasts as long as the table does;
    // for the tables of Definizioni that is the whole run. An unknown name gives nullptr.
    for (const Colonna& c : colonne)
        if (c.nome.compare(nomeColonna, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const std::vector<Tabella>& TabelleDovi() { return Definizioni(); }

const Tabella* TrovaTabella(const QString& nome)
{
    // `tbdocumenti`, as PostgreSQL reports it, finds TbDocumenti. Callers that take names from
    // outside the list must expect nullptr.
    for (const Tabella& t : Definizioni())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

std::optional<int> LarghezzaColonna(const QString& tabella, const QString& colonna)
{
    const Tabella* t = TrovaTabella(tabella);
    const Colonna* c = t ? t->TrovaColonna(colonna) : nullptr;
    // Three answers to tell apart: no value for an unknown table or column, 0 for a column that is
    // not text, otherwise the declared width. Utenti.Sigla gives 10, Utenti.ID gives 0, and a
    // column Utenti does not have gives no value.
    if (!c)
        return std::nullopt;
    return c->tipo == T::Testo ? c->larghezza : 0;
}

QStringList IstruzioniSchema(Motore motore)
{
    QStringList istruzioni;
    const bool pg = motore == Motore::PostgreSQL;
    // These two come first because the tables use the citext type and the file triggers name the
    // function. Both can be repeated on a database that already has them.
    if (pg) {
        istruzioni << QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext");
        istruzioni << FunzioneScollega;
    }
    for (const Tabella& t : Definizioni()) {
        QStringList righe;
        for (const Colonna& c : t.colonne)
            righe << DefinizioneColonna(t, c, motore);
        // Keys that the database does not number itself are declared as a clause of the table, and
        // this also serves keys of several columns: TbDocumenti_Models ends with `PRIMARY KEY
        // (Model_Name, Model_Author)`. A table without a key, such as DocInviati, gets no clause.
        if (!t.chiave.isEmpty() && !ChiaveAutomatica(t))
            righe << QStringLiteral("PRIMARY KEY (%1)").arg(t.chiave.join(QStringLiteral(", ")));
        istruzioni << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(t.nome, righe.join(QStringLiteral(",\n  ")));
        // Indexes are numbered from 1 by their place in the definition, with the table's name in
        // front because index names are shared by the whole schema. The second one of TbDocumenti
        // is `CREATE INDEX ix_TbDocumenti_2 ON TbDocumenti (Anno, DataRic)`. Putting a new index
        // in the middle of a list renumbers those after it.
        int n = 0;
        for (const Indice& i : t.indici)
            istruzioni << QStringLiteral("CREATE %1INDEX ix_%2_%3 ON %2 (%4)")
                              .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(), t.nome)
                              .arg(++n)
                              .arg(i.colonne.join(QStringLiteral(", ")));
        if (pg)
            istruzioni << IstruzioniSpaziFinali(t);
        // Only TbBinary and tbModelli have such a column. The function reads OLD.DOCoggetto by
        // name, so a further table with an Oggetto column must call it DOCoggetto too.
        if (pg && std::any_of(t.colonne.begin(), t.colonne.end(),
                              [](const Colonna& c) { return c.tipo == T::Oggetto; }))
            istruzioni << QStringLiteral("CREATE TRIGGER %1_oggetto AFTER UPDATE OR DELETE ON %1 "
                                         "FOR EACH ROW EXECUTE FUNCTION dovi_scollega_oggetto()")
                              .arg(t.nome);
    }
    return istruzioni;
}

bool SchemaPresente(Connessione& cn)
{
    // A closed connection answers false, the same as an empty database; CreaSchema therefore tests
    // for the closed one beforehand.
    if (!cn.Aperta())
        return false;
    const QStringList esistenti = cn.Database().tables();
    // One table of the list is enough. A database holding only some of them counts as present, so
    // CreaSchema does not add to it unless told to replace.
    for (const Tabella& t : Definizioni())
        for (const QString& e : esistenti)
            if (e.compare(t.nome, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void CreaSchema(Connessione& cn, bool sostituisci, int attesaMassimaMs)
{
    // Esegui on a closed connection returns -1 without an error, so the call has to fail here
    // rather than seem to succeed.
    if (!cn.Aperta())
        throw ErroreDatabase(QStringLiteral("Connessione al database non aperta."));
    const bool presente = SchemaPresente(cn);
    // This refusal and the ones about letters come before the transaction starts, so nothing has
    // been touched when they are thrown.
    if (presente && !sostituisci)
        throw ErroreDatabase(QStringLiteral("Il database contiene già le tabelle di Dovi."));
    // citext folds letters as the database's character type says; under "C" it folds A-Z only, and
    // "Élise" and "élise" would be two users here and one on SQLite.
    if (cn.motore() == Motore::PostgreSQL) {
        const auto tipo = [&] { return ValoreSingolo(cn, Sql("SELECT current_setting('lc_ctype') AS Elem")).toString(); };
        // Four accented letters show whether lower() goes beyond A-Z. Tested ahead of the full
        // comparison, which would refuse such a database too, but with a message about single
        // letters instead of the real cause. An empty answer reads as false and refuses as well.
        if (!ValoreSingolo(cn, Sql("SELECT lower('ÀÉÑÖ') = 'àéñö' AS Elem")).toBool())
            throw ErroreDatabase(
                QStringLiteral("Il database usa il tipo di caratteri '%1' (LC_CTYPE), con cui maiuscole e minuscole "
                               "si confrontano solo per le lettere A-Z: non è stato cambiato nulla. Creare il "
                               "database con un LC_CTYPE UTF-8 (per esempio 'C.UTF-8' o 'it_IT.UTF-8') e riprovare.")
                    .arg(tipo()));
        // A Turkish character type, or the ICU provider, takes some letters elsewhere than the program
        // does: the same two names would be one person for the server and two for the program.
        if (const QString diverse = LettereDiverseDalServer(cn); !diverse.isEmpty())
            throw ErroreDatabase(
                QStringLiteral("Il database usa regole per maiuscole e minuscole (LC_CTYPE '%1') diverse da quelle "
                               "di Dovi per alcune lettere (%2): non è stato cambiato nulla. Creare il database con "
                               "il fornitore di regole locali libc e un LC_CTYPE UTF-8 (per esempio 'C.UTF-8' o "
                               "'it_IT.UTF-8') e riprovare.")
                    .arg(tipo(), diverse));
    }
    // Dropping and creating in one transaction: a failure or a kill half-way leaves the old tables.
    Transazione t(cn);
    // Holds only the tables really there, because LOCK and DROP would fail on a missing one when
    // the old schema is incomplete. Tables with names outside the definitions are never listed,
    // and so never dropped. On an empty database the list stays empty and the steps down to the
    // creation do nothing.
    QStringList daTogliere;
    if (presente) {
        const QStringList esistenti = cn.Database().tables();
        for (const Tabella& tab : Definizioni())
            if (std::any_of(esistenti.begin(), esistenti.end(),
                            [&](const QString& e) { return e.compare(tab.nome, Qt::CaseInsensitive) == 0; }))
                daTogliere << tab.nome;
    }
    // One LOCK takes all the tables before the first is changed. SQLite needs no such step, since
    // BEGIN IMMEDIATE already holds its write lock. SET LOCAL ends with the transaction, so the
    // connection's usual waiting time comes back afterwards; a limit of 0 means no limit to
    // PostgreSQL.
    if (cn.motore() == Motore::PostgreSQL && !daTogliere.isEmpty()) {
        // A workstation that has the tables open holds a lock on them: wait a while, not for ever.
        Esegui(cn, Sql(QStringLiteral("SET LOCAL lock_timeout = %1").arg(attesaMassimaMs)));
        // Run directly and not through Esegui, because the engine's own error code is needed to
        // choose the message. Throwing from here leaves `t` unconfirmed, and its destructor rolls
        // back.
        QSqlQuery blocco(cn.Database());
        if (!blocco.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE")
                             .arg(daTogliere.join(QStringLiteral(", "))))) {
            // 55P03 is PostgreSQL's lock_not_available, the code given when lock_timeout runs out.
            // The wait is shown in seconds the Italian way: 2500 ms reads `2,5`.
            if (blocco.lastError().nativeErrorCode() == QLatin1String("55P03"))
                throw ErroreDatabase(
                    QStringLiteral("Le tabelle di Dovi sono in uso da un'altra connessione (attesa oltre %1 "
                                   "secondi): non è stato cambiato nulla. Chiudere Dovi nelle altre "
                                   "postazioni e riprovare.")
                        .arg(QLocale(QLocale::Italian).toString(attesaMassimaMs / 1000.0, 'g', 3)));
            // Other failures, a missing permission for instance, are reported in the server's own
            // words.
            throw ErroreDatabase(blocco.lastError().text());
        }
    }
    // DROP TABLE fires no row triggers, so on PostgreSQL the large objects would stay behind
    // without the DELETE. The names come from Definizioni, so TrovaTabella finds each of them.
    for (const QString& nome : daTogliere) {
        // Deleting the rows first lets the triggers release the stored files.
        if (TrovaTabella(nome)->TrovaColonna(QStringLiteral("DOCoggetto")))
            Esegui(cn, Sql(QStringLiteral("DELETE FROM %1").arg(nome)));
        // The table's indexes and triggers go with it, which frees their names for the statements
        // that follow.
        Esegui(cn, Sql(QStringLiteral("DROP TABLE %1").arg(nome)));
    }
    // The list must run in its own order, and the first statement that fails throws and undoes the
    // drops as well.
    for (const QString& istruzione : IstruzioniSchema(cn.motore()))
        Esegui(cn, Sql(istruzione));
    // A new file is under the rule for text from the start: nothing to bring over at its opening.
    if (cn.motore() == Motore::SQLite)
        Esegui(cn, Sql(QStringLiteral("PRAGMA user_version = %1").arg(VersioneRegolaTesto)));
    // Until this call nothing is kept: tables can be created and dropped inside a transaction on
    // both engines, and SQLite's user_version is stored in the file and follows the same
    // transaction. If the caller already had one open, the new schema lasts only when that one is
    // confirmed.
    t.Conferma();
}

QString IdentificatoreTabella(const QString& nome)
{
    // A table name cannot be bound as a value and has to be joined into the statement's text, so
    // its form is checked first. Letters here are A-Z without accents, and a digit may not come
    // first: `Tb_2007` passes, while `2007Tb`, `schema.tabella` and the empty text throw. Only the
    // form is tested, not whether the table exists.
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!semplice.match(nome).hasMatch())
        throw ErroreDatabase(
            QStringLiteral("Il nome di tabella '%1' non è valido: sono ammessi solo lettere, cifre e '_'.")
                .arg(nome));
    // Returned unchanged, so the call can stand in the expression that composes the statement.
    return nome;
}
