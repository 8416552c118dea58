#include "consultation/QueryFiltri.h"

#include "data/Dati.h"

namespace QueryFiltri {

namespace {

const Sql Distribuiti("FROM TbDocumenti TD INNER JOIN DocInviati DI ON (TD.Numero = DI.Numero AND TD.Anno = DI.Anno) ");

// Documents of a job order the user marked as not wanted. NOT EXISTS rather than a NOT IN over joined
// codes: a document without a job order must never drop out because its code is missing.
Sql SenzaCommesseEscluse(const QString& utente)
{
    // Starts with AND, so it must follow a condition. When NumeroCommessa is NULL the comparison
    // is never true, the subquery finds no row and the document stays.
    return Sql("AND NOT EXISTS (SELECT 1 FROM Commesse C INNER JOIN DocCommesse DC ON (C.NrProtocollo = DC.NrProtocollo) "
               "WHERE DC.Utente = ") +
           V(utente) + Sql(" AND C.NrComme = TD.NumeroCommessa AND C.Anno = TD.AnnoCommessa)");
}

// The parts must agree: testa and both orderings may name only columns that valore yields, since
// PostgreSQL requires the ordering columns of a SELECT DISTINCT to be selected.
struct Forma
{
    Sql valore;      // the value expression with its ordering columns
    Sql testa;       // extensive: what is selected from the union
    QString ordine;  // personal ordering
    QString ordineEsteso;
};

Forma FormaDi(Lista lista)
{
    const Sql codice("TD.NumeroCommessa || '-' || TD.AnnoCommessa");
    switch (lista) {
    case Lista::Tipologia:
        return {Sql("TD.Tipologia AS Elem"), Sql("SELECT DISTINCT Tabella.Elem FROM "), {}, {}};
    case Lista::Attivita:
        return {Sql("TD.Attivita AS Elem"), Sql("SELECT DISTINCT Tabella.Elem FROM "), {}, {}};
    case Lista::Commessa:
        // Year and number travel beside the code because the code sorts as text: descending,
        // "9-2023" would precede "12-2024", while ordering by Anno first puts 2024 on top.
        return {codice + Sql(" AS Elem, TD.AnnoCommessa AS Anno, TD.NumeroCommessa AS NrComme"),
                Sql("SELECT DISTINCT Tabella.Elem, Tabella.Anno, Tabella.NrComme FROM "),
                QStringLiteral(" ORDER BY Anno DESC, NrComme DESC"),
                QStringLiteral(" ORDER BY Tabella.Anno DESC, Tabella.NrComme DESC")};
    case Lista::Numero:
        return {SqlEtichetta(QStringLiteral("TD.")) + Sql(" AS Elem, TD.Anno AS Anno, TD.Numero AS Numero, "
                                                           "TD.NrProtocollo AS NrProtocollo"),
                Sql("SELECT DISTINCT Tabella.Elem, Tabella.Anno, Tabella.Numero FROM "),
                QStringLiteral(" ORDER BY NrProtocollo DESC"),
                QStringLiteral(" ORDER BY Tabella.Anno DESC, Tabella.Numero DESC")};
    case Lista::Mittente:
        return {Sql("TD.Mittente AS Elem"), Sql("SELECT DISTINCT Tabella.Elem FROM "), QStringLiteral(" ORDER BY Elem"),
                QStringLiteral(" ORDER BY Tabella.Elem")};
    case Lista::Autore:
        return {Sql("TD.Autore AS Elem"), Sql("SELECT DISTINCT Tabella.Elem FROM "), {}, {}};
    case Lista::Redattore:
        return {Sql("TD.Redattore AS Elem"), Sql("SELECT DISTINCT Tabella.Elem FROM "), {}, {}};
    }
    // Reached only by a value outside the enumeration.
    return {};
}

Sql Personale(const Sql& valore, const Sql& condizione, const QString& utente, bool eliminati)
{
    // condizione goes straight before DI.Utente, so it must be empty or end with AND.
    return Sql("SELECT DISTINCT ") + valore + Sql(" ") + Distribuiti + Sql("WHERE ") + condizione +
           Sql("DI.Utente = ") + V(utente) + Sql(" AND DI.Eliminato = ") + V(eliminati ? 1 : 0) + Sql(" ") +
           SenzaCommesseEscluse(utente);
}

// The user's own rows, deleted or not.
Sql DelUtente(const Sql& valore, const Sql& condizione, const QString& utente)
{
    return Sql("SELECT DISTINCT ") + valore + Sql(" ") + Distribuiti + Sql("WHERE ") + condizione +
           Sql("DI.Utente = ") + V(utente) + Sql(" ");
}

// Types and activities: of a visibility pair the level reaches that some document bears.
Sql VisibiliDaEntita(const QString& colonna, const Sql& condizione, int livello)
{
    return Sql(QStringLiteral("SELECT DISTINCT EN.%1 AS Elem FROM Entita EN INNER JOIN TbDocumenti TD "
                              "ON (EN.Tipologia = TD.Tipologia AND EN.Attivita = TD.Attivita) WHERE ")
                   .arg(colonna)) +
           condizione + Sql("EN.Visibilita >= ") + V(livello);
}

// An extensive list: the values of the user's own rows, and those that the level reaches. A user without
// a level reaches none by level, as in the tree.
Sql Estesa(const Sql& testa, const Sql& delUtente, const std::optional<Sql>& visibili,
           const QString& ordine = {})
{
    Sql unione = delUtente;
    if (visibili)
        unione += Sql("UNION ") + *visibili;
    return testa + Sql("(") + unione + Sql(") Tabella") + Sql(ordine);
}

} // namespace

Sql ListaFiltro(Lista lista, const QString& utente, bool estesa, bool eliminati, std::optional<int> livello)
{
    const Forma f = FormaDi(lista);
    if (!estesa)
        return Personale(f.valore, {}, utente, eliminati) + Sql(f.ordine);
    std::optional<Sql> visibili;
    if (livello && (lista == Lista::Tipologia || lista == Lista::Attivita))
        visibili = VisibiliDaEntita(lista == Lista::Tipologia ? QStringLiteral("Tipologia")
                                                              : QStringLiteral("Attivita"),
                                    {}, *livello);
    else if (livello)
        visibili = Sql("SELECT DISTINCT ") + f.valore + Sql(" ") + Distribuiti +
                   Sql("WHERE (SELECT EN.Visibilita FROM Entita EN WHERE EN.Tipologia = TD.Tipologia "
                       "AND EN.Attivita = TD.Attivita) >= ") +
                   V(*livello);
    return Estesa(f.testa, DelUtente(f.valore, {}, utente), visibili, f.ordineEsteso);
}

Sql AttivitaDellaTipologia(const QString& tipologia, const QString& utente, bool estesa, bool eliminati,
                           std::optional<int> livello)
{
    if (tipologia.isEmpty() && !estesa)
        return ListaFiltro(Lista::Attivita, utente, false, eliminati, livello);
    const Sql valore("TD.Attivita AS Elem");
    const Sql testa("SELECT DISTINCT Tabella.Elem FROM ");
    if (tipologia.isEmpty()) {
        // All activities the user's level reaches, used by a document or not.
        std::optional<Sql> visibili;
        if (livello)
            visibili = Sql("SELECT DISTINCT EN.Attivita AS Elem FROM Entita EN WHERE EN.Visibilita >= ") +
                       V(*livello);
        return Estesa(testa, DelUtente(valore, {}, utente), visibili);
    }
    const Sql delTipo = Sql("TD.Tipologia = ") + V(tipologia) + Sql(" AND ");
    if (!estesa)
        return Personale(valore, delTipo, utente, eliminati);
    std::optional<Sql> visibili;
    if (livello)
        visibili = VisibiliDaEntita(QStringLiteral("Attivita"),
                                    Sql("EN.Tipologia = ") + V(tipologia) + Sql(" AND "), *livello);
    return Estesa(testa, DelUtente(valore, delTipo, utente), visibili);
}

} // namespace QueryFiltri
