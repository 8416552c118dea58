#include "platform/Scanner.h"
#include "platform/ScritturaFile.h"
#include "support/Prova.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

QByteArray Contenuto(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(illeggibile)");
}

} // namespace

class TestScritturaFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On a full disk the write fails with a reason and the old file stays whole, for contents that fit
    // Qt's 16 KiB write buffer as well as larger ones; with room again the same write succeeds.
    void discoPieno_data()
    {
        QTest::addColumn<int>("byte");
        for (int n : {1, 100, 16 * 1024 - 1, 16 * 1024, 16 * 1024 + 1, 100 * 1024})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void discoPieno()
    {
        QFETCH(int, byte);
        DiscoProva disco;
        if (!disco.Pronto())
            QSKIP("Impossibile montare un tmpfs di prova (serve root): prova del disco pieno saltata");
        const QString percorso = disco.Cartella() + QStringLiteral("/config.cfg");
        const QByteArray vecchio("ProviderDovi = SQLite\r\n");
        QVERIFY(ScriviFileIntero(percorso, vecchio));
        QVERIFY(disco.Riempi());

        const QByteArray nuovo(byte, 'n');
        QString motivo;
        QVERIFY(!ScriviFileIntero(percorso, nuovo, &motivo));
        QVERIFY(!motivo.isEmpty());
        QCOMPARE(Contenuto(percorso), vecchio);
        // No temporary copy is left behind to hold the space.
        QCOMPARE(QDir(disco.Cartella()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral(".riempitivo"), QStringLiteral("config.cfg")}));

        disco.Libera();
        QVERIFY(ScriviFileIntero(percorso, nuovo, &motivo));
        QCOMPARE(Contenuto(percorso), nuovo);
    }

    // A scanned page goes through the same checks: on a full disk the old page stays.
    void paginaSuDiscoPieno()
    {
        DiscoProva disco;
        if (!disco.Pronto())
            QSKIP("Impossibile montare un tmpfs di prova (serve root): prova del disco pieno saltata");
        const QString percorso = disco.Cartella() + QStringLiteral("/pagina.tif");
        QVERIFY(ScriviFileIntero(percorso, "vecchia pagina"));
        QVERIFY(disco.Riempi());
        QImage pagina(64, 64, QImage::Format_RGB32);
        pagina.fill(Qt::white);
        QString motivo;
        QVERIFY(!ScriviTiff(pagina, percorso, &motivo));
        QVERIFY(!motivo.isEmpty());
        QCOMPARE(Contenuto(percorso), QByteArray("vecchia pagina"));
        disco.Libera();
        QVERIFY2(ScriviTiff(pagina, percorso, &motivo), qPrintable(motivo));
        QCOMPARE(QImage(percorso).size(), pagina.size());
    }

    void cartellaMancante()
    {
        QString motivo;
        QVERIFY(!ScriviFileIntero(QStringLiteral("/nonesiste-dovi/config.cfg"), "x", &motivo));
        QVERIFY(!motivo.isEmpty());
    }
};

QTEST_MAIN(TestScritturaFile)
#include "TestScritturaFile.moc"
