// The tree commands of the consultation window on both engines: opening and printing, deleting and
// restoring, deleting every read document, and modifying in the registration window.

#include "support/Prova.h"
#include "config/Configurazione.h"
#include "consultation/Albero.h"
#include "consultation/ElencoDocumenti.h"
#include "consultation/RegistroConsultazione.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "registration/Documento.h"
#include "registration/Inserimento.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The read images of the tree.
constexpr int UrgenteLetto = 9;

// Compares only the end of the key, so it finds a document at level 2 or inside a job order folder
// at level 3. Returns null when the document isn't in the tree.
QTreeWidgetItem* NodoDocumento(int numero)
{
    const Albero& a = AlberoDocumenti();
    const QString etichetta = QStringLiteral("#doc.%1-2007").arg(numero, 5, 10, QLatin1Char('0'));
    for (int i = 1; i <= a.NumeroNodi(); ++i)
        if (Albero::Chiave(a.Nodo(i)).endsWith(etichetta))
            return a.Nodo(i);
    return nullptr;
}

// Reads one column of the current user's copy, by document number and not by protocol number. The
// cast makes numeric columns comparable as text on both engines: Eliminato comes back as "0" or
// "1". The column name goes into the SQL as it is.
QString StatoCopia(int numero, const QString& colonna = QStringLiteral("Stato"))
{
    return ValoreSingolo(CnPrincipale,
                         Sql(QStringLiteral("SELECT CAST(%1 AS TEXT) AS Elem FROM DocInviati WHERE Utente = 'mrossi' "
                                            "AND Numero = ")
                                 .arg(colonna)) +
                             V(numero))
        .toString();
}

} // namespace

class TestComandiAlbero : public QObject
{
    Q_OBJECT

private:
    SistemaProva m_sistema;
    DialoghiProva m_dialoghi;
    ShellProva m_shell;
    std::unique_ptr<DatabaseProva> m_db;
    std::unique_ptr<ElencoDocumenti> m_finestra;
    QString m_archivio;

    bool Prepara()
    {
        m_db = RegistroDellaRiga();
        if (!m_db)
            return false;
        TabBinaryDoc = QStringLiteral("TbBinary");
        m_archivio = m_db->Cartella() + QStringLiteral("/archivio");
        QDir().mkpath(m_archivio);
        Documents_Path_Dovi = m_archivio;
        ImageViewer_Path.clear();
        Documento::AttesaStampaMs = 50;
        m_finestra = std::make_unique<ElencoDocumenti>();
        m_finestra->show();
        // Every folder open, so that every document node can be clicked.
        m_finestra->findChild<QTreeWidget*>(QStringLiteral("VG1"))->expandAll();
        return true;
    }

    // Clicks the documents' nodes: the first plainly, the others with Ctrl.
    void Seleziona(const QList<int>& numeri)
    {
        auto* vg1 = m_finestra->findChild<QTreeWidget*>(QStringLiteral("VG1"));
        bool primo = true;
        for (int n : numeri) {
            QTreeWidgetItem* nodo = NodoDocumento(n);
            QVERIFY2(nodo, qPrintable(QString::number(n)));
            // VG1_Click receives only the modifiers, so the clicked node has to be made current
            // first.
            vg1->setCurrentItem(nodo);
            m_finestra->VG1_Click(primo ? Qt::NoModifier : Qt::ControlModifier);
            primo = false;
        }
    }

private slots:
    void cleanup()
    {
        ChiudiConsultazione(m_finestra, m_db);
        m_dialoghi.Pulisci();
        m_dialoghi.risposte.clear();
        m_shell.chiamate.clear();
        m_shell.rifiutatoDopo = false;
    }

    // Three documents, one whose stored file went meanwhile: the other two open and become read.
    void apri_data() { RigheMotori(); }
    void apri()
    {
        if (!Prepara())
            return;
        Seleziona({1, 2, 3});
        Esegui(CnPrincipale, Sql("DELETE FROM TbBinary WHERE NrProtocollo = 102"));
        m_finestra->SMApri_Click();

        QCOMPARE(m_shell.chiamate.size(), 2);
        QCOMPARE(m_shell.chiamate[0].percorso, m_archivio + QStringLiteral("/00001-2007.pdf"));
        QCOMPARE(m_shell.chiamate[1].percorso, m_archivio + QStringLiteral("/00003-2007.tif"));
        QCOMPARE(m_shell.chiamate[1].azione, QStringLiteral("apri"));
        QFile copia(m_archivio + QStringLiteral("/00001-2007.pdf"));
        QVERIFY(copia.open(QIODevice::ReadOnly));
        QCOMPARE(copia.readAll(), QByteArray("documento 1"));
        const auto messaggi = m_dialoghi.Messaggi();
        QCOMPARE(messaggi.size(), 1);
        QCOMPARE(messaggi[0].testo, QStringLiteral("Impossibile accedere/recuperare il documento.\rContattare l'amministratore."));
        QCOMPARE(messaggi[0].titolo, QStringLiteral("Errore:"));
        QCOMPARE(StatoCopia(1), QStringLiteral("Letto"));
        QCOMPARE(StatoCopia(2), QStringLiteral("Non letto"));
        QCOMPARE(StatoCopia(3), QStringLiteral("Letto"));
        QCOMPARE(Albero::Immagine(NodoDocumento(1)), UrgenteLetto);
        QVERIFY(Albero::Immagine(NodoDocumento(2)) != UrgenteLetto);
        QCOMPARE(Albero::Immagine(NodoDocumento(3)), UrgenteLetto);

        // With a viewer set, an image goes to it; a start that fails says so and the copy is still read.
        ImageViewer_Path = QStringLiteral("visore");
        m_shell.chiamate.clear();
        m_shell.esito = false;
        Seleziona({3});
        m_finestra->SMApri_Click();
        m_shell.esito = true;
        QCOMPARE(m_shell.chiamate.size(), 1);
        QCOMPARE(m_shell.chiamate[0].azione, QStringLiteral("visualizzatore"));
        QCOMPARE(m_dialoghi.UltimoMessaggio(),
                 QStringLiteral("Non è stato possibile ripristinare il documento.\r\nContattare l'amministratore di sistema."));

        // The opener started, then found no program for the file: the same message, once it says so.
        ImageViewer_Path.clear();
        m_dialoghi.Pulisci();
        m_shell.rifiutatoDopo = true;
        Seleziona({1});
        m_finestra->SMApri_Click();
        QCOMPARE(StatoCopia(1), QStringLiteral("Letto"));
        QTRY_COMPARE(m_dialoghi.Messaggi().size(), 1);
        QCOMPARE(m_dialoghi.UltimoMessaggio(),
                 QStringLiteral("Non è stato possibile ripristinare il documento.\r\nContattare l'amministratore di sistema."));
    }

    // Printing through the desktop removes the copy after the wait, without holding up the window; the
    // next document follows the wait.
    void stampa_data() { RigheMotori(); }
    void stampa()
    {
        if (!Prepara())
            return;
        ImageViewer_Path = QStringLiteral("visore");
        m_dialoghi.stampanteAccettata = false;
        Seleziona({1, 3});
        m_finestra->SMStampa_Click();
        QCOMPARE(m_shell.chiamate.size(), 1);
        QCOMPARE(m_shell.chiamate[0].azione, QStringLiteral("stampa"));
        const QString pdf = m_archivio + QStringLiteral("/00001-2007.pdf");
        const QString tif = m_archivio + QStringLiteral("/00003-2007.tif");
        QVERIFY(QFileInfo::exists(pdf));
        QVERIFY(!QFileInfo::exists(tif));
        QTRY_VERIFY(!QFileInfo::exists(pdf));
        // An image is printed through the printer dialog and its copy stays.
        QTRY_VERIFY(QFileInfo::exists(tif));
        QCOMPARE(m_shell.chiamate.size(), 1);
        QCOMPARE(StatoCopia(1), QStringLiteral("Letto"));
        QCOMPARE(StatoCopia(3), QStringLiteral("Letto"));
        QTest::qWait(3 * Documento::AttesaStampaMs);
        QVERIFY(QFileInfo::exists(tif));
    }

    // Documents printed through the desktop take one pause each, those of a print asked during a pause
    // after them: the window goes on meanwhile, each copy goes after its own pause, each document
    // becomes read when it is printed, and its node shows it even when the tree changed in between.
    void stampaUnaPausaPerDocumento_data() { RigheMotori(); }
    void stampaUnaPausaPerDocumento()
    {
        if (!Prepara())
            return;
        Documento::AttesaStampaMs = 400;
        const auto copia = [this](int n, const char* tipo) {
            return m_archivio +
                   QStringLiteral("/%1-2007.%2").arg(n, 5, 10, QLatin1Char('0')).arg(QLatin1String(tipo));
        };
        QElapsedTimer tempo;
        tempo.start();
        Seleziona({1, 2});
        m_finestra->SMStampa_Click();
        QVERIFY(tempo.elapsed() < Documento::AttesaStampaMs);
        QCOMPARE(m_shell.chiamate.size(), 1);
        QCOMPARE(m_shell.chiamate[0].percorso, copia(1, "pdf"));
        QVERIFY(QFileInfo::exists(copia(1, "pdf")));
        QVERIFY(!QFileInfo::exists(copia(2, "doc")));
        QCOMPARE(StatoCopia(1), QStringLiteral("Letto"));
        QCOMPARE(StatoCopia(2), QStringLiteral("Non letto"));

        // Meanwhile: another print, and document 1's node gone from the tree (its index now another's).
        Seleziona({3});
        m_finestra->SMStampa_Click();
        QCOMPARE(m_shell.chiamate.size(), 1);
        AlberoDocumenti().TogliAdHocDaAlbero(Albero::Indice(NodoDocumento(1)));

        QTRY_COMPARE_WITH_TIMEOUT(m_shell.chiamate.size(), 2, 10000);
        QVERIFY(tempo.elapsed() >= Documento::AttesaStampaMs);
        QCOMPARE(m_shell.chiamate[1].percorso, copia(2, "doc"));
        QVERIFY(!QFileInfo::exists(copia(1, "pdf")));
        QVERIFY(QFileInfo::exists(copia(2, "doc")));
        QVERIFY(!QFileInfo::exists(copia(3, "tif")));
        QCOMPARE(StatoCopia(2), QStringLiteral("Letto"));
        QCOMPARE(Albero::Immagine(NodoDocumento(2)), UrgenteLetto);
        QVERIFY(Albero::Immagine(NodoDocumento(3)) != UrgenteLetto);

        QTRY_COMPARE_WITH_TIMEOUT(m_shell.chiamate.size(), 3, 10000);
        QVERIFY(tempo.elapsed() >= 2 * Documento::AttesaStampaMs);
        QCOMPARE(m_shell.chiamate[2].percorso, copia(3, "tif"));
        QVERIFY(!QFileInfo::exists(copia(2, "doc")));
        QCOMPARE(StatoCopia(3), QStringLiteral("Letto"));
        QCOMPARE(Albero::Immagine(NodoDocumento(3)), UrgenteLetto);
        QTRY_VERIFY(!QFileInfo::exists(copia(3, "tif")));
        QCOMPARE(m_shell.chiamate.size(), 3);
    }

    // A window closed or a program ended during a print's pause prints no more: the copy printed goes
    // after its pause, or at once when the program ends, and the next document is never written out.
    void stampaInterrotta_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<bool>("fineProgramma");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
            QTest::addRow("finestra chiusa/%s", qPrintable(NomeMotore(m))) << m << false;
            QTest::addRow("programma terminato/%s", qPrintable(NomeMotore(m))) << m << true;
        }
    }
    void stampaInterrotta()
    {
        QFETCH(bool, fineProgramma);
        if (!Prepara())
            return;
        Documento::AttesaStampaMs = 500;
        const QString pdf = m_archivio + QStringLiteral("/00001-2007.pdf");
        const QString doc = m_archivio + QStringLiteral("/00002-2007.doc");
        Seleziona({1, 2});
        m_finestra->SMStampa_Click();
        QCOMPARE(m_shell.chiamate.size(), 1);
        QVERIFY(QFileInfo::exists(pdf));
        // Either way the window is unloaded, so it is no longer the test's to delete.
        QPointer<ElencoDocumenti> finestra = m_finestra.release();
        if (fineProgramma) {
            // The program's event loop ends as closing the main menu ends it.
            QElapsedTimer tempo;
            tempo.start();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
            QVERIFY(!QFileInfo::exists(pdf));
            QVERIFY(tempo.elapsed() < Documento::AttesaStampaMs);
        } else {
            finestra->close();
            QVERIFY(QFileInfo::exists(pdf));
            QTRY_VERIFY(!QFileInfo::exists(pdf));
        }
        QTRY_VERIFY(!finestra);
        QTest::qWait(3 * Documento::AttesaStampaMs);
        QCOMPARE(m_shell.chiamate.size(), 1);
        QVERIFY(!QFileInfo::exists(doc));
        QCOMPARE(StatoCopia(2), QStringLiteral("Non letto"));
    }

    // A copy written again within the print's wait is not the printed one: it stays. The wait of a later
    // print still removes its own copy.
    void stampaPoiApri_data() { RigheMotori(); }
    void stampaPoiApri()
    {
        if (!Prepara())
            return;
        Documento::AttesaStampaMs = 300;
        const QString pdf = m_archivio + QStringLiteral("/00001-2007.pdf");
        Seleziona({1});
        m_finestra->SMStampa_Click();
        QVERIFY(QFileInfo::exists(pdf));
        m_finestra->SMApri_Click();
        QTest::qWait(3 * Documento::AttesaStampaMs);
        QVERIFY(QFileInfo::exists(pdf));
        QCOMPARE(m_shell.chiamate.size(), 2);
        QCOMPARE(m_shell.chiamate[1].azione, QStringLiteral("apri"));

        m_finestra->SMStampa_Click();
        QTRY_VERIFY(!QFileInfo::exists(pdf));
    }

    // Deleting and restoring move exactly the selected copies, and the nodes go at once.
    void eliminaRipristina_data() { RigheMotori(); }
    void eliminaRipristina()
    {
        if (!Prepara())
            return;
        // The key joins direction and job order: document 3 is incoming and belongs to 0002-2007.
        QVERIFY(AlberoDocumenti().NodoDaChiave(QStringLiteral("#2#IN0002-2007")));
        Seleziona({1, 3});
        // Refusing the question must change neither the table nor the tree.
        m_dialoghi.risposte.enqueue(Risposta::No);
        m_finestra->SMElimina_Click();
        QCOMPARE(StatoCopia(1, QStringLiteral("Eliminato")), QStringLiteral("0"));
        QCOMPARE(DocumentiNellAlbero(), (QList<int>{1, 2, 3}));

        m_dialoghi.Pulisci();
        // The nodes aren't clicked again: the selection has survived the refusal. No answer is
        // queued now, and the command goes ahead.
        m_finestra->SMElimina_Click();
        QCOMPARE(m_dialoghi.Messaggi().size(), 1);
        QCOMPARE(m_dialoghi.Messaggi()[0].testo,
                 QStringLiteral("Il/i documento/i selezionato/i verranno spostati nella cartella dei documenti "
                                "eliminati.\r\nContinuare?"));
        QCOMPARE(StatoCopia(1, QStringLiteral("Eliminato")), QStringLiteral("1"));
        QCOMPARE(StatoCopia(2, QStringLiteral("Eliminato")), QStringLiteral("0"));
        QCOMPARE(StatoCopia(3, QStringLiteral("Eliminato")), QStringLiteral("1"));
        // No search runs in between, so the nodes were taken out of the existing tree.
        QCOMPARE(DocumentiNellAlbero(), QList<int>{2});
        // Document 3 was its job order's only one: the folder went with it.
        QVERIFY(!AlberoDocumenti().NodoDaChiave(QStringLiteral("#2#IN0002-2007")));
        // The other user's copies, documents 5 and 6, must not be touched.
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT COUNT(*) AS Elem FROM DocInviati WHERE Utente = 'lbianchi' "
                                                 "AND Eliminato = 1"),
                               true)
                     .toInt(),
                 0);

        // The deleted folder: restoring one copy.
        m_finestra->findChild<QCheckBox*>(QStringLiteral("CheckFiltriAvanzati"))->setChecked(true);
        m_finestra->findChild<QCheckBox*>(QStringLiteral("CheckDeletedDoc"))->setChecked(true);
        QVERIFY(m_finestra->Ricerca());
        // The search has rebuilt the tree, so its folders have to be opened again before anything
        // is clicked.
        m_finestra->findChild<QTreeWidget*>(QStringLiteral("VG1"))->expandAll();
        // Documents 1 and 3 were deleted above; 4 was already in the deleted folder when the
        // register was loaded.
        QCOMPARE(DocumentiNellAlbero(), (QList<int>{1, 3, 4}));
        // Delete does nothing in the deleted folder.
        m_dialoghi.Pulisci();
        // Sent as a key release to the tree itself. No message means that the command stopped
        // before its question.
        QKeyEvent canc(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(m_finestra->findChild<QTreeWidget*>(QStringLiteral("VG1")), &canc);
        QVERIFY(m_dialoghi.Messaggi().isEmpty());
        Seleziona({3});
        m_finestra->SMRipristina_Click();
        QCOMPARE(StatoCopia(3, QStringLiteral("Eliminato")), QStringLiteral("0"));
        // Document 1 wasn't selected, so it stays deleted; restoring takes only document 3 out of
        // this tree.
        QCOMPARE(StatoCopia(1, QStringLiteral("Eliminato")), QStringLiteral("1"));
        QCOMPARE(DocumentiNellAlbero(), (QList<int>{1, 4}));
    }

    // Every read copy moves, shown or not; unread ones stay.
    void eliminaLetti_data() { RigheMotori(); }
    void eliminaLetti()
    {
        if (!Prepara())
            return;
        Seleziona({1});
        // Opening marks the copy as read, and that state is what the next command goes by.
        // Document 2 is the unread one that must stay.
        m_finestra->SMApri_Click();
        m_finestra->cmdEliminaLetti_Click();
        QCOMPARE(StatoCopia(1, QStringLiteral("Eliminato")), QStringLiteral("1"));
        QCOMPARE(StatoCopia(2, QStringLiteral("Eliminato")), QStringLiteral("0"));
        QCOMPARE(DocumentiNellAlbero(), (QList<int>{2, 3}));
    }

    // Modifying: one document at a time, never one somebody is working on; the consultation window
    // waits hidden and comes back when the registration window closes.
    void modifica_data() { RigheMotori(); }
    void modifica()
    {
        if (!Prepara())
            return;
        Seleziona({1, 2});
        m_finestra->SMModifica_Click();
        QCOMPARE(m_dialoghi.UltimoMessaggio(),
                 QStringLiteral("Non è possibile modificare i dati di più di un documento alla volta."));
        QVERIFY(!Inserimento::Caricato());

        Inserisci(QStringLiteral("tbControlli"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("DoviLoginName"), QStringLiteral("Stato")},
                  {102, QStringLiteral("lbianchi"), QStringLiteral("Ri-Compilato")});
        Seleziona({2});
        m_finestra->SMModifica_Click();
        QCOMPARE(m_dialoghi.UltimoMessaggio(),
                 QStringLiteral("Il documento in oggetto non è accessibile.\r\nContattare l'Amministratore"));
        QVERIFY(!Inserimento::Caricato());

        m_dialoghi.Pulisci();
        Seleziona({1});
        m_finestra->SMModifica_Click();
        QVERIFY2(Inserimento::Caricato(), qPrintable(m_dialoghi.UltimoMessaggio()));
        QVERIFY(Inserimento::Corrente().isVisible());
        QCOMPARE(Inserimento::Corrente().TabCorrente(), 1);
        QVERIFY(m_finestra->isHidden());
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT Stato AS Elem FROM tbControlli WHERE NrProtocollo = 101 "
                                                 "AND DoviLoginName = 'mrossi'"))
                     .toString(),
                 QStringLiteral("Ri-Compilato"));
        // A new distribution from the registration window shows on the document's node.
        Q_EMIT DocumentoCorrente().Ridistribuito(101);
        QCOMPARE(Albero::Immagine(NodoDocumento(1)), 12);
        const QList<int> prima = DocumentiNellAlbero();
        // The window is unloaded at its closing; it stays until control returns to the event loop.
        QPointer<Inserimento> registrazione = &Inserimento::Corrente();
        // The form dates the document, which this register leaves incomplete: leave without saving.
        m_dialoghi.risposte.enqueue(Risposta::No);
        registrazione->close();
        QTRY_VERIFY(m_finestra->isVisible());
        QCOMPARE(DocumentiNellAlbero(), prima);
        // An annulled document leaves the tree.
        QVERIFY(registrazione);
        Q_EMIT registrazione->DocumentoTolto();
        QCOMPARE(DocumentiNellAlbero(), (QList<int>{2, 3}));
    }

    // A right-button press on another node moves the tree's current item there, while "Modifica" opens
    // the selected document: when that document is annulled, its own node leaves the tree.
    void modificaAnnullatoTogliDocumentoAperto_data() { RigheMotori(); }
    void modificaAnnullatoTogliDocumentoAperto()
    {
        if (!Prepara())
            return;
        Seleziona({1});
        auto* vg1 = m_finestra->findChild<QTreeWidget*>(QStringLiteral("VG1"));
        QTest::mouseClick(vg1->viewport(), Qt::RightButton, {}, vg1->visualItemRect(NodoDocumento(2)).center());
        QCOMPARE(vg1->currentItem(), NodoDocumento(2));
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        m_finestra->SMModifica_Click();
        QVERIFY2(Inserimento::Caricato(), qPrintable(m_dialoghi.UltimoMessaggio()));
        QCOMPARE(DocumentoCorrente().NrProtocollo().toInt(), 101);
        Esegui(CnPrincipale, Sql("UPDATE tbControlli SET Stato = 'Annullato' WHERE NrProtocollo = 101"));
        Inserimento::Corrente().close();
        QTRY_VERIFY(m_finestra->isVisible());
        QCOMPARE(DocumentiNellAlbero(), (QList<int>{2, 3}));
    }
};

// Creates the QApplication the windows need, then runs the slots on a single object.
QTEST_MAIN(TestComandiAlbero)
#include "TestComandiAlbero.moc"
