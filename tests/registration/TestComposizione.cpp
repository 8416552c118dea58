// Composition of new outgoing documents from the stored templates, and the prepared e-mail.

#include "registration/AmbienteRegistrazione.h"

#include "common/CampoData.h"
#include "common/Comuni.h"
#include "common/Installazione.h"
#include "data/Dati.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "platform/ElaboratoreTesti.h"
#include "platform/LavoroConAvanzamento.h"
#include "registration/Documento.h"
#include "registration/Inserimento.h"
#include "support/ZipProva.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Drives the composition of documents end to end: a small template is written to disk, stored in
// tbModelli, composed through Documento::Compose or the window's ComponiDocumento, and the result
// is read back with ElaboratoreTesti. Every test begins with AMBIENTE(), which brings in `a`, then
// fills the database and the current document through Prepara or PreparaFinestra. The folder
// answers are queued in a.dialoghi before composing, and the boxes shown are read from it
// afterwards. A ShellProva records what would have been opened or mailed. File names come from one
// shared counter, so data rows do not meet in the same folder.
const QStringList TuttiISegnalibri{QStringLiteral("SDataTrasmissione"),
                                   QStringLiteral("SAzienda"),
                                   QStringLiteral("SFax"),
                                   QStringLiteral("SComuneAzienda"),
                                   QStringLiteral("SProvinciaAzienda"),
                                   QStringLiteral("SContatti"),
                                   QStringLiteral("SNumProtocollo"),
                                   QStringLiteral("SAutore"),
                                   QStringLiteral("SRedattore"),
                                   QStringLiteral("SNomeAutore1"),
                                   QStringLiteral("SOggetto"),
                                   QStringLiteral("SCorpoTesto"),
                                   QStringLiteral("SNomeAutore2"),
                                   QStringLiteral("SNumProgetto"),
                                   QStringLiteral("SOggettoProgetto")};

// A template whose every bookmark holds the text "prima <name>", after `riempitivo` paragraphs of
// plain text.
bool ScriviModello(const QString& percorso, const QString& formato, const QStringList& segnalibri,
                   int riempitivo = 0)
{
    QByteArray corpo;
    int id = 0;
    // The match is exact and case-sensitive. Every other format string, dotx included, goes on to
    // the docx body below, and only that path uses `riempitivo`.
    if (formato == QLatin1String("odt")) {
        for (const QString& s : segnalibri)
            corpo += "<text:p>" + s.toUtf8() + ": <text:bookmark-start text:name=\"" + s.toUtf8() +
                     "\"/>prima " + s.toUtf8() + "<text:bookmark-end text:name=\"" + s.toUtf8() +
                     "\"/></text:p>";
        // The closing paragraph sits outside every bookmark, so the body has text even when the
        // list of bookmarks is empty.
        corpo += "<text:p>Fine.</text:p>";
        return ScriviOdt(percorso, corpo, true);
    }
    // With the default count of 0, repeated() gives an empty array. The filler comes before the
    // bookmarks, so in a large template the values to fill lie at the very end.
    corpo = QByteArray("<w:p><w:r><w:t>Testo fisso della lettera.</w:t></w:r></w:p>").repeated(riempitivo);
    for (const QString& s : segnalibri) {
        // In a docx the end of a bookmark is tied to its start by w:id, not by name, so each pair
        // needs a number of its own: 1 for the first bookmark, 2 for the second.
        const QByteArray n = QByteArray::number(++id);
        // xml:space="preserve" keeps the blank after the colon, which XML readers of the format
        // may otherwise drop. The label stays outside the bookmark, so reading the bookmark back
        // yields only its own text.
        corpo += "<w:p><w:r><w:t xml:space=\"preserve\">" + s.toUtf8() +
                 ": </w:t></w:r><w:bookmarkStart w:id=\"" + n + "\" w:name=\"" + s.toUtf8() +
                 "\"/><w:r><w:t>prima " + s.toUtf8() + "</w:t></w:r><w:bookmarkEnd w:id=\"" + n +
                 "\"/></w:p>";
    }
    corpo += "<w:p><w:r><w:t>Fine.</w:t></w:r></w:p>";
    return ScriviDocx(percorso, corpo, true);
}

// The same number has to reach the inserted row, the loading of the file and Compose, which
// receives it as a string.
constexpr qint64 NumeroModello = 7;

// Stores the file as template 7 of the given type, under the given code.
void StoreModello(const QString& file, const QString& tipo,
                  const QString& codice = QStringLiteral("Lett_Leg"))
{
    // The row comes first, because the file is then loaded into the row with this number.
    Inserisci(QStringLiteral("tbModelli"),
              {QStringLiteral("NrProtocollo"), QStringLiteral("Codice"), QStringLiteral("Descrizione"),
               QStringLiteral("TipoDoc"), QStringLiteral("Accessibile")},
              {NumeroModello, codice, "Lettera", tipo, 1});
    // A failure here leaves only this helper: the test is marked as failed, but its body goes on
    // after the call.
    QVERIFY(CaricaFileInCampo(CnPrincipale, file, QStringLiteral("tbModelli"), NumeroModello));
}

// The company's registry, the users' titles and addresses, the installation's values; a new document
// loaded in the window with number 42 of 2011.
Documento& Prepara()
{
    // These are updates, so the company F1 and the two users must already be in the database. The
    // address fields come back in SAzienda as three lines: name, street, then "26013 - Crema -
    // (CR)".
    Esegui(CnPrincipale,
           Sql("UPDATE fornitori SET Indirizzo = 'Via Civerchi 9', CAP = '26013', Comune = 'Crema', "
               "Provincia = 'CR', Fax = '0373 894200', email = 'protocollo@comune.crema.it' "
               "WHERE Codice = 'F1'"));
    Inserisci(QStringLiteral("Contatti"), {QStringLiteral("Codice"), QStringLiteral("Nome")},
              {"F1", "Anna Verdi"});
    // The title goes before the author's name in the two name bookmarks. An author without a row
    // in Utenti gets none, which the "autore senza utente" row relies on.
    Esegui(CnPrincipale, Sql("UPDATE Utenti SET Titolo = 'ING.' WHERE Identifier = 'mario rossi'"));
    // The address belongs to the user set as Redattore below, and it is the last line expected in
    // the body of the e-mail.
    Esegui(CnPrincipale,
           Sql("UPDATE Utenti SET email = 'l.bianchi@dovi.it' WHERE Identifier = 'laura bianchi'"));
    Inserimento& w = CaricaFinestra();
    Documento& doc = DocumentoCorrente();
    // Gives the document its starting state. The failure tests compare against "Prenotato" to show
    // that composing did not move it.
    doc.ReLoad(0, 0, QStringLiteral("Prenotato"));
    // This date is set in the window's field, not in DatiCorrenti, and it is the one that appears
    // in the file name as 28-01-2011.
    w.Scheda(0).DTPDataDoc->ImpostaValore(QDate(2011, 1, 28));
    // A reference, so the assignments below change the current document itself. Callers overwrite
    // single fields after Prepara returns.
    DatiDocumento& d = doc.DatiCorrenti;
    d.Numero = QStringLiteral("0042");
    d.Anno = QStringLiteral("2011");
    // Deliberately a different day from the document's date, so a mix-up would show: 01/02/2011 is
    // expected in SDataTrasmissione and in the e-mail, 28-01-2011 in the file name.
    d.DataRic = QStringLiteral("01/02/2011");
    d.Commessa = QStringLiteral("0007-2007");
    d.Autore = QStringLiteral("mario rossi");
    // The author's initials are lower case and the writer's, below, upper case. The bookmarks must
    // keep them as they are ("ab", "CD"), while the e-mail turns them into "AB/cd".
    d.SA = QStringLiteral("ab");
    d.Redattore = QStringLiteral("laura bianchi");
    d.SR = QStringLiteral("CD");
    d.Mittente = QStringLiteral("Comune di Crema");
    d.Oggetto = QStringLiteral("Verbale di sopralluogo");
    return doc;
}

// A new outgoing document in the window, complete for the workflow buttons.
Inserimento& PreparaFinestra(const QString& commessa)
{
    // Prepara loads the window, so it has to run before Inserimento::Corrente() is asked for it.
    Documento& doc = Prepara();
    Inserimento& w = Inserimento::Corrente();
    // The job order goes both into the combo box and, below, into the document's data, so that the
    // two agree whichever one is read.
    w.Scheda(0).cmbCommessa->setCurrentText(commessa);
    DatiDocumento& d = doc.DatiCorrenti;
    d.Commessa = commessa;
    d.DataDoc = QStringLiteral("28/01/2011");
    d.InOut = QStringLiteral("Out");
    d.Tipologia = QStringLiteral("Clienti");
    d.Attivita = QStringLiteral("Offerte");
    d.Distribuzione = QStringLiteral("laura bianchi ÷ Urgente ÷ Non letto");
    return w;
}

// The bytes of a template written by `scrivi` into a scratch file.
QByteArray BytesModello(const std::function<bool(const QString&)>& scrivi)
{
    // The folder disappears when the function returns, so the content is handed back as bytes.
    // `file` is declared later and therefore closed before the folder is removed.
    QTemporaryDir t;
    const QString f = t.filePath(QStringLiteral("m.docx"));
    // Empty bytes stand for a template that could not be written or read back. In guasti an empty
    // content has its own meaning: a row without a file.
    if (!scrivi(f))
        return {};
    QFile file(f);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// "name=text" of every bookmark of the file.
QStringList Segnalibri(const QString& percorso)
{
    ElaboratoreTesti letto;
    // An unreadable file gives one entry with the error text instead of an empty list. The
    // comparison then fails with the reason in view, even where no bookmarks are expected.
    if (!letto.Apri(percorso))
        return {QStringLiteral("illeggibile: ") + letto.Errore()};
    QStringList valori;
    // The entries follow the order in which the reader lists the bookmarks, and the comparisons
    // depend on that order too.
    for (const QString& s : letto.Segnalibri())
        valori << s + u'=' + letto.Testo(s);
    return valori;
}

} // namespace

// Each test has a _data companion. Rows added through PerMotore fill the columns from the second
// on, so "motore" must stay the first column declared.
class TestComposizione : public QObject
{
    Q_OBJECT

private:
    // Shared by all the tests and deleted with the object, so nothing is cleaned up between rows.
    QTemporaryDir m_dir;
    // Counts across the whole run and is never reset. Template names and Cartella draw on it
    // alike: a first row of componi would use modello1.docx and then uscita2.
    int m_caso = 0;

    // A fresh folder for the composed file.
    QString Cartella()
    {
        // The folder has to be new at each call, because the tests list its content and expect
        // exactly the composed file, or nothing at all.
        const QString c = m_dir.filePath(QStringLiteral("uscita%1").arg(++m_caso));
        QDir().mkpath(c);
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When initTestCase fails Qt Test runs none of the test functions, so the others can rely
        // on the folder.
        QVERIFY(m_dir.isValid());
        // No LibreOffice for the legacy format, whatever the machine has.
        ElaboratoreTesti::ImpostaProgrammaOffice(QStringLiteral(""));
    }

    // The bookmarks read back from the composed file, for each kind of document and template.
    void componi_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QStringList>("segnalibri"); // of the template
        QTest::addColumn<QString>("mittente");
        QTest::addColumn<QString>("commessa");
        QTest::addColumn<QString>("autore");
        QTest::addColumn<QString>("estensione"); // of the composed file
        QTest::addColumn<QStringList>("attesi");

        // Same order as TuttiISegnalibri, because the variants below replace entries by index. The
        // protocol number is written "0042 - 2011" here but "0042-2011" in the file name.
        // SNomeAutore1 keeps the name in lower case, while SNomeAutore2 capitalises it.
        const QStringList pieni{
            QStringLiteral("SDataTrasmissione=01/02/2011"),
            QStringLiteral("SAzienda=Comune di Crema\nVia Civerchi 9\n26013 - Crema - (CR)"),
            QStringLiteral("SFax=0373 894200"),
            QStringLiteral("SComuneAzienda=Crema"),
            QStringLiteral("SProvinciaAzienda=CR"),
            QStringLiteral("SContatti=Anna Verdi"),
            QStringLiteral("SNumProtocollo=0042 - 2011"),
            QStringLiteral("SAutore=ab"),
            QStringLiteral("SRedattore=CD"),
            QStringLiteral("SNomeAutore1=ING. mario rossi"),
            QStringLiteral("SOggetto=Verbale di sopralluogo"),
            QStringLiteral("SCorpoTesto=\n\nCordiali saluti."),
            QStringLiteral("SNomeAutore2=ING. Mario Rossi"),
            QStringLiteral("SNumProgetto=0007-2007"),
            QStringLiteral("SOggettoProgetto=Ponte sull'Adda")};
        QStringList ignota = pieni;
        // The line breaks of the address remain when its parts are missing: the name is followed
        // by two empty lines.
        ignota[1] = QStringLiteral("SAzienda=Ditta Ignota\n\n");
        ignota[2] = QStringLiteral("SFax=");
        ignota[3] = QStringLiteral("SComuneAzienda=");
        ignota[4] = QStringLiteral("SProvinciaAzienda=");
        // Unlike the fax, town and province, which are emptied, the contacts bookmark is left
        // untouched and still shows the template's own text.
        ignota[5] = QStringLiteral("SContatti=prima SContatti");
        QStringList senzaCommessa = pieni;
        // Without a job order the two bookmarks are emptied, not left with the template's text.
        senzaCommessa[13] = QStringLiteral("SNumProgetto=");
        senzaCommessa[14] = QStringLiteral("SOggettoProgetto=");
        QStringList senzaUtente = pieni;
        // The blank between title and name stays even when there is no title, hence the space
        // right after the equals sign.
        senzaUtente[9] = QStringLiteral("SNomeAutore1= piero neri");
        senzaUtente[12] = QStringLiteral("SNomeAutore2= Piero Neri");

        const QString crema = QStringLiteral("Comune di Crema");
        const QString commessa = QStringLiteral("0007-2007");
        const QString autore = QStringLiteral("mario rossi");
        PerMotore("docx completo", [&](QTestData& r) {
            r << QStringLiteral("docx") << TuttiISegnalibri << crema << commessa << autore
              << QStringLiteral("docx") << pieni;
        });
        PerMotore("odt completo", [&](QTestData& r) {
            r << QStringLiteral("odt") << TuttiISegnalibri << crema << commessa << autore
              << QStringLiteral("odt") << pieni;
        });
        // A template type gives the matching document type: dotx becomes docx.
        PerMotore("dotx, documento", [&](QTestData& r) {
            r << QStringLiteral("dotx") << TuttiISegnalibri << crema << commessa << autore
              << QStringLiteral("docx") << pieni;
        });
        // The new extension follows the case of the stored type, so OTT gives ODT and not odt.
        PerMotore("ott maiuscolo, documento", [&](QTestData& r) {
            r << QStringLiteral("OTT") << TuttiISegnalibri << crema << commessa << autore
              << QStringLiteral("ODT") << pieni;
        });
        // SFirma is not among the names that composing fills, so its text must survive. The result
        // follows the template's order, not that of TuttiISegnalibri.
        PerMotore("alcuni segnalibri", [&](QTestData& r) {
            r << QStringLiteral("docx")
              << QStringList{QStringLiteral("SOggetto"), QStringLiteral("SFirma"),
                             QStringLiteral("SNumProtocollo")}
              << crema << commessa << autore << QStringLiteral("docx")
              << QStringList{QStringLiteral("SOggetto=Verbale di sopralluogo"),
                             QStringLiteral("SFirma=prima SFirma"),
                             QStringLiteral("SNumProtocollo=0042 - 2011")};
        });
        PerMotore("nessun segnalibro", [&](QTestData& r) {
            r << QStringLiteral("docx") << QStringList{} << crema << commessa << autore
              << QStringLiteral("docx") << QStringList{};
        });
        PerMotore("societa non in anagrafica", [&](QTestData& r) {
            r << QStringLiteral("docx") << TuttiISegnalibri << QStringLiteral("Ditta Ignota") << commessa
              << autore << QStringLiteral("docx") << ignota;
        });
        PerMotore("senza commessa", [&](QTestData& r) {
            r << QStringLiteral("odt") << TuttiISegnalibri << crema << QString() << autore
              << QStringLiteral("odt") << senzaCommessa;
        });
        PerMotore("autore senza utente", [&](QTestData& r) {
            r << QStringLiteral("docx") << TuttiISegnalibri << crema << commessa
              << QStringLiteral("piero neri") << QStringLiteral("docx") << senzaUtente;
        });
    }
    void componi()
    {
        AMBIENTE();
        QFETCH(QString, formato);
        QFETCH(QStringList, segnalibri);
        QFETCH(QString, mittente);
        QFETCH(QString, commessa);
        QFETCH(QString, autore);
        QFETCH(QString, estensione);
        QFETCH(QStringList, attesi);

        const QString modello = m_dir.filePath(QStringLiteral("modello%1.%2").arg(++m_caso).arg(formato));
        QVERIFY(ScriviModello(modello, formato.toLower(), segnalibri));
        // The type is stored in its original case, while the template was written with the
        // lower-case one. The extension of the composed file depends on what is stored here.
        StoreModello(modello, formato);
        Documento& doc = Prepara();
        doc.DatiCorrenti.Mittente = mittente;
        doc.DatiCorrenti.Commessa = commessa;
        doc.DatiCorrenti.Autore = autore;
        // Has to exist before Compose, so that the opening of the finished file ends up in its
        // list of calls.
        ShellProva shell;
        const QString cartella = Cartella();
        // The folder is answered with blanks around it, while the expected path has none: Compose
        // must trim the answer before building the file name.
        a.dialoghi.cartelle << QStringLiteral("  ") + cartella + QStringLiteral(" ");

        const QString percorso = doc.Compose(QString::number(NumeroModello), QStringLiteral("Lettera"));

        // The name is made of the title given to Compose, the document's date with dashes, number
        // and year, and the extension. For a docx: "Lettera del 28-01-2011 prot. n.
        // 0042-2011.docx".
        const QString atteso =
            cartella + QStringLiteral("/Lettera del 28-01-2011 prot. n. 0042-2011.") + estensione;
        QCOMPARE(percorso, atteso);
        // Exactly one file may be left, so no copy of the template or intermediate file stays
        // beside it.
        QCOMPARE(QDir(cartella).entryList(QDir::Files), QStringList{QFileInfo(atteso).fileName()});
        QCOMPARE(Segnalibri(percorso), attesi);
        QVERIFY(a.dialoghi.Messaggi().isEmpty());
        // `mostrati` also holds the folder request, which Messaggi() does not count. That is why
        // the list of messages can be empty while this one has a first entry.
        QCOMPARE(a.dialoghi.mostrati.first().titolo,
                 QStringLiteral("Seleziona la cartella in cui salvare il file"));
        // The folder request has to start from the folder of the job order, including the row
        // where the job order is empty.
        QCOMPARE(a.dialoghi.mostrati.first().predefinito, PercorsoCommessa(commessa));
        QCOMPARE(shell.chiamate.size(), 1);
        QCOMPARE(shell.chiamate.first().azione, QStringLiteral("apri"));
        QCOMPARE(shell.chiamate.first().percorso, percorso);
        QCOMPARE(doc.Stato(), QStringLiteral("Composto"));
        if (segnalibri.isEmpty()) {
            ElaboratoreTesti letto;
            QVERIFY(letto.Apri(percorso));
            QVERIFY(letto.Segnalibri().isEmpty());
        }
    }

    // The window's "Lettera" with a job order composes from the letter template and keeps the file for
    // the association.
    void dallaFinestra_data() { RigheMotori(); }
    void dallaFinestra()
    {
        AMBIENTE();
        const QString modello = m_dir.filePath(QStringLiteral("lettera%1.docx").arg(++m_caso));
        QVERIFY(ScriviModello(modello, QStringLiteral("docx"), {QStringLiteral("SNumProgetto")}));
        // The default code, Lett_Leg, is the one that button 0 uses when there is a job order.
        // Without one it asks for another, as modelloMancante shows.
        StoreModello(modello, QStringLiteral("docx"));
        Inserimento& w = PreparaFinestra(QStringLiteral("0007-2007"));
        Documento& doc = DocumentoCorrente();
        ShellProva shell;
        const QString cartella = Cartella();
        a.dialoghi.cartelle << cartella;

        w.ComponiDocumento(0);

        // The caller passes only the button's index, so the word "Lettera" in the name comes from
        // the window.
        QCOMPARE(w.FileDaAssociare,
                 cartella + QStringLiteral("/Lettera del 28-01-2011 prot. n. 0042-2011.docx"));
        QCOMPARE(Segnalibri(w.FileDaAssociare), QStringList{QStringLiteral("SNumProgetto=0007-2007")});
        QCOMPARE(doc.Stato(), QStringLiteral("Composto"));
    }

    // Nothing is presented as the composed document when the template or the folder is at fault.
    void guasti_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QByteArray>("contenuto"); // empty: the template's row holds no file
        QTest::addColumn<bool>("cartellaValida");
        QTest::addColumn<QString>("messaggio"); // the start of the message shown

        const QByteArray valido = BytesModello(
            [](const QString& f) { return ScriviModello(f, QStringLiteral("docx"), TuttiISegnalibri); });
        QByteArray troncato = valido;
        // A zip keeps its central directory at the end, so losing the second half leaves a file
        // that starts like a package but cannot be listed.
        troncato.chop(troncato.size() / 2);
        // A few hundred KiB that unpack beyond what a template may hold.
        const QByteArray enorme = BytesModello([](const QString& f) {
            // "<w:p/>" is 6 bytes, so one repetition more than the whole quotient goes just past
            // the limit. With a limit of 100 it would be 16 + 1 repetitions, 102 bytes.
            return ScriviDocx(f, QByteArray("<w:p/>").repeated(ElaboratoreTesti::LimiteParte / 6 + 1));
        });
        // A few KiB whose body nests millions deep, and a package of more entries than a template holds.
        const QByteArray profondo = BytesModello([](const QString& f) {
            // Each level takes 3 bytes to open and 4 to close, about 31.5 million bytes in all.
            // The row expects the message about complexity, so the body must stay small enough not
            // to trip the size limit first.
            constexpr qint64 n = 4'500'000;
            return ScriviDocx(f, QByteArray("<a>").repeated(n) + QByteArray("</a>").repeated(n));
        });
        const QByteArray affollato = BytesModello([](const QString& f) {
            // The first two parts make a well-formed empty docx, which leaves the number of
            // entries as the only thing wrong.
            QList<Parte> parti{{QStringLiteral("[Content_Types].xml"), TipiContenuto(false)},
                               {QStringLiteral("word/document.xml"),
                                "<w:document " + NsW + "><w:body/></w:document>"}};
            // Adds LimiteVoci empty entries to the two above, so the package ends up two over the
            // limit while staying small.
            for (int i = 0; i < ElaboratoreTesti::LimiteVoci; ++i)
                parti << Parte{QStringLiteral("customXml/item%1.xml").arg(i), {}};
            return ScriviZip(f, parti);
        });
        const QString impossibile = QStringLiteral("Impossibile comporre il documento.\r\n");
        PerMotore("modello danneggiato", [&](QTestData& r) {
            r << QStringLiteral("docx") << troncato << true << impossibile + QStringLiteral("Il file");
        });
        PerMotore("non videoscrittura", [&](QTestData& r) {
            r << QStringLiteral("docx") << QByteArray("Solo testo, nessun documento.\n") << true
              << impossibile + QStringLiteral("Il file");
        });
        PerMotore("vecchio formato senza LibreOffice", [&](QTestData& r) {
            // The message names the file as it would have been composed, with the title "Fax" and
            // the extension in the stored case, not the name the template had on disk.
            r << QStringLiteral("DOC") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 e il resto", 20)
              << true
              << impossibile +
                     QStringLiteral(
                         "Il modello 'Fax del 28-01-2011 prot. n. 0042-2011.DOC' è nel vecchio formato");
        });
        PerMotore("cartella non scrivibile", [&](QTestData& r) {
            // The template is valid here, so the only possible cause is the folder.
            r << QStringLiteral("docx") << valido << false
              << impossibile + QStringLiteral("Impossibile scrivere");
        });
        PerMotore("modello senza file", [&](QTestData& r) {
            r << QStringLiteral("docx") << QByteArray() << true << impossibile + QStringLiteral("Il file");
        });
        PerMotore("modello troppo grande una volta estratto", [&](QTestData& r) {
            r << QStringLiteral("docx") << enorme << true
              << impossibile + QStringLiteral("Il file 'Fax del 28-01-2011 prot. n. 0042-2011.docx' è troppo grande");
        });
        PerMotore("modello annidato a milioni di livelli", [&](QTestData& r) {
            r << QStringLiteral("docx") << profondo << true
              << impossibile + QStringLiteral("Il file 'Fax del 28-01-2011 prot. n. 0042-2011.docx' è troppo "
                                              "complesso per essere un modello di documento");
        });
        PerMotore("modello con troppe parti", [&](QTestData& r) {
            r << QStringLiteral("docx") << affollato << true
              << impossibile + QStringLiteral("Il file 'Fax del 28-01-2011 prot. n. 0042-2011.docx' ha troppe "
                                              "parti per essere un modello di documento");
        });
    }
    void guasti()
    {
        AMBIENTE();
        QFETCH(QString, tipo);
        QFETCH(QByteArray, contenuto);
        QFETCH(bool, cartellaValida);
        QFETCH(QString, messaggio);

        if (!contenuto.isEmpty()) {
            // The extension says nothing about the content: the type that counts is the one stored
            // in TipoDoc.
            const QString file = m_dir.filePath(QStringLiteral("guasto%1.bin").arg(++m_caso));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenuto);
            f.close();
            StoreModello(file, tipo);
        } else {
            // Only the row is inserted, without loading a file into it, so the template is found
            // but has no content.
            Inserisci(QStringLiteral("tbModelli"),
                      {QStringLiteral("NrProtocollo"), QStringLiteral("TipoDoc")}, {NumeroModello, tipo});
        }
        Documento& doc = Prepara();
        ShellProva shell;
        QString cartella = Cartella();
        if (!cartellaValida) {
            // Below a plain file, where nobody (not even root) can create anything.
            QFile occupato(cartella + QStringLiteral("/file"));
            QVERIFY(occupato.open(QIODevice::WriteOnly));
            occupato.close();
            // The folder answered is now the path of a plain file, so any path below it is
            // impossible.
            cartella = occupato.fileName();
        }
        a.dialoghi.cartelle << cartella;

        const QString percorso = doc.Compose(QString::number(NumeroModello), QStringLiteral("Fax"));

        // An empty path is how Compose reports to its caller that there is no file.
        QCOMPARE(percorso, QString());
        const QList<BoxMostrato> messaggi = a.dialoghi.Messaggi();
        QCOMPARE(messaggi.size(), 1);
        // Only the start is compared, since the text that follows may carry further details. The
        // whole message is printed when the comparison fails.
        QVERIFY2(messaggi.first().testo.startsWith(messaggio), qPrintable(messaggi.first().testo));
        QCOMPARE(messaggi.first().titolo, QStringLiteral("Errore:"));
        QCOMPARE(messaggi.first().icona, Icona::Critica);
        QVERIFY(shell.chiamate.isEmpty());
        // Hidden files are listed too, so a leftover temporary file would be noticed. With the
        // invalid folder there is nothing to list, because `cartella` is then a file.
        if (cartellaValida)
            QCOMPARE(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{});
        // Nothing was composed: the working state stays where it was.
        QCOMPARE(doc.Stato(), QStringLiteral("Prenotato"));
    }

    // A button whose template code is missing from tbModelli (renamed, deleted) composes nothing: it
    // says so before any folder is asked for, and the document stays in its state.
    void modelloMancante_data()
    {
        QTest::addColumn<Motore>("motore");
        // The index passed to ComponiDocumento: 0 is the letter, 1 the fax.
        QTest::addColumn<int>("pulsante");
        QTest::addColumn<QString>("commessa");
        QTest::addColumn<QString>("codice"); // the only template there is

        PerMotore("fax con commessa, Fax_Leg rinominato", [](QTestData& r) {
            r << 1 << QStringLiteral("0007-2007") << QStringLiteral("Fax_Leg_vecchio");
        });
        // Lett_Leg serves the letter only when there is a job order, so with an empty one this
        // template must not be taken in its place.
        PerMotore("lettera senza commessa, solo Lett_Leg", [](QTestData& r) {
            r << 0 << QString() << QStringLiteral("Lett_Leg");
        });
    }
    void modelloMancante()
    {
        AMBIENTE();
        QFETCH(int, pulsante);
        QFETCH(QString, commessa);
        QFETCH(QString, codice);
        const QString modello = m_dir.filePath(QStringLiteral("modello%1.docx").arg(++m_caso));
        QVERIFY(ScriviModello(modello, QStringLiteral("docx"), TuttiISegnalibri));
        StoreModello(modello, QStringLiteral("docx"), codice);
        Inserimento& w = PreparaFinestra(commessa);
        Documento& doc = DocumentoCorrente();
        // A state other than the initial "Prenotato" shows that a failed composition neither
        // advances the document nor sends it back to the start.
        doc.Update(QStringLiteral("Stato"), QStringLiteral("Associato"));
        ShellProva shell;
        a.dialoghi.cartelle << Cartella();

        w.ComponiDocumento(pulsante);

        // The folder request would be counted here as well, so a single entry means that the error
        // was the only thing shown.
        QCOMPARE(a.dialoghi.mostrati.size(), 1);
        const BoxMostrato m = a.dialoghi.mostrati.first();
        QCOMPARE(m.testo, QStringLiteral("Non è possibile accedere al file.\r\n"
                                         "Contattare l'amministratore del sistema."));
        QCOMPARE(m.titolo, QStringLiteral("Errore:"));
        QCOMPARE(m.icona, Icona::Critica);
        // The queued answer is still there, which proves that no folder was asked for.
        QCOMPARE(a.dialoghi.cartelle.size(), 1);
        QCOMPARE(w.FileDaAssociare, QString());
        QVERIFY(shell.chiamate.isEmpty());
        QCOMPARE(doc.Stato(), QStringLiteral("Associato"));
    }

    // While a large template is filled the event loop keeps being served, under the hourglass and a
    // modal progress dialog, and the window takes no click: a second composition cannot start. A close
    // meanwhile is refused and says so, without its closing question; afterwards the window closes
    // as ever, through the question.
    void finestraRisponde_data() { RigheMotori(); }
    void finestraRisponde()
    {
        AMBIENTE();
        const QString modello = m_dir.filePath(QStringLiteral("grande%1.docx").arg(++m_caso));
        // 80000 filler paragraphs of 59 bytes come to about 4.7 MB, enough for the 1 ms timer to
        // fire many times while the bookmarks are filled.
        QVERIFY(ScriviModello(modello, QStringLiteral("docx"), TuttiISegnalibri, 80000));
        // Fax_Leg is the code looked up by button 1 when there is a job order.
        StoreModello(modello, QStringLiteral("docx"), QStringLiteral("Fax_Leg"));
        Inserimento& w = PreparaFinestra(QStringLiteral("0007-2007"));
        Documento& doc = DocumentoCorrente();
        ShellProva shell;
        const QString cartella = Cartella();
        a.dialoghi.cartelle << cartella;
        QPushButton* fax = w.Passi().cmdComponi[1];
        int clic = 0;
        // A counter of its own beside the window's handler, so a click that gets through is seen
        // even if it composes nothing.
        connect(fax, &QPushButton::clicked, this, [&clic] { ++clic; });

        // The window must really be on screen, since the test closes it, clicks in it and checks
        // that it stays visible.
        w.show();

        int servito = 0;
        bool attesa = false, modale = false;
        // `chiusa` starts as true, so only a refused close can turn it false and a probe that
        // never ran cannot pass for a refusal.
        bool chiusuraProvata = false, chiusa = true, boxChiuso = false;
        QTimer sonda;
        // Runs inside ComponiDocumento, whenever the work serves the event loop. The flags only
        // latch to true, so a condition seen at one tick is not lost at the next.
        connect(&sonda, &QTimer::timeout, this, [&] {
            ++servito;
            attesa = attesa || (QGuiApplication::overrideCursor() &&
                                QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
            // The close is tried once, and only after the hourglass has been seen, so it surely
            // falls while the composition is running.
            if (attesa && !chiusuraProvata) {
                chiusuraProvata = true;
                chiusa = w.close();
                // A box that comes up meanwhile (a database layer's message) closes; the window under
                // it still does not.
                QDialog box;
                box.setWindowModality(Qt::ApplicationModal);
                box.show();
                // The window is asked again with the box open, and either close succeeding would
                // set the flag. The box must then close normally: the refusal concerns the window
                // alone.
                chiusa = chiusa || w.close();
                boxChiuso = box.close();
            }
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == QLatin1String(NomeAvanzamentoLavoro))
                    modale = modale || t->windowModality() == Qt::ApplicationModal;
            // Clicks at each tick, in the hope of starting a second composition; the count must
            // still be 0 when the first one ends.
            QTest::mouseClick(fax, Qt::LeftButton);
        });
        sonda.start(1);

        w.ComponiDocumento(1);
        sonda.stop();

        // Without at least one tick the flags below would say nothing about the window's
        // behaviour.
        QVERIFY(servito > 0);
        QVERIFY(attesa);
        QVERIFY(modale);
        QCOMPARE(clic, 0);
        QVERIFY(chiusuraProvata);
        QVERIFY(!chiusa);
        QVERIFY(boxChiuso);
        QVERIFY(w.isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // topLevelWidgets() lists hidden windows too, so the progress dialog must have been
        // destroyed and not merely hidden.
        for (QWidget* t : QApplication::topLevelWidgets())
            QVERIFY(t->objectName() != QLatin1String(NomeAvanzamentoLavoro));
        QVERIFY(a.dialoghi.Messaggi().isEmpty());
        QCOMPARE(w.FileDaAssociare, cartella + QStringLiteral("/Fax del 28-01-2011 prot. n. 0042-2011.docx"));
        ElaboratoreTesti letto;
        QVERIFY2(letto.Apri(w.FileDaAssociare), qPrintable(letto.Errore()));
        QCOMPARE(letto.Testo(QStringLiteral("SNumProgetto")), QStringLiteral("0007-2007"));
        QCOMPARE(doc.Stato(), QStringLiteral("Composto"));
        // One file opened, hence one composition, despite the clicks sent meanwhile.
        QCOMPARE(shell.chiamate.size(), 1);
        // Afterwards the window takes clicks again.
        a.dialoghi.cartelle << QString();
        // This click does start a composition, and the empty folder answer queued above stops it
        // without a file.
        QTest::mouseClick(fax, Qt::LeftButton);
        QCOMPARE(clic, 1);
        // Clears the messages left by the interrupted composition, so that the last message read
        // below can only come from the close.
        a.dialoghi.Pulisci();
        // Answering No to the closing question must keep the window open, so close() returns false
        // again, this time by the user's choice.
        a.dialoghi.risposte.enqueue(Risposta::No);
        QVERIFY(!w.close());
        QVERIFY(a.dialoghi.UltimoMessaggio().startsWith(
            QStringLiteral("Il processo d'acquisizione del documento non è ancora stato completato.")));
        QVERIFY(w.isVisible());
    }

    // A value from the database with what XML cannot hold (halves of surrogate pairs, control
    // characters) composes a document that opens, without those characters.
    void caratteriNonAmmessi_data() { RigheMotori(); }
    void caratteriNonAmmessi()
    {
        AMBIENTE();
        const QString modello = m_dir.filePath(QStringLiteral("car%1.docx").arg(++m_caso));
        QVERIFY(ScriviModello(modello, QStringLiteral("docx"), {QStringLiteral("SOggetto")}));
        StoreModello(modello, QStringLiteral("docx"));
        Documento& doc = Prepara();
        // A high half without its low one, a control character, and a low half alone at the end.
        // The blank after \x01 also ends the hexadecimal escape. The characters are dropped
        // without a substitute, which gives "Verbale di sopralluogo".
        doc.DatiCorrenti.Oggetto = QStringLiteral("Verbale") + QChar(0xD800) + QStringLiteral(" di\x01 sopralluogo") +
                                   QChar(0xDC00);
        ShellProva shell;
        a.dialoghi.cartelle << Cartella();

        const QString percorso = doc.Compose(QString::number(NumeroModello), QStringLiteral("Lettera"));

        QVERIFY(a.dialoghi.Messaggi().isEmpty());
        QCOMPARE(Segnalibri(percorso), QStringList{QStringLiteral("SOggetto=Verbale di sopralluogo")});
        QCOMPARE(doc.Stato(), QStringLiteral("Composto"));
    }

    // A cancelled or blank folder choice stops everything; other template types compose nothing.
    void senzaFile_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("tipoModello");
        QTest::addColumn<QString>("cartella");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("shell");

        // A null answer is a cancelled choice. The row below answers with blanks only, which must
        // count as the same thing once trimmed.
        PerMotore("cartella annullata", [](QTestData& r) {
            r << QStringLiteral("docx") << QString() << QStringLiteral("Prenotato")
              << QStringLiteral("Operazione interrotta.") << QString();
        });
        PerMotore("cartella vuota", [](QTestData& r) {
            r << QStringLiteral("docx") << QStringLiteral("   ") << QStringLiteral("Prenotato")
              << QStringLiteral("Operazione interrotta.") << QString();
        });
        // Nothing is composed or opened and no message appears, yet the document still moves to
        // "Composto".
        PerMotore("pdf", [](QTestData& r) {
            r << QStringLiteral("pdf") << QStringLiteral("/tmp") << QStringLiteral("Composto") << QString()
              << QString();
        });
        // Mail types make a link instead of a file. This one in upper case and the next in lower
        // case show that the case of the type does not matter.
        PerMotore("modello di posta EML", [](QTestData& r) {
            r << QStringLiteral("EML") << QStringLiteral("/tmp") << QStringLiteral("Composto") << QString()
              << QStringLiteral("mail");
        });
        PerMotore("modello di posta msg", [](QTestData& r) {
            r << QStringLiteral("msg") << QStringLiteral("/tmp") << QStringLiteral("Composto") << QString()
              << QStringLiteral("mail");
        });
    }
    void senzaFile()
    {
        AMBIENTE();
        QFETCH(QString, tipoModello);
        QFETCH(QString, cartella);
        QFETCH(QString, stato);
        QFETCH(QString, messaggio);
        QFETCH(QString, shell);

        // No file is loaded into the row, since none of these cases gets as far as needing it. For
        // docx this also shows that the folder is asked for first: the message is the
        // interruption, not the error about the template.
        Inserisci(QStringLiteral("tbModelli"), {QStringLiteral("NrProtocollo"), QStringLiteral("TipoDoc")},
                  {NumeroModello, tipoModello});
        Documento& doc = Prepara();
        ShellProva s;
        a.dialoghi.cartelle << cartella;
        QCOMPARE(doc.Compose(QString::number(NumeroModello), QStringLiteral("Componi")), QString());
        QCOMPARE(doc.Stato(), stato);
        QCOMPARE(a.dialoghi.UltimoMessaggio(), messaggio);
        // Here `shell` is the expected action taken from the row and `s` the recorder. An empty
        // action means that no call is expected.
        QCOMPARE(s.chiamate.size(), shell.isEmpty() ? 0 : 1);
        if (!shell.isEmpty())
            QCOMPARE(s.chiamate.first().azione, shell);
    }

    // The mail link decoded back: recipient, empty copies, the subject whole, the body line by line.
    void email_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("mittente");
        QTest::addColumn<QString>("commessa");
        QTest::addColumn<QString>("destinatario");
        QTest::addColumn<QStringList>("inizio"); // the body's lines before "Prot. N.: "

        PerMotore("con commessa", [](QTestData& r) {
            r << QStringLiteral("Comune di Crema") << QStringLiteral("0007-2007")
              << QStringLiteral("protocollo@comune.crema.it")
              << QStringList{QStringLiteral("Forlì, 01/02/2011"), QString(),
                             QStringLiteral("Rif. Comm. N.: 0007-2007"), QString()};
        });
        // Without a job order both its line and the blank one after it disappear, leaving only the
        // date and one blank line.
        PerMotore("senza commessa", [](QTestData& r) {
            r << QStringLiteral("Comune di Crema") << QString()
              << QStringLiteral("protocollo@comune.crema.it")
              << QStringList{QStringLiteral("Forlì, 01/02/2011"), QString()};
        });
        // A company without an address gets a visible placeholder as recipient, so the link is
        // still opened and the user can complete it.
        PerMotore("destinatario senza email", [](QTestData& r) {
            r << QStringLiteral("Logistica Padana") << QString() << QStringLiteral("--> da inserire")
              << QStringList{QStringLiteral("Forlì, 01/02/2011"), QString()};
        });
    }
    void email()
    {
        AMBIENTE();
        QFETCH(QString, mittente);
        QFETCH(QString, commessa);
        QFETCH(QString, destinatario);
        QFETCH(QStringList, inizio);

        const QString cfg = m_dir.filePath(QStringLiteral("installazione%1.cfg").arg(++m_caso));
        {
            // The inner block closes the file, and so flushes it, before Leggi reads it.
            QFile f(cfg);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("CittaMittente = Forlì\r\nRagioneSociale = Studio Tecnico Srl\r\n"
                                   "IndirizzoPostale = Via Emilia 12 - 47121 Forlì\r\n")
                        .toUtf8());
        }
        // The city opens the body before the date; the company name and postal address return in
        // the signature.
        QVERIFY(Installazione::Corrente().Leggi(cfg));
        Documento& doc = Prepara();
        doc.DatiCorrenti.Mittente = mittente;
        doc.DatiCorrenti.Commessa = commessa;
        // Characters that have a meaning in a link, plus an accented letter. Left unencoded, "&"
        // would start another field and "#" would cut off the rest.
        doc.DatiCorrenti.Oggetto = QStringLiteral("Offerta 5% & C. #2? sì");
        ShellProva shell;
        a.dialoghi.cartelle << QStringLiteral("/tmp");

        // Whatever the template number, and no file.
        QCOMPARE(doc.Compose(QStringLiteral("999"), QStringLiteral("em@il")), QString());

        QCOMPARE(shell.chiamate.size(), 1);
        QCOMPARE(shell.chiamate.first().azione, QStringLiteral("mail"));
        const QString link = shell.chiamate.first().percorso;
        QVERIFY2(!link.contains(u' ') && !link.contains(u'\n'), qPrintable(link));
        QVERIFY(link.startsWith(QStringLiteral("mailto:")));
        // The first question mark separates recipient and fields; the one in the subject must be
        // encoded and so cannot be taken for it.
        const qsizetype domanda = link.indexOf(u'?');
        // "mailto:" is 7 characters long, so the recipient starts at 7 and is `domanda` - 7
        // characters long.
        QCOMPARE(QUrl::fromPercentEncoding(link.mid(7, domanda - 7).toLatin1()), destinatario);
        QStringList nomi;
        QMap<QString, QString> valori;
        for (const QString& coppia : link.mid(domanda + 1).split(u'&')) {
            const QString nome = coppia.section(u'=', 0, 0);
            // The names are also kept in a list because QMap sorts its keys and would hide both
            // the order of the fields and a repeated one.
            nomi << nome;
            // Takes everything after the first "=", so a value containing that sign would stay
            // whole. Decoding comes after the split, otherwise the "&" of the subject would count
            // as a separator.
            valori[nome] = QUrl::fromPercentEncoding(coppia.section(u'=', 1).toLatin1());
        }
        QCOMPARE(nomi, (QStringList{QStringLiteral("cc"), QStringLiteral("bcc"), QStringLiteral("subject"),
                                    QStringLiteral("body")}));
        QCOMPARE(valori[QStringLiteral("cc")], QString());
        QCOMPARE(valori[QStringLiteral("bcc")], QString());
        QCOMPARE(valori[QStringLiteral("subject")], QStringLiteral("Offerta 5% & C. #2? sì"));
        QStringList righe = inizio;
        // From the initials "ab" and "CD": the author's become upper case, the writer's lower
        // case.
        righe << QStringLiteral("Prot. N.: 0042-2011 AB/cd");
        for (int i = 0; i < 7; ++i)
            righe << QString();
        // The title "ING." becomes "Ing." in the signature, and the blank at the end of that line
        // is part of the expected text.
        righe << QStringLiteral("Distinti saluti.") << QStringLiteral("Ing. Mario Rossi ") << QString()
              << QString() << QString() << QStringLiteral("Studio Tecnico Srl")
              << QStringLiteral("Via Emilia 12 - 47121 Forlì") << QStringLiteral("Trasmesso da:")
              << QStringLiteral("l.bianchi@dovi.it");
        // The split keeps empty lines, so their number is checked too. The breaks must decode to a
        // bare line feed, as a carriage return would remain attached to each line.
        QCOMPARE(valori[QStringLiteral("body")].split(u'\n'), righe);
        QCOMPARE(doc.Stato(), QStringLiteral("Composto"));
    }
};

// QTEST_MAIN creates the application object that the window and the timers need. The .moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestComposizione)
#include "TestComposizione.moc"
