#include "consultation/QueryAlbero.h"

namespace QueryAlbero {

namespace {

// The columns both document statements begin with (see Colonna).
const Sql ColonneDocumento("SELECT CASE WHEN T.InOut = 'In' THEN 0 ELSE 1 END AS Verso, T.Numero, T.Anno, T.DataRic, "
                           "T.Mittente, T.Oggetto, ");
const Sql ColonneCommessa(", T.NumeroCommessa, T.AnnoCommessa, C.KeyWord ");

// Only the two directions have a place in the tree.
const Sql Direzione("WHERE (T.InOut = 'In' OR T.InOut = 'Out') AND ");

// Job orders with their documents, leaving out those the user marked as not wanted (DC found).
Sql DaCommesse(const QString& utente)
{
    return Sql("FROM Commesse C LEFT JOIN (SELECT * FROM DocCommesse WHERE Utente = ") + V(utente) +
           Sql(") DC ON (C.NrProtocollo = DC.NrProtocollo) "
               "INNER JOIN TbDocumenti T ON (C.NrComme = T.NumeroCommessa AND C.Anno = T.AnnoCommessa) "
               "INNER JOIN TbBinary TB ON (T.NrProtocollo = TB.NrProtocollo) "
               "INNER JOIN Entita E ON (T.Tipologia = E.Tipologia AND T.Attivita = E.Attivita) "
               "LEFT JOIN DocInviati X ON (T.Numero = X.Numero AND T.Anno = X.Anno) ");
}

// Documents with their stored file, their visibility and their distribution rows.
const Sql DaDocumenti("FROM TbDocumenti T INNER JOIN TbBinary TB ON (T.NrProtocollo = TB.NrProtocollo) "
                      "INNER JOIN Entita E ON (T.Tipologia = E.Tipologia AND T.Attivita = E.Attivita) "
                      "LEFT JOIN DocInviati X ON (T.Numero = X.Numero AND T.Anno = X.Anno) ");

// Empty or absent number and year: no job order. Written on coalesce so that no index on the job-order
// columns leads the plan: the user's distribution rows select far fewer documents.
const Sql SenzaCommessa(" (coalesce(T.NumeroCommessa, '') = '' AND coalesce(T.AnnoCommessa, '') = '') ");
const Sql ConCommessa(" (coalesce(T.NumeroCommessa, '') <> '' AND coalesce(T.AnnoCommessa, '') <> '') ");

const Sql UrgenteOConoscenza(" (X.Tipo = 'Urgente' OR X.Tipo = 'Per conoscenza') ");

// What the extensive search shows of a document, on one of its distribution rows: distributed to the
// user, urgent or for information; or, through another user's row or none, of a level the user may see.
Sql VisibileEsteso(const QString& utente, int livello)
{
    return Sql(" ((X.Utente = ") + V(utente) + Sql(" AND") + UrgenteOConoscenza +
           Sql(") OR ((X.Utente <> ") + V(utente) + Sql(" OR X.Utente IS NULL) AND E.Visibilita >= ") + V(livello) +
           Sql(")) ");
}

const Sql OrdineSenzaCommessa(" ORDER BY T.DataRic DESC NULLS LAST, T.Anno DESC, T.Numero DESC");

} // namespace

Sql LivelloUtente(const QString& utente)
{
    return Sql("SELECT Visibilita AS Elem FROM Utenti WHERE Identifier = ") + V(utente);
}

Sql Direzioni(const QString& titolo)
{
    // Each direction's texts are made once, not once per document.
    return Sql("SELECT upper(substr(T.InOut, 1, 2)) AS Dest, CAST(") + V(titolo) +
           Sql(" AS TEXT) AS Padre, 'Documenti ' || upper(T.InOut) AS Text, T.InOut AS Tipo "
               "FROM (SELECT DISTINCT InOut FROM TbDocumenti) T ORDER BY Dest");
}

Sql DocumentiSenzaCommessa(bool estesa, const QString& utente, const Sql& ricerca, int livello)
{
    const Sql r = ricerca.isEmpty() ? Sql() : ricerca + Sql(" AND");
    if (!estesa)
        return ColonneDocumento + Sql("CASE WHEN X.Tipo = 'Urgente' THEN 1 ELSE 2 END, X.Stato ") + DaDocumenti +
               Direzione + r + SenzaCommessa + Sql("AND") + UrgenteOConoscenza + OrdineSenzaCommessa;
    // A document reached through several of its distribution rows comes once.
    return ColonneDocumento + Sql("1, NULL ") + DaDocumenti + Direzione + r + SenzaCommessa + Sql("AND") +
           VisibileEsteso(utente, livello) + Sql("GROUP BY T.NrProtocollo") + OrdineSenzaCommessa;
}

Sql DocumentiDiCommesse(bool estesa, const QString& utente, const Sql& ricerca, int livello)
{
    const Sql r = ricerca.isEmpty() ? Sql() : ricerca + Sql(" AND");
    if (!estesa)
        return ColonneDocumento + Sql("CASE WHEN") + ConCommessa + Sql("AND X.Tipo = 'Urgente' THEN 1 WHEN") +
               ConCommessa + Sql("AND X.Tipo = 'Per conoscenza' THEN 2 ELSE 0 END, X.Stato") + ColonneCommessa +
               DaCommesse(utente) + Direzione + r +
               Sql(" DC.NrProtocollo IS NULL ORDER BY T.AnnoCommessa DESC, T.NumeroCommessa DESC, "
                   "T.DataRic DESC NULLS LAST, T.Numero DESC, T.Anno DESC");
    // A folder shows when one of its documents was distributed to the user or is of a level the user may
    // see; the document itself by the rule of the extensive search.
    return ColonneDocumento + Sql("max(CASE WHEN") + VisibileEsteso(utente, livello) +
           Sql("THEN 1 ELSE 0 END), NULL") + ColonneCommessa + DaCommesse(utente) + Direzione + r +
           Sql(" DC.NrProtocollo IS NULL AND (X.Utente = ") + V(utente) + Sql(" OR E.Visibilita >= ") + V(livello) +
           Sql(") GROUP BY T.NrProtocollo, C.NrProtocollo ORDER BY T.AnnoCommessa DESC, T.NumeroCommessa DESC, "
               "T.DataRic DESC NULLS LAST, T.Anno DESC, T.Numero DESC");
}

} // namespace QueryAlbero
