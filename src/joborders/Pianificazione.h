#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QTableWidget;

// The open phases of one job order, one list per column; element i of every list is phase i, in the
// order read. Dates are short dates (dd/MM/yyyy); a missing actual end date is "NULL", a completion
// date yyyy/MM/dd.
struct FasiCommessa
{
    QStringList CodMacroAttivita;
    QStringList Criticita;
    QStringList DescrizioneMacroAttivita;
    QStringList DataFinePrevista;
    QStringList DataFineEffettiva;
    QStringList Stato;

    int Conteggio() const { return static_cast<int>(CodMacroAttivita.size()); }
    friend bool operator==(const FasiCommessa&, const FasiCommessa&) = default;
};

// The phase closing of one job order: the open phases as loaded and as changed, the completion of
// one of them, and the planning lock of the job order (Commesse.LegUtente).
class Pianificazione
{
public:
    // Loads both copies of the job order's open phases.
    void Load(qint64 ID_Commessa);
    // Completes the phase (the first one when no phase has the key) with the date yyyy/MM/dd, starting
    // again from the loaded phases: only one phase is ever completed.
    void Update(const QString& ValData, qint64 ID_Key);
    // When a phase was completed, asks whether to save it and writes it; in every case releases the
    // lock. Throws ErroreDatabase (the lock is released all the same when the database allows it).
    void Save(qint64 ID_Commessa);
    // Shows the working copy in the grid, one row per phase coloured by its state.
    void PopulateForm(QTableWidget* griglia) const;

    const FasiCommessa& FasiCorrenti() const { return m_correnti; }
    bool PianificazioneModificata() const;

    // Takes the job order's planning lock for the Windows user; false when someone else holds it.
    static bool PrendiBlocco(qint64 commessa);
    // Releases the lock when the Windows user holds it; a lock of anyone else stays.
    static void RilasciaBlocco(qint64 commessa);

    // Empties both copies (tests).
    void Reimposta() { AzzeraPianificazione(); }

private:
    static FasiCommessa CaricaFasi(qint64 commessa);
    void AzzeraPianificazione();

    FasiCommessa m_originali;
    FasiCommessa m_correnti;
};

// The process-wide phase closing.
extern Pianificazione PianificazioneCorrente;

// The states of a phase as the planning system writes them.
inline const QString StatoCompletata = QStringLiteral("COMPLETATA");

// A stored date as a short date (dd/MM/yyyy); other values as their text, Null as the empty text.
QString TestoCampo(const QVariant& valore);
// A date element of the phase lists: yyyy/MM/dd or dd/MM/yyyy; an invalid date for "NULL" or empty.
QDate DataElemento(const QString& elemento);
