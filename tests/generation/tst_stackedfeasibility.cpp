#include "StackedSheet.h"

#include "generation/Feasibility.h"
#include "generation/FractionDraws.h"
#include "generation/NumberHelpers.h"

#include <QTest>

#include <map>
#include <numeric>
#include <set>
#include <tuple>

using namespace tw;
using namespace tw::test;

namespace {

ActivitySettings configured(ActivitySettings s, bool improper, bool same, bool wholeNumbers = false)
{
    s.includeImproper = improper;
    s.sameDenominators = same;
    s.includeWholeNumbers = wholeNumbers;
    return s;
}

// The values a range gives, as the wizard's ranges are drawn: low to high - 1, or low alone.
std::vector<std::int64_t> values(double low, double high)
{
    std::vector<std::int64_t> v;
    for (auto x = std::int64_t(low); x <= std::max<std::int64_t>(std::int64_t(low), std::int64_t(high) - 1);
         ++x)
        v.push_back(x);
    return v;
}

// How many different problems the rules admit, tried one draw at a time as the rules are stated.
std::int64_t fractionPairProblems(const ActivitySettings &s, int op)
{
    const bool addingSheet = s.enabledOperations[Add] || s.enabledOperations[Subtract];
    std::int64_t pairs = 0;
    for (auto a : values(s.numeratorMin, s.numeratorMax))
        for (auto e : values(s.numeratorMin, s.numeratorMax))
            for (auto b : values(s.denominatorMin, s.denominatorMax))
                for (auto f : values(s.denominatorMin, s.denominatorMax)) {
                    if (b == 0 || f == 0 || (s.sameDenominators ? f != b : f == b))
                        continue;
                    if (!s.includeImproper && !(a < b && e < f))
                        continue;
                    const auto l = std::lcm(b, f);
                    if (s.activityType == ActivityType::GreaterLessThan ? l >= 50 : addingSheet && l >= 100)
                        continue;
                    if (op == Subtract && e * b > a * f)
                        continue;
                    if (op == Divide && !s.includeWholeNumbers && e == 0)
                        continue;
                    ++pairs;
                }
    if (!s.includeWholeNumbers)
        return pairs;
    // Whole parts from 1 to the highest denominator; division keeps whole quotients of them.
    std::int64_t wholes = 0;
    for (std::int64_t w1 = 1; w1 <= s.denominatorMax; ++w1)
        for (std::int64_t w2 = 1; w2 <= s.denominatorMax; ++w2)
            if (op != Divide || w1 % w2 == 0)
                ++wholes;
    return pairs * wholes;
}

// The different fractions a reducing sheet can show: n/d of the ranges reduced, times 2 to 21, within the
// highest values.
std::int64_t reducingProblems(const ActivitySettings &s)
{
    std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> shown;
    for (auto n : values(s.numeratorMin, s.numeratorMax))
        for (auto d : values(s.denominatorMin, s.denominatorMax)) {
            if (d == 0 || n == 0) // a zero fraction is nothing to reduce: never drawn
                continue;
            const auto g = std::gcd(n, d);
            if (!s.includeImproper && n / g > d / g)
                continue;
            for (std::int64_t m = 2; m <= 21; ++m)
                if (m * (n / g) <= s.numeratorMax && m * (d / g) <= s.denominatorMax)
                    shown.emplace(m, n / g, d / g);
        }
    return std::int64_t(shown.size());
}

} // namespace

class TestStackedFeasibility : public QObject {
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("message"); // a part of the message; empty when the settings are fine

        const auto add = [](int numMin, int numMax, int denMin, int denMax, bool improper, bool same) {
            return configured(operationSettings(Add, numMin, numMax, denMin, denMax), improper, same);
        };
        const auto compare = [](int numMin, int numMax, int denMin, int denMax, bool same) {
            return configured(comparisonSettings(numMin, numMax, denMin, denMax), false, same);
        };

        QTest::newRow("reducing defaults") << reducingSettings(1, 100, 1, 100) << "";
        QTest::newRow("operations defaults") << add(1, 10, 1, 10, false, true) << "";
        QTest::newRow("comparison defaults") << compare(1, 20, 1, 20, false) << "";
        QTest::newRow("one numerator, denominators 7 to 8, same")
            << compare(5, 5, 7, 8, true)
            << "These number ranges give only one problem, and the worksheet asks for 50. Please choose "
               "fewer "
               "problems or wider number ranges.";
        QTest::newRow("one possible problem among a million draws")
            << add(49, 100, 1, 51, false, true) << "give only one problem";
        QTest::newRow("reducing, one numerator and one denominator: 5/2 times 2 to 20")
            << reducingSettings(100, 100, 40, 41, true) << "give only 19 different problems";
        QTest::newRow("fifty problems among a million draws") << add(45, 100, 1, 51, false, true) << "";

        QTest::newRow("unlike denominators, 5 to 6 gives only 5")
            << add(1, 10, 5, 6, false, false) << "Unlike denominators need two different denominators";
        QTest::newRow("comparison, unlike, denominators 7 to 7")
            << compare(1, 5, 7, 7, false) << "Unlike denominators need two different denominators";
        QTest::newRow("proper, numerators above every denominator")
            << add(10, 20, 1, 10, false, true) << "Only proper fractions were chosen";
        QTest::newRow("proper, numerator equal to the largest denominator")
            << add(9, 20, 1, 10, false, true) << "Only proper fractions were chosen";
        QTest::newRow("addition, no denominator pair with lcm below 100")
            << add(1, 10, 60, 100, true, false) << "least common multiple below 100";
        QTest::newRow("addition, the one denominator 100")
            << add(1, 10, 100, 100, true, true) << "the denominator must be below 100";
        QTest::newRow("comparison, no pair with lcm below 50")
            << compare(1, 30, 30, 40, false) << "least common multiple below 50";
        QTest::newRow("comparison, same denominators from 50")
            << compare(1, 30, 50, 60, true) << "must be below 50";
        QTest::newRow("proper and lcm together")
            << add(50, 60, 1, 100, false, false) << "no problem meets all the rules";
        QTest::newRow("division by zero")
            << operationSettings(Divide, 0, 1, 1, 10) << "cannot be divided by 0";
        QTest::newRow("division by zero, whole numbers help")
            << configured(operationSettings(Divide, 0, 1, 1, 10), false, false, true) << "";
        QTest::newRow("multiplication of zeros") << operationSettings(Multiply, 0, 1, 1, 10) << "";
        QTest::newRow("multiply and divide, zero numerators") << [] {
            ActivitySettings s = operationSettings(BothOperations, 0, 0, 1, 10);
            s.enabledOperations = {false, false, false, true, true};
            return s;
        }() << "cannot be divided by 0";
        QTest::newRow("both operations, none enabled") << [] {
            ActivitySettings s = operationSettings(BothOperations, 1, 10, 1, 10);
            s.enabledOperations = {};
            return s;
        }() << "No operation is chosen";

        QTest::newRow("reducing, coprime only")
            << reducingSettings(51, 52, 52, 53) << "can be shown unreduced";
        QTest::newRow("reducing, proper impossible")
            << reducingSettings(50, 60, 1, 10) << "Only proper fractions were chosen";
        QTest::newRow("denominator 0 only") << reducingSettings(1, 10, 0, 1) << "denominator of 0";
        QTest::newRow("reducing, numerators 0 to 1 give only 0")
            << reducingSettings(0, 1, 1, 10) << "has nothing to reduce";
        QTest::newRow("reducing, numerators from 0") << reducingSettings(0, 10, 1, 30) << "";
        QTest::newRow("denominators from 0") << reducingSettings(1, 20, 0, 20) << "";
        QTest::newRow("above 100") << add(1, 150, 1, 10, false, true)
                                   << "Value is too high for this activity.";
        QTest::newRow("below 0") << compare(-3, 5, 1, 10, true) << "cannot be below 0";
    }

    // Refusals name the ranges as the teacher typed them, say that the maximum is not used, and advise
    // only what the teacher's pass can choose.
    void messagesSpeakOfTheTypedRanges_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("notSaid");

        ActivitySettings gcf;
        gcf.startPass(ActivityType::GreatestCommonFactor);
        gcf.numeratorMin = 1;
        gcf.numeratorMax = 2;
        gcf.denominatorMin = 1;
        gcf.denominatorMax = 100;
        gcf.questionCount = 10;
        QTest::newRow("gcf 1 through 2")
            << gcf << "No two numbers from 1 through 2 (the maximum itself is not used)"
            << "1 to 1";
        ActivitySettings strips = reducingSettings(20, 30, 1, 20);
        strips.activityType = ActivityType::FractionStrips;
        strips.operationFamily.clear();
        QTest::newRow("strips") << strips << "denominator from 1 through 20 (the maximum itself is not used)"
                                << "1 to 19";
        QTest::newRow("multiplication, denominators 5 through 6")
            << operationSettings(Multiply, 1, 10, 5, 6)
            << "denominators from 5 through 6 (the maximum itself is not used) give only 5"
            << "always the same";
        QTest::newRow("division, denominators 7 through 7")
            << operationSettings(Divide, 1, 10, 7, 7) << "denominators from 7 through 7 give only 7"
            << "always the same";
        QTest::newRow("addition may choose the same denominators")
            << configured(operationSettings(Add, 1, 10, 5, 6), false, false) << "always the same"
            << "to 5";
        QTest::newRow("reducing, proper impossible")
            << reducingSettings(50, 60, 1, 10)
            << "numerator from 50 through 60 (the maximum itself is not used) is at or below a denominator "
               "from 1 through 10"
            << "never drawn";
        QTest::newRow("reducing, numerators 0 through 1")
            << reducingSettings(0, 1, 1, 10) << "numerators from 0 through 1 (the maximum itself is not used)"
            << "0/1";
    }

    void messagesSpeakOfTheTypedRanges()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, said);
        QFETCH(QString, notSaid);
        const std::optional<QString> problem = checkFeasibility(settings);
        QVERIFY(problem);
        QVERIFY2(problem->contains(said), qPrintable(*problem));
        QVERIFY2(!problem->contains(notSaid), qPrintable(*problem));
    }

    void messages()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, message);
        settings.questionCount = 50;
        const std::optional<QString> problem = checkFeasibility(settings);
        if (message.isEmpty()) {
            QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
            // Settings found fine are drawn in full.
            const ComposedSheet sheet = compose(settings, 21);
            QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
            QCOMPARE(readProblems(sheet.quiz->text()).size(), 50);
        } else {
            QVERIFY(problem);
            QVERIFY2(problem->contains(message), qPrintable(*problem));
            // Generation started anyway ends at once instead of drawing for ever.
            const ComposedSheet sheet = compose(settings, 21);
            QVERIFY(sheet.answers->text().startsWith(QStringLiteral("Test Sheet\r\nAnswer Key")));
        }
    }

    // Over every small range the check says "fine" exactly when the rules admit as many different problems
    // as the sheet asks for.
    void agreesWithTryingEveryDraw()
    {
        int checked = 0;
        for (int numLow = 0; numLow <= 6; ++numLow)
            for (int numHigh = numLow; numHigh <= 6; ++numHigh)
                for (int denLow = 0; denLow <= 12; ++denLow)
                    for (int denHigh = denLow; denHigh <= 12; ++denHigh) {
                        std::vector<std::pair<ActivitySettings, std::int64_t>> cases;
                        for (bool improper : {false, true}) {
                            const ActivitySettings r =
                                reducingSettings(numLow, numHigh, denLow, denHigh, improper);
                            cases.emplace_back(r, reducingProblems(r));
                            for (bool same : {false, true}) {
                                const ActivitySettings c = configured(
                                    comparisonSettings(numLow, numHigh, denLow, denHigh), improper, same);
                                cases.emplace_back(c, fractionPairProblems(c, NoOperation));
                                for (int op : {Add, Subtract, Multiply, Divide}) {
                                    for (bool whole : {false, true}) {
                                        if (whole && op != Divide)
                                            continue;
                                        const ActivitySettings o = configured(
                                            operationSettings(op, numLow, numHigh, denLow, denHigh), improper,
                                            same, whole);
                                        cases.emplace_back(o, fractionPairProblems(o, op));
                                    }
                                }
                            }
                        }
                        for (auto &[s, problems] : cases) {
                            // As many problems as there are, and one more.
                            for (const std::int64_t asked : {problems, problems + 1}) {
                                const bool comparison = s.activityType == ActivityType::GreaterLessThan;
                                if (asked < 1 || asked > (comparison ? 50 : 32767)) // the count limits
                                    continue;
                                s.questionCount = std::int16_t(asked);
                                const bool possible = problems >= asked;
                                const auto problem = checkFeasibility(s);
                                const QString tooFew =
                                    problems == 1 ? QStringLiteral("give only one problem,")
                                                  : QStringLiteral("give only %1 different").arg(problems);
                                if (problem.has_value() == possible ||
                                    (problem && problems > 0 && !problem->contains(tooFew)))
                                    QFAIL(qPrintable(
                                        QStringLiteral("kind %1, op %2, numerators %3-%4, denominators "
                                                       "%5-%6, improper %7, same %8, %9 of %10: %11")
                                            .arg(int(s.activityType))
                                            .arg(s.operation)
                                            .arg(numLow)
                                            .arg(numHigh)
                                            .arg(denLow)
                                            .arg(denHigh)
                                            .arg(s.includeImproper)
                                            .arg(s.sameDenominators)
                                            .arg(asked)
                                            .arg(problems)
                                            .arg(problem.value_or(QStringLiteral("fine")))));
                                ++checked;
                            }
                        }
                    }
        QVERIFY(checked > 10000);
    }

    // Drawing from the accepted set gives each accepted draw as often as redrawing until accepted would.
    void pairDrawsAreUniform()
    {
        FractionPairDraw::Rules rules;
        rules.properOnly = true;
        rules.secondNotLarger = true;
        rules.lcmBelow = 20;
        const FractionPairDraw draws(DrawRange{0, 5}, DrawRange{1, 8}, rules);

        std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>, int> counts;
        for (std::int64_t b = 1; b <= 8; ++b)
            for (std::int64_t f = 1; f <= 8; ++f)
                for (std::int64_t a = 0; a <= 5; ++a)
                    for (std::int64_t e = 0; e <= 5; ++e)
                        if (f != b && a < b && e < f && std::lcm(b, f) < 20 && e * b <= a * f)
                            counts[{a, b, e, f}] = 0;
        QVERIFY(counts.size() > 50);

        constexpr int PerDraw = 400;
        Random random(17);
        for (std::size_t k = 0; k < counts.size() * PerDraw; ++k) {
            const auto p = draws.draw(random);
            const auto found = counts.find({p.a, p.b, p.e, p.f});
            QVERIFY2(found != counts.end(),
                     qPrintable(QStringLiteral("%1/%2 %3/%4").arg(p.a).arg(p.b).arg(p.e).arg(p.f)));
            ++found->second;
        }
        for (const auto &[draw, count] : counts)
            QVERIFY2(count > PerDraw * 0.75 && count < PerDraw * 1.25, qPrintable(QString::number(count)));
    }

    void reducingDrawsAreUniform()
    {
        const ActivitySettings s = reducingSettings(1, 12, 1, 12, true);
        // How many draws of m, n and d give each shown problem (m, n', d').
        std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, int> ways;
        int total = 0;
        for (std::int64_t m = 2; m <= 21; ++m)
            for (std::int64_t n = 1; n <= 11; ++n)
                for (std::int64_t d = 1; d <= 11; ++d) {
                    const auto g = std::gcd(n, d);
                    if (n / g * m <= 12 && d / g * m <= 12) {
                        ++ways[{m, n / g, d / g}];
                        ++total;
                    }
                }
        std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, int> counts;
        constexpr int PerWay = 400;
        const ReducingDraw draws(s);
        Random random(5);
        for (int k = 0; k < total * PerWay; ++k) {
            const auto p = draws.draw(random);
            ++counts[{p.multiplier, p.numerator, p.denominator}];
        }
        QCOMPARE(counts.size(), ways.size());
        for (const auto &[problem, n] : ways) {
            const double ratio = double(counts[problem]) / (n * PerWay);
            QVERIFY2(ratio > 0.75 && ratio < 1.25, qPrintable(QString::number(ratio)));
        }
    }
};

QTEST_MAIN(TestStackedFeasibility)
#include "tst_stackedfeasibility.moc"
