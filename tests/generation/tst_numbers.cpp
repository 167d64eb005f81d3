#include "generation/NumberHelpers.h"

#include <QTest>

#include <set>

using namespace tw;

class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    void gcdCases_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("12, 18") << 12.0 << 18.0 << qint64(6);
        QTest::newRow("0, 7") << 0.0 << 7.0 << qint64(7);
        QTest::newRow("7, 0") << 7.0 << 0.0 << qint64(7);
        QTest::newRow("0, 0 is 1") << 0.0 << 0.0 << qint64(1);
        QTest::newRow("5, 1") << 5.0 << 1.0 << qint64(1);
        QTest::newRow("coprime") << 4.0 << 9.0 << qint64(1);
        QTest::newRow("equal") << 100.0 << 100.0 << qint64(100);
        QTest::newRow("halves round to even") << 12.5 << 18.0 << qint64(6);
        QTest::newRow("rounded up") << 11.5 << 18.0 << qint64(6);
    }
    void gcdCases()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(qint64, expected);
        QCOMPARE(gcd(a, b), expected);
    }

    void lcmCases_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("1, 1") << qint64(1) << qint64(1) << qint64(1);
        QTest::newRow("1, 6") << qint64(1) << qint64(6) << qint64(6);
        QTest::newRow("4, 6") << qint64(4) << qint64(6) << qint64(12);
        QTest::newRow("2, 2") << qint64(2) << qint64(2) << qint64(2);
        QTest::newRow("7, 7") << qint64(7) << qint64(7) << qint64(7);
        QTest::newRow("99, 100") << qint64(99) << qint64(100) << qint64(9900);
    }
    void lcmCases()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, expected);
        QCOMPARE(lcm(a, b), expected);
    }

    void lcmOfZeroFails()
    {
        QVERIFY_THROWS_EXCEPTION(GenerationError, lcm(0, 5));
        QVERIFY_THROWS_EXCEPTION(GenerationError, lcm(5, 0));
    }

    void numberTexts()
    {
        QCOMPARE(numberText(0), QStringLiteral(" 0"));
        QCOMPARE(numberText(3), QStringLiteral(" 3"));
        QCOMPARE(numberText(-4), QStringLiteral("-4"));
        QCOMPARE(digits(0), QStringLiteral("0"));
        QCOMPARE(digits(12), QStringLiteral("12"));
    }

    void randomFromNeverDrawsTheTopUnlessEqual()
    {
        Random random(1);
        std::set<qint64> seen;
        for (int i = 0; i < 20000; ++i) {
            const qint64 v = random.randomFrom(1, 10);
            QVERIFY(v >= 1 && v <= 9);
            seen.insert(v);
            QCOMPARE(random.randomFrom(5, 5), qint64(5));
            const float r = random.randomUnit();
            QVERIFY(r >= 0.0f && r < 1.0f);
        }
        QCOMPARE(seen.size(), std::size_t(9)); // every value below the top turns up
    }

    void seededSequencesRepeatAndReseedingNeverRestarts()
    {
        Random a(42);
        Random b(42);
        QList<qint64> first;
        for (int i = 0; i < 50; ++i) {
            a.reseedFromClock();
            b.reseedFromClock();
            const qint64 x = a.randomFrom(0, 1000000);
            QCOMPARE(b.randomFrom(0, 1000000), x);
            first << x;
        }
        // The same clock tick again and again must not give the same draws again and again.
        QVERIFY(std::set<qint64>(first.begin(), first.end()).size() > 45);

        Random c(7, [] { return std::uint64_t(1234); });
        c.reseedFromClock();
        const qint64 one = c.randomFrom(0, 1000000);
        c.reseedFromClock();
        QVERIFY(c.randomFrom(0, 1000000) != one);
        QVERIFY(Random(43).randomFrom(0, 1000000) != Random(42).randomFrom(0, 1000000));
    }

    void clockSeededGeneratorsDiffer()
    {
        Random a;
        Random b;
        QVERIFY(a.randomFrom(0, 1e9) != b.randomFrom(0, 1e9) || a.randomFrom(0, 1e9) != b.randomFrom(0, 1e9));
    }
};

QTEST_MAIN(TestNumbers)
#include "tst_numbers.moc"
