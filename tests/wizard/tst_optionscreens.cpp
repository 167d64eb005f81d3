// The screens in front of the number ranges: what they open with, what Continue stores, and the common
// frame they share.

#include "WizardTestCase.h"
#include "support/FakeScreenInfo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

using namespace tw;

Q_DECLARE_METATYPE(tw::Screen)

namespace {

QString enabledMask(const ActivitySettings &settings)
{
    QString mask;
    for (int i = 1; i <= 4; ++i)
        mask += settings.enabledOperations[static_cast<std::size_t>(i)] ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

int checkedOption(Screen screen)
{
    for (int i = 0; i < 3; ++i)
        if (auto *option = WizardFixture::child<QRadioButton>(screen, QStringLiteral("Option1_%1").arg(i));
            option && option->isChecked())
            return i;
    return -1;
}

} // namespace

class TestOptionScreens : public WizardTestCase {
    Q_OBJECT

private slots:
    // --- Operations ----------------------------------------------------------------------------------

    void operationChoice_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("both");
        QTest::addColumn<Screen>("next");

        QTest::newRow("addition only")
            << Screen::ChooseSkill << "Add" << 0 << 1 << "1000" << false << Screen::ChooseSkill1Options1;
        QTest::newRow("subtraction only")
            << Screen::ChooseSkill << "Add" << 1 << 2 << "0100" << false << Screen::ChooseSkill1Options1;
        QTest::newRow("both addition and subtraction")
            << Screen::ChooseSkill << "Add" << 2 << 5 << "1100" << true << Screen::ChooseSkill1Options1;
        QTest::newRow("multiplication only")
            << Screen::ChooseSkill2 << "Mult" << 0 << 3 << "0010" << false << Screen::ChooseWholeOptions;
        QTest::newRow("division only")
            << Screen::ChooseSkill2 << "Mult" << 1 << 4 << "0001" << false << Screen::ChooseWholeOptions;
        QTest::newRow("both multiplication and division")
            << Screen::ChooseSkill2 << "Mult" << 2 << 5 << "0011" << true << Screen::ChooseWholeOptions;
    }

    // Each choice clears what an earlier choice left: the settings start as a "both" pass of the other
    // family would leave them, and as a teacher who chose "both", went back and chose again.
    void operationChoice()
    {
        QFETCH(Screen, screen);
        QFETCH(QString, family);
        QFETCH(int, option);
        QFETCH(int, operation);
        QFETCH(QString, enabled);
        QFETCH(bool, both);
        QFETCH(Screen, next);

        QVERIFY(f->start(screen, ActivityType::FractionOperations, family));
        ActivitySettings &settings = activitySettings();
        settings.enabledOperations.fill(true);
        settings.bothOperations = true;
        QCOMPARE(checkedOption(screen), 0);

        f->click(screen, QStringLiteral("Label1_%1").arg(option));
        QCOMPARE(checkedOption(screen), option);
        f->click(screen, QStringLiteral("ContinueButton"));

        QCOMPARE(settings.operation, operation);
        QCOMPARE(enabledMask(settings), enabled);
        QCOMPARE(settings.bothOperations, both);
        QVERIFY(WizardFixture::isShowing(next));
        QVERIFY(!WizardFixture::window(screen));
        QVERIFY(WizardFixture::backdropShowing());
    }

    // --- Difficulty --------------------------------------------------------------------------------

    void difficulty_data()
    {
        QTest::addColumn<ActivityType>("activity");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("opensWith");
        QTest::addColumn<int>("choose");
        QTest::addColumn<bool>("sameDenominators");

        QTest::newRow("addition, default") << ActivityType::FractionOperations << "Add" << 0 << -1 << true;
        QTest::newRow("addition, unlike") << ActivityType::FractionOperations << "Add" << 0 << 1 << false;
        QTest::newRow("greater/less, default") << ActivityType::GreaterLessThan << "" << 1 << -1 << false;
        QTest::newRow("greater/less, same") << ActivityType::GreaterLessThan << "" << 1 << 0 << true;
    }

    void difficulty()
    {
        QFETCH(ActivityType, activity);
        QFETCH(QString, family);
        QFETCH(int, opensWith);
        QFETCH(int, choose);
        QFETCH(bool, sameDenominators);

        QVERIFY(f->start(Screen::ChooseSkill1Options1, activity, family));
        QCOMPARE(checkedOption(Screen::ChooseSkill1Options1), opensWith);
        if (choose >= 0)
            f->click(Screen::ChooseSkill1Options1, QStringLiteral("Label1_%1").arg(choose));
        f->click(Screen::ChooseSkill1Options1, QStringLiteral("ContinueButton"));

        QCOMPARE(activitySettings().sameDenominators, sameDenominators);
        QVERIFY(WizardFixture::isShowing(Screen::ChooseWholeOptions));
    }

    // --- Strips ------------------------------------------------------------------------------------------

    void stripsChoice_data()
    {
        QTest::addColumn<int>("choose");
        QTest::addColumn<bool>("colour");
        QTest::newRow("default: students colour") << -1 << true;
        QTest::newRow("students write") << 1 << false;
    }

    void stripsChoice()
    {
        QFETCH(int, choose);
        QFETCH(bool, colour);
        activitySettings().studentsColorStrips = !colour;

        QVERIFY(f->start(Screen::ChooseFillStrips, ActivityType::FractionStrips));
        QCOMPARE(checkedOption(Screen::ChooseFillStrips), 0);
        if (choose >= 0)
            f->click(Screen::ChooseFillStrips, QStringLiteral("Label1_%1").arg(choose));
        f->click(Screen::ChooseFillStrips, QStringLiteral("ContinueButton"));

        QCOMPARE(activitySettings().studentsColorStrips, colour);
        QVERIFY(WizardFixture::isShowing(choices::Levels.screen));
    }

    // --- The sheet's forms ------------------------------------------------------------------------------

    // The levels screen asks two choices, each under its question: the answer keys are greyed while one
    // worksheet is chosen, and a click on a greyed caption does nothing. Continue stores both.
    void levelsAndTheirKeys_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("oneKey");
        QTest::newRow("default: one worksheet") << QStringList{} << 1 << 0;
        QTest::newRow("one key is greyed for one worksheet") << QStringList{"Label2_1"} << 1 << 0;
        QTest::newRow("three levels, a key each") << QStringList{"Label1_2"} << 3 << 0;
        QTest::newRow("two levels, one key") << QStringList{"Label1_1", "Label2_1"} << 2 << 1;
        QTest::newRow("back to one worksheet keeps the key's choice")
            << QStringList{"Label1_1", "Label2_1", "Label1_0"} << 1 << 1;
    }

    void levelsAndTheirKeys()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, levels);
        QFETCH(int, oneKey);
        const Screen screen = choices::Levels.screen;
        QVERIFY(f->start(screen, ActivityType::GreatestCommonFactor));
        QCOMPARE(f->child<QLabel>(screen, QStringLiteral("Question1"))->text(), choices::Levels.question);
        QCOMPARE(f->child<QLabel>(screen, QStringLiteral("Question2"))->text(), choices::LevelKeys.question);
        QCOMPARE(checkedOption(screen), 0);
        QVERIFY(!f->child<QRadioButton>(screen, QStringLiteral("Option2_0"))->isEnabled());
        for (const QString &name : clicks)
            f->click(screen, name);
        QCOMPARE(f->child<QRadioButton>(screen, QStringLiteral("Option2_1"))->isEnabled(), levels > 1);
        f->click(screen, QStringLiteral("ContinueButton"));

        QCOMPARE(choiceValue(activitySettings(), QLatin1StringView("levels")), levels);
        QCOMPARE(choiceValue(activitySettings(), QLatin1StringView("levelKeys")), oneKey);
        QVERIFY(WizardFixture::isShowing(Screen::ChooseMinMax));
    }

    // Multiple choice is asked of the activities that have errors to offer, on a screen of its own.
    void answerForm()
    {
        const Screen screen = choices::AnswerForm.screen;
        QVERIFY(f->start(screen, ActivityType::ReducingFractions));
        QCOMPARE(checkedOption(screen), 0);
        f->click(screen, QStringLiteral("Label1_1"));
        f->click(screen, QStringLiteral("ContinueButton"));
        QCOMPARE(choiceValue(activitySettings(), QLatin1StringView("choices")), 4);
        QVERIFY(WizardFixture::isShowing(choices::Levels.screen));
    }

    // --- Activity options ---------------------------------------------------------------------------

    void wholeOptions_data()
    {
        QTest::addColumn<ActivityType>("activity");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("improper");

        const auto ops = ActivityType::FractionOperations;
        QTest::newRow("addition, nothing ticked") << ops << "Add" << QStringList{} << false << false;
        QTest::newRow("addition, both ticked by their captions")
            << ops << "Add" << QStringList{"Label1_0", "Label1_1"} << true << true;
        QTest::newRow("multiplication, improper by its box")
            << ops << "Mult" << QStringList{"Check1_1"} << false << true;
        QTest::newRow("greater/less, whole by its box")
            << ActivityType::GreaterLessThan << "" << QStringList{"Check1_0"} << true << false;
        QTest::newRow("greater/less, caption twice")
            << ActivityType::GreaterLessThan << "" << QStringList{"Label1_0", "Label1_0"} << false << false;
        // The one box of value matching and fill-in: either caption line toggles it, and it means whole
        // numbers (with improper fractions) in includeWholeNumbers alone.
        QTest::newRow("matching, first caption")
            << ActivityType::ValueMatching << "" << QStringList{"Label1_0"} << true << false;
        QTest::newRow("matching, second caption")
            << ActivityType::ValueMatching << "" << QStringList{"Label1_1"} << true << false;
        QTest::newRow("fill-in, second caption twice")
            << ActivityType::FractionFillIn << "" << QStringList{"Label1_1", "Label1_1"} << false << false;
        QTest::newRow("fill-in, the box")
            << ActivityType::FractionFillIn << "" << QStringList{"Check1_0"} << true << false;
    }

    void wholeOptions()
    {
        QFETCH(ActivityType, activity);
        QFETCH(QString, family);
        QFETCH(QStringList, clicks);
        QFETCH(bool, whole);
        QFETCH(bool, improper);

        QVERIFY(f->start(Screen::ChooseWholeOptions, activity, family));
        const bool oneBox =
            activity == ActivityType::ValueMatching || activity == ActivityType::FractionFillIn;
        const auto *second = f->child<QCheckBox>(Screen::ChooseWholeOptions, QStringLiteral("Check1_1"));
        QCOMPARE(second->isVisible(), !oneBox);
        QCOMPARE(f->child<QLabel>(Screen::ChooseWholeOptions, QStringLiteral("Label1_0"))->text(),
                 QStringLiteral("Include whole numbers"));
        QCOMPARE(f->child<QLabel>(Screen::ChooseWholeOptions, QStringLiteral("Label1_1"))->text(),
                 oneBox ? QStringLiteral("and Improper Fractions")
                        : QStringLiteral("Include improper fractions"));

        QCOMPARE(f->child<QGroupBox>(Screen::ChooseWholeOptions, QStringLiteral("Frame1"))->title(),
                 QStringLiteral("Check all that apply"));
        for (const QString &name : clicks)
            f->click(Screen::ChooseWholeOptions, name);
        f->click(Screen::ChooseWholeOptions, QStringLiteral("ContinueButton"));

        QCOMPARE(activitySettings().includeWholeNumbers, whole);
        QCOMPARE(activitySettings().includeImproper, improper);
        QVERIFY(WizardFixture::isShowing(*WizardFlow::next(Screen::ChooseWholeOptions, activitySettings())));
    }

    // Forward with "Include improper fractions" ticked, then back: the screen opens unticked, and the
    // choice it stood for is gone as soon as it opens.
    void wholeOptionsForgetOnTheWayBack()
    {
        QVERIFY(f->start(Screen::ChooseWholeOptions, ActivityType::GreaterLessThan));
        f->click(Screen::ChooseWholeOptions, QStringLiteral("Label1_1"));
        f->click(Screen::ChooseWholeOptions, QStringLiteral("Label1_0"));
        f->click(Screen::ChooseWholeOptions, QStringLiteral("ContinueButton"));
        QVERIFY(activitySettings().includeImproper && activitySettings().includeWholeNumbers);

        f->click(*WizardFlow::next(Screen::ChooseWholeOptions, activitySettings()),
                 QStringLiteral("GoBackButton"));
        QVERIFY(WizardFixture::isShowing(Screen::ChooseWholeOptions));
        QVERIFY(!activitySettings().includeImproper);
        QVERIFY(!activitySettings().includeWholeNumbers);
        for (const char *name : {"Check1_0", "Check1_1"})
            QVERIFY(!f->child<QCheckBox>(Screen::ChooseWholeOptions, QLatin1String(name))->isChecked());
    }

    // --- Going back and leaving -----------------------------------------------------------------------

    void goBack_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<ActivityType>("activity");
        QTest::addColumn<QString>("family");
        QTest::addColumn<Screen>("target");

        QTest::newRow("first screen of the strips")
            << Screen::ChooseFillStrips << ActivityType::FractionStrips << "" << Screen::MainMenu;
        QTest::newRow("greater/less difficulty is first")
            << Screen::ChooseSkill1Options1 << ActivityType::GreaterLessThan << "" << Screen::MainMenu;
        QTest::newRow("addition difficulty")
            << Screen::ChooseSkill1Options1 << ActivityType::FractionOperations << "Add"
            << Screen::ChooseSkill;
        QTest::newRow("multiplication options")
            << Screen::ChooseWholeOptions << ActivityType::FractionOperations << "Mult"
            << Screen::ChooseSkill2;
        QTest::newRow("value matching options are first")
            << Screen::ChooseWholeOptions << ActivityType::ValueMatching << "" << Screen::MainMenu;
    }

    // Back stores nothing and shows its target; from a first screen the backdrop goes with it.
    void goBack()
    {
        QFETCH(Screen, screen);
        QFETCH(ActivityType, activity);
        QFETCH(QString, family);
        QFETCH(Screen, target);

        QVERIFY(f->start(screen, activity, family));
        const ActivitySettings before = activitySettings();
        f->click(screen, QStringLiteral("GoBackButton"));

        QVERIFY(WizardFixture::isShowing(target));
        QVERIFY(!WizardFixture::window(screen));
        QCOMPARE(WizardFixture::backdropShowing(), target != Screen::MainMenu);
        QCOMPARE(activitySettings().sameDenominators, before.sameDenominators);
        QCOMPARE(activitySettings().operation, before.operation);
    }

    // A screen reached again by Go Back shows its defaults, whatever was chosen on it before.
    void aScreenReachedAgainShowsItsDefaults()
    {
        QVERIFY(
            f->start(Screen::ChooseSkill1Options1, ActivityType::FractionOperations, QStringLiteral("Add")));
        f->click(Screen::ChooseSkill1Options1, QStringLiteral("Label1_1"));
        f->click(Screen::ChooseSkill1Options1, QStringLiteral("ContinueButton"));
        QVERIFY(!activitySettings().sameDenominators);

        f->click(Screen::ChooseWholeOptions, QStringLiteral("GoBackButton"));
        QCOMPARE(checkedOption(Screen::ChooseSkill1Options1), 0);
    }

    // Escape does nothing on these screens, and the backdrop takes no input.
    void escapeAndTheBackdropDoNothing()
    {
        for (const Screen screen : WizardFixture::screensOf({ScreenKind::Options, ScreenKind::Ticks})) {
            QWidget *window = f->startThrough(screen);
            QVERIFY(window);
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
            QTest::keyClick(window, Qt::Key_Escape);
            WizardFixture::settle();
            QVERIFY2(WizardFixture::isShowing(screen), qPrintable(WizardFlow::windowName(screen)));
            windowChain().close(window);
        }
        QWidget *backdrop = windowChain().window(WizardFlow::backdropName());
        QVERIFY(backdrop && !backdrop->isEnabled());
    }

    // Enter is "Continue>>" wherever the focus is, but on a focused button it presses that button.
    void enterKey()
    {
        QWidget *window =
            f->start(Screen::ChooseSkill, ActivityType::FractionOperations, QStringLiteral("Add"));
        QTest::keyClick(f->child(Screen::ChooseSkill, QStringLiteral("Option1_0")), Qt::Key_Down);
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        WizardFixture::settle();
        QCOMPARE(activitySettings().operation, Subtract);
        QVERIFY(WizardFixture::isShowing(Screen::ChooseSkill1Options1));

        auto *back = f->child<QPushButton>(Screen::ChooseSkill1Options1, QStringLiteral("GoBackButton"));
        back->setFocus();
        QTest::keyClick(back, Qt::Key_Return);
        WizardFixture::settle();
        QVERIFY(WizardFixture::isShowing(Screen::ChooseSkill));
    }

    // Closed by the window system (these windows have no close box): the pass ends at the main menu rather
    // than leaving the backdrop over the desktop with nothing in front of it.
    void closedByTheWindowSystem()
    {
        QWidget *window =
            f->start(Screen::ChooseSkill, ActivityType::FractionOperations, QStringLiteral("Add"));
        QVERIFY(window);
        QVERIFY(window->close());
        WizardFixture::settle();
        QCOMPARE(WizardFixture::open(), QStringList{QStringLiteral("Title")});
        QCOMPARE(f->quitCount, 0);
    }

    // --- The common frame -----------------------------------------------------------------------------

    // The backdrop covers the whole screen, takes no input, and says what to do.
    void backdrop()
    {
        f->screen = FakeScreenInfo({1280, 1024});
        QWidget *backdrop = windowChain().show(WizardFlow::backdropName());
        QVERIFY(backdrop);
        QCOMPARE(backdrop->geometry(), QRect(0, 0, 1280, 1024));
        QVERIFY(backdrop->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(!backdrop->isEnabled());
        auto *label = backdrop->findChild<QLabel *>(QStringLiteral("Label1"));
        QCOMPARE(label->text(), QStringLiteral("Follow the steps below to create your activity:"));
        QCOMPARE(label->pos(), QPoint(8, 6));
        QCOMPARE(label->font().family(), QStringLiteral("Comic Sans MS"));
        QCOMPARE(label->font().pointSizeF(), 14.25);
    }

    // 8940 twips wide and 4740 to 4785 high, centred, out of the task bar, without a border; the strip down
    // the left edge; hand pointers on the buttons and captions.
    void commonFrame()
    {
        f->screen = FakeScreenInfo({1280, 1024});
        const QList<Screen> screens =
            WizardFixture::screensOf({ScreenKind::Options, ScreenKind::Ticks, ScreenKind::Ranges,
                                      ScreenKind::Count, ScreenKind::Heading});
        for (const Screen screen : screens) {
            const QString name = WizardFlow::windowName(screen);
            QWidget *window = f->startThrough(screen);
            QVERIFY2(window, qPrintable(name));
            QCOMPARE(window->width(), 596);
            QVERIFY2(window->height() >= 316 && window->height() <= 319, qPrintable(name));
            QCOMPARE(window->pos(), QPoint((1280 - 596) / 2, (1024 - window->height()) / 2));
            QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(window->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
            QCOMPARE(window->findChild<QWidget *>(QStringLiteral("DecorStrip"))->geometry(),
                     QRect(0, 0, 79, window->height()));
            for (const char *button : {"GoBackButton", "ContinueButton"}) {
                auto *push = window->findChild<QPushButton *>(QLatin1String(button));
                QCOMPARE(push->size(), QSize(171, 37));
                QCOMPARE(push->cursor().shape(), Qt::PointingHandCursor);
                QVERIFY(push->geometry().bottom() < window->height() - 4);
            }
            for (QLabel *caption :
                 window->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^Label1_"))))
                QCOMPARE(caption->cursor().shape(), Qt::PointingHandCursor);
            for (QAbstractButton *choice : window->findChildren<QAbstractButton *>())
                if (qobject_cast<QRadioButton *>(choice) || qobject_cast<QCheckBox *>(choice))
                    QVERIFY2(choice->cursor().shape() == Qt::PointingHandCursor,
                             qPrintable(choice->objectName()));
            windowChain().close(window);
        }
    }
};

QTEST_MAIN(TestOptionScreens)
#include "tst_optionscreens.moc"
