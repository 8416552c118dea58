/*
 * Keeps the open phases of one job order in two copies, as read and as changed; the difference
 * between them is what gets written. Load fills both, Update changes the working copy,
 * PopulateForm draws it, and Save asks, writes the difference in one transaction and empties both.
 * The planning lock lives in the Commesse row and Load does not take it: PrendiBlocco is a
 * separate call, while Save releases the lock on every way out. Two free functions turn stored
 * values into list texts and those texts back into dates.
 */
#include "joborders/Pianificazione.h"

#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Utente.h"
#include "joborders/QueryCommesse.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QTableWidget>

using namespace QueryCommesse;

Pianificazione PianificazioneCorrente;

namespace {

// Marks a missing actual end date in the lists; DataElemento turns it back into an invalid date,
// which SqlAggiornaFase writes as a database NULL.
const QString Nullo = QStringLiteral("NULL");
const QString FormatoBreve = QStringLiteral("dd/MM/yyyy");
const QString FormatoCompletamento = QStringLiteral("yyyy/MM/dd");

} // namespace

QString TestoCampo(const QVariant& valore)
{
    if (valore.isNull())
        return {};
    if (valore.typeId() == QMetaType::QDate)
        return valore.toDate().toString(FormatoBreve);
    if (valore.typeId() == QMetaType::QDateTime)
        return valore.toDateTime().date().toString(FormatoBreve);
    const QString testo = valore.toString();
    // SQLite keeps dates as ISO text.
    if (testo.size() == 10 && testo.at(4) == u'-' && testo.at(7) == u'-') {
        // Ten characters with hyphens in the right places may still be no date, so the text must
        // parse too: "2024-03-15" becomes "15/03/2024", while "2024-13-40" passes through
        // unchanged.
        const QDate data = QDate::fromString(testo, Qt::ISODate);
        if (data.isValid())
            return data.toString(FormatoBreve);
    }
    return testo;
}

QDate DataElemento(const QString& elemento)
{
    const QString testo = elemento.trimmed();
    if (testo.isEmpty() || testo.compare(Nullo, Qt::CaseInsensitive) == 0)
        return {};
    // The two formats cannot be confused, because their slashes stand at different positions. A
    // text in neither format gives an invalid date.
    const QDate completamento = QDate::fromString(testo, FormatoCompletamento);
    return completamento.isValid() ? completamento : QDate::fromString(testo, FormatoBreve);
}

FasiCommessa Pianificazione::CaricaFasi(qint64 commessa)
{
    FasiCommessa fasi;
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, SqlFasiAperte(commessa));
    // Each row appends one element to every list, nulls included; skipping one would shift the
    // indexes of all later phases.
    for (; rs.Aperto() && !rs.Fine(); rs.Avanti()) {
        fasi.CodMacroAttivita << TestoCampo(rs.Valore(QStringLiteral("CodMacroAttivita")));
        fasi.Criticita << TestoCampo(rs.Valore(QStringLiteral("Criticita")));
        fasi.DescrizioneMacroAttivita << TestoCampo(rs.Valore(QStringLiteral("DescrizioneMacroAttivita")));
        fasi.DataFinePrevista << TestoCampo(rs.Valore(QStringLiteral("DataFinePrevista")));
        const QVariant fine = rs.Valore(QStringLiteral("DataFineEffettiva"));
        fasi.DataFineEffettiva << (fine.isNull() ? Nullo : TestoCampo(fine));
        fasi.Stato << TestoCampo(rs.Valore(QStringLiteral("Stato")));
    }
    rs.Chiudi();
    return fasi;
}

void Pianificazione::Load(qint64 ID_Commessa)
{
    // Read once: both copies start from the same phases.
    m_originali = CaricaFasi(ID_Commessa);
    // With equal copies PianificazioneModificata is false, so a Save straight after a Load asks
    // nothing and only releases the lock.
    m_correnti = m_originali;
}

void Pianificazione::Update(const QString& ValData, qint64 ID_Key)
{
    // Without phases there is no element 0 for the fallback below to write to.
    if (m_originali.Conteggio() == 0)
        return;
    int fase = 0;
    for (int i = 0; i < m_originali.Conteggio(); ++i) {
        // A text that is no number converts to 0, so without the flag it would match the key 0.
        bool numero = false;
        if (m_originali.CodMacroAttivita.at(i).toLongLong(&numero) == ID_Key && numero) {
            fase = i;
            break;
        }
    }
    // Both lists go back to the loaded values first: completing phase 1 and then phase 3 leaves
    // only phase 3 changed.
    m_correnti.DataFineEffettiva = m_originali.DataFineEffettiva;
    m_correnti.DataFineEffettiva[fase] = ValData;
    m_correnti.Stato = m_originali.Stato;
    m_correnti.Stato[fase] = StatoCompletata;
}

bool Pianificazione::PianificazioneModificata() const
{
    // Compares the only two columns that Update touches. SqlFasiAperte never reads a completed
    // phase, so after an Update on a loaded list the states always differ, whatever the date.
    return m_correnti.Stato != m_originali.Stato || m_correnti.DataFineEffettiva != m_originali.DataFineEffettiva;
}

void Pianificazione::Save(qint64 ID_Commessa)
{
    // The lock goes whatever happens to the phases, so the job order is never left blocked.
    struct Rilascio
    {
        qint64 commessa;
        ~Rilascio()
        {
            // This also runs while an error from the writing below is on its way out; a second
            // exception leaving the destructor would end the program.
            try {
                RilasciaBlocco(commessa);
            } catch (const ErroreDatabase&) {
                // The connection is gone: the lock is taken over on the next attempt by the same user.
            }
        }
    } rilascio{ID_Commessa};

    if (!PianificazioneModificata())
        return;
    // Any answer but yes keeps the changed copy in memory, although the lock is released on
    // return.
    if (Dialoghi::Corrente().Messaggio(QStringLiteral("Salvare la modifica apportata alla pianificazione?"),
                                       TitoloDomanda, Icona::Domanda, Pulsanti::SiNo) != Risposta::Si)
        return;
    {
        // Only the changed phase is written: the planning system may have changed the others meanwhile.
        Transazione transazione(CnPrincipale);
        for (int i = 0; i < m_correnti.Conteggio(); ++i) {
            if (m_correnti.Stato.at(i) == m_originali.Stato.at(i) &&
                m_correnti.DataFineEffettiva.at(i) == m_originali.DataFineEffettiva.at(i))
                continue;
            Esegui(CnPrincipale, SqlAggiornaFase(m_correnti.CodMacroAttivita.at(i).toInt(),
                                                 DataElemento(m_correnti.DataFineEffettiva.at(i)),
                                                 m_correnti.Stato.at(i)));
        }
        // Reached only when no update threw. An error also skips the emptying below, so the change
        // stays in memory.
        transazione.Conferma();
    }
    AzzeraPianificazione();
}

void Pianificazione::AzzeraPianificazione()
{
    m_originali = {};
    m_correnti = {};
}

void Pianificazione::PopulateForm(QTableWidget* griglia) const
{
    CursoreAttesa attesa;
    // Removes the cells and headers but not the rows and columns, so both counts are set again.
    griglia->clear();
    griglia->setColumnCount(6);
    griglia->setRowCount(m_correnti.Conteggio());
    griglia->setHorizontalHeaderLabels({QString(), QStringLiteral("N."), QStringLiteral("Descr. fase"),
                                        QStringLiteral("Stato"), QStringLiteral("Scadenza Prevista"),
                                        QStringLiteral("Scadenza Effettiva")});
    // The hidden column carries the phase key, the value that Update expects as ID_Key.
    griglia->setColumnHidden(0, true);
    griglia->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Planned widths are minimums: a header that needs more room gets it. The first entry belongs
    // to the hidden column and is not used.
    const int larghezze[] = {0, 17, 280, 73, 100, 100};
    for (int c = 1; c < 6; ++c)
        griglia->setColumnWidth(c, std::max(larghezze[c], griglia->horizontalHeader()->sectionSizeHint(c)));
    for (int i = 0; i < m_correnti.Conteggio(); ++i) {
        const QStringList valori{m_correnti.CodMacroAttivita.at(i), m_correnti.Criticita.at(i),
                                 m_correnti.DescrizioneMacroAttivita.at(i), m_correnti.Stato.at(i),
                                 m_correnti.DataFinePrevista.at(i), m_correnti.DataFineEffettiva.at(i)};
        // Lower case lets the stored "STAND BY" match; a state outside the four below keeps the
        // grid's default colours.
        const QString stato = m_correnti.Stato.at(i).toLower();
        for (int c = 0; c < 6; ++c) {
            auto* cella = new QTableWidgetItem(valori.at(c));
            cella->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (stato == QLatin1String("prevista")) {
                cella->setBackground(Qt::white);
            } else if (stato == QLatin1String("attivata")) {
                cella->setBackground(QColor(255, 255, 0));
            } else if (stato == QLatin1String("stand by")) {
                cella->setBackground(QColor(192, 192, 0));
            } else if (stato == QLatin1String("completata")) {
                cella->setBackground(Qt::white);
                cella->setForeground(griglia->palette().brush(QPalette::Disabled, QPalette::WindowText));
            }
            griglia->setItem(i, c, cella);
        }
    }
    // The short columns (number, state, dates) are never cut: each is as wide as its widest text.
    for (int c : {1, 3, 4, 5}) {
        // Fitting to the contents can also narrow a column, so the width is noted first and
        // restored when it was larger.
        const int pianificata = griglia->columnWidth(c);
        griglia->resizeColumnToContents(c);
        griglia->setColumnWidth(c, std::max(pianificata, griglia->columnWidth(c)));
    }
    // Selects the last phase, in column 1 because column 0 is hidden.
    if (m_correnti.Conteggio() > 0)
        griglia->setCurrentCell(m_correnti.Conteggio() - 1, 1);
}

bool Pianificazione::PrendiBlocco(qint64 commessa)
{
    // The row count is the answer: 1 when the lock was taken, 0 when another user holds it or no
    // job order has this key.
    return Esegui(CnPrincipale, SqlPrendiBlocco(commessa, UtenteWindows)) == 1;
}

void Pianificazione::RilasciaBlocco(qint64 commessa)
{
    Esegui(CnPrincipale, SqlRilasciaBlocco(commessa, UtenteWindows));
}
