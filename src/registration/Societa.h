#pragma once

#include <QString>
#include <QVariant>

// One company of the registry (fornitori) as loaded and as edited. Code and name are the registry's
// own and never change here; the other fields are written back by Save. The only writer of the table.
class Societa
{
public:
    struct DatiSocieta
    {
        QString Codice;
        QString Descrizione;
        QString Telefono;
        QString Fax;
        QString Email;
        QString Indirizzo;
        QString CAP;
        QString Comune;
        QString Provincia;
        QString PartitaIva;
        QString CodiceFiscale;

        bool operator==(const DatiSocieta&) const = default;
    };

    // Both copies from the company with the code; an unknown code leaves them as they were.
    void Load(const QString& ID_Societa);
    // One editable field (key without regard to case); any other key changes nothing.
    void Update(const QString& Campo, const QVariant& Valore);
    // When something changed and the user agrees, writes the row and empties both copies.
    void Save();

    const DatiSocieta& SocietaCorrente() const { return m_corrente; }

private:
    void CaricaSocieta(const QString& codice, DatiSocieta& copia);
    void AzzeraSocieta();
    static void AzzeraDati(DatiSocieta& copia);
    bool SocietaModificata() const;

    DatiSocieta m_originale;
    DatiSocieta m_corrente;
};
