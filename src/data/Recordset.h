#pragma once

#include "data/Connessione.h"
#include "data/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <chrono>
#include <functional>
#include <memory>

// A forward-only reading of one statement. Field names are matched without case. A reading whose
// session was lost (the connection opened again under it) stays open and fails at every use with the
// connection's reason, until it is closed or opened again.
class Recordset
{
public:
    Recordset() = default;
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool Aperto() const { return m_query != nullptr || m_persa; }
    // True before the first row is read when there is none, and after the last one.
    bool Fine() const;
    void Avanti();

    QVariant Valore(const QString& campo) const;
    QVariant Valore(int indice) const;
    bool Nullo(const QString& campo) const { return Valore(campo).isNull(); }
    // Text of a field, the empty text for Null.
    QString Testo(const QString& campo) const { return Valore(campo).toString(); }

    void Chiudi();
    Connessione* ConnessioneUsata() const { return m_cn; }

private:
    friend void ApriRecordset(Recordset&, Connessione&, const Sql&);
    friend int ContaRecord(Recordset&);
    friend class Connessione;
    // Starts reading the query's rows from the first.
    void Leggi(std::unique_ptr<QSqlQuery> query);
    // Lets go of the driver's result before the driver goes; `persa`: the session went under it.
    void Rilascia(bool persa);
    void SePersaFallisci() const;

    std::unique_ptr<QSqlQuery> m_query;
    Sql m_sql;
    Connessione* m_cn = nullptr;
    bool m_riga = false;
    bool m_persa = false;
    // The result's fields, and the position of each name asked for so far: a long reading looks each
    // name up once, not once per row.
    QSqlRecord m_campi;
    mutable QHash<QString, int> m_posizioni;
};

// The four shared recordset variables.
extern Recordset RsPrincipale, RsSecondario, RsTerzo, RsQuarto;

// Runs a reading statement into the recordset. A closed connection does nothing and the variable keeps
// what it held; an empty statement leaves the recordset closed. Errors throw ErroreDatabase.
void ApriRecordset(Recordset& rs, Connessione& cn, const Sql& sql);
void ChiudiRecordset(Recordset& rs);
// Runs a changing statement (INSERT, UPDATE, DELETE, DDL); returns the rows affected, -1 when the
// connection is closed. Errors throw ErroreDatabase.
int Esegui(Connessione& cn, const Sql& sql);
// The Elem column of the first row: 0 (numeric) or the empty text when there is no row or it is Null,
// and also when the connection is closed.
QVariant ValoreSingolo(Connessione& cn, const Sql& sql, bool numerico = false);
// Number of rows of an open recordset (reads it again); the recordset is left on its first row.
int ContaRecord(Recordset& rs);

// True when a transaction is open on the connection (its own or a Transazione's).
bool TransazioneInCorso(Connessione& cn);

// Several statements that happen together or not at all. The destructor rolls back what was not confirmed.
// On SQLite the write lock is taken at the start (BEGIN IMMEDIATE). Opened while another transaction is
// open on the connection, it is a savepoint of that one: rolling it back undoes its own statements only,
// and what it confirms is kept only when the outer transaction is confirmed. A transaction whose session
// the server ended fails, Conferma included: it is never carried on, or replayed, on a new session.
// A statement that failed inside it makes its Conferma fail with that statement's error (the caller
// may have caught it), unless a savepoint around the statement was rolled back. A COMMIT whose answer
// was lost with the connection throws ErroreEsitoIgnoto: the database may hold the transaction or not.
class Transazione
{
public:
    explicit Transazione(Connessione& cn);
    ~Transazione();
    Transazione(const Transazione&) = delete;
    Transazione& operator=(const Transazione&) = delete;
    void Conferma();

    // The one way to make "read, then write" safe against other workstations: from this call until
    // the transaction ends, every other transaction that calls Serializza with the same name (say
    // "prenotazione 2007") waits for this one, on both engines. Call it before the reads that the
    // writes depend on (the highest number of the year, whether a lock row is free).
    // PostgreSQL reads committed data, so two transactions could otherwise read the same value and
    // both write from it: there the name becomes a transaction-scoped advisory lock. SQLite already
    // lets one writing transaction run at a time (BEGIN IMMEDIATE), so there it adds nothing.
    // `attesaMassima` above zero bounds the wait (and every later lock wait of the transaction) on
    // PostgreSQL: the turn not come by then fails as Occupato; SQLite's start waits its busy timeout.
    void Serializza(const QString& nome, std::chrono::milliseconds attesaMassima = {});

private:
    // Still on the session it began on.
    bool DellaSessione() const;
    // The level is over, kept or rolled back.
    void Termina(bool annullata);

    Connessione& m_cn;
    bool m_attiva = false;
    bool m_interna = false; // a savepoint of a transaction already open
    int m_livello = 0;
    quint64 m_sessione = 0;
};

// For tests of an engine that cannot lose the answer to a COMMIT: asked at each outermost Conferma,
// it makes the session end there as a cut network or a server restart would, before the COMMIT
// reaches the database or after the database applied it. Conferma then fails as it fails for real.
enum class PerditaRisposta { Nessuna, PrimaDelCommit, DopoIlCommit };
extern std::function<PerditaRisposta()> PerditaRispostaCommit;
