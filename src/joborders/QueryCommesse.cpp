#include "joborders/QueryCommesse.h"

#include "data/Dati.h"

namespace QueryCommesse {

namespace {

const Sql OrdineCommesse(" ORDER BY Anno DESC, NrComme DESC");

} // namespace

Sql SqlCodiceCommessa(const QString& alias)
{
    // arg() fills both %1 places at once, so the prefix must bring its own dot. NrComme 37 of Anno
    // 2024 gives '0037-2024'.
    return Sql(QStringLiteral("(lpad(CAST(%1NrComme AS TEXT), 4, '0') || '-' || CAST(%1Anno AS TEXT))").arg(alias));
}

Sql SqlNumeriCommesse()
{
    return Sql("SELECT ") + SqlCodiceCommessa() + Sql(" AS Elem FROM Commesse") + OrdineCommesse;
}

Sql SqlCommittenti()
{
    return Sql("SELECT Descrizione AS Elem FROM fornitori ORDER BY Descrizione ASC");
}

Sql SqlOggettiCommesse()
{
    return Sql("SELECT Descrizione AS Elem FROM Commesse WHERE Descrizione IS NOT NULL ORDER BY Descrizione ASC");
}

Sql SqlFiltroCommesse(const QString& codice, const QString& committente, const QString& oggetto)
{
    Sql filtro;
    if (!codice.isEmpty())
        filtro += Sql(" AND ") + SqlCodiceCommessa(QStringLiteral("C.")) + Sql(" = ") + V(codice);
    // A typed "%" or "_" is a wildcard, as in the consultation window's search; a backslash stands for
    // itself. The explicit escape makes both engines read the pattern alike.
    if (!committente.isEmpty())
        filtro += Sql(" AND C.Commitente LIKE ") + V(u'%' + TestoPerLike(committente, true) + u'%') +
                  Sql(" ESCAPE '\\'");
    if (!oggetto.isEmpty())
        filtro += Sql(" AND C.Descrizione LIKE ") + V(u'%' + TestoPerLike(oggetto, true) + u'%') +
                  Sql(" ESCAPE '\\'");
    return filtro;
}

Sql SqlElencoCommesse(bool interesse, const QString& utente, const Sql& filtro)
{
    // The user is tested inside the subquery: tested after the join, a job order marked only by
    // somebody else would drop out of this user's list instead of counting as unmarked. Anno and
    // NrComme are selected because DISTINCT limits the sort to selected columns.
    return Sql("SELECT DISTINCT C.NrProtocollo, ") + SqlCodiceCommessa(QStringLiteral("C.")) +
           Sql(" AS Num_Ann, C.Commitente, C.Descrizione, C.CapoCommessa, C.RiferimentoOfferta, "
               "C.RiferimentoOrdine, C.DataApe, C.DataSca, C.NrComme, C.Anno FROM Commesse C "
               "LEFT JOIN (SELECT * FROM DocCommesse WHERE Utente = ") +
           V(utente) + Sql(") DC ON C.NrProtocollo = DC.NrProtocollo WHERE DC.NrProtocollo IS ") +
           Sql(interesse ? "NULL" : "NOT NULL") + filtro + OrdineCommesse;
}

Sql SqlSegnaNonInteresse(qint64 commessa, const QString& utente)
{
    return Sql("INSERT INTO DocCommesse (NrProtocollo, Utente) VALUES (") + V(commessa) + Sql(", ") + V(utente) +
           Sql(")");
}

Sql SqlSegnaInteresse(qint64 commessa, const QString& utente)
{
    return Sql("DELETE FROM DocCommesse WHERE NrProtocollo = ") + V(commessa) + Sql(" AND Utente = ") + V(utente);
}

Sql SqlChiaveCommessa(const QString& codice)
{
    // The padded code is compared: '0037-2024' can find a row, '37-2024' cannot.
    return Sql("SELECT NrProtocollo AS Elem FROM Commesse WHERE ") + SqlCodiceCommessa() + Sql(" = ") + V(codice);
}

Sql SqlFaseCommessa(qint64 commessa, bool soloAperte)
{
    Sql sql = Sql("SELECT DC.NrProtocollo AS Elem FROM DettCommMacroAttivita DC INNER JOIN Commesse CC "
                  "ON (DC.NrProtocollo = CC.NrProtocollo) WHERE CC.NrProtocollo = ") +
              V(commessa);
    if (soloAperte)
        sql += Sql(" AND (DC.Stato = 'ATTIVATA' OR DC.Stato = 'STAND BY' OR DC.Stato = 'PREVISTA')");
    return sql + Sql(" LIMIT 1");
}

Sql SqlFasiAperte(qint64 commessa)
{
    // The planning system gives no order; the phases are listed in the order of their keys.
    return Sql("SELECT * FROM DettCommMacroAttivita WHERE NrProtocollo = ") + V(commessa) +
           Sql(" AND Stato IN ('ATTIVATA','PREVISTA','STAND BY') ORDER BY CodMacroAttivita");
}

Sql SqlAggiornaFase(int fase, const QDate& fineEffettiva, const QString& stato)
{
    // An invalid date becomes a null that still has the type QDate, which clears the end date.
    const QVariant data = fineEffettiva.isValid() ? QVariant(fineEffettiva) : QVariant(QMetaType::fromType<QDate>());
    return Sql("UPDATE DettCommMacroAttivita SET DataFineEffettiva = ") + V(data) + Sql(", Stato = ") + V(stato) +
           Sql(" WHERE CodMacroAttivita = ") + V(fase);
}

// With LegUtente at 'A', a call for 'B' updates no row, while one for 'A' updates it again.
Sql SqlPrendiBlocco(qint64 commessa, const QString& utente)
{
    // One statement tests and takes the lock, so two users can never both win it. A lock that already
    // names the same user is one left by a program of that user that ended with the window open.
    return Sql("UPDATE Commesse SET LegUtente = ") + V(utente) + Sql(" WHERE NrProtocollo = ") + V(commessa) +
           Sql(" AND (LegUtente IS NULL OR LegUtente = '' OR LegUtente = ") + V(utente) + Sql(")");
}

Sql SqlRilasciaBlocco(qint64 commessa, const QString& utente)
{
    return Sql("UPDATE Commesse SET LegUtente = '' WHERE NrProtocollo = ") + V(commessa) +
           Sql(" AND LegUtente = ") + V(utente);
}

Sql SqlTitolareBlocco(qint64 commessa)
{
    return Sql("SELECT LegUtente AS Elem FROM Commesse WHERE NrProtocollo = ") + V(commessa);
}

} // namespace QueryCommesse
