#include "data/Connessione.h"

#include "data/FunzioniSqlite.h"
#include "data/Recordset.h"
#include "platform/Sistema.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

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

// Every recordset variable that reads from the connection is closed with it.
void ChiudiRecordsetDi(Connessione& cn)
{
    for (Recordset* rs : {&RsPrincipale, &RsSecondario, &RsTerzo, &RsQuarto})
        if (rs->Aperto() && rs->ConnessioneUsata() == &cn)
            rs->Chiudi();
}

} // namespace

bool Connessione::Aperta() const
{
    return m_aperta && QSqlDatabase::contains(m_nome) && QSqlDatabase::database(m_nome, false).isOpen();
}

QSqlDatabase Connessione::Database() const { return QSqlDatabase::database(m_nome, false); }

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
    if (cn.Aperta())
        return true;
    ChiudiConnessione(cn);
    cn.m_ultimoErrore.clear();
    cn.m_stringa = stringa;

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
            if (!ok)
                cn.m_ultimoErrore = SpiegaErrore(db.lastError());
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
    cn.m_aperta = true;
    return true;
}

void ChiudiConnessione(Connessione& cn)
{
    ChiudiRecordsetDi(cn);
    cn.m_aperta = false;
    cn.m_motore = Motore::Nessuno;
    if (QSqlDatabase::contains(cn.m_nome)) {
        {
            QSqlDatabase db = QSqlDatabase::database(cn.m_nome, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(cn.m_nome);
    }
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
