// The decisions of the registration steps, state by state, without a window or a database.

#include "registration/ControlloProcesso.h"

#include <QTest>

// Table-driven checks of two value functions, DecisioneProcesso and ColoriVisibilita. Each slot
// ending in _data fills the rows, and the slot of the same name then runs once per row, fetching
// the columns by name. Expected lamps and controls are kept as short strings and decoded into
// optionals just before the comparison, where an empty optional means that the control is left as
// it was. The inputs for which no decision exists have a table of their own, which expects an
// empty result.
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// Typed quint32 because QCOMPARE needs both sides of the same type and the lamp fields of the
// outcome are optional quint32 values.
constexpr quint32 g = LampadaSpenta, b = LampadaDaFare, c = LampadaFatta;

// One expected outcome, written like a row of the decision table: lamps "PCAT" as g/b/c letters or
// "----", then the controls as '1' on, '0' off, '-' unchanged, in the order
// fields, shortcuts, model, compose, reserve, scan, associate, transmit.
struct Atteso
{
    // Number of the rule that must have decided. Several cases may share one: the three
    // "Prenotato" cases all expect 3.
    int riga;
    // Four characters, read by index: "gcbg" means reservation off, composition done, association
    // to do, transmission off.
    const char* lampade;
    // Must hold eight characters, since the test reads indexes 0 to 7. "11-----0" turns fields and
    // shortcuts on, transmit off and leaves the five between them alone.
    const char* controlli;
    bool nera = false;
};

// Letters other than g, b and c give an empty optional, so "----" expects four lamps that the
// decision does not touch.
std::optional<quint32> Lampada(char l)
{
    switch (l) {
    case 'g':
        return g;
    case 'b':
        return b;
    case 'c':
        return c;
    default:
        return std::nullopt;
    }
}

std::optional<bool> Stato(char s)
{
    if (s == '-')
        return std::nullopt;
    return s == '1';
}

} // namespace

class TestControlloProcesso : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decisione_data()
    {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<bool>("completo");
        QTest::addColumn<bool>("segreteria");
        QTest::addColumn<bool>("ingresso");
        QTest::addColumn<bool>("autore");
        QTest::addColumn<int>("riga");
        QTest::addColumn<QString>("lampade");
        QTest::addColumn<QString>("controlli");
        QTest::addColumn<bool>("nera");
        // The values must be streamed in the order in which the columns were added above, because
        // QtTest matches them by position and type.
        const auto riga = [](const char* nome, const char* stato, bool completo, bool segreteria, bool ingresso,
                             bool autore, Atteso a) {
            QTest::newRow(nome) << QString::fromUtf8(stato) << completo << segreteria << ingresso << autore << a.riga
                                << QString::fromLatin1(a.lampade) << QString::fromLatin1(a.controlli) << a.nera;
        };
        riga("compilato incompleto", "Compilato", false, false, false, false, {1, "gggg", "1-000000"});
        riga("compilato completo", "Compilato", true, false, false, false, {2, "bggg", "1-001000"});
        // The three "Prenotato" cases show what the flags change under one rule: an incoming
        // document loses model and compose ("1111" becomes "1100"), and the secretariat gains scan
        // and associate and sees the association lamp as to do.
        riga("prenotato uscita", "Prenotato", true, false, false, false, {3, "gbgg", "11110000", true});
        riga("prenotato ingresso", "Prenotato", true, false, true, false, {3, "gbgg", "11000000", true});
        riga("prenotato segreteria", "Prenotato", true, true, true, false, {3, "gbbg", "11000110", true});
        riga("composto", "Composto", true, false, false, false, {4, "gcbg", "11110010"});
        riga("composto segreteria", "Composto", true, true, false, false, {4, "gcbg", "11110110"});
        riga("scansionato", "Scansionato", true, true, true, false, {5, "gcbg", "11010110"});
        riga("associato", "Associato", true, false, false, false, {6, "gccb", "10010011"});
        riga("distribuito", "Distribuito", true, false, false, false, {7, "gggg", "00000000"});
        // From here on the lamps stay untouched. Among the recompiled states, only the author with
        // complete data also gets associate; another user gets transmit alone.
        riga("ricompilato incompleto", "Ri-Compilato", false, false, false, true, {8, "----", "11-----0"});
        riga("ricompilato autore", "Ri-Compilato", true, false, false, true, {9, "----", "11----11"});
        riga("riassociato altro utente", "Riassociato", true, false, false, false, {9, "----", "11-----1"});
        riga("annullato", "Annullato", true, false, false, false, {10, "----", "00-----0"});
        riga("eliminato", "Eliminato", true, false, false, false, {10, "----", "00-----0"});
        riga("ridistribuito", "Ri-distribuito", true, false, false, false, {10, "----", "00-----0"});
    }

    void decisione()
    {
        QFETCH(QString, stato);
        QFETCH(bool, completo);
        QFETCH(bool, segreteria);
        QFETCH(bool, ingresso);
        QFETCH(bool, autore);
        QFETCH(int, riga);
        QFETCH(QString, lampade);
        QFETCH(QString, controlli);
        QFETCH(bool, nera);

        const std::optional<EsitoProcesso> e = DecisioneProcesso({stato, completo, segreteria, ingresso, autore});
        // Ends the slot when no rule was found, so the dereferences below always have a value.
        QVERIFY(e);
        QCOMPARE(e->riga, riga);
        const std::optional<quint32> luci[] = {e->prenotazione, e->composizione, e->associazione, e->trasmissione};
        // Whole optionals are compared, so an unchanged lamp does not pass for one that is
        // switched off.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(luci[i], Lampada(lampade.at(i).toLatin1()));
        const std::optional<bool> stati[] = {e->campi,   e->scorciatoie, e->modello, e->componi,
                                             e->prenota, e->scansiona,   e->associa, e->trasmetti};
        // The printed number is the position in the string: a failure showing 5 concerns scan.
        for (int i = 0; i < 8; ++i)
            QVERIFY2(stati[i] == Stato(controlli.at(i).toLatin1()), qPrintable(QString::number(i)));
        QCOMPARE(e->etichettaNera, nera);
    }

    // States for which no rule holds leave every control as it was.
    void nessunaRegola_data()
    {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<bool>("completo");
        // Near misses of valid cases: the right state with incomplete data, states without a rule,
        // an empty state and a different letter case, which shows that the state name is matched
        // exactly.
        QTest::newRow("prenotato senza destinatari") << QStringLiteral("Prenotato") << false;
        QTest::newRow("associato incompleto") << QStringLiteral("Associato") << false;
        QTest::newRow("salvato") << QStringLiteral("Salvato") << true;
        QTest::newRow("post-salvato") << QStringLiteral("Post-Salvato") << true;
        QTest::newRow("senza riga") << QString() << true;
        QTest::newRow("maiuscole diverse") << QStringLiteral("compilato") << true;
        QTest::newRow("ridistribuito incompleto") << QStringLiteral("Ri-distribuito") << false;
    }

    void nessunaRegola()
    {
        QFETCH(QString, stato);
        QFETCH(bool, completo);
        // Secretariat and author are both set, so the missing rule cannot be put down to missing
        // rights.
        QVERIFY(!DecisioneProcesso({stato, completo, true, false, true}));
    }

    void coloriVisibilita_data()
    {
        QTest::addColumn<qint64>("livello");
        QTest::addColumn<quint32>("sfondo");
        QTest::addColumn<quint32>("testo");
        // Red sits in the lowest byte, so 0x0000FF is red and 0x00FFFF yellow. The casts are
        // needed because each value must have exactly the type of its column.
        QTest::newRow("1 rosso") << qint64(1) << quint32(0x0000FF) << quint32(0x000000);
        QTest::newRow("2 giallo") << qint64(2) << quint32(0x00FFFF) << quint32(0x0000FF);
        QTest::newRow("3 verde") << qint64(3) << quint32(0x00C000) << quint32(0x0000FF);
        // Levels on either side of 1 to 3 share one fallback pair of colours.
        QTest::newRow("0 coppia ignota") << qint64(0) << quint32(0x80000004) << quint32(0x0000FF);
        QTest::newRow("4") << qint64(4) << quint32(0x80000004) << quint32(0x0000FF);
    }

    void coloriVisibilita()
    {
        QFETCH(qint64, livello);
        QFETCH(quint32, sfondo);
        QFETCH(quint32, testo);
        const ColoriEtichetta colori = ColoriVisibilita(livello);
        QCOMPARE(colori.sfondo, sfondo);
        QCOMPARE(colori.testo, testo);
    }
};

// No application object is created, which is enough for functions on plain values. The moc file is
// included after the class because its code needs the full definition.
QTEST_APPLESS_MAIN(TestControlloProcesso)
#include "TestControlloProcesso.moc"
