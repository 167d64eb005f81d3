#include "StackedSheet.h"

#include "generation/NumberHelpers.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <numeric>

using namespace tw;
using namespace tw::test;

class TestReducingFractions : public QObject {
    Q_OBJECT

private slots:
    void firstProblemLayout()
    {
        // A numerator range of the one value 6 and denominators of 8 leave only 3/4 times 2.
        ActivitySettings s = reducingSettings(6, 6, 8, 9);
        s.questionCount = 1;
        const ComposedSheet sheet = compose(s, 1);
        QVERIFY(sheet.result.complete);

        const QStringList band = canvasLines(*sheet.quiz);
        QCOMPARE(band.size(), 6);
        QCOMPARE(band[1].left(12), QStringLiteral("  1)  _6_  ="));
        QCOMPARE(band[2], QString(7, u' ') + u'8' + QString(67, u' '));
        const int numeratorBlock = int(lines(*sheet.quiz).indexOf(band[1]));
        QCOMPARE(flagText(*sheet.quiz, numeratorBlock).left(12), QStringLiteral("......UUU.LL"));

        QCOMPARE(answerLine(*sheet.answers, 1), QStringLiteral(" 1)  { 3/4}"));
    }

    void answerExamples_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("answer");

        // Sheets of as many problems as the ranges hold.
        const auto sheetOf = [](int count, ActivitySettings s) {
            s.questionCount = std::int16_t(count);
            return s;
        };
        QTest::newRow("6/8") << sheetOf(1, reducingSettings(6, 6, 8, 9)) << "6/8 ="
                             << "{ 3/4}";
        QTest::newRow("2/2: a whole number only") << sheetOf(1, reducingSettings(1, 2, 1, 2)) << "2/2 ="
                                                  << " 1";
        QTest::newRow("10/4: whole and half") << sheetOf(3, reducingSettings(5, 10, 2, 4, true)) << "10/4 ="
                                              << " 2  { 1/2}";
        // A numerator range of one value (100) and a denominator of 40 give 5/2 times 2 to 20.
        QTest::newRow("100/40: three-digit numerator")
            << sheetOf(19, reducingSettings(100, 100, 40, 41, true)) << "100/40 ="
            << " 2  { 1/2}";
    }

    void answerExamples()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, problem);
        QFETCH(QString, answer);
        checkAnswerExample(settings, problem, answer, 200);
    }

    void bandsAndHeader_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("canvasLineCount");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 6;
        QTest::newRow("one full band") << 4 << 6;
        QTest::newRow("a second band") << 5 << 13;
        QTest::newRow("three bands") << 9 << 20;
    }

    void bandsAndHeader()
    {
        QFETCH(int, count);
        QFETCH(int, canvasLineCount);
        ActivitySettings s = reducingSettings(1, 100, 1, 100);
        s.questionCount = std::int16_t(count);
        const ComposedSheet sheet = compose(s, 5);

        const QStringList band = canvasLines(*sheet.quiz);
        QCOMPARE(band.size(), canvasLineCount);
        for (const QString &line : band)
            QCOMPARE(line.size(), 75);

        const QString key = sheet.answers->text();
        QVERIFY(key.startsWith(QStringLiteral("Test Sheet\r\nAnswer Key\r\n\r\n")));
        QCOMPARE(key.count(QStringLiteral("Answer Key")), 1);
        QCOMPARE(readAnswers(key).size(), count);
        const QTextBlock header = sheet.answers->document()->begin();
        QVERIFY(header.blockFormat().alignment() & Qt::AlignHCenter);
        QCOMPARE(header.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    }

    void answersMatchProblems_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<int>("count"); // at most as many as the ranges hold, all of them for some
        QTest::newRow("proper, 1 to 100") << reducingSettings(1, 100, 1, 100) << 1866;
        QTest::newRow("improper, 1 to 100") << reducingSettings(1, 100, 1, 100, true) << 2000;
        QTest::newRow("numerators above denominators") << reducingSettings(20, 60, 2, 30, true) << 548;
        QTest::newRow("small numbers") << reducingSettings(1, 6, 1, 9) << 14;
        QTest::newRow("zero numerators") << reducingSettings(0, 10, 1, 12) << 30;
        QTest::newRow("numerators from 0, few above") << reducingSettings(0, 3, 1, 30) << 25;
        QTest::newRow("zero denominators are never drawn") << reducingSettings(1, 30, 0, 30, true) << 336;
    }

    // Thousands of problems per setting, each read back from the worksheet and checked against its answer;
    // no fraction comes twice on a sheet.
    void answersMatchProblems()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(int, count);
        settings.questionCount = std::int16_t(count);
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
            const QList<ReadProblem> problems = readProblems(sheet.quiz->text());
            const QList<ReadAnswer> answers = readAnswers(sheet.answers->text());
            QCOMPARE(problems.size(), int(settings.questionCount));
            QCOMPARE(answers.size(), int(settings.questionCount));
            QSet<QString> shownBefore;
            for (int k = 0; k < problems.size(); ++k) {
                QVERIFY2(!shownBefore.contains(describe(problems[k])), qPrintable(describe(problems[k])));
                shownBefore.insert(describe(problems[k]));
                const ReadProblem &p = problems[k];
                QCOMPARE(p.label, k + 1);
                QCOMPARE(answers[k].label, k + 1);
                QCOMPARE(p.operands.size(), 1);
                QCOMPARE(p.operators, QStringLiteral("="));
                const ReadOperand &shown = p.operands[0];
                QCOMPARE(shown.whole, std::int64_t(0));
                QVERIFY(shown.numerator <= settings.numeratorMax);
                QVERIFY(shown.denominator <= settings.denominatorMax);
                QVERIFY(shown.denominator >= 2);
                // A zero fraction has nothing to reduce (its key would say 0/1): numerators start at 1.
                QVERIFY2(shown.numerator >= 1, qPrintable(describe(p)));
                // Multiplied by 2 or more, so never in lowest terms.
                QVERIFY2(std::gcd(shown.numerator, shown.denominator) >= 2, qPrintable(describe(p)));
                if (!settings.includeImproper)
                    QVERIFY(shown.numerator <= shown.denominator);
                const auto value = answerValue(answers[k].text);
                QVERIFY2(value, qPrintable(answers[k].text));
                QCOMPARE(value->toString(), shown.value().toString());
            }
        }
    }

    // Labels of any length keep their ")" and a blank before the bar, and the fractions keep their columns,
    // so the lowered "=" cells that stay from band to band always fall on the "=" again.
    void longSheetsKeepLabelsAndColumns()
    {
        ActivitySettings s = reducingSettings(1, 100, 1, 100, true);
        s.questionCount = 3712; // every fraction the ranges hold
        const ComposedSheet sheet = compose(s, 3);
        QVERIFY(sheet.result.complete);
        const QList<ReadProblem> problems = readProblems(sheet.quiz->text());
        QCOMPARE(problems.size(), 3712);
        for (int k = 0; k < problems.size(); ++k) {
            const ReadProblem &p = problems[k];
            QCOMPARE(p.label, k + 1);
            const int slot = k % 4;
            const int labelDigits = int(QString::number(p.label).size());
            // Only a band's first problem with a label of five digits would find too few free cells to its
            // left.
            const int shift = slot == 0 ? std::max(0, labelDigits - 4) : 0;
            QCOMPARE(p.operands[0].barColumn, 7 + 20 * slot + shift);
            if (labelDigits <= 2)
                QCOMPARE(p.labelColumn, 3 + 20 * slot);
            else
                QCOMPARE(p.labelColumn + labelDigits, 5 + 20 * slot + shift); // ")", a blank, the bar
        }
        // On the last band's numerator line every "=" is lowered, every bar underlined on the baseline and
        // every label plain.
        const int line = problems.last().line;
        const QString text = lines(*sheet.quiz)[line];
        const QString flags = flagText(*sheet.quiz, line);
        for (qsizetype c = 0; c < text.size(); ++c) {
            if (text[c] == u'=')
                QCOMPARE(flags[c], QChar(u'L'));
            else if (text[c] == u'_')
                QCOMPARE(flags[c], QChar(u'U'));
            else if (text[c] == u')')
                QCOMPARE(flags[c], QChar(u'.'));
        }
    }
};

QTEST_MAIN(TestReducingFractions)
#include "tst_reducingfractions.moc"
