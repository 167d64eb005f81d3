#include "generation/Composition.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"

#include <QRegularExpression>
#include <QTest>

#include <numeric>

using namespace tw;

namespace {

struct Problem {
    int number;
    int column; // 0-based index of the label's first digit in its line
    int underscores;
    qint64 a;
    qint64 b;
};

struct Sheet {
    QStringList problemLines; // every line after the directions
    QList<Problem> problems;
    QStringList answers;
};

Sheet make(ActivityType type, int count, double low, double high, quint64 seed)
{
    ActivitySettings settings;
    settings.startPass(type);
    settings.numeratorMin = low;
    settings.numeratorMax = high;
    settings.denominatorMin = 1;
    settings.denominatorMax = 100;
    settings.questionCount = std::int16_t(count);
    settings.heading = QStringLiteral("H");
    AppSettings app;
    RichTextDocument quiz(RichTextDocument::WorksheetBase);
    RichTextDocument answer(RichTextDocument::AnswerKeyBase);
    MemoryClipboard clipboard;
    Random random(seed);
    GenerationContext context{settings, app, quiz, answer, clipboard, random, {}};
    if (!composeWorksheet(context).complete)
        qFatal("composition failed");

    Sheet sheet;
    const QStringList lines = quiz.text().split(QStringLiteral("\r\n"));
    const auto directions = std::find_if(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith(QLatin1String("Directions"));
    });
    sheet.problemLines = QStringList(directions + 2, lines.end());
    static const QRegularExpression problem(QStringLiteral(R"((\d+)\)  (_+)(\d+) and (\d+))"));
    for (const QString &line : std::as_const(sheet.problemLines)) {
        for (auto it = problem.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            sheet.problems.append({m.captured(1).toInt(), int(m.capturedStart(1)), int(m.capturedLength(2)),
                                   m.captured(3).toLongLong(), m.captured(4).toLongLong()});
        }
    }
    sheet.answers = answer.text().split(QStringLiteral("\r\n")).mid(4); // after the header and an empty line
    return sheet;
}

} // namespace

class TestCommonFactors : public QObject {
    Q_OBJECT

private slots:
    void layoutToTheColumn()
    {
        const Sheet sheet = make(ActivityType::GreatestCommonFactor, 7, 1, 100, 11);
        // Bands of 4 and 5 lines with three problems each, then a last band of 7 lines with one.
        QCOMPARE(sheet.problemLines.size(), 4 + 5 + 7 + 1); // + the empty text after the last line break
        for (const int problemRow : {1, 6, 11})
            QVERIFY2(sheet.problemLines[problemRow].contains(u')'),
                     qPrintable(sheet.problemLines[problemRow]));
        for (int i = 0; i < sheet.problemLines.size() - 1; ++i) {
            QCOMPARE(sheet.problemLines[i].size(), 85);
            if (i != 1 && i != 6 && i != 11)
                QCOMPARE(sheet.problemLines[i].trimmed(), QString());
        }
        QCOMPARE(sheet.problems.size(), 7);
        const int labelColumns[] = {2, 27, 52}; // columns 3, 28 and 53
        for (const Problem &p : sheet.problems) {
            QCOMPARE(p.column, labelColumns[(p.number - 1) % 3]);
            QCOMPARE(p.underscores, 5);
        }
    }

    void labelsOfTwoDigitsAndMoreKeepFourUnderscores()
    {
        const Sheet sheet = make(ActivityType::LeastCommonMultiple, 102, 1, 100, 3);
        QCOMPARE(sheet.problems.size(), 102);
        for (const Problem &p : sheet.problems) {
            QCOMPARE(p.underscores, p.number < 10 ? 5 : 4);
            QCOMPARE(p.column, 2 + 25 * ((p.number - 1) % 3));
        }
        // Problem 10 reads "10)  ____" followed by the pair.
        QVERIFY(
            sheet.problemLines.join(u'\n').contains(QRegularExpression(QStringLiteral(R"(10\)  ____\d)"))));
    }

    void answersAreRightAndFollowTheRules_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("gcf 1-100") << int(ActivityType::GreatestCommonFactor) << 1.0 << 100.0;
        QTest::newRow("gcf 1-10") << int(ActivityType::GreatestCommonFactor) << 1.0 << 10.0;
        QTest::newRow("gcf 0-4") << int(ActivityType::GreatestCommonFactor) << 0.0 << 4.0;
        QTest::newRow("lcm 1-100") << int(ActivityType::LeastCommonMultiple) << 1.0 << 100.0;
        QTest::newRow("lcm 0-3") << int(ActivityType::LeastCommonMultiple) << 0.0 << 3.0;
        QTest::newRow("lcm 1-10") << int(ActivityType::LeastCommonMultiple) << 1.0 << 10.0;
    }
    void answersAreRightAndFollowTheRules()
    {
        QFETCH(int, type);
        QFETCH(double, low);
        QFETCH(double, high);
        const auto activity = static_cast<ActivityType>(type);
        const bool factor = activity == ActivityType::GreatestCommonFactor;
        for (quint64 seed = 1; seed <= 20; ++seed) {
            const Sheet sheet = make(activity, 60, low, high, seed);
            QCOMPARE(sheet.problems.size(), 60);
            QCOMPARE(sheet.answers.size(), 60);
            for (const Problem &p : sheet.problems) {
                QVERIFY(p.a >= low && p.a < high && p.b >= low && p.b < high); // the top is never drawn
                const qint64 expected = factor ? std::gcd(p.a, p.b) : std::lcm(p.a, p.b);
                if (factor)
                    QVERIFY2(expected > 1, "a pair without a common factor");
                else
                    QVERIFY2(p.a != 0 && p.b != 0, "a least common multiple of 0");
                const QString line = sheet.answers[p.number - 1];
                QCOMPARE(line, numberText(p.number) +
                                   (factor ? QStringLiteral(")  Greatest Common Factor= ")
                                           : QStringLiteral(")  Least Common Multiple= ")) +
                                   numberText(expected));
            }
        }
    }

    void feasibility_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("feasible");
        QTest::newRow("gcf 1-2: only 1") << int(ActivityType::GreatestCommonFactor) << 1.0 << 2.0 << false;
        QTest::newRow("gcf 1-1") << int(ActivityType::GreatestCommonFactor) << 1.0 << 1.0 << false;
        QTest::newRow("gcf 0-1: only 0") << int(ActivityType::GreatestCommonFactor) << 0.0 << 1.0 << false;
        QTest::newRow("gcf 0-2: 0 and 1") << int(ActivityType::GreatestCommonFactor) << 0.0 << 2.0 << false;
        QTest::newRow("gcf 2-2") << int(ActivityType::GreatestCommonFactor) << 2.0 << 2.0 << true;
        QTest::newRow("gcf 1-3: 2 and 2") << int(ActivityType::GreatestCommonFactor) << 1.0 << 3.0 << true;
        QTest::newRow("gcf 97-99: 97 and 98")
            << int(ActivityType::GreatestCommonFactor) << 97.0 << 99.0 << true;
        QTest::newRow("lcm 0-1: only 0") << int(ActivityType::LeastCommonMultiple) << 0.0 << 1.0 << false;
        QTest::newRow("lcm 0-0") << int(ActivityType::LeastCommonMultiple) << 0.0 << 0.0 << false;
        QTest::newRow("lcm 0-2") << int(ActivityType::LeastCommonMultiple) << 0.0 << 2.0 << true;
        QTest::newRow("lcm 1-1") << int(ActivityType::LeastCommonMultiple) << 1.0 << 1.0 << true;
    }
    void feasibility()
    {
        QFETCH(int, type);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, feasible);
        ActivitySettings settings;
        settings.startPass(static_cast<ActivityType>(type));
        settings.numeratorMin = low;
        settings.numeratorMax = high;
        settings.denominatorMin = 1;
        settings.denominatorMax = 100;
        settings.questionCount = 20;
        const auto problem = checkFeasibility(settings);
        QCOMPARE(!problem.has_value(), feasible);
        if (problem)
            QVERIFY(!problem->isEmpty());
        else
            QCOMPARE(make(static_cast<ActivityType>(type), 20, low, high, 5).problems.size(), 20);
    }
};

QTEST_MAIN(TestCommonFactors)
#include "tst_commonfactors.moc"
