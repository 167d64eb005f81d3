// The activity catalogue holds together: every row names rows that exist, every choice sits on a screen
// of its kind and is asked on a road that passes that screen, every batch kind answers a choice of its
// road, and every batch kind's defaults make a worksheet.

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"

#include <QSet>
#include <QTest>

using namespace tw;

namespace {

// The kind of screen each kind of choice is shown on.
ScreenKind screenKindFor(ChoiceKind kind)
{
    switch (kind) {
    case ChoiceKind::Options:
        return ScreenKind::Options;
    case ChoiceKind::Tick:
        return ScreenKind::Ticks;
    case ChoiceKind::Question:
    case ChoiceKind::Ranges:
        return ScreenKind::Ranges;
    case ChoiceKind::Count:
        return ScreenKind::Count;
    case ChoiceKind::Heading:
        return ScreenKind::Heading;
    case ChoiceKind::Blanks:
        return ScreenKind::Blanks;
    }
    return ScreenKind::Menu;
}

} // namespace

class TestActivities : public QObject {
    Q_OBJECT

private slots:
    void rowsFitTogether()
    {
        QSet<QString> keys;
        QSet<QString> buttons;
        QSet<QPair<int, int>> places;
        for (const Activity &activity : activities()) {
            const QString key = activity.key;
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys.insert(key);
            QVERIFY2(!buttons.contains(activity.buttonName()), qPrintable(key));
            buttons.insert(activity.buttonName());
            if (activity.button.place) {
                const QPair<int, int> place{activity.button.place->column, activity.button.place->row};
                QVERIFY2(!places.contains(place), qPrintable(key));
                places.insert(place);
            }
            QCOMPARE(passActivity(activity.type, activity.family), &activity);
            QCOMPARE(activityNamed(key), &activity);
            QVERIFY2(!activity.problems.isEmpty() && activity.check, qPrintable(key));
            for (const ProblemSet &set : activity.problems)
                QVERIFY2(set.generate && (!set.directions.isEmpty() || set.directionsFor), qPrintable(key));
            QVERIFY2(!activity.problems.constLast().when, qPrintable(key)); // one set for every settings
            QVERIFY2(!activity.batchKinds.isEmpty(), qPrintable(key));
            if (activity.countLimit)
                QVERIFY(activity.defaultCount <= activity.countLimit->most);

            // The road's choices lie in front of the common screens or on the range screen, once each.
            QSet<const Choice *> asked;
            for (const Ask &ask : activity.road) {
                QVERIFY2(!asked.contains(ask.choice), qPrintable(key));
                asked.insert(ask.choice);
                QVERIFY2(activity.passesThrough(ask.choice->screen), qPrintable(key));
                QVERIFY2(ask.choice->admits(ask.startValue()), qPrintable(key));
            }
            const QList<Screen> sequence = activity.sequence();
            QCOMPARE(sequence.mid(sequence.size() - commonRoadEnd().size()), commonRoadEnd());
            QCOMPARE(activity.firstScreen(), sequence.first());
        }

        for (const Choice *choice : allChoices()) {
            // Tick boxes may also stand on a common screen, which shows those the pass asks there.
            if (choice->kind != ChoiceKind::Tick || !commonRoadEnd().contains(choice->screen))
                QCOMPARE(choice->screen.kind, screenKindFor(choice->kind));
            QVERIFY(!choice->keys.isEmpty());
            QVERIFY(choice->admits(choice->startsWith));
            if (choice->kind == ChoiceKind::Options)
                QCOMPARE(choice->captions.size(), choice->values.size());
            for (const BatchFlag &flag : choice->flags)
                if (flag.valueName.isEmpty())
                    QVERIFY(choice->admits(flag.value));
            // What the choice sets is what it reads back.
            if (choice->kind == ChoiceKind::Options || choice->kind == ChoiceKind::Tick ||
                choice->kind == ChoiceKind::Question) {
                const QList<int> values =
                    choice->kind == ChoiceKind::Options ? choice->values : QList<int>{0, 1};
                for (const int value : values) {
                    ActivitySettings s;
                    choice->setIn(s, value);
                    QCOMPARE(choice->valueIn(s), value);
                }
            }
        }

        QSet<QString> names;
        for (const BatchKind &kind : batchKinds()) {
            QVERIFY2(!names.contains(kind.name), qPrintable(kind.name));
            names.insert(kind.name);
            QCOMPARE(batchKind(kind.name), &kind);
            for (const BatchAnswer &answer : kind.answers) {
                QVERIFY2(kind.activity->ask(*answer.choice), qPrintable(kind.name));
                QVERIFY2(answer.choice->admits(answer.value), qPrintable(kind.name));
            }
        }
    }

    void batchDefaultsMakeAWorksheet_data()
    {
        QTest::addColumn<QString>("kind");
        for (const BatchKind &kind : batchKinds())
            QTest::newRow(qPrintable(kind.name)) << kind.name;
    }
    // What the range screen and the count screen open with is a worksheet that can be made, and it is made
    // whole: the sheet holds every problem's label and the key one line for each.
    void batchDefaultsMakeAWorksheet()
    {
        QFETCH(QString, kind);
        const BatchKind &batch = *batchKind(kind);
        const Activity &activity = *batch.activity;
        const RangeDefaults &ranges = activity.ranges;
        QVERIFY(ranges.boxes[0] >= 0 && ranges.boxes[2] >= 1);
        QVERIFY(ranges.boxes[0] <= ranges.boxes[1] && ranges.boxes[2] <= ranges.boxes[3]);
        QVERIFY(ranges.boxes[1] <= ranges.top && ranges.boxes[3] <= ranges.top);

        ActivitySettings s = batch.startSettings();
        s.numeratorMin = ranges.boxes[0];
        s.numeratorMax = ranges.boxes[1];
        s.denominatorMin = ranges.boxes[2];
        s.denominatorMax = std::int16_t(ranges.boxes[3]);
        s.questionCount = std::int16_t(activity.defaultCount);
        s.heading = defaultHeading(s);
        QCOMPARE(checkFeasibility(s), std::optional<QString>());

        AppSettings app;
        RichTextDocument quiz(RichTextDocument::WorksheetBase);
        RichTextDocument answer(RichTextDocument::AnswerKeyBase);
        MemoryClipboard clipboard;
        Random random(11);
        GenerationContext context{s, app, quiz, answer, clipboard, random, {}};
        QVERIFY(composeWorksheet(context).complete);
        const QString sheet = quiz.document()->toPlainText();
        const QString key = answer.document()->toPlainText();
        QVERIFY2(sheet.contains(directionsText(s)), qPrintable(kind));
        for (int n = 1; n <= activity.defaultCount; ++n) {
            const QString label = QString::number(n) + QLatin1Char(')');
            QVERIFY2(sheet.contains(label), qPrintable(kind + QLatin1Char(' ') + label));
            QVERIFY2(key.contains(label), qPrintable(kind + QLatin1Char(' ') + label));
        }
    }
};

QTEST_GUILESS_MAIN(TestActivities)
#include "tst_activities.moc"
