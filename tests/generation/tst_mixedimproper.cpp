// Mixed numbers and improper fractions: every problem read back from the sheet as a student reads it, its
// answer read from the key and checked with arithmetic of its own; the directions; the ranges that admit
// too few problems.

#include "StackedSheet.h"

#include "generation/Activities.h"
#include "generation/Feasibility.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <numeric>
#include <set>
#include <tuple>

using namespace tw;
using namespace tw::test;

namespace {

// Builds one row's settings. The whole part's range travels in the numerator fields, so wholeMin
// and wholeMax bound the 2 of 2 3/4 and not its 3; that numerator has no setting of its own and is
// only held to 1 through d - 1 by the test.
ActivitySettings mixedSettings(int conversion, bool lowest, int wholeMin, int wholeMax, int denMin,
                               int denMax, int count = 30)
{
    ActivitySettings s;
    // Comes before the assignments, so that whatever it sets for the activity gives way to the
    // values below. The activity's key must be a known one, as the result is dereferenced at once.
    s.startPass(activityNamed(u"mixed-improper")->type);
    s.choices.insert(QStringLiteral("conversion"), conversion);
    s.choices.insert(QStringLiteral("lowestTerms"), lowest ? 1 : 0);
    s.numeratorMin = wholeMin;
    s.numeratorMax = wholeMax;
    s.denominatorMin = denMin;
    s.denominatorMax = std::int16_t(denMax);
    s.questionCount = std::int16_t(count);
    // Taken from the settings as filled in above, so a new setting belongs before this line.
    s.heading = defaultHeading(s);
    return s;
}

} // namespace

// Qt Test runs each slot once for every row of the slot with the same name and "_data". A failed
// QVERIFY or QCOMPARE leaves the slot, so later lines may rely on what was checked before them.
class TestMixedImproper : public QObject {
    Q_OBJECT

private slots:
    void everyAnswerIsExact_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        // Conversion 1 asks for improper fractions, 2 for mixed numbers, 3 for both. A range gives
        // its values up to but not including its top: 1 to 10 draws 1 through 9, 2 to 13 draws 2
        // through 12.
        QTest::newRow("both ways") << mixedSettings(3, false, 1, 10, 2, 13);
        QTest::newRow("both ways, lowest terms") << mixedSettings(3, true, 1, 10, 2, 13);
        QTest::newRow("to improper") << mixedSettings(1, false, 1, 10, 2, 13);
        QTest::newRow("to mixed, lowest terms") << mixedSettings(2, true, 1, 10, 2, 13);
        // These ranges take in whole part 0 and denominators 0 and 1, none of which can make a
        // problem; the checks below hold the sheets to leaving them out.
        QTest::newRow("widest, lowest terms") << mixedSettings(3, true, 0, 100, 0, 100, 200);
        // With both ends equal the one value is drawn, so this row reaches 100, which the row from
        // 0 to 100 does not.
        QTest::newRow("top values drawn alone") << mixedSettings(3, false, 100, 100, 100, 100, 50);
    }

    // Thousands of problems: each is a mixed number with a proper fraction part or an improper fraction
    // that is not whole, in the direction chosen and from the ranges, never twice on one sheet; its answer
    // has the value of the problem, in the other form, keeping the denominator or in lowest terms as the
    // teacher chose.
    void everyAnswerIsExact()
    {
        QFETCH(ActivitySettings, settings);
        QCOMPARE(checkFeasibility(settings), std::optional<QString>());
        const int conversion = settings.choices.value(QStringLiteral("conversion"));
        const bool lowest = settings.choices.value(QStringLiteral("lowestTerms")) != 0;
        // The two forms differ by the whole number in front, so an answer given in the wrong form
        // matches nothing instead of being read as other numbers.
        static const QRegularExpression improperAnswer(QStringLiteral(R"(^\{ (\d+)/(\d+)\}$)"));
        static const QRegularExpression mixedAnswer(QStringLiteral(R"(^ (\d+)  \{ (\d+)/(\d+)\}$)"));
        int checked = 0;
        QSet<int> directions;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY(sheet.result.complete);
            const QList<ReadProblem> problems = readProblems(sheet.quiz->text());
            QCOMPARE(problems.size(), settings.questionCount);
            // Starts afresh for each sheet, since a problem may come again on another one. The
            // numbers go in as shown, unreduced, so 1 1/2 and 1 2/4 are two problems.
            std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> seen;
            for (const ReadProblem &problem : problems) {
                QCOMPARE(problem.operands.size(), 1);
                QCOMPARE(problem.operators, QStringLiteral("="));
                const ReadOperand &shown = problem.operands[0];
                const std::int64_t d = shown.denominator;
                // Also guards the divisions by d further down.
                QVERIFY(drawnFrom(d, int(settings.denominatorMin), settings.denominatorMax) && d >= 2);
                QVERIFY2(seen.insert({shown.whole, shown.numerator, d}).second,
                         qPrintable(describe(problem)));
                // Cuts the label off the answer's line: for problem 12 the prefix " 12)  " is 6
                // characters long, for problem 3 it is 5.
                const QString answer = answerLine(*sheet.answers, problem.label)
                                           .mid(QStringLiteral(" %1)  ").arg(problem.label).size());
                // The operand's form tells the direction: an improper fraction is read with whole
                // part 0. A mixed number wrongly made with whole part 0 lands in the other branch
                // and fails there, its whole being below 1.
                const bool toImproper = shown.whole > 0;
                directions.insert(toImproper ? 1 : 2);
                QVERIFY(conversion == 3 || conversion == (toImproper ? 1 : 2));
                if (toImproper) {
                    QVERIFY(drawnFrom(shown.whole, int(settings.numeratorMin), int(settings.numeratorMax)));
                    QVERIFY(shown.numerator >= 1 && shown.numerator < d);
                    const auto match = improperAnswer.match(answer);
                    QVERIFY2(match.hasMatch(), qPrintable(describe(problem) + QLatin1String(" ") + answer));
                    const std::int64_t x = match.captured(1).toLongLong(), y = match.captured(2).toLongLong();
                    // 2 3/4 gives n = 2 * 4 + 3 = 11, so the answer must be worth 11/4.
                    const std::int64_t n = shown.whole * d + shown.numerator;
                    QCOMPARE(x * d, n * y); // the same value
                    // Together with the line above this fixes both numbers. For 1 2/4 in lowest
                    // terms n = 6 and gcd(6, 4) = 2, so y = 2, and x * 4 = 6 * 2 gives x = 3: the
                    // answer is 3/2.
                    QCOMPARE(y, lowest ? d / std::gcd(n, d) : d);
                } else {
                    // 11/4 splits into whole 2 and part 3. A fraction such as 8/4 leaves part 0
                    // and is refused, as it has no mixed form.
                    const std::int64_t whole = shown.numerator / d, part = shown.numerator % d;
                    QVERIFY2(whole >= 1 && part > 0, qPrintable(describe(problem)));
                    // The range holds the whole part of the answer here, not the large numerator
                    // the student sees.
                    QVERIFY(drawnFrom(whole, int(settings.numeratorMin), int(settings.numeratorMax)));
                    const auto match = mixedAnswer.match(answer);
                    QVERIFY2(match.hasMatch(), qPrintable(describe(problem) + QLatin1String(" ") + answer));
                    QCOMPARE(match.captured(1).toLongLong(), whole);
                    const std::int64_t x = match.captured(2).toLongLong(), y = match.captured(3).toLongLong();
                    QCOMPARE(x * d, part * y);
                    // 10/4 in lowest terms has whole 2, part 2 and gcd 2, so the answer must be 2
                    // 1/2; without lowest terms it stays 2 2/4.
                    QCOMPARE(y, lowest ? d / std::gcd(part, d) : d);
                }
                ++checked;
            }
        }
        QCOMPARE(checked, 40 * settings.questionCount);
        // With both directions allowed, each must have turned up somewhere in the 40 sheets.
        QCOMPARE(directions.size(), conversion == 3 ? 2 : 1);
    }

    void directionsFollowTheChoices_data()
    {
        QTest::addColumn<int>("conversion");
        QTest::addColumn<bool>("lowest");
        QTest::addColumn<QString>("directions");
        QTest::newRow("to improper") << 1 << false
                                     << "Directions: Write each mixed number as an improper fraction.";
        QTest::newRow("to mixed, lowest") << 2 << true
                                          << "Directions: Write each improper fraction as a mixed number. "
                                             "Give every answer in its lowest terms.";
        QTest::newRow("both")
            << 3 << false
            << "Directions: Write each mixed number as an improper fraction and each improper "
               "fraction as a mixed number.";
    }
    void directionsFollowTheChoices()
    {
        QFETCH(int, conversion);
        QFETCH(bool, lowest);
        QFETCH(QString, directions);
        const ActivitySettings s = mixedSettings(conversion, lowest, 1, 10, 2, 13);
        QCOMPARE(directionsText(s), directions);
        // The same words must also reach the sheet itself, not just come out of directionsText.
        QVERIFY(compose(s, 3).quiz->text().contains(directions));
    }

    // Ranges that hold no mixed number, or fewer different problems than asked, are turned back with the
    // number of problems they hold.
    void rangesThatAdmitTooFew_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("says"); // empty: the worksheet can be made
        // 0 to 1 draws 0 alone, and in the next row 1 to 2 draws 1 alone, so neither range holds a
        // usable value although its top would be one.
        QTest::newRow("whole parts only 0")
            << mixedSettings(3, false, 0, 1, 2, 13) << "whole part of at least 1";
        QTest::newRow("denominators only 1")
            << mixedSettings(3, false, 1, 10, 1, 2) << "denominator of at least 2";
        // Whole part 1, denominator 2: 1 1/2 and 3/2 are the only two problems.
        QTest::newRow("two problems for three")
            << mixedSettings(3, false, 1, 2, 2, 3, 3) << "only 2 different";
        QTest::newRow("two problems for two") << mixedSettings(3, false, 1, 2, 2, 3, 2) << "";
        // With conversion 1, 3/2 drops out and 1 1/2 is the one problem left, so the two that were
        // enough in the row above are now too many.
        QTest::newRow("one way halves the problems")
            << mixedSettings(1, false, 1, 2, 2, 3, 2) << "only 1 different";
    }
    void rangesThatAdmitTooFew()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, says);
        const std::optional<QString> problem = checkFeasibility(settings);
        // The accepted row is composed as well, which shows that the number the check counts can
        // really be put on a sheet.
        if (says.isEmpty()) {
            QCOMPARE(problem, std::optional<QString>());
            QVERIFY(compose(settings, 1).result.complete);
        } else {
            QVERIFY2(problem && problem->contains(says), qPrintable(problem.value_or(QString())));
        }
    }
};

// Starts without a GUI application. A test here that lays text out in fonts would need QTEST_MAIN,
// as the model activities use.
QTEST_GUILESS_MAIN(TestMixedImproper)
#include "tst_mixedimproper.moc"
