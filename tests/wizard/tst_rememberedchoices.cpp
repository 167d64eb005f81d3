// The wizard starts each activity with the choices the teacher last made it with, kept per user.

#include "WizardTestCase.h"

#include "generation/Activities.h"
#include "wizard/RememberedChoices.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>

using namespace tw;

namespace {

// An addition pass with every choice away from its screen's default.
ActivitySettings chosenAddition()
{
    ActivitySettings s;
    s.startPass(ActivityType::FractionOperations, QStringLiteral("Add"));
    s.chooseOperations({Subtract});
    s.sameDenominators = false;
    s.includeWholeNumbers = true;
    s.includeImproper = true;
    s.numeratorMin = 2;
    s.numeratorMax = 30;
    s.denominatorMin = 3;
    s.denominatorMax = 40;
    s.questionCount = 12;
    s.heading = QStringLiteral("Tuesday's take-away");
    s.blankName = false;
    s.blankDate = true;
    s.blankClass = true;
    s.blankPeriod = false;
    return s;
}

QStringList boxTexts(tw::Screen screen)
{
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << WizardFixture::child<QLineEdit>(screen, QStringLiteral("NumValue_%1").arg(i))->text();
    return texts;
}

QList<bool> ticks(tw::Screen screen, int count)
{
    QList<bool> ticked;
    for (int i = 0; i < count; ++i)
        ticked
            << WizardFixture::child<QAbstractButton>(screen, QStringLiteral("Check1_%1").arg(i))->isChecked();
    return ticked;
}

int selectedOption(tw::Screen screen)
{
    for (int i = 0; i < 3; ++i) {
        auto *option = WizardFixture::child<QAbstractButton>(screen, QStringLiteral("Option1_%1").arg(i));
        if (option && option->isChecked())
            return i;
    }
    return -1;
}

} // namespace

class TestRememberedChoices : public WizardTestCase {
    Q_OBJECT

private slots:
    // Every screen of the pass opens with what was remembered for its activity; another activity's screens
    // keep their own defaults.
    void screensStartWithTheRememberedChoices()
    {
        rememberChoices(chosenAddition());

        QVERIFY(f->start(Screen::ChooseSkill, ActivityType::FractionOperations, QStringLiteral("Add")));
        QCOMPARE(selectedOption(Screen::ChooseSkill), 1); // Subtraction Only
        QVERIFY(f->showScreen(Screen::ChooseSkill1Options1));
        QCOMPARE(selectedOption(Screen::ChooseSkill1Options1), 1); // Unlike Denominators
        QVERIFY(f->showScreen(Screen::ChooseWholeOptions));
        QCOMPARE(ticks(Screen::ChooseWholeOptions, 2), (QList<bool>{true, true}));
        QVERIFY(f->showScreen(Screen::ChooseMinMax));
        QCOMPARE(boxTexts(Screen::ChooseMinMax), (QStringList{"2", "30", "3", "40"}));
        QVERIFY(f->showScreen(Screen::ChooseHowMany));
        QCOMPARE(f->child<QLineEdit>(Screen::ChooseHowMany, QStringLiteral("Text1"))->text(), "12");
        QVERIFY(f->showScreen(Screen::ChooseHeading));
        QCOMPARE(f->child<QLineEdit>(Screen::ChooseHeading, QStringLiteral("Text1"))->text(),
                 QStringLiteral("Tuesday's take-away"));
        QVERIFY(f->showScreen(Screen::GetBlanks));
        QCOMPARE(ticks(Screen::GetBlanks, 4), (QList<bool>{false, true, true, false}));

        // Multiplication is an activity of its own: nothing of the addition pass reaches it.
        for (const Screen shown : {Screen::ChooseMinMax, Screen::ChooseHowMany, Screen::GetBlanks})
            windowChain().close(WizardFlow::windowName(shown));
        QVERIFY(f->start(Screen::ChooseSkill2, ActivityType::FractionOperations, QStringLiteral("Mult")));
        QCOMPARE(selectedOption(Screen::ChooseSkill2), 0);
        QVERIFY(f->showScreen(Screen::ChooseMinMax));
        QCOMPARE(boxTexts(Screen::ChooseMinMax), (QStringList{"1", "10", "1", "10"}));
        QVERIFY(f->showScreen(Screen::ChooseHowMany));
        QCOMPARE(f->child<QLineEdit>(Screen::ChooseHowMany, QStringLiteral("Text1"))->text(), "20");
        QVERIFY(f->showScreen(Screen::GetBlanks));
        QCOMPARE(ticks(Screen::GetBlanks, 4), (QList<bool>{true, true, false, false}));
    }

    // A heading left as suggested is not kept: the next pass suggests the heading of its own choices.
    void suggestedHeadingFollowsTheOperation()
    {
        ActivitySettings s = chosenAddition();
        s.heading = defaultHeading(s);
        rememberChoices(s);
        activitySettings().startPass(ActivityType::FractionOperations, QStringLiteral("Add"));
        activitySettings().chooseOperations({Add}); // this time addition, not subtraction
        QVERIFY(f->showScreen(Screen::ChooseHeading));
        const QString shown = f->child<QLineEdit>(Screen::ChooseHeading, QStringLiteral("Text1"))->text();
        QCOMPARE(shown, defaultHeading(activitySettings()));
        QVERIFY(shown != s.heading);
    }

    // A choices file edited by hand, or damaged, gives the screens' own defaults for what it cannot say.
    void unusableValuesGiveTheDefaults()
    {
        rememberChoices(chosenAddition());
        {
            QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tallyworks"),
                           QStringLiteral("choices"));
            QVERIFY2(QFile::exists(file.fileName()), qPrintable(file.fileName()));
            QVERIFY(file.fileName().startsWith(f->folder.path())); // never the user's own file in a test
            file.beginGroup(passActivity(ActivityType::FractionOperations, u"Add")->key);
            file.setValue(QStringLiteral("operation"), Multiply); // not of this family
            file.setValue(QStringLiteral("numeratorMax"), QStringLiteral("lots"));
            file.setValue(QStringLiteral("questionCount"), -4);
            file.setValue(QStringLiteral("blankClass"), QStringLiteral("maybe"));
            file.setValue(QStringLiteral("sameDenominators"), 7);
        }
        QVERIFY(f->start(Screen::ChooseSkill, ActivityType::FractionOperations, QStringLiteral("Add")));
        QCOMPARE(selectedOption(Screen::ChooseSkill), 0);
        QVERIFY(f->showScreen(Screen::ChooseSkill1Options1));
        QCOMPARE(selectedOption(Screen::ChooseSkill1Options1), 0);
        QVERIFY(f->showScreen(Screen::ChooseMinMax));
        QCOMPARE(boxTexts(Screen::ChooseMinMax), (QStringList{"1", "10", "1", "10"}));
        QVERIFY(f->showScreen(Screen::ChooseHowMany));
        QCOMPARE(f->child<QLineEdit>(Screen::ChooseHowMany, QStringLiteral("Text1"))->text(), "20");
        QVERIFY(f->showScreen(Screen::GetBlanks));
        QCOMPARE(ticks(Screen::GetBlanks, 4), (QList<bool>{true, true, false, false}));
        QVERIFY(f->showScreen(Screen::ChooseWholeOptions)); // what was usable stays
        QCOMPARE(ticks(Screen::ChooseWholeOptions, 2), (QList<bool>{true, true}));
    }

    // "Defaults" puts the activity's own ranges back, whatever the boxes held, and says nothing about them.
    void defaultsButton()
    {
        rememberChoices(chosenAddition());
        QVERIFY(f->start(Screen::ChooseMinMax, ActivityType::FractionOperations, QStringLiteral("Add")));
        auto *box = f->child<QLineEdit>(Screen::ChooseMinMax, QStringLiteral("NumValue_3"));
        box->setFocus();
        box->setText(QStringLiteral("0")); // not yet checked
        f->click(Screen::ChooseMinMax, QStringLiteral("DefaultsButton"));
        QCOMPARE(boxTexts(Screen::ChooseMinMax), (QStringList{"1", "10", "1", "10"}));
        QVERIFY(f->shownMessages().isEmpty());
        f->click(Screen::ChooseMinMax, QStringLiteral("ContinueButton"));
        QVERIFY(WizardFixture::isShowing(Screen::ChooseHowMany));
        QCOMPARE(activitySettings().numeratorMax, 10.0);
        QCOMPARE(activitySettings().denominatorMax, std::int16_t(10));
    }

    // The choices are kept when the pass reaches composition, and a later run reads them.
    void keptWhenTheWorksheetIsMade()
    {
        CompositionStandIn composition(*f);
        QVERIFY(f->start(Screen::GetBlanks, ActivityType::GreatestCommonFactor));
        ActivitySettings &s = activitySettings();
        s.numeratorMin = 4;
        s.numeratorMax = 60;
        s.denominatorMin = 1;
        s.denominatorMax = 100;
        s.questionCount = 15;
        s.heading = QStringLiteral("Factors");
        workedKeyChoice().setIn(s, 1);
        f->child<QAbstractButton>(Screen::GetBlanks, QStringLiteral("Check1_3"))->click();
        f->click(Screen::GetBlanks, QStringLiteral("NextButton"));
        QTRY_COMPARE(composition.runs, 1);

        const RememberedChoices kept = rememberedChoices(s);
        QCOMPARE(kept.ranges, (std::array<int, 4>{4, 60, 1, 100}));
        QCOMPARE(kept.questionCount, std::int16_t(15));
        QCOMPARE(kept.heading, QStringLiteral("Factors"));
        QCOMPARE(kept.blanks, (std::array<bool, 4>{true, true, false, true}));
        // In front of the ranges the pass asks only for levels, left at one; the count screen's tick
        // boxes are kept.
        QCOMPARE(kept.values, (QHash<const Choice *, int>{{&workedKeyChoice(), 1},
                                                          {&compactKeyChoice(), 0},
                                                          {&choices::Levels, 1},
                                                          {&choices::LevelKeys, 0}}));
    }
};

QTEST_MAIN(TestRememberedChoices)
#include "tst_rememberedchoices.moc"
