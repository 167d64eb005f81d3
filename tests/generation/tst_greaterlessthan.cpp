#include "StackedSheet.h"

#include <QRegularExpression>
#include <QTest>

#include <numeric>

using namespace tw;
using namespace tw::test;

namespace {

ActivitySettings comparison(int numMin, int numMax, int denMin, int denMax, bool same,
                            bool wholeNumbers = false)
{
    ActivitySettings s = comparisonSettings(numMin, numMax, denMin, denMax);
    s.sameDenominators = same;
    s.includeWholeNumbers = wholeNumbers;
    return s;
}

} // namespace

class TestGreaterLessThan : public QObject {
    Q_OBJECT

private slots:
    void answerText()
    {
        // Numerators of 2 over denominators of 3 only: the one pair is 2/3 against 2/3.
        ActivitySettings s = comparison(2, 3, 3, 4, true);
        s.questionCount = 1;
        const ComposedSheet sheet = compose(s, 1);
        QVERIFY(sheet.result.complete);
        QCOMPARE(sheet.answers->text(), QStringLiteral("Test Sheet\r\nAnswer Key\r\n\r\n\r\n\r\n"
                                                       " 1)  Equals (2/3 = 2/3)\r\n"));
        const QStringList band = canvasLines(*sheet.quiz);
        QCOMPARE(band.size(), 6);
        QCOMPARE(band[1].left(20), QStringLiteral("  1)   _2_     _2_  "));
        QCOMPARE(band[2].left(20), QStringLiteral("        3       3   "));
    }

    void answerExamples_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("answer");

        QTest::addColumn<int>("count"); // at most as many as the ranges hold

        QTest::newRow("2/3 against 3/4") << comparison(2, 4, 3, 5, false) << "2/3 3/4"
                                         << "Less Than (8/12 < 9/12)" << 4;
        QTest::newRow("1 1/2 against 1 3/5") << comparison(1, 4, 2, 6, false, true) << "1 1/2 1 3/5"
                                             << "Less Than (15/10 < 16/10)" << 50;
        QTest::newRow("2 1/5 against 1 4/5") << comparison(1, 5, 5, 6, true, true) << "2 1/5 1 4/5"
                                             << "Greater Than (11/5 > 9/5)" << 50;
        QTest::newRow("1/2 against 2/4") << comparison(1, 3, 2, 5, false) << "1/2 2/4"
                                         << "Equals (2/4 = 2/4)" << 16;
    }

    void answerExamples()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, problem);
        QFETCH(QString, answer);
        QFETCH(int, count);
        settings.questionCount = std::int16_t(count);
        checkAnswerExample(settings, problem, answer, 400);
    }

    void bands_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perBand");
        QTest::addColumn<int>("spacing");
        QTest::newRow("50 pairs, three a band") << comparison(1, 20, 1, 20, false) << 50 << 3 << 12;
        QTest::newRow("whole numbers: two a band") << comparison(1, 20, 1, 20, false, true) << 7 << 2 << 20;
        QTest::newRow("three-digit numbers: two a band") << comparison(1, 100, 1, 100, true) << 5 << 2 << 20;
    }

    void bands()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(int, count);
        QFETCH(int, perBand);
        QFETCH(int, spacing);
        settings.questionCount = std::int16_t(count);
        const ComposedSheet sheet = compose(settings, 4);
        QVERIFY(sheet.result.complete);
        const QList<ReadProblem> problems = readProblems(sheet.quiz->text());
        QCOMPARE(problems.size(), count);
        const int bandCount = (count + perBand - 1) / perBand;
        QCOMPARE(canvasLines(*sheet.quiz).size(), 6 + 7 * (bandCount - 1));
        for (int k = 0; k < count; ++k) {
            const ReadProblem &p = problems[k];
            QCOMPARE(p.line, problems[k - k % perBand].line); // with the first of its band
            // Two free columns (one with a whole number) after the first fraction's two trailing blanks.
            const ReadOperand &x = p.operands[0];
            const int firstEnd = x.barColumn + int(QString::number(x.numerator).size()) + 1;
            const int gap =
                p.operands[1].barColumn - firstEnd - 1 -
                (p.operands[1].whole > 0 ? int(QString::number(p.operands[1].whole).size()) + 1 : 1);
            QCOMPARE(gap, x.whole > 0 ? 3 : 4);
            // The next pair of the band starts `spacing` columns after the second fraction's start.
            if (k + 1 < count && (k + 1) % perBand != 0) {
                const ReadOperand &y = p.operands[1];
                const int secondStart =
                    y.barColumn - (y.whole > 0 ? int(QString::number(y.whole).size()) + 1 : 1);
                QCOMPARE(problems[k + 1].labelColumn, secondStart + spacing + 1);
            }
        }
    }

    void answersMatchProblems_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<int>("count");
        QTest::newRow("unlike denominators") << comparison(1, 20, 1, 20, false) << 50;
        QTest::newRow("same denominators") << comparison(1, 20, 1, 20, true) << 50;
        QTest::newRow("whole numbers") << comparison(1, 20, 1, 20, false, true) << 50;
        QTest::newRow("improper, 0 to 100") << [] {
            ActivitySettings s = comparison(0, 100, 1, 100, false);
            s.includeImproper = true;
            return s;
        }() << 50;
        QTest::newRow("same denominators 1 to 100") << comparison(1, 100, 1, 100, true) << 50;
        // Numerators 5 and 6 over 7 or over 8: eight pairs, all of them on every sheet.
        QTest::newRow("every pair of a small range") << comparison(5, 7, 7, 9, true) << 8;
    }

    // 10,000 pairs per setting, each read back and compared independently; no pair twice on a sheet.
    void answersMatchProblems()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(int, count);
        settings.questionCount = std::int16_t(count);
        static const QRegularExpression form(
            QStringLiteral("^(Greater Than|Less Than|Equals) \\((\\d+)/(\\d+) ([<>=]) (\\d+)/(\\d+)\\)$"));
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY(sheet.result.complete);
            const QList<ReadProblem> problems = readProblems(sheet.quiz->text());
            const QList<ReadAnswer> answers = readAnswers(sheet.answers->text());
            QCOMPARE(problems.size(), count);
            QCOMPARE(answers.size(), count);
            QSet<QString> shownBefore;
            for (int k = 0; k < count; ++k) {
                const ReadProblem &p = problems[k];
                const QString text = describe(p);
                QVERIFY2(!shownBefore.contains(text), qPrintable(text));
                shownBefore.insert(text);
                QCOMPARE(p.label, k + 1);
                QCOMPARE(p.operands.size(), 2);
                QVERIFY(p.operators.isEmpty());
                const ReadOperand &x = p.operands[0];
                const ReadOperand &y = p.operands[1];
                for (const ReadOperand &o : {x, y}) {
                    QVERIFY(o.numerator >= settings.numeratorMin && o.numerator < settings.numeratorMax);
                    QVERIFY(o.denominator >= settings.denominatorMin &&
                            o.denominator < settings.denominatorMax);
                    if (!settings.includeImproper)
                        QVERIFY2(o.numerator < o.denominator, qPrintable(text));
                    QVERIFY(settings.includeWholeNumbers ? o.whole >= 1 && o.whole <= settings.denominatorMax
                                                         : o.whole == 0);
                }
                const std::int64_t L = std::lcm(x.denominator, y.denominator);
                QVERIFY2(L < 50, qPrintable(text));
                QVERIFY2(settings.sameDenominators == (x.denominator == y.denominator), qPrintable(text));

                const auto match = form.match(answers[k].text);
                QVERIFY2(match.hasMatch(), qPrintable(answers[k].text));
                QCOMPARE(match.captured(3).toLongLong(), L);
                QCOMPARE(match.captured(6).toLongLong(), L);
                const Rational first(match.captured(2).toLongLong(), L);
                const Rational second(match.captured(5).toLongLong(), L);
                QVERIFY2(first == x.value() && second == y.value(),
                         qPrintable(text + u' ' + answers[k].text));
                const QString relation = x.value() < y.value()   ? QStringLiteral("Less Than <")
                                         : y.value() < x.value() ? QStringLiteral("Greater Than >")
                                                                 : QStringLiteral("Equals =");
                QCOMPARE(match.captured(1) + u' ' + match.captured(4), relation);
            }
        }
    }
};

QTEST_MAIN(TestGreaterLessThan)
#include "tst_greaterlessthan.moc"
