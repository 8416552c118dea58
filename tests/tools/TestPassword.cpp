#include "data/Password.h"

#include <QRegularExpression>
#include <QTest>

#include <sodium.h>

class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    void hashVerificabile();
    void rifiuti_data();
    void rifiuti();
    void costo_data();
    void costo();
};

void TestPassword::hashVerificabile()
{
    const QString password = QStringLiteral("Città-42 segreta");
    const QString hash = HashPassword(password);
    QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!hash.contains(password));
    QVERIFY(VerificaPassword(password, hash));
    // A fresh salt every time: equal passwords do not give equal hashes.
    const QString altro = HashPassword(password);
    QVERIFY(altro != hash);
    QVERIFY(VerificaPassword(password, altro));
}

void TestPassword::rifiuti_data()
{
    QTest::addColumn<QString>("digitata");
    QTest::addColumn<QString>("memorizzata"); // "#" stands for the hash of "Città-42 segreta"

    QTest::newRow("maiuscole diverse") << QStringLiteral("città-42 SEGRETA") << QStringLiteral("#");
    QTest::newRow("vuota") << QString() << QStringLiteral("#");
    QTest::newRow("spazio in più") << QStringLiteral("Città-42 segreta ") << QStringLiteral("#");
    QTest::newRow("nessuna impronta") << QStringLiteral("Città-42 segreta") << QString();
    QTest::newRow("vuota e nessuna impronta") << QString() << QString();
    // A password kept in clear is not an argon2id hash and never matches, not even itself.
    QTest::newRow("in chiaro") << QStringLiteral("Città-42 segreta") << QStringLiteral("Città-42 segreta");
    QTest::newRow("impronta troncata") << QStringLiteral("Città-42 segreta") << QStringLiteral("#troncata");
    QTest::newRow("troppo lunga") << QStringLiteral("Città-42 segreta") << QStringLiteral("#lunga");
}

void TestPassword::rifiuti()
{
    QFETCH(QString, digitata);
    QFETCH(QString, memorizzata);
    static const QString hash = HashPassword(QStringLiteral("Città-42 segreta"));
    if (memorizzata == QLatin1String("#"))
        memorizzata = hash;
    else if (memorizzata == QLatin1String("#troncata"))
        memorizzata = hash.left(hash.size() - 5);
    else if (memorizzata == QLatin1String("#lunga"))
        memorizzata = hash + QString(200, QLatin1Char('x'));
    QVERIFY(!VerificaPassword(digitata, memorizzata));
}

void TestPassword::costo_data()
{
    QTest::addColumn<qulonglong>("tempo");
    QTest::addColumn<QString>("parametri"); // written over the hash's own, empty: as computed
    QTest::addColumn<bool>("accettata");
    // Hashes of the right password, cheap in memory so the test stays quick.
    QTest::newRow("più forte, nel margine") << qulonglong(4) << QString() << true;
    QTest::newRow("tempo oltre il margine") << qulonglong(100) << QString() << false;
    QTest::newRow("tempo enorme") << qulonglong(1) << QStringLiteral("m=8,t=4294967295,p=1") << false;
    QTest::newRow("4 GiB di memoria") << qulonglong(1) << QStringLiteral("m=4194304,t=1,p=1") << false;
    QTest::newRow("più corsie") << qulonglong(1) << QStringLiteral("m=16,t=1,p=2") << false;
}

// A stored hash whose cost lies beyond what the program uses is refused without computing it, even
// for the right password: checking one would hold the login for seconds or for ever.
void TestPassword::costo()
{
    QFETCH(qulonglong, tempo);
    QFETCH(QString, parametri);
    QFETCH(bool, accettata);
    const QByteArray password = "Città-42 segreta";
    char hash[crypto_pwhash_STRBYTES];
    QCOMPARE(crypto_pwhash_str(hash, password.constData(), static_cast<unsigned long long>(password.size()), tempo,
                               crypto_pwhash_MEMLIMIT_MIN),
             0);
    QString memorizzata = QString::fromLatin1(hash);
    if (!parametri.isEmpty())
        memorizzata.replace(QRegularExpression(QStringLiteral("m=\\d+,t=\\d+,p=\\d+")), parametri);
    QCOMPARE(VerificaPassword(QString::fromUtf8(password), memorizzata), accettata);
}

QTEST_GUILESS_MAIN(TestPassword)
#include "TestPassword.moc"
