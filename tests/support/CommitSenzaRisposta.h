#pragma once

// A COMMIT whose answer never arrives, on either engine.

#include "support/Prova.h"

#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A go-between on a Unix socket in front of the test cluster: libpq reaches it as the socket folder of
// the Data Source, and it passes every byte both ways until it is told to cut a session at its next
// COMMIT. The COMMIT is then dropped, or passed on and the server's answer, once it has come, never
// delivered; either way the session's connection is closed, as a cut network would close it.
class ProxyPostgres
{
public:
    enum class Taglio { Nessuno, PrimaDelServer, DopoIlServer };

    // `server`: the cluster as "socket folder:port".
    explicit ProxyPostgres(const QString& server);
    ~ProxyPostgres();
    ProxyPostgres(const ProxyPostgres&) = delete;
    ProxyPostgres& operator=(const ProxyPostgres&) = delete;

    bool Pronto() const { return m_ascolto >= 0; }
    // The go-between as "socket folder:port", for a connection string.
    QString Server() const;
    void AlProssimoCommit(Taglio taglio) { m_taglio = taglio; }
    // A session was cut at its COMMIT.
    bool Tagliato() const { return m_tagliato; }

private:
    void Accetta();
    void Inoltra(int cliente, int server);

    QTemporaryDir m_dir;
    QString m_porta;
    QByteArray m_destinazione; // the cluster's own socket
    int m_ascolto = -1;
    std::atomic<bool> m_fine{false};
    std::atomic<Taglio> m_taglio{Taglio::Nessuno};
    std::atomic<bool> m_tagliato{false};
    std::thread m_accettazione;
    std::mutex m_mutex;
    std::vector<std::thread> m_sessioni;
};

// The next COMMIT on CnPrincipale, opened on `db`, loses its answer with the session: before the database
// has applied it, or after. PostgreSQL goes through a ProxyPostgres for real (CnPrincipale is opened
// again through it, and back on the cluster at the end); SQLite, which cannot lose an answer, through
// the data layer's PerditaRispostaCommit.
class CommitSenzaRisposta
{
public:
    explicit CommitSenzaRisposta(DatabaseProva& db);
    ~CommitSenzaRisposta();
    CommitSenzaRisposta(const CommitSenzaRisposta&) = delete;
    CommitSenzaRisposta& operator=(const CommitSenzaRisposta&) = delete;

    bool Pronto() const { return m_pronto; }
    void AlProssimoCommit(bool applicato);
    // The answer of a COMMIT has been lost since.
    bool Avvenuto() const;

private:
    DatabaseProva& m_db;
    std::unique_ptr<ProxyPostgres> m_proxy;
    bool m_pronto = false;
    bool m_armato = false;
    bool m_applicato = false;
    bool m_avvenuto = false;
};
