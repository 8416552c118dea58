#include "consultation/QueryAlbero.h"

namespace QueryAlbero {

namespace {

// The columns both document statements begin with (see Colonna). The direction comes as stored: the tree
// places the rows of the two directions and leaves out any other.
const Sql ColonneDocumento("SELECT T.InOut, T.Numero, T.Anno, T.DataRic, T.Mittente, T.Oggetto, ");
const Sql ColonneCommessa(", T.NumeroCommessa, T.AnnoCommessa, C.KeyWord, C.NrProtocollo ");

// The job order's row of DocCommesse when the user put it aside.
Sql Scartata(const QString& utente)
{
    return Sql("LEFT JOIN (SELECT * FROM DocCommesse WHERE Utente = ") + V(utente) +
           Sql(") DC ON (C.NrProtocollo = DC.NrProtocollo) ");
}

const Sql ConFile("INNER JOIN TbBinary TB ON (T.NrProtocollo = TB.NrProtocollo) ");
const Sql ConVisibilita("INNER JOIN Entita E ON (T.Tipologia = E.Tipologia AND T.Attivita = E.Attivita) ");

// Job orders with their documents and the user's distribution rows, leaving out the job orders the user
// marked as not wanted (DC found). The user's rows, which the search selects, lead the reading.
Sql DaCommesse(const QString& utente)
{
    return Sql("FROM Commesse C ") + Scartata(utente) +
           Sql("INNER JOIN TbDocumenti T ON (C.NrComme = T.NumeroCommessa AND C.Anno = T.AnnoCommessa) ") + ConFile +
           ConVisibilita + Sql("LEFT JOIN DocInviati X ON (T.Numero = X.Numero AND T.Anno = X.Anno) ");
}

// The register read in its own order, each document with its visibility pair and stored file (and its
// job order): the extensive search reads most of it. The database file keeps the order of a cross join
// as written; the server chooses its own.
const Sql DaRegistro = Sql("FROM TbDocumenti T CROSS JOIN Entita E ") + ConFile;
const Sql Visibilita(" T.Tipologia = E.Tipologia AND T.Attivita = E.Attivita AND ");
Sql DaRegistroConCommesse(const QString& utente)
{
    return Sql("FROM TbDocumenti T CROSS JOIN Entita E CROSS JOIN Commesse C ") + Scartata(utente) + ConFile +
           Sql("WHERE") + Visibilita + Sql("C.NrComme = T.NumeroCommessa AND C.Anno = T.AnnoCommessa AND ");
}

// Empty or absent number and year: no job order.
const Sql SenzaCommessa(" (T.NumeroCommessa IS NULL OR T.NumeroCommessa = '') AND "
                        "(T.AnnoCommessa IS NULL OR T.AnnoCommessa = '') ");
const Sql ConCommessa(" (coalesce(T.NumeroCommessa, '') <> '' AND coalesce(T.AnnoCommessa, '') <> '') ");

const Sql UrgenteOConoscenza(" (X.Tipo = 'Urgente' OR X.Tipo = 'Per conoscenza') ");

// One of the document's distribution rows (or, when it has none, a row of Nulls, as a left join gives)
// passes the search and the condition. The extensive search asks this of each document, which stops at
// the first row that passes; the database file asks it once every table the condition names is joined.
Sql UnaDistribuzione(const Sql& ricerca, const Sql& condizione)
{
    return Sql("EXISTS (SELECT 1 FROM (SELECT 1 AS Uno) U LEFT JOIN DocInviati X ON (T.Numero = X.Numero AND "
               "T.Anno = X.Anno) WHERE ") +
           ricerca + condizione + Sql(") ");
}

// What the extensive search shows of a document, on one of its distribution rows: through another user's
// row or none, a level the user may see; or distributed to the user, urgent or for information.
Sql VisibileEsteso(const QString& utente, int livello)
{
    return Sql(" ((E.Visibilita >= ") + V(livello) + Sql(" AND (X.Utente <> ") + V(utente) +
           Sql(" OR X.Utente IS NULL)) OR (X.Utente = ") + V(utente) + Sql(" AND") + UrgenteOConoscenza + Sql(")) ");
}

const Sql OrdineSenzaCommessa(" ORDER BY T.DataRic DESC NULLS LAST, T.Anno DESC, T.Numero DESC");

Sql ConAnd(const Sql& ricerca) { return ricerca.isEmpty() ? Sql() : ricerca + Sql(" AND"); }

} // namespace

Sql LivelloUtente(const QString& utente)
{
    return Sql("SELECT Visibilita AS Elem FROM Utenti WHERE Identifier = ") + V(utente);
}

Sql Direzioni(const QString& titolo)
{
    // Each direction's texts are made once, not once per document. The values are told apart as they are
    // written, which is quicker than ignoring case; two spellings of one direction make the same node,
    // which the tree adds once.
    return Sql("SELECT upper(substr(T.InOut, 1, 2)) AS Dest, CAST(") + V(titolo) +
           Sql(" AS TEXT) AS Padre, 'Documenti ' || upper(T.InOut) AS Text, T.InOut AS Tipo "
               "FROM (SELECT DISTINCT CAST(InOut AS TEXT) AS InOut FROM TbDocumenti) T ORDER BY Dest, Tipo");
}

Sql PostiCommesse()
{
    return Sql("SELECT NrProtocollo, rank() OVER (ORDER BY Anno DESC, NrComme DESC) FROM Commesse");
}

Sql DocumentiSenzaCommessa(bool estesa, const QString& utente, const Sql& ricerca, int livello)
{
    const Sql r = ConAnd(ricerca);
    // Only the user's distribution rows count here, which the search selects: they lead the reading (the
    // database file keeps the order of a cross join as written).
    if (!estesa)
        return ColonneDocumento + Sql("CASE WHEN X.Tipo = 'Urgente' THEN 1 ELSE 2 END, X.Stato "
                                      "FROM DocInviati X CROSS JOIN TbDocumenti T ") +
               ConFile + ConVisibilita + Sql("WHERE T.Numero = X.Numero AND T.Anno = X.Anno AND ") + r + SenzaCommessa +
               Sql("AND") + UrgenteOConoscenza + OrdineSenzaCommessa;
    return ColonneDocumento + Sql("1, NULL ") + DaRegistro + Sql("WHERE") + Visibilita + SenzaCommessa +
           Sql("AND ") + UnaDistribuzione(r, VisibileEsteso(utente, livello)) + OrdineSenzaCommessa;
}

Sql DocumentiDiCommesse(bool estesa, const QString& utente, const Sql& ricerca, int livello)
{
    const Sql r = ConAnd(ricerca);
    if (!estesa)
        return ColonneDocumento + Sql("CASE WHEN") + ConCommessa + Sql("AND X.Tipo = 'Urgente' THEN 1 WHEN") +
               ConCommessa + Sql("AND X.Tipo = 'Per conoscenza' THEN 2 ELSE 0 END, X.Stato") + ColonneCommessa +
               DaCommesse(utente) + Sql("WHERE ") + r +
               Sql(" DC.NrProtocollo IS NULL ORDER BY T.DataRic DESC NULLS LAST, T.Numero DESC, T.Anno DESC");
    // A folder shows when one of its documents passes the search on one of its rows and is of a level the
    // user may see, or on a row of the user. That is: a document the extensive search shows, or a row of
    // the user of another kind than urgent or for information, which only shows the folder. Those rows
    // are few and found from the user's rows.
    return ColonneDocumento + Sql("1, NULL") + ColonneCommessa + DaRegistroConCommesse(utente) +
           UnaDistribuzione(r + Sql(" DC.NrProtocollo IS NULL AND"), VisibileEsteso(utente, livello)) +
           Sql("UNION ALL ") + ColonneDocumento + Sql("0, NULL") + ColonneCommessa +
           Sql("FROM DocInviati X CROSS JOIN TbDocumenti T CROSS JOIN Commesse C ") + Scartata(utente) + ConFile +
           ConVisibilita +
           Sql("WHERE T.Numero = X.Numero AND T.Anno = X.Anno AND C.NrComme = T.NumeroCommessa AND "
               "C.Anno = T.AnnoCommessa AND X.Utente = ") +
           V(utente) +
           Sql(" AND (X.Tipo IS NULL OR (X.Tipo <> 'Urgente' AND X.Tipo <> 'Per conoscenza')) AND ") + r +
           Sql(" DC.NrProtocollo IS NULL ORDER BY 4 DESC NULLS LAST, 3 DESC, 2 DESC");
}

} // namespace QueryAlbero
