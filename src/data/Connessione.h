#pragma once

#include "data/ErroriDatabase.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <chrono>
#include <stdexcept>
#include <vector>

class Recordset;
class Sql;

enum class Motore { Nessuno, PostgreSQL, SQLite };

// A database error that rises to the window handler that caused it, which shows its description.
class ErroreDatabase : public std::runtime_error
{
public:
    explicit ErroreDatabase(const QString& descrizione, CausaErrore causa = CausaErrore::Sconosciuta)
        : std::runtime_error(descrizione.toStdString()), m_descrizione(descrizione), m_causa(causa)
    {
    }
    // The driver's error: the description is its reason in plain Italian followed by its own text.
    explicit ErroreDatabase(const QSqlError& errore) : ErroreDatabase(SpiegaErrore(errore), CausaDi(errore))
    {
        m_duplicato = ValoreDuplicato(errore.nativeErrorCode(), errore.text());
    }
    const QString& Descrizione() const { return m_descrizione; }
    CausaErrore Causa() const { return m_causa; }
    // The row was refused because its unique value is taken (ValoreDuplicato).
    bool Duplicato() const { return m_duplicato; }

private:
    QString m_descrizione;
    CausaErrore m_causa;
    bool m_duplicato = false;
};

// A change whose answer the session took with it (a COMMIT sent, then the connection lost): the
// database may hold it or not. Whoever would try again must first look whether it is there.
class ErroreEsitoIgnoto : public ErroreDatabase
{
public:
    explicit ErroreEsitoIgnoto(const QString& testoDriver);
};

// The error of an operation that went with its session, which the database certainly does not hold.
ErroreDatabase ErroreNonRegistrata();

// One of the program's two connections (main and history), named for Qt by its role.
class Connessione
{
public:
    explicit Connessione(QString nome) : m_nome(std::move(nome)) {}
    ~Connessione();
    Connessione(const Connessione&) = delete;
    Connessione& operator=(const Connessione&) = delete;

    const QString& Nome() const { return m_nome; }
    // Opened by the program and not closed since. A session that the server ended (a restart) still
    // counts as open: the next statement opens it again (AssicuraCollegamento).
    bool Aperta() const { return m_aperta; }
    Motore motore() const { return Aperta() ? m_motore : Motore::Nessuno; }
    const QString& StringaConnessione() const { return m_stringa; }
    // The underlying Qt connection; only valid while open.
    QSqlDatabase Database() const;
    // Why the last opening failed (for messages that want the detail).
    const QString& UltimoErrore() const { return m_ultimoErrore; }
    // Whether the server still holds the session; a file is always at hand.
    bool Collegata() const;
    // Counts the openings: a transaction belongs to the session it began on.
    quint64 Sessione() const { return m_sessione; }
    // Told by the data layer when a statement failed. Inside a transaction it makes the Conferma of
    // that level (and of those around it) fail, on both engines: PostgreSQL has aborted the whole
    // transaction and would answer its COMMIT with a rollback, SQLite would keep the rest. Rolling
    // back to the savepoint of the failed level clears it.
    void SegnaFallimento(const ErroreDatabase& errore);

private:
    friend bool ApriConnessione(Connessione&, const QString&, const QString&, const QString&);
    friend void ChiudiConnessione(Connessione&);
    friend void AssicuraCollegamento(Connessione&);
    friend class Transazione;
    friend class Recordset;
    friend void ApriRecordset(Recordset&, Connessione&, const Sql&);

    // Opens the session from the settings kept; false with the reason in m_ultimoErrore.
    bool Collega();
    // Ends the session. The readings still open on it let go of the driver first: closed with the
    // connection, or failing from now on when the session was lost under them (`persa`).
    void Scollega(bool persa);

    QString m_nome;
    // The settings in force: those of the last ApriConnessione, used again to reopen.
    QString m_nomeDb;
    QString m_provider;
    QString m_stringa;
    Motore m_motore = Motore::Nessuno;
    bool m_aperta = false;
    quint64 m_sessione = 0;
    QString m_ultimoErrore;
    QString m_testoDriver; // the driver's own words for the last failed opening
    // When the last reopening failed (null: none since the last success), and why.
    QDateTime m_riaperturaFallita;
    QString m_motivoCaduta;
    // Readings open on the session.
    std::vector<Recordset*> m_letture;
    // Levels of Transazione open (1 the outermost), and the outermost one in which a statement failed
    // (0: none), with that statement's error.
    int m_livelli = 0;
    int m_livelloFallito = 0;
    QString m_erroreTransazione;
    CausaErrore m_causaTransazione = CausaErrore::Sconosciuta;
};

// The main and the history database.
extern Connessione CnPrincipale;
extern Connessione CnStorico;

// Opens the connection described by the connection string
//   "Provider=PostgreSQL;Initial Catalog=<database>;Data Source=<host or socket folder>[:port]"
//   "Provider=SQLite;Data Source=<folder>/<file>"
// (any other provider is read as the file form). PostgreSQL is reached as the operating-system user,
// with a password only from that user's own ~/.pgpass. True when the connection is open;
// a failure shows nothing and leaves the reason in UltimoErrore().
bool ApriConnessione(Connessione& cn, const QString& nomeDb, const QString& provider, const QString& stringa);
void ChiudiConnessione(Connessione& cn);

// Runs before every statement. A session that the server has ended (a restart, an administrator) is
// opened again once with the settings in force, and the action goes on; readings still open on the
// old session fail from then on with the connection's reason. Not inside a transaction: what it did
// went with the session, so it fails instead of going on half done. When the server stays away the
// action fails with the reason, and for PausaDopoRiaperturaFallita after that attempt (by Sistema's
// clock) every statement fails at once with the same reason: the rest of the action after its
// message box, or the next click, does not freeze the program again for the connection timeout.
// Throws ErroreDatabase.
void AssicuraCollegamento(Connessione& cn);
inline constexpr std::chrono::seconds PausaDopoRiaperturaFallita{10};
// The error of a statement that failed on the connection; a session found ended says so, whatever
// words the driver chose.
ErroreDatabase ErroreIstruzione(const Connessione& cn, const QSqlError& errore);

// Opens the database of the settings on a connection of its own and reads from the users' table, as the
// login will: true when that works, otherwise false with the reason in `motivo`.
bool ProvaConnessione(const QString& nomeDb, const QString& provider, const QString& stringa, QString& motivo);

// Why the connection is not open: the reason of its last failed opening, or that it was never opened.
QString MotivoConnessioneChiusa(const Connessione& cn);

// Provider values of the two engines.
inline const QString ProviderPostgreSQL = QStringLiteral("PostgreSQL");
inline const QString ProviderSQLite = QStringLiteral("SQLite");

// The one rule for connection strings: "Provider=PostgreSQL;Initial Catalog=N;Data Source=S" for the
// PostgreSQL provider (exact comparison), otherwise "Provider=SQLite;Data Source=S/N". The empty text
// (which opens nothing) when the name or the server cannot be carried whole.
QString CreaStringaConnessione(const QString& provider, const QString& nomeDb, const QString& server);
// False for a value holding ";": in a connection string it would end the part and start another one
// ("a.db;Data Source=/altro").
bool PortabileInStringaConnessione(const QString& valore);

// Parses a connection string into its "Key=Value" parts (keys compared without case).
QString ParteStringaConnessione(const QString& stringa, const QString& chiave);
