// The draw shared by the fill-in and value-matching worksheets, and the check that decides before it
// whether the settings admit a whole worksheet.

#include "SheetFixture.h"

#include "generation/Feasibility.h"
#include "generation/generators/EquivalentFractions.h"

#include <QSet>
#include <QTest>

#include <set>

using namespace tw;
using namespace tw::test;

Q_DECLARE_METATYPE(tw::ActivityType)

namespace {

ActivitySettings settingsFor(ActivityType type, int numeratorMin, int numeratorMax, int denominatorMin,
                             int denominatorMax, bool wholeNumbers, int count)
{
    ActivitySettings s;
    s.startPass(type);
    s.numeratorMin = numeratorMin;
    s.numeratorMax = numeratorMax;
    s.denominatorMin = denominatorMin;
    s.denominatorMax = std::int16_t(denominatorMax);
    s.includeWholeNumbers = wholeNumbers;
    s.questionCount = std::int16_t(count);
    return s;
}

} // namespace

class TestEquivalentFractions : public QObject {
    Q_OBJECT

private slots:
    void lowerHalfValuesAreWhatTheDrawGives_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("1 to 20") << 1 << 20 << 1 << 10; // span 9.5
        QTest::newRow("1 to 21") << 1 << 21 << 1 << 10; // span 10: r < 1 never reaches 11
        QTest::newRow("0 to 2: only 0") << 0 << 2 << 0 << 0;
        QTest::newRow("0 to 3") << 0 << 3 << 0 << 1;
        QTest::newRow("a single value") << 5 << 5 << 5 << 5;
        QTest::newRow("1 to 2") << 1 << 2 << 1 << 1;
        QTest::newRow("0 to 100") << 0 << 100 << 0 << 49;
    }
    void lowerHalfValuesAreWhatTheDrawGives()
    {
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, first);
        QFETCH(int, last);

        const std::vector<std::int64_t> values = lowerHalfValues(low, high);
        QCOMPARE(values.front(), first);
        QCOMPARE(values.back(), last);
        QCOMPARE(qsizetype(values.size()), last - first + 1);

        Random random(7);
        std::set<std::int64_t> drawn;
        for (int i = 0; i < 20000; ++i)
            drawn.insert(drawFromLowerHalf(random, low, high));
        QCOMPARE(std::vector<std::int64_t>(drawn.begin(), drawn.end()), values);
    }

    void feasibility_data()
    {
        QTest::addColumn<ActivityType>("type");
        QTest::addColumn<int>("numeratorMin");
        QTest::addColumn<int>("numeratorMax");
        QTest::addColumn<int>("denominatorMin");
        QTest::addColumn<int>("denominatorMax");
        QTest::addColumn<bool>("wholeNumbers");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");

        const QString onlyZero =
            QStringLiteral("The first fraction of each problem takes its numerator from the lower half of "
                           "the numerator range, "
                           "and from 0 to 2 that holds only 0. Please raise the highest numerator.");
        const QString tooFew =
            QStringLiteral("These number ranges give only %1 first fractions of different value, and the "
                           "worksheet asks for %2 "
                           "problems. Please choose fewer problems or wider number ranges.");
        const QString numeratorsTooBig = QStringLiteral(
            "Each problem multiplies its first fraction by at least 5, and with first numerators from 5 to "
            "12 "
            "every second numerator would be greater than 21. Please lower the lowest numerator or raise the "
            "highest numerator.");
        const QString denominatorsTooBig =
            QStringLiteral("Each problem multiplies its first fraction by at least 2, and with first "
                           "denominators from 15 to 17 "
                           "every second denominator would be greater than 21. Please lower the lowest "
                           "denominator or raise the "
                           "highest denominator.");
        const QString noProperFraction =
            QStringLiteral("Without whole numbers and improper fractions every first fraction is at most 1, "
                           "and none from these "
                           "ranges can be multiplied by 10 or more and stay within them. Please choose lower "
                           "numerators or higher "
                           "denominators, or include whole numbers and improper fractions.");

        for (const ActivityType type : {ActivityType::FractionFillIn, ActivityType::ValueMatching}) {
            const char *name = type == ActivityType::FractionFillIn ? "fill-in" : "matching";
            QTest::addRow("%s: wizard defaults, 25 problems", name)
                << type << 1 << 20 << 1 << 20 << false << 25 << QString();
            QTest::addRow("%s: 26 problems", name)
                << type << 1 << 20 << 1 << 20 << false << 26
                << QStringLiteral("There is a limit of 25 problems for a this worksheet.");
            QTest::addRow("%s: lower half holds only 0", name)
                << type << 0 << 2 << 1 << 20 << false << 5 << onlyZero;
            QTest::addRow("%s: ... and no problems asked for", name)
                << type << 0 << 2 << 1 << 20 << false << 0 << QString();
            QTest::addRow("%s: 1/1 to 1/10 give ten values", name)
                << type << 0 << 3 << 1 << 20 << false << 10 << QString();
            QTest::addRow("%s: not eleven", name)
                << type << 0 << 3 << 1 << 20 << false << 11 << tooFew.arg(10).arg(11);
            QTest::addRow("%s: numerators 5 to 20, no multiplier fits", name)
                << type << 5 << 20 << 1 << 20 << false << 1 << numeratorsTooBig;
            QTest::addRow("%s: denominators 15 to 20", name)
                << type << 1 << 20 << 15 << 20 << false << 1 << denominatorsTooBig;
            QTest::addRow("%s: no proper fraction fits", name)
                << type << 10 << 100 << 1 << 20 << false << 1 << noProperFraction;
            QTest::addRow("%s: ... but 10/1 and 10/2 with whole numbers", name)
                << type << 10 << 100 << 1 << 20 << true << 2 << QString();
            QTest::addRow("%s: ... and no third", name)
                << type << 10 << 100 << 1 << 20 << true << 3 << tooFew.arg(2).arg(3);
            QTest::addRow("%s: 1/1 and 1/2 only", name)
                << type << 1 << 4 << 1 << 4 << false << 3 << tooFew.arg(2).arg(3);
            // The second fraction may reach one above each range's maximum, the value the range screen
            // never draws, and no further.
            QTest::addRow("%s: partner just at the tops", name)
                << type << 2 << 3 << 2 << 3 << false << 1 << QString();
            QTest::addRow("%s: partner denominator one past", name)
                << type << 1 << 20 << 3 << 4 << false << 1
                << QStringLiteral(
                       "Each problem multiplies its first fraction by at least 2, and with first "
                       "denominators from 3 every second denominator would be greater than 5. Please "
                       "lower the lowest denominator or raise the highest denominator.");
            QTest::addRow("%s: partner numerator one past", name)
                << type << 2 << 2 << 1 << 20 << false << 1
                << QStringLiteral("Each problem multiplies its first fraction by at least 2, and with first "
                                  "numerators from 2 every second numerator would be greater than 3. Please "
                                  "lower the lowest numerator or raise the highest numerator.");
            QTest::addRow("%s: a denominator of 0", name)
                << type << 1 << 20 << 0 << 20 << false << 5
                << QStringLiteral("The lowest denominator must be at least 1.");
        }
    }
    void feasibility()
    {
        QFETCH(ActivityType, type);
        QFETCH(int, numeratorMin);
        QFETCH(int, numeratorMax);
        QFETCH(int, denominatorMin);
        QFETCH(int, denominatorMax);
        QFETCH(bool, wholeNumbers);
        QFETCH(int, count);
        QFETCH(QString, message);

        const ActivitySettings s = settingsFor(type, numeratorMin, numeratorMax, denominatorMin,
                                               denominatorMax, wholeNumbers, count);
        QCOMPARE(checkFeasibility(s).value_or(QString()), message);

        // Composition refuses the same settings before drawing: the worksheet gets no problem, the answer key
        // only its header, and the failure carries the message.
        Sheet sheet(type);
        sheet.settings = s;
        const CompositionResult result = composeWorksheet(sheet.context);
        QCOMPARE(result.failure, message);
        QCOMPARE(result.complete, message.isEmpty());
        const QStringList key = answerLines(sheet.key);
        QCOMPARE(key.size(), message.isEmpty() ? count + 1 : 1);
        if (!message.isEmpty())
            QVERIFY(!sheet.quiz.text().contains(QLatin1String("1)")));
    }

    // Wherever the check lets settings through, the draw gives the whole worksheet; where it only refuses the
    // count, the number of values it names can be drawn.
    void feasibleSettingsAlwaysDraw()
    {
        int settingsTried = 0;
        int refusedForCount = 0;
        for (int numeratorMin : {0, 1, 2, 3, 5, 8, 12}) {
            for (int numeratorSpan : {0, 1, 2, 3, 5, 9, 20, 60}) {
                for (int denominatorMin : {1, 2, 4, 9}) {
                    for (int denominatorSpan : {0, 1, 3, 6, 12, 30}) {
                        for (bool wholeNumbers : {false, true}) {
                            ActivitySettings s = settingsFor(
                                ActivityType::FractionFillIn, numeratorMin,
                                std::min(100, numeratorMin + numeratorSpan), denominatorMin,
                                std::min(100, denominatorMin + denominatorSpan), wholeNumbers, 25);
                            // The largest count the check lets through.
                            while (s.questionCount > 0 && checkFeasibility(s))
                                --s.questionCount;
                            if (s.questionCount == 0)
                                continue;
                            ++settingsTried;
                            refusedForCount += s.questionCount < 25;

                            Random random{std::uint64_t(settingsTried)};
                            std::vector<EquivalentFraction> drawn;
                            try {
                                drawn = drawEquivalentFractions(s, random);
                            } catch (const GenerationError &error) {
                                QFAIL(error.what());
                            }
                            QCOMPARE(int(drawn.size()), int(s.questionCount));
                            for (std::size_t i = 0; i < drawn.size(); ++i) {
                                const EquivalentFraction &f = drawn[i];
                                QVERIFY(f.numerator >= 1 && f.denominator >= 1);
                                QVERIFY(f.multiplier >= 2 && f.multiplier <= numeratorMin + 9);
                                QVERIFY(f.numerator * f.multiplier <= s.numeratorMax + 1);
                                QVERIFY(f.denominator * f.multiplier <= s.denominatorMax + 1);
                                QVERIFY(wholeNumbers || f.numerator <= f.denominator);
                                for (std::size_t j = 0; j < i; ++j)
                                    QVERIFY(drawn[j].numerator * f.denominator !=
                                            f.numerator * drawn[j].denominator);
                            }
                        }
                    }
                }
            }
        }
        QVERIFY(settingsTried > 500);
        QVERIFY(refusedForCount > 100);
    }
};

QTEST_MAIN(TestEquivalentFractions)
#include "tst_equivalentfractions.moc"
