// The current document: loading, working rows, label, modification, field updates and
// completeness, on both engines.

#include "registration/AmbienteRegistrazione.h"

#include "common/Colori.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "registration/ControlloProcesso.h"
#include "registration/Documento.h"
#include "registration/Inserimento.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The exact message of AllRight(true, ...) for an incomplete record. The pieces form one text
// without line breaks.
const QString Incompleti = QStringLiteral(
    "Attenzione: non tutti i campi obbligatori, necessari alla corretta catalogazione del documento, sono stati "
    "inseriti.");

// Gives a record that AllRight accepts. Author, writer and their initials are filled only for
// "Out", because an incoming document is complete without them. References, job order and notes
// stay empty, since they are never required.
DatiDocumento Completo(const QString& verso)
{
    DatiDocumento d;
    d.DataRic = d.DataDoc = QStringLiteral("05/03/2007");
    d.InOut = verso;
    if (verso == QLatin1String("Out")) {
        d.Autore = d.Redattore = QStringLiteral("mario rossi");
        d.SA = d.SR = QStringLiteral("MR");
    }
    d.Mittente = QStringLiteral("Comune di Crema");
    d.Oggetto = QStringLiteral("Sopralluogo");
    d.Tipologia = QStringLiteral("Clienti");
    d.Attivita = QStringLiteral("Offerte");
    d.Distribuzione = QStringLiteral("laura bianchi ÷ Urgente ÷ Non letto");
    return d;
}

} // namespace

// Tests that need the database work on the shared document from DocumentoCorrente(). Those for the
// label, the modified state and completeness build a plain Documento and fill its fields, so they
// need neither engine nor window.
class TestDocumento : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nuovoDocumento_data() { RigheMotori(); }
    void nuovoDocumento()
    {
        AMBIENTE();
        CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        // Tab 0 with key 0 is a new document. It has a working row but no number, so its key reads
        // "0" and its label "non assegnato", with or without initials.
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        QCOMPARE(doc.NrProtocollo(), QStringLiteral("0"));
        QCOMPARE(doc.LabelNrProtocollo(true), QStringLiteral("non assegnato"));
        QCOMPARE(doc.LabelNrProtocollo(false), QStringLiteral("non assegnato"));
        QCOMPARE(doc.Stato(), QStringLiteral("Compilato"));
        // Inserted proper-cased, found by the raw names.
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("0|Mario Rossi|Mariorossi|Compilato")});
        // The exact minute is expected, so this holds only while the test environment keeps the
        // clock at that time.
        QCOMPARE(doc.ControlloCorrente.LastOperation, QStringLiteral("05/03/2007 09:30"));
    }

    // A crashed session's row without a number would be renumbered with the new one.
    void nuovoDocumentoUnaRigaPerUtente_data() { RigheMotori(); }
    void nuovoDocumentoUnaRigaPerUtente()
    {
        AMBIENTE();
        // Two rows with number 0 are left behind, one of the current user and one of another. Only
        // the first may be replaced.
        Inserisci(QStringLiteral("tbControlli"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("DoviLoginName"), QStringLiteral("WindowsLoginName"),
                   QStringLiteral("Stato")},
                  {0, "Mario Rossi", "Mariorossi", "Prenotato"});
        Inserisci(QStringLiteral("tbControlli"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("DoviLoginName"), QStringLiteral("WindowsLoginName"),
                   QStringLiteral("Stato")},
                  {0, "Laura Bianchi", "Laurabianchi", "Compilato"});
        // Loading twice must still leave one row for mario rossi, now "Compilato" in place of
        // "Prenotato", and must not touch laura bianchi's.
        DocumentoCorrente().ReLoad(0, 0, QStringLiteral("Compilato"));
        DocumentoCorrente().ReLoad(0, 0, QStringLiteral("Compilato"));
        QCOMPARE(RigheLavoro(), (QStringList{QStringLiteral("0|Laura Bianchi|Laurabianchi|Compilato"),
                                             QStringLiteral("0|Mario Rossi|Mariorossi|Compilato")}));
        QCOMPARE(DocumentoCorrente().Stato(), QStringLiteral("Compilato"));
    }

    void documentoEsistente_data() { RigheMotori(); }
    void documentoEsistente()
    {
        AMBIENTE();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        // The original data are checked because they are what Modified() compares the current data
        // with.
        const DatiDocumento& d = doc.DatiOriginali;
        QCOMPARE(d.NrProtocollo, ChiaveDocumento);
        QCOMPARE(d.Numero, QStringLiteral("12"));
        QCOMPARE(d.Anno, QStringLiteral("2011"));
        QCOMPARE(d.DataRic, QStringLiteral("01/02/2011"));
        QCOMPARE(d.DataDoc, QStringLiteral("28/01/2011"));
        QCOMPARE(d.Commessa, QStringLiteral("1005-2006"));
        QCOMPARE(d.Annotazioni, QString());
        QCOMPARE(d.NoteSystemManager, QStringLiteral("Visto dall'amministratore"));
        // The same recipients exist in two forms: three fields in the document's data and, below,
        // four in the data of the working row. The two strings are not interchangeable.
        QCOMPARE(d.Distribuzione,
                 QStringLiteral("laura bianchi ÷ Urgente ÷ Non letto - Segreteria ÷ Per conoscenza ÷ Letto"));
        QCOMPARE(doc.ControlloOriginale.Distribuzione,
                 QStringLiteral("laura bianchi ÷ Urgente ÷ Non letto ÷ 0 - Segreteria ÷ Per conoscenza ÷ Letto ÷ 1"));
        QCOMPARE(doc.ControlloCorrente.TipoDoc, QStringLiteral("pdf"));
        QCOMPARE(doc.NrProtocollo(), QString::number(ChiaveDocumento));
        // The number is filled with zeros to five digits. The author's initials are shown in
        // capitals and the writer's in small letters, whatever their case in the record.
        QCOMPARE(doc.LabelNrProtocollo(true), QStringLiteral("00012-2011 AB/cd"));
        QCOMPARE(doc.LabelNrProtocollo(false), QStringLiteral("00012-2011"));
        // Right after loading, the original and the current data must agree, otherwise an
        // untouched document would count as changed.
        QVERIFY(!doc.Modified());
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("5|Mario Rossi|Mariorossi|Ri-Compilato")});

    }

    // A stored document that cannot be edited: another user took its lock after it was offered for
    // modification, or its register row has gone. The message, nothing loaded, the window left alone,
    // and the working rows as they were.
    void caricamentoRifiutato_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<qint32>("chiave");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QStringList>("righe");
        // In both rows laura bianchi holds document 5 and her working row must survive. They
        // differ in the key that mario rossi asks for and so in the message.
        PerMotore("preso da un altro utente", [](QTestData& r) {
            r << ChiaveDocumento
              << QStringLiteral("Il documento in oggetto non è accessibile.\r\nContattare l'Amministratore")
              << QStringList{QStringLiteral("5|Laura Bianchi|Laurabianchi|Ri-Compilato")};
        });
        // No register row has the key 999, so the refusal comes from the register and not from the
        // lock.
        PerMotore("tolto dal registro", [](QTestData& r) {
            r << qint32(999) << QStringLiteral("Il documento in oggetto non esiste più nel registro.")
              << QStringList{QStringLiteral("5|Laura Bianchi|Laurabianchi|Ri-Compilato")};
        });
    }
    void caricamentoRifiutato()
    {
        QFETCH(qint32, chiave);
        QFETCH(QString, messaggio);
        QFETCH(QStringList, righe);
        AMBIENTE();
        // laura's session opened the document first.
        AmbienteRegistrazione::Accedi(QStringLiteral("laura bianchi"));
        // This load must succeed, because the working row it leaves in tbControlli is the lock
        // that the second user meets.
        QVERIFY(DocumentoCorrente().ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato")));
        // Drops the current document of laura's session so that mario rossi starts with an empty
        // one. Her working row stays in the database, as the check of the rows below confirms.
        Documento::Reimposta();

        AmbienteRegistrazione::Accedi(QStringLiteral("mario rossi"));
        Inserimento& w = CaricaFinestra();
        // The dialogs are cleared after the window is loaded, so the single message counted below
        // comes from the refused load.
        a.dialoghi.Pulisci();
        Documento& doc = DocumentoCorrente();
        QVERIFY(!doc.ReLoad(1, chiave, QStringLiteral("Ri-Compilato")));
        QCOMPARE(a.dialoghi.Messaggi().size(), 1);
        QCOMPARE(a.dialoghi.Messaggi().first().testo, messaggio);
        QCOMPARE(a.dialoghi.Messaggi().first().titolo, QStringLiteral("Informazione:"));
        QCOMPARE(a.dialoghi.Messaggi().first().icona, Icona::Esclamazione);
        QCOMPARE(RigheLavoro(), righe);
        // A refused load leaves the document as empty as a new one: key 0, default data, and
        // nothing written to the fields of tab 1.
        QCOMPARE(doc.NrProtocollo(), QStringLiteral("0"));
        QCOMPARE(doc.DatiCorrenti, DatiDocumento());
        QCOMPARE(w.Scheda(1).txtOggetto->text(), QString());
        QCOMPARE(w.Scheda(1).lblNrProtocollo->text(), QStringLiteral("non assegnato"));
    }

    // Reading a stored document's data for consulting or printing leaves the registration window alone.
    void consultaSenzaFinestra_data() { RigheMotori(); }
    void consultaSenzaFinestra()
    {
        AMBIENTE();
        Documento& doc = DocumentoCorrente();
        // Fills both the original and the current data, as ReLoad does, but without preparing the
        // window. Asking for the window anywhere before the last check would create it and defeat
        // the test.
        doc.ConsultOrPrint(ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        QCOMPARE(doc.DatiOriginali.Numero, QStringLiteral("12"));
        QCOMPARE(doc.DatiCorrenti.Commessa, QStringLiteral("1005-2006"));
        QCOMPARE(doc.LabelNrProtocollo(false), QStringLiteral("00012-2011"));
        QVERIFY(!Inserimento::Caricato());
    }

    // A key without a register row: nothing to edit, and no working row.
    void documentoSenzaRegistro_data() { RigheMotori(); }
    void documentoSenzaRegistro()
    {
        AMBIENTE();
        Documento& doc = DocumentoCorrente();
        // The refusal must come before the working row is written, otherwise a lock would remain
        // on a document that does not exist.
        QVERIFY(!doc.ReLoad(1, 999, QStringLiteral("Ri-Compilato")));
        QCOMPARE(doc.DatiOriginali, DatiDocumento());
        QCOMPARE(doc.DatiCorrenti, DatiDocumento());
        QCOMPARE(doc.LabelNrProtocollo(), QStringLiteral("non assegnato"));
        QCOMPARE(RigheLavoro(), QStringList());
    }

    void modello_data() { RigheMotori(); }
    void modello()
    {
        AMBIENTE();
        // The sender is left empty in the model and the job order is split into number and year.
        // The model is asked for below as "verbale", so its name is found in any letter case.
        Inserisci(QStringLiteral("TbDocumenti_Models"),
                  {QStringLiteral("Model_Name"), QStringLiteral("Model_Author"), QStringLiteral("InOut"),
                   QStringLiteral("NumeroCommessa"), QStringLiteral("AnnoCommessa"), QStringLiteral("Mittente"),
                   QStringLiteral("Oggetto"), QStringLiteral("Distribuzione")},
                  {"Verbale", "mariorossi", "Out", "0012", "2007", "", "Verbale di cantiere",
                   "Segreteria ÷ Urgente ÷ Non letto"});
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        // Gives the document a sender before the model is applied. An empty field of the model
        // must not erase it.
        doc.DatiOriginali.Mittente = doc.DatiCorrenti.Mittente = QStringLiteral("Logistica Padana");
        doc.ReLoad(0, 0, QStringLiteral("Compilato"), QStringLiteral("verbale"));
        QCOMPARE(doc.DatiCorrenti.Mittente, QStringLiteral("Logistica Padana"));
        // The two parts of the model, "0012" and "2007", are joined with a hyphen into one code.
        QCOMPARE(doc.DatiCorrenti.Commessa, QStringLiteral("0012-2007"));
        QCOMPARE(doc.DatiCorrenti.Oggetto, QStringLiteral("Verbale di cantiere"));
        // The recipients of a model go to the data of the working row and to its row in
        // tbControlli.
        QCOMPARE(doc.ControlloCorrente.Distribuzione, QStringLiteral("Segreteria ÷ Urgente ÷ Non letto"));
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT Distribuzione AS Elem FROM tbControlli")).toString(),
                 QStringLiteral("Segreteria ÷ Urgente ÷ Non letto"));

        // A model that does not exist changes no field, but the state is still written.
        const DatiDocumento prima = doc.DatiCorrenti;
        // The load with an unknown model still carries the new state, which must be stored even
        // though no field changes.
        doc.ReLoad(0, 0, QStringLiteral("Salvato"), QStringLiteral("manca"));
        QCOMPARE(doc.DatiCorrenti, prima);
        QCOMPARE(doc.Stato(), QStringLiteral("Salvato"));
    }

    void etichetta_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("anno");
        QTest::addColumn<QString>("sa");
        QTest::addColumn<QString>("sr");
        QTest::addColumn<QString>("completa");
        QTest::addColumn<QString>("breve");
        QTest::newRow("iniziali") << "12" << "2011" << "ab" << "CD" << "00012-2011 AB/cd" << "00012-2011";
        // Initials are shown only as a pair: with the writer's missing, the author's are left out
        // too and the long label equals the short one.
        QTest::newRow("senza redattore") << "12" << "2011" << "ab" << "" << "00012-2011" << "00012-2011";
        // Only the last five digits are shown, so 1234567 becomes 34567.
        QTest::newRow("oltre cinque cifre") << "1234567" << "2011" << "" << "" << "34567-2011" << "34567-2011";
        // Number and year are both needed. With either one missing the label falls back to "non
        // assegnato", even when initials are present.
        QTest::newRow("senza anno") << "12" << "" << "ab" << "cd" << "non assegnato" << "non assegnato";
        QTest::newRow("senza numero") << "" << "2011" << "ab" << "cd" << "non assegnato" << "non assegnato";
    }
    void etichetta()
    {
        QFETCH(QString, numero);
        QFETCH(QString, anno);
        QFETCH(QString, sa);
        QFETCH(QString, sr);
        QFETCH(QString, completa);
        QFETCH(QString, breve);
        // No database is opened: the label is worked out from the current data alone.
        Documento doc;
        doc.DatiCorrenti.Numero = numero;
        doc.DatiCorrenti.Anno = anno;
        doc.DatiCorrenti.SA = sa;
        doc.DatiCorrenti.SR = sr;
        QCOMPARE(doc.LabelNrProtocollo(true), completa);
        QCOMPARE(doc.LabelNrProtocollo(false), breve);
    }

    void modificato_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("modificato");
        QTest::newRow("chiave") << "chiave" << true;
        QTest::newRow("oggetto") << "oggetto" << true;
        // The comparison is case-sensitive, so a sender that differs only in capitals counts as a
        // change.
        QTest::newRow("maiuscole") << "maiuscole" << true;
        QTest::newRow("destinatari") << "destinatari" << true;
        QTest::newRow("tipo di file") << "tipodoc" << true;
        // State and recipients of the working row describe work in progress and do not make the
        // document modified. The file type is also kept with the working row, but it does count.
        QTest::newRow("distribuzione della riga") << "riga" << false;
        QTest::newRow("stato") << "stato" << false;
    }
    void modificato()
    {
        QFETCH(QString, campo);
        QFETCH(bool, modificato);
        Documento doc;
        // Original and current data start equal, so the change made below is the only possible
        // reason for a different answer.
        doc.DatiOriginali = doc.DatiCorrenti = Completo(QStringLiteral("Out"));
        doc.ControlloOriginale.TipoDoc = doc.ControlloCorrente.TipoDoc = QStringLiteral("pdf");
        QVERIFY(!doc.Modified());
        if (campo == QLatin1String("chiave"))
            doc.DatiCorrenti.NrProtocollo = 3;
        else if (campo == QLatin1String("oggetto"))
            doc.DatiCorrenti.Oggetto += u'.';
        else if (campo == QLatin1String("maiuscole"))
            doc.DatiCorrenti.Mittente = doc.DatiCorrenti.Mittente.toUpper();
        else if (campo == QLatin1String("destinatari"))
            doc.DatiCorrenti.Distribuzione.clear();
        else if (campo == QLatin1String("tipodoc"))
            doc.ControlloCorrente.TipoDoc = QStringLiteral("tif");
        else if (campo == QLatin1String("riga"))
            doc.ControlloCorrente.Distribuzione = QStringLiteral("x");
        else
            doc.ControlloCorrente.Stato = QStringLiteral("Prenotato");
        QCOMPARE(doc.Modified(), modificato);
    }

    void commessaPart_data()
    {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("parte");
        QTest::addColumn<QString>("atteso");
        // The name of the part is matched in any letter case. An empty code or a part other than
        // number and year gives an empty text.
        QTest::newRow("numero") << "0012-2007" << "Numero" << "0012";
        QTest::newRow("anno minuscolo") << "0012-2007" << "anno" << "2007";
        QTest::newRow("vuoto") << "" << "Anno" << "";
        QTest::newRow("altra parte") << "0012-2007" << "Mese" << "";
    }
    void commessaPart()
    {
        QFETCH(QString, codice);
        QFETCH(QString, parte);
        QFETCH(QString, atteso);
        QCOMPARE(Documento::CommessaPart(codice, parte), atteso);
    }

    // Each key stores into its field, in any letter case; the label and lamps follow.
    void update_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("atteso");
        // Holds the key as typed by the caller, the value and the text expected in the field.
        // Dates are stored as day/month/year, SA "ab" becomes "AB", "7-07" becomes "0007-2007",
        // and a job order that does not exist leaves the code empty. The key DistribuzioneTemp
        // writes the recipients of the document's data.
        const struct
        {
            const char* campo;
            QVariant valore;
            const char* atteso;
        } casi[] = {
            {"DataRic", QDate(2007, 3, 1), "01/03/2007"},
            {"datadoc", QDate(2006, 12, 31), "31/12/2006"},
            {"INOUT", QStringLiteral("In"), "In"},
            {"Autore", QStringLiteral("laura bianchi"), "laura bianchi"},
            {"SA", QStringLiteral("ab"), "AB"},
            {"Redattore", QStringLiteral("mario rossi"), "mario rossi"},
            {"SR", QStringLiteral("CD"), "CD"},
            {"Mittente", QStringLiteral("Comune di Crema"), "Comune di Crema"},
            {"Riferimenti", QStringLiteral("Rif. 1"), "Rif. 1"},
            {"Oggetto", QStringLiteral("Sopralluogo"), "Sopralluogo"},
            {"Tipologia", QStringLiteral("Clienti"), "Clienti"},
            {"Attivita", QStringLiteral("Offerte"), "Offerte"},
            {"Annotazioni", QStringLiteral("nota"), "nota"},
            {"NoteSystemManager", QStringLiteral("nota dell'amministratore"), "nota dell'amministratore"},
            {"DistribuzioneTemp", QStringLiteral("Segreteria ÷ Urgente ÷ Non letto"),
             "Segreteria ÷ Urgente ÷ Non letto"},
            {"Commessa", QStringLiteral("7-07"), "0007-2007"},
            {"Commessa", QStringLiteral("99-07"), ""},
        };
        // The value is part of the row's name because Commessa appears twice. The expected text is
        // read as UTF-8 for the sake of "÷".
        for (const auto& c : casi)
            PerMotore(qPrintable(QStringLiteral("%1=%2").arg(QString::fromLatin1(c.campo), c.valore.toString())),
                      [&](QTestData& riga) {
                          riga << QString::fromLatin1(c.campo) << c.valore << QString::fromUtf8(c.atteso);
                      });
    }
    void update()
    {
        AMBIENTE();
        QFETCH(QString, campo);
        QFETCH(QVariant, valore);
        QFETCH(QString, atteso);
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        // Number and year are assigned directly, which does not refresh the window, so the label
        // still reads "non assegnato". It can match the expected one at the end only if Update
        // repaints it.
        doc.DatiCorrenti.Numero = QStringLiteral("3");
        doc.DatiCorrenti.Anno = QStringLiteral("2007");
        const DatiDocumento prima = doc.DatiCorrenti;
        doc.Update(campo, valore);
        QCOMPARE(Campo(doc.DatiCorrenti, campo), atteso);
        // No other field moved, and the number label shows the edited record.
        DatiDocumento resto = doc.DatiCorrenti;
        // Puts the one field that may have changed back to its old value. After that the whole
        // record must equal the copy taken before, which covers the other fields without listing
        // them.
        Campo(resto, campo) = Campo(prima, campo);
        // A job order also replaces the subject with its description, or empties it, so that field
        // is exempt too. updateCommessa checks the text itself.
        if (campo.toLower() == QLatin1String("commessa"))
            resto.Oggetto = prima.Oggetto;
        QCOMPARE(resto, prima);
        QCOMPARE(w.Scheda(0).lblNrProtocollo->text(), doc.LabelNrProtocollo(true));
    }

    void updateChiaveIgnota_data() { RigheMotori(); }
    void updateChiaveIgnota()
    {
        AMBIENTE();
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        // A marker that no normal refresh would write. If it is still there at the end, an unknown
        // key has not even repainted the label.
        w.Scheda(0).lblNrProtocollo->setText(QStringLiteral("segno"));
        const DatiDocumento prima = doc.DatiCorrenti;
        // Numero is a real field of the record but not a key that Update accepts. The second key
        // differs from "stato" by its last character only, so near matches must fail as well.
        doc.Update(QStringLiteral("Numero"), QStringLiteral("77"));
        doc.Update(QStringLiteral("stat0"), QStringLiteral("Prenotato"));
        QCOMPARE(doc.DatiCorrenti, prima);
        QCOMPARE(w.Scheda(0).lblNrProtocollo->text(), QStringLiteral("segno"));
        QCOMPARE(doc.Stato(), QStringLiteral("Compilato"));
    }

    // The state goes to the user's row of the current number, never to another user's.
    void updateStato_data() { RigheMotori(); }
    void updateStato()
    {
        AMBIENTE();
        Documento& doc = DocumentoCorrente();
        // Both users get a row with number 0, so the number alone cannot tell the rows apart and
        // the user's name has to be part of the search.
        AmbienteRegistrazione::Accedi(QStringLiteral("laura bianchi"));
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        AmbienteRegistrazione::Accedi(QStringLiteral("mario rossi"));
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        doc.Update(QStringLiteral("Stato"), QStringLiteral("Prenotato"));
        QCOMPARE(RigheLavoro(), (QStringList{QStringLiteral("0|Laura Bianchi|Laurabianchi|Compilato"),
                                             QStringLiteral("0|Mario Rossi|Mariorossi|Prenotato")}));
        // The row and the document are given number 7 by hand and must change together, because
        // Update finds the row by the document's number. If only one changed, the new state would
        // reach no row.
        Esegui(CnPrincipale, Sql("UPDATE tbControlli SET NrProtocollo = 7 WHERE DoviLoginName = 'Mario Rossi'"));
        doc.ControlloCorrente.NrProtocollo = 7;
        doc.Update(QStringLiteral("stato"), QStringLiteral("Composto"));
        // The key Distribuzione, unlike DistribuzioneTemp, writes the recipients into the working
        // row, as the query at the end confirms.
        doc.Update(QStringLiteral("Distribuzione"), QStringLiteral("Segreteria ÷ Urgente ÷ Non letto"));
        QCOMPARE(RigheLavoro(), (QStringList{QStringLiteral("0|Laura Bianchi|Laurabianchi|Compilato"),
                                             QStringLiteral("7|Mario Rossi|Mariorossi|Composto")}));
        QCOMPARE(doc.Stato(), QStringLiteral("Composto"));
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT Distribuzione AS Elem FROM tbControlli WHERE NrProtocollo = 7"))
                     .toString(),
                 QStringLiteral("Segreteria ÷ Urgente ÷ Non letto"));
    }

    void updateTipoDoc_data() { RigheMotori(); }
    void updateTipoDoc()
    {
        AMBIENTE();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato"));
        // The new file type goes into tbBinary at once. The original keeps "pdf", so the document
        // also counts as modified.
        doc.Update(QStringLiteral("TipoDoc"), QStringLiteral("tif"));
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT TipoDoc AS Elem FROM tbBinary")).toString(), QStringLiteral("tif"));
        QVERIFY(doc.Modified());
    }

    // The job order's description: its label shortened past 60 characters, the subject whole.
    void updateCommessa_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<QString>("oggetto");
        QTest::addColumn<QString>("descrizione");
        // A description of 61 characters is shown as its first 40, "... " and its last 18, which
        // makes 62 characters. One of exactly 60 is shown whole.
        const QString breve61 = Descrizione61.left(40) + QStringLiteral("... ") + Descrizione61.right(18);
        // Characters outside the basic plane count once and are never cut in half.
        const QString faccia = QStringLiteral("\U0001F600");
        // QString stores such a character in two units, so 31 of them take 62. Counted as
        // characters they stay under the limit of 60 and the label is not shortened.
        const QString faccie31 = faccia.repeated(31);
        // This has 61 characters in 121 units. A cut after 40 units would fall inside a pair: the
        // letter takes one unit and 19 pairs take 38, leaving half of the next. Counted in
        // characters, the first 40 are the letter and 39 whole faces.
        const QString a60 = u'a' + faccia.repeated(60);
        // An empty descrizione leaves the stored description alone; another text replaces that of
        // job order 0012-2007 before the test. A code that is unknown or cannot be read expects
        // code, label and subject to be empty.
        const struct
        {
            const char* caso;
            QString digitato, codice, etichetta, oggetto, descrizione;
        } casi[] = {
            {"31 emoji", QStringLiteral("12-2007"), QStringLiteral("0012-2007"), faccie31, faccie31, faccie31},
            {"a e 60 emoji", QStringLiteral("12-2007"), QStringLiteral("0012-2007"),
             u'a' + faccia.repeated(39) + QStringLiteral("... ") + faccia.repeated(18), a60, a60},
            {"60 caratteri", QStringLiteral("12-2007"), QStringLiteral("0012-2007"), Descrizione60, Descrizione60, {}},
            {"61 caratteri", QStringLiteral("1005-06"), QStringLiteral("1005-2006"), breve61, Descrizione61, {}},
            {"numero sotto mille", QStringLiteral("7-7"), QStringLiteral("0007-2007"), QStringLiteral("Ponte sull'Adda"),
             QStringLiteral("Ponte sull'Adda"), {}},
            {"inesistente", QStringLiteral("8-2007"), QString(), QString(), QString(), {}},
            {"testo qualsiasi", QStringLiteral("abc"), QString(), QString(), QString(), {}},
        };
        for (const auto& c : casi)
            PerMotore(c.caso, [&](QTestData& riga) {
                riga << c.digitato << c.codice << c.etichetta << c.oggetto << c.descrizione;
            });
    }
    void updateCommessa()
    {
        AMBIENTE();
        QFETCH(QString, digitato);
        QFETCH(QString, codice);
        QFETCH(QString, etichetta);
        QFETCH(QString, oggetto);
        QFETCH(QString, descrizione);
        if (!descrizione.isEmpty())
            Esegui(CnPrincipale,
                   Sql("UPDATE Commesse SET Descrizione = ") + V(descrizione) + Sql(" WHERE NrProtocollo = 1"));
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        const ControlliScheda& s = w.Scheda(0);
        // Subject, label and code all start with a value. This shows that a valid job order
        // replaces a subject written by hand and that an invalid one clears all three.
        s.txtOggetto->setText(QStringLiteral("scritto a mano"));
        s.lblCommessa->setText(QStringLiteral("prima"));
        doc.DatiCorrenti.Commessa = QStringLiteral("0012-2007");
        doc.Update(QStringLiteral("Commessa"), digitato);
        QCOMPARE(doc.DatiCorrenti.Commessa, codice);
        QCOMPARE(s.lblCommessa->text(), etichetta);
        QCOMPARE(s.lblCommessa->text().size(), qsizetype(etichetta.size()));
        QCOMPARE(s.txtOggetto->text(), oggetto);
        // The subject must agree in the window and in the record. It is the whole description even
        // where the label is shortened.
        QCOMPARE(doc.DatiCorrenti.Oggetto, oggetto);
    }

    void allRight_data()
    {
        // The column vuoto names the field to empty, in the spelling that Campo understands; an
        // empty text leaves the record complete. conDistribuzione tells whether recipients are
        // required.
        QTest::addColumn<QString>("verso");
        QTest::addColumn<QString>("vuoto");
        QTest::addColumn<bool>("conDistribuzione");
        QTest::addColumn<bool>("completo");
        QTest::newRow("uscita completa") << "Out" << "" << true << true;
        QTest::newRow("ingresso senza autori") << "In" << "" << true << true;
        QTest::newRow("uscita senza autore") << "Out" << "Autore" << true << false;
        // The initials are required apart from the name: an outgoing document with a writer but
        // without the writer's initials is incomplete.
        QTest::newRow("uscita senza sigla redattore") << "Out" << "SR" << true << false;
        QTest::newRow("senza data del documento") << "In" << "DataDoc" << true << false;
        QTest::newRow("senza verso") << "" << "" << true << false;
        QTest::newRow("senza mittente") << "In" << "Mittente" << true << false;
        QTest::newRow("senza oggetto") << "In" << "Oggetto" << true << false;
        QTest::newRow("senza attività") << "In" << "Attivita" << true << false;
        QTest::newRow("senza destinatari") << "In" << "Distribuzione" << true << false;
        // The same record as in the row above it, but now the missing recipients are accepted
        // because the caller does not ask for them.
        QTest::newRow("destinatari non richiesti") << "In" << "Distribuzione" << false << true;
        QTest::newRow("riferimenti e note facoltativi") << "Out" << "Riferimenti" << true << true;
    }
    void allRight()
    {
        QFETCH(QString, verso);
        QFETCH(QString, vuoto);
        QFETCH(bool, conDistribuzione);
        QFETCH(bool, completo);
        // Collects the dialogs without a full test environment, since AllRight is tried here on a
        // record in memory.
        DialoghiProva dialoghi;
        Documento doc;
        // Completo expects a direction, so the row without one builds an incoming record and has
        // its direction emptied on the next line.
        doc.DatiCorrenti = Completo(verso.isEmpty() ? QStringLiteral("In") : verso);
        doc.DatiCorrenti.InOut = verso;
        if (verso == QLatin1String("In"))
            doc.DatiCorrenti.Autore = doc.DatiCorrenti.SA = doc.DatiCorrenti.Redattore = doc.DatiCorrenti.SR = QString();
        if (!vuoto.isEmpty())
            Campo(doc.DatiCorrenti, vuoto).clear();
        // With false as the first argument the answer is the same but no dialog may appear. The
        // silent call comes first, so the single message counted later belongs to the second call.
        QCOMPARE(doc.AllRight(false, conDistribuzione), completo);
        QVERIFY(dialoghi.mostrati.isEmpty());
        QCOMPARE(doc.AllRight(true, conDistribuzione), completo);
        if (completo) {
            QVERIFY(dialoghi.mostrati.isEmpty());
        } else {
            QCOMPARE(dialoghi.mostrati.size(), 1);
            QCOMPARE(dialoghi.mostrati.first().testo, Incompleti);
            QCOMPARE(dialoghi.mostrati.first().titolo, QStringLiteral("Errore:"));
            QCOMPARE(dialoghi.mostrati.first().icona, Icona::Esclamazione);
        }
    }

    // The number label's colour follows the type and activity's visibility level.
    void coloraVisibilita_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("tipologia");
        QTest::addColumn<QString>("attivita");
        QTest::addColumn<qint64>("livello");
        PerMotore("livello 1", [](QTestData& r) { r << "Clienti" << "Offerte" << qint64(1); });
        PerMotore("livello 2", [](QTestData& r) { r << "Clienti" << "Verbali" << qint64(2); });
        PerMotore("livello 3", [](QTestData& r) { r << "Fornitori" << "Ordini" << qint64(3); });
        // Both words are valid on their own, but no level is stored for the two together, so the
        // result is 0. The level belongs to the pair.
        PerMotore("coppia ignota", [](QTestData& r) { r << "Fornitori" << "Offerte" << qint64(0); });
        // The apostrophes and the SQL words must be compared as plain text. Were they read as part
        // of the statement, '1'='1' would match stored rows and the level would not be 0.
        PerMotore("apostrofo", [](QTestData& r) { r << "Clienti" << "Offerte' OR '1'='1" << qint64(0); });
    }
    void coloraVisibilita()
    {
        AMBIENTE();
        QFETCH(QString, tipologia);
        QFETCH(QString, attivita);
        QFETCH(qint64, livello);
        Inserimento& w = CaricaFinestra();
        Documento& doc = DocumentoCorrente();
        doc.ReLoad(0, 0, QStringLiteral("Compilato"));
        // The colour is checked after both updates because the level is known only once type and
        // activity are set.
        doc.Update(QStringLiteral("Tipologia"), tipologia);
        doc.Update(QStringLiteral("Attivita"), attivita);
        // The expected colours come from the same function the program offers for a level, so the
        // test fixes the link between pair and level and not the colours themselves.
        const ColoriEtichetta colori = ColoriVisibilita(livello);
        QCOMPARE(ColoreSfondo(w.Scheda(0).lblNrProtocollo), colori.sfondo);
        QCOMPARE(ColoreTesto(w.Scheda(0).lblNrProtocollo), colori.testo);
    }

    // A database that fails while the window is prepared leaves no working row behind.
    void caricamentoFallito_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<int>("scheda");
        PerMotore("nuovo", [](QTestData& r) { r << 0; });
        PerMotore("esistente", [](QTestData& r) { r << 1; });
    }
    void caricamentoFallito()
    {
        AMBIENTE();
        QFETCH(int, scheda);
        // The window is loaded while the table still exists, so the error arises inside ReLoad and
        // not while the window is created.
        CaricaFinestra();
        Esegui(CnPrincipale, Sql("DROP TABLE fornitori"));
        bool errore = false;
        // The error must reach the caller: ReLoad may neither swallow it nor report it as an
        // ordinary refusal by returning false.
        try {
            DocumentoCorrente().ReLoad(scheda, scheda == 0 ? 0 : ChiaveDocumento,
                                       scheda == 0 ? QStringLiteral("Compilato") : QStringLiteral("Ri-Compilato"));
        } catch (const ErroreDatabase&) {
            errore = true;
        }
        QVERIFY(errore);
        // A row left here would be a lock on a document that nobody has open.
        QCOMPARE(RigheLavoro(), QStringList());
    }

    // A lock someone else holds is not given up by a load that is refused: the window, which could not
    // even be prepared, is never reached.
    void caricamentoFallitoBloccoAltrui_data() { RigheMotori(); }
    void caricamentoFallitoBloccoAltrui()
    {
        AMBIENTE();
        // The other user's lock is written directly into the table, with the same key that is
        // asked for below.
        Inserisci(QStringLiteral("tbControlli"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("DoviLoginName"), QStringLiteral("WindowsLoginName"),
                   QStringLiteral("Stato")},
                  {ChiaveDocumento, "Laura Bianchi", "Laurabianchi", "Ri-Compilato"});
        CaricaFinestra();
        // Without this table, preparing the window raises a database error, as caricamentoFallito
        // shows. Getting false instead proves that the lock is checked before the window is
        // touched.
        Esegui(CnPrincipale, Sql("DROP TABLE fornitori"));
        QVERIFY(!DocumentoCorrente().ReLoad(1, ChiaveDocumento, QStringLiteral("Ri-Compilato")));
        QCOMPARE(RigheLavoro(), QStringList{QStringLiteral("5|Laura Bianchi|Laurabianchi|Ri-Compilato")});
    }

private:
    // Returns a reference to the field named in any letter case, so the tests can read, clear or
    // assign it. It covers the text fields that Update and allRight name; key, number and year are
    // not among them.
    static QString& Campo(DatiDocumento& d, const QString& nome)
    {
        const QString n = nome.toLower();
        QString* campi[] = {&d.DataRic, &d.DataDoc, &d.InOut, &d.Commessa, &d.Autore, &d.SA, &d.Redattore,
                            &d.SR, &d.Mittente, &d.Riferimenti, &d.Oggetto, &d.Tipologia, &d.Attivita,
                            &d.Annotazioni, &d.NoteSystemManager, &d.Distribuzione, &d.Distribuzione};
        // This array runs parallel to the one above: the same position means the same field, so a
        // new entry must go into both at the same place. The last two names lead to the same
        // field, Distribuzione.
        const char* nomi[] = {"dataric", "datadoc", "inout", "commessa", "autore", "sa", "redattore", "sr",
                              "mittente", "riferimenti", "oggetto", "tipologia", "attivita", "annotazioni",
                              "notesystemmanager", "distribuzionetemp", "distribuzione"};
        for (size_t i = 0; i < std::size(nomi); ++i)
            if (n == QLatin1String(nomi[i]))
                return *campi[i];
        // An unknown name is a mistake in the test itself. qFatal ends the program, so no
        // reference has to be returned after it.
        qFatal("campo sconosciuto");
    }
    // For constant records: it works on a copy, which selects the overload above, and returns the
    // text by value because the copy ends with the call.
    static QString Campo(const DatiDocumento& d, const QString& nome)
    {
        DatiDocumento copia = d;
        return Campo(copia, nome);
    }
};

// Creates the application that the widgets need and runs the slots. The moc output included below
// belongs to the class declared in this .cpp.
QTEST_MAIN(TestDocumento)
#include "TestDocumento.moc"
