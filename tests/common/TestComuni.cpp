/*
 * Checks the shared helpers for text, paths, window captions, settings files and dialogs by
 * feeding them literal input and comparing what comes back. Table-driven tests come in pairs: Qt
 * Test runs the _data slot first, then calls the slot of the same name once per row, which fetches
 * its columns by name. The settings tests write real files in a temporary folder and read them
 * back through the shared Installazione object, which is blanked after every run. The dialog tests
 * queue the answers in DialoghiProva beforehand and then look at what was shown.
 */
#include "common/Comuni.h"
#include "common/FileImpostazioni.h"
#include "common/Installazione.h"
#include "common/Obj.h"
#include "support/Prova.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTest>

// Several slots bear the name of the free function they test, so the calls inside them need the
// leading ::. Without it, name lookup would stop at the member slot and the call would not
// compile.
class TestComuni : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row. Assigning a default
    // object drops the root folder or company data the last row left behind, so the rows can run
    // in any order.
    void cleanup() { Installazione::Corrente() = Installazione(); }

    // The result is what follows the last separator. A text without the separator comes back
    // whole, while one that ends with it gives an empty string.
    void UltimoElemento_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("separatore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("due punti") << "lettera.bozza.docx"
                                   << "."
                                   << "docx";
        QTest::newRow("senza punto") << "lettera"
                                     << "."
                                     << "lettera";
        QTest::newRow("in coda") << "lettera."
                                 << "."
                                 << "";
        // The separator may be longer than one character and must be skipped over its full length:
        // "a - b - c" gives "c", with no blank in front.
        QTest::newRow("separatore lungo") << "a - b - c"
                                          << " - "
                                          << "c";
        QTest::newRow("vuoto") << ""
                               << "."
                               << "";
    }
    void UltimoElemento()
    {
        QFETCH(QString, testo);
        QFETCH(QString, separatore);
        QFETCH(QString, atteso);
        QCOMPARE(::UltimoElemento(testo, separatore), atteso);
    }

    // Positions count from 0 and the blanks around an element are dropped.
    void ElementoLista_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("posizione");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("secondo") << "a - b" << 1 << "b";
        QTest::newRow("primo, blank tolti") << "  mrossi  ÷ Urgente ÷ Letto" << 0 << "mrossi";
        QTest::newRow("ultimo") << "mrossi ÷ Urgente ÷ Letto" << 2 << "Letto";
        QTest::newRow("senza separatore") << "  solo  " << 0 << "solo";
        // With no separator in the text the position is ignored and the whole trimmed text is
        // returned, so 1 gives "solo" just as 0 does. Once there is a separator, a position past
        // the end gives an empty string, as in the last row.
        QTest::newRow("senza separatore, posizione 1") << "  solo  " << 1 << "solo";
        QTest::newRow("vuoto") << "" << 0 << "";
        QTest::newRow("oltre l'ultimo") << "a ÷ b" << 5 << "";
    }
    void ElementoLista()
    {
        QFETCH(QString, testo);
        QFETCH(int, posizione);
        QFETCH(QString, atteso);
        // The rows carry no separator column: a text containing " - " is split on that, any other
        // on " ÷ ". A new row holding both would be split on " - ".
        const QString separatore =
            testo.contains(QStringLiteral(" - ")) ? QStringLiteral(" - ") : QStringLiteral(" ÷ ");
        QCOMPARE(::ElementoLista(testo, separatore, posizione), atteso);
    }

    // With intero false the first letter of each word becomes a capital, with true just the first
    // letter of the text. The remaining letters go to lower case either way.
    void NomeProprio_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("intero");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("nome e cognome") << "mario rossi" << false << "Mario Rossi";
        QTest::newRow("nome e cognome, intero") << "mario rossi" << true << "Mario rossi";
        QTest::newRow("maiuscole") << "AMMINISTRATORE" << false << "Amministratore";
        QTest::newRow("maiuscole, intero") << "AMMINISTRATORE" << true << "Amministratore";
        // The two blanks must survive, so an implementation that splits the words and joins them
        // again with single blanks would fail here.
        QTest::newRow("due blank") << "MARIO  ROSSI" << false << "Mario  Rossi";
        QTest::newRow("accenti") << "èlia ÒRSINI" << false << "Èlia Òrsini";
        QTest::newRow("vuoto") << "" << false << "";
        // A null QString compares equal to an empty one, so this row proves that null input is
        // accepted, not which of the two is returned.
        QTest::newRow("nullo") << QString() << true << "";
    }
    void NomeProprio()
    {
        QFETCH(QString, testo);
        QFETCH(bool, intero);
        QFETCH(QString, atteso);
        QCOMPARE(::NomeProprio(testo, intero), atteso);
    }

    // The year after the dash picks the folder: 2002, 2006 and 2007 go under r, 2003 and 2005
    // under f, 2000, 2001 and 2004 under d. The tested years on either side, 1999 and 2008, have
    // no letter folder. The path ends with a slash.
    void PercorsoCommessa_data()
    {
        QTest::addColumn<QString>("radice");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("2007 r") << "/srv/progetti"
                                << "0012-2007"
                                << "/srv/progetti/r/Prog-2007/0012-2007/";
        QTest::newRow("2002 r") << "/srv/progetti"
                                << "0001-2002"
                                << "/srv/progetti/r/Prog-2002/0001-2002/";
        QTest::newRow("2006 r") << "/srv/progetti"
                                << "0001-2006"
                                << "/srv/progetti/r/Prog-2006/0001-2006/";
        QTest::newRow("2003 f") << "/srv/progetti"
                                << "0003-2003"
                                << "/srv/progetti/f/Prog-2003/0003-2003/";
        QTest::newRow("2005 f") << "/srv/progetti"
                                << "0003-2005"
                                << "/srv/progetti/f/Prog-2005/0003-2005/";
        QTest::newRow("2000 d") << "/srv/progetti"
                                << "0004-2000"
                                << "/srv/progetti/d/Prog-2000/0004-2000/";
        QTest::newRow("2001 d") << "/srv/progetti"
                                << "0004-2001"
                                << "/srv/progetti/d/Prog-2001/0004-2001/";
        QTest::newRow("2004 d") << "/srv/progetti"
                                << "0004-2004"
                                << "/srv/progetti/d/Prog-2004/0004-2004/";
        QTest::newRow("2008 senza lettera") << "/srv/progetti"
                                            << "0100-2008"
                                            << "/srv/progetti/Prog-2008/0100-2008/";
        QTest::newRow("1999 senza lettera") << "/srv/progetti"
                                            << "0100-1999"
                                            << "/srv/progetti/Prog-1999/0100-1999/";
        // A root that already ends with a slash must not produce a double one.
        QTest::newRow("radice con barra") << "/mnt/fs/"
                                          << "0012-2007"
                                          << "/mnt/fs/r/Prog-2007/0012-2007/";
        // An empty code gives an empty path, not the root folder, so a caller can tell that there
        // is no folder to use.
        QTest::newRow("codice vuoto") << "/srv/progetti"
                                      << ""
                                      << "";
    }
    void PercorsoCommessa()
    {
        QFETCH(QString, radice);
        QFETCH(QString, codice);
        QFETCH(QString, atteso);
        // The function takes the code alone and finds the root in the shared settings, which
        // therefore have to be filled before the call.
        Installazione::Corrente().RadiceFileServer = radice;
        QCOMPARE(::PercorsoCommessa(codice), atteso);
    }

    // A box kept to a column of 20 holds 20 characters, one beyond the basic plane counting once and
    // never cut in half, whether the text is set from code, pasted or typed; what was just put in gives
    // up its last characters, the rest stays, and the box's handlers only ever see the text it keeps.
    void LimitaAllaColonna_data()
    {
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QString>("azione"); // "testo", "incolla" at the cursor, "digita" at the cursor
        QTest::addColumn<QString>("prima");
        QTest::addColumn<int>("cursore");
        QTest::addColumn<QString>("dato");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<int>("cursoreAtteso");
        // One emoji is one character but two UTF-16 units. QString lengths and cursor positions
        // count units, so 20 emoji leave the cursor at 40.
        const QString e = QStringLiteral("\U0001F600");
        const QString a19(19, u'a');
        QTest::newRow("21 emoji da codice")
            << false << "testo" << QString() << 0 << e.repeated(21) << e.repeated(20) << 40;
        // The letter takes one of the 20 places and leaves room for 19 emoji: 1 + 19 * 2 = 39
        // units, an odd length that a cut made by units could easily get wrong.
        QTest::newRow("a e 25 emoji da codice, combo")
            << true << "testo" << QString() << 0 << u'a' + e.repeated(25) << u'a' + e.repeated(19) << 39;
        // The 19 letters plus the emoji are 20 characters but 21 units, so a plain maximum length
        // of 20 units would wrongly refuse the key.
        QTest::newRow("emoji digitata nell'ultimo posto")
            << false << "digita" << a19 << 19 << e << a19 + e << 21;
        // The box is full, so the typed emoji is dropped and the cursor stays at 3; the emoji
        // already at the end must not be pushed out.
        QTest::newRow("emoji digitata a casella piena")
            << false << "digita" << a19 + e << 3 << e << a19 + e << 3;
        // Ten letters leave 10 places, so 10 of the 15 pasted emoji stay. The five letters after
        // the cursor are untouched, and the cursor ends at 5 + 10 * 2 = 25.
        QTest::newRow("emoji incollate in mezzo")
            << false << "incolla" << QString(10, u'a') << 5 << e.repeated(15)
            << QString(5, u'a') + e.repeated(10) + QString(5, u'a') << 25;
        // Seventeen emoji leave 3 places for a paste of 5 characters: "bc" and one emoji go in.
        // The cursor moves from 34 to 34 + 2 + 2 = 38.
        QTest::newRow("incollato in fondo, combo")
            << true << "incolla" << e.repeated(17) << 34 << QStringLiteral("bc") + e.repeated(3)
            << e.repeated(17) + QStringLiteral("bc") + e << 38;
    }
    void LimitaAllaColonna()
    {
        QFETCH(bool, combo);
        QFETCH(QString, azione);
        QFETCH(QString, prima);
        QFETCH(int, cursore);
        QFETCH(QString, dato);
        QFETCH(QString, atteso);
        QFETCH(int, cursoreAtteso);
        QComboBox scelta;
        // A combo box has a line edit only while it is editable; before this call lineEdit() would
        // return null.
        scelta.setEditable(true);
        QLineEdit riga;
        QLineEdit* testo = combo ? scelta.lineEdit() : &riga;
        ::LimitaAllaColonna(combo ? static_cast<QWidget*>(&scelta) : &riga, QStringLiteral("tbModelli"),
                            QStringLiteral("Codice"));
        // The limit is already in place here, so the starting text passes through it too. The
        // values of prima all fit in 20 characters and arrive unchanged.
        testo->setText(prima);
        testo->setCursorPosition(cursore);
        // The spy starts after the initial text is set, so it records just the changes caused by
        // the action under test.
        QSignalSpy cambi(testo, &QLineEdit::textChanged);
        if (azione == QLatin1String("testo")) {
            if (combo)
                scelta.setEditText(dato);
            else
                testo->setText(dato);
        } else if (azione == QLatin1String("incolla")) {
            // insert() puts the text at the cursor as a paste does, without touching the system
            // clipboard.
            testo->insert(dato);
        } else {
            // The line edit takes what to insert from the text of the event, so the key code does
            // not matter and an emoji can arrive as a single key press.
            QKeyEvent tasto(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, dato);
            QApplication::sendEvent(testo, &tasto);
        }
        QCOMPARE(testo->text(), atteso);
        QCOMPARE(testo->cursorPosition(), cursoreAtteso);
        // Checking the final text is not enough: a handler must not be told of an overlong text
        // that is shortened a moment later.
        for (const QList<QVariant>& cambio : cambi)
            QVERIFY(NumeroCaratteri(cambio.at(0).toString()) <= 20);
        // When the text stays as it was there may be no signal at all, and last() on an empty spy
        // is not allowed.
        if (atteso != prima)
            QCOMPARE(cambi.last().at(0).toString(), atteso);
        if (combo)
            QCOMPARE(scelta.currentText(), atteso);
    }

    void TitoloFinestra()
    {
        // The comparison is exact down to the blanks: one at the start and two after the dash.
        QCOMPARE(::TitoloFinestra("Login"), QStringLiteral(" Dovi (Ver. Febbraio 2007) -  Login"));
    }

    void FinestraFissaLeggeIlTitolo_data()
    {
        QTest::addColumn<QString>("titolo");
        QTest::newRow("breve") << ::TitoloFinestra(QStringLiteral("Login"));
        QTest::newRow("lungo") << ::TitoloFinestra(QStringLiteral("Utilities dell'amministratore del sistema"));
    }
    // A fixed window keeps the size of its controls, widened when the caption would not fit.
    void FinestraFissaLeggeIlTitolo()
    {
        QFETCH(QString, titolo);
        QWidget finestra;
        auto* layout = new QVBoxLayout(&finestra);
        auto* pulsante = new QPushButton(QStringLiteral("Settings"));
        // Gives the layout a known minimum, so the window has a width of its own before the
        // caption is considered.
        pulsante->setMinimumWidth(190);
        layout->addWidget(pulsante);
        finestra.setWindowTitle(titolo);
        FinestraFissa(&finestra);
        // Equal minimum and maximum sizes are what stop the user from resizing the window.
        QCOMPARE(finestra.minimumSize(), finestra.maximumSize());
        QVERIFY(finestra.width() >= finestra.sizeHint().width());
        // The caption is measured in bold, usually wider than the regular face, so the check still
        // holds where title bars use bold text.
        QFont grassetto = QApplication::font();
        grassetto.setBold(true);
        QVERIFY(finestra.width() > QFontMetrics(grassetto).horizontalAdvance(titolo));
    }

    void SelezionaCartellaEApriFile()
    {
        DialoghiProva dialoghi;
        ShellProva shell;
        // One answer is queued for two calls: the first takes it and the second finds the queue
        // empty, which counts as a cancelled dialog and returns an empty string.
        dialoghi.cartelle << QStringLiteral("/srv/archivio");
        QCOMPARE(SelezionaCartella(nullptr, "Selezione cartella", "/home"), QStringLiteral("/srv/archivio"));
        QCOMPARE(SelezionaCartella(nullptr, "Selezione cartella", "/home"), QString());
        QCOMPARE(dialoghi.mostrati.size(), 2);
        QCOMPARE(dialoghi.mostrati[0].titolo, QStringLiteral("Selezione cartella"));
        QCOMPARE(dialoghi.mostrati[0].predefinito, QStringLiteral("/home"));

        ApriFile(nullptr, QStringLiteral("/tmp/lettera.docx"));
        // Opening a document shows up as a single "apri" request to the shell with the path
        // unchanged.
        QCOMPARE(shell.chiamate.size(), 1);
        QCOMPARE(shell.chiamate[0].azione, QStringLiteral("apri"));
        QCOMPARE(shell.chiamate[0].percorso, QStringLiteral("/tmp/lettera.docx"));
    }

    // The item reader shared by config.cfg and installazione.cfg.
    void VociImpostazioni_data()
    {
        // Keys come back in upper case, values keep their case, and the blanks around both are
        // dropped. The first equals sign divides key from value.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("attese"); // "CHIAVE|valore" per item
        QTest::newRow("riga semplice") << "ProviderDovi = SQLite\r\n" << QStringList{"PROVIDERDOVI|SQLite"};
        QTest::newRow("blank e minuscole")
            << "   providerdovi   =   PostgreSQL   " << QStringList{"PROVIDERDOVI|PostgreSQL"};
        // The comma ends the item; "beta" then starts a new one, which has no equals sign and is
        // dropped.
        QTest::newRow("virgola chiude") << "NS_DD_Dovi = alfa, beta" << QStringList{"NS_DD_DOVI|alfa"};
        QTest::newRow("virgola, poi chiave") << "A = 1, B = 2" << QStringList{"A|1", "B|2"};
        QTest::newRow("uguale nel valore") << "NomeDbDovi = a=b=c" << QStringList{"NOMEDBDOVI|a=b=c"};
        // Quotes enclose the whole item, key included, and protect its comma. The word after the
        // closing quote belongs to no item, and reading resumes after the next comma with X.
        QTest::newRow("virgolette") << "\"NS_DD_Dovi = alfa, beta\" dopo, X = 1"
                                    << QStringList{"NS_DD_DOVI|alfa, beta", "X|1"};
        // A quote that is never closed still protects the comma, and the value runs to the end of
        // the text.
        QTest::newRow("virgolette aperte") << "\"A = 1, 2" << QStringList{"A|1, 2"};
        // A key with nothing after the equals sign is kept with an empty value, whereas a line
        // with no equals sign yields nothing.
        QTest::newRow("senza uguale, righe vuote") << "\r\n   \r\nProviderDovi\r\nA=\r\n"
                                                   << QStringList{"A|"};
        QTest::newRow("fine riga LF e CR") << "A = 1\nB = 2\rC = 3" << QStringList{"A|1", "B|2", "C|3"};
        QTest::newRow("tab prima della chiave") << "\tA = 1" << QStringList{"A|1"};
    }
    void VociImpostazioni()
    {
        QFETCH(QString, testo);
        QFETCH(QStringList, attese);
        QStringList lette;
        // Joining key and value into one string lets a single list comparison check the contents,
        // the number and the order of the items.
        for (const auto& v : ::VociImpostazioni(testo))
            lette << v.chiave + u'|' + v.valore;
        QCOMPARE(lette, attese);
    }

    void ScritturaERilettura()
    {
        QTemporaryDir dir;
        const QString percorso = dir.filePath("prova.cfg");
        QString errore;
        QVERIFY(ScriviFileImpostazioni(percorso, {{"Città", "Forlì"}, {"Vuota", ""}}, &errore));
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The writer produces UTF-8 with CR LF endings, keeps the case of the keys and writes an
        // empty value as "Vuota = ".
        QCOMPARE(f.readAll(), QByteArray("Citt\xc3\xa0 = Forl\xc3\xac\r\nVuota = \r\n"));
        f.close();
        QList<VoceImpostazione> voci;
        QVERIFY(LeggiFileImpostazioni(percorso, voci, &errore));
        // The upper-casing reaches accented letters too: "Città" comes back as "CITTÀ".
        QCOMPARE(voci, (QList<VoceImpostazione>{{"CITTÀ", "Forlì"}, {"VUOTA", ""}}));

        // A folder where the file should be: both ways fail with a reason.
        QVERIFY(QDir(dir.path()).mkdir("cartella.cfg"));
        QVERIFY(!LeggiFileImpostazioni(dir.filePath("cartella.cfg"), voci, &errore));
        QVERIFY(!errore.isEmpty());
        // Emptied so that the next check proves the writer gave its own reason and does not pass
        // on the one left by the reader.
        errore.clear();
        QVERIFY(!ScriviFileImpostazioni(dir.filePath("cartella.cfg"), {{"A", "1"}}, &errore));
        QVERIFY(!errore.isEmpty());
        // The writer does not create a missing parent folder; it fails.
        QVERIFY(!ScriviFileImpostazioni(dir.filePath("manca/prova.cfg"), {{"A", "1"}}, &errore));
    }

    // What the writer puts in the file, the reader gives back: a comma goes between quotes, a value
    // that no line could hold is refused and the file stays as it was.
    void ScritturaVirgoleEControllo_data()
    {
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QByteArray>("riga"); // empty: refused
        QTest::addColumn<QString>("motivo");
        // The reader would stop at the comma, so the whole item goes between quotes, key included.
        QTest::newRow("virgola")
            << "Via dell'Industria, 12 - 20121 Milano (MI)"
            << QByteArray("\"IndirizzoPostale = Via dell'Industria, 12 - 20121 Milano (MI)\"\r\n") << "";
        QTest::newRow("virgolette senza virgola")
            << "Studio \"Alfa\"" << QByteArray("IndirizzoPostale = Studio \"Alfa\"\r\n") << "";
        // Written as it is, the second line would be read back as another RagioneSociale item.
        QTest::newRow("a capo")
            << "Via Roma 1\nRagioneSociale = Altra" << QByteArray()
            << "il valore di IndirizzoPostale non può contenere un a capo né altri caratteri di "
               "controllo";
        // The null is added as a QChar because a plain C string streamed into the row would end
        // there.
        QTest::newRow("carattere nullo")
            << QStringLiteral("Via") + QChar(0) + QStringLiteral("Roma") << QByteArray()
            << "il valore di IndirizzoPostale non può contenere un a capo né altri "
               "caratteri di controllo";
        // The comma needs quotes around the item, but the quotes inside the value would close them
        // early, so the value is refused.
        QTest::newRow("virgola e virgolette")
            << "Via \"Roma\", 1" << QByteArray()
            << "il valore di IndirizzoPostale non può contenere insieme una "
               "virgola e le virgolette (\")";
    }
    void ScritturaVirgoleEControllo()
    {
        QFETCH(QString, valore);
        QFETCH(QByteArray, riga);
        QFETCH(QString, motivo);
        QTemporaryDir dir;
        const QString percorso = dir.filePath("installazione.cfg");
        const QByteArray prima = "RagioneSociale = Studio Tecnico Srl\r\n";
        QVERIFY(ScriviFileImpostazioni(percorso, {{"RagioneSociale", "Studio Tecnico Srl"}}));
        QString errore;
        // The first item is valid and the second may not be. On refusal nothing may be written,
        // not even the valid item, and the earlier contents must still be there.
        const bool scritto = ScriviFileImpostazioni(
            percorso, {{"RagioneSociale", "Studio Tecnico Srl"}, {"IndirizzoPostale", valore}}, &errore);
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray contenuto = f.readAll();
        if (riga.isEmpty()) {
            QVERIFY(!scritto);
            QCOMPARE(errore, motivo);
            QCOMPARE(contenuto, prima);
            return;
        }
        QVERIFY2(scritto, qPrintable(errore));
        QCOMPARE(contenuto, prima + riga);
        Installazione& i = Installazione::Corrente();
        // Reading back through Installazione closes the circle: the value must return without the
        // quotes added around the item.
        QVERIFY(i.Leggi(percorso));
        QCOMPARE(i.RagioneSociale, QStringLiteral("Studio Tecnico Srl"));
        QCOMPARE(i.IndirizzoPostale, valore);
    }

    // Files written in the Windows code page are read in it, whole, when they are not UTF-8.
    void LetturaWindows1252_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("UTF-8") << QByteArray("CittaMittente = Forl\xc3\xac\r\n") << "Forlì";
        QTest::newRow("lettere accentate") << QByteArray("CittaMittente = Forl\xec\r\n") << "Forlì";
        // The literal is split after \x93 because a hexadecimal escape takes in all the hex digits
        // that follow, and the F of "Forl" is one.
        QTest::newRow("euro e virgolette curve") << QByteArray("CittaMittente = \x80 \x93"
                                                               "Forl\xec\x94\r\n")
                                                 << QStringLiteral("€ “Forlì”");
        // The encoding is chosen for the whole file: the lone \xec is not valid UTF-8, so the
        // first line is read as Windows-1252 as well, although its own bytes would be valid UTF-8.
        QTest::newRow("UTF-8 altrove, non qui")
            << QByteArray("RagioneSociale = Citt\xc3\xa0\r\nCittaMittente = Forl\xec\r\n") << "Forlì";
        // \xc3 opens a two-byte UTF-8 sequence that the end of the file cuts short, so the file
        // counts as Windows-1252, where that byte is "Ã".
        QTest::newRow("sequenza troncata in fondo") << QByteArray("CittaMittente = Forl\xc3") << "ForlÃ";
    }
    void LetturaWindows1252()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, atteso);
        QTemporaryDir dir;
        const QString percorso = dir.filePath("installazione.cfg");
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        f.close();
        Installazione& i = Installazione::Corrente();
        QVERIFY(i.Leggi(percorso));
        QCOMPARE(i.CittaMittente, atteso);
    }

    void Installazione_()
    {
        QTemporaryDir dir;
        const QString percorso = dir.filePath("installazione.cfg");
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The keys differ in case from the field names, the address is quoted for its comma, and
        // Altro matches no field: reading must still succeed.
        f.write("impiegatosegreteria = gbianchi\r\n"
                "RadiceFileServer = /srv/progetti\r\n"
                "ContattoCommerciale = Ufficio commerciale\r\n"
                "DestinatarioFisso1 = mrossi\r\nDESTINATARIOFISSO2 = lverdi\r\nDestinatarioFisso3 = pneri\r\n"
                "CittaMittente = Forlì\r\nRagioneSociale = Studio Tecnico Srl\r\n"
                "\"IndirizzoPostale = Via Roma 1, 47121 Forlì\"\r\nAltro = x\r\n"
                "DispositivoScanner = epson2:libusb:001:004\r\n");
        f.close();
        Installazione& i = Installazione::Corrente();
        QVERIFY(i.Leggi(percorso));
        QCOMPARE(i.ImpiegatoSegreteria, QStringLiteral("gbianchi"));
        QCOMPARE(i.RadiceFileServer, QStringLiteral("/srv/progetti"));
        QCOMPARE(i.ContattoCommerciale, QStringLiteral("Ufficio commerciale"));
        // The keys are numbered from 1 and the array from 0, so DestinatarioFisso1 lands in
        // element 0.
        QCOMPARE(i.DestinatariFissi[0], QStringLiteral("mrossi"));
        QCOMPARE(i.DestinatariFissi[1], QStringLiteral("lverdi"));
        QCOMPARE(i.DestinatariFissi[2], QStringLiteral("pneri"));
        QCOMPARE(i.CittaMittente, QStringLiteral("Forlì"));
        QCOMPARE(i.RagioneSociale, QStringLiteral("Studio Tecnico Srl"));
        QCOMPARE(i.IndirizzoPostale, QStringLiteral("Via Roma 1, 47121 Forlì"));
        QCOMPARE(i.DispositivoScanner, QStringLiteral("epson2:libusb:001:004"));

        // A missing file leaves every value empty; a folder in its place is an error.
        QVERIFY(i.Leggi(dir.filePath("manca.cfg")));
        // The same object was filled just above, so these empty values show that Leggi clears the
        // old ones even when there is no file.
        QVERIFY(i.ImpiegatoSegreteria.isEmpty() && i.RadiceFileServer.isEmpty());
        QVERIFY(QDir(dir.path()).mkdir("cartella.cfg"));
        QString errore;
        QVERIFY(!i.Leggi(dir.filePath("cartella.cfg"), &errore));
        QVERIFY(!errore.isEmpty());
    }

    void IconeAlbero()
    {
        const ListaImmagini& vil1 = Obj::Corrente().VIL1;
        // The order matters: a key's place in this list, counted from 1, is the index of its
        // image.
        const QStringList chiavi = {"#Ricevuta", "#Restesa", "#Archiviata", "#Commessa", "#Out", "#In",
                                    "#SH",       "#N",       "#DUL",        "#L",        "#DUN", "#DM"};
        QCOMPARE(vil1.Conteggio(), 12);
        for (int i = 1; i <= 12; ++i) {
            QCOMPARE(vil1.Chiave(i), chiavi[i - 1]);
            QCOMPARE(vil1.Indice(chiavi[i - 1]), i);
            const QIcon icona = vil1.Immagine(i);
            QVERIFY2(!icona.isNull(), qPrintable(chiavi[i - 1]));
            // A single 16 by 16 size is expected, so an icon with further sizes would fail too.
            QCOMPARE(icona.availableSizes(), QList<QSize>{QSize(16, 16)});
        }
        // Keys are found whatever their case, and "#DUL" is the ninth.
        QCOMPARE(vil1.Indice("#dul"), 9);
        // Indexes start at 1, which leaves 0 free to mean that the key was not found.
        QCOMPARE(vil1.Indice("#X"), 0);
        QCOMPARE(vil1.Chiave(0), QString());
        QCOMPARE(vil1.Chiave(13), QString());
        QVERIFY(vil1.Immagine(13).isNull());
    }

    void DialogoFileCD()
    {
        DialoghiProva dialoghi;
        DialogoFile& cd = Obj::Corrente().CD;
        cd.Filter = QStringLiteral("File doc (*.doc)|*.doc");
        cd.InitDir = QStringLiteral("/home");
        dialoghi.file << QStringLiteral("/home/a.doc");
        // ShowOpen gives its outcome through FileName: the chosen path, or an empty string after a
        // cancel, so an earlier choice cannot be taken for a new one.
        cd.ShowOpen();
        QCOMPARE(cd.FileName, QStringLiteral("/home/a.doc"));
        QCOMPARE(dialoghi.mostrati.last().testo, cd.Filter);
        QCOMPARE(dialoghi.mostrati.last().predefinito, QStringLiteral("/home"));
        cd.ShowOpen(); // cancelled
        QCOMPARE(cd.FileName, QString());

        QPrinter stampante;
        dialoghi.stampanteAccettata = false;
        QVERIFY(!cd.ShowPrinter(stampante));
        dialoghi.stampanteAccettata = true;
        QVERIFY(cd.ShowPrinter(stampante));
        // cleanup() resets Installazione but not Obj, so the dialog settings are cleared here. The
        // reference cd must still see the cleared object afterwards.
        Obj::Corrente().Reimposta();
        QVERIFY(cd.Filter.isEmpty());
    }
};

// Supplies the main function with the QApplication that the widgets need. The .moc include follows
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestComuni)
#include "TestComuni.moc"
