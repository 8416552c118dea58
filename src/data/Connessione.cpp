#include "data/Connessione.h"

#include "data/FunzioniSqlite.h"
#include "data/Maniglie.h"
#include "data/Recordset.h"
#include "platform/Sistema.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

Connessione CnPrincipale(QStringLiteral("CnPrincipale"));
Connessione CnStorico(QStringLiteral("CnStorico"));

namespace {

bool EseguiPragma(const QSqlDatabase& db, const QString& istruzione, QString& errore)
{
    QSqlQuery q(db);
    if (q.exec(istruzione))
        return true;
    errore = SpiegaErrore(q.lastError());
    return false;
}

const QString NessunDatabase = QStringLiteral("Nessun database indicato nelle impostazioni.");
const QString PuntoEVirgola = QStringLiteral(
    "Le impostazioni del database contengono il carattere ';', che la stringa di connessione non può "
    "contenere: correggere le impostazioni.");

const QString OperazioneNonRegistrata =
    QStringLiteral("L'operazione in corso non è stata registrata: ripeterla.");
const QString EsitoIgnoto = QStringLiteral(
    "Non è noto se l'operazione in corso sia stata registrata: controllarlo prima di ripeterla.");

} // namespace

ErroreEsitoIgnoto::ErroreEsitoIgnoto(const QString& testoDriver)
    : ErroreDatabase(MotivoErrore(CausaErrore::ServerIrraggiungibile) + u'\n' + EsitoIgnoto +
                         SpiegaErrore(CausaErrore::ServerIrraggiungibile, testoDriver)
                             .mid(MotivoErrore(CausaErrore::ServerIrraggiungibile).size()),
                     CausaErrore::ServerIrraggiungibile)
{
}

ErroreDatabase ErroreNonRegistrata()
{
    return ErroreDatabase(MotivoErrore(CausaErrore::ServerIrraggiungibile) + u'\n' + OperazioneNonRegistrata,
                          CausaErrore::ServerIrraggiungibile);
}

Connessione::~Connessione()
{
    // A reading may outlive its connection object (the program's end): it only forgets it.
    for (Recordset* rs : m_letture)
        rs->Rilascia(false);
    m_letture.clear();
}

void Connessione::SegnaFallimento(const ErroreDatabase& errore)
{
    if (m_livelli == 0 || (m_livelloFallito != 0 && m_livelloFallito <= m_livelli))
        return;
    m_livelloFallito = m_livelli;
    m_erroreTransazione = errore.Descrizione();
    m_causaTransazione = errore.Causa();
}

QSqlDatabase Connessione::Database() const { return QSqlDatabase::database(m_nome, false); }

bool Connessione::Collegata() const
{
    if (!QSqlDatabase::contains(m_nome))
        return false;
    const QSqlDatabase db = Database();
    if (!db.isOpen())
        return false;
    PGconn* c = ManigliaPostgres(db);
    if (!c)
        return true;
    // A server that ended the session while the program was idle has left its last message and the
    // end of the stream in the socket; reading them, without waiting, is how libpq learns of it. A
    // session in the middle of a statement is left alone.
    for (int i = 0; i < 3 && PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) != PQTRANS_ACTIVE; ++i)
        if (!PQconsumeInput(c))
            break;
    return PQstatus(c) == CONNECTION_OK;
}

void Connessione::Scollega(bool persa)
{
    // The driver goes below: no reading may still hold a result of it.
    const std::vector<Recordset*> letture = std::move(m_letture);
    m_letture.clear();
    for (Recordset* rs : letture)
        rs->Rilascia(persa);
    if (!QSqlDatabase::contains(m_nome))
        return;
    {
        QSqlDatabase db = Database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
}

QString CreaStringaConnessione(const QString& provider, const QString& nomeDb, const QString& server)
{
    if (!PortabileInStringaConnessione(nomeDb) || !PortabileInStringaConnessione(server))
        return {};
    if (provider == ProviderPostgreSQL)
        return QStringLiteral("Provider=PostgreSQL;Initial Catalog=") + nomeDb + QStringLiteral(";Data Source=") +
               server;
    return QStringLiteral("Provider=SQLite;Data Source=") + server + u'/' + nomeDb;
}

bool PortabileInStringaConnessione(const QString& valore)
{
    return !valore.contains(u';');
}

QString ParteStringaConnessione(const QString& stringa, const QString& chiave)
{
    const QStringList parti = stringa.split(QLatin1Char(';'));
    for (const QString& parte : parti) {
        const qsizetype uguale = parte.indexOf(QLatin1Char('='));
        if (uguale < 0)
            continue;
        if (parte.left(uguale).trimmed().compare(chiave, Qt::CaseInsensitive) == 0)
            return parte.mid(uguale + 1).trimmed();
    }
    return {};
}

bool ApriConnessione(Connessione& cn, const QString& nomeDb, const QString& provider, const QString& stringa)
{
    if (cn.Aperta() && cn.Collegata())
        return true;
    ChiudiConnessione(cn);
    cn.m_nomeDb = nomeDb;
    cn.m_provider = provider;
    cn.m_stringa = stringa;
    if (!cn.Collega())
        return false;
    cn.m_aperta = true;
    return true;
}

// The one way a session starts, at login and when it is opened again: the same settings, pragmas and
// functions every time.
bool Connessione::Collega()
{
    Connessione& cn = *this;
    const QString& nomeDb = m_nomeDb;
    const QString& provider = m_provider;
    const QString& stringa = m_stringa;
    cn.m_ultimoErrore.clear();
    cn.m_testoDriver.clear();

    QString fornitore = ParteStringaConnessione(stringa, QStringLiteral("Provider"));
    if (fornitore.isEmpty())
        fornitore = provider;
    const QString origine = ParteStringaConnessione(stringa, QStringLiteral("Data Source"));
    const Motore motore = fornitore == QLatin1String("PostgreSQL") ? Motore::PostgreSQL : Motore::SQLite;
    // A ';' inside a setting would be read as the start of another part of the string (another database
    // or server): such a setting is refused, never reinterpreted.
    if (nomeDb.contains(QLatin1Char(';')) || stringa.count(QLatin1Char(';')) > (motore == Motore::PostgreSQL ? 2 : 1)) {
        cn.m_ultimoErrore = PuntoEVirgola;
        return false;
    }

    bool ok = false;
    {
        QSqlDatabase db;
        const QString catalogo = ParteStringaConnessione(stringa, QStringLiteral("Initial Catalog"));
        if (motore == Motore::PostgreSQL && catalogo.isEmpty()) {
            // libpq would otherwise pick a default database of its own.
            cn.m_ultimoErrore = NessunDatabase;
        } else if (motore == Motore::PostgreSQL) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), cn.m_nome);
            QString host = origine;
            static const QRegularExpression porta(QStringLiteral(":(\\d+)$"));
            const auto m = porta.match(host);
            if (m.hasMatch()) {
                db.setPort(m.captured(1).toInt());
                host.chop(m.capturedLength());
            }
            db.setHostName(host);
            db.setDatabaseName(catalogo);
            // The operating-system identity; a password can only come from the user's own ~/.pgpass.
            db.setUserName(UtenteDelProcesso());
            db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=Dovi"));
            ok = db.open();
            if (!ok) {
                cn.m_ultimoErrore = SpiegaErrore(db.lastError());
                cn.m_testoDriver = db.lastError().text();
            }
        } else {
            const QFileInfo file(origine);
            if (origine.isEmpty() || origine.endsWith(u'/')) {
                cn.m_ultimoErrore = NessunDatabase;
            } else if (!file.isFile()) {
                // Never create an empty database in place of a missing one.
                cn.m_ultimoErrore = QStringLiteral("Il file di database '%1' non esiste.").arg(origine);
            } else {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), cn.m_nome);
                db.setDatabaseName(file.absoluteFilePath());
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
                ok = db.open();
                if (!ok)
                    cn.m_ultimoErrore = SpiegaErrore(db.lastError());
                // Large pages keep a stored file in few overflow pages: storing and extracting run
                // about twice as fast as with 8 KiB pages. page_size only takes effect on a new file,
                // before WAL is switched on.
                ok = ok && EseguiPragma(db, QStringLiteral("PRAGMA page_size = 65536"), cn.m_ultimoErrore) &&
                     EseguiPragma(db, QStringLiteral("PRAGMA journal_mode = WAL"), cn.m_ultimoErrore) &&
                     EseguiPragma(db, QStringLiteral("PRAGMA foreign_keys = ON"), cn.m_ultimoErrore) &&
                     EseguiPragma(db, QStringLiteral("PRAGMA synchronous = NORMAL"), cn.m_ultimoErrore) &&
                     // What is deleted is overwritten, whatever the library's own default: the content of
                     // a document or template removed from the register must not stay in the file.
                     EseguiPragma(db, QStringLiteral("PRAGMA secure_delete = ON"), cn.m_ultimoErrore);
                if (ok && !RegistraFunzioniSqlite(db)) {
                    cn.m_ultimoErrore = QStringLiteral("Impossibile registrare le funzioni SQL.");
                    ok = false;
                }
                // A file that is not a database shows up at the first read.
                ok = ok && EseguiPragma(db, QStringLiteral("SELECT count(*) FROM sqlite_master"),
                                        cn.m_ultimoErrore);
                ok = ok && IndiciSottoRegolaMaiuscole(db, cn.m_ultimoErrore);
                if (!ok)
                    db.close();
            }
        }
    }
    if (!ok) {
        if (QSqlDatabase::contains(cn.m_nome))
            QSqlDatabase::removeDatabase(cn.m_nome);
        return false;
    }
    cn.m_motore = motore;
    ++cn.m_sessione;
    cn.m_riaperturaFallita = QDateTime();
    return true;
}

void ChiudiConnessione(Connessione& cn)
{
    cn.m_aperta = false;
    cn.m_livelli = 0;
    cn.m_livelloFallito = 0;
    cn.m_riaperturaFallita = QDateTime();
    cn.m_motore = Motore::Nessuno;
    cn.Scollega(false);
}

void AssicuraCollegamento(Connessione& cn)
{
    if (!cn.Aperta() || cn.Collegata())
        return;
    if (cn.m_livelli > 0)
        throw ErroreNonRegistrata();
    const QDateTime adesso = Sistema::Corrente().Adesso();
    // A clock put back does not prolong the pause.
    if (cn.m_riaperturaFallita.isValid() && adesso >= cn.m_riaperturaFallita &&
        adesso < cn.m_riaperturaFallita.addSecs(PausaDopoRiaperturaFallita.count()))
        throw ErroreDatabase(cn.m_motivoCaduta, CausaErrore::ServerIrraggiungibile);
    // The old session's statements go with it, and so do its readings: their rows are no longer there
    // to be read.
    cn.Scollega(true);
    if (cn.Collega())
        return;
    // Counted from the end of the attempt, which may itself have waited for the connection timeout.
    cn.m_riaperturaFallita = Sistema::Corrente().Adesso();
    cn.m_motivoCaduta = SpiegaErrore(CausaErrore::ServerIrraggiungibile,
                                     cn.m_testoDriver.isEmpty() ? cn.m_ultimoErrore : cn.m_testoDriver);
    throw ErroreDatabase(cn.m_motivoCaduta, CausaErrore::ServerIrraggiungibile);
}

ErroreDatabase ErroreIstruzione(const Connessione& cn, const QSqlError& errore)
{
    if (cn.Aperta() && !cn.Collegata())
        return ErroreDatabase(SpiegaErrore(CausaErrore::ServerIrraggiungibile, errore.text()),
                              CausaErrore::ServerIrraggiungibile);
    return ErroreDatabase(errore);
}

bool ProvaConnessione(const QString& nomeDb, const QString& provider, const QString& stringa, QString& motivo)
{
    Connessione prova(QStringLiteral("ProvaConnessione"));
    if (!ApriConnessione(prova, nomeDb, provider, stringa)) {
        motivo = prova.UltimoErrore();
        return false;
    }
    bool ok = true;
    try {
        ValoreSingolo(prova, Sql("SELECT COUNT(*) AS Elem FROM Utenti"), true);
    } catch (const ErroreDatabase& e) {
        motivo = e.Descrizione();
        ok = false;
    }
    ChiudiConnessione(prova);
    return ok;
}

QString MotivoConnessioneChiusa(const Connessione& cn)
{
    return cn.UltimoErrore().isEmpty() ? QStringLiteral("La connessione al database non è aperta.")
                                       : cn.UltimoErrore();
}
