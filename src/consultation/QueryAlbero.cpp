#include "consultation/QueryAlbero.h"

namespace QueryAlbero {

namespace {

// The columns both document statements begin with (see Colonna). The direction comes as stored: the tree
// places the rows of the two directions and leaves out any other.
const Sql ColonneDocumento("SELECT T.InOut, T.Numero, T.Anno, T.DataRic, T.Mittente, T.Oggetto, ");
const Sql ColonneCommessa(", T.NumeroCommessa, T.AnnoCommessa, C.NrProtocollo ");

// The job order's row of DocCommesse when the user put it aside.
Sql Scartata(const QString& utente)
{
    return Sql("LEFT JOIN DocCommesse DC ON (C.NrProtocollo = DC.NrProtocollo AND DC.Utente = ") + V(utente) +
           Sql(") ");
}

const Sql ConFile("INNER JOIN TbBinary TB ON (T.NrProtocollo = TB.NrProtocollo) ");
const Sql ConVisibilita("INNER JOIN Entita E ON (T.Tipologia = E.Tipologia AND T.Attivita = E.Attivita) ");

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
// row or none, a level the user may see; or distributed to the user, urgent or for information. A user
// without a level sees only the latter.
Sql VisibileEsteso(const QString& utente, std::optional<int> livello)
{
    const Sql delUtente = Sql("(X.Utente = ") + V(utente) + Sql(" AND") + UrgenteOConoscenza + Sql(")");
    if (!livello)
        return Sql(" ") + delUtente + Sql(" ");
    return Sql(" ((E.Visibilita >= ") + V(*livello) + Sql(" AND (X.Utente <> ") + V(utente) +
           Sql(" OR X.Utente IS NULL)) OR ") + delUtente + Sql(") ");
}

Sql ConAnd(const Sql& ricerca) { return ricerca.isEmpty() ? Sql() : ricerca + Sql(" AND"); }

} // namespace

Sql Direzioni(const QString& titolo)
{
    // The register holds a handful of directions among all its documents: each is found from the one
    // before it through the index on InOut, in a few steps however long the register, instead of reading
    // every row. Values are compared as the column compares them (ignoring case), so each direction comes
    // once, in one of its spellings; its texts are made once, not once per document.
    return Sql("WITH RECURSIVE D(InOut) AS (SELECT min(InOut) FROM TbDocumenti UNION ALL "
               "SELECT (SELECT min(T.InOut) FROM TbDocumenti T WHERE T.InOut > D.InOut) FROM D "
               "WHERE D.InOut IS NOT NULL) "
               "SELECT upper(substr(InOut, 1, 2)) AS Dest, CAST(") +
           V(titolo) +
           Sql(" AS TEXT) AS Padre, 'Documenti ' || upper(InOut) AS Text, CAST(InOut AS TEXT) AS Tipo "
               "FROM D WHERE InOut IS NOT NULL ORDER BY Dest, Tipo");
}

Sql PostiCommesse()
{
    return Sql("SELECT NrProtocollo, rank() OVER (ORDER BY Anno DESC, NrComme DESC), KeyWord FROM Commesse");
}

Sql ParolaChiave(qint64 commessa)
{
    return Sql("SELECT KeyWord AS Elem FROM Commesse WHERE NrProtocollo = ") + V(commessa);
}

Sql DocumentiPersonali(const QString& utente, const Sql& ricerca)
{
    // The user's distribution rows, which the search selects, lead the reading (the database file keeps the
    // order of a cross join as written); each is read once for both places it may show in.
    const Sql inCartella(" (C.NrProtocollo IS NOT NULL AND DC.NrProtocollo IS NULL) ");
    return ColonneDocumento +
           Sql("CASE WHEN X.Tipo = 'Urgente' THEN 1 WHEN X.Tipo = 'Per conoscenza' THEN 2 ELSE 0 END, X.Stato, "
               "T.NumeroCommessa, T.AnnoCommessa, CASE WHEN DC.NrProtocollo IS NULL THEN C.NrProtocollo END "
               "FROM DocInviati X CROSS JOIN TbDocumenti T ") +
           ConFile + ConVisibilita +
           Sql("LEFT JOIN Commesse C ON (C.NrComme = T.NumeroCommessa AND C.Anno = T.AnnoCommessa) ") +
           Scartata(utente) + Sql("WHERE T.Numero = X.Numero AND T.Anno = X.Anno AND ") + ConAnd(ricerca) +
           Sql(" ((") + SenzaCommessa + Sql("AND") + UrgenteOConoscenza + Sql(") OR") + inCartella + Sql(")");
}

Sql EstesaSenzaCommessa(const QString& utente, const Sql& ricerca, std::optional<int> livello)
{
    return ColonneDocumento + Sql("1, NULL ") + DaRegistro + Sql("WHERE") + Visibilita + SenzaCommessa +
           Sql("AND ") + UnaDistribuzione(ConAnd(ricerca), VisibileEsteso(utente, livello));
}

Sql EstesaDiCommesse(const QString& utente, const Sql& ricerca, std::optional<int> livello)
{
    const Sql r = ConAnd(ricerca);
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
           Sql(" DC.NrProtocollo IS NULL");
}

} // namespace QueryAlbero
