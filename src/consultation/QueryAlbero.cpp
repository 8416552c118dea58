#include "consultation/QueryAlbero.h"

#include "data/Dati.h"

namespace QueryAlbero {

namespace {

QString Sigla(Verso v) { return v == Verso::In ? QStringLiteral("'IN'") : QStringLiteral("'OU'"); }
QString Direzione(Verso v) { return v == Verso::In ? QStringLiteral("'In'") : QStringLiteral("'Out'"); }
QString TipoDistribuzione(Distribuzione d)
{
    return d == Distribuzione::Urgente ? QStringLiteral("'Urgente'") : QStringLiteral("'Per conoscenza'");
}

Sql Dove(Verso v) { return Sql(QStringLiteral("WHERE T.InOut = %1 AND ").arg(Direzione(v))); }

// "doc." and the protocol label.
Sql ValoreDocumento() { return Sql("'doc.' || ") + SqlEtichetta(QStringLiteral("T.")) + Sql(" AS Dest, "); }

// [dd-mm-yyyy ] [label] [SENDER] [subject]; an absent date, sender or subject leaves its field blank.
Sql TestoDocumento()
{
    return Sql("'[' || coalesce(to_char(T.DataRic, 'DD-MM-YYYY'), '          ') || ' ] [' || ") +
           SqlEtichetta(QStringLiteral("T.")) +
           Sql(" || '] [' || upper(coalesce(T.Mittente, '')) || '] [' || coalesce(T.Oggetto, '') || ']' AS Text, ");
}

// The folder's node value: direction, job-order number as stored, "-", year.
Sql ValoreCartella(Verso v)
{
    return Sql(Sigla(v) + QStringLiteral(" || CAST(T.NumeroCommessa AS TEXT) || '-' || CAST(T.AnnoCommessa AS TEXT)"));
}

// Incoming folders show the number in four digits, outgoing ones as stored.
Sql TestoCartella(Verso v)
{
    const QString numero = v == Verso::In ? QStringLiteral("lpad(trim(CAST(T.NumeroCommessa AS TEXT)), 4, '0')")
                                          : QStringLiteral("CAST(T.NumeroCommessa AS TEXT)");
    return Sql(QStringLiteral("'[' || %1 || '-' || CAST(T.AnnoCommessa AS TEXT) || '] [' || "
                              "upper(coalesce(C.KeyWord, '')) || ']' AS Text, ")
                   .arg(numero));
}

// Image of a personal document: "DU" and the read letter when urgent, the letter alone otherwise.
Sql TipoPersonale(Distribuzione d)
{
    return d == Distribuzione::Urgente ? Sql("'DU' || upper(substr(X.Stato, 1, 1)) AS Tipo, ")
                                       : Sql("upper(substr(X.Stato, 1, 1)) AS Tipo, ");
}

// Job orders with their documents, leaving out those the user marked as not wanted (DC found).
Sql DaCommesse(const QString& utente, bool conFile = true)
{
    return Sql("FROM Commesse C LEFT JOIN (SELECT * FROM DocCommesse WHERE Utente = ") + V(utente) +
           Sql(") DC ON (C.NrProtocollo = DC.NrProtocollo) "
               "INNER JOIN TbDocumenti T ON (C.NrComme = T.NumeroCommessa AND C.Anno = T.AnnoCommessa) ") +
           Sql(conFile ? "INNER JOIN TbBinary TB ON (T.NrProtocollo = TB.NrProtocollo) " : "") +
           Sql("INNER JOIN Entita E ON (T.Tipologia = E.Tipologia AND T.Attivita = E.Attivita) "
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

Sql Utente(const QString& utente) { return Sql(" X.Utente = ") + V(utente); }
// Through the rows of other users, or with none.
Sql AltriUtenti(const QString& utente)
{
    return Sql(" ((X.Utente <> ") + V(utente) + Sql(") OR (X.Utente IS NULL)) ");
}
Sql LivelloAlmeno(int livello) { return Sql("E.Visibilita >= ") + V(livello) + Sql(" "); }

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

namespace {

// A folder for each job order reached by the branches (statements yielding C.NrProtocollo and the
// document's job-order columns). The texts are made once per folder, after the distinct selection.
Sql CartelleDa(Verso verso, const Sql& rami)
{
    return Sql("SELECT DISTINCT ") + ValoreCartella(verso) + Sql(" AS Dest, ") + Sql(Sigla(verso)) +
           Sql(" AS Padre, ") + TestoCartella(verso) +
           Sql("'Commessa' AS Tipo, T.InOut AS InOut, T.AnnoCommessa AS AnnoCommessa, "
               "T.NumeroCommessa AS NumeroCommessa FROM (") +
           rami +
           Sql(") T INNER JOIN Commesse C ON (C.NrProtocollo = T.Cartella) "
               "ORDER BY AnnoCommessa DESC, NumeroCommessa DESC");
}

const Sql RamoCartella("SELECT DISTINCT C.NrProtocollo AS Cartella, T.NumeroCommessa AS NumeroCommessa, "
                       "T.AnnoCommessa AS AnnoCommessa, T.InOut AS InOut ");

// The documents reached by the branches (statements yielding T.NrProtocollo), each once, with the texts
// made once per document.
Sql DocumentiEstesiDa(Verso verso, const Sql& padre, const Sql& rami, const Sql& ordine)
{
    return Sql("SELECT ") + ValoreDocumento() + padre + Sql(" AS Padre, ") + TestoDocumento() +
           Sql("'SH' AS Tipo, T.DataRic, T.Numero, T.Anno, T.InOut FROM TbDocumenti T WHERE T.InOut = ") +
           Sql(Direzione(verso)) + Sql(" AND T.NrProtocollo IN (") + rami + Sql(") ORDER BY ") + ordine;
}

} // namespace

Sql Cartelle(Verso verso, const QString& utente, const Sql& ricerca)
{
    return CartelleDa(verso, RamoCartella + DaCommesse(utente) + Dove(verso) + ricerca +
                                 Sql(" DC.NrProtocollo IS NULL"));
}

Sql CartelleEstese(Verso verso, const QString& utente, const Sql& ricerca, int livello)
{
    return CartelleDa(verso, RamoCartella + DaCommesse(utente) + Dove(verso) + Utente(utente) + Sql(" AND ") +
                                 ricerca + Sql(" DC.NrProtocollo IS NULL UNION ") + RamoCartella +
                                 DaCommesse(utente) + Dove(verso) + ricerca + Sql(" DC.NrProtocollo IS NULL AND ") +
                                 LivelloAlmeno(livello));
}

Sql DocumentiSenzaCommessa(Verso verso, Distribuzione tipo, const Sql& ricerca)
{
    return Sql("SELECT DISTINCT ") + ValoreDocumento() + Sql(Sigla(verso) + QStringLiteral(" AS Padre, ")) +
           TestoDocumento() + TipoPersonale(tipo) + Sql("T.DataRic, T.Numero, T.Anno, T.InOut ") + DaDocumenti +
           Dove(verso) + ricerca + SenzaCommessa + Sql("AND X.Tipo = " + TipoDistribuzione(tipo)) +
           Sql(" ORDER BY T.DataRic DESC NULLS LAST, T.Anno DESC, T.Numero DESC");
}

Sql DocumentiSenzaCommessaEstesi(Verso verso, const QString& utente, const Sql& ricerca, int livello)
{
    const Sql ramo = Sql("SELECT T.NrProtocollo ") + DaDocumenti + Dove(verso) + ricerca;
    Sql rami;
    for (Distribuzione d : {Distribuzione::Urgente, Distribuzione::PerConoscenza})
        rami += ramo + SenzaCommessa + Sql("AND") + Utente(utente) +
                Sql(" AND X.Tipo = " + TipoDistribuzione(d) + QStringLiteral(" UNION "));
    rami += ramo + AltriUtenti(utente) + Sql("AND ") + LivelloAlmeno(livello) + Sql("AND") + SenzaCommessa;
    return DocumentiEstesiDa(verso, Sql(Sigla(verso)), rami,
                             Sql("T.DataRic DESC NULLS LAST, T.Anno DESC, T.Numero DESC"));
}

Sql DocumentiDiCommessa(Verso verso, Distribuzione tipo, const QString& utente, const Sql& ricerca)
{
    return Sql("SELECT DISTINCT ") + ValoreDocumento() + ValoreCartella(verso) + Sql(" AS Padre, ") +
           TestoDocumento() + TipoPersonale(tipo) +
           Sql("T.AnnoCommessa, T.NumeroCommessa, T.InOut, T.DataRic, T.Numero, T.Anno, DC.NrProtocollo ") +
           DaCommesse(utente) + Dove(verso) + ricerca + ConCommessa +
           Sql("AND X.Tipo = " + TipoDistribuzione(tipo) +
               QStringLiteral(" AND DC.NrProtocollo IS NULL ORDER BY T.AnnoCommessa DESC, T.NumeroCommessa DESC, "
                              "T.DataRic DESC NULLS LAST, T.Numero DESC, T.Anno DESC"));
}

Sql DocumentiDistribuitiAllUtente(Verso verso, const QString& utente, const Sql& ricerca, int livello)
{
    const Sql ramo = Sql("SELECT T.NrProtocollo ");
    return Sql("(") + ramo + DaCommesse(utente, false) + Dove(verso) + ricerca + Utente(utente) +
           Sql(" AND DC.NrProtocollo IS NULL AND X.Tipo = 'Urgente' AND ") + LivelloAlmeno(livello) + Sql("UNION ") +
           ramo + DaCommesse(utente, false) + Dove(verso) + ricerca + Utente(utente) +
           Sql(" AND DC.NrProtocollo IS NULL AND X.Tipo = 'Per conoscenza') ");
}

Sql DocumentiDiCommessaEstesi(Verso verso, const QString& utente, const Sql& ricerca, int livello)
{
    const Sql ramo = Sql("SELECT T.NrProtocollo ") + DaCommesse(utente) + Dove(verso) + ricerca;
    Sql rami;
    for (Distribuzione d : {Distribuzione::Urgente, Distribuzione::PerConoscenza})
        rami += ramo + Utente(utente) +
                Sql(" AND DC.NrProtocollo IS NULL AND X.Tipo = " + TipoDistribuzione(d) + QStringLiteral(" UNION "));
    rami += ramo + AltriUtenti(utente) + Sql("AND ") + LivelloAlmeno(livello) +
            Sql("AND DC.NrProtocollo IS NULL AND T.NrProtocollo NOT IN ") +
            DocumentiDistribuitiAllUtente(verso, utente, ricerca, livello);
    return DocumentiEstesiDa(verso, ValoreCartella(verso), rami,
                             Sql("T.AnnoCommessa DESC, T.NumeroCommessa DESC, T.DataRic DESC NULLS LAST, "
                                 "T.Anno DESC, T.Numero DESC"));
}

QList<LivelloAlbero> LivelliAlbero(bool estesa, const QString& titolo, const QString& utente, const Sql& ricerca,
                                   int livello)
{
    const Sql r = ricerca.isEmpty() ? Sql() : ricerca + Sql(" AND");
    QList<LivelloAlbero> livelli{{1, 0, Direzioni(titolo)}};
    const auto tipi = {Distribuzione::Urgente, Distribuzione::PerConoscenza};
    for (Verso v : {Verso::In, Verso::Out}) {
        if (estesa) {
            livelli << LivelloAlbero{2, 1, CartelleEstese(v, utente, r, livello)}
                    << LivelloAlbero{2, 1, DocumentiSenzaCommessaEstesi(v, utente, r, livello)};
        } else {
            livelli << LivelloAlbero{2, 1, Cartelle(v, utente, r)};
            for (Distribuzione d : tipi)
                livelli << LivelloAlbero{2, 1, DocumentiSenzaCommessa(v, d, r)};
        }
    }
    // Documents of job orders come after every folder exists; in the personal view all the urgent ones
    // before those for information.
    for (Verso v : {Verso::In, Verso::Out}) {
        if (estesa)
            livelli << LivelloAlbero{3, 2, DocumentiDiCommessaEstesi(v, utente, r, livello)};
        else
            for (Distribuzione d : tipi)
                livelli << LivelloAlbero{3, 2, DocumentiDiCommessa(v, d, utente, r)};
    }
    return livelli;
}

} // namespace QueryAlbero
