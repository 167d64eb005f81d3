// The last three screens of every pass: how many problems, the heading, the blanks.

#include "WizardTestCase.h"

#include "generation/AnswerKey.h"
#include "generation/Feasibility.h"
#include "wizard/ChooseHowMany.h"
#include "wizard/RememberedChoices.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>

#include <optional>

using namespace tw;

namespace {

constexpr Screen HowMany = Screen::ChooseHowMany;

void setCount(const QString &text)
{
    auto *box = WizardFixture::child<QLineEdit>(HowMany, QStringLiteral("Text1"));
    QVERIFY(box);
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// The count box's answer says what it takes: the activity's limit, else the most a count can be.
QString invalidCount(const QString &most)
{
    return messageLine(QStringLiteral("Oops!"),
                       QStringLiteral("Invalid entry...\n\nType how many questions the worksheet should have: a "
                                      "whole number up to %1.")
                           .arg(most));
}
const QString Invalid = invalidCount(QStringLiteral("32,767"));
const QString Limit25 = messageLine(QStringLiteral("Tallyworks:Fractions"),
                                    QStringLiteral("There is a limit of 25 problems for a this worksheet."));
const QString Limit50 = messageLine(QStringLiteral("Tallyworks:Fractions"),
                                    QStringLiteral("There is a limit of 50 problems for a this worksheet."));

} // namespace

class TestLastScreens : public WizardTestCase {
    Q_OBJECT

private:
    // Ranges every activity can make problems from.
    static void wideRanges()
    {
        ActivitySettings &s = activitySettings();
        s.numeratorMin = 1;
        s.numeratorMax = 20;
        s.denominatorMin = 1;
        s.denominatorMax = 20;
    }

private slots:
    // --- Count -------------------------------------------------------------------------------------------

    void count_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count"); // -1: not a count

        QTest::newRow("default") << "20" << 20;
        QTest::newRow("negative") << "-7" << 7;
        QTest::newRow("fraction rounded down") << "3.9" << 3;
        QTest::newRow("negative fraction rounded down, then made positive") << "-2.5" << 3;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("blanks around") << " 12 " << 12;
        QTest::newRow("plus sign") << "+4" << 4;
        QTest::newRow("trailing point") << "3." << 3;
        QTest::newRow("leading point") << ".5" << 0;
        QTest::newRow("the 16-bit top") << "32767" << 32767;
        QTest::newRow("beyond the 16-bit top") << "32768" << -1;
        QTest::newRow("negative beyond") << "-32768" << -1;
        QTest::newRow("huge") << "99999999999999999999999" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "twenty" << -1;
        QTest::newRow("number and letters") << "12abc" << -1;
        QTest::newRow("lone point") << "." << -1;
        QTest::newRow("exponent") << "1e3" << -1;
    }

    // A count the screen cannot take is answered with "Invalid entry...", the screen stays and the count
    // stored before is kept.
    void count()
    {
        QFETCH(QString, text);
        QFETCH(int, count);

        QVERIFY(f->start(HowMany, ActivityType::ReducingFractions));
        wideRanges();
        activitySettings().questionCount = 5;
        setCount(text);
        f->click(HowMany, QStringLiteral("ContinueButton"));

        if (count < 0) {
            QCOMPARE(f->shownMessages(), QStringList{Invalid});
            QVERIFY(WizardFixture::isShowing(HowMany));
            QCOMPARE(activitySettings().questionCount, 5);
            QCOMPARE(f->child<QLineEdit>(HowMany, QStringLiteral("Text1"))->text(), text);
        } else {
            QCOMPARE(f->shownMessages(), QStringList{});
            QCOMPARE(activitySettings().questionCount, count);
            QVERIFY(WizardFixture::isShowing(Screen::ChooseHeading));
            QVERIFY(!WizardFixture::window(HowMany));
        }
    }

    void limits_data()
    {
        QTest::addColumn<ActivityType>("activity");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        QTest::newRow("matching 25") << ActivityType::ValueMatching << "25"
                                     << "";
        QTest::newRow("matching 26") << ActivityType::ValueMatching << "26" << Limit25;
        QTest::newRow("fill-in 25") << ActivityType::FractionFillIn << "25"
                                    << "";
        QTest::newRow("fill-in -26") << ActivityType::FractionFillIn << "-26" << Limit25;
        QTest::newRow("greater/less 50") << ActivityType::GreaterLessThan << "50"
                                         << "";
        QTest::newRow("greater/less 51") << ActivityType::GreaterLessThan << "51" << Limit50;
        QTest::newRow("reducing 26") << ActivityType::ReducingFractions << "26"
                                     << "";
        QTest::newRow("reducing 51") << ActivityType::ReducingFractions << "51"
                                     << "";
    }

    // The count is stored before its limit is tested, and stays stored when the limit's message follows.
    void limits()
    {
        QFETCH(ActivityType, activity);
        QFETCH(QString, text);
        QFETCH(QString, message);

        QVERIFY(f->start(HowMany, activity));
        wideRanges();
        setCount(text);
        f->click(HowMany, QStringLiteral("ContinueButton"));

        QCOMPARE(activitySettings().questionCount, std::abs(text.toInt()));
        QCOMPARE(f->shownMessages(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(WizardFixture::isShowing(HowMany), !message.isEmpty());
        QCOMPARE(WizardFixture::isShowing(Screen::ChooseHeading), message.isEmpty());
    }

    // Settings that admit no problem are turned back here, with the reason, while the ranges can still be
    // changed: the screen stays, and Go Back leads to the ranges.
    void settingsWithoutProblems()
    {
        QVERIFY(f->start(HowMany, ActivityType::GreatestCommonFactor));
        ActivitySettings &s = activitySettings();
        s.numeratorMin = 1; // only 1 can be drawn: no pair shares a factor above 1
        s.numeratorMax = 2;
        s.denominatorMin = 1;
        s.denominatorMax = 100;
        f->click(HowMany, QStringLiteral("ContinueButton"));

        const std::optional<QString> reason = checkFeasibility(s);
        QVERIFY(reason);
        QCOMPARE(f->shownMessages(), QStringList{messageLine(QStringLiteral("Tallyworks"), *reason)});
        QVERIFY(WizardFixture::isShowing(HowMany));

        f->click(HowMany, QStringLiteral("GoBackButton"));
        QVERIFY(WizardFixture::isShowing(Screen::ChooseMinMax));
    }

    // Enter in the box is Continue.
    void enterContinues()
    {
        QVERIFY(f->start(HowMany, ActivityType::ReducingFractions));
        wideRanges();
        setCount(QStringLiteral("12"));
        QTest::keyClick(f->child(HowMany, QStringLiteral("Text1")), Qt::Key_Return);
        QCOMPARE(activitySettings().questionCount, 12);
        QVERIFY(WizardFixture::isShowing(Screen::ChooseHeading));
    }

    // The count screen's tick boxes choose the answer key's form for every activity: they open as the
    // teacher last left them (else unticked), a click on a caption ticks its box, the keyboard goes from
    // the count through both boxes to Continue, and Continue stores them with the count. A count the
    // screen turns back stores neither.
    void answerKeyTicks()
    {
        ActivitySettings remembered;
        remembered.startPass(ActivityType::GreaterLessThan);
        remembered.numeratorMin = remembered.denominatorMin = 1;
        remembered.numeratorMax = remembered.denominatorMax = 20;
        remembered.questionCount = 20;
        compactKeyChoice().setIn(remembered, 1);
        rememberChoices(remembered);

        QVERIFY(f->start(HowMany, ActivityType::GreaterLessThan));
        wideRanges();
        auto *worked = f->child<QCheckBox>(HowMany, QStringLiteral("Check1_0"));
        auto *compact = f->child<QCheckBox>(HowMany, QStringLiteral("Check1_1"));
        QVERIFY(worked && compact);
        QCOMPARE(f->child<QLabel>(HowMany, QStringLiteral("Label1_0"))->text(),
                 QStringLiteral("Show the working in the answer key"));
        QVERIFY(!worked->isChecked());
        QVERIFY(compact->isChecked());
        QCOMPARE(keyFormFor(activitySettings()).compact, true);

        const auto nextByTab = [](QWidget *from) {
            QWidget *next = from->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            return next;
        };
        QWidget *box = f->child(HowMany, QStringLiteral("Text1"));
        QCOMPARE(nextByTab(box), worked);
        QCOMPARE(nextByTab(worked), compact);
        QCOMPARE(nextByTab(compact), f->child(HowMany, QStringLiteral("ContinueButton")));

        auto *caption = f->child<QLabel>(HowMany, QStringLiteral("Label1_0"));
        QTest::mouseClick(caption, Qt::LeftButton);
        QVERIFY(worked->isChecked());
        compact->click();
        setCount(QStringLiteral("none"));
        f->click(HowMany, QStringLiteral("ContinueButton"));
        QCOMPARE(f->shownMessages(), QStringList{invalidCount(QStringLiteral("50"))});
        QCOMPARE(keyFormFor(activitySettings()).worked, false);

        setCount(QStringLiteral("12"));
        f->click(HowMany, QStringLiteral("ContinueButton"));
        QVERIFY(WizardFixture::isShowing(Screen::ChooseHeading));
        const KeyForm form = keyFormFor(activitySettings());
        QVERIFY(form.worked && !form.compact);
    }

    // --- Heading -----------------------------------------------------------------------------------------

    void defaultHeading_data()
    {
        QTest::addColumn<Screen>("choice");
        QTest::addColumn<ActivityType>("activity");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("heading");

        QTest::newRow("addition only") << Screen::ChooseSkill << ActivityType::FractionOperations << "Add"
                                       << 0 << "Adding Fractions Quiz Worksheet";
        QTest::newRow("subtraction only") << Screen::ChooseSkill << ActivityType::FractionOperations << "Add"
                                          << 1 << "Subtracting Fractions Quiz Worksheet";
        QTest::newRow("multiplication only") << Screen::ChooseSkill2 << ActivityType::FractionOperations
                                             << "Mult" << 0 << "Multiplying Fractions  Quiz Worksheet";
        QTest::newRow("division only") << Screen::ChooseSkill2 << ActivityType::FractionOperations << "Mult"
                                       << 1 << "Dividing Fractions Quiz Worksheet";
        QTest::newRow("both multiplication and division")
            << Screen::ChooseSkill2 << ActivityType::FractionOperations << "Mult" << 2
            << "Fractions Quiz Worksheet";
        QTest::newRow("strips after an addition pass")
            << Screen::MainMenu << ActivityType::FractionStrips << "" << -1 << "Fraction Strips Worksheet";
        QTest::newRow("reducing after a skills pass") << Screen::MainMenu << ActivityType::ReducingFractions
                                                      << "" << -1 << "Fraction Reducing Worksheet";
        QTest::newRow("gcf") << Screen::MainMenu << ActivityType::GreatestCommonFactor << "" << -1
                             << "Greatest Common Factor Worksheet";
    }

    // The heading box opens with the default heading of what this pass chose; an earlier pass (here one
    // that chose both addition and subtraction) leaves nothing in it.
    void defaultHeading()
    {
        QFETCH(Screen, choice);
        QFETCH(ActivityType, activity);
        QFETCH(QString, family);
        QFETCH(int, option);
        QFETCH(QString, heading);

        ActivitySettings &s = activitySettings();
        s.operation = BothOperations;
        s.bothOperations = true;
        s.startPass(activity, family);
        if (choice != Screen::MainMenu) {
            QVERIFY(f->showScreen(choice));
            f->click(choice, QStringLiteral("Label1_%1").arg(option));
            f->click(choice, QStringLiteral("ContinueButton"));
        }
        QVERIFY(f->showScreen(Screen::ChooseHeading));
        QCOMPARE(f->child<QLineEdit>(Screen::ChooseHeading, QStringLiteral("Text1"))->text(), heading);
    }

    // The heading is stored exactly as typed, an empty one too; back, the count screen opens with "20".
    void headingStoredAsTyped()
    {
        for (const QString &typed : {QStringLiteral("  My own heading "), QString()}) {
            QVERIFY(f->start(Screen::ChooseHeading, ActivityType::ValueMatching));
            auto *box = f->child<QLineEdit>(Screen::ChooseHeading, QStringLiteral("Text1"));
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, typed);
            f->click(Screen::ChooseHeading, QStringLiteral("ContinueButton"));
            QCOMPARE(activitySettings().heading, typed);
            QVERIFY(WizardFixture::isShowing(Screen::GetBlanks));
            windowChain().close(WizardFlow::windowName(Screen::GetBlanks));
        }
        QVERIFY(f->start(Screen::ChooseHeading, ActivityType::ValueMatching));
        f->click(Screen::ChooseHeading, QStringLiteral("GoBackButton"));
        QCOMPARE(f->child<QLineEdit>(HowMany, QStringLiteral("Text1"))->text(), QStringLiteral("20"));
    }

    // --- Blanks ------------------------------------------------------------------------------------------

    void blanks_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<bool>>("flags");
        QTest::newRow("defaults: name and date") << QStringList{} << QList<bool>{true, true, false, false};
        QTest::newRow("none") << QStringList{"Check1_0", "Check1_1"}
                              << QList<bool>{false, false, false, false};
        QTest::newRow("only period") << QStringList{"Check1_0", "Check1_1", "Check1_3"}
                                     << QList<bool>{false, false, false, true};
        QTest::newRow("all") << QStringList{"Check1_2", "Check1_3"} << QList<bool>{true, true, true, true};
    }

    void blanks()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<bool>, flags);

        CompositionStandIn composition(*f);
        QVERIFY(f->start(Screen::GetBlanks, ActivityType::LeastCommonMultiple));
        wideRanges();
        const QStringList captions{"Name", "Date", "Class", "Period"};
        for (int i = 0; i < 4; ++i) {
            auto *box = f->child<QCheckBox>(Screen::GetBlanks, QStringLiteral("Check1_%1").arg(i));
            QCOMPARE(box->text(), captions[i]);
            QCOMPARE(box->cursor().shape(), Qt::PointingHandCursor);
        }
        for (const QString &name : clicks)
            f->click(Screen::GetBlanks, name);
        f->click(Screen::GetBlanks, QStringLiteral("NextButton"));

        const ActivitySettings &s = activitySettings();
        QCOMPARE((QList<bool>{s.blankName, s.blankDate, s.blankClass, s.blankPeriod}), flags);
        QVERIFY(!WizardFixture::window(Screen::GetBlanks));
        QTRY_COMPARE(composition.runs, 1);
        QTRY_COMPARE(WizardFixture::open(), QStringList{QStringLiteral("QuizForm")});
    }

    // Escape anywhere on the blanks screen returns to the main menu: nothing stored, no worksheet, and
    // the backdrop gone. <Previous shows the heading screen with its default heading again.
    void escapeAndPrevious()
    {
        QVERIFY(f->start(Screen::GetBlanks, ActivityType::LeastCommonMultiple));
        activitySettings().heading = QStringLiteral("typed earlier");
        f->click(Screen::GetBlanks, QStringLiteral("Check1_2"));
        QTest::keyClick(f->child(Screen::GetBlanks, QStringLiteral("Check1_2")), Qt::Key_Escape);
        WizardFixture::settle();
        QCOMPARE(WizardFixture::open(), QStringList{QStringLiteral("Title")});
        QVERIFY(!activitySettings().blankClass);

        QVERIFY(f->start(Screen::GetBlanks, ActivityType::LeastCommonMultiple));
        QTest::keyClick(f->child(Screen::GetBlanks, QStringLiteral("NextButton")), Qt::Key_Escape);
        WizardFixture::settle();
        QCOMPARE(WizardFixture::open(), QStringList{QStringLiteral("Title")});

        QVERIFY(f->start(Screen::GetBlanks, ActivityType::LeastCommonMultiple));
        f->click(Screen::GetBlanks, QStringLiteral("PreviousButton"));
        QCOMPARE(f->child<QLineEdit>(Screen::ChooseHeading, QStringLiteral("Text1"))->text(),
                 QStringLiteral("Least Common Multiple Worksheet"));
        QVERIFY(WizardFixture::backdropShowing());
    }

    // Enter on a blank is "Next>".
    void enterIsNext()
    {
        CompositionStandIn composition(*f);
        QVERIFY(f->start(Screen::GetBlanks, ActivityType::LeastCommonMultiple));
        wideRanges();
        QTest::keyClick(f->child(Screen::GetBlanks, QStringLiteral("Check1_3")), Qt::Key_Space);
        QTest::keyClick(f->child(Screen::GetBlanks, QStringLiteral("Check1_3")), Qt::Key_Return);
        QVERIFY(activitySettings().blankPeriod);
        QTRY_COMPARE(composition.runs, 1);
    }

    // A double-click on "Continue>>" of the heading screen: its second click lands on "Next>" of the blanks
    // screen, which ignores it, and also a release whose press was on the screen before. A click of the
    // teacher's own, after the double-click time, goes on as usual.
    void doubleClickDoesNotSkipTheNextScreen_data()
    {
        QTest::addColumn<int>("secondPressAfter"); // ms after the first click's release
        QTest::addColumn<bool>("doubleClickEvent");
        QTest::addColumn<bool>("skipped");
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QTest::newRow("double-click") << 120 << true << false;
        QTest::newRow("two quick clicks") << interval - 20 << false << false;
        QTest::newRow("a later click") << interval + 100 << false << true;
    }

    void doubleClickDoesNotSkipTheNextScreen()
    {
        QFETCH(int, secondPressAfter);
        QFETCH(bool, doubleClickEvent);
        QFETCH(bool, skipped);
        CompositionStandIn composition(*f);
        QVERIFY(f->start(Screen::ChooseHeading, ActivityType::LeastCommonMultiple));
        wideRanges();
        // Mouse events with times of their own, after those QTest has used.
        quint64 time = quint64(QTest::lastMouseTimestamp) + 1000;
        const auto send = [&time](QWidget *target, QEvent::Type type, quint64 at) {
            const QPointF where = QRectF(target->rect()).center();
            QMouseEvent event(type, where, target->mapToGlobal(where), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
            event.setTimestamp(at);
            QApplication::sendEvent(target, &event);
            time = std::max(time, at);
        };
        QWidget *forward = f->child(Screen::ChooseHeading, QStringLiteral("ContinueButton"));
        const quint64 start = time;
        send(forward, QEvent::MouseButtonPress, start);
        send(forward, QEvent::MouseButtonRelease, start + 60);
        QVERIFY(WizardFixture::isShowing(Screen::GetBlanks));

        QWidget *next = f->child(Screen::GetBlanks, QStringLiteral("NextButton"));
        // A release alone: its press was on the heading screen.
        send(next, QEvent::MouseButtonRelease, start + 61);
        const quint64 second = start + 60 + quint64(secondPressAfter);
        send(next, QEvent::MouseButtonPress, second);
        if (doubleClickEvent)
            send(next, QEvent::MouseButtonDblClick, second);
        send(next, QEvent::MouseButtonRelease, second + 60);
        WizardFixture::settle();
        QCOMPARE(WizardFixture::isShowing(Screen::GetBlanks), !skipped);
        QTRY_COMPARE(composition.runs, skipped ? 1 : 0);

        if (!skipped) { // the teacher's own click, a moment later
            send(next, QEvent::MouseButtonPress, time + 1000);
            send(next, QEvent::MouseButtonRelease, time + 60);
            QTRY_COMPARE(composition.runs, 1);
        }
        QTest::lastMouseTimestamp = int(time + 1000);
    }

    // GetBlanks has its own frame: 8940 x 5520 twips, centred.
    void blanksFrame()
    {
        QWidget *window = f->start(Screen::GetBlanks, ActivityType::LeastCommonMultiple);
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(596, 368));
        QCOMPARE(window->pos(), QPoint((1024 - 596) / 2, (768 - 368) / 2));
        for (const char *name : {"PreviousButton", "NextButton"})
            QCOMPARE(window->findChild<QPushButton *>(QLatin1String(name))->size(), QSize(203, 44));
        QCOMPARE(window->findChild<QCheckBox *>(QStringLiteral("Check1_0"))->size(), QSize(436, 22));
    }
};

QTEST_MAIN(TestLastScreens)
#include "tst_lastscreens.moc"
