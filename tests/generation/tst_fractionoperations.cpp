#include "StackedSheet.h"

#include "generation/NumberHelpers.h"

#include <QTest>

#include <numeric>

using namespace tw;
using namespace tw::test;

namespace {

ActivitySettings addition(int operation, int numMin, int numMax, int denMin, int denMax, bool same)
{
    ActivitySettings s = operationSettings(operation, numMin, numMax, denMin, denMax);
    s.sameDenominators = same;
    return s;
}

ActivitySettings multiplyDivide(int numMin, int numMax, int denMin, int denMax)
{
    ActivitySettings s = operationSettings(BothOperations, numMin, numMax, denMin, denMax);
    s.operationFamily = QStringLiteral("Mult");
    s.enabledOperations = {false, false, false, true, true};
    return s;
}

ActivitySettings with(ActivitySettings s, bool improper, bool wholeNumbers)
{
    s.includeImproper = improper;
    s.includeWholeNumbers = wholeNumbers;
    return s;
}

int operationOf(QChar c)
{
    switch (c.unicode()) {
    case u'+':
        return Add;
    case u'-':
        return Subtract;
    case u'x':
        return Multiply;
    case u'\u00F7':
        return Divide;
    default:
        return NoOperation;
    }
}

// What randomFrom(low, high) can give.
bool drawable(std::int64_t v, double low, double high)
{
    return v >= low && v <= std::max(low, high - 1);
}

int leadLength(const ReadOperand &o)
{
    return o.whole > 0 ? int(QString::number(o.whole).size()) + 1 : 1;
}

int digitCount(std::int64_t v)
{
    return int(QString::number(v).size());
}

} // namespace

class TestFractionOperations : public QObject {
    Q_OBJECT

private slots:
    void bands_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("problemsPerBand");
        QTest::addColumn<int>("spacing"); // the free columns between operator and second fraction, plus 4

        const ActivitySettings small = addition(Add, 1, 10, 1, 10, true);
        QTest::newRow("no problems") << small << 0 << QList<int>{} << 4;
        QTest::newRow("three a band, the fourth alone") << small << 4 << QList<int>{3, 1} << 4;
        QTest::newRow("improper: wider") << with(small, true, false) << 4 << QList<int>{3, 1} << 6;
        QTest::newRow("numbers to 100: wider")
            << addition(Add, 1, 100, 1, 100, true) << 3 << QList<int>{3} << 5;
        QTest::newRow("two a band for improper three-digit numbers")
            << with(multiplyDivide(1, 100, 1, 100), true, false) << 5 << QList<int>{2, 2, 1} << 7;
    }

    void bands()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(int, count);
        QFETCH(QList<int>, problemsPerBand);
        QFETCH(int, spacing);
        settings.questionCount = std::int16_t(count);
        const ComposedSheet sheet = compose(settings, 9);
        QVERIFY(sheet.result.complete);

        const QList<ReadProblem> problems = readProblems(sheet.quiz->text());
        QCOMPARE(problems.size(), count);
        for (const ReadProblem &p : problems) {
            const ReadOperand &x = p.operands[0];
            const ReadOperand &y = p.operands[1];
            QCOMPARE(y.barColumn - leadLength(y) - (x.barColumn + digitCount(x.numerator) + 2), spacing - 2);
        }

        const QStringList band = canvasLines(*sheet.quiz);
        // The first band is 6 lines with its problems on the second, every later band 7 with them on the
        // third.
        QCOMPARE(band.size(), problemsPerBand.isEmpty() ? 0 : 6 + 7 * int(problemsPerBand.size() - 1));
        for (const QString &line : band)
            QCOMPARE(line.size(), 85);
        for (qsizetype b = 0; b < problemsPerBand.size(); ++b) {
            const QString numerators = band[b == 0 ? 1 : 6 + 7 * (b - 1) + 2];
            QCOMPARE(numerators.count(u'='), problemsPerBand[b]);
        }
        const QString header = QStringLiteral("Test Sheet\r\nAnswer Key\r\n\r\n");
        if (count == 0)
            QCOMPARE(sheet.answers->text(), header);
        QVERIFY(sheet.answers->text().startsWith(header));
        QCOMPARE(sheet.answers->text().count(QStringLiteral("Answer Key")), 1);
        QCOMPARE(readAnswers(sheet.answers->text()).size(), count);
    }

    void answerExamples_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("answer");

        // Sheets of at most as many problems as the ranges hold.
        const auto sheetOf = [](int count, ActivitySettings s) {
            s.questionCount = std::int16_t(count);
            return s;
        };
        QTest::newRow("1/2 + 1/2") << sheetOf(1, addition(Add, 1, 2, 2, 3, true)) << "1/2 + 1/2 ="
                                   << " 1";
        QTest::newRow("3/4 + 3/4") << sheetOf(1, addition(Add, 3, 4, 4, 5, true)) << "3/4 + 3/4 ="
                                   << " 1  { 1/2}";
        QTest::newRow("1/6 + 1/3") << sheetOf(12, addition(Add, 1, 2, 3, 7, false)) << "1/6 + 1/3 ="
                                   << "{ 1/2}";
        QTest::newRow("1/4 - 1/4") << sheetOf(1, addition(Subtract, 1, 2, 4, 5, true)) << "1/4 - 1/4 ="
                                   << "0";
        QTest::newRow("2/3 x 3/4") << sheetOf(4, operationSettings(Multiply, 2, 4, 3, 5)) << "2/3 x 3/4 ="
                                   << "{ 1/2}";
        QTest::newRow("1/2 \u00F7 1/4")
            << sheetOf(6, operationSettings(Divide, 1, 2, 2, 5)) << "1/2 \u00F7 1/4 ="
            << " 2";
        QTest::newRow("1 1/2 + 2 1/3")
            << with(addition(Add, 1, 2, 2, 4, false), false, true) << "1 1/2 + 2 1/3 ="
            << " 3  { 5/6}";
        QTest::newRow("0/3 x 1/2") << sheetOf(8, operationSettings(Multiply, 0, 2, 2, 4)) << "0/3 x 1/2 ="
                                   << "0";
        QTest::newRow("4 1/2 \u00F7 2 1/3")
            << sheetOf(16, with(operationSettings(Divide, 1, 2, 2, 4), false, true)) << "4 1/2 \u00F7 2 1/3 ="
            << " 1  { 13/14}";
    }

    void answerExamples()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, problem);
        QFETCH(QString, answer);
        checkAnswerExample(settings, problem, answer, 300);
    }

    void answersMatchProblems_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<int>("problemCount");
        // 10,000 problems for each kind of the batch tool, in its hardest form; fewer for the other forms.
        QTest::newRow("add, unlike denominators 1 to 13") << addition(Add, 1, 13, 1, 13, false) << 10000;
        QTest::newRow("subtract, unlike, whole numbers")
            << with(addition(Subtract, 1, 10, 1, 10, false), false, true) << 10000;
        QTest::newRow("add and subtract, improper, whole numbers, 1 to 100")
            << with(addition(BothOperations, 1, 100, 1, 100, false), true, true) << 10000;
        QTest::newRow("multiply, improper")
            << with(operationSettings(Multiply, 1, 20, 1, 20), true, false) << 10000;
        QTest::newRow("divide, whole numbers")
            << with(operationSettings(Divide, 1, 10, 1, 10), false, true) << 10000;
        QTest::newRow("multiply and divide, improper, 1 to 100")
            << with(multiplyDivide(1, 100, 1, 100), true, false) << 10000;
        // Every problem these ranges hold: over each denominator d from 1 to 9, (d - 1)² pairs of numerators.
        QTest::newRow("add, same denominators") << addition(Add, 1, 10, 1, 10, true) << 204;
        QTest::newRow("subtract, same, zero numerators") << addition(Subtract, 0, 100, 1, 100, true) << 2000;
        QTest::newRow("divide, zero numerators") << operationSettings(Divide, 0, 6, 1, 8) << 440;
        QTest::newRow("multiply and divide, improper, whole numbers")
            << with(multiplyDivide(10, 99, 10, 99), true, true) << 2000;
    }

    // Every problem read back from the worksheet and solved independently.
    void answersMatchProblems()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(int, problemCount);
        settings.questionCount = std::int16_t(std::min(problemCount, 2000));
        const bool addingSheet = settings.enabledOperations[Add] || settings.enabledOperations[Subtract];
        for (std::uint64_t seed = 1; seed <= std::uint64_t(std::max(1, problemCount / 2000)); ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
            const QList<ReadProblem> problems = readProblems(sheet.quiz->text());
            const QList<ReadAnswer> answers = readAnswers(sheet.answers->text());
            QCOMPARE(problems.size(), int(settings.questionCount));
            QCOMPARE(answers.size(), int(settings.questionCount));
            int lastOperation = NoOperation;
            QSet<QString> shownBefore; // no problem twice on a sheet
            for (int k = 0; k < problems.size(); ++k) {
                const ReadProblem &p = problems[k];
                const QString text = describe(p);
                QVERIFY2(!shownBefore.contains(text), qPrintable(text));
                shownBefore.insert(text);
                QCOMPARE(p.label, k + 1);
                QCOMPARE(answers[k].label, k + 1);
                QCOMPARE(p.operands.size(), 2);
                QCOMPARE(p.operators.size(), 2);
                QCOMPARE(p.operators[1], QChar(u'='));
                const int op = operationOf(p.operators[0]);
                QVERIFY2(settings.bothOperations ? settings.enabledOperations[op] : op == settings.operation,
                         qPrintable(text));
                lastOperation = op;

                const ReadOperand &x = p.operands[0];
                const ReadOperand &y = p.operands[1];
                for (const ReadOperand &o : {x, y}) {
                    QVERIFY2(drawable(o.numerator, settings.numeratorMin, settings.numeratorMax),
                             qPrintable(text));
                    QVERIFY2(drawable(o.denominator, settings.denominatorMin, settings.denominatorMax),
                             qPrintable(text));
                    if (settings.includeWholeNumbers)
                        QVERIFY2(o.whole >= 1 && o.whole <= settings.denominatorMax, qPrintable(text));
                    else
                        QCOMPARE(o.whole, std::int64_t(0));
                    if (!settings.includeImproper)
                        QVERIFY2(o.numerator < o.denominator, qPrintable(text));
                }
                if (settings.sameDenominators)
                    QCOMPARE(x.denominator, y.denominator);
                else
                    QVERIFY2(x.denominator != y.denominator, qPrintable(text));
                if (addingSheet)
                    QVERIFY2(std::lcm(x.denominator, y.denominator) < 100, qPrintable(text));

                Rational expected;
                switch (op) {
                case Add:
                    expected = x.value() + y.value();
                    break;
                case Subtract:
                    // Neither the whole parts nor the fraction parts ever give a negative difference.
                    QVERIFY2(y.whole <= x.whole, qPrintable(text));
                    QVERIFY2(!(Rational(x.numerator, x.denominator) < Rational(y.numerator, y.denominator)),
                             qPrintable(text));
                    expected = x.value() - y.value();
                    break;
                case Multiply:
                    expected = x.value() * y.value();
                    break;
                case Divide:
                    QVERIFY2(y.value().num != 0, qPrintable(text));
                    if (settings.includeWholeNumbers)
                        QVERIFY2(x.whole % y.whole == 0, qPrintable(text));
                    expected = x.value() / y.value();
                    break;
                default:
                    QFAIL(qPrintable(QLatin1String("no operator in ") + text));
                }
                const auto value = answerValue(answers[k].text);
                QVERIFY2(value, qPrintable(text + QLatin1String(": ") + answers[k].text));
                QVERIFY2(*value == expected, qPrintable(text + QLatin1String(": ") + answers[k].text +
                                                        QLatin1String(" is not ") + expected.toString()));
            }
            if (settings.bothOperations)
                QCOMPARE(int(sheet.settings.operation), lastOperation); // the last problem's operation
        }
    }

    // Problems 1 to 99 stand where the layout rules put them; longer labels keep their ")" by growing to
    // the left, and no problem leaves its place in the band or runs past the line.
    void labelsAndColumns()
    {
        // The widest problems of three to a band: improper, two-digit numbers and whole numbers.
        ActivitySettings s = with(operationSettings(Multiply, 10, 99, 10, 99), true, true);
        s.questionCount = 10000;
        const ComposedSheet sheet = compose(s, 11);
        QVERIFY(sheet.result.complete);
        const int spacing = 6;
        const QList<ReadProblem> problems = readProblems(sheet.quiz->text());
        QCOMPARE(problems.size(), 10000);
        int expectedSlot = 0; // the slot column of the next problem in the band, 0 at a band's start
        for (int k = 0; k < problems.size(); ++k) {
            const ReadProblem &p = problems[k];
            QCOMPARE(p.label, k + 1);
            QCOMPARE(p.operators.size(), 2);
            if (k > 0 && p.line != problems[k - 1].line)
                expectedSlot = 0;
            const ReadOperand &x = p.operands[0];
            const ReadOperand &y = p.operands[1];
            const int labelDigits = digitCount(p.label);
            const int firstLead = x.barColumn - leadLength(x); // where the first operand starts
            // ")" stands directly before the lead, which is a blank unless the operand has a whole number; a
            // whole number, and a one-digit label, keep a blank between them and ")".
            QCOMPARE(p.labelColumn + labelDigits, firstLead - (labelDigits == 1 || x.whole > 0 ? 2 : 1));
            QCOMPARE(y.barColumn, x.barColumn + spacing + digitCount(x.numerator) + leadLength(y));

            const int slot = expectedSlot == 0 ? 1 : expectedSlot;
            if (expectedSlot == 0) {
                // The band's first problem may move right when its label needs more than the one free cell.
                const int room = x.whole > 0 ? 1 : 2; // the digits that fit before the problem's lead
                const int extra = std::max(0, labelDigits - room);
                QCOMPARE(p.labelColumn, 2 - std::min(extra, 1));
                QCOMPARE(firstLead, slot + 4 + std::max(0, extra - 1));
            } else {
                QCOMPARE(firstLead, slot + 4);
            }
            expectedSlot = slot + 4 + spacing + leadLength(x) + digitCount(x.numerator) + 15;
        }
    }
};

QTEST_MAIN(TestFractionOperations)
#include "tst_fractionoperations.moc"
