#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class Inserimento;
struct ControlliScheda;

// The catalogue record of a document.
struct DatiDocumento
{
    qint32 NrProtocollo = 0; // key in TbDocumenti; 0 = no number reserved
    QString Numero;
    QString Anno;
    QString DataRic; // dates as "dd/MM/yyyy", "" = none
    QString DataDoc;
    QString InOut; // "In" or "Out"
    QString Commessa; // job-order code "0012-2007" or ""
    QString Autore;
    QString SA;
    QString Redattore;
    QString SR;
    QString Mittente;
    QString Riferimenti;
    QString Oggetto;
    QString Tipologia;
    QString Attivita;
    QString Annotazioni;
    QString NoteSystemManager;
    QString Distribuzione;

    friend bool operator==(const DatiDocumento&, const DatiDocumento&) = default;
};

// A prepared e-mail. The body's lines are separated by "\n".
struct DatiEmail
{
    QString Destinatario;
    QString Copia;
    QString CopiaNascosta;
    QString Oggetto;
    QString Corpo;
};

// The "mailto:" link of the e-mail, every value percent-encoded so that "&", "?", "#" or "%" in a
// subject arrives whole.
QString CollegamentoMail(const DatiEmail& email);

// The user's working row in tbControlli, plus the stored file's type.
struct DatiControllo
{
    qint32 NrProtocollo = 0;
    QString DoviLoginName;
    QString WindowsLoginName;
    QString Stato;
    QString Distribuzione;
    QString TipoDoc;
    QString LastOperation;
};

// A document of the consultation tree's selection: its protocol label, its node and the node's image.
// The node's key finds the node again once the tree has changed (a document printed after a pause).
struct DocumentoSelezionato
{
    QString etichetta;
    int indiceNodo = 0;
    int immagine = 0;
    QString chiaveNodo;
};

// Where a viewing or printing of a selection stopped: after a document printed through the desktop the
// next one waits for the pause (Documento::AttesaStampaMs), and `restanti` are the documents still to
// handle once it has ended.
struct SeguitoAnteprima
{
    bool pausa = false;
    QList<DocumentoSelezionato> restanti;
};

// What the registration window works on: the catalogue record twice (as read, as changed) and this
// user's row in tbControlli, which both tracks the progress and keeps other editors out. The program
// has one of it, DocumentoCorrente().
class Documento : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(Documento)

public:
    Documento() = default;

    static bool Caricato();
    // Forgets the process-wide document (tests).
    static void Reimposta();

    // The number as text, "0" before a reservation.
    QString NrProtocollo() const;
    // The working state, always read from the database; "" when there is no working row.
    QString Stato() const;
    // Loads a new document (0), a stored one or a saved model over the current contents, then
    // prepares the window for the tab. A stored document that another user holds, or that is no longer
    // in the register, is refused with a message: false, nothing loaded, no window prepared.
    bool ReLoad(int IndexAct, qint32 ID_Documento, const QString& StatoDoc, const QString& Modello = {});
    // The single entry of every change of the document; an unknown field changes nothing.
    void Update(const QString& Campo, const QVariant& Valore);
    // Loads a stored document (or a new one for 0) over the current contents without clearing them
    // first and without preparing the registration window: for reading or printing its data.
    void ConsultOrPrint(qint32 ChiaveDocumento, const QString& StatoDocumento);
    // Writes the stored file of each selected document into the archive folder and opens it
    // (Visualizzazione) or prints it (Stampa), one after the other; each document handled becomes read
    // for the user, and DocumentoLetto tells the tree. A document printed through the desktop ends the
    // call: its copy is removed after AttesaStampaMs (or when the program ends, if sooner), and the
    // documents after it are returned, for the caller to pass again once that pause has ended, without
    // holding up the window. Throws ErroreDatabase.
    [[nodiscard]] SeguitoAnteprima Anteprima(const QList<DocumentoSelezionato>& selezione,
                                             bool Visualizzazione = true, bool Stampa = false);
    static int AttesaStampaMs;
    // "non assegnato", or "00012-2007", with " AB/cd" when complete and both initials are known.
    QString LabelNrProtocollo(bool Completa = true) const;
    bool Modified() const;

    // Whether the mandatory fields (and the distribution) are filled; warns when asked to.
    bool AllRight(bool Message = true, bool ConDistribuzione = true) const;
    // What AllRight finds missing, in the order of the form, as the user names it; empty when complete.
    QStringList DatiMancanti(bool ConDistribuzione = true) const;
    // Lamps and enabled workflow controls of the window from the state and the completeness.
    void VerifyProcess();
    // Sets the window up for the tab and shows the record there.
    void ToForm(int IndiceAttivo, int IndiceDisattivo, bool Model_SkipIntro = false);

    // The distribution as the recipients list shows it, stored in the record and the working row.
    void UpdateDistribution();
    // Both lists of the current tab back to the distribution as loaded.
    void OldDistribution();
    // The proposed distribution in place of the chosen one, shown in both lists of the tab.
    void NewDistribution(int Index);

    // Reserves the next protocol number of the transmission date's year, one reservation at a time.
    void Create();
    // Saves the file into the register as this document's; with "" the user picks it first. A file the
    // store refuses (empty, unreadable, too large, a database error) leaves file, type and state as they
    // were. False only for a document no longer in the register: refused with a message, nothing is stored
    // and the working row goes, as for a refused transmission.
    bool Associate(const QString& FullPath);
    // Writes the register row and distributes the document; returns its key. A document no longer in
    // the register is refused with a message: nothing is written, the working row goes and the result
    // is 0.
    qint32 Send_Save(int IndiceTab);
    // Drops the document: register row, recipients, file and the user's working row.
    void Delete(bool Registrazione = false);
    // Annuls the document after asking; the register row and the file stay.
    void Avoid();
    // Fills template `Modello` of tbModelli for a new outgoing document, saves it where the user says
    // and opens it; for "em@il" or a mail template a new message opens instead. `Tipo` is the caption
    // of the button pressed. Returns the new file's path; "" after a cancel, for a message, or on
    // failure. The working state becomes "Composto" unless the folder choice was cancelled or the
    // composition failed (with its reason shown).
    QString Compose(const QString& Modello, const QString& Tipo = {});
    // Stores the catalogue data under a name the user gives, as the user's model; always 0.
    qint32 Save(int IndiceTab);

    // "Numero" gives the first four characters of a job-order code, "Anno" the last four.
    static QString CommessaPart(const QString& Codice, const QString& Parte);

Q_SIGNALS:
    // A stored document has been distributed again (its node in the tree shows it).
    void Ridistribuito(qint32 NrProtocollo);

public:
    DatiDocumento DatiOriginali;
    DatiDocumento DatiCorrenti;
    DatiControllo ControlloOriginale;
    DatiControllo ControlloCorrente;

Q_SIGNALS:
    // A document of the selection has been opened or printed: its node shows it as read.
    void DocumentoLetto(int indiceNodo, int immagine);

private:
    enum class Caricamento { Riuscito, Occupato, Inesistente };

    static bool EsisteFile(const QString& percorso);
    // The document has left the register meanwhile: gives up its working row (a new document is
    // dropped) and says so, with what was not done.
    void LasciaDocumentoTolto(bool esistente, const QString& nonFatto);
    Caricamento CaricaDocumento(qint32 nrProtocollo, const QString& stato, const QString& modello);
    void CaricaModello(const QString& modello, const QString& stato);
    Caricamento CaricaEsistente(qint32 nrProtocollo, const QString& stato);
    void CaricaNuovo(const QString& stato);
    void ImpostaRigaLavoro(const QString& stato);
    void AzzeraDocumento();
    QString CommessaCorrente() const;
    void ColoraVisibilita();
    void AggiornaCommessa(const QString& valore);
    void LoadDistribution(qint32 nrProtocollo, QString& Lista, bool ConEliminato);
    bool ProposeDistribution(QString& Lista);
    // Both lists of the tab from a distribution string.
    void MostraDistribuzione(int tab, const QString& lista);
    void PreparaFinestra(Inserimento& w, int attivo, int disattivo);
    void CopiaInFinestra(Inserimento& w, int scheda, bool dataOggiSeManca);
    void ValoriNuovoDocumento(Inserimento& w);

    // The composed file's path, "" when there is none to give; nothing when the composition failed
    // (and said why).
    std::optional<QString> ComponiDaModello(const QString& Modello, const QString& Cartella,
                                            const QString& NomeDocumento, const QString& Estensione);
    QString ComponiTesto(const QString& Modello, const QString& percorso, const QString& estensioneModello);
    DatiEmail PreparaEmail() const;

    // The window, when it is loaded; the document works without it.
    static Inserimento* Finestra();

    // Set when the last load inserted the user's working row, so a failed preparation can give it up.
    bool m_rigaInserita = false;
    // A reservation whose COMMIT lost its answer, not looked up since (the server stayed away): the
    // next "Prenota" of the document looks for it first, so that one document never takes two numbers.
    struct PrenotazioneIncerta
    {
        qint64 numero = 0;
        qint64 chiave = 0;
        int anno = 0;
        QString ultimaOperazione;
    };
    std::optional<PrenotazioneIncerta> m_prenotazioneIncerta;
    // Whether that reservation has landed; throws ErroreDatabase when the database cannot tell.
    static bool PrenotazioneRegistrata(const PrenotazioneIncerta& p);
};

// A stored document held by another user's working row.
inline const QString DocumentoNonAccessibile =
    QStringLiteral("Il documento in oggetto non è accessibile.\r\nContattare l'Amministratore");
// A stored document whose register row has gone.
inline const QString DocumentoInesistente = QStringLiteral("Il documento in oggetto non esiste più nel registro.");

// The process-wide current document, created on first use.
Documento& DocumentoCorrente();

// Dates as the record holds them ("dd/MM/yyyy"), from a picker's or a column's value.
QString TestoData(const QVariant& valore);
QDate DataDaTesto(const QString& testo);
// The secretariat's user: "segreteria" or the installation's protocol clerk, without case.
bool UtenteSegreteria();
// A job order's description as its label shows it: whole up to 60 characters, else the first 40,
// "... " and the last 18; "" when there is no such job order.
QString DescrizioneBreveCommessa(const QString& codice);
