#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "platform/DialoghiFinestre.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "support/Prova.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrinter>
#include <QScopeGuard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// Qt Test keeps data columns in QVariant; without these declarations addColumn and QFETCH would
// not compile for the three enums.
Q_DECLARE_METATYPE(Icona)
Q_DECLARE_METATYPE(Pulsanti)
Q_DECLARE_METATYPE(Risposta)

namespace {

// Answers the next modal box once it is up.
void AllaProssimaFinestra(std::function<void(QWidget*)> azione)
{
    // Must be called before the call that opens the dialog, since that call blocks. The zero timer
    // fires once an event loop runs, normally the dialog's own; if no modal window is up yet it
    // queues itself again. It serves one window only, so a second dialog needs a second call.
    QTimer::singleShot(0, [azione] {
        QWidget* modale = QApplication::activeModalWidget();
        if (modale)
            azione(modale);
        else
            AllaProssimaFinestra(azione);
    });
}

// A stand-in command on PATH that records its arguments and exits with the given code.
void ComandoFinto(const QTemporaryDir& dir, const QString& nome, int uscita)
{
    QFile file(dir.filePath(nome));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // With nome "lp" and uscita 3 the script writes lp.argomenti in the folder, one argument per
    // line, and exits with 3. The redirection truncates, so the record shows the last run only.
    // QString::arg replaces % followed by digits, which leaves printf's %s untouched.
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1/%2.argomenti\"\nexit %3\n")
                   .arg(dir.path(), nome)
                   .arg(uscita)
                   .toUtf8());
    file.close();
    // A newly written file has no execute permission, and without it the command could not be
    // started.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Gives an empty string while the record does not exist yet, so callers can poll it. Trimming
// drops the newline after the last argument; several arguments stay on separate lines.
QString Argomenti(const QTemporaryDir& dir, const QString& nome)
{
    QFile file(dir.filePath(nome + QStringLiteral(".argomenti")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

// Qt Test runs a slot once per row of the matching _data slot. A failed QVERIFY or QCOMPARE
// returns from the function at once, so state that must be restored is either restored before the
// checks or held by a scope guard.
class TestPiattaforma : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots, which then find the real windows installed.
    void initTestCase() { UsaDialoghiFinestre(); }

    // Before the program sets its own boxes nobody could answer one: none waits for a click.
    void senzaFinestre_data()
    {
        QTest::addColumn<Pulsanti>("pulsanti");
        QTest::addColumn<Risposta>("attesa");
        // The expected answer is the one that commits to least: Annulla where it is offered,
        // otherwise No, and Ok only when it is the sole button.
        QTest::newRow("ok") << Pulsanti::Ok << Risposta::Ok;
        QTest::newRow("sì/no") << Pulsanti::SiNo << Risposta::No;
        QTest::newRow("ok/annulla") << Pulsanti::OkAnnulla << Risposta::Annulla;
        QTest::newRow("sì/no/annulla") << Pulsanti::SiNoAnnulla << Risposta::Annulla;
    }
    void senzaFinestre()
    {
        Dialoghi::ImpostaPropri(nullptr);
        // Runs for each row, even when a comparison fails, so later tests do not inherit the state
        // without windows.
        const auto ripristino = qScopeGuard([] { UsaDialoghiFinestre(); });
        QFETCH(Pulsanti, pulsanti);
        QFETCH(Risposta, attesa);
        // ignoreMessage also fails the test if the warning never arrives, so this checks that the
        // unanswered question is logged as title plus text.
        QTest::ignoreMessage(QtWarningMsg, "Domanda: Uscire?");
        QCOMPARE(Dialoghi::Corrente().Messaggio(QStringLiteral("Uscire?"), TitoloDomanda, Icona::Domanda, pulsanti),
                 attesa);
        // No title is passed here, so the log line starts with "Dovi" instead.
        QTest::ignoreMessage(QtWarningMsg, "Dovi Codice?");
        QCOMPARE(Dialoghi::Corrente().InputBox(QStringLiteral("Codice?")), QString());
    }

    void filtroQt_data()
    {
        QTest::addColumn<QString>("programma");
        QTest::addColumn<QString>("qt");
        // The input alternates names and patterns between bars. The pattern already in the name is
        // dropped, "*.*" becomes "*" so that names without a dot match, and the closing bar adds
        // no empty entry.
        QTest::newRow("con modello nel nome") << "File doc (*.*)|*.*|" << "File doc (*)";
        QTest::newRow("senza parentesi") << "File *.*|*" << "File *.* (*)";
        // Semicolons between patterns become blanks, and entries are joined with ";;", the
        // separator Qt expects.
        QTest::newRow("più voci") << "Immagini|*.tif;*.bmp|Tutti|*.*" << "Immagini (*.tif *.bmp);;Tutti (*)";
        // The name promises only *.doc, but the result carries both patterns from the second
        // field.
        QTest::newRow("il modello vale, non il nome") << "Word (*.doc)|*.doc;*.dot" << "Word (*.doc *.dot)";
        QTest::newRow("vuoto") << "" << "";
    }
    void filtroQt()
    {
        QFETCH(QString, programma);
        QFETCH(QString, qt);
        QCOMPARE(FiltroQt(programma), qt);
    }

    // The real file dialog: a filter meant for every file lists names without a dot too; a narrower
    // one still hides what it should.
    void fileDialogoReale_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("visti");
        // Kept in sorted order, capitals first, because the names read from the dialog are sorted
        // before the lists are compared.
        const QStringList tutti{"LEGGIMI", "lettera.doc", "pianta.tif"};
        QTest::newRow("tutti, nome col modello") << "File doc (*.*)|*.*|" << tutti;
        QTest::newRow("tutti, senza parentesi") << "File *.*|*" << tutti;
        QTest::newRow("solo immagini") << "Immagini|*.tif" << QStringList{"pianta.tif"};
    }
    void fileDialogoReale()
    {
        QFETCH(QString, filtro);
        QFETCH(QStringList, visti);
        QTemporaryDir dir;
        // Empty files are enough, since only their names matter to the filter.
        for (const char* nome : {"LEGGIMI", "lettera.doc", "pianta.tif"}) {
            QFile f(dir.filePath(QString::fromLatin1(nome)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList elencati;
        // Capturing locals by reference works because the handler runs while ApriFileDialogo below
        // is still blocking this function.
        AllaProssimaFinestra([&](QWidget* w) {
            auto* dialogo = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialogo);
            // "listView" is the object name inside Qt's own widget dialog; a native system dialog
            // would have no such child.
            auto* elenco = dialogo->findChild<QListView*>(QStringLiteral("listView"));
            QVERIFY(elenco);
            // Reads the list from scratch on each poll, because the model fills gradually and the
            // root index can change while the folder loads. Column 0 holds the file name.
            const auto leggi = [&] {
                elencati.clear();
                const QModelIndex radice = elenco->rootIndex();
                for (int r = 0; r < elenco->model()->rowCount(radice); ++r)
                    elencati << elenco->model()->index(r, 0, radice).data().toString();
                elencati.sort();
                return elencati == visti;
            };
            // The folder is read in the background; the comparison below tells what it showed.
            (void)QTest::qWaitFor(leggi, 5000);
            // Ends the blocking call, which must then return an empty path.
            dialogo->reject();
        });
        QCOMPARE(Dialoghi::Corrente().ApriFileDialogo(nullptr, filtro, dir.path()), QString());
        QCOMPARE(elencati, visti);
    }

    // The real message box shows exactly the title, text, icon and buttons asked for.
    void messaggioReale_data()
    {
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<Icona>("icona");
        QTest::addColumn<Pulsanti>("pulsanti");
        // Holds a QMessageBox button as an int, so that 0 can stand for the keyboard case.
        QTest::addColumn<int>("premuto");
        QTest::addColumn<QString>("titoloAtteso");
        QTest::addColumn<int>("iconaAttesa");
        QTest::addColumn<Risposta>("risposta");
        QTest::newRow("errore") << "Errore:" << Icona::Critica << Pulsanti::Ok << int(QMessageBox::Ok) << "Errore:"
                                << int(QMessageBox::Critical) << Risposta::Ok;
        QTest::newRow("domanda sì") << "Domanda:" << Icona::Domanda << Pulsanti::SiNo << int(QMessageBox::Yes)
                                    << "Domanda:" << int(QMessageBox::Question) << Risposta::Si;
        QTest::newRow("domanda no") << "Domanda:" << Icona::Nessuna << Pulsanti::SiNo << int(QMessageBox::No)
                                    << "Domanda:" << int(QMessageBox::NoIcon) << Risposta::No;
        // 0: Enter, which answers the default button.
        QTest::newRow("domanda, Invio vale No") << "Domanda:" << Icona::Domanda << Pulsanti::SiNoPredefinitoNo << 0
                                                << "Domanda:" << int(QMessageBox::Question) << Risposta::No;
        QTest::newRow("domanda, Invio vale Sì") << "Domanda:" << Icona::Domanda << Pulsanti::SiNo << 0
                                                << "Domanda:" << int(QMessageBox::Question) << Risposta::Si;
        // An empty title is replaced by "Dovi", and Esclamazione maps to Qt's Warning icon.
        QTest::newRow("senza titolo") << "" << Icona::Esclamazione << Pulsanti::Ok << int(QMessageBox::Ok) << "Dovi"
                                      << int(QMessageBox::Warning) << Risposta::Ok;
    }
    void messaggioReale()
    {
        QFETCH(QString, titolo);
        QFETCH(Icona, icona);
        QFETCH(Pulsanti, pulsanti);
        QFETCH(int, premuto);
        QFETCH(QString, titoloAtteso);
        QFETCH(int, iconaAttesa);
        QFETCH(Risposta, risposta);
        QString visto;
        // No QMessageBox icon has the value -1, so a handler that never read the box cannot pass
        // for NoIcon, which is 0.
        int iconaVista = -1;
        QMessageBox::StandardButtons pulsantiVisti;
        AllaProssimaFinestra([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            // Everything is read before the key or click, which closes the box. The bar keeps
            // title and text apart in one string, as in "Errore:|Testo" and so on.
            visto = box->windowTitle() + u'|' + box->text();
            iconaVista = box->icon();
            pulsantiVisti = box->standardButtons();
            if (premuto == 0)
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->button(QMessageBox::StandardButton(premuto))->click();
        });
        QCOMPARE(Dialoghi::Corrente().Messaggio(QStringLiteral("Testo\nseconda riga"), titolo, icona, pulsanti),
                 risposta);
        QCOMPARE(visto, titoloAtteso + QStringLiteral("|Testo\nseconda riga"));
        QCOMPARE(iconaVista, iconaAttesa);
        // The Yes button must appear for both yes/no variants and be absent for a plain Ok box.
        QCOMPARE(pulsantiVisti.testFlag(QMessageBox::Yes),
                 pulsanti == Pulsanti::SiNo || pulsanti == Pulsanti::SiNoPredefinitoNo);
    }

    void inputBoxReale()
    {
        AllaProssimaFinestra([](QWidget* w) {
            auto* box = qobject_cast<QInputDialog*>(w);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Editing"));
            QCOMPARE(box->textValue(), QStringLiteral("vecchio"));
            // Apostrophe, ampersand and plus must come back unchanged, with no escaping or
            // mnemonic handling.
            box->setTextValue(QStringLiteral("D'Amico & Figli + Soci"));
            box->accept();
        });
        QCOMPARE(Dialoghi::Corrente().InputBox(QStringLiteral("Valore?"), QStringLiteral("Editing"),
                                               QStringLiteral("vecchio")),
                 QStringLiteral("D'Amico & Figli + Soci"));
        // Cancelling gives an empty string, not the proposed "x".
        AllaProssimaFinestra([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        QCOMPARE(Dialoghi::Corrente().InputBox(QStringLiteral("Valore?"), {}, QStringLiteral("x")), QString());
    }

    // The login name comes from the password database, not from the environment.
    void sistemaReale()
    {
        const QByteArray prima = qgetenv("USER");
        // A lookup that trusted the environment would return this false name and fail the checks
        // below.
        qputenv("USER", "qualcun_altro");
        qputenv("LOGNAME", "qualcun_altro");
        const QString nome = Sistema::Corrente().NomeUtente();
        qputenv("USER", prima);
        QVERIFY(!nome.isEmpty());
        QVERIFY(nome != QLatin1String("qualcun_altro"));
        QCOMPARE(nome, UtenteDelProcesso());
        // The absolute difference allows a few seconds between the two clock readings, in either
        // direction.
        QVERIFY(qAbs(Sistema::Corrente().Adesso().secsTo(QDateTime::currentDateTime())) < 5);
    }

    // The real shell reports through the desktop's commands whether anything took the file.
    void shellReale_data()
    {
        QTest::addColumn<int>("uscita");
        QTest::addColumn<bool>("esito");
        QTest::newRow("riuscito") << 0 << true;
        QTest::newRow("nessun programma") << 3 << false;
    }
    void shellReale()
    {
        QFETCH(int, uscita);
        QFETCH(bool, esito);
        QTemporaryDir dir;
        ComandoFinto(dir, QStringLiteral("xdg-open"), uscita);
        ComandoFinto(dir, QStringLiteral("lp"), uscita);
        ComandoFinto(dir, QStringLiteral("visore"), 0);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", dir.path().toUtf8() + ':' + path);
        const QString documento = dir.filePath(QStringLiteral("lettera di prova.pdf"));
        QFile file(documento);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();

        Shell& shell = Shell::Corrente();
        int rifiutato = 0;
        // The return value says only that the opener started; the callback counts a refusal
        // reported later.
        const bool aperto = shell.Apri(documento, [&rifiutato] { ++rifiutato; });
        const bool stampato = shell.Stampa(documento);
        // Both calls must return false. If a missing file did reach a command, its name would also
        // turn up in that command's record.
        const bool mancante = shell.Apri(dir.filePath(QStringLiteral("manca.pdf"))) ||
                              shell.Stampa(dir.filePath(QStringLiteral("manca.pdf")));
        const bool visore = shell.ApriVisualizzatore(dir.filePath(QStringLiteral("visore")), documento);
        const bool visoreMancante = shell.ApriVisualizzatore(dir.filePath(QStringLiteral("nessuno")), documento);
        qputenv("PATH", path);

        // The opener started either way; one that found no program says so afterwards.
        QVERIFY(aperto);
        // With exit code 3 the count must reach 1. The macro keeps the event loop running while it
        // waits, so the callback can be delivered.
        QTRY_COMPARE(rifiutato, esito ? 0 : 1);
        // Unlike Apri, Stampa returns the command's outcome directly: with exit code 3 Apri gives
        // true and Stampa false.
        QCOMPARE(stampato, esito);
        QVERIFY(!mancante);
        QVERIFY(visore);
        QVERIFY(!visoreMancante);
        // A file name with blanks reaches the command as one argument.
        QCOMPARE(Argomenti(dir, QStringLiteral("xdg-open")), documento);
        // Only the end is compared, since other arguments may come before the document.
        QVERIFY(Argomenti(dir, QStringLiteral("lp")).endsWith(documento));
        // Polled because the viewer may still be writing its record when ApriVisualizzatore
        // returns.
        QTRY_COMPARE(Argomenti(dir, QStringLiteral("visore")), documento);
    }

    // Opening never waits for the opener, which without a desktop of its own runs the program and ends
    // with it; an opener that cannot start at all still fails at once.
    void apriSenzaAttendere_data()
    {
        QTest::addColumn<QString>("apritore"); // the opener's shell script; empty: none on PATH
        QTest::addColumn<bool>("avviato");
        // The script leaves a marker file beside the document and then stays alive for five
        // seconds. sleep needs its full path because PATH will hold only the temporary folder.
        QTest::newRow("resta aperto col documento") << QStringLiteral(": > \"$1.aperto\"; exec /bin/sleep 5") << true;
        QTest::newRow("nessun apritore") << QString() << false;
    }
    void apriSenzaAttendere()
    {
        QFETCH(QString, apritore);
        QFETCH(bool, avviato);
        QTemporaryDir dir;
        if (!apritore.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("xdg-open")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n" + apritore.toUtf8() + "\n");
            file.close();
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        }
        const QString documento = dir.filePath(QStringLiteral("lettera.pdf"));
        // The document must exist, so that in the row without an opener the failure comes from the
        // opener and not from a missing file.
        QFile file(documento);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QByteArray path = qgetenv("PATH");
        // PATH is replaced, not extended, so an xdg-open installed on the machine cannot be found.
        qputenv("PATH", dir.path().toUtf8());
        const auto ripristina = qScopeGuard([&path] { qputenv("PATH", path); });
        QElapsedTimer tempo;
        tempo.start();
        const bool aperto = Shell::Corrente().Apri(documento);
        QCOMPARE(aperto, avviato);
        // An Apri that waited for the script would take about 5000 ms, well over this limit.
        QVERIFY2(tempo.elapsed() < 1000, qPrintable(QString::number(tempo.elapsed())));
        // The marker proves the script really ran with the document as its first argument; it is
        // polled because the script runs alongside the test.
        if (avviato)
            QTRY_VERIFY(QFileInfo::exists(documento + QStringLiteral(".aperto")));
    }

    // A window drives every service through the scripted stand-ins, which record what was asked.
    void finestraConServiziFinti()
    {
        // Nothing else here registers these three objects, yet Corrente() must answer with their
        // values below, so they have to stay alive until the clicks are done.
        DialoghiProva dialoghi;
        ShellProva shell;
        SistemaProva sistema(QStringLiteral("lbianchi"));
        dialoghi.risposte << Risposta::No;
        dialoghi.testi << QStringLiteral("digitato");
        dialoghi.file << QStringLiteral("/tmp/scelto.doc");
        dialoghi.cartelle << QStringLiteral("/tmp/cartella");
        // Makes both shell calls fail, which shows up as "0" in the results.
        shell.esito = false;

        QWidget finestra;
        auto* layout = new QVBoxLayout(&finestra);
        QStringList risultati;
        auto pulsante = [&](const char* nome, std::function<QString()> azione) {
            auto* p = new QPushButton(QString::fromLatin1(nome), &finestra);
            p->setObjectName(QString::fromLatin1(nome));
            layout->addWidget(p);
            // azione is captured by copy because the parameter is gone when pulsante returns;
            // risultati is a local of the test and outlives the clicks.
            connect(p, &QPushButton::clicked, &finestra, [&risultati, azione] {
                // Lives for the whole handler, so the service call runs under the wait cursor.
                const CursoreAttesa attesa;
                risultati << azione();
            });
        };
        pulsante("cmdDomanda", [] {
            return QString::number(int(Dialoghi::Corrente().Messaggio(QStringLiteral("Uscire comunque?"),
                                                                      TitoloDomanda, Icona::Domanda,
                                                                      Pulsanti::SiNo)));
        });
        pulsante("cmdInput", [] { return Dialoghi::Corrente().InputBox(QStringLiteral("Codice?")); });
        pulsante("cmdFile", [&finestra] {
            return Dialoghi::Corrente().ApriFileDialogo(&finestra, QStringLiteral("File doc (*.*)|*.*|"),
                                                        QStringLiteral("/home"));
        });
        pulsante("cmdCartella", [&finestra] {
            return Dialoghi::Corrente().SelezionaCartellaDialogo(&finestra, QStringLiteral("Selezione cartella"),
                                                                 QStringLiteral("/home"));
        });
        pulsante("cmdStampante", [&finestra] {
            QPrinter stampante;
            return QString::number(Dialoghi::Corrente().StampanteDialogo(&finestra, stampante));
        });
        pulsante("cmdApri", [] { return QString::number(Shell::Corrente().Apri(QStringLiteral("/tmp/a.pdf"))); });
        pulsante("cmdMail", [] {
            return QString::number(Shell::Corrente().ApriMail(QStringLiteral("mailto:a@b.it?subject=x")));
        });
        pulsante("cmdUtente", [] { return Sistema::Corrente().NomeUtente(); });
        finestra.show();
        // mouseClick runs the handler before it returns, so the order of this list is the order of
        // the results.
        for (const char* nome : {"cmdDomanda", "cmdInput", "cmdFile", "cmdCartella", "cmdStampante", "cmdApri",
                                 "cmdMail", "cmdUtente"})
            QTest::mouseClick(finestra.findChild<QPushButton*>(QString::fromLatin1(nome)), Qt::LeftButton);

        QCOMPARE(risultati, (QStringList{QString::number(int(Risposta::No)), QStringLiteral("digitato"),
                                         QStringLiteral("/tmp/scelto.doc"), QStringLiteral("/tmp/cartella"),
                                         QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                                         QStringLiteral("lbianchi")}));
        // Message, input, file, folder and printer, recorded in click order: index 2 is the file
        // dialog and index 3 the folder one.
        QCOMPARE(dialoghi.mostrati.size(), 5);
        QCOMPARE(dialoghi.mostrati[0].titolo, QStringLiteral("Domanda:"));
        QCOMPARE(dialoghi.mostrati[0].pulsanti, Pulsanti::SiNo);
        QCOMPARE(dialoghi.mostrati[2].testo, QStringLiteral("File doc (*.*)|*.*|"));
        QCOMPARE(dialoghi.mostrati[3].predefinito, QStringLiteral("/home"));
        QCOMPARE(shell.chiamate.size(), 2);
        QCOMPARE(shell.chiamate[1].azione, QStringLiteral("mail"));
        // A null override cursor shows that each handler's CursoreAttesa undid its own change.
        QVERIFY(!QApplication::overrideCursor());
    }
};

// Creates the QApplication that the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestPiattaforma)
#include "TestPiattaforma.moc"
