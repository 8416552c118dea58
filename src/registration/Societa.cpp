/*
 * Keeps two copies of a company: Load fills both from the registry, Update changes only the
 * current one, and Save compares them to decide whether there is anything to write. Three parallel
 * tables tie each editable field to its key and its column, so loading, editing and saving all
 * work by position.
 */
#include "registration/Societa.h"

#include "data/Dati.h"
#include "data/Recordset.h"
#include "platform/Dialoghi.h"
#include "registration/QueryRegistrazione.h"

using namespace QueryRegistrazione;

namespace {

// The editable fields, by key, in the order of the registry's write.
QString Societa::DatiSocieta::* const Modificabili[] = {
    &Societa::DatiSocieta::Telefono,  &Societa::DatiSocieta::Fax,        &Societa::DatiSocieta::Email,
    &Societa::DatiSocieta::Indirizzo, &Societa::DatiSocieta::CAP,        &Societa::DatiSocieta::Comune,
    &Societa::DatiSocieta::Provincia, &Societa::DatiSocieta::PartitaIva, &Societa::DatiSocieta::CodiceFiscale,
};
// Keys are lower case because Update lowers the incoming name before comparing. Position i must
// mean the same field in all three tables and in the column list of SqlAggiornaFornitore.
const char* const Chiavi[] = {"telefono", "fax",       "email",      "indirizzo",    "cap",
                              "comune",   "provincia", "partitaiva", "codicefiscale"};
// The registry's column of each field.
const char* const Colonne[] = {"Telefono", "Fax",       "email",      "Indirizzo",    "CAP",
                               "Comune",   "Provincia", "PartitaIva", "CodiceFiscale"};

} // namespace

void Societa::Load(const QString& ID_Societa)
{
    if (ID_Societa.isEmpty())
        return;
    CaricaSocieta(ID_Societa, m_originale);
    CaricaSocieta(ID_Societa, m_corrente);
}

void Societa::CaricaSocieta(const QString& codice, DatiSocieta& copia)
{
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, SqlFornitore(codice));
    if (rs.Aperto() && !rs.Fine()) {
        copia.Codice = codice;
        const auto leggi = [&rs](const char* colonna, QString& campo) {
            const QVariant valore = rs.Valore(QString::fromLatin1(colonna));
            // A Null column leaves the field untouched instead of assigning to it.
            if (!valore.isNull())
                campo = valore.toString();
        };
        leggi("Descrizione", copia.Descrizione);
        for (int i = 0; i < 9; ++i)
            leggi(Colonne[i], copia.*Modificabili[i]);
    }
    rs.Chiudi();
}

void Societa::Update(const QString& Campo, const QVariant& Valore)
{
    const QString chiave = Campo.toLower();
    for (int i = 0; i < 9; ++i)
        if (chiave == QLatin1String(Chiavi[i]))
            m_corrente.*Modificabili[i] = Valore.toString();
}

// A refusal leaves both copies as they are, so the edits remain and the next Save asks again.
// After a write both are empty, and Load must run before further editing.
void Societa::Save()
{
    if (!SocietaModificata())
        return;
    if (Dialoghi::Corrente().Messaggio(QStringLiteral("Salvare le modifiche apportate?"), TitoloDomanda, Icona::Domanda,
                                       Pulsanti::SiNo) != Risposta::Si)
        return;
    // The values follow the order of Modificabili, which the update statement relies on.
    QStringList valori;
    for (QString DatiSocieta::* campo : Modificabili)
        valori << m_corrente.*campo;
    Esegui(CnPrincipale, SqlAggiornaFornitore(m_corrente.Codice, valori));
    AzzeraSocieta();
}

void Societa::AzzeraSocieta()
{
    AzzeraDati(m_originale);
    AzzeraDati(m_corrente);
}

void Societa::AzzeraDati(DatiSocieta& copia)
{
    copia = DatiSocieta{};
}

bool Societa::SocietaModificata() const
{
    return !(m_corrente == m_originale);
}
