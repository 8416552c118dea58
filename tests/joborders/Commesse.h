/*
 * Inserts single rows into the job-order and phase tables over the main connection, building each
 * statement from fixed text and values passed through V. Both helpers need that connection open on
 * a database that already has the tables, and a phase points to its job order only through the key
 * it is given. A date left out reaches V as a null variant of date type.
 */
#pragma once

// Job orders and phases written directly, for the tests of the job-order windows.

#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Utente.h"

#include <QDate>
#include <QString>

namespace prova {

inline void Commessa(qint64 chiave, const QString& numero, const QString& anno, const QString& committente,
                     const QString& descrizione, const QDate& apertura = {})
{
    Esegui(CnPrincipale,
           Sql("INSERT INTO Commesse (NrProtocollo, NrComme, Anno, Commitente, Descrizione, CapoCommessa, DataApe, "
               "LegUtente) VALUES (") +
               V(chiave) + Sql(",") + V(numero) + Sql(",") + V(anno) + Sql(",") + V(committente) + Sql(",") +
               V(descrizione) + Sql(", 'Ing. Rossi', ") +
               V(apertura.isValid() ? QVariant(apertura) : QVariant(QMetaType::fromType<QDate>())) + Sql(", '')"));
}

// Only effettiva is turned into a null when invalid; prevista goes to V as it is, so pass a valid
// date.
inline void Fase(qint64 commessa, int codice, const QString& descrizione, const QString& stato,
                 const QDate& prevista, const QDate& effettiva = {})
{
    Esegui(CnPrincipale,
           Sql("INSERT INTO DettCommMacroAttivita (NrProtocollo, CodMacroAttivita, Criticita, "
               "DescrizioneMacroAttivita, DataFinePrevista, DataFineEffettiva, Stato) VALUES (") +
               V(commessa) + Sql(",") + V(codice) + Sql(", 2, ") + V(descrizione) + Sql(",") + V(prevista) +
               Sql(",") + V(effettiva.isValid() ? QVariant(effettiva) : QVariant(QMetaType::fromType<QDate>())) +
               Sql(",") + V(stato) + Sql(")"));
}

} // namespace prova
