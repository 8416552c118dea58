// Composition of a new outgoing document: a word-processor file filled from a stored template, or a
// new e-mail in the desktop's mail program.

#include "registration/Documento.h"

#include "common/CampoData.h"
#include "common/Comuni.h"
#include "common/Installazione.h"
#include "data/Dati.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "platform/Dialoghi.h"
#include "platform/ElaboratoreTesti.h"
#include "platform/LavoroConAvanzamento.h"
#include "platform/Shell.h"
#include "registration/Inserimento.h"
#include "registration/QueryRegistrazione.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <optional>

using namespace QueryRegistrazione;

namespace {

// Separates the lines of the message boxes and of the multi-line bookmark texts; the mail body in
// PreparaEmail uses a plain "\n" instead, as DatiEmail requires.
const QString CRLF = QStringLiteral("\r\n");

// The template number as the key of its tbModelli row; 0 when the text is not a number.
qint64 NumeroModello(const QString& modello)
{
    bool ok = false;
    // Spaces around the number are accepted. An empty text, or a number beyond 64 bits, clears ok
    // and so gives 0, which EsisteModello rejects without a query.
    const qint64 n = modello.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Expects a query with one value, named Elem. A null result becomes an empty string, which
// PreparaEmail relies on to notice a missing address.
QString Testo(const Sql& sql)
{
    return ValoreSingolo(CnPrincipale, sql).toString();
}

// The column name is pasted into the statement's text, so it must be a constant written in the
// code; only the code of the company, which is data, goes through V.
Sql SqlColonnaFornitore(const char* colonna, const QString& codice)
{
    return Sql(QStringLiteral("SELECT %1 AS Elem FROM fornitori WHERE Codice = ")
                   .arg(QLatin1String(colonna))) +
           V(codice);
}

// Works as SqlColonnaFornitore does, with the same rule for the column name. The record's Autore
// and Redattore serve as the identifier.
Sql SqlColonnaUtente(const char* colonna, const QString& identifier)
{
    return Sql(QStringLiteral("SELECT %1 AS Elem FROM Utenti WHERE Identifier = ")
                   .arg(QLatin1String(colonna))) +
           V(identifier);
}

// Postal code, town and province in parentheses; empty when the company or any of them is missing.
QString RigaPostale(const QString& codice)
{
    Recordset rs;
    ApriRecordset(rs, CnPrincipale,
                  Sql("SELECT CAP, Comune, Provincia FROM fornitori WHERE Codice = ") + V(codice));
    QString riga;
    // The end of the recordset is tested first, because without a row there are no columns to
    // read. With 20100, Milano and MI the line becomes "20100 - Milano - (MI)".
    if (!rs.Fine() && !rs.Nullo(QStringLiteral("CAP")) && !rs.Nullo(QStringLiteral("Comune")) &&
        !rs.Nullo(QStringLiteral("Provincia")))
        riga = rs.Testo(QStringLiteral("CAP")) + QStringLiteral(" - ") + rs.Testo(QStringLiteral("Comune")) +
               QStringLiteral(" - (") + rs.Testo(QStringLiteral("Provincia")) + u')';
    rs.Chiudi();
    return riga;
}

// The first contact's name, or nothing (the bookmark keeps its text).
std::optional<QString> PrimoContatto(const QString& codice)
{
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, Sql("SELECT Nome FROM Contatti WHERE Codice = ") + V(codice));
    std::optional<QString> nome;
    if (!rs.Fine() && !rs.Nullo(QStringLiteral("Nome")))
        nome = rs.Testo(QStringLiteral("Nome"));
    rs.Chiudi();
    return nome;
}

// The extension of the composed document: a template gives a document of its format, and a legacy
// Word file, which is read through a conversion, is written in the format it was converted to.
QString EstensioneDocumento(const QString& estensione)
{
    const QString e = estensione.toLower();
    QString documento = estensione;
    if (e == QLatin1String("doc") || e == QLatin1String("dotx"))
        documento = QStringLiteral("docx");
    else if (e == QLatin1String("ott"))
        documento = QStringLiteral("odt");
    else
        return estensione;
    // Keeps the capitals of a fully upper-case extension: "DOC" gives "DOCX", while "doc" and
    // "Doc" both give "docx". Extensions that need no conversion have already returned exactly as
    // they came.
    return estensione == estensione.toUpper() ? documento.toUpper() : documento;
}

// The comparison is case-sensitive, so the caller must pass the extension in lower case, as
// ComponiDaModello does.
bool TestoVideoscrittura(const QString& e)
{
    static const QStringList tipi{QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("dotx"),
                                  QStringLiteral("odt"), QStringLiteral("ott")};
    return tipi.contains(e);
}

void ErroreComposizione(const QString& motivo)
{
    Dialoghi::Corrente().Messaggio(QStringLiteral("Impossibile comporre il documento.") + CRLF + motivo,
                                   TitoloErrore, Icona::Critica);
}

// Whether the template number names a row of tbModelli.
bool EsisteModello(const QString& modello)
{
    const qint64 numero = NumeroModello(modello);
    // A number of 0 stops here without a query. Comparing the key found with the one asked for
    // also covers a missing row, since an empty value converts to 0 and cannot match.
    return numero != 0 &&
           ValoreSingolo(CnPrincipale,
                         Sql("SELECT NrProtocollo AS Elem FROM tbModelli WHERE NrProtocollo = ") + V(numero),
                         true)
                   .toLongLong() == numero;
}

// The text of each bookmark of a letter that the document has; a lookup that fails leaves its
// bookmark with the template's text.
QHash<QString, QString> TestiSegnalibri(const DatiDocumento& d, const ElaboratoreTesti& documento)
{
    QHash<QString, QString> testi;
    // The company's code is found once from its name and shared by the entries below that read its
    // address, fax, town, province and contact.
    const QString codice = Testo(SqlCodiceFornitore(d.Mittente));
    // Each value is passed as a function, so its queries run only if the document has the
    // bookmark. The function is called at once and not kept, which is why the entries below may
    // capture local variables by reference.
    const auto riempi = [&documento, &testi](const char* segnalibro,
                                             const std::function<std::optional<QString>()>& valore) {
        const QString nome = QString::fromLatin1(segnalibro);
        if (!documento.Esiste(nome))
            return;
        // The exception is caught for each bookmark separately, so one failed lookup does not stop
        // the ones after it.
        try {
            if (const std::optional<QString> v = valore())
                testi.insert(nome, *v);
        } catch (const ErroreDatabase&) {
        }
    };
    const auto titoloAutore = [&d] { return Testo(SqlColonnaUtente("Titolo", d.Autore)); };
    riempi("SDataTrasmissione", [&] { return d.DataRic; });
    // Gives three lines: name, street address and postal line. When RigaPostale finds nothing the
    // last line is empty, but the two line breaks remain.
    riempi("SAzienda", [&] {
        return d.Mittente + CRLF + Testo(SqlColonnaFornitore("Indirizzo", codice)) + CRLF +
               RigaPostale(codice);
    });
    riempi("SFax", [&] { return Testo(SqlColonnaFornitore("Fax", codice)); });
    riempi("SComuneAzienda", [&] { return Testo(SqlColonnaFornitore("Comune", codice)); });
    riempi("SProvinciaAzienda", [&] { return Testo(SqlColonnaFornitore("Provincia", codice)); });
    // PrimoContatto can return no value, and then the bookmark stays out of the map. The other
    // entries return a plain string, so even an empty one is entered as the bookmark's text.
    riempi("SContatti", [&] { return PrimoContatto(codice); });
    riempi("SNumProtocollo", [&] { return d.Numero + QStringLiteral(" - ") + d.Anno; });
    riempi("SAutore", [&] { return d.SA; });
    riempi("SRedattore", [&] { return d.SR; });
    riempi("SNomeAutore1", [&] { return titoloAutore() + u' ' + d.Autore; });
    riempi("SOggetto", [&] { return d.Oggetto; });
    riempi("SCorpoTesto", [&] { return CRLF + CRLF + QStringLiteral("Cordiali saluti."); });
    riempi("SNomeAutore2", [&] { return titoloAutore() + u' ' + NomeProprio(d.Autore); });
    riempi("SNumProgetto", [&] { return d.Commessa; });
    riempi("SOggettoProgetto", [&] { return Testo(SqlDescrizioneCommessa(d.Commessa)); });
    return testi;
}

} // namespace

QString CollegamentoMail(const DatiEmail& email)
{
    // Encodes as UTF-8 and escapes everything but unreserved characters: "A&B 50%" becomes
    // "A%26B%2050%25" and a line break "%0A". The second argument lists characters to leave as
    // they are, here the "@" of addresses. The result is pure ASCII, so reading it as Latin-1
    // loses nothing.
    const auto codifica = [](const QString& testo, const QByteArray& lascia = {}) {
        return QString::fromLatin1(QUrl::toPercentEncoding(testo, lascia));
    };
    return QStringLiteral("mailto:") + codifica(email.Destinatario, "@") + QStringLiteral("?cc=") +
           codifica(email.Copia, "@") + QStringLiteral("&bcc=") + codifica(email.CopiaNascosta, "@") +
           QStringLiteral("&subject=") + codifica(email.Oggetto) + QStringLiteral("&body=") +
           codifica(email.Corpo);
}

QString Documento::Compose(const QString& Modello, const QString& Tipo)
{
    const DatiDocumento& d = DatiCorrenti;
    Inserimento* w = Finestra();
    // Only the button's caption is looked at here. A mail template chosen with another button
    // passes the template check and is recognised later, in ComponiDaModello, by its extension.
    const bool email = Tipo.trimmed().toLower() == QLatin1String("em@il");
    // Without its template there is nothing to compose, and no folder to ask for.
    if (!email && !EsisteModello(Modello)) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Non è possibile accedere al file.") + CRLF +
                                           QStringLiteral("Contattare l'amministratore del sistema."),
                                       TitoloErrore, Icona::Critica);
        return {};
    }
    // The folder is asked for before a mail too, so cancelling the choice also stops a message
    // from being opened.
    const QString cartella =
        SelezionaCartella(w, QStringLiteral("Seleziona la cartella in cui salvare il file"),
                          PercorsoCommessa(d.Commessa))
            .trimmed();
    if (cartella.isEmpty()) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Operazione interrotta."), TitoloInformazione,
                                       Icona::Informazione);
        return {};
    }

    std::optional<QString> risultato;
    if (!email) {
        // The date picker of the first tab takes precedence over the record. The record's date is
        // used when no window is loaded or the picker holds no valid date.
        QDate data = w ? w->Scheda(0).DTPDataDoc->Valore() : QDate();
        if (!data.isValid())
            data = DataDaTesto(d.DataDoc);
        // Dashes replace the record's slashes because this text becomes part of a file name, where
        // "/" would separate folders.
        const QString testoData = data.toString(QStringLiteral("dd-MM-yyyy"));
        const QString estensione = Testo(Sql("SELECT TipoDoc AS Elem FROM tbModelli WHERE NrProtocollo = ") +
                                         V(NumeroModello(Modello)));
        // For the caption "Lettera", 5 March 2007 and number 00012 of 2007 the name is "Lettera
        // del 05-03-2007 prot. n. 00012-2007"; the extension is added later.
        const QString nome = Tipo.trimmed() + QStringLiteral(" del ") + testoData +
                             QStringLiteral(" prot. n. ") + d.Numero + u'-' + d.Anno;
        risultato = ComponiDaModello(Modello, cartella, nome, estensione);
    } else {
        // The fixed extension "eml" leads straight to the mail branch of ComponiDaModello, which
        // needs no file name.
        risultato = ComponiDaModello(Modello, cartella, {}, QStringLiteral("eml"));
    }

    // A composition that failed has said why; the document's state stays as it was.
    if (!risultato)
        return {};
    // Also reached with an empty path, as after opening a mail: only a result without a value,
    // which marks a failure, has returned above.
    Update(QStringLiteral("Stato"), QStringLiteral("Composto"));
    // Stato reads the database again, so the lamps and controls are refreshed only if the new
    // state is really in the working row.
    if (Stato().toLower() == QLatin1String("composto"))
        VerifyProcess();
    return *risultato;
}

std::optional<QString> Documento::ComponiDaModello(const QString& Modello, const QString& Cartella,
                                                   const QString& NomeDocumento, const QString& Estensione)
{
    // Lower case is used only for choosing the branch; the extension as stored goes on to
    // EstensioneDocumento, which needs its capitals.
    const QString tipo = Estensione.toLower();
    if (tipo == QLatin1String("eml") || tipo == QLatin1String("msg")) {
        Shell::Corrente().ApriMail(CollegamentoMail(PreparaEmail()));
        return QString();
    }
    if (!TestoVideoscrittura(tipo))
        return QString();
    const QString percorso = QDir(Cartella).filePath(NomeDocumento + u'.' + EstensioneDocumento(Estensione));
    // ComponiTesto reports failure with an empty path. It is turned into "no value" here, because
    // to Compose an empty path means success without a file.
    if (ComponiTesto(Modello, percorso, Estensione).isEmpty())
        return std::nullopt;
    return percorso;
}

// Fills the template into the file at `percorso` and opens it; "" (with the reason shown) when no
// composed document could be written. Nothing is left at `percorso` then.
QString Documento::ComponiTesto(const QString& Modello, const QString& percorso,
                                const QString& estensioneModello)
{
    const DatiDocumento& d = DatiCorrenti;
    const qint64 numero = NumeroModello(Modello);

    // The template is read from a private copy, so that the chosen folder only ever receives the
    // finished document.
    QTemporaryDir temporanea;
    if (!temporanea.isValid()) {
        ErroreComposizione(
            QStringLiteral("Impossibile creare una cartella temporanea: %1.").arg(temporanea.errorString()));
        return {};
    }
    // The document's name contains dots ("prot. n."), so completeBaseName is needed: it cuts only
    // at the last dot, where baseName would stop at "prot". The copy keeps the template's own
    // extension, which may differ from the document's, as with "dotx" and "docx".
    const QString copia =
        temporanea.filePath(QFileInfo(percorso).completeBaseName() + u'.' + estensioneModello);
    if (!EstraiFileDaCampo(CnPrincipale, QStringLiteral("tbModelli"), numero, copia)) {
        ErroreComposizione(QStringLiteral("Impossibile leggere il modello dal database."));
        return {};
    }

    // Reading, filling and writing the document run off the interface thread, which keeps the
    // windows drawn (and their input held) meanwhile; the lookups run here, between the two.
    ElaboratoreTesti documento;
    bool riuscita = false;
    {
        // The enclosing block ends the progress display before an error is shown or the finished
        // document is opened.
        LavoroConAvanzamento lavoro(Finestra(), QStringLiteral("Composizione del documento in corso..."));
        lavoro.Esegui([&](const LavoroConAvanzamento::Avanzamento& avanza) {
            // The three phases share one scale: reading takes 0 to 40, filling 40 to 70, writing
            // 70 to 100. Half of each phase thus shows as 20, 55 and 85.
            documento.ImpostaAvanzamento([&avanza](int p) { avanza(p * 40 / 100); });
            riuscita = documento.Apri(copia);
            // The callback holds a reference to avanza, which is valid only during this job, so it
            // is removed before the job ends. The second job does the same.
            documento.ImpostaAvanzamento({});
        });
        if (riuscita) {
            const QHash<QString, QString> testi = TestiSegnalibri(d, documento);
            lavoro.Esegui([&](const LavoroConAvanzamento::Avanzamento& avanza) {
                documento.ImpostaAvanzamento([&avanza](int p) { avanza(40 + p * 30 / 100); });
                riuscita = documento.ImpostaTesti(testi);
                documento.ImpostaAvanzamento([&avanza](int p) { avanza(70 + p * 30 / 100); });
                // The file is written only if all the texts were set, so a failed filling creates
                // nothing in the chosen folder.
                riuscita = riuscita && documento.Salva(percorso);
                documento.ImpostaAvanzamento({});
            });
        }
    }
    if (!riuscita) {
        ErroreComposizione(documento.Errore());
        return {};
    }
    ApriFile(Finestra(), percorso);
    return percorso;
}

DatiEmail Documento::PreparaEmail() const
{
    const DatiDocumento& d = DatiCorrenti;
    const Installazione& inst = Installazione::Corrente();
    DatiEmail email;
    // The address is looked up by the company's description, which the record holds as Mittente,
    // without going through its code.
    email.Destinatario =
        Testo(Sql("SELECT email AS Elem FROM fornitori WHERE Descrizione = ") + V(d.Mittente));
    if (email.Destinatario.isEmpty())
        email.Destinatario = QStringLiteral("--> da inserire");
    email.Oggetto = d.Oggetto;
    const QString indirizzoRedattore = Testo(SqlColonnaUtente("email", d.Redattore));
    const QString titolo = NomeProprio(Testo(SqlColonnaUtente("Titolo", d.Autore)), true);

    const QString a = QStringLiteral("\n");
    QString corpo = inst.CittaMittente + QStringLiteral(", ") + d.DataRic + a + a;
    // Without a job order the whole paragraph is left out, blank line included.
    if (!d.Commessa.isEmpty())
        corpo += QStringLiteral("Rif. Comm. N.: ") + d.Commessa + a + a;
    // Completes the reference with the author's initials in capitals and the editor's in small
    // letters, as in "Prot. N.: 00012-2007 AB/cd".
    corpo += QStringLiteral("Prot. N.: ") + d.Numero + u'-' + d.Anno + u' ' + d.SA.toUpper() + u'/' +
             d.SR.toLower();
    // The first of the eight breaks ends the protocol line and the other seven leave blank lines,
    // where the user writes the message.
    corpo += a.repeated(8) + QStringLiteral("Distinti saluti.") + a;
    corpo += titolo + u' ' + NomeProprio(d.Autore) + u' ';
    corpo += a.repeated(4) + inst.RagioneSociale + a + inst.IndirizzoPostale + a;
    corpo += QStringLiteral("Trasmesso da:") + a + indirizzoRedattore;
    email.Corpo = corpo;
    return email;
}
