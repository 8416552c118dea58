#pragma once

// Scripted stand-ins for the platform, and temporary databases on both engines.

#include "data/Connessione.h"
#include "platform/Dialoghi.h"
#include "platform/Scanner.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QQueue>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// One box shown: what the user saw.
struct BoxMostrato
{
    enum Tipo { Messaggio, InputBox, FileDialogo, Cartella, Stampante } tipo;
    QString testo; // message, prompt, or the file filter
    QString titolo;
    Icona icona = Icona::Nessuna;
    Pulsanti pulsanti = Pulsanti::Ok;
    QString predefinito; // input default, start folder
};

// Records every box and answers from queues; an empty queue gives Ok/Si... default answers:
// message boxes answer Ok (Si for questions, No where No is the default), input boxes and file dialogs
// the empty text.
class DialoghiProva final : public Dialoghi
{
public:
    DialoghiProva() { Dialoghi::Imposta(this); }
    ~DialoghiProva() override { Dialoghi::Imposta(nullptr); }

    QList<BoxMostrato> mostrati;
    QQueue<Risposta> risposte;
    QQueue<QString> testi;    // answers of input boxes
    QQueue<QString> file;     // answers of file dialogs
    QQueue<QString> cartelle; // answers of the folder picker
    bool stampanteAccettata = true;
    // Runs when a message box is shown (e.g. to inspect state at that moment).
    std::function<void(const BoxMostrato&)> allaComparsa;

    QList<BoxMostrato> Messaggi() const;
    // Text of the last message box, empty when none.
    QString UltimoMessaggio() const;
    void Pulisci() { mostrati.clear(); }

    Risposta Messaggio(const QString& testo, const QString& titolo, Icona icona, Pulsanti pulsanti) override;
    QString InputBox(const QString& prompt, const QString& titolo, const QString& predefinito) override;
    QString ApriFileDialogo(QWidget*, const QString& filtro, const QString& cartellaIniziale,
                            const QString& titolo) override;
    QString SelezionaCartellaDialogo(QWidget*, const QString& titolo, const QString& cartellaIniziale) override;
    bool StampanteDialogo(QWidget*, QPrinter&) override;
};

class ShellProva final : public Shell
{
public:
    ShellProva() { Shell::Imposta(this); }
    ~ShellProva() override { Shell::Imposta(nullptr); }

    struct Chiamata
    {
        QString azione; // "apri", "mail", "visualizzatore", "stampa"
        QString programma;
        QString percorso;
    };
    QList<Chiamata> chiamate;
    bool esito = true;

    // The opener started, then said that no program took the file: `nonAperto` runs on the next turn.
    bool rifiutatoDopo = false;

    bool Apri(const QString& percorso, std::function<void()> nonAperto) override
    {
        const bool avviato = Registra({QStringLiteral("apri"), {}, percorso});
        if (avviato && rifiutatoDopo && nonAperto)
            QTimer::singleShot(0, std::move(nonAperto));
        return avviato;
    }
    bool ApriMail(const QString& url) override { return Registra({QStringLiteral("mail"), {}, url}); }
    bool ApriVisualizzatore(const QString& programma, const QString& percorso) override
    {
        return Registra({QStringLiteral("visualizzatore"), programma, percorso});
    }
    bool Stampa(const QString& percorso) override { return Registra({QStringLiteral("stampa"), {}, percorso}); }

private:
    bool Registra(Chiamata c)
    {
        chiamate << std::move(c);
        return esito;
    }
};

class SistemaProva final : public Sistema
{
public:
    explicit SistemaProva(QString utente = QStringLiteral("mrossi"),
                          QDateTime adesso = QDateTime(QDate(2007, 3, 5), QTime(9, 30)))
        : utente(std::move(utente)), adesso(std::move(adesso))
    {
        Sistema::Imposta(this);
    }
    ~SistemaProva() override { Sistema::Imposta(nullptr); }

    QString utente;
    QDateTime adesso;
    int pause = 0;
    int terminazioni = 0;
    // Runs at each Termina() (e.g. to record the order of what happened).
    std::function<void()> allaTerminazione;

    QString NomeUtente() override { return utente; }
    QDateTime Adesso() override { return adesso; }
    void Pausa(int) override { ++pause; }
    void Termina() override
    {
        ++terminazioni;
        if (allaTerminazione)
            allaTerminazione();
    }
    bool Terminato() const override { return terminazioni > 0; }
};

// A scanner that writes a given page, or fails or is cancelled as scripted.
class ScannerProva final : public Scanner
{
public:
    ScannerProva();
    ~ScannerProva() override { Scanner::Imposta(nullptr); }

    QImage pagina; // written as the scanned page (a white 600 x 800 page at 100 dpi to start)
    EsitoScansione esito{EsitoScansione::Riuscita, {}}; // anything else: nothing is written
    bool attendiAnnullamento = false; // blocks until cancelled, as a slow scanner would
    QStringList dispositivi;          // the device asked for, one per scan

    EsitoScansione Scansiona(const QString& dispositivo, const QString& percorso,
                             const std::function<void(int)>& avanzamento, const std::atomic<bool>& annulla) override;

private:
    QMutex m_mutex;
};

// SANE's virtual "test" devices alone, through a temporary SANE_CONFIG_DIR that stays the same for
// the whole process (SANE reads the variable once).
namespace SaneProva {
// Writes dll.conf (with the test backend, or with no backend at all) and test.conf: the defaults
// (two devices, 8-bit grey, 100 dpi, 80 x 100 mm, solid white) changed by the given "key value" lines.
bool Configura(const QStringList& impostazioni = {}, bool conBackend = true);
} // namespace SaneProva

// The data layer's process-wide objects back to their state before the start: both connections (and
// the recordsets reading from them) closed, nobody logged in. Window tests reset everything with
// ReimpostaProgramma (support/Programma.h).
void ReimpostaDati();

// Data tests take the engine from a "motore" column of their _data() rows.
Q_DECLARE_METATYPE(Motore)
QString NomeMotore(Motore m);
// A _data() of one "motore" column with a row per engine.
void RigheMotori();

// Address of the temporary PostgreSQL cluster ("socket folder:port"), from DOVI_TEST_PG; empty when
// the tests run without one.
QString ServerProva();
// Skips the current test when it asks for PostgreSQL and none was started (fails instead under CI).
bool SaltaSenzaServer(Motore m);

// Connections that must fail to open: on a 4 KiB file written in `cartella` that is not a database,
// and on a server that does not answer (port 1 of `cartella` taken as the socket folder). Each returns
// whether `cn` opened; a fixture that cannot be written counts as opened, so that the test fails.
bool ApriNonDatabase(Connessione& cn, const QString& cartella);
bool ApriServerMuto(Connessione& cn, const QString& cartella);

// The first lines of a test on both engines: the engine of its row in `motore`, the PostgreSQL row
// skipped when no server was started.
#define MOTORE_DELLA_RIGA()                                                                                    \
    QFETCH(Motore, motore);                                                                                    \
    if (SaltaSenzaServer(motore))                                                                              \
    QSKIP("Nessun server PostgreSQL di prova")
// Then a new database `db` of that engine, opened as CnPrincipale.
#define DATABASE_DELLA_RIGA()                                                                                  \
    MOTORE_DELLA_RIGA();                                                                                       \
    DatabaseProva db(motore);                                                                                  \
    QVERIFY(db.Pronto())
// Or the test's surroundings `a` of type `Tipo`, built from the engine and the further arguments, whose
// database `a.db` is ready.
#define AMBIENTE_DELLA_RIGA(Tipo, ...)                                                                         \
    MOTORE_DELLA_RIGA();                                                                                       \
    Tipo a(motore __VA_OPT__(, ) __VA_ARGS__);                                                                 \
    QVERIFY(a.db.Pronto())

// A fresh, empty database of the engine with the schema created, opened as `cn` (CnPrincipale by
// default). SQLite lives in a temporary folder; PostgreSQL is a new database in the test cluster, dropped
// at the end.
class DatabaseProva
{
public:
    explicit DatabaseProva(Motore motore, Connessione& cn = CnPrincipale, bool conSchema = true);
    ~DatabaseProva();
    DatabaseProva(const DatabaseProva&) = delete;
    DatabaseProva& operator=(const DatabaseProva&) = delete;

    bool Pronto() const { return m_pronto; }
    Motore motore() const { return m_motore; }
    // The provider, database name and server/folder as they would stand in config.cfg.
    QString Provider() const;
    QString NomeDb() const { return m_nomeDb; }
    QString Server() const { return m_server; }
    QString Stringa() const;
    // Folder for files the test writes.
    QString Cartella() const { return m_dir.path(); }
    // Makes the database unreachable for new connections (the file moved away, the server refusing
    // connections to it), or reachable again; open connections are not touched.
    bool Raggiungibile(bool raggiungibile);

    // Ends the session of `cn` on this database as a restart of the server would: PostgreSQL ends its
    // server process (and waits until it is gone); SQLite, which has no server, closes the file under it.
    bool InterrompiSessione(Connessione& cn);
    // While true, the database cannot be opened again: PostgreSQL refuses connections to it, the
    // SQLite file is moved away.
    bool Irraggiungibile(bool via);

private:
    Motore m_motore;
    Connessione& m_cn;
    QTemporaryDir m_dir;
    QString m_nomeDb;
    QString m_server;
    bool m_pronto = false;
};

// A small file system (tmpfs) mounted in a temporary folder for the object's life, for tests of a
// full disk. Mounting needs root: Pronto() is false where it is not permitted (the test skips).
class DiscoProva
{
public:
    explicit DiscoProva(qint64 byte = 256 * 1024);
    ~DiscoProva();
    DiscoProva(const DiscoProva&) = delete;
    DiscoProva& operator=(const DiscoProva&) = delete;

    bool Pronto() const { return m_montato; }
    QString Cartella() const { return m_dir.path(); }
    // Takes all the space left with one file; Libera() gives it back.
    bool Riempi();
    void Libera();

private:
    QTemporaryDir m_dir;
    bool m_montato = false;
};
