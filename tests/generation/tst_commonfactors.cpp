#include "generation/Composition.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <numeric>

using namespace tw;

namespace {

struct Problem {
    int number;
    int column; // 0-based index of the label's first digit in its line
    int underscores;
    int pairColumn; // 0-based index of the pair's first digit in its line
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
    static const QRegularExpression problem(QStringLiteral(R"((\d+)\)  (_+) (\d+) and (\d+))"));
    for (const QString &line : std::as_const(sheet.problemLines)) {
        for (auto it = problem.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            sheet.problems.append({m.captured(1).toInt(), int(m.capturedStart(1)), int(m.capturedLength(2)),
                                   int(m.capturedStart(3)), m.captured(3).toLongLong(),
                                   m.captured(4).toLongLong()});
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
            QCOMPARE(p.pairColumn, p.column + 10); // "1)  _____ ": a blank between the line and the pair
        }
    }

    // Longer labels push the blank line and the pair right; the line keeps its five underscores and the
    // blank after it, and every problem still starts 25 columns after the one before in its band.
    void labelsOfAnyLengthKeepTheLineAndTheBlank()
    {
        const Sheet sheet = make(ActivityType::LeastCommonMultiple, 1002, 1, 100, 3);
        QCOMPARE(sheet.problems.size(), 1002);
        for (const Problem &p : sheet.problems) {
            QCOMPARE(p.underscores, 5);
            QCOMPARE(p.column, 2 + 25 * ((p.number - 1) % 3));
            QCOMPARE(p.pairColumn, p.column + int(QString::number(p.number).size()) + 9);
        }
        QVERIFY(sheet.problemLines.join(u'\n').contains(QStringLiteral("1000)  _____ ")));
    }

    void answersAreRightAndFollowTheRules_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("count");
        QTest::newRow("gcf 1-100") << int(ActivityType::GreatestCommonFactor) << 1.0 << 100.0 << 60;
        // All 17 pairs from 1 to 9 with a common factor: 9 unequal ones, then 8 of equal numbers.
        QTest::newRow("gcf 1-10, every pair") << int(ActivityType::GreatestCommonFactor) << 1.0 << 10.0 << 17;
        QTest::newRow("gcf 1-10, the unequal pairs")
            << int(ActivityType::GreatestCommonFactor) << 1.0 << 10.0 << 9;
        QTest::newRow("gcf 0-4") << int(ActivityType::GreatestCommonFactor) << 0.0 << 4.0 << 4;
        QTest::newRow("lcm 1-100") << int(ActivityType::LeastCommonMultiple) << 1.0 << 100.0 << 60;
        QTest::newRow("lcm 0-3") << int(ActivityType::LeastCommonMultiple) << 0.0 << 3.0 << 3;
        QTest::newRow("lcm 1-10") << int(ActivityType::LeastCommonMultiple) << 1.0 << 10.0 << 45;
    }
    // Every answer checked, no pair twice in either order, and pairs of equal numbers only once every
    // other pair of the range is on the sheet.
    void answersAreRightAndFollowTheRules()
    {
        QFETCH(int, type);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, count);
        const auto activity = static_cast<ActivityType>(type);
        const bool factor = activity == ActivityType::GreatestCommonFactor;
        const auto accepted = [factor](qint64 a, qint64 b) {
            return factor ? std::gcd(a, b) > 1 : a != 0 && b != 0;
        };
        int unequalPairs = 0;
        for (qint64 a = qint64(low); a < qint64(high); ++a)
            for (qint64 b = a + 1; b < qint64(high); ++b)
                unequalPairs += accepted(a, b) ? 1 : 0;

        for (quint64 seed = 1; seed <= 20; ++seed) {
            const Sheet sheet = make(activity, count, low, high, seed);
            QCOMPARE(sheet.problems.size(), count);
            QCOMPARE(sheet.answers.size(), count);
            QSet<QPair<qint64, qint64>> seen;
            int equalPairs = 0;
            for (const Problem &p : sheet.problems) {
                QVERIFY(p.a >= low && p.a < high && p.b >= low && p.b < high); // the top is never drawn
                QVERIFY2(accepted(p.a, p.b), factor ? "a pair without a common factor" : "a multiple of 0");
                const QPair<qint64, qint64> pair{std::min(p.a, p.b), std::max(p.a, p.b)};
                QVERIFY2(!seen.contains(pair),
                         qPrintable(QStringLiteral("%1 and %2 twice").arg(p.a).arg(p.b)));
                seen.insert(pair);
                equalPairs += p.a == p.b ? 1 : 0;
                const qint64 expected = factor ? std::gcd(p.a, p.b) : std::lcm(p.a, p.b);
                const QString line = sheet.answers[p.number - 1];
                QCOMPARE(line, numberText(p.number) +
                                   (factor ? QStringLiteral(")  Greatest Common Factor= ")
                                           : QStringLiteral(")  Least Common Multiple= ")) +
                                   numberText(expected));
            }
            QCOMPARE(equalPairs, std::max(0, count - unequalPairs));
        }
    }

    void feasibility_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message"); // a part of it; empty when the sheet can be made
        const QString noFactor = QStringLiteral("share a common factor greater than 1");
        const auto tooFew = [](int pairs, int asked) {
            return QStringLiteral("give %1, and the worksheet asks for %2.")
                .arg(pairs == 1 ? QStringLiteral("only one problem")
                                : QStringLiteral("only %1 different problems").arg(pairs))
                .arg(asked);
        };
        const int gcf = int(ActivityType::GreatestCommonFactor);
        const int lcm = int(ActivityType::LeastCommonMultiple);
        QTest::newRow("gcf 1-2: only 1") << gcf << 1.0 << 2.0 << 20 << noFactor;
        QTest::newRow("gcf 1-1") << gcf << 1.0 << 1.0 << 20 << noFactor;
        QTest::newRow("gcf 0-1: only 0") << gcf << 0.0 << 1.0 << 20 << noFactor;
        QTest::newRow("gcf 0-2: 0 and 1") << gcf << 0.0 << 2.0 << 20 << noFactor;
        QTest::newRow("gcf 2-2") << gcf << 2.0 << 2.0 << 1 << QString();
        QTest::newRow("gcf 2-2, twice") << gcf << 2.0 << 2.0 << 2 << tooFew(1, 2);
        QTest::newRow("gcf 1-3: 2 and 2") << gcf << 1.0 << 3.0 << 1 << QString();
        QTest::newRow("gcf 97-99: 97 and 97, 98 and 98") << gcf << 97.0 << 99.0 << 2 << QString();
        QTest::newRow("gcf 97-99, three") << gcf << 97.0 << 99.0 << 3 << tooFew(2, 3);
        QTest::newRow("gcf 1-10") << gcf << 1.0 << 10.0 << 20 << tooFew(17, 20);
        QTest::newRow("gcf 1-100, in either order") << gcf << 1.0 << 100.0 << 1947 << tooFew(1946, 1947);
        QTest::newRow("lcm 0-1: only 0") << lcm << 0.0 << 1.0 << 20 << "cannot all be 0";
        QTest::newRow("lcm 0-0") << lcm << 0.0 << 0.0 << 20 << "cannot all be 0";
        QTest::newRow("lcm 0-2") << lcm << 0.0 << 2.0 << 1 << QString();
        QTest::newRow("lcm 1-1") << lcm << 1.0 << 1.0 << 1 << QString();
        QTest::newRow("lcm 1-7") << lcm << 1.0 << 7.0 << 21 << QString();
        QTest::newRow("lcm 1-7, one more") << lcm << 1.0 << 7.0 << 22 << tooFew(21, 22);
    }
    void feasibility()
    {
        QFETCH(int, type);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, count);
        QFETCH(QString, message);
        ActivitySettings settings;
        settings.startPass(static_cast<ActivityType>(type));
        settings.numeratorMin = low;
        settings.numeratorMax = high;
        settings.denominatorMin = 1;
        settings.denominatorMax = 100;
        settings.questionCount = std::int16_t(count);
        const auto problem = checkFeasibility(settings);
        if (message.isEmpty()) {
            QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
            QCOMPARE(make(static_cast<ActivityType>(type), count, low, high, 5).problems.size(), count);
        } else {
            QVERIFY2(problem && problem->contains(message), qPrintable(problem.value_or(QString())));
        }
    }
};

QTEST_MAIN(TestCommonFactors)
#include "tst_commonfactors.moc"
