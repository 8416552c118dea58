// dovi-db: the administration tool. Creates a database (schema, or an empty history database), loads the
// demonstration data, and sets a user's password hash. The program itself never creates tables.

#include "DatiDemo.h"
#include "data/Password.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "platform/Sistema.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sodium.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Process exit codes, passed straight back from main. Uso marks a command line that cannot be
// acted on, such as an unknown command or a missing --server; Fallito marks work that was
// attempted or checked against the database and did not succeed.
enum Uscita { Riuscito = 0, Fallito = 1, Uso = 2 };

// What the login's password box holds at most (QLineEdit's limit, in UTF-16 units).
constexpr qsizetype LunghezzaMassimaPassword = 32767;

// Built on first use and then shared. QTextStream buffers what it gets, so text reaches stdout
// only on a flush, which is why messages end with Qt::endl.
QTextStream& Out()
{
    static QTextStream s(stdout);
    return s;
}

// Errors and the password prompt go here, so redirecting stdout, for example to keep the generated
// passwords, does not mix them in.
QTextStream& Err()
{
    static QTextStream s(stderr);
    return s;
}

// Returns the code it was given, so a caller can report and leave in one statement. It does not
// touch the database: whoever holds an open connection closes it first or falls through to the
// closing call.
int Errore(const QString& messaggio, int codice = Fallito)
{
    Err() << "Errore: " << messaggio << Qt::endl;
    return codice;
}

// Where a command works. LeggiDestinazione fills and checks it once, and the command functions
// then take it as const and rely on those checks.
struct Destinazione
{
    // Stays Nessuno until the provider has been recognised; after a successful LeggiDestinazione
    // it is one of the two engines, so the code below tests for SQLite and treats the rest as
    // PostgreSQL.
    Motore motore = Motore::Nessuno;
    QString provider; // "PostgreSQL" or "SQLite"
    // For SQLite the folder of the file; for PostgreSQL the host or socket folder, with an
    // optional port.
    QString server;
    QString database;

    // Takes the name separately so that SulServer can reach the "postgres" database with the same
    // provider and server.
    QString Stringa(const QString& nome) const { return CreaStringaConnessione(provider, nome, server); }
    QString Stringa() const { return Stringa(database); }
    // Meaningful for SQLite only: "/srv/dovi" and "dovi.db" give "/srv/dovi/dovi.db".
    QString FileSqlite() const { return QDir(server).filePath(database); }
};

// Reads --provider, --server and --database; an empty message means they are usable.
QString LeggiDestinazione(const QCommandLineParser& p, Destinazione& d)
{
    const QString provider = p.value(QStringLiteral("provider")).trimmed();
    // Case does not matter on the command line, so "sqlite" is accepted, but the connection string
    // gets the fixed constant rather than the user's spelling.
    if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        d.motore = Motore::PostgreSQL;
        d.provider = ProviderPostgreSQL;
    } else if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
        d.motore = Motore::SQLite;
        d.provider = ProviderSQLite;
    } else {
        return provider.isEmpty()
                   ? QStringLiteral("indicare --provider SQLite oppure --provider PostgreSQL.")
                   : QStringLiteral("provider '%1' sconosciuto: usare SQLite oppure PostgreSQL.")
                         .arg(provider);
    }
    // Trimmed before the empty checks, so a value made only of blanks counts as missing.
    d.server = p.value(QStringLiteral("server")).trimmed();
    d.database = p.value(QStringLiteral("database")).trimmed();
    if (d.server.isEmpty())
        return QStringLiteral(
            "indicare --server (la cartella del file, oppure l'host o la cartella del socket "
            "del server con l'eventuale :porta).");
    if (d.database.isEmpty())
        return QStringLiteral("indicare --database (il nome del database).");
    // Both go into a connection string, where ';' separates the parts.
    if (!PortabileInStringaConnessione(d.server) || !PortabileInStringaConnessione(d.database))
        return QStringLiteral("il server e il nome del database non possono contenere ';'.");
    // FileSqlite joins the name to the folder: a slash could lead into another folder, and "." or
    // ".." would name a folder instead of a file.
    if (d.motore == Motore::SQLite && (d.database.contains(QLatin1Char('/')) ||
                                       d.database == QLatin1String(".") || d.database == QLatin1String("..")))
        return QStringLiteral("il nome del database è un nome di file: non può contenere '/'.");
    return {};
}

// A database name that goes into CREATE/DROP DATABASE, where it cannot be a bound value.
bool NomeDatabaseValido(const QString& nome)
{
    // One leading letter or underscore plus up to 62 more characters makes 63, PostgreSQL's
    // default limit for an identifier in bytes; with ASCII only, characters and bytes agree.
    // "dovi_storico" passes, "2007dovi" and "dovi-2" do not.
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return semplice.match(nome).hasMatch();
}

// The quotes keep upper case, which PostgreSQL would otherwise fold to lower case. A quote inside
// the name is not doubled, so callers must have passed the name through NomeDatabaseValido first.
QString Virgolette(const QString& identificatore)
{
    return QLatin1Char('"') + identificatore + QLatin1Char('"');
}

// Runs the statements on the server's maintenance database.
QString SulServer(const Destinazione& d, const QList<Sql>& istruzioni, bool* esiste = nullptr)
{
    // A connection of its own, opened and closed within each call. No transaction is started here,
    // because PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside one.
    Connessione manutenzione(QStringLiteral("dovi-db-manutenzione"));
    // The target may not exist yet, and PostgreSQL does not drop the database a session is
    // connected to, so the work is done from "postgres".
    if (!ApriConnessione(manutenzione, QStringLiteral("postgres"), d.provider,
                         d.Stringa(QStringLiteral("postgres"))))
        return QStringLiteral("impossibile connettersi al server PostgreSQL '%1': %2")
            .arg(d.server, manutenzione.UltimoErrore().trimmed());
    QString errore;
    try {
        // Answered before any statement runs. With an empty list the call is a pure existence
        // query, which is how both callers use it first. Here the name is compared as a value, so
        // it needs no quoting.
        if (esiste)
            *esiste = ValoreSingolo(manutenzione,
                                    Sql("SELECT COUNT(*) AS Elem FROM pg_database WHERE datname = ") +
                                        V(d.database),
                                    true)
                          .toInt() > 0;
        // The first statement that throws ends the loop, so a failed DROP is not followed by its
        // CREATE.
        for (const Sql& istruzione : istruzioni)
            Esegui(manutenzione, istruzione);
    } catch (const ErroreDatabase& e) {
        // Turned into text, since callers take an empty string as success; the connection is then
        // closed on this path too.
        errore = e.Descrizione();
    }
    ChiudiConnessione(manutenzione);
    return errore;
}

// Opens the target database, creating it (PostgreSQL) or its file (SQLite) when missing.
// `creato` tells whether it did not exist before.
QString ApriOCrea(const Destinazione& d, Connessione& cn, bool& creato)
{
    creato = false;
    if (d.motore == Motore::SQLite) {
        // Only the file is ever created, not its folder, so a mistyped path is reported instead of
        // producing a new directory.
        if (!QFileInfo(d.server).isDir())
            return QStringLiteral("la cartella '%1' non esiste.").arg(d.server);
        const QString file = d.FileSqlite();
        if (!QFileInfo::exists(file)) {
            QFile nuovo(file);
            // NewOnly makes the open fail if the file has appeared since the check above. So
            // `creato` is true only for a file made by this run, which matters because callers
            // delete it after a failure.
            if (!nuovo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return QStringLiteral("impossibile creare il file '%1': %2").arg(file, nuovo.errorString());
            nuovo.close();
            creato = true;
        }
        if (!ApriConnessione(cn, d.database, d.provider, d.Stringa())) {
            // A file that was already there is kept even when it cannot be opened as a database.
            if (creato)
                QFile::remove(file);
            return QStringLiteral("impossibile aprire il database '%1': %2")
                .arg(file, cn.UltimoErrore().trimmed());
        }
        return {};
    }
    // Opening is tried before anything else, so an existing database is usable even if its name,
    // like "dovi-2", would be refused for creation.
    if (ApriConnessione(cn, d.database, d.provider, d.Stringa()))
        return {};
    // Kept now because a failed opening does not say whether the database is missing or merely
    // unreachable, and this is the reason to show if it turns out not to be missing.
    const QString motivo = cn.UltimoErrore().trimmed();
    if (!NomeDatabaseValido(d.database))
        return QStringLiteral("impossibile aprire il database '%1': %2").arg(d.database, motivo);
    bool esiste = false;
    QString errore = SulServer(d, {}, &esiste);
    if (!errore.isEmpty())
        return errore;
    // It exists, so creating it would not help: the cause lies elsewhere, for instance in
    // permissions, and the first error is the useful one.
    if (esiste)
        return QStringLiteral("impossibile aprire il database '%1': %2").arg(d.database, motivo);
    errore = SulServer(d, {Sql(QStringLiteral("CREATE DATABASE ") + Virgolette(d.database))});
    if (!errore.isEmpty())
        return QStringLiteral("impossibile creare il database '%1': %2").arg(d.database, errore);
    creato = true;
    if (!ApriConnessione(cn, d.database, d.provider, d.Stringa()))
        return QStringLiteral("impossibile aprire il database '%1': %2")
            .arg(d.database, cn.UltimoErrore().trimmed());
    return {};
}

// Makes a database with no tables in it. Without `sostituisci` an existing one is refused, except
// a SQLite file of zero bytes, which is already an empty database.
int CreaVuoto(const Destinazione& d, bool sostituisci)
{
    if (d.motore == Motore::SQLite) {
        if (!QFileInfo(d.server).isDir())
            return Errore(QStringLiteral("la cartella '%1' non esiste.").arg(d.server));
        const QString file = d.FileSqlite();
        const QFileInfo info(file);
        if (info.exists() && !info.isFile())
            return Errore(QStringLiteral("'%1' non è un file.").arg(file));
        if (info.exists() && info.size() > 0 && !sostituisci)
            return Errore(
                QStringLiteral("il file '%1' esiste già: usare --sostituisci per sostituirlo.").arg(file));
        QFile vuoto(file);
        // Truncating is enough to make the database: SQLite reads a file of zero bytes as an empty
        // one. An old file loses its content here, after all the refusals above.
        if (!vuoto.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Errore(
                QStringLiteral("impossibile creare il file '%1': %2").arg(file, vuoto.errorString()));
        vuoto.close();
        // The journal of an earlier database must not be replayed into the new one.
        QFile::remove(file + QStringLiteral("-wal"));
        // The -shm file is the index of the -wal file, so they go together. When they do not
        // exist, remove just returns false, which is no error here.
        QFile::remove(file + QStringLiteral("-shm"));
        Out() << "Creato il database vuoto " << file << Qt::endl;
        return Riuscito;
    }
    if (!NomeDatabaseValido(d.database))
        return Errore(
            QStringLiteral("il nome del database '%1' non è valido: sono ammessi lettere, cifre e '_', "
                           "senza cominciare con una cifra.")
                .arg(d.database));
    // This first call only asks; nothing on the server changes until the refusal below has been
    // passed.
    bool esiste = false;
    QString errore = SulServer(d, {}, &esiste);
    if (!errore.isEmpty())
        return Errore(errore);
    if (esiste && !sostituisci)
        return Errore(QStringLiteral("il database '%1' esiste già: usare --sostituisci per sostituirlo.")
                          .arg(d.database));
    // DROP is added only for a database that was found, since it would fail on a missing one, and
    // it comes first because CREATE fails while the name is taken.
    QList<Sql> istruzioni;
    if (esiste)
        istruzioni << Sql(QStringLiteral("DROP DATABASE ") + Virgolette(d.database));
    istruzioni << Sql(QStringLiteral("CREATE DATABASE ") + Virgolette(d.database));
    errore = SulServer(d, istruzioni);
    if (!errore.isEmpty())
        return Errore(QStringLiteral("impossibile creare il database '%1': %2").arg(d.database, errore));
    Out() << "Creato il database vuoto " << d.database << " sul server " << d.server << Qt::endl;
    return Riuscito;
}

// Checks the options first, then opens or creates the target, and finally writes schema and data
// in one transaction. Conflicting options therefore end with Uso before any database is touched.
int Crea(const QCommandLineParser& p, const Destinazione& d)
{
    const bool sostituisci = p.isSet(QStringLiteral("sostituisci"));
    const bool demo = p.isSet(QStringLiteral("demo"));
    if (p.isSet(QStringLiteral("vuoto"))) {
        if (demo)
            return Errore(QStringLiteral("--vuoto e --demo non possono essere usati insieme."), Uso);
        return CreaVuoto(d, sostituisci);
    }
    QString utenteDemo = p.value(QStringLiteral("utente-demo")).trimmed();
    if (!utenteDemo.isEmpty() && !demo)
        return Errore(QStringLiteral("--utente-demo si usa solo con --demo."), Uso);
    // Without --utente-demo the account running the command becomes the automatic login; if that
    // cannot be determined either, the command stops, because the demonstration data need a name.
    if (demo && utenteDemo.isEmpty())
        utenteDemo = UtenteDelProcesso();
    if (demo && utenteDemo.isEmpty())
        return Errore(QStringLiteral("impossibile determinare l'utente del sistema: indicare --utente-demo."),
                      Uso);

    Connessione cn(QStringLiteral("dovi-db"));
    bool creato = false;
    const QString errore = ApriOCrea(d, cn, creato);
    if (!errore.isEmpty())
        return Errore(errore);

    int esito = Riuscito;
    try {
        // Tested before the transaction starts. A database just created has no tables and passes
        // without --sostituisci.
        if (SchemaPresente(cn) && !sostituisci) {
            ChiudiConnessione(cn);
            return Errore(
                QStringLiteral("Il database contiene già le tabelle di Dovi: usare --sostituisci per "
                               "sostituirle."));
        }
        // The old tables go, the new ones come and the demonstration data fill them in one
        // transaction: a failure, or the process killed half-way, leaves the database as it was.
        Transazione t(cn);
        // Without --sostituisci this point is reached only when no Dovi tables were found, so the
        // flag matters just for replacing existing ones.
        CreaSchema(cn, sostituisci);
        // Held in memory until the commit, so that the passwords printed are ones the database
        // really contains.
        QList<PasswordDemo> password;
        if (demo) {
            Out() << "Caricamento dei dati dimostrativi..." << Qt::endl;
            password = CaricaDatiDemo(cn, utenteDemo);
        }
        // If anything above throws, this is skipped and `t` is destroyed during unwinding, before
        // the catch block runs and while the connection is still open.
        t.Conferma();
        Out() << "Create le tabelle di Dovi nel database " << d.database << " (" << d.provider << ", "
              << d.server << ")." << Qt::endl;
        if (demo) {
            Out() << "Caricati i dati dimostrativi; utente del sistema: " << utenteDemo << Qt::endl;
            Out() << "Password dimostrative (mostrate solo ora, memorizzate come impronta argon2id):"
                  << Qt::endl;
            for (const PasswordDemo& pw : password)
                Out() << "  " << pw.utente << "\t" << pw.password << Qt::endl;
        }
    } catch (const ErroreDatabase& e) {
        esito = Errore(e.Descrizione());
        // Said only of a database that existed before; one made by this run has no earlier state
        // to speak of.
        if (!creato)
            Err() << "Il database è rimasto com'era." << Qt::endl;
    }
    // Closed before the removal below, so the file is no longer in use when it is deleted.
    ChiudiConnessione(cn);
    // A file made for a database that could not be created holds nothing of value.
    if (esito != Riuscito && creato && d.motore == Motore::SQLite)
        QFile::remove(d.FileSqlite());
    return esito;
}

// One line from standard input, without its line end; the terminal does not echo it.
bool LeggiPassword(std::string& riga)
{
    // Prompt and echo handling apply only to a terminal; with piped or redirected input the line
    // is simply read, so scripts can supply the password.
    const bool terminale = isatty(STDIN_FILENO) != 0;
    termios prima{};
    if (terminale) {
        Err() << "Nuova password: " << Qt::flush;
        tcgetattr(STDIN_FILENO, &prima);
        // Only the echo bit is changed in a copy. Line editing keeps working, and `prima` stays
        // intact for restoring.
        termios senzaEco = prima;
        senzaEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards unread input, so keys pressed before the prompt do not become
        // part of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &senzaEco);
    }
    // A last line without a line end still counts as read; false means that input ended before any
    // character. An empty line gives true with an empty string, which the caller rejects.
    const bool letta = static_cast<bool>(std::getline(std::cin, riga));
    if (terminale) {
        // Restored whether or not a line was read; otherwise the user's shell would be left
        // without echo. The line break is written here because the Enter key was not shown either.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &prima);
        Err() << Qt::endl;
    }
    // getline removes only '\n', so a line ending in CRLF, "abc\r\n", still carries '\r' and would
    // produce the hash of a different password.
    if (!riga.empty() && riga.back() == '\r')
        riga.pop_back();
    return letta;
}

// Confirms that the database and the user exist, reads and checks the new password, and stores
// only its hash. Any rejection happens before the UPDATE, so the old password stays in force.
int ImpostaPassword(const QCommandLineParser& p, const Destinazione& d)
{
    const QString utente = p.value(QStringLiteral("utente")).trimmed();
    if (utente.isEmpty())
        return Errore(QStringLiteral("indicare --utente (l'Identifier dell'utente)."), Uso);
    const bool vuota = p.isSet(QStringLiteral("password-vuota"));

    // SQLite by default creates a missing file on opening, so a mistyped name is caught here
    // instead.
    if (d.motore == Motore::SQLite && !QFileInfo(d.FileSqlite()).isFile())
        return Errore(QStringLiteral("il database '%1' non esiste.").arg(d.FileSqlite()));
    Connessione cn(QStringLiteral("dovi-db"));
    if (!ApriConnessione(cn, d.database, d.provider, d.Stringa()))
        return Errore(QStringLiteral("impossibile aprire il database '%1': %2")
                          .arg(d.database, cn.UltimoErrore().trimmed()));
    int esito = Riuscito;
    try {
        // The user is checked before the password is asked for.
        if (ValoreSingolo(cn, Sql("SELECT COUNT(*) AS Elem FROM Utenti WHERE Identifier = ") + V(utente),
                          true)
                .toInt() == 0) {
            // No early return: control falls through to the common closing of the connection.
            esito = Errore(QStringLiteral("l'utente '%1' non esiste nella tabella Utenti.").arg(utente));
        } else {
            // A null of string type. With --password-vuota it stays as it is and goes into the
            // UPDATE, and standard input is not read at all.
            QVariant hash(QMetaType::fromType<QString>());
            if (!vuota) {
                std::string riga;
                const bool letta = LeggiPassword(riga);
                // Stateless: a sequence cut short at the end of the line is an error too.
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                QString chiaro = utf8(QByteArrayView(riga.data(), static_cast<qsizetype>(riga.size())));
                // Looked up before the bytes are wiped, since after that every one of them is
                // zero.
                const bool nulla = riga.find('\0') != std::string::npos;
                // The raw bytes are no longer needed once decoded, so they are cleared before any
                // of the checks can return.
                sodium_memzero(riga.data(), riga.size());
                if (!letta || chiaro.isEmpty()) {
                    ChiudiConnessione(cn);
                    return Errore(
                        QStringLiteral("nessuna password letta dallo standard input: scriverla su una "
                                       "riga (per cancellarla usare --password-vuota)."));
                }
                // A password that the login box cannot take could never be typed there.
                QString irriproducibile;
                // The decoder replaces invalid bytes with a substitute character, so a lone
                // Latin-1 "é" (byte E9) would be hashed as another text without this test. The
                // length test further down counts UTF-16 units: a character outside the basic
                // plane counts as two.
                if (utf8.hasError())
                    irriproducibile = QStringLiteral("la password non è un testo UTF-8 valido.");
                else if (nulla)
                    irriproducibile = QStringLiteral("la password contiene il carattere nullo (codice 0), che "
                                                     "non si può digitare nella finestra di accesso.");
                else if (chiaro.size() > LunghezzaMassimaPassword)
                    irriproducibile = QStringLiteral("la password supera i %1 caratteri che la finestra di "
                                                     "accesso accetta.")
                                          .arg(LunghezzaMassimaPassword);
                if (!irriproducibile.isEmpty()) {
                    // These early returns skip the closing at the end of the function, so each one
                    // clears the text and closes the connection itself.
                    chiaro.fill(QLatin1Char(' '));
                    ChiudiConnessione(cn);
                    return Errore(irriproducibile);
                }
                const QString h = HashPassword(chiaro);
                chiaro.fill(QLatin1Char(' '));
                // An empty result means that hashing failed; stopping here keeps an empty string
                // from being stored as the hash.
                if (h.isEmpty()) {
                    ChiudiConnessione(cn);
                    return Errore(QStringLiteral("impossibile calcolare l'impronta della password."));
                }
                hash = h;
            }
            Esegui(cn,
                   Sql("UPDATE Utenti SET Password = ") + V(hash) + Sql(" WHERE Identifier = ") + V(utente));
            // Reached only if the UPDATE did not throw, so the message never announces a change
            // that failed.
            Out() << (vuota ? "Password cancellata per l'utente " : "Password impostata per l'utente ")
                  << utente << Qt::endl;
        }
    } catch (const ErroreDatabase& e) {
        esito = Errore(e.Descrizione());
    }
    ChiudiConnessione(cn);
    return esito;
}

} // namespace

int main(int argc, char* argv[])
{
    // Only the demonstration files need the painting machinery; they are drawn off screen.
    std::unique_ptr<QCoreApplication> app;
    // The arguments are scanned by hand because the kind of application object must be chosen
    // before the parser can run. Only the exact word "--demo" counts, and argv[0], the program
    // name, is skipped.
    if (std::any_of(argv + 1, argv + argc, [](const char* a) { return qstrcmp(a, "--demo") == 0; })) {
        // Set before the constructor, which is where Qt picks the platform plugin; with
        // "offscreen" no display is needed, so the tool also runs on a server.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("dovi-db"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Strumento di amministrazione dei database di Dovi.\n\n"
        "  crea      crea le tabelle di Dovi (con --vuoto: solo un database vuoto, per lo storico)\n"
        "  password  imposta la password di un utente, letta da una riga dello standard input\n\n"
        "Esempi:\n"
        "  dovi-db crea --provider SQLite --server /srv/dovi --database dovi.db --demo\n"
        "  dovi-db crea --provider PostgreSQL --server /var/run/postgresql:5432 --database dovi\n"
        "  dovi-db crea --provider PostgreSQL --server dbserver --database dovi_storico --vuoto\n"
        "  dovi-db password --provider SQLite --server /srv/dovi --database dovi.db --utente Segreteria"));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("comando"), QStringLiteral("crea oppure password"));
    // Entries with a third string take a value, the others are plain switches. The parser does not
    // tie an option to a command; each command function reads those it uses.
    p.addOptions({
        {QStringLiteral("provider"), QStringLiteral("Motore del database: SQLite oppure PostgreSQL."),
         QStringLiteral("motore")},
        {QStringLiteral("server"),
         QStringLiteral(
             "SQLite: la cartella del file. PostgreSQL: l'host o la cartella del socket, con l'eventuale "
             ":porta."),
         QStringLiteral("server")},
        {QStringLiteral("database"), QStringLiteral("Nome del database (per SQLite il nome del file)."),
         QStringLiteral("nome")},
        {QStringLiteral("sostituisci"),
         QStringLiteral("crea: sostituisce le tabelle (o il database vuoto) esistenti.")},
        {QStringLiteral("demo"),
         QStringLiteral("crea: carica i dati dimostrativi e mostra le password generate.")},
        {QStringLiteral("utente-demo"),
         QStringLiteral("crea --demo: l'utente del sistema che entra in Dovi senza digitare la password, "
                        "nell'unità ITM (predefinito: l'utente che esegue il comando)."),
         QStringLiteral("login")},
        {QStringLiteral("vuoto"),
         QStringLiteral("crea: solo un database vuoto, senza tabelle (il database storico).")},
        {QStringLiteral("utente"), QStringLiteral("password: l'Identifier dell'utente."),
         QStringLiteral("utente")},
        {QStringLiteral("password-vuota"),
         QStringLiteral("password: cancella la password invece di impostarla.")},
    });
    // parse, unlike process, returns on an error instead of ending the program, so the message
    // goes through Errore and the exit code is Uso.
    if (!p.parse(QCoreApplication::arguments()))
        return Errore(p.errorText() + QStringLiteral(" (dovi-db --help per l'aiuto)"), Uso);
    // showHelp ends the process. It comes before the check of the command, so "dovi-db --help"
    // works on its own.
    if (p.isSet(QStringLiteral("help")))
        p.showHelp(Riuscito);

    const QStringList posizionali = p.positionalArguments();
    if (posizionali.size() != 1)
        return Errore(
            QStringLiteral("indicare un comando: crea oppure password (dovi-db --help per l'aiuto)."), Uso);
    const QString comando = posizionali.first();
    if (comando != QLatin1String("crea") && comando != QLatin1String("password"))
        return Errore(QStringLiteral("comando '%1' sconosciuto: usare crea oppure password.").arg(comando),
                      Uso);

    Destinazione d;
    const QString problema = LeggiDestinazione(p, d);
    if (!problema.isEmpty())
        return Errore(problema, Uso);
    // The command was checked above to be one of the two, so whatever is not "crea" is "password".
    return comando == QLatin1String("crea") ? Crea(p, d) : ImpostaPassword(p, d);
}
