/*
 * Qt Test program that stores files in database rows and extracts them again, on SQLite and on
 * PostgreSQL. The data functions choose the engine and the case; a test then creates its register
 * row or template, calls SalvaFileInTabella and EstraiFileDaCampo, and checks the bytes, the
 * columns, the messages shown and the number of large objects left. The tests share three things:
 * the connection CnPrincipale, the message recorder m_dialoghi and the global callback
 * OsservatoreBlocchi. That callback sees the blocks as they move, so tests use it to record sizes,
 * to throw in the middle of a file, or to start a second workstation at a known moment.
 */
#include "data/Dati.h"
#include "data/FileInTabella.h"
#include "data/Maniglie.h"
#include "data/Recordset.h"
#include "support/FileCasuale.h"
#include "support/Prova.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <QSqlDriver>

#include <sqlite3.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A register row; returns its NrProtocollo.
qint64 NuovoDocumento(int numero, int anno)
{
    Esegui(CnPrincipale, Sql("INSERT INTO TbDocumenti (Numero, Anno) VALUES (") + V(numero) + Sql(", ") +
                             V(anno) + Sql(")"));
    // The key is looked up by the pair just inserted, so a test must not use the same number and
    // year twice in its database or the lookup becomes ambiguous.
    return ValoreSingolo(CnPrincipale,
                         Sql("SELECT NrProtocollo AS Elem FROM TbDocumenti WHERE Numero = ") + V(numero) +
                             Sql(" AND Anno = ") + V(anno),
                         true)
        .toLongLong();
}

// Adds a template of type 'dot' without storing a file, and returns the key found through its
// Codice. A template store needs such a row to exist first; the modelli test covers the case where
// it does not.
qint64 NuovoModello(const QString& codice)
{
    Esegui(CnPrincipale, Sql("INSERT INTO tbModelli (Codice, Descrizione, TipoDoc, Accessibile) VALUES (") +
                             V(codice) + Sql(", 'Lettera', 'dot', 1)"));
    return ValoreSingolo(CnPrincipale,
                         Sql("SELECT NrProtocollo AS Elem FROM tbModelli WHERE Codice = ") + V(codice), true)
        .toLongLong();
}

// The statement must end just where the key belongs, as in "... WHERE NrProtocollo = ", because
// the value is appended to it. With no row the result is an invalid QVariant, whose text is empty,
// so a comparison with an expected text fails instead of reading past the end.
QVariant Colonna(const QString& sql, qint64 chiave)
{
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, Sql(sql) + V(chiave));
    return rs.Fine() ? QVariant() : rs.Valore(0);
}

// Counts instead of testing for presence: after a replacement the tests expect 1, so both a lost
// row and a duplicate show up.
int RigheBinary(qint64 nr)
{
    return ValoreSingolo(CnPrincipale,
                         Sql("SELECT count(*) AS Elem FROM TbBinary WHERE NrProtocollo = ") + V(nr), true)
        .toInt();
}

// Large objects left in the database (PostgreSQL), or -1 on SQLite where there are none.
int OggettiPostgres(Motore m)
{
    // The catalogue covers the whole database, not one document, so the expected number depends on
    // everything the test has stored so far. The fixed -1 lets a single comparison serve both
    // engines.
    if (m != Motore::PostgreSQL)
        return -1;
    return ValoreSingolo(CnPrincipale, Sql("SELECT count(*) AS Elem FROM pg_largeobject_metadata"), true)
        .toInt();
}

// A file that cannot be opened and one with other bytes both give false. It reads the whole file
// into memory, so it suits the short texts; the large files are compared through Impronta.
bool Contenuto(const QString& percorso, const QByteArray& atteso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) && f.readAll() == atteso;
}

// WriteOnly truncates what was there. With an empty text write returns 0, which equals the size,
// so this also creates the empty files that the refusal tests need.
bool ScriviTesto(const QString& percorso, const QByteArray& testo)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(testo) == testo.size();
}

// Reads one size from the process status and converts it from kB to bytes: for a line holding
// "VmRSS:" and then "5120 kB", the part after the colon is trimmed, cut at the first space and
// gives 5120 * 1024 = 5242880. The colon in the match keeps a name from matching a longer one. -1
// means that the file or the field is not there.
qint64 CampoStatus(const QByteArray& nome)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith(nome + ':'))
            return riga.mid(nome.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Resident memory from here to Crescita(): the kernel's high-water mark, reset at the start.
struct PiccoMemoria
{
    // Stays -1 when the mark could not be reset or the size could not be read; Disponibile() then
    // lets the caller skip the memory check instead of failing it.
    qint64 base = -1;
    PiccoMemoria()
    {
        // Writing 5 to clear_refs resets the peak to the present resident size. The write leaves
        // QFile's buffer at the latest when f goes out of scope at the end of the constructor, so
        // it is done before the measured call begins.
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly) && f.write("5") == 1)
            base = CampoStatus("VmRSS");
    }
    bool Disponibile() const { return base >= 0; }
    // Peak minus starting size: 40 MB at construction and a peak of 52 MB give 12 MB. Memory
    // already freed again still counts, because the kernel keeps the highest value.
    qint64 Crescita() const { return CampoStatus("VmHWM") - base; }
};

} // namespace

// Qt Test runs a slot once for each row made by the slot of the same name ending in _data, with
// init() before and cleanup() after each row. A new test therefore needs both slots if it must run
// on both engines.
class TestFileInTabella : public QObject
{
    Q_OBJECT

private:
    // Records the message boxes instead of leaving them to a user. Its list outlives a single
    // test, so the counts checked below hold because init() empties it before each row.
    DialoghiProva m_dialoghi;

private Q_SLOTS:
    void init()
    {
        m_dialoghi.Pulisci();
        OsservatoreBlocchi = nullptr;
    }
    // The callbacks installed by the tests capture local variables by reference, and a failing
    // QVERIFY returns at once, past the line that would remove them. Clearing here, which also
    // runs after a failure, keeps a later call from reaching variables that no longer exist.
    void cleanup() { OsservatoreBlocchi = nullptr; }

    void sequenzaBlocchi_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QList<qint64>>("attesa");
        // The remainder comes first and the full blocks of 32768 follow. An exact multiple has no
        // remainder block, and an empty file has no blocks at all.
        QTest::newRow("0") << qint64(0) << QList<qint64>{};
        QTest::newRow("1") << qint64(1) << QList<qint64>{1};
        QTest::newRow("32767") << qint64(32767) << QList<qint64>{32767};
        QTest::newRow("32768") << qint64(32768) << QList<qint64>{32768};
        QTest::newRow("32769") << qint64(32769) << QList<qint64>{1, 32768};
        QTest::newRow("65537") << qint64(65537) << QList<qint64>{1, 32768, 32768};
        // 100000 = 3 * 32768 + 1696, so the short block of 1696 leads and three full ones follow.
        QTest::newRow("100000") << qint64(100000) << QList<qint64>{1696, 32768, 32768, 32768};
    }
    void sequenzaBlocchi()
    {
        QFETCH(qint64, n);
        QFETCH(QList<qint64>, attesa);
        QCOMPARE(SequenzaBlocchi(n), attesa);
    }

    // Store and extract again: identical byte for byte, moved in the chunks of the rule both ways,
    // and the extraction replaces a longer old copy whole.
    void andataERitorno_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<qint64>("dimensione");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
            const QString nm = NomeMotore(m);
            // One byte below, at and above a block edge, plus the smallest file and one with many
            // blocks: 1000000 is a remainder of 16960 and then 30 full blocks.
            for (qint64 n : {qint64(1), qint64(32767), qint64(32768), qint64(32769), qint64(1000000)})
                QTest::newRow(qPrintable(nm + QStringLiteral(":TbBinary:") + QString::number(n)))
                    << m << QStringLiteral("TbBinary") << n;
            QTest::newRow(qPrintable(nm + QStringLiteral(":tbModelli:32769")))
                << m << QStringLiteral("tbModelli") << qint64(32769);
            // 200 MB is 6400 full blocks with no remainder. It is the size that switches on the
            // memory check in the test.
            QTest::newRow(qPrintable(nm + QStringLiteral(":TbBinary:200MB")))
                << m << QStringLiteral("TbBinary") << qint64(200) * 1024 * 1024;
        }
    }
    void andataERitorno()
    {
        QFETCH(QString, tabella);
        QFETCH(qint64, dimensione);
        DATABASE_DELLA_RIGA();
        const bool modello = tabella == QLatin1String("tbModelli");
        // The two tables need different rows beforehand: a template is its own row in tbModelli,
        // while the file of a document goes into TbBinary under the key of its register row.
        const qint64 chiave = modello ? NuovoModello(QStringLiteral("LET")) : NuovoDocumento(12, 2007);
        QVERIFY(chiave > 0);

        const QString origine = QDir(db.Cartella()).filePath(QStringLiteral("origine.bin"));
        const QString copia = QDir(db.Cartella()).filePath(QStringLiteral("copia.bin"));
        QVERIFY(ScriviFileCasuale(origine, dimensione, quint32(dimensione)));
        // The old copy is 70000 bytes longer than the file to extract. An extraction that
        // overwrote it without cutting it would leave that tail behind, and the size check below
        // would fail.
        QVERIFY(ScriviFileCasuale(copia, dimensione + 70000, 1));

        // Neither direction may hold the file in memory: a large file keeps the growth far below its size.
        // AddressSanitizer keeps freed memory in quarantine, so the growth says nothing there.
        const qint64 limiteMemoria = 64 * 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__)
        const bool grande = false;
#else
        // The limit is 64 MB and a file counts as large above 128 MB, so 1000000 bytes is left out
        // and 200 MB is measured. The wide gap keeps ordinary allocations of the process from
        // deciding the result.
        const bool grande = dimensione > 2 * limiteMemoria;
#endif
        QList<qint64> blocchi;
        // Room for all the block sizes is taken before the measurement starts, so that recording
        // them adds little to the measured growth.
        blocchi.reserve(SequenzaBlocchi(dimensione).size());
        OsservatoreBlocchi = [&](qint64 n) { blocchi << n; };
        // Built directly before the call it measures: memory taken earlier is part of the base,
        // while anything placed between the two would count as growth of the store.
        const PiccoMemoria memoriaSalva;
        QVERIFY2(SalvaFileInTabella(origine, QStringLiteral("pdf"), tabella, QString::number(chiave)),
                 qPrintable(m_dialoghi.UltimoMessaggio()));
        if (grande && memoriaSalva.Disponibile())
            QVERIFY2(memoriaSalva.Crescita() < limiteMemoria,
                     qPrintable(QString::number(memoriaSalva.Crescita())));
        QCOMPARE(m_dialoghi.mostrati.size(), 0);
        // Comparing the lists checks the order and the size of the blocks, not just their sum.
        QCOMPARE(blocchi, SequenzaBlocchi(dimensione));
        QCOMPARE(Colonna(QStringLiteral("SELECT TipoDoc FROM %1 WHERE NrProtocollo = ").arg(tabella), chiave)
                     .toString(),
                 QStringLiteral("pdf"));
        // Rows in TbBinary also get a name made from the register row, with the number padded to
        // five digits: 12 and 2007 give 00012-2007. Templates have no such check.
        if (!modello)
            QCOMPARE(
                Colonna(QStringLiteral("SELECT Nome FROM TbBinary WHERE NrProtocollo = "), chiave).toString(),
                QStringLiteral("00012-2007"));

        // The same callback stays installed for the extraction, so the sizes from the store must
        // go first or both runs would end up in one list.
        blocchi.clear();
        const PiccoMemoria memoriaEstrai;
        QVERIFY(EstraiFileDaCampo(CnPrincipale, tabella, chiave, copia));
        if (grande && memoriaEstrai.Disponibile())
            QVERIFY2(memoriaEstrai.Crescita() < limiteMemoria,
                     qPrintable(QString::number(memoriaEstrai.Crescita())));
        QCOMPARE(blocchi, SequenzaBlocchi(dimensione));
        QCOMPARE(QFileInfo(copia).size(), dimensione);
        QCOMPARE(Impronta(copia), Impronta(origine));
        // One object after a store and an extraction: reading the file back must not leave a
        // second one behind.
        if (motore == Motore::PostgreSQL)
            QCOMPARE(OggettiPostgres(motore), 1);
    }

    // An empty file is refused with the message of every refused file: false, and the document keeps its
    // row, its file and its type.
    void fileVuoto_data() { RigheMotori(); }
    void fileVuoto()
    {
        DATABASE_DELLA_RIGA();
        const qint64 nr = NuovoDocumento(7, 2007);
        const QDir dir(db.Cartella());
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("vecchio.doc")), "contenuto vecchio"));
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("vuoto.pdf")), {}));
        // The table is written here with a small t, unlike in the other tests; the store has to
        // accept both spellings.
        QVERIFY(SalvaFileInTabella(dir.filePath(QStringLiteral("vecchio.doc")), QStringLiteral("doc"),
                                   QStringLiteral("tbBinary"), QString::number(nr)));

        QVERIFY(!SalvaFileInTabella(dir.filePath(QStringLiteral("vuoto.pdf")), QStringLiteral("pdf"),
                                    QStringLiteral("tbBinary"), QString::number(nr)));
        // The first store must have been silent, so a count of 1 also shows that the refusal
        // reported itself once.
        QCOMPARE(m_dialoghi.mostrati.size(), 1);
        QCOMPARE(m_dialoghi.UltimoMessaggio(),
                 QStringLiteral("Errore imprevisto: Il file '%1' è vuoto e non è stato salvato.")
                     .arg(dir.filePath(QStringLiteral("vuoto.pdf"))));
        QCOMPARE(m_dialoghi.mostrati.first().titolo, QStringLiteral("Errore:"));
        QCOMPARE(m_dialoghi.mostrati.first().icona, Icona::Critica);
        QCOMPARE(RigheBinary(nr), 1);
        QCOMPARE(Colonna(QStringLiteral("SELECT TipoDoc FROM TbBinary WHERE NrProtocollo = "), nr).toString(),
                 QStringLiteral("doc"));
        QCOMPARE(Colonna(QStringLiteral("SELECT Nome FROM TbBinary WHERE NrProtocollo = "), nr).toString(),
                 QStringLiteral("00007-2007"));
        // Still one object: the old one was not removed, and the refused file left none of its
        // own.
        if (motore == Motore::PostgreSQL)
            QCOMPARE(OggettiPostgres(motore), 1);

        const QString uscita = dir.filePath(QStringLiteral("uscita.doc"));
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
        QVERIFY(Contenuto(uscita, "contenuto vecchio"));
    }

    // A symbolic link planted at the copy's name is replaced by the copy; its target stays as it was.
    void estrazioneSulCollegamento_data() { RigheMotori(); }
    void estrazioneSulCollegamento()
    {
        DATABASE_DELLA_RIGA();
        const qint64 nr = NuovoDocumento(9, 2007);
        const QDir dir(db.Cartella());
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("origine.doc")), "documento archiviato"));
        QVERIFY(SalvaFileInTabella(dir.filePath(QStringLiteral("origine.doc")), QStringLiteral("doc"),
                                   QStringLiteral("TbBinary"), QString::number(nr)));
        QVERIFY(dir.mkdir(QStringLiteral("archivio")));
        const QString bersaglio = dir.filePath(QStringLiteral("altrove.doc"));
        QVERIFY(ScriviTesto(bersaglio, "da non toccare"));
        const QString uscita = dir.filePath(QStringLiteral("archivio/00009-2007.doc"));
        // The output path now exists as a link to altrove.doc. Opening it for writing in the usual
        // way would follow the link and overwrite the target, which is why both files are checked
        // after the extraction.
        QVERIFY(QFile::link(bersaglio, uscita));

        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
        QVERIFY(!QFileInfo(uscita).isSymLink());
        QVERIFY(Contenuto(uscita, "documento archiviato"));
        QVERIFY(Contenuto(bersaglio, "da non toccare"));
    }

    // A second association replaces the first: one row, the new extension (stored as typed) and the new
    // content; on PostgreSQL the old large object is gone.
    void secondaAssociazione_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("estensione");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
            QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(":pdf"))) << m << QStringLiteral("pdf");
            // An apostrophe would end a text literal if the extension were pasted into the
            // statement as it is. This row and the next check that it is treated as a value: the
            // exact text must come back from TipoDoc.
            QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(":apostrofo")))
                << m << QStringLiteral("d'oc");
            QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(":istruzione")))
                << m << QStringLiteral("x'); DELETE --");
        }
    }
    void secondaAssociazione()
    {
        QFETCH(QString, estensione);
        DATABASE_DELLA_RIGA();
        const qint64 nr = NuovoDocumento(3, 2008);
        // A second document with its own file shows that replacing one file touches the row and
        // the object of that document alone.
        const qint64 altro = NuovoDocumento(4, 2008);
        const QDir dir(db.Cartella());
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("primo")), "primo file"));
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("secondo")), "secondo file, un po' più lungo"));
        QVERIFY(SalvaFileInTabella(dir.filePath(QStringLiteral("primo")), QStringLiteral("doc"),
                                   QStringLiteral("TbBinary"), QString::number(nr)));
        QVERIFY(SalvaFileInTabella(dir.filePath(QStringLiteral("primo")), QStringLiteral("doc"),
                                   QStringLiteral("TbBinary"), QString::number(altro)));

        QVERIFY(SalvaFileInTabella(dir.filePath(QStringLiteral("secondo")), estensione,
                                   QStringLiteral("TbBinary"), QString::number(nr)));
        QCOMPARE(m_dialoghi.mostrati.size(), 0);
        QCOMPARE(RigheBinary(nr), 1);
        QCOMPARE(Colonna(QStringLiteral("SELECT TipoDoc FROM TbBinary WHERE NrProtocollo = "), nr).toString(),
                 estensione);
        const QString uscita = dir.filePath(QStringLiteral("uscita"));
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
        QVERIFY(Contenuto(uscita, QByteArray("secondo file, un po' più lungo")));
        // The other document keeps its own file.
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), altro, uscita));
        QVERIFY(Contenuto(uscita, "primo file"));
        // Two objects, one for each document. A third would be the replaced file left behind; a
        // single one would mean that the other document had lost its file.
        if (motore == Motore::PostgreSQL)
            QCOMPARE(OggettiPostgres(motore), 2);
    }

    // Templates: the row must exist (false, no message, nothing added); an empty file is refused with a
    // message and leaves the template with its old file and type.
    void modelli_data() { RigheMotori(); }
    void modelli()
    {
        DATABASE_DELLA_RIGA();
        const QDir dir(db.Cartella());
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("modello.dot")), "modello"));
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("vuoto.dot")), {}));

        // The table is empty, so no row has the key 999. The result must say so through
        // RigaAssente(), which a caller can tell apart from an error that was shown to the user.
        QVERIFY(SalvaFileInTabella(dir.filePath(QStringLiteral("modello.dot")), QStringLiteral("dot"),
                                   QStringLiteral("tbModelli"), QStringLiteral("999"))
                    .RigaAssente());
        QCOMPARE(m_dialoghi.mostrati.size(), 0);
        QCOMPARE(ValoreSingolo(CnPrincipale, Sql("SELECT count(*) AS Elem FROM tbModelli"), true).toInt(), 0);
        // A store that finds no row must not leave a large object that nothing refers to.
        QCOMPARE(OggettiPostgres(motore), motore == Motore::PostgreSQL ? 0 : -1);

        const qint64 chiave = NuovoModello(QStringLiteral("FAX"));
        // The row was created as 'dot' and the store passes 'dotx', so the type read at the end
        // shows two things: this store did write it, and the refused one with 'ott' did not.
        QVERIFY(SalvaFileInTabella(dir.filePath(QStringLiteral("modello.dot")), QStringLiteral("dotx"),
                                   QStringLiteral("tbModelli"), QString::number(chiave)));
        const EsitoSalvataggio vuoto =
            SalvaFileInTabella(dir.filePath(QStringLiteral("vuoto.dot")), QStringLiteral("ott"),
                               QStringLiteral("tbModelli"), QString::number(chiave));
        // The result has three outcomes: true when stored, false with RigaAssente() for a missing
        // row, and false without it for an error. The empty file must give the last one, although
        // the row exists.
        QVERIFY(!vuoto && !vuoto.RigaAssente());
        QCOMPARE(m_dialoghi.mostrati.size(), 1);
        QVERIFY(m_dialoghi.UltimoMessaggio().startsWith(QStringLiteral("Errore imprevisto: ")));
        QVERIFY(m_dialoghi.UltimoMessaggio().endsWith(QStringLiteral("vuoto.dot' è vuoto e non è stato salvato.")));
        QCOMPARE(
            Colonna(QStringLiteral("SELECT TipoDoc FROM tbModelli WHERE NrProtocollo = "), chiave).toString(),
            QStringLiteral("dotx"));
        const QString uscita = dir.filePath(QStringLiteral("uscita.dot"));
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("tbModelli"), chiave, uscita));
        QVERIFY(Contenuto(uscita, "modello"));
    }

    // Failures while storing: the message, false, and the document keeps the file it had.
    void erroriDiSalvataggio_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QString>("inizioMessaggio");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL}) {
            QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(":file mancante")))
                << m << QStringLiteral("mancante.pdf") << QStringLiteral("TbBinary")
                << QStringLiteral("Errore imprevisto: Impossibile leggere il file");
            // This name is refused as a name, with a message about it. The next row has a
            // well-formed name for a table that does not exist, so its message is left to the rest
            // of the path and the test fixes just the common prefix.
            QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(":tabella non valida")))
                << m << QStringLiteral("nuovo.pdf") << QStringLiteral("TbBinary; DROP TABLE TbBinary")
                << QStringLiteral("Errore imprevisto: Il nome di tabella");
            QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(":tabella inesistente")))
                << m << QStringLiteral("nuovo.pdf") << QStringLiteral("TbNessuna")
                << QStringLiteral("Errore imprevisto: ");
            // The expected text is the one carried by the exception that the callback throws, so
            // this row also checks that an error raised between two blocks reaches the message.
            QTest::newRow(qPrintable(NomeMotore(m) + QStringLiteral(":errore a metà")))
                << m << QStringLiteral("grande.pdf") << QStringLiteral("TbBinary")
                << QStringLiteral("Errore imprevisto: interrotto");
        }
    }
    void erroriDiSalvataggio()
    {
        QFETCH(QString, file);
        QFETCH(QString, tabella);
        QFETCH(QString, inizioMessaggio);
        DATABASE_DELLA_RIGA();
        const qint64 nr = NuovoDocumento(9, 2007);
        const QDir dir(db.Cartella());
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("vecchio.doc")), "vecchio"));
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("nuovo.pdf")), "nuovo"));
        // Forty blocks, so that the twentieth call of the callback falls in the middle of the
        // file, with part of it already handled.
        QVERIFY(ScriviFileCasuale(dir.filePath(QStringLiteral("grande.pdf")), 40 * DimensioneBlocco, 3));
        QVERIFY(SalvaFileInTabella(dir.filePath(QStringLiteral("vecchio.doc")), QStringLiteral("doc"),
                                   QStringLiteral("TbBinary"), QString::number(nr)));
        int visti = 0;
        // Installed after the first store, whose block must not be counted. The other rows move
        // too few blocks to reach 20, so they fail for their own reason and not through this
        // exception.
        OsservatoreBlocchi = [&](qint64) {
            if (++visti == 20)
                throw std::runtime_error("interrotto");
        };

        QVERIFY(!SalvaFileInTabella(dir.filePath(file), QStringLiteral("pdf"), tabella, QString::number(nr)));
        OsservatoreBlocchi = nullptr;
        // The size is checked before first() is called, because taking the first element of an
        // empty list is not allowed.
        QCOMPARE(m_dialoghi.mostrati.size(), 1);
        const BoxMostrato box = m_dialoghi.mostrati.first();
        QVERIFY2(box.testo.startsWith(inizioMessaggio), qPrintable(box.testo));
        QCOMPARE(box.titolo, QStringLiteral("Errore:"));
        QCOMPARE(box.icona, Icona::Critica);

        QCOMPARE(Colonna(QStringLiteral("SELECT TipoDoc FROM TbBinary WHERE NrProtocollo = "), nr).toString(),
                 QStringLiteral("doc"));
        const QString uscita = dir.filePath(QStringLiteral("uscita"));
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
        QVERIFY(Contenuto(uscita, "vecchio"));
        QCOMPARE(RigheBinary(nr), 1);
        // The one object is that of the old file: what the interrupted store had begun to write
        // must be gone together with its row changes.
        QCOMPARE(OggettiPostgres(motore), motore == Motore::PostgreSQL ? 1 : -1);
    }

    // An extraction that cannot complete returns false and leaves the old copy as it was.
    void estrazioneFallita_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("caso");
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (const char* caso : {"cartella inesistente", "cartella non scrivibile", "errore a metà"})
                QTest::newRow(qPrintable(NomeMotore(m) + u':' + QString::fromUtf8(caso)))
                    << m << QString::fromUtf8(caso);
    }
    void estrazioneFallita()
    {
        QFETCH(QString, caso);
        MOTORE_DELLA_RIGA();
        // Root can write in a folder whatever its permissions say, so the extraction would succeed
        // and the case would prove nothing. The check stands before the database is created, so a
        // skipped row costs little.
        if (caso == QLatin1String("cartella non scrivibile") && geteuid() == 0)
            QSKIP("Come root ogni cartella è scrivibile");
        DatabaseProva db(motore);
        QVERIFY(db.Pronto());
        const qint64 nr = NuovoDocumento(5, 2007);
        const QDir dir(db.Cartella());
        const QString origine = dir.filePath(QStringLiteral("origine.bin"));
        // Four blocks, the 5 bytes first and then three full ones. An exception at the second call
        // therefore comes after the extraction has started and before it can have finished.
        QVERIFY(ScriviFileCasuale(origine, 3 * DimensioneBlocco + 5, 42));
        QVERIFY(SalvaFileInTabella(origine, QStringLiteral("bin"), QStringLiteral("TbBinary"),
                                   QString::number(nr)));

        QString uscita = dir.filePath(QStringLiteral("chiusa/uscita.bin"));
        int visti = 0;
        QVERIFY(dir.mkdir(QStringLiteral("chiusa")));
        QVERIFY(ScriviTesto(uscita, "copia precedente"));
        if (caso == QLatin1String("cartella inesistente")) {
            uscita = dir.filePath(QStringLiteral("manca/uscita.bin"));
        } else if (caso == QLatin1String("cartella non scrivibile")) {
            // Without write permission no file can be created or renamed in the folder, although
            // the old copy itself could still be overwritten. The extraction must fail here, so
            // rewriting the old copy in place would not pass this case.
            QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("chiusa")),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            OsservatoreBlocchi = [&](qint64) {
                if (++visti == 2)
                    throw std::runtime_error("interrotto");
            };
        }

        QVERIFY(!EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
        // Permission to write comes back here because the last extraction of the test goes into
        // this same folder.
        QFile::setPermissions(dir.filePath(QStringLiteral("chiusa")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(Contenuto(dir.filePath(QStringLiteral("chiusa/uscita.bin")), "copia precedente"));
        // Hidden files are listed too, so a temporary file left beside the old copy would be
        // noticed.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("chiusa"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("uscita.bin")});
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("manca"))));
        // Unlike a failed store, a failed extraction shows nothing; the caller learns of it
        // through the return value alone.
        QCOMPARE(m_dialoghi.mostrati.size(), 0);

        // The connection is still usable afterwards (no transaction or object left open).
        OsservatoreBlocchi = nullptr;
        // Set again because in the missing folder case the path pointed into manca, which still
        // does not exist.
        uscita = dir.filePath(QStringLiteral("chiusa/uscita.bin"));
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
        QCOMPARE(Impronta(uscita), Impronta(origine));
    }

    // A full disk: the extraction fails and leaves the old copy and nothing else, for copies small enough
    // to sit in a write buffer and for larger ones; once there is room again the same extraction works.
    void estrazioneSuDiscoPieno_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<qint64>("dimensione");
        // The sizes 16384 and 16385 lie on the two sides of the write buffer. A copy that fits in
        // it meets the full disk when the buffer is flushed, a longer one already while writing,
        // and both must be noticed before the old copy is replaced.
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (qint64 n : {qint64(100), qint64(16384), qint64(16385), qint64(200000)})
                QTest::newRow(qPrintable(NomeMotore(m) + u':' + QString::number(n))) << m << n;
    }
    void estrazioneSuDiscoPieno()
    {
        QFETCH(qint64, dimensione);
        DATABASE_DELLA_RIGA();
        const QDir dir(db.Cartella());
        DiscoProva disco;
        // Mounting needs rights that many machines do not grant, so the test is skipped there
        // instead of failing.
        if (!disco.Pronto())
            QSKIP("Montare un file system di prova non è permesso qui");
        const qint64 nr = NuovoDocumento(6, 2007);
        const QString origine = dir.filePath(QStringLiteral("origine.bin"));
        QVERIFY(ScriviFileCasuale(origine, dimensione, 7));
        QVERIFY(SalvaFileInTabella(origine, QStringLiteral("bin"), QStringLiteral("TbBinary"),
                                   QString::number(nr)));
        const QString uscita = QDir(disco.Cartella()).filePath(QStringLiteral("uscita.bin"));
        QVERIFY(ScriviTesto(uscita, "copia precedente"));
        // Two listings are needed: this one before the disk is filled, and a second one afterwards
        // that includes whatever Riempi() added. The failed extraction is compared with the
        // second, the freed disk with this one.
        const QStringList prima = QDir(disco.Cartella()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(disco.Riempi());
        const QStringList pieno = QDir(disco.Cartella()).entryList(QDir::Files | QDir::Hidden);

        QVERIFY(!EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
        QVERIFY(Contenuto(uscita, "copia precedente"));
        QCOMPARE(QDir(disco.Cartella()).entryList(QDir::Files | QDir::Hidden), pieno);
        QCOMPARE(m_dialoghi.mostrati.size(), 0);

        disco.Libera();
        QCOMPARE(QDir(disco.Cartella()).entryList(QDir::Files | QDir::Hidden), prima);
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
        QCOMPARE(Impronta(uscita), Impronta(origine));
    }

    // A file longer than SQLite can hold in a value is refused before anything changes, with its size
    // and the limit in the message; a file of exactly the stated limit is stored.
    void oltreIlLimiteSqlite_data()
    {
        QTest::addColumn<qint64>("limite"); // 0: the library's own
        QTest::addColumn<qint64>("oltre");  // bytes beyond the stated limit
        QTest::newRow("limite della libreria") << qint64(0) << qint64(1);
        QTest::newRow("limite ridotto, al limite") << qint64(200000) << qint64(0);
        QTest::newRow("limite ridotto, un byte oltre") << qint64(200000) << qint64(1);
    }
    void oltreIlLimiteSqlite()
    {
        QFETCH(qint64, limite);
        QFETCH(qint64, oltre);
        DatabaseProva db(Motore::SQLite);
        QVERIFY(db.Pronto());
        // SQLite keeps this limit for each connection, so it must be lowered on the handle of
        // CnPrincipale, the connection that the store uses.
        sqlite3* handle = ManigliaSqlite(CnPrincipale.Database());
        QVERIFY(handle);
        if (limite > 0)
            sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, int(limite));
        const QDir dir(db.Cartella());
        const qint64 nr = NuovoDocumento(8, 2007);
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("vecchio.doc")), "vecchio"));
        QVERIFY(SalvaFileInTabella(dir.filePath(QStringLiteral("vecchio.doc")), QStringLiteral("doc"),
                                   QStringLiteral("TbBinary"), QString::number(nr)));

        // The largest file the message states (found from a refusal one byte over it), then the case.
        const QString grande = dir.filePath(QStringLiteral("grande.pdf"));
        // For the library's own limit the file just gets its length through resize, without
        // writing or holding that many bytes; for the reduced limit real bytes are written.
        // WriteOnly truncates first, so the second call does not build on the first file.
        const auto prepara = [&](qint64 n) {
            QFile f(grande);
            return f.open(QIODevice::WriteOnly) && (limite == 0 ? f.resize(n) : f.write(QByteArray(n, 'a')) == n);
        };
        // A negative value changes nothing and returns the limit in force. Mind the name: here
        // motore is a number of bytes, while in the other tests it is the database engine.
        const qint64 motore = sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1);
        QVERIFY(prepara(motore + 1));
        QVERIFY(!SalvaFileInTabella(grande, QStringLiteral("pdf"), QStringLiteral("TbBinary"),
                                    QString::number(nr)));
        // The stated limit may be lower than that of the library, so it is taken from the message
        // instead of being assumed. One byte over the library's limit is sure to be refused.
        QCOMPARE(m_dialoghi.mostrati.size(), 1);
        static const QRegularExpression forma(
            QStringLiteral("^Errore imprevisto: Il file '.*grande\\.pdf' è di ([0-9.]+) byte: il database può "
                           "contenere file fino a ([0-9.]+) byte\\.$"));
        const QRegularExpressionMatch m = forma.match(m_dialoghi.UltimoMessaggio());
        QVERIFY2(m.hasMatch(), qPrintable(m_dialoghi.UltimoMessaggio()));
        // The message groups digits in the Italian way, 200001 as 200.001, so the same locale
        // writes the expected size and reads the stated limit. Text that cannot be read gives 0,
        // which the check on dichiarato rejects.
        const QLocale italiano(QLocale::Italian);
        QCOMPARE(m.captured(1), italiano.toString(motore + 1));
        const qint64 dichiarato = italiano.toLongLong(m.captured(2));
        QVERIFY(dichiarato > 0 && dichiarato <= motore);
        // Emptied so that the single message expected below is the one from the second refusal.
        m_dialoghi.Pulisci();

        QVERIFY(prepara(dichiarato + oltre));
        int blocchi = 0;
        OsservatoreBlocchi = [&](qint64) { ++blocchi; };
        const bool salvato =
            SalvaFileInTabella(grande, QStringLiteral("pdf"), QStringLiteral("TbBinary"), QString::number(nr));
        OsservatoreBlocchi = nullptr;
        const QString uscita = dir.filePath(QStringLiteral("uscita"));
        // This branch runs with the reduced limit alone, since the row for the library's own limit
        // asks for one byte more. It ends the test, because the checks below are about a refusal.
        if (oltre == 0) {
            QVERIFY2(salvato, qPrintable(m_dialoghi.UltimoMessaggio()));
            QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
            QCOMPARE(Impronta(uscita), Impronta(grande));
            return;
        }
        QVERIFY(!salvato);
        // No block was moved, so the file was refused by its size before any of it was read into
        // the database.
        QCOMPARE(blocchi, 0);
        QCOMPARE(m_dialoghi.mostrati.size(), 1);
        QVERIFY(forma.match(m_dialoghi.UltimoMessaggio()).hasMatch());
        QCOMPARE(Colonna(QStringLiteral("SELECT TipoDoc FROM TbBinary WHERE NrProtocollo = "), nr).toString(),
                 QStringLiteral("doc"));
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
        QVERIFY(Contenuto(uscita, "vecchio"));
    }

    // Two workstations store a file for the same document at once: the second waits for the first and
    // then replaces it; no message, one row, the second one's file.
    // After the server ended the session (a restart), storing and extracting a file open it again and
    // work as before: the transaction, the large-object calls and their prepared statements start on
    // the new session.
    void fileDopoSessioneInterrotta_data() { RigheMotori(); }
    void fileDopoSessioneInterrotta()
    {
        MOTORE_DELLA_RIGA();
        DatabaseProva db(motore);
        QVERIFY(db.Pronto());
        const qint64 nr = NuovoDocumento(8, 2007);
        const QDir dir(db.Cartella());
        const QString origine = dir.filePath(QStringLiteral("origine.pdf"));
        const QString copia = dir.filePath(QStringLiteral("copia.pdf"));
        QVERIFY(ScriviFileCasuale(origine, 3 * DimensioneBlocco + 11, 8));
        // One store and one extraction on the first session, so that whatever the connection
        // prepares and keeps for them belongs to the session that is ended next.
        QVERIFY(SalvaFileInTabella(origine, QStringLiteral("pdf"), QStringLiteral("TbBinary"), QString::number(nr)));
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, copia));

        QVERIFY(db.InterrompiSessione(CnPrincipale));
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, copia));
        QCOMPARE(Impronta(copia), Impronta(origine));
        // Ended a second time, because the extraction above has already opened a new session and
        // the store must meet a lost one as well.
        QVERIFY(db.InterrompiSessione(CnPrincipale));
        // Other length and other content than before, so the final comparison fails if the row
        // still holds the first file.
        QVERIFY(ScriviFileCasuale(origine, 2 * DimensioneBlocco + 3, 9));
        QVERIFY2(SalvaFileInTabella(origine, QStringLiteral("pdf"), QStringLiteral("TbBinary"), QString::number(nr)),
                 qPrintable(m_dialoghi.UltimoMessaggio()));
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, copia));
        QCOMPARE(Impronta(copia), Impronta(origine));
        QVERIFY(m_dialoghi.mostrati.isEmpty());
    }

    void dueMemorizzazioniInsieme_data() { RigheMotori(); }
    // The overlap is forced, not left to chance: the callback of the first store starts the second
    // one and then holds the first, with its transaction open, until the second is seen waiting.
    void dueMemorizzazioniInsieme()
    {
        DATABASE_DELLA_RIGA();
        const QDir dir(db.Cartella());
        const qint64 nr = NuovoDocumento(10, 2007);
        const QString primo = dir.filePath(QStringLiteral("primo.bin"));
        const QString secondo = dir.filePath(QStringLiteral("secondo.pdf"));
        QVERIFY(ScriviFileCasuale(primo, 5 * DimensioneBlocco, 1));
        QVERIFY(ScriviTesto(secondo, "il file della seconda postazione"));
        QVERIFY(ScriviTesto(dir.filePath(QStringLiteral("vecchio.doc")), "vecchio"));
        QVERIFY(SalvaFileInTabella(dir.filePath(QStringLiteral("vecchio.doc")), QStringLiteral("doc"),
                                   QStringLiteral("TbBinary"), QString::number(nr)));

        // Watches the other workstation from outside both transactions.
        Connessione osservatore(QStringLiteral("osservatore"));
        QVERIFY(ApriConnessione(osservatore, db.NomeDb(), db.Provider(), db.Stringa()));
        // Counts the sessions of this database that wait for a lock. It runs for PostgreSQL alone,
        // and on a third connection because the one in the middle of the store is busy.
        const auto inAttesa = [&] {
            return ValoreSingolo(osservatore,
                                 Sql("SELECT count(*) AS Elem FROM pg_stat_activity WHERE datname = "
                                     "current_database() AND wait_event_type = 'Lock'"),
                                 true)
                       .toInt() > 0;
        };

        // The second store starts while the first is half-way, from its own connection and thread.
        const std::thread::id principale = std::this_thread::get_id();
        std::atomic<bool> secondoRiuscito{false};
        std::thread altra;
        bool attesaVista = false;
        OsservatoreBlocchi = [&](qint64) {
            // The callback is global, so the second store calls it too, from its own thread. The
            // first test lets those calls pass before altra is looked at, so altra is used by the
            // main thread alone; the second makes the start happen once.
            if (std::this_thread::get_id() != principale || altra.joinable())
                return;
            altra = std::thread([&] {
                // Qt allows a database connection to be used just from the thread that created it,
                // so it is created, opened and closed in here. If it cannot be opened,
                // secondoRiuscito stays false and the test fails.
                Connessione seconda(QStringLiteral("seconda postazione"));
                if (ApriConnessione(seconda, db.NomeDb(), db.Provider(), db.Stringa()))
                    secondoRiuscito = SalvaFileInTabella(secondo, QStringLiteral("pdf"),
                                                         QStringLiteral("TbBinary"), QString::number(nr),
                                                         seconda);
                ChiudiConnessione(seconda);
            });
            if (motore == Motore::PostgreSQL) {
                QElapsedTimer t;
                t.start();
                // Gives up after 10 seconds, so a second store that does not wait makes the test
                // fail at attesaVista instead of hanging.
                while (!(attesaVista = inAttesa()) && t.elapsed() < 10000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                // SQLite shows no waiting writer; its busy timeout is far longer than this.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                attesaVista = true;
            }
        };
        const bool primoRiuscito = SalvaFileInTabella(primo, QStringLiteral("bin"), QStringLiteral("TbBinary"),
                                                      QString::number(nr));
        OsservatoreBlocchi = nullptr;
        // Joined before the first check: a failing QVERIFY returns, and destroying a thread that
        // is still joinable ends the whole process. The thread also uses local variables of this
        // function.
        if (altra.joinable())
            altra.join();
        ChiudiConnessione(osservatore);

        QVERIFY(primoRiuscito);
        QVERIFY(attesaVista);
        QVERIFY2(secondoRiuscito, qPrintable(m_dialoghi.UltimoMessaggio()));
        QCOMPARE(m_dialoghi.mostrati.size(), 0);
        // The second store commits last, so its type and content remain, with one row and, on
        // PostgreSQL, one object in all.
        QCOMPARE(RigheBinary(nr), 1);
        QCOMPARE(Colonna(QStringLiteral("SELECT TipoDoc FROM TbBinary WHERE NrProtocollo = "), nr).toString(),
                 QStringLiteral("pdf"));
        const QString uscita = dir.filePath(QStringLiteral("uscita"));
        QVERIFY(EstraiFileDaCampo(CnPrincipale, QStringLiteral("TbBinary"), nr, uscita));
        QVERIFY(Contenuto(uscita, "il file della seconda postazione"));
        QCOMPARE(OggettiPostgres(motore), motore == Motore::PostgreSQL ? 1 : -1);
    }

    // A document or template removed by another workstation around the store of its file. Removed
    // before, or while the store begins (the store waits for the removal), the store is refused as a
    // missing row, without a message; removed while the file is half-way, the removal waits for the
    // store and then takes the new file with the row. Either way nothing of it is left: no file row, no
    // large object.
    void rigaTolta_data()
    {
        QTest::addColumn<Motore>("motore");
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QString>("momento");
        // Two engines, two tables and three moments make twelve rows.
        for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
            for (const char* tabella : {"TbBinary", "tbModelli"})
                for (const char* momento : {"prima", "all'inizio", "a metà"})
                    QTest::newRow(qPrintable(NomeMotore(m) + u':' + QLatin1String(tabella) + u':' +
                                             QString::fromUtf8(momento)))
                        << m << QString::fromLatin1(tabella) << QString::fromUtf8(momento);
    }
    void rigaTolta()
    {
        QFETCH(QString, tabella);
        QFETCH(QString, momento);
        DATABASE_DELLA_RIGA();
        const bool modello = tabella == QLatin1String("tbModelli");
        const qint64 nr = modello ? NuovoModello(QStringLiteral("LET")) : NuovoDocumento(11, 2007);
        const QDir dir(db.Cartella());
        const QString vecchio = dir.filePath(QStringLiteral("vecchio.doc"));
        const QString nuovo = dir.filePath(QStringLiteral("nuovo.pdf"));
        QVERIFY(ScriviTesto(vecchio, "vecchio"));
        QVERIFY(ScriviFileCasuale(nuovo, 5 * DimensioneBlocco, 4));
        // The row starts with a file already stored, so the removal has an old large object to
        // clear as well as the new one.
        QVERIFY(SalvaFileInTabella(vecchio, QStringLiteral("doc"), tabella, QString::number(nr)));

        // The removal as the program makes it, in one transaction: a document's register row first, then
        // its file; a template's row, whose file goes with it.
        const auto togli = [&](Connessione& cn) {
            // The transaction is opened and confirmed by the caller. For a document this matters,
            // since its two deletions must take effect together.
            if (modello) {
                Esegui(cn, Sql("DELETE FROM tbModelli WHERE NrProtocollo = ") + V(nr));
            } else {
                Esegui(cn, Sql("DELETE FROM TbDocumenti WHERE NrProtocollo = ") + V(nr));
                Esegui(cn, Sql("DELETE FROM TbBinary WHERE NrProtocollo = ") + V(nr));
            }
        };
        // Until a statement of another connection waits for a lock (PostgreSQL shows it; SQLite shows no
        // waiting writer, and its busy timeout is far longer than the pause).
        const auto attendiBlocco = [&](const QString& nomeOsservatore) {
            // For SQLite the true is assumed and not observed: the pause just gives the other side
            // time to reach its wait.
            if (motore != Motore::PostgreSQL) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return true;
            }
            // Opened anew at each call, because this runs on the main thread in one case and on
            // the other workstation's thread in another. The caller passes the name so that the
            // connections stay distinct.
            Connessione osservatore(nomeOsservatore);
            bool visto = false;
            if (ApriConnessione(osservatore, db.NomeDb(), db.Provider(), db.Stringa())) {
                QElapsedTimer t;
                t.start();
                while (!(visto = ValoreSingolo(
                                     osservatore,
                                     Sql("SELECT count(*) AS Elem FROM pg_stat_activity WHERE datname = "
                                         "current_database() AND wait_event_type = 'Lock'"),
                                     true)
                                     .toInt() > 0) &&
                       t.elapsed() < 10000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ChiudiConnessione(osservatore);
            return visto;
        };

        // The other workstation, on its own connection and thread.
        std::atomic<bool> tolto{false}, attesaVista{false}, inCorso{false};
        std::thread altra;
        const auto altraPostazione = [&](bool attendeLoStore) {
            // attendeLoStore is copied because the parameter is gone as soon as altraPostazione
            // returns, while the thread still runs. The rest is taken by reference and lives until
            // the join further down.
            altra = std::thread([&, attendeLoStore] {
                Connessione seconda(QStringLiteral("altra postazione"));
                // An exception that leaves a thread function ends the process. A database error
                // becomes a warning here, tolto stays false, and the test fails with a normal
                // message.
                try {
                    if (ApriConnessione(seconda, db.NomeDb(), db.Provider(), db.Stringa())) {
                        Transazione t(seconda);
                        togli(seconda);
                        if (attendeLoStore) {
                            // Holds the removal open until the store waits for it.
                            inCorso = true;
                            attesaVista = attendiBlocco(QStringLiteral("osservatore della rimozione"));
                        }
                        t.Conferma();
                        tolto = true;
                    }
                } catch (const ErroreDatabase& e) {
                    qWarning("rimozione non riuscita: %s", qPrintable(e.Descrizione()));
                }
                // Set whatever happened above, so that after a failure the main thread does not
                // sit out its full 10 seconds.
                inCorso = true;
                ChiudiConnessione(seconda);
            });
        };

        const std::thread::id principale = std::this_thread::get_id();
        // The removal is complete before the store begins, so nobody has to wait; attesaVista is
        // set by hand to pass the common check.
        if (momento == QLatin1String("prima")) {
            Transazione t(CnPrincipale);
            togli(CnPrincipale);
            t.Conferma();
            tolto = attesaVista = true;
        } else if (momento == QLatin1String("all'inizio")) {
            altraPostazione(true);
            QElapsedTimer t;
            t.start();
            // Waits until the rows are deleted but not yet confirmed. A store begun earlier could
            // take its lock first, and the case would turn into the one where the removal waits.
            while (!inCorso && t.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            // Starts the removal at the first block and does not let the store go on until the
            // removal is blocked. False is passed because here the removal is the side that waits,
            // and it must confirm as soon as it gets through.
            OsservatoreBlocchi = [&](qint64) {
                if (std::this_thread::get_id() != principale || altra.joinable())
                    return;
                altraPostazione(false);
                attesaVista = attendiBlocco(QStringLiteral("osservatore dello store"));
            };
        }
        const EsitoSalvataggio esito =
            SalvaFileInTabella(nuovo, QStringLiteral("pdf"), tabella, QString::number(nr));
        OsservatoreBlocchi = nullptr;
        // When the removal came first no thread was started, and joining would be an error.
        if (altra.joinable())
            altra.join();

        QVERIFY(tolto);
        QVERIFY(attesaVista);
        QCOMPARE(m_dialoghi.mostrati.size(), 0);
        // Here the store held the row first, so it succeeds although the row is deleted straight
        // afterwards. In the other two cases the row is already gone when the store gets to it.
        if (momento == QStringLiteral("a metà"))
            QVERIFY(esito);
        else
            QVERIFY(esito.RigaAssente());
        QCOMPARE(
            ValoreSingolo(
                CnPrincipale,
                Sql(QStringLiteral("SELECT count(*) AS Elem FROM %1 WHERE NrProtocollo = ").arg(tabella)) +
                    V(nr),
                true)
                .toInt(),
            0);
        // Zero covers both files: the old one stored at the start and the new one, whether it was
        // refused or stored and then removed.
        QCOMPARE(OggettiPostgres(motore), motore == Motore::PostgreSQL ? 0 : -1);
    }
};

// Provides main() with the application object and runs the slots. The .moc file is included below
// because a class with Q_OBJECT that is defined in a .cpp needs its generated code in the same
// unit.
QTEST_MAIN(TestFileInTabella)
#include "TestFileInTabella.moc"
