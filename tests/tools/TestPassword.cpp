#include "data/Password.h"

#include <QTest>

class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    void hashVerificabile();
    void rifiuti_data();
    void rifiuti();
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

QTEST_GUILESS_MAIN(TestPassword)
#include "TestPassword.moc"
