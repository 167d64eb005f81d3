// Problems that cannot be misread, on every worksheet with stacked fractions: a blank between a label and
// what stands next to it, blanks on both sides of every operator, and every fraction bar whole. Checked as
// invariants over many seeds, with labels of one to three digits, whole numbers and wide ranges.

#include "StackedSheet.h"

#include "generation/Activities.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace tw;
using namespace tw::test;

namespace {

// The worksheet's canvas lines from the document: each line's text and one flag per character ('U'
// underlined, 'L' lowered, 'B' both, '.' neither).
struct FlaggedLine {
    QString text;
    QString flags;
};

QList<FlaggedLine> problemLines(const RichTextDocument &quiz)
{
    QList<FlaggedLine> lines;
    bool problems = false;
    for (QTextBlock block = quiz.document()->begin(); block.isValid(); block = block.next()) {
        if (problems)
            lines.append({block.text(), flagText(quiz, block.blockNumber())});
        else if (block.text().startsWith(QLatin1String("Directions:")))
            problems = true;
    }
    return lines;
}

bool blankAt(const QString &text, qsizetype i)
{
    return i < 0 || i >= text.size() || text[i] == u' ';
}

// What is wrong with the line, or nothing.
QString faultOf(const FlaggedLine &line)
{
    const QString &t = line.text;
    static const QRegularExpression label(QStringLiteral("(\\d+|[A-Z])\\)"));
    for (auto it = label.globalMatch(t); it.hasNext();) {
        const auto match = it.next();
        const qsizetype before = match.capturedStart() - 1;
        // The blank to write the matching letter on may come right before a label; nothing else may.
        const bool writingBlank = before >= 0 && t[before] == u'_' && line.flags[before] == u'.';
        if (!blankAt(t, before) && !writingBlank)
            return QStringLiteral("something touches label %1 from the left").arg(match.captured());
        if (!blankAt(t, match.capturedEnd()))
            return QStringLiteral("label %1 touches its problem").arg(match.captured());
    }
    static const QString operators = QStringLiteral("+-x\u00F7=<>");
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (operators.contains(t[i]) && (!blankAt(t, i - 1) || !blankAt(t, i + 1)))
            return QStringLiteral("operator %1 in column %2 touches its neighbour").arg(t[i]).arg(i + 1);
    }
    for (qsizetype i = 0; i < t.size();) {
        if (line.flags[i] != u'U' && line.flags[i] != u'B') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < t.size() && (line.flags[end] == u'U' || line.flags[end] == u'B'))
            ++end;
        const QString bar = t.mid(i, end - i);
        if (line.flags.mid(i, end - i).contains(u'B'))
            return QStringLiteral("bar \"%1\" has a lowered cell").arg(bar);
        if (!bar.startsWith(u'_') || !bar.endsWith(u'_') || bar.contains(u' '))
            return QStringLiteral("bar \"%1\" is not whole").arg(bar);
        i = end;
    }
    return {};
}

ActivitySettings withCount(ActivitySettings s, int count)
{
    s.questionCount = std::int16_t(count);
    return s;
}

ActivitySettings pairSettings(ActivityType type, bool wholeNumbers)
{
    ActivitySettings s;
    s.startPass(type);
    s.numeratorMin = 1;
    s.numeratorMax = 20;
    s.denominatorMin = 1;
    s.denominatorMax = 20;
    s.includeWholeNumbers = wholeNumbers;
    s.questionCount = 25;
    s.heading = QStringLiteral("Pairs");
    return s;
}

} // namespace

class TestLegibility : public QObject {
    Q_OBJECT

private slots:
    void noTouchingLabelsOrOperatorsAndWholeBars_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<int>("sheets");

        ActivitySettings add = operationSettings(Add, 1, 10, 1, 10);
        add.sameDenominators = true;
        add.includeWholeNumbers = true;
        QTest::newRow("adding mixed numbers") << add << 60;
        ActivitySettings both = operationSettings(BothOperations, 1, 10, 1, 10);
        both.includeWholeNumbers = true;
        QTest::newRow("adding and subtracting, 120 problems") << withCount(both, 120) << 10;
        for (const int op : {Multiply, Divide}) {
            ActivitySettings s = operationSettings(op, 1, 10, 1, 10);
            s.includeWholeNumbers = true;
            QTest::newRow(op == Multiply ? "multiplying mixed numbers" : "dividing mixed numbers") << s << 30;
        }
        ActivitySettings wide = operationSettings(Multiply, 1, 100, 1, 100);
        wide.includeWholeNumbers = true;
        wide.includeImproper = true;
        QTest::newRow("wide improper mixed numbers, 110 problems") << withCount(wide, 110) << 10;
        QTest::newRow("subtracting plain fractions, 105 problems")
            << withCount(operationSettings(Subtract, 1, 20, 1, 20), 105) << 10;
        QTest::newRow("reducing up to 100, 120 problems")
            << withCount(reducingSettings(1, 100, 1, 100), 120) << 20;
        QTest::newRow("reducing improper") << reducingSettings(1, 100, 1, 60, true) << 40;
        ActivitySettings compare = withCount(comparisonSettings(1, 100, 1, 100), 50);
        compare.includeWholeNumbers = true;
        QTest::newRow("comparing mixed numbers") << compare << 20;
        // The options of multiple choice, A to D under each problem, follow the same rules.
        for (ActivitySettings choices :
             {withCount(wide, 40), withCount(both, 40), withCount(reducingSettings(1, 100, 1, 60, true), 40),
              withCount(operationSettings(Divide, 0, 100, 1, 100), 40)}) {
            choices::AnswerForm.setIn(choices, 4);
            QTest::newRow(qPrintable(QStringLiteral("multiple choice, %1").arg(defaultHeading(choices))))
                << choices << 10;
        }
        ActivitySettings mixed;
        mixed.startPass(ActivityType(12));
        mixed.numeratorMin = 1;
        mixed.numeratorMax = 100;
        mixed.denominatorMin = 2;
        mixed.denominatorMax = 100;
        mixed.questionCount = 40;
        choices::AnswerForm.setIn(mixed, 4);
        QTest::newRow("multiple choice, mixed numbers both ways") << mixed << 10;
        ActivitySettings of;
        of.startPass(ActivityType(20));
        of.numeratorMin = 2;
        of.numeratorMax = 100;
        of.denominatorMin = 2;
        of.denominatorMax = 100;
        of.questionCount = 40;
        of.choices.insert(QStringLiteral("fractionKind"), 2);
        of.choices.insert(QStringLiteral("fractionalAnswers"), 1);
        choices::AnswerForm.setIn(of, 4);
        QTest::newRow("multiple choice, fractions of wholes") << of << 10;
        QTest::newRow("fill-in with whole numbers") << pairSettings(ActivityType::FractionFillIn, true) << 30;
        // The activities of the menu of more activities, each with its choices at their widest.
        struct Own {
            const char *name;
            const char16_t *key;
            QList<std::pair<const char *, int>> choices;
            std::array<int, 4> ranges;
            int count;
        };
        const Own own[] = {
            {"mixed numbers both ways, widest",
             u"mixed-improper",
             {{"conversion", 3}, {"lowestTerms", 1}},
             {0, 100, 0, 100},
             120},
            {"fraction of a quantity, widest",
             u"fraction-of",
             {{"fractionKind", 2}, {"fractionalAnswers", 1}},
             {0, 100, 0, 100},
             120},
            {"ordering five mixed numbers",
             u"ordering",
             {{"orderLength", 5}, {"mixedNumbers", 1}},
             {0, 100, 0, 100},
             110},
            {"ordering three, two to a band",
             u"ordering",
             {{"orderLength", 3}, {"order", 2}},
             {1, 100, 2, 100},
             110},
            {"all four conversions, repeating",
             u"decimals",
             {{"notation", 3}, {"conversionWay", 3}, {"decimalKind", 3}},
             {0, 100, 0, 100},
             120},
            {"word problems of every kind", u"word-problems", {}, {0, 100, 0, 100}, 110},
        };
        for (const Own &row : own) {
            ActivitySettings s;
            s.startPass(activityNamed(row.key)->type);
            for (const auto &[key, value] : row.choices)
                s.choices.insert(QLatin1String(key), value);
            s.numeratorMin = row.ranges[0];
            s.numeratorMax = row.ranges[1];
            s.denominatorMin = row.ranges[2];
            s.denominatorMax = std::int16_t(row.ranges[3]);
            s.questionCount = std::int16_t(row.count);
            s.heading = QStringLiteral("More");
            QTest::newRow(row.name) << s << 8;
        }
        QTest::newRow("matching with whole numbers") << pairSettings(ActivityType::ValueMatching, true) << 30;
    }

    void noTouchingLabelsOrOperatorsAndWholeBars()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(int, sheets);
        for (int seed = 1; seed <= sheets; ++seed) {
            const ComposedSheet sheet = compose(settings, std::uint64_t(seed));
            QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
            for (const FlaggedLine &line : problemLines(*sheet.quiz)) {
                const QString fault = faultOf(line);
                QVERIFY2(fault.isEmpty(),
                         qPrintable(QStringLiteral("seed %1: %2 in \"%3\"").arg(seed).arg(fault, line.text)));
            }
        }
    }

    // The checks themselves catch what they are for.
    void faultsAreFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("fault"); // empty: none
        QTest::newRow("label touching a whole number") << " 10)1 _4_ +"
                                                       << "....L.UUU.L"
                                                       << "touches its problem";
        QTest::newRow("operator touching a whole number") << " 1)  _3_ +6 _3_  ="
                                                          << ".....UUU.LL.UUU..L"
                                                          << "touches its neighbour";
        QTest::newRow("bar cut short by =") << "  1)  _100 ="
                                            << "......UUUUBB"
                                            << "lowered cell";
        QTest::newRow("good problem") << " 1)  1 _4_ + 2 _1_  ="
                                      << ".....L.UUU.L.L.UUU..L"
                                      << "";
        QTest::newRow("writing blank before a matching label") << "_____12) "
                                                               << "........."
                                                               << "";
    }

    void faultsAreFound()
    {
        QFETCH(QString, text);
        QFETCH(QString, flags);
        QFETCH(QString, fault);
        const QString found = faultOf({text, flags});
        if (fault.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.contains(fault), qPrintable(found));
    }
};

QTEST_MAIN(TestLegibility)
#include "tst_legibility.moc"
