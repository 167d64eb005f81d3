// Ordering fractions: every problem read back from the sheet as a student reads it (its fractions and the
// row of bars to write them on), its order read from the key and checked with arithmetic of the test's
// own; the directions; the ranges that admit too few problems, against a count of the test's own.

#include "StackedSheet.h"

#include "generation/Activities.h"
#include "generation/Feasibility.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <set>
#include <tuple>

using namespace tw;
using namespace tw::test;

namespace {

enum { LeastFirst = 1, GreatestFirst = 2 };

ActivitySettings orderingSettings(int order, bool same, int length, bool mixed, int numMin, int numMax,
                                  int denMin, int denMax, int count = 20)
{
    ActivitySettings s;
    s.startPass(activityNamed(u"ordering")->type);
    s.choices.insert(QStringLiteral("order"), order);
    s.choices.insert(QStringLiteral("orderLength"), length);
    s.choices.insert(QStringLiteral("mixedNumbers"), mixed ? 1 : 0);
    s.sameDenominators = same;
    s.numeratorMin = numMin;
    s.numeratorMax = numMax;
    s.denominatorMin = denMin;
    s.denominatorMax = std::int16_t(denMax);
    s.questionCount = std::int16_t(count);
    s.heading = defaultHeading(s);
    return s;
}

using Item = std::tuple<std::int64_t, std::int64_t, std::int64_t>; // whole, numerator, denominator

Rational valueOf(const Item &item)
{
    return Rational(std::get<0>(item)) + Rational(std::get<1>(item), std::get<2>(item));
}

// Every set of `length` fractions the rules admit, counted by going through all of them.
std::int64_t problemsByHand(const ActivitySettings &s)
{
    std::vector<Item> items;
    const int wholes = s.choices.value(QStringLiteral("mixedNumbers")) ? 2 : 0;
    for (std::int64_t d = 2; d <= 100; ++d)
        for (std::int64_t n = 1; n < d; ++n)
            for (std::int64_t w = 0; w <= wholes; ++w)
                if (drawnFrom(n, s.numeratorMin, s.numeratorMax) &&
                    drawnFrom(d, s.denominatorMin, s.denominatorMax))
                    items.push_back({w, n, d});
    const int length = s.choices.value(QStringLiteral("orderLength"));
    std::int64_t count = 0;
    std::vector<std::size_t> pick(static_cast<std::size_t>(length));
    // Every rising choice of `length` items.
    const auto walk = [&](auto &&self, std::size_t from, std::size_t depth) -> void {
        if (depth == pick.size()) {
            for (std::size_t i = 0; i < depth; ++i)
                for (std::size_t j = i + 1; j < depth; ++j) {
                    const Item &x = items[pick[i]], &y = items[pick[j]];
                    if (valueOf(x) == valueOf(y))
                        return;
                    if (s.sameDenominators != (std::get<2>(x) == std::get<2>(y)))
                        return;
                }
            ++count;
            return;
        }
        for (std::size_t k = from; k < items.size(); ++k) {
            pick[depth] = k;
            self(self, k + 1, depth + 1);
        }
    };
    walk(walk, 0, 0);
    return count;
}

struct Problem {
    int label = 0;
    QList<ReadOperand> fractions;
    QString relations; // the signs between the bars of the answer row
    int bars = 0;
};

// The problems of the sheet: a label line with its fractions, the denominators below, and two lines
// further the answer row of bars. Two problems may stand side by side; the label column parts them.
QList<Problem> readOrdering(const QString &sheetText)
{
    static const QRegularExpression label(QStringLiteral(R"((\d+)\))"));
    const QStringList text = sheetText.split(QStringLiteral("\r\n"));
    QList<Problem> found;
    for (qsizetype k = 0; k + 3 < text.size(); ++k) {
        QList<qsizetype> starts;
        QList<int> labels;
        for (auto it = label.globalMatch(text[k]); it.hasNext();) {
            const auto match = it.next();
            starts << match.capturedStart();
            labels << match.captured(1).toInt();
        }
        if (starts.isEmpty())
            continue;
        starts << text[k].size() + 100;
        for (qsizetype p = 0; p < labels.size(); ++p) {
            const auto part = [&](const QString &line) {
                return QString(starts[p], u' ') + line.mid(starts[p], starts[p + 1] - starts[p]);
            };
            Problem problem;
            problem.label = labels[p];
            problem.fractions = fractionsOnLine(part(text[k]), part(text[k + 1]));
            const QString answerRow = part(text[k + 3]);
            static const QRegularExpression bar(QStringLiteral("_+"));
            for (auto it = bar.globalMatch(answerRow); it.hasNext(); it.next())
                ++problem.bars;
            for (const QChar c : answerRow)
                if (c == u'<' || c == u'>')
                    problem.relations += c;
            found.append(problem);
        }
        k += 3;
    }
    return found;
}

// The key's fractions in their order: " 1   1/2  <   3/4", with 8-point runs in braces.
QList<Item> keyOrder(const QString &sized, QString &relations)
{
    static const QRegularExpression item(QStringLiteral(R"((?:(\d+)  )?\{ (\d+)/(\d+)\})"));
    QList<Item> items;
    for (auto it = item.globalMatch(sized); it.hasNext();) {
        const auto match = it.next();
        items.append(
            {match.captured(1).toLongLong(), match.captured(2).toLongLong(), match.captured(3).toLongLong()});
    }
    for (const QChar c : sized)
        if (c == u'<' || c == u'>')
            relations += c;
    return items;
}

} // namespace

class TestOrderingFractions : public QObject {
    Q_OBJECT

private slots:
    void everyKeyIsInOrder_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::newRow("three, unlike, least first")
            << orderingSettings(LeastFirst, false, 3, false, 1, 10, 2, 13);
        QTest::newRow("four, same, greatest first")
            << orderingSettings(GreatestFirst, true, 4, false, 1, 10, 2, 13);
        QTest::newRow("five, unlike, mixed numbers")
            << orderingSettings(LeastFirst, false, 5, true, 1, 10, 2, 13);
        QTest::newRow("three, same, mixed, greatest first")
            << orderingSettings(GreatestFirst, true, 3, true, 1, 20, 2, 20);
        QTest::newRow("five, widest, 100 problems")
            << orderingSettings(LeastFirst, false, 5, true, 0, 100, 0, 100, 100);
        const ActivitySettings small = orderingSettings(LeastFirst, false, 3, false, 1, 5, 2, 6);
        QTest::newRow("every problem of a small range")
            << orderingSettings(LeastFirst, false, 3, false, 1, 5, 2, 6, int(problemsByHand(small)));
    }

    // Thousands of problems: the number of fractions asked, proper fractions from the ranges (mixed
    // numbers with whole parts 1 and 2 only when asked), no two of equal value, all of one denominator or
    // no two of the same, no problem twice on a sheet; the answer row has a bar for each, parted by the
    // sign of the order; the key lists the same fractions in that order.
    void everyKeyIsInOrder()
    {
        QFETCH(ActivitySettings, settings);
        QCOMPARE(checkFeasibility(settings), std::optional<QString>());
        const int length = settings.choices.value(QStringLiteral("orderLength"));
        const bool mixed = settings.choices.value(QStringLiteral("mixedNumbers")) != 0;
        const bool greatestFirst = settings.choices.value(QStringLiteral("order")) == GreatestFirst;
        const QString sign = greatestFirst ? QStringLiteral(">") : QStringLiteral("<");
        int checked = 0;
        bool sawMixed = false;
        for (std::uint64_t seed = 1; seed <= 25; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
            QList<Problem> problems = readOrdering(sheet.quiz->text());
            std::sort(problems.begin(), problems.end(),
                      [](const Problem &a, const Problem &b) { return a.label < b.label; });
            QCOMPARE(problems.size(), settings.questionCount);
            std::set<std::vector<Item>> seen;
            for (qsizetype k = 0; k < problems.size(); ++k) {
                const Problem &p = problems[k];
                QCOMPARE(p.label, int(k) + 1);
                QCOMPARE(p.fractions.size(), length);
                QCOMPARE(p.bars, length);
                QCOMPARE(p.relations, sign.repeated(length - 1));
                std::vector<Item> shown;
                for (const ReadOperand &f : p.fractions) {
                    QVERIFY(f.numerator >= 1 && f.numerator < f.denominator);
                    QVERIFY(drawnFrom(f.numerator, settings.numeratorMin, settings.numeratorMax));
                    QVERIFY(drawnFrom(f.denominator, settings.denominatorMin, settings.denominatorMax));
                    QVERIFY(f.whole >= 0 && f.whole <= (mixed ? 2 : 0));
                    sawMixed = sawMixed || f.whole > 0;
                    shown.push_back({f.whole, f.numerator, f.denominator});
                }
                for (std::size_t i = 0; i < shown.size(); ++i)
                    for (std::size_t j = i + 1; j < shown.size(); ++j) {
                        QVERIFY(!(valueOf(shown[i]) == valueOf(shown[j])));
                        QCOMPARE(std::get<2>(shown[i]) == std::get<2>(shown[j]), settings.sameDenominators);
                    }
                std::vector<Item> sorted = shown;
                std::sort(sorted.begin(), sorted.end());
                QVERIFY(seen.insert(sorted).second);

                QString relations;
                const QList<Item> key = keyOrder(answerLine(*sheet.answers, p.label), relations);
                QCOMPARE(relations, sign.repeated(length - 1));
                std::vector<Item> ordered = shown;
                std::sort(ordered.begin(), ordered.end(), [greatestFirst](const Item &x, const Item &y) {
                    return greatestFirst ? valueOf(y) < valueOf(x) : valueOf(x) < valueOf(y);
                });
                QCOMPARE(key, QList<Item>(ordered.begin(), ordered.end()));
                ++checked;
            }
        }
        QCOMPARE(checked, 25 * settings.questionCount);
        QCOMPARE(sawMixed, mixed);
    }

    void directionsFollowTheOrder()
    {
        QCOMPARE(directionsText(orderingSettings(LeastFirst, false, 3, false, 1, 10, 2, 13)),
                 QStringLiteral(
                     "Directions: Write the fractions of each problem in order from least to greatest."));
        QCOMPARE(directionsText(orderingSettings(GreatestFirst, false, 3, false, 1, 10, 2, 13)),
                 QStringLiteral(
                     "Directions: Write the fractions of each problem in order from greatest to least."));
    }

    // Ranges that hold no problem say why; ranges that hold fewer problems than asked say how many they
    // hold, which is the number the test counts itself: one more problem than that is refused.
    void rangesThatAdmitTooFew_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("says");
        QTest::newRow("no denominator has five numerators")
            << orderingSettings(LeastFirst, true, 5, false, 1, 10, 2, 6) << "No denominator from";
        QTest::newRow("four denominators for five fractions")
            << orderingSettings(LeastFirst, false, 5, false, 1, 10, 2, 6) << "do not give 5";
        for (const auto &[same, length, mixed, numMax, denMax] :
             {std::tuple(false, 3, false, 5, 6), std::tuple(true, 3, false, 10, 6),
              std::tuple(false, 4, true, 3, 6), std::tuple(true, 5, true, 4, 5),
              std::tuple(false, 5, false, 10, 8)}) {
            const ActivitySettings s =
                orderingSettings(LeastFirst, same, length, mixed, 1, numMax, 2, denMax);
            addOneTooManyRow(s, problemsByHand(s));
        }
    }
    void rangesThatAdmitTooFew()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, says);
        checkRefusal(settings, says);
    }
};

QTEST_GUILESS_MAIN(TestOrderingFractions)
#include "tst_orderingfractions.moc"
