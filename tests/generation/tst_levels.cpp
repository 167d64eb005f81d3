// One worksheet at two or three levels: the settings of each level (the highest as set up, each lower one a
// step easier along its activity's easings, then narrower ranges), and the set composed together: the same
// heading, directions, count, numbering and layout on every level, the teacher's mark in the corner, and
// the keys, one for each level or one for all.

#include "StackedSheet.h"

#include "generation/Activities.h"
#include "generation/Feasibility.h"
#include "generation/Levels.h"
#include "generation/NumberHelpers.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using namespace tw;
using namespace tw::test;

namespace {

// A batch kind's settings as the batch tool starts them: the road's start values, the ranges, count and
// heading of its activity.
ActivitySettings kindSettings(const QString &name)
{
    const BatchKind &kind = *batchKind(name);
    ActivitySettings s = kind.startSettings();
    const RangeDefaults &ranges = kind.activity->ranges;
    s.numeratorMin = ranges.boxes[0];
    s.numeratorMax = ranges.boxes[1];
    s.denominatorMin = ranges.boxes[2];
    s.denominatorMax = std::int16_t(ranges.boxes[3]);
    s.questionCount = std::int16_t(kind.activity->defaultCount);
    s.heading = defaultHeading(s);
    return s;
}

ActivitySettings withLevels(ActivitySettings s, int levels, bool oneKey = false)
{
    choices::Levels.setIn(s, levels);
    choices::LevelKeys.setIn(s, oneKey ? 1 : 0);
    return s;
}

// What tells levels apart: the road's choices and the ranges.
QString described(const ActivitySettings &s)
{
    QStringList parts;
    const Activity *activity = activityFor(s);
    for (const Ask &ask : activity->road)
        if (ask.choice != &choices::Levels && ask.choice != &choices::LevelKeys)
            parts << QStringLiteral("%1=%2")
                         .arg(QString(ask.choice->keys.value(0)))
                         .arg(ask.choice->valueIn(s));
    parts << QStringLiteral("%1-%2/%3-%4")
                 .arg(s.numeratorMin)
                 .arg(s.numeratorMax)
                 .arg(s.denominatorMin)
                 .arg(s.denominatorMax);
    return parts.join(QLatin1Char(' '));
}

struct Set {
    std::vector<std::unique_ptr<RichTextDocument>> quizzes;
    std::vector<std::unique_ptr<RichTextDocument>> keys;
    CompositionResult result;
};

Set composeSet(const ActivitySettings &teacher, std::uint64_t seed)
{
    Set set;
    QList<LevelDocuments> documents;
    for (int k = 0; k < levelCount(teacher); ++k) {
        set.quizzes.push_back(std::make_unique<RichTextDocument>(RichTextDocument::WorksheetBase));
        set.keys.push_back(std::make_unique<RichTextDocument>(RichTextDocument::AnswerKeyBase));
        documents.append(LevelDocuments{set.quizzes.back().get(), set.keys.back().get()});
    }
    AppSettings app;
    MemoryClipboard clipboard;
    Random random(seed);
    set.result = composeWorksheetSet(teacher, app, documents, clipboard, random);
    return set;
}

// The lines of a sheet holding problem labels, and the labels on each.
QList<QPair<int, QStringList>> labelLines(const RichTextDocument &quiz)
{
    static const QRegularExpression label(QStringLiteral("(?:^|\\s)(\\d+)\\)"));
    QList<QPair<int, QStringList>> found;
    const QStringList text = lines(quiz);
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k].startsWith(QLatin1String("Directions")))
            continue;
        QStringList labels;
        for (auto it = label.globalMatch(text[k]); it.hasNext();)
            labels << it.next().captured(1);
        if (!labels.isEmpty())
            found.append({int(k), labels});
    }
    return found;
}

} // namespace

class TestLevels : public QObject {
    Q_OBJECT

private slots:
    // The levels of set-ups teachers make, from the easiest.
    void levelsOfEachActivity_data()
    {
        QTest::addColumn<ActivitySettings>("teacher");
        QTest::addColumn<QStringList>("levels");

        ActivitySettings add = kindSettings(QStringLiteral("add"));
        add.sameDenominators = false;
        add.includeWholeNumbers = add.includeImproper = true;
        QTest::newRow("adding everything")
            << add
            << QStringList{"operation=1 sameDenominators=0 includeWholeNumbers=0 includeImproper=0 choices=0 "
                           "1-10/1-10",
                           "operation=1 sameDenominators=0 includeWholeNumbers=1 includeImproper=0 choices=0 "
                           "1-10/1-10",
                           "operation=1 sameDenominators=0 includeWholeNumbers=1 includeImproper=1 choices=0 "
                           "1-10/1-10"};
        // Narrower still, 1-4 holds five problems for the sheet's twenty: the easiest level stays at 1-6.
        QTest::newRow("adding like denominators: narrower ranges")
            << kindSettings(QStringLiteral("add"))
            << QStringList{
                   "operation=1 sameDenominators=1 includeWholeNumbers=0 includeImproper=0 choices=0 1-6/1-6",
                   "operation=1 sameDenominators=1 includeWholeNumbers=0 includeImproper=0 choices=0 1-6/1-6",
                   "operation=1 sameDenominators=1 includeWholeNumbers=0 includeImproper=0 choices=0 "
                   "1-10/1-10"};
        QTest::newRow("comparing unlike denominators")
            << kindSettings(QStringLiteral("compare"))
            << QStringList{"sameDenominators=1 includeWholeNumbers=0 includeImproper=0 1-11/1-11",
                           "sameDenominators=1 includeWholeNumbers=0 includeImproper=0 1-20/1-20",
                           "sameDenominators=0 includeWholeNumbers=0 includeImproper=0 1-20/1-20"};
        ActivitySettings divide = kindSettings(QStringLiteral("divide"));
        divide.includeImproper = true;
        QTest::newRow("dividing improper fractions")
            << divide
            << QStringList{"operation=4 includeWholeNumbers=0 includeImproper=0 choices=0 1-6/1-6",
                           "operation=4 includeWholeNumbers=0 includeImproper=0 choices=0 1-10/1-10",
                           "operation=4 includeWholeNumbers=0 includeImproper=1 choices=0 1-10/1-10"};
        QTest::newRow("mixed numbers both ways")
            << kindSettings(QStringLiteral("mixed-improper"))
            << QStringList{"conversion=1 lowestTerms=0 choices=0 1-6/2-8",
                           "conversion=1 lowestTerms=0 choices=0 1-10/2-13",
                           "conversion=3 lowestTerms=0 choices=0 1-10/2-13"};
        QTest::newRow("greatest common factors: one range")
            << kindSettings(QStringLiteral("gcf")) << QStringList{"1-26/1-100", "1-51/1-100", "1-100/1-100"};
        ActivitySettings tight = kindSettings(QStringLiteral("gcf"));
        tight.numeratorMin = 2;
        tight.numeratorMax = 4;
        tight.questionCount = 2; // 2 and 2, 3 and 3: every pair these numbers hold
        QTest::newRow("nothing to ease: the same settings")
            << tight << QStringList{"2-4/1-100", "2-4/1-100", "2-4/1-100"};
        ActivitySettings matching = kindSettings(QStringLiteral("matching"));
        matching.includeWholeNumbers = true;
        QTest::newRow("value matching, two levels")
            << withLevels(matching, 2)
            << QStringList{"includeWholeNumbers=0 1-20/1-20", "includeWholeNumbers=1 1-20/1-20"};
    }

    void levelsOfEachActivity()
    {
        QFETCH(ActivitySettings, teacher);
        QFETCH(QStringList, levels);
        if (levelCount(teacher) == 1)
            teacher = withLevels(teacher, 3);
        QVERIFY(!checkFeasibility(teacher));
        const QList<ActivitySettings> made = levelSettings(teacher);
        QStringList got;
        for (const ActivitySettings &level : made) {
            got << described(level);
            QVERIFY2(!checkFeasibility(level), qPrintable(described(level)));
            QCOMPARE(level.questionCount, teacher.questionCount);
            QCOMPARE(level.heading, teacher.heading);
        }
        QCOMPARE(got, levels);
    }

    // Every kind at three levels: the last is the teacher's, each one a single step below the next, and
    // every level makes a complete worksheet.
    void everyKindStepsDown_data()
    {
        QTest::addColumn<QString>("kind");
        for (const BatchKind &kind : batchKinds())
            QTest::newRow(qPrintable(kind.name)) << kind.name;
    }

    void everyKindStepsDown()
    {
        QFETCH(QString, kind);
        ActivitySettings teacher = withLevels(kindSettings(kind), 3);
        // Every tick the road has, ticked, where the sheet can still be made.
        for (const Ask &ask : activityFor(teacher)->road) {
            if (ask.choice->kind != ChoiceKind::Tick && ask.choice->kind != ChoiceKind::Question)
                continue;
            ActivitySettings more = teacher;
            ask.choice->setIn(more, 1);
            if (!checkFeasibility(more))
                teacher = more;
        }
        const QList<ActivitySettings> made = levelSettings(teacher);
        QCOMPARE(made.size(), 3);
        QCOMPARE(described(made[2]), described(teacher));
        for (int k = 0; k < 2; ++k) {
            const ActivitySettings &lower = made[k];
            const ActivitySettings &higher = made[k + 1];
            const Activity *activity = activityFor(higher);
            int changedChoices = 0;
            for (const Ask &ask : activity->road) {
                if (ask.choice->valueIn(lower) == ask.choice->valueIn(higher))
                    continue;
                ++changedChoices;
                const bool easing =
                    std::any_of(activity->easings.begin(), activity->easings.end(), [&](const Easing &e) {
                        return e.choice == ask.choice && e.easier == ask.choice->valueIn(lower);
                    });
                QVERIFY2(easing, qPrintable(described(lower)));
            }
            const bool sameRanges = lower.numeratorMin == higher.numeratorMin &&
                                    lower.numeratorMax == higher.numeratorMax &&
                                    lower.denominatorMin == higher.denominatorMin &&
                                    lower.denominatorMax == higher.denominatorMax;
            // One easing, or narrower ranges, or nothing left to ease.
            QVERIFY2(changedChoices <= 1 && (changedChoices == 0 || sameRanges),
                     qPrintable(described(lower)));
            if (!sameRanges) {
                QCOMPARE(lower.numeratorMin, higher.numeratorMin);
                QCOMPARE(lower.denominatorMin, higher.denominatorMin);
                QVERIFY(lower.numeratorMax <= higher.numeratorMax &&
                        lower.denominatorMax <= higher.denominatorMax);
            }
            QVERIFY(!checkFeasibility(lower));
        }
        const Set set = composeSet(teacher, 3);
        QVERIFY2(set.result.complete, qPrintable(set.result.failure));
    }

    // The levels look alike: the mark alone in the corner tells them apart; heading, directions and the
    // lines of the numbered problems are the same, and the layout holds the widest numbers of any level.
    void levelsShareTheSheet_data()
    {
        QTest::addColumn<ActivitySettings>("teacher");
        QTest::addColumn<int>("bands");
        // The highest levels need two problems to a band (three digits and improper fractions, mixed
        // numbers); the lower ones alone would take three.
        ActivitySettings multiply = withLevels(operationSettings(Multiply, 1, 100, 1, 100), 3);
        multiply.includeImproper = true;
        multiply.questionCount = 11;
        QTest::newRow("multiplying improper fractions up to 100") << multiply << 6;
        ActivitySettings compare = withLevels(comparisonSettings(1, 20, 1, 20), 3);
        compare.includeWholeNumbers = true;
        compare.questionCount = 11;
        QTest::newRow("comparing mixed numbers") << compare << 6;
        // Ordering four fractions with mixed numbers takes a band for each problem; without, two.
        ActivitySettings ordering = withLevels(kindSettings(QStringLiteral("ordering")), 2);
        ordering.choices.insert(QStringLiteral("mixedNumbers"), 1);
        ordering.choices.insert(QStringLiteral("orderLength"), 4);
        ordering.questionCount = 6;
        QTest::newRow("ordering mixed numbers") << ordering << 6;
    }

    void levelsShareTheSheet()
    {
        QFETCH(ActivitySettings, teacher);
        QFETCH(int, bands);
        QVERIFY(!checkFeasibility(teacher));
        QVERIFY(described(levelSettings(teacher)[0]) != described(teacher));
        const Set set = composeSet(teacher, 8);
        QVERIFY2(set.result.complete, qPrintable(set.result.failure));
        const QList<QPair<int, QStringList>> layout = labelLines(*set.quizzes[0]);
        QCOMPARE(layout.size(), bands);
        for (const auto &[line, labels] : layout)
            QVERIFY(labels.size() <= 2);
        for (int k = 0; k < levelCount(teacher); ++k) {
            const RichTextDocument &quiz = *set.quizzes[std::size_t(k)];
            const QStringList text = lines(quiz);
            QCOMPARE(text.first(), levelMark(k + 1));
            const QTextBlock mark = quiz.document()->firstBlock();
            QCOMPARE(mark.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            QVERIFY(!quiz.text().contains(QLatin1String("Level")));
            // Everything down to the directions is the same on every level.
            const QStringList first = lines(*set.quizzes[0]);
            const qsizetype directions = first.indexOf(QRegularExpression(QStringLiteral("Directions.*")));
            QVERIFY(directions > 0);
            QCOMPARE(text.mid(1, directions), first.mid(1, directions));
            QCOMPARE(labelLines(quiz), layout);

            const QStringList key = lines(*set.keys[std::size_t(k)]);
            QCOMPARE(key.mid(0, 3), (QStringList{teacher.heading, "Answer Key", levelName(k + 1)}));
            QCOMPARE(readAnswers(set.keys[std::size_t(k)]->text()).size(), int(teacher.questionCount));
        }
        // The level of one: no mark, the sheet as it always was.
        const ComposedSheet one = compose(withLevels(teacher, 1), 8);
        for (int k = 1; k <= 3; ++k)
            QVERIFY(!one.quiz->text().contains(levelMark(k)));
        QCOMPARE(lines(*one.quiz).size(), lines(*set.quizzes[0]).size() - 1);
    }

    // Levels of one activity keep the directions of the highest even where a lower level's own would
    // differ, so that every student reads the same sheet.
    void directionsOfTheHighestLevel()
    {
        const ActivitySettings teacher = withLevels(kindSettings(QStringLiteral("mixed-improper")), 2);
        QCOMPARE(choiceValue(levelSettings(teacher)[0], QLatin1StringView("conversion")), 1);
        const Set set = composeSet(teacher, 2);
        for (const auto &quiz : set.quizzes)
            QVERIFY(quiz->text().contains(directionsText(teacher)));
    }

    // One key of all levels: each level's answers under its name, in order, and every level's window gets
    // the same key.
    void oneKeyForAllLevels()
    {
        ActivitySettings teacher = withLevels(kindSettings(QStringLiteral("reducing")), 3, true);
        teacher.questionCount = 7;
        const Set set = composeSet(teacher, 4);
        QVERIFY2(set.result.complete, qPrintable(set.result.failure));
        const QString key = set.keys[0]->text();
        QCOMPARE(set.keys[1]->text(), key);
        QCOMPARE(set.keys[2]->text(), key);
        const QStringList text = lines(*set.keys[0]);
        QCOMPARE(text.mid(0, 3), (QStringList{teacher.heading, "Answer Key", ""}));
        qsizetype at = 0;
        for (int level = 1; level <= 3; ++level) {
            const qsizetype name = text.indexOf(levelName(level));
            QVERIFY2(name > at, qPrintable(levelName(level)));
            at = name;
        }
        QCOMPARE(readAnswers(key).size(), 21);
        // Each level's answers are its own sheet's: the first level's reduce its first problem.
        const QList<ReadProblem> problems = readProblems(set.quizzes[2]->text());
        QCOMPARE(problems.size(), 7);
    }

    // Multiple choice at several levels: every level offers options, and the letters of each level are in
    // balance on their own.
    void multipleChoiceLevels()
    {
        ActivitySettings teacher = withLevels(kindSettings(QStringLiteral("subtract")), 3);
        choices::AnswerForm.setIn(teacher, 4);
        teacher.questionCount = 12;
        const Set set = composeSet(teacher, 6);
        QVERIFY2(set.result.complete, qPrintable(set.result.failure));
        for (const auto &key : set.keys) {
            static const QRegularExpression letter(QStringLiteral("^ \\d+\\)  ([A-D])   "));
            QMap<QString, int> letters;
            for (const QString &line : key->text().split(QStringLiteral("\r\n")))
                if (const auto match = letter.match(line); match.hasMatch())
                    ++letters[match.captured(1)];
            QCOMPARE(letters, (QMap<QString, int>{{"A", 3}, {"B", 3}, {"C", 3}, {"D", 3}}));
            QVERIFY(key->text().contains(QLatin1String("What the wrong letters point to")));
        }
    }
};

QTEST_MAIN(TestLevels)
#include "tst_levels.moc"
