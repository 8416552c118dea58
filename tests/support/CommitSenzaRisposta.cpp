/*
 * Simulates a COMMIT whose reply is lost, so that a test can see how the data layer behaves with
 * the outcome unknown. On PostgreSQL one thread accepts connections on a private Unix socket and
 * gives each its own thread, which relays bytes and splits the client's stream into protocol
 * messages to recognise a COMMIT. On the other engine a global callback gives the data layer the
 * same choice. The order is: construct, check Pronto(), arm with AlProssimoCommit(), commit, then
 * ask Avvenuto(). The relay threads and the test thread share only atomics and a mutex-guarded
 * list of sessions.
 */
#include "support/CommitSenzaRisposta.h"

#include "data/Recordset.h"

#include <QDir>
#include <QFile>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// Protocol codes of the packets that come before the startup message (and leave it still to come).
constexpr quint32 RichiestaSsl = 80877103;
constexpr quint32 RichiestaGss = 80877104;

// Reads four bytes in network order, so 00 00 01 02 gives 258. The caller must already hold da + 4
// bytes. The cast keeps a byte of 0x80 or more from being sign-extended over the higher bits.
quint32 Intero(const QByteArray& b, qsizetype da)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(b.at(da + i));
    return v;
}

// send() may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a write to a closed peer into a false result; without it SIGPIPE would end the test
// process.
bool ScriviTutto(int fd, const char* dati, qsizetype n)
{
    while (n > 0) {
        const ssize_t scritti = ::send(fd, dati, size_t(n), MSG_NOSIGNAL);
        if (scritti <= 0)
            return false;
        dati += scritti;
        n -= scritti;
    }
    return true;
}

sockaddr_un Indirizzo(const QByteArray& percorso)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The last byte stays zero from the initialisation, so the path is always terminated; a longer
    // one is cut short.
    std::strncpy(a.sun_path, percorso.constData(), sizeof(a.sun_path) - 1);
    return a;
}

} // namespace

ProxyPostgres::ProxyPostgres(const QString& server)
{
    // The last colon separates the port, so the folder may contain colons itself: "/tmp/pg:5433"
    // leads to the socket /tmp/pg/.s.PGSQL.5433.
    const qsizetype duePunti = server.lastIndexOf(u':');
    if (duePunti < 0 || !m_dir.isValid())
        return;
    m_porta = server.mid(duePunti + 1);
    m_destinazione =
        QFile::encodeName(QDir(server.left(duePunti)).filePath(QStringLiteral(".s.PGSQL.") + m_porta));
    // libpq builds the socket's file name from folder and port, so the same name is needed here in
    // the temporary folder.
    const QByteArray qui = QFile::encodeName(m_dir.filePath(QStringLiteral(".s.PGSQL.") + m_porta));
    const sockaddr_un a = Indirizzo(qui);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || qui.size() >= qsizetype(sizeof(a.sun_path)) ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0 || ::listen(fd, 8) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // Set before the thread starts, because Accetta() reads it without a lock. On every earlier
    // return it stays -1 and Pronto() is false.
    m_ascolto = fd;
    m_accettazione = std::thread([this] { Accetta(); });
}

ProxyPostgres::~ProxyPostgres()
{
    // The order matters: the accepting thread is joined first, so no session can be added after
    // the list is taken, and the listening socket is closed last because that thread polls it.
    m_fine = true;
    if (m_accettazione.joinable())
        m_accettazione.join();
    std::vector<std::thread> sessioni;
    {
        std::lock_guard blocco(m_mutex);
        sessioni.swap(m_sessioni);
    }
    for (std::thread& s : sessioni)
        s.join();
    if (m_ascolto >= 0)
        ::close(m_ascolto);
}

QString ProxyPostgres::Server() const
{
    return m_dir.path() + u':' + m_porta;
}

void ProxyPostgres::Accetta()
{
    while (!m_fine) {
        pollfd p{m_ascolto, POLLIN, 0};
        // The 50 ms limit lets the loop notice m_fine even when nobody connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int cliente = ::accept4(m_ascolto, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0)
            continue;
        const sockaddr_un a = Indirizzo(m_destinazione);
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
            if (server >= 0)
                ::close(server);
            ::close(cliente);
            continue;
        }
        std::lock_guard blocco(m_mutex);
        // From here the session's thread owns both descriptors and closes them when it ends.
        m_sessioni.emplace_back([this, cliente, server] { Inoltra(cliente, server); });
    }
}

void ProxyPostgres::Inoltra(int cliente, int server)
{
    QByteArray dalCliente; // what the client sent that is not passed on yet: whole messages only
    bool avviata = false;  // the startup message has gone; from then on every message has a type byte
    char buffer[65536];
    const auto taglia = [&] {
        m_tagliato = true;
        m_taglio = Taglio::Nessuno;
    };
    // Passes the complete messages on; false when the session is over.
    const auto passa = [&]() -> bool {
        for (;;) {
            if (!avviata) {
                if (dalCliente.size() < 8)
                    return true;
                // The startup packet has no type byte and its length counts itself: an SSL request
                // is 8 bytes, the length 8 and then the code.
                const qsizetype lunghezza = Intero(dalCliente, 0);
                if (dalCliente.size() < lunghezza)
                    return true;
                const quint32 codice = Intero(dalCliente, 4);
                avviata = codice != RichiestaSsl && codice != RichiestaGss;
                if (!ScriviTutto(server, dalCliente.constData(), lunghezza))
                    return false;
                dalCliente.remove(0, lunghezza);
                continue;
            }
            if (dalCliente.size() < 5)
                return true;
            // The length leaves out the type byte. A Query with "COMMIT" has length 4 + 6 + 1 =
            // 11, so totale is 12 and the text is the 12 - 6 = 6 bytes from offset 5.
            const qsizetype totale = 1 + qsizetype(Intero(dalCliente, 1));
            if (dalCliente.size() < totale)
                return true;
            // Only a simple Query whose whole text is COMMIT counts, whatever its case and outer
            // spaces; "COMMIT;" is relayed like any other message.
            const bool commit = dalCliente.at(0) == 'Q' &&
                                QByteArray(dalCliente.constData() + 5, totale - 6).trimmed().toUpper() ==
                                    QByteArrayLiteral("COMMIT");
            const Taglio taglio = commit ? m_taglio.load() : Taglio::Nessuno;
            // The server never receives this COMMIT, and rolls the transaction back when its
            // connection closes.
            if (taglio == Taglio::PrimaDelServer) {
                taglia();
                return false;
            }
            if (!ScriviTutto(server, dalCliente.constData(), totale))
                return false;
            dalCliente.remove(0, totale);
            if (taglio == Taglio::DopoIlServer) {
                // The server answers once the commit is done: that answer is read, and kept back.
                pollfd p{server, POLLIN, 0};
                if (::poll(&p, 1, 10000) > 0)
                    ::recv(server, buffer, sizeof(buffer), 0);
                taglia();
                return false;
            }
        }
    };
    while (!m_fine) {
        pollfd p[2] = {{cliente, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0)
            continue;
        // Any event counts, not just POLLIN: after a hang-up recv() returns 0 or an error, which
        // ends the session.
        if (p[1].revents) {
            const ssize_t n = ::recv(server, buffer, sizeof(buffer), 0);
            if (n <= 0 || !ScriviTutto(cliente, buffer, n))
                break;
        }
        if (p[0].revents) {
            const ssize_t n = ::recv(cliente, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            // One read may bring part of a message or several, so the bytes gather here until
            // passa() finds complete ones.
            dalCliente.append(buffer, n);
            if (!passa())
                break;
        }
    }
    ::close(cliente);
    ::close(server);
}

CommitSenzaRisposta::CommitSenzaRisposta(DatabaseProva& db) : m_db(db)
{
    if (!db.Pronto())
        return;
    if (db.motore() == Motore::PostgreSQL) {
        m_proxy = std::make_unique<ProxyPostgres>(db.Server());
        if (!m_proxy->Pronto())
            return;
        ChiudiConnessione(CnPrincipale);
        m_pronto = ApriConnessione(CnPrincipale, db.NomeDb(), db.Provider(),
                                   CreaStringaConnessione(db.Provider(), db.NomeDb(), m_proxy->Server()));
        if (!m_pronto)
            qWarning("Connessione attraverso il proxy non aperta: %s",
                     qPrintable(CnPrincipale.UltimoErrore()));
        return;
    }
    // The callback works once per arming: it disarms itself before answering, so later commits get
    // Nessuna until AlProssimoCommit() is called again.
    PerditaRispostaCommit = [this] {
        if (!m_armato)
            return PerditaRisposta::Nessuna;
        m_armato = false;
        m_avvenuto = true;
        return m_applicato ? PerditaRisposta::DopoIlCommit : PerditaRisposta::PrimaDelCommit;
    };
    m_pronto = true;
}

CommitSenzaRisposta::~CommitSenzaRisposta()
{
    // The callback captures this, so it must not outlive the object.
    PerditaRispostaCommit = nullptr;
    if (m_proxy && m_pronto) {
        // Back on the cluster itself before the go-between goes.
        ChiudiConnessione(CnPrincipale);
        ApriConnessione(CnPrincipale, m_db.NomeDb(), m_db.Provider(), m_db.Stringa());
    }
}

void CommitSenzaRisposta::AlProssimoCommit(bool applicato)
{
    if (m_proxy) {
        m_proxy->AlProssimoCommit(applicato ? ProxyPostgres::Taglio::DopoIlServer
                                            : ProxyPostgres::Taglio::PrimaDelServer);
        return;
    }
    m_armato = true;
    m_applicato = applicato;
}

// Neither flag goes back to false, so after a first loss this stays true even if a new one is
// armed.
bool CommitSenzaRisposta::Avvenuto() const
{
    return m_proxy ? m_proxy->Tagliato() : m_avvenuto;
}
