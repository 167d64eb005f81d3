// The number-range screen: its defaults per activity, the key filter, the check of a box when it is left,
// the arrow bars, and what Continue stores and asks.

#include "WizardTestCase.h"

#include "wizard/ChooseMinMax.h"

#include <QAbstractSlider>
#include <QLabel>
#include <QPushButton>

#include <optional>

using namespace tw;

namespace {

constexpr Screen MinMax = Screen::ChooseMinMax;

QLineEdit *box(int i)
{
    return WizardFixture::child<QLineEdit>(MinMax, QStringLiteral("NumValue_%1").arg(i));
}

QAbstractSlider *bar(int i)
{
    return WizardFixture::child<QAbstractSlider>(MinMax, QStringLiteral("VScroll1_%1").arg(i));
}

QStringList boxTexts()
{
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << box(i)->text();
    return texts;
}

void setBoxes(const QStringList &texts)
{
    for (int i = 0; i < 4; ++i) {
        box(i)->setText(texts[i]);
        bar(i)->setValue(texts[i].toInt());
    }
}

// Types into box i as the teacher does: focus, select everything, type.
void typeInto(int i, const QString &text)
{
    box(i)->setFocus(Qt::MouseFocusReason);
    box(i)->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box(i), Qt::Key_Backspace);
    QTest::keyClicks(box(i), text);
}

const QString TooHigh =
    messageLine(QStringLiteral("Too high!"), QStringLiteral("Value is too high for this activity."));
const QString Invalid = messageLine(QStringLiteral("Oops!"), QStringLiteral("Invalid entry..."));
const QString Hey = messageLine(QStringLiteral("Hey!"),
                                QStringLiteral("The maximum value must be higher or equal to the minimum."));
const QString Wider =
    messageLine(QStringLiteral("Tallyworks"),
                QStringLiteral("Please choose a wider range of numbers for this worksheet."));

} // namespace

class TestChooseMinMax : public WizardTestCase {
    Q_OBJECT

private slots:
    void defaults_data()
    {
        QTest::addColumn<ActivityType>("activity");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("denominators");

        QTest::newRow("strips") << ActivityType::FractionStrips << QStringList{"1", "20", "1", "20"} << 20
                                << true;
        QTest::newRow("reducing") << ActivityType::ReducingFractions << QStringList{"1", "100", "1", "100"}
                                  << 100 << true;
        QTest::newRow("operations") << ActivityType::FractionOperations << QStringList{"1", "10", "1", "10"}
                                    << 100 << true;
        QTest::newRow("greater/less")
            << ActivityType::GreaterLessThan << QStringList{"1", "20", "1", "20"} << 100 << true;
        QTest::newRow("matching") << ActivityType::ValueMatching << QStringList{"1", "20", "1", "20"} << 100
                                  << true;
        QTest::newRow("fill-in") << ActivityType::FractionFillIn << QStringList{"1", "20", "1", "20"} << 100
                                 << true;
        QTest::newRow("gcf") << ActivityType::GreatestCommonFactor << QStringList{"1", "100", "1", "100"}
                             << 100 << false;
        QTest::newRow("lcm") << ActivityType::LeastCommonMultiple << QStringList{"1", "100", "1", "100"}
                             << 100 << false;
    }

    void defaults()
    {
        QFETCH(ActivityType, activity);
        QFETCH(QStringList, texts);
        QFETCH(int, top);
        QFETCH(bool, denominators);

        QVERIFY(f->start(MinMax, activity, QStringLiteral("Add")));
        QCOMPARE(boxTexts(), texts);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(bar(i)->maximum(), top);
            QCOMPARE(bar(i)->minimum(), i < 2 ? 0 : 1);
            QCOMPARE(bar(i)->value(), texts[i].toInt());
        }
        for (int i : {2, 3}) {
            QCOMPARE(box(i)->isVisible(), denominators);
            QCOMPARE(bar(i)->isVisible(), denominators);
        }
        QCOMPARE(f->child<QLabel>(MinMax, QStringLiteral("Caption_0"))->isVisible(), denominators);
        QCOMPARE(f->child<QLabel>(MinMax, QStringLiteral("Caption_1"))->isVisible(), denominators);
    }

    // Every box and bar says what it is for and what it takes, and Tab reaches Defaults after them; Enter
    // on Defaults puts the activity's ranges back rather than going on.
    void keyboardAndNames()
    {
        QVERIFY(f->start(MinMax, ActivityType::ReducingFractions));
        const QStringList names{"Minimum numerator", "Maximum numerator", "Minimum denominator",
                                "Maximum denominator"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(box(i)->accessibleName(), names[i]);
            QVERIFY(box(i)->toolTip().contains(QStringLiteral("to 100")));
            QVERIFY(bar(i)->accessibleName().startsWith(names[i]));
        }
        auto *defaults = f->child<QPushButton>(MinMax, QStringLiteral("DefaultsButton"));
        QVERIFY(defaults->focusPolicy() & Qt::TabFocus);
        QWidget *next = bar(3)->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, defaults);
        box(1)->setText(QStringLiteral("7"));
        defaults->setFocus();
        QTest::keyClick(defaults, Qt::Key_Return);
        QCOMPARE(boxTexts(), (QStringList{"1", "100", "1", "100"}));
        QVERIFY(WizardFixture::isShowing(MinMax));
    }

    // Only digits and the decimal point reach a box; the editing keys still work.
    void keyFilter()
    {
        QVERIFY(f->start(MinMax, ActivityType::ReducingFractions));
        typeInto(0, QStringLiteral("a-1 x2.5e+"));
        QCOMPARE(box(0)->text(), QStringLiteral("12.5"));
        QTest::keyClick(box(0), Qt::Key_Backspace);
        QCOMPARE(box(0)->text(), QStringLiteral("12."));
    }

    void leavingABox_data()
    {
        QTest::addColumn<ActivityType>("activity");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("message");

        const auto strips = ActivityType::FractionStrips;
        const auto reducing = ActivityType::ReducingFractions;
        const QStringList s{"1", "20", "1", "20"};
        const QStringList r{"1", "100", "1", "100"};
        for (int i = 0; i < 4; ++i) {
            QStringList high = s;
            high[i] = "20";
            if (i == 0 || i == 2) // raising a minimum to the top carries its maximum along silently
                high[i + 1] = "20";
            QTest::addRow("strips, 25 in box %d", i) << strips << s << i << "25" << high << TooHigh;
            QTest::addRow("strips, 20 in box %d", i) << strips << s << i << "20" << high << "";
            QStringList hundred = r;
            hundred[i] = "100";
            if (i == 0 || i == 2)
                hundred[i + 1] = "100";
            QTest::addRow("reducing, 100 in box %d", i) << reducing << r << i << "100" << hundred << "";
            QTest::addRow("reducing, 101 in box %d", i) << reducing << r << i << "101" << hundred << TooHigh;
        }
        QTest::newRow("0 in a denominator box")
            << reducing << r << 2 << "0" << QStringList{"1", "100", "", "100"} << Invalid;
        QTest::newRow("nothing in a denominator box")
            << reducing << r << 3 << "" << QStringList{"1", "100", "1", ""} << Invalid;
        QTest::newRow("0 in a numerator box")
            << reducing << r << 0 << "0" << QStringList{"0", "100", "1", "100"} << "";
        QTest::newRow("maximum numerator lowered") << reducing << QStringList{"10", "20", "1", "100"} << 1
                                                   << "5" << QStringList{"10", "10", "1", "100"} << Hey;
        QTest::newRow("minimum numerator raised") << reducing << QStringList{"1", "20", "1", "100"} << 0
                                                  << "30" << QStringList{"30", "30", "1", "100"} << "";
        QTest::newRow("maximum denominator lowered") << reducing << QStringList{"1", "100", "8", "20"} << 3
                                                     << "5" << QStringList{"1", "100", "8", "8"} << Hey;
        QTest::newRow("minimum denominator raised") << reducing << QStringList{"1", "100", "1", "10"} << 2
                                                    << "12" << QStringList{"1", "100", "12", "12"} << "";
        QTest::newRow("12.7 gives 12")
            << reducing << r << 0 << "12.7" << QStringList{"12", "100", "1", "100"} << "";
        QTest::newRow("a lone decimal point gives 0")
            << reducing << r << 0 << "." << QStringList{"0", "100", "1", "100"} << "";
        QTest::newRow("equal minimum and maximum") << reducing << QStringList{"1", "20", "1", "100"} << 1
                                                   << "1" << QStringList{"1", "1", "1", "100"} << "";
    }

    // The box is checked when the Tab key leaves it; the message follows, the screen stays.
    void leavingABox()
    {
        QFETCH(ActivityType, activity);
        QFETCH(QStringList, before);
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(QString, message);

        QVERIFY(f->start(MinMax, activity));
        setBoxes(before);
        typeInto(box, typed);
        QTest::keyClick(::box(box), Qt::Key_Tab);
        WizardFixture::settle();
        QCOMPARE(f->shownMessages(), message.isEmpty() ? QStringList{} : QStringList{message});

        QCOMPARE(boxTexts(), after);
        for (int i = 0; i < 4; ++i)
            if (!after[i].isEmpty())
                QCOMPARE(bar(i)->value(), after[i].toInt());
        QVERIFY(WizardFixture::isShowing(MinMax));
        // After "Invalid entry..." the emptied box has the focus back.
        if (message == Invalid)
            QVERIFY(::box(box)->hasFocus());
    }

    // Leaving a box by clicking "Continue>>" checks it first: its message is shown once, and the screen stays
    // with the corrected value instead of going on. The click leaves no button held down.
    void continueClickedFromAWrongBox()
    {
        QVERIFY(f->start(MinMax, ActivityType::FractionStrips));
        typeInto(1, QStringLiteral("25"));
        f->click(MinMax, QStringLiteral("ContinueButton"));

        QCOMPARE(f->shownMessages(), QStringList{TooHigh});
        QVERIFY(WizardFixture::isShowing(MinMax));
        QVERIFY(!WizardFixture::window(Screen::ChooseHowMany));
        QVERIFY(!f->child<QPushButton>(MinMax, QStringLiteral("ContinueButton"))->isDown());
        QCOMPARE(box(1)->text(), QStringLiteral("20"));

        f->click(MinMax, QStringLiteral("ContinueButton"));
        QCOMPARE(f->shownMessages().size(), 1);
        QVERIFY(WizardFixture::isShowing(Screen::ChooseHowMany));
        QCOMPARE(activitySettings().numeratorMax, 20.0);
    }

    // A click on an arrow bar after a wrong entry: the bar steps once and stops, then the message shows.
    void arrowClickedFromAWrongBox()
    {
        QVERIFY(f->start(MinMax, ActivityType::ReducingFractions));
        typeInto(2, QStringLiteral("0"));
        QAbstractSlider *upDown = bar(3);
        QTest::mouseClick(upDown, Qt::LeftButton, {}, QPoint(upDown->width() / 2, upDown->height() - 3));
        WizardFixture::settle();

        QTRY_COMPARE(f->shownMessages(), QStringList{Invalid});
        QCOMPARE(box(3)->text(), QStringLiteral("99"));
        QTest::qWait(100);
        QCOMPARE(box(3)->text(), QStringLiteral("99"));
        QTRY_VERIFY(box(2)->hasFocus());
    }

    // Stepping a bar changes only its box; leaving the bar then keeps the maximum up with the minimum. The
    // bar never leaves its range.
    void arrowBars()
    {
        QVERIFY(f->start(MinMax, ActivityType::FractionStrips));
        setBoxes({"1", "3", "1", "20"});
        QAbstractSlider *first = bar(0);
        const QPoint up(first->width() / 2, 3);
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(first, Qt::LeftButton, {}, up);
        QCOMPARE(box(0)->text(), QStringLiteral("5"));
        QCOMPARE(box(1)->text(), QStringLiteral("3"));

        QTest::mouseClick(box(2), Qt::LeftButton);
        WizardFixture::settle();
        QCOMPARE(box(1)->text(), QStringLiteral("5"));
        QCOMPARE(bar(1)->value(), 5);
        QVERIFY(f->shownMessages().isEmpty());

        for (int i = 0; i < 30; ++i)
            QTest::mouseClick(first, Qt::LeftButton, {}, up);
        QCOMPARE(box(0)->text(), QStringLiteral("20"));
        QTest::keyClick(first, Qt::Key_Down);
        QCOMPARE(box(0)->text(), QStringLiteral("19"));
    }

    void continueStores_data()
    {
        QTest::addColumn<ActivityType>("activity");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("stored");
        QTest::addColumn<QString>("message");

        QTest::newRow("operations") << ActivityType::FractionOperations << QStringList{"2", "9", "3", "12"}
                                    << QList<double>{2, 9, 3, 12} << "";
        QTest::newRow("single values in both rows")
            << ActivityType::FractionOperations << QStringList{"5", "5", "7", "7"}
            << QList<double>{5, 5, 7, 7} << Wider;
        QTest::newRow("single numerator, two denominators")
            << ActivityType::FractionOperations << QStringList{"5", "5", "7", "8"}
            << QList<double>{5, 5, 7, 8} << "";
        // The hidden row keeps 1 and 100, so a single value is never too narrow here.
        QTest::newRow("gcf") << ActivityType::GreatestCommonFactor << QStringList{"6", "6", "1", "100"}
                             << QList<double>{6, 6, 1, 100} << "";
    }

    void continueStores()
    {
        QFETCH(ActivityType, activity);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, stored);
        QFETCH(QString, message);

        QVERIFY(f->start(MinMax, activity, QStringLiteral("Add")));
        for (int i = 0; i < 4; ++i)
            if (box(i)->isVisible())
                typeInto(i, texts[i]);
        f->click(MinMax, QStringLiteral("ContinueButton"));

        const ActivitySettings &s = activitySettings();
        QCOMPARE((QList<double>{s.numeratorMin, s.numeratorMax, s.denominatorMin, double(s.denominatorMax)}),
                 stored);
        QCOMPARE(f->shownMessages(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(WizardFixture::isShowing(Screen::ChooseHowMany), message.isEmpty());
        QCOMPARE(WizardFixture::isShowing(MinMax), !message.isEmpty());
    }

    // Enter in a box is Continue; the box is checked first, and a wrong value stops it.
    void enterInABox()
    {
        QVERIFY(f->start(MinMax, ActivityType::ReducingFractions));
        setBoxes({"10", "20", "1", "100"});
        typeInto(1, QStringLiteral("5"));
        QTest::keyClick(box(1), Qt::Key_Return);
        QCOMPARE(f->shownMessages(), QStringList{Hey});
        QVERIFY(WizardFixture::isShowing(MinMax));

        QTest::keyClick(box(1), Qt::Key_Return);
        QVERIFY(WizardFixture::isShowing(Screen::ChooseHowMany));
        QCOMPARE(activitySettings().numeratorMax, 10.0);
    }

    // Reducing fractions asks about improper fractions; each pass stores its own answer.
    void improperFractionsQuestion()
    {
        for (const bool yes : {true, false}) {
            QVERIFY(f->start(MinMax, ActivityType::ReducingFractions));
            f->dialogs.clear();
            f->dialogs.answerNextMessage(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
            f->click(MinMax, QStringLiteral("ContinueButton"));

            const auto messages = f->dialogs.messages();
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages[0].text, QStringLiteral("Allow improper fractions for this activity?"));
            QCOMPARE(messages[0].title, QStringLiteral("Imporoper Fractions"));
            QCOMPARE(messages[0].buttons, Dialogs::Buttons::YesNo);
            QCOMPARE(activitySettings().includeImproper, yes);
            QVERIFY(WizardFixture::isShowing(Screen::ChooseHowMany));
            windowChain().close(WizardFlow::windowName(Screen::ChooseHowMany));
        }
    }

    // Go Back stores nothing, even from a box holding a wrong value, and says nothing about it.
    void goBackFromAWrongBox()
    {
        QVERIFY(f->start(MinMax, ActivityType::GreaterLessThan));
        activitySettings().numeratorMax = 7;
        typeInto(1, QStringLiteral("500"));
        f->click(MinMax, QStringLiteral("GoBackButton"));
        QTest::qWait(20);

        QVERIFY(f->shownMessages().isEmpty());
        QVERIFY(WizardFixture::isShowing(choices::Levels.screen));
        QVERIFY(!WizardFixture::window(MinMax));
        QCOMPARE(activitySettings().numeratorMax, 7.0);
    }

    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("point") << "." << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("minus") << "-5" << 0.0;
        QTest::newRow("fraction only") << ".5" << 0.5;
        QTest::newRow("trailing text") << "12abc" << 12.0;
        QTest::newRow("two points") << "1.2.3" << 1.2;
        QTest::newRow("leading zeros") << "007" << 7.0;
        QTest::newRow("many digits") << QString(400, QLatin1Char('9'))
                                     << std::numeric_limits<double>::infinity();
    }

    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(ChooseMinMax::readNumber(text), number);
    }
};

QTEST_MAIN(TestChooseMinMax)
#include "tst_chooseminmax.moc"
