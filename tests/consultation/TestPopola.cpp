// Rebuilding the document tree from a small register on both engines: every view gives the same nodes.

#include "support/Prova.h"
#include "common/Obj.h"
#include "consultation/Albero.h"
#include "consultation/RegistroConsultazione.h"
#include "data/Dati.h"
#include "data/Recordset.h"
#include "data/Utente.h"

#include <QDate>
#include <QTest>
#include <QTreeWidget>

namespace {

// A null that still carries the text type, bound where a row has no job order number or no sender.
// It is a different value from the empty string that CaricaRegistro stores as the job order's
// year.
const QVariant Nullo(QMetaType::fromType<QString>());

// One TbDocumenti row of the year 2007. Its protocol number is 100 + numero, which also ties the
// TbBinary row to it.
struct Doc
{
    // Has to equal the entry's position in Documenti counted from 1, because Documento() looks the
    // entry up at numero - 1.
    int numero;
    const char* inOut;
    QDate data;
    const char* commessa; // "12-2007", or "" for none
    const char* tipologia;
    // Decides whether a TbBinary row is written. Document 9 has none, and no expected view lists
    // it although it is urgent and unread for mrossi.
    bool conFile;
    const char* mittente; // nullptr for none
};

// Levels: "Lettera" 3, "Circolare" 1; "Sconosciuta" has no Entita row.
const Doc Documenti[] = {
    {1, "In", QDate(2007, 3, 5), "", "Lettera", true, "Fornitore Srl"},
    {2, "In", QDate(2007, 3, 6), "", "Lettera", true, "Ditta 2"},
    {3, "In", QDate(2007, 3, 4), "", "Lettera", true, "Ditta 3"},
    {4, "In", QDate(2007, 3, 7), "", "Lettera", true, nullptr},
    {5, "In", QDate(2007, 3, 8), "12-2007", "Lettera", true, "Ditta 5"},
    {6, "In", QDate(2007, 3, 2), "12-2007", "Lettera", true, "Ditta 6"},
    {7, "Out", QDate(2007, 3, 3), "7-2006", "Lettera", true, "Ditta 7"},
    {8, "Out", QDate(2007, 3, 1), "", "Lettera", true, "Ditta 8"},
    {9, "In", QDate(2007, 3, 15), "", "Lettera", false, "Ditta 9"},
    {10, "In", QDate(2007, 3, 16), "", "Sconosciuta", true, "Ditta 10"},
    {11, "In", QDate(2007, 3, 11), "3-2007", "Lettera", true, "Ditta 11"},
    {12, "In", QDate(2007, 3, 9), "", "Lettera", true, "Ditta 12"},
    {13, "In", QDate(2007, 3, 10), "", "Circolare", true, "Ditta 13"},
    {14, "Out", QDate(2007, 3, 13), "12-2007", "Lettera", true, "Ditta 14"},
    {15, "In", QDate(2007, 3, 12), "12-2007", "Circolare", true, "Ditta 15"},
    {16, "Out", QDate(2007, 3, 14), "9-2007", "Lettera", true, "Ditta 16"},
};

// One DocInviati row, joined to its document by number and year, not by protocol number. Document
// 14 has no entry here, so it can reach a user by visibility level alone.
struct Invio
{
    int numero;
    const char* utente;
    const char* tipo;
    // Together with tipo it decides the image in the personal views: urgent gives DUN unread and
    // DUL read, for information gives N unread and L read. Document 3 is stored as "Non Letto" and
    // still expects N, so the case of the letters must not matter.
    const char* stato;
    // 0 or 1. Document 8 is the one entry with 1, which moves it from the received view to the
    // archived one.
    int eliminato;
};

const Invio Distribuzione[] = {
    {1, "mrossi", "Urgente", "Non letto", 0},
    {2, "mrossi", "Urgente", "Letto", 0},
    {2, "mrossi", "Per conoscenza", "Letto", 0}, // twice to the same user: shown once
    {3, "mrossi", "Per conoscenza", "Non Letto", 0},
    {3, "lbianchi", "Urgente", "Letto", 0},
    {4, "mrossi", "Per conoscenza", "Letto", 0},
    {5, "mrossi", "Urgente", "Non letto", 0},
    {6, "mrossi", "Per conoscenza", "Letto", 0},
    {7, "mrossi", "Urgente", "Letto", 0},
    {8, "mrossi", "Urgente", "Non letto", 1},
    {9, "mrossi", "Urgente", "Non letto", 0},
    {10, "mrossi", "Urgente", "Non letto", 0},
    {11, "mrossi", "Urgente", "Non letto", 0},
    {11, "lbianchi", "Per conoscenza", "Non letto", 0},
    {12, "lbianchi", "Per conoscenza", "Letto", 0},
    {13, "lbianchi", "Urgente", "Non letto", 0},
    {15, "lbianchi", "Urgente", "Letto", 0},
    {16, "mrossi", "Urgente", "Non letto", 0},
};

// Urgent and for information, read and unread, deleted, a job order mrossi does not want (3-2007), both
// directions, documents without a stored file or a visibility level, a job order missing from Commesse.
void CaricaRegistro()
{
    // A lower level sees more: a document is shown by level when its own level is not below the
    // user's. With 2, mrossi sees "Lettera" (3) but not "Circolare" (1); lbianchi, with 1, sees
    // both.
    Inserisci(QStringLiteral("Utenti"), {QStringLiteral("ID"), QStringLiteral("Identifier"), QStringLiteral("Visibilita")},
              {1, QStringLiteral("mrossi"), 2});
    Inserisci(QStringLiteral("Utenti"), {QStringLiteral("ID"), QStringLiteral("Identifier"), QStringLiteral("Visibilita")},
              {2, QStringLiteral("lbianchi"), 1});
    for (const auto& [tipologia, livello] : {std::pair{"Lettera", 3}, std::pair{"Circolare", 1}})
        Inserisci(QStringLiteral("Entita"),
                  {QStringLiteral("Tipologia"), QStringLiteral("Attivita"), QStringLiteral("Visibilita")},
                  {QString::fromUtf8(tipologia), QStringLiteral("Generale"), livello});
    // nr is the protocol number by which DocCommesse refers to a job order. Number 9-2007, used by
    // document 16, is left out on purpose of the test, so neither that folder nor its document is
    // expected anywhere.
    const struct
    {
        int nr;
        const char* numero;
        const char* anno;
        const char* parola;
    } commesse[] = {{1, "12", "2007", "ponte"}, {2, "7", "2006", "strada"}, {3, "3", "2007", "escluso"}};
    for (const auto& c : commesse)
        Inserisci(QStringLiteral("Commesse"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("NrComme"), QStringLiteral("Anno"),
                   QStringLiteral("KeyWord")},
                  {c.nr, QString::fromUtf8(c.numero), QString::fromUtf8(c.anno), QString::fromUtf8(c.parola)});
    // Protocol 3 is job order 3-2007. This row hides the folder and document 11 from mrossi even
    // though document 11 is addressed to him, while lbianchi still gets both.
    Inserisci(QStringLiteral("DocCommesse"), {QStringLiteral("NrProtocollo"), QStringLiteral("Utente")},
              {3, QStringLiteral("mrossi")});
    for (const Doc& d : Documenti) {
        // An empty text splits into one empty part and "12-2007" into two, so a size of 2 is what
        // tells a document with a job order from one without.
        const QStringList commessa = QString::fromUtf8(d.commessa).split(u'-');
        Inserisci(QStringLiteral("TbDocumenti"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("Numero"), QStringLiteral("Anno"),
                   QStringLiteral("InOut"), QStringLiteral("DataRic"), QStringLiteral("NumeroCommessa"),
                   QStringLiteral("AnnoCommessa"), QStringLiteral("Mittente"), QStringLiteral("Oggetto"),
                   QStringLiteral("Tipologia"), QStringLiteral("Attivita")},
                  {100 + d.numero, d.numero, 2007, QString::fromUtf8(d.inOut), d.data,
                   commessa.size() == 2 ? QVariant(commessa[0]) : Nullo,
                   commessa.size() == 2 ? QVariant(commessa[1]) : QVariant(QStringLiteral("")),
                   d.mittente ? QVariant(QString::fromUtf8(d.mittente)) : Nullo,
                   QStringLiteral("oggetto %1").arg(d.numero), QString::fromUtf8(d.tipologia),
                   QStringLiteral("Generale")});
        if (d.conFile)
            Inserisci(QStringLiteral("TbBinary"), {QStringLiteral("NrProtocollo"), QStringLiteral("Nome")},
                      {100 + d.numero, QStringLiteral("%1").arg(d.numero)});
    }
    // A register from before the unique index on the person and the document may hold a document
    // twice for one user: the tree must still show it once.
    Esegui(CnPrincipale, Sql("DROP INDEX ix_DocInviati_1"));
    // Same name, no longer unique. Both statements have to run before the loop below, whose third
    // entry repeats mrossi and document 2 and would otherwise be refused.
    Esegui(CnPrincipale, Sql("CREATE INDEX ix_DocInviati_1 ON DocInviati (Numero, Anno)"));
    for (const Invio& i : Distribuzione)
        Inserisci(QStringLiteral("DocInviati"),
                  {QStringLiteral("Utente"), QStringLiteral("Numero"), QStringLiteral("Anno"), QStringLiteral("Tipo"),
                   QStringLiteral("Stato"), QStringLiteral("Eliminato")},
                  {QString::fromUtf8(i.utente), i.numero, 2007, QString::fromUtf8(i.tipo), QString::fromUtf8(i.stato),
                   i.eliminato});
}

// One node as the tree holds it: key, text, image index, parent's key.
QString Riga(const QString& chiave, const QString& testo, int immagine, const QString& padre)
{
    // Key and text go in with one call, so neither is searched for the other's marker. The later
    // calls do search the result, so keys and texts used here must not contain a marker such as
    // "%1".
    return QStringLiteral("%1 | %2 | %3 | %4").arg(chiave, testo).arg(immagine).arg(padre);
}

// Builds the row expected for an entry of Documenti; numero must lie between 1 and 16.
// Documento(4, 2, L, DirIn) gives "#2#doc.00004-2007 | [07-03-2007 ] [00004-2007] [] [oggetto 4] |
// 10 | #1#IN": document 4 has no sender, so its brackets stay empty.
QString Documento(int numero, int livello, int immagine, const QString& padre)
{
    const Doc& d = Documenti[numero - 1];
    const QString etichetta = QStringLiteral("%1-2007").arg(numero, 5, 10, QLatin1Char('0'));
    // The blank before the first closing bracket belongs to the node's text, and the sender is
    // expected in upper case.
    const QString testo = QStringLiteral("[%1 ] [%2] [%3] [oggetto %4]")
                              .arg(d.data.toString(QStringLiteral("dd-MM-yyyy")), etichetta,
                                   QString::fromUtf8(d.mittente ? d.mittente : "").toUpper())
                              .arg(numero);
    // livello is the depth in the tree, not the visibility level: 2 for a document directly under
    // a direction, 3 for one inside a folder. It is part of the key, so the same document has
    // another key in another place.
    return Riga(QStringLiteral("#%1#doc.").arg(livello) + etichetta, testo, immagine, padre);
}

// Image indexes.
enum { Ricevuta = 1, Restesa, Archiviata, Commessa, Out, In, SH, N, DUL, L, DUN };

// Lists the nodes by their number, which starts at 1, and not by walking the branches. That is why
// the expected lists put the documents of the folders after everything of depth 2.
QStringList Dump(const Albero& albero)
{
    QStringList righe;
    for (int i = 1; i <= albero.NumeroNodi(); ++i) {
        const QTreeWidgetItem* n = albero.Nodo(i);
        // The root has no parent item, and its row is expected to end with an empty parent key.
        righe << Riga(Albero::Chiave(n), n->text(0), Albero::Immagine(n), Albero::Chiave(n->parent()));
        // The number stored in the item must agree with its position. When it does not, the extra
        // row makes the comparison with the expected list fail.
        if (Albero::Indice(n) != i)
            righe << QStringLiteral("indice sbagliato");
    }
    return righe;
}

// Folder keys repeat the two letters of the direction, as in "#2#IN12-2007", so one job order can
// have a folder under both directions.
const QString DirIn = QStringLiteral("#1#IN");
const QString DirOut = QStringLiteral("#1#OU");

// The three rows with which a filled view starts. The title gives both key and text of the root,
// and both directions are expected even when nothing hangs under one of them, as under OUT for
// lbianchi.
QStringList Radice(const QString& valore, int immagine)
{
    return {Riga(QStringLiteral("#0#") + valore, valore, immagine, {}),
            Riga(DirIn, QStringLiteral("Documenti IN"), In, QStringLiteral("#0#") + valore),
            Riga(DirOut, QStringLiteral("Documenti OUT"), Out, QStringLiteral("#0#") + valore)};
}

// The user condition of the personal views.
Sql Personale(const QString& utente, int eliminato)
{
    // The values pass through V() instead of being written into the statement's text, which lets
    // senzaDocumenti use a name with an apostrophe.
    return Sql(" X.Utente = ") + V(utente) + Sql(" AND X.Eliminato = ") + V(eliminato);
}

} // namespace

// Makes Sql usable as a column of test data. The macro must stand at global scope, hence after the
// unnamed namespace, and before the data functions that use the type.
Q_DECLARE_METATYPE(Sql)

class TestPopola : public QObject
{
    Q_OBJECT

private:
    SistemaProva m_sistema;
    DialoghiProva m_dialoghi;
    // The widget is handed to the shared tree by address and is used again by all the tests, so
    // init() must bring the tree back to its start first.
    QTreeWidget m_vg1;

private Q_SLOTS:
    // Qt Test runs this before each row of data as well, so a row never starts with the nodes or
    // the messages of the one before.
    void init()
    {
        AlberoDocumenti().Reimposta();
        // The tests compare the number of messages exactly, so older ones would spoil the count.
        m_dialoghi.Pulisci();
        AlberoDocumenti().Imposta(&m_vg1, &Obj::Corrente().VIL1, QStringLiteral("ATTIVI"),
                                  QStringLiteral("ricevuti"));
    }

    void viste_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("utente");
        QTest::addColumn<Sql>("ricerca");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("tipologia");
        QTest::addColumn<bool>("estesa");
        QTest::addColumn<QStringList>("nodi");

        const QString c12In = QStringLiteral("#2#IN12-2007");
        const QString c3In = QStringLiteral("#2#IN3-2007");
        const QString c7Out = QStringLiteral("#2#OU7-2006");
        const QString c12Out = QStringLiteral("#2#OU12-2007");
        // Under IN the folder's number is padded to four digits, under OUT it is shown as stored:
        // the same job order reads "[0012-2007]" here and "[12-2007]" under OUT. The keyword
        // "ponte" appears in upper case.
        const QString cartella12 = Riga(c12In, QStringLiteral("[0012-2007] [PONTE]"), Commessa, DirIn);

        // Folders first, then urgent newest first, then for information; documents of folders after.
        const QStringList ricevuti =
            Radice(QStringLiteral("ATTIVI"), Ricevuta) +
            QStringList{cartella12,
                        Documento(2, 2, DUL, DirIn),
                        Documento(1, 2, DUN, DirIn),
                        Documento(4, 2, L, DirIn),
                        Documento(3, 2, N, DirIn),
                        Riga(c7Out, QStringLiteral("[7-2006] [STRADA]"), Commessa, DirOut),
                        Documento(5, 3, DUN, c12In),
                        Documento(6, 3, L, c12In),
                        Documento(7, 3, DUL, c7Out)};
        // Document 8 is the one row with Eliminato 1. The IN direction is still expected, with
        // nothing under it.
        const QStringList archiviati = Radice(QStringLiteral("ELIMINATI"), Archiviata) +
                                       QStringList{Documento(8, 2, DUN, DirOut)};
        // Level 2: what others received is shown from level 3 up; job order 3-2007 stays out.
        const QStringList estesa =
            Radice(QStringLiteral("RICERCA ESTESA"), Restesa) +
            QStringList{cartella12,
                        Documento(12, 2, SH, DirIn),
                        Documento(4, 2, SH, DirIn),
                        Documento(2, 2, SH, DirIn),
                        Documento(1, 2, SH, DirIn),
                        Documento(3, 2, SH, DirIn),
                        Riga(c12Out, QStringLiteral("[12-2007] [PONTE]"), Commessa, DirOut),
                        Riga(c7Out, QStringLiteral("[7-2006] [STRADA]"), Commessa, DirOut),
                        Documento(8, 2, SH, DirOut),
                        Documento(5, 3, SH, c12In),
                        Documento(6, 3, SH, c12In),
                        Documento(14, 3, SH, c12Out),
                        Documento(7, 3, SH, c7Out)};
        // A condition on the distribution rows leaves out the documents that have none (14, and with it
        // its folder), as the window's extensive search does.
        QStringList estesaConRighe = estesa;
        // removeAll compares whole rows, so text, image and parent must be spelled as in the list
        // above. A row that differed would stay, without any warning here.
        estesaConRighe.removeAll(Riga(c12Out, QStringLiteral("[12-2007] [PONTE]"), Commessa, DirOut));
        estesaConRighe.removeAll(Documento(14, 3, SH, c12Out));
        // Another user sees job order 3-2007; folders of one year by number as stored ("3" after "12").
        const QStringList altroUtente =
            Radice(QStringLiteral("ATTIVI"), Ricevuta) +
            QStringList{Riga(c3In, QStringLiteral("[0003-2007] [ESCLUSO]"), Commessa, DirIn), cartella12,
                        Documento(13, 2, DUN, DirIn), Documento(3, 2, DUL, DirIn), Documento(12, 2, L, DirIn),
                        Documento(15, 3, DUL, c12In), Documento(11, 3, N, c3In)};

        // Both engines get the same expected lists, so a difference in sorting or in text
        // comparison between them shows up as a failed row.
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
            const QString e = NomeMotore(m) + QStringLiteral(": ");
            QTest::newRow(qPrintable(e + "ricevuti"))
                << m << "mrossi" << Personale(QStringLiteral("mrossi"), 0) << "ATTIVI"
                << "ricevuti" << false << ricevuti;
            QTest::newRow(qPrintable(e + "archiviati"))
                << m << "mrossi" << Personale(QStringLiteral("mrossi"), 1) << "ELIMINATI"
                << "archiviati" << false << archiviati;
            // An empty Sql means no condition at all. What this user may see then depends on
            // UtenteCorrente, that is on his level, his distribution rows and his DocCommesse
            // rows.
            QTest::newRow(qPrintable(e + "estesa")) << m << "mrossi" << Sql() << "RICERCA ESTESA"
                                                    << "restesa" << true << estesa;
            // No user is called "p", so the condition is true for the distribution rows that exist
            // and drops just the documents without one.
            QTest::newRow(qPrintable(e + "estesa, righe di distribuzione"))
                << m << "mrossi" << (Sql(" X.Utente <> ") + V(QStringLiteral("p"))) << "RICERCA ESTESA"
                << "restesa" << true << estesaConRighe;
            QTest::newRow(qPrintable(e + "altro utente"))
                << m << "lbianchi" << Personale(QStringLiteral("lbianchi"), 0) << "ATTIVI"
                << "ricevuti" << false << altroUtente;
        }
    }
    void viste()
    {
        QFETCH(QString, utente);
        QFETCH(Sql, ricerca);
        QFETCH(QString, titolo);
        QFETCH(QString, tipologia);
        QFETCH(bool, estesa);
        QFETCH(QStringList, nodi);
        // The macro also reads the row's motore column, which is why motore is not fetched above.
        // A data function used with it must provide that column.
        DATABASE_DELLA_RIGA();
        CaricaRegistro();
        // Popola is not given the user, so this global must be set before the call, and it must
        // name the same user as the condition in ricerca.
        UtenteCorrente = utente;

        Albero& albero = AlberoDocumenti();
        // On failure the text of the last dialog becomes the reason of the failed test, since
        // Popola itself returns just false.
        QVERIFY2(albero.Popola(ricerca, titolo, tipologia, estesa), qPrintable(m_dialoghi.UltimoMessaggio()));
        // The order counts too: the same nodes in another sequence fail here.
        QCOMPARE(Dump(albero), nodi);
        // Only the root is open, and it is the current node.
        QCOMPARE(m_vg1.topLevelItemCount(), 1);
        QCOMPARE(m_vg1.currentItem(), albero.Nodo(1));
        for (int i = 1; i <= albero.NumeroNodi(); ++i)
            QCOMPARE(albero.Nodo(i)->isExpanded(), i == 1);
    }

    // An empty register gives the root alone; a search that matches nothing still shows the
    // directions present in the register.
    void senzaDocumenti_data() { RigheMotori(); }
    // The first half must run before CaricaRegistro: with no documents at all, even the two
    // directions are left out. The second half has documents in both directions but none for the
    // user.
    void senzaDocumenti()
    {
        DATABASE_DELLA_RIGA();
        UtenteCorrente = QStringLiteral("mrossi");
        Albero& albero = AlberoDocumenti();
        for (bool estesa : {false, true}) {
            QVERIFY(albero.Popola(Personale(QStringLiteral("mrossi"), 0), QStringLiteral("ATTIVI"),
                                  QStringLiteral("ricevuti"), estesa));
            // The root's image follows the kind "ricevuti" and not the extensive flag, so Ricevuta
            // is expected in both turns of the loop.
            QCOMPARE(Dump(albero), QStringList{Riga(QStringLiteral("#0#ATTIVI"), QStringLiteral("ATTIVI"), Ricevuta, {})});
            QVERIFY(albero.Nodo(1)->isExpanded());
        }
        CaricaRegistro();
        // An apostrophe in the user's name is a value like any other.
        UtenteCorrente = QStringLiteral("d'amico");
        // "d'amico" has neither a Utenti row nor distribution rows, so the condition is valid but
        // matches nothing.
        QVERIFY(albero.Popola(Personale(UtenteCorrente, 0), QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"),
                              false));
        QCOMPARE(Dump(albero), Radice(QStringLiteral("ATTIVI"), Ricevuta));
        QVERIFY(albero.Popola(Sql(), QStringLiteral("RICERCA ESTESA"),
                              QStringLiteral("restesa"), true));
        // No row, so no level: nothing is addressed to this user, and nothing is shown by level.
        QCOMPARE(Dump(albero), Radice(QStringLiteral("RICERCA ESTESA"), Restesa));
        // Finding nothing is not an error: none of the calls above may have shown a message.
        QCOMPARE(m_dialoghi.mostrati.size(), 0);
    }

    // A user whose level is missing, Null, not a number or not a whole number has the least access in the
    // extensive search: the documents addressed to him, as with a level above every document's, never
    // those of level 1.
    void estesaSenzaLivello_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<Sql>("modifica");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
            const QString e = NomeMotore(m) + QStringLiteral(": ");
            // Each statement changes the row of mrossi that CaricaRegistro wrote. The expected
            // result is the same for all, so there is no column for it.
            QTest::newRow(qPrintable(e + "livello nullo"))
                << m << Sql("UPDATE Utenti SET Visibilita = NULL WHERE Identifier = 'mrossi'");
            QTest::newRow(qPrintable(e + "senza riga")) << m << Sql("DELETE FROM Utenti WHERE Identifier = 'mrossi'");
        }
        // Only the database file keeps a text or a fraction in an integer column.
        QTest::newRow("SQLite: livello non numerico")
            << Motore::SQLite << Sql("UPDATE Utenti SET Visibilita = 'alto' WHERE Identifier = 'mrossi'");
        // Cut to a whole number, 0.5 would become 0, a level below that of every document, and
        // would open the whole register to the user instead of the least part of it.
        QTest::newRow("SQLite: livello non intero")
            << Motore::SQLite << Sql("UPDATE Utenti SET Visibilita = 0.5 WHERE Identifier = 'mrossi'");
    }
    void estesaSenzaLivello()
    {
        QFETCH(Sql, modifica);
        DATABASE_DELLA_RIGA();
        CaricaRegistro();
        UtenteCorrente = QStringLiteral("mrossi");
        Albero& albero = AlberoDocumenti();
        // The reference case: 4 is above both levels in Entita, 3 and 1, so nothing is shown by
        // level and what remains is what is addressed to mrossi.
        Esegui(CnPrincipale, Sql("UPDATE Utenti SET Visibilita = 4 WHERE Identifier = 'mrossi'"));
        QVERIFY(albero.Popola(Sql(), QStringLiteral("RICERCA ESTESA"), QStringLiteral("restesa"), true));
        // The expected list is taken from the program itself, so the two checks below make sure
        // that it is neither too wide nor empty before it is used for comparison.
        const QStringList minimo = Dump(albero);
        // Document 12 (level 1) reaches mrossi only by level.
        QVERIFY(!minimo.contains(Documento(12, 2, SH, DirIn)));
        // Document 1 has a distribution row for mrossi, so it must stay whatever his level is.
        QVERIFY(minimo.contains(Documento(1, 2, SH, DirIn)));

        // Applied on top of level 4, or removing that row altogether. A reading that took the bad
        // value for a low number would add document 12 and fail the comparison below.
        Esegui(CnPrincipale, modifica);
        QVERIFY2(albero.Popola(Sql(), QStringLiteral("RICERCA ESTESA"), QStringLiteral("restesa"), true),
                 qPrintable(m_dialoghi.UltimoMessaggio()));
        QCOMPARE(Dump(albero), minimo);
    }

    // A distribution row of another kind than urgent or for information shows the document's folder to its
    // user, but not the document; a user who may see the document's level sees both.
    void soloCartella_data() { RigheMotori(); }
    void soloCartella()
    {
        QFETCH(Motore, motore);
        if (SaltaSenzaServer(motore))
            QSKIP("Nessun server PostgreSQL di prova");
        // Declared before the data is loaded, and alive until the end of the function because the
        // statements below work on its database.
        DatabaseProva db(motore);
        QVERIFY(db.Pronto());
        CaricaRegistro();
        // Document 17 is the one document that goes IN with job order 7-2006; document 7 has the
        // same job order but goes OUT. So the folder looked up below can exist just because of
        // this row. It is not in Documenti, so Documento() cannot build its row.
        Inserisci(QStringLiteral("TbDocumenti"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("Numero"), QStringLiteral("Anno"),
                   QStringLiteral("InOut"), QStringLiteral("DataRic"), QStringLiteral("NumeroCommessa"),
                   QStringLiteral("AnnoCommessa"), QStringLiteral("Mittente"), QStringLiteral("Oggetto"),
                   QStringLiteral("Tipologia"), QStringLiteral("Attivita")},
                  {117, 17, 2007, QStringLiteral("In"), QDate(2007, 3, 20), QStringLiteral("7"),
                   QStringLiteral("2006"), QStringLiteral("Ditta 17"), QStringLiteral("oggetto 17"),
                   QStringLiteral("Circolare"), QStringLiteral("Generale")});
        Inserisci(QStringLiteral("TbBinary"), {QStringLiteral("NrProtocollo"), QStringLiteral("Nome")},
                  {117, QStringLiteral("17")});
        // "Copia" is neither of the two kinds that the personal views list. It is the one
        // distribution row of document 17.
        Inserisci(QStringLiteral("DocInviati"),
                  {QStringLiteral("Utente"), QStringLiteral("Numero"), QStringLiteral("Anno"), QStringLiteral("Tipo"),
                   QStringLiteral("Stato"), QStringLiteral("Eliminato")},
                  {QStringLiteral("mrossi"), 17, 2007, QStringLiteral("Copia"), QStringLiteral("Letto"), 0});
        const QString cartella = QStringLiteral("#2#IN7-2006");
        const QString documento = QStringLiteral("#3#doc.00017-2007");
        Albero& albero = AlberoDocumenti();
        // The document is a "Circolare", level 1. mrossi, with level 2, gets the folder alone in
        // both views; lbianchi, with level 1, gets the document as well although nothing was sent
        // to him.
        const struct
        {
            const char* utente;
            bool estesa;
            bool conDocumento;
        } casi[] = {{"mrossi", false, false}, {"mrossi", true, false}, {"lbianchi", true, true}};
        for (const auto& c : casi) {
            UtenteCorrente = QString::fromLatin1(c.utente);
            const Sql ricerca = c.estesa ? Sql() : Personale(UtenteCorrente, 0);
            QVERIFY(albero.Popola(ricerca, QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"), c.estesa));
            const QTreeWidgetItem* nodo = albero.NodoDaChiave(cartella);
            // The user's name tells which case failed. The check also has to come before the node
            // is used below.
            QVERIFY2(nodo, c.utente);
            QCOMPARE(nodo->text(0), QStringLiteral("[0007-2006] [STRADA]"));
            // Folders of one direction by year, newest first.
            const QTreeWidgetItem* prima = albero.NodoDaChiave(QStringLiteral("#2#IN12-2007"));
            QVERIFY(prima);
            // The numbers must follow each other directly: 7-2006 comes right after 12-2007, the
            // last folder of the newer year.
            QCOMPARE(Albero::Indice(nodo), Albero::Indice(prima) + 1);
            QCOMPARE(albero.NodoDaChiave(documento) != nullptr, c.conDocumento);
            if (c.conDocumento)
                QCOMPARE(albero.NodoDaChiave(documento)->parent(), nodo);
        }
    }

    // Documents of one date: beside a direction by year, then number; in a folder by number, then year in
    // the personal views and by year, then number in the extensive search. A document without a date goes
    // last.
    void ordineDeiDocumenti_data() { RigheMotori(); }
    // Uses a register of its own in place of CaricaRegistro. There is no Utenti row, so mrossi has
    // no level and the extensive search shows the documents because they are addressed to him.
    void ordineDeiDocumenti()
    {
        DATABASE_DELLA_RIGA();
        Inserisci(QStringLiteral("Entita"),
                  {QStringLiteral("Tipologia"), QStringLiteral("Attivita"), QStringLiteral("Visibilita")},
                  {QStringLiteral("Lettera"), QStringLiteral("Generale"), 0});
        Inserisci(QStringLiteral("Commesse"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("NrComme"), QStringLiteral("Anno"),
                   QStringLiteral("KeyWord")},
                  {1, QStringLiteral("12"), QStringLiteral("2007"), QStringLiteral("ponte")});
        const QDate giorno(2007, 3, 5), cartella(2007, 4, 1);
        // Years and numbers run against each other, so the two sort orders cannot be confused. In
        // the folder, 4-2007, 8-2006 and 2-2008 share one date: by number they come out 8, 4, 2,
        // by year 2008, 2007, 2006.
        const struct
        {
            int numero, anno;
            QDate data;
            bool inCartella;
        } documenti[] = {{5, 2006, giorno, false},    {3, 2007, giorno, false},    {9, 2006, giorno, false},
                         {1, 2008, QDate(), false},   {1, 2005, giorno.addDays(1), false},
                         {4, 2007, cartella, true},   {8, 2006, cartella, true},   {2, 2008, cartella, true}};
        // A counter of its own is needed because numero repeats: 1-2008 and 1-2005 are two
        // documents, and the protocol number ties each to its file.
        int protocollo = 0;
        for (const auto& d : documenti) {
            ++protocollo;
            Inserisci(QStringLiteral("TbDocumenti"),
                      {QStringLiteral("NrProtocollo"), QStringLiteral("Numero"), QStringLiteral("Anno"),
                       QStringLiteral("InOut"), QStringLiteral("DataRic"), QStringLiteral("NumeroCommessa"),
                       QStringLiteral("AnnoCommessa"), QStringLiteral("Mittente"), QStringLiteral("Oggetto"),
                       QStringLiteral("Tipologia"), QStringLiteral("Attivita")},
                      {protocollo, d.numero, d.anno, QStringLiteral("In"),
                       d.data.isValid() ? QVariant(d.data) : QVariant(QMetaType::fromType<QDate>()),
                       d.inCartella ? QVariant(QStringLiteral("12")) : Nullo,
                       QVariant(d.inCartella ? QStringLiteral("2007") : QString()), QStringLiteral("Ditta"),
                       QStringLiteral("oggetto"), QStringLiteral("Lettera"), QStringLiteral("Generale")});
            Inserisci(QStringLiteral("TbBinary"), {QStringLiteral("NrProtocollo"), QStringLiteral("Nome")},
                      {protocollo, QString::number(protocollo)});
            // Kind and state are the same for all the documents, so that in the personal view they
            // have no part in the order.
            Inserisci(QStringLiteral("DocInviati"),
                      {QStringLiteral("Utente"), QStringLiteral("Numero"), QStringLiteral("Anno"),
                       QStringLiteral("Tipo"), QStringLiteral("Stato"), QStringLiteral("Eliminato")},
                      {QStringLiteral("mrossi"), d.numero, d.anno, QStringLiteral("Per conoscenza"),
                       QStringLiteral("Letto"), 0});
        }
        UtenteCorrente = QStringLiteral("mrossi");
        Albero& albero = AlberoDocumenti();
        // The labels under a node, in the tree's order.
        auto sotto = [&albero](const QString& chiave) {
            QStringList etichette;
            const QTreeWidgetItem* nodo = albero.NodoDaChiave(chiave);
            // Without the node the loop does not run and the list stays empty, so the comparison
            // fails instead of reading a null pointer. Children are taken in the widget's order,
            // not by node number.
            for (int i = 0; nodo && i < nodo->childCount(); ++i)
                etichette << Albero::Chiave(nodo->child(i)).right(10);
            return etichette;
        };
        // The folder's key ends in "#IN12-2007".
        const QStringList accanto{QStringLiteral("#IN12-2007"), QStringLiteral("00001-2005"),
                                  QStringLiteral("00003-2007"), QStringLiteral("00009-2006"),
                                  QStringLiteral("00005-2006"), QStringLiteral("00001-2008")};
        for (bool estesa : {false, true}) {
            QVERIFY(albero.Popola(estesa ? Sql() : Personale(UtenteCorrente, 0), QStringLiteral("ATTIVI"),
                                  QStringLiteral("ricevuti"), estesa));
            QCOMPARE(sotto(DirIn), accanto);
            const QStringList nellaCartella =
                estesa ? QStringList{QStringLiteral("00002-2008"), QStringLiteral("00004-2007"),
                                     QStringLiteral("00008-2006")}
                       : QStringList{QStringLiteral("00008-2006"), QStringLiteral("00004-2007"),
                                     QStringLiteral("00002-2008")};
            QCOMPARE(sotto(QStringLiteral("#2#IN12-2007")), nellaCartella);
        }
    }

    // A failing statement leaves no half tree behind: the tree is empty and the user is told.
    void erroreLasciaAlberoVuoto_data() { RigheMotori(); }
    // The first call must succeed, so that there are nodes which the failing one has to clear
    // away.
    void erroreLasciaAlberoVuoto()
    {
        DATABASE_DELLA_RIGA();
        CaricaRegistro();
        UtenteCorrente = QStringLiteral("mrossi");
        Albero& albero = AlberoDocumenti();
        QVERIFY(albero.Popola(Personale(QStringLiteral("mrossi"), 0), QStringLiteral("ATTIVI"),
                              QStringLiteral("ricevuti"), false));
        // The directions come first and succeed; the folders' statement fails.
        QVERIFY(!albero.Popola(Sql(" T.ColonnaInesistente = 1"), QStringLiteral("ATTIVI"), QStringLiteral("ricevuti"),
                               false));
        QCOMPARE(albero.NumeroNodi(), 0);
        QCOMPARE(m_vg1.topLevelItemCount(), 0);
        // One failure gives one message, not one for each statement that could not run.
        QCOMPARE(m_dialoghi.mostrati.size(), 1);
        QCOMPARE(m_dialoghi.mostrati[0].titolo, TitoloErrore);
        QCOMPARE(m_dialoghi.mostrati[0].icona, Icona::Critica);
        QVERIFY(m_dialoghi.mostrati[0].testo.startsWith(QStringLiteral("Impossibile leggere l'elenco dei documenti.")));
        // The next search builds the tree again.
        QVERIFY(albero.Popola(Personale(QStringLiteral("mrossi"), 0), QStringLiteral("ATTIVI"),
                              QStringLiteral("ricevuti"), false));
        // The received view of mrossi again: the root, two directions, two folders and seven
        // documents.
        QCOMPARE(albero.NumeroNodi(), 12);
        QCOMPARE(albero.Nodo(1)->treeWidget(), &m_vg1);
    }
};

// Creates the application object before the test object, which is needed because the class holds a
// QTreeWidget as a member. The moc file is included after it because the class is declared in this
// source file and not in a header.
QTEST_MAIN(TestPopola)
#include "TestPopola.moc"
