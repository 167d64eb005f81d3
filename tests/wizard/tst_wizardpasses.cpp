// Whole passes as the teacher makes them: each main-menu button, through its real screens with their
// defaults, to the worksheet window holding the composed sheet and its key.

#include "WizardFixture.h"

#include "generation/Activities.h"
#include "generation/RichTextDocument.h"
#include "handoff/MakeQuizForm.h"
#include "platform/Clipboard.h"
#include "shell/MoreActivities.h"
#include "worksheet/QuizForm.h"

#include <QPushButton>
#include <QTextDocument>

#include <optional>

using namespace tw;

namespace {

// The wait screen composes the way the program does, with fixed problems and a clipboard of its own.
void composeIntoWorksheet()
{
    static MemoryClipboard clipboard;
    MakeQuizForm::start({7, &clipboard});
}

QuizForm *composedWorksheet()
{
    return qobject_cast<QuizForm *>(windowChain().window(QStringLiteral("QuizForm")));
}

} // namespace

class TestWizardPasses : public QObject {
    Q_OBJECT

private:
    std::optional<WizardFixture> f;

private slots:
    void init()
    {
        f.emplace();
        f->writeFile(QStringLiteral("twfdata.dat"), dataLines({"a", "b", "*****", "nopic"}));
        registerMenuWindows(windowChain());
        windowChain().registerWindow(
            QStringLiteral("QuizForm"), [] { return new QuizForm; }, WindowChain::Role::Main);
        PleaseWait::setComposer(composeIntoWorksheet);
    }

    void cleanup()
    {
        PleaseWait::setComposer({});
        f.reset();
    }

    void everyButton_data()
    {
        QTest::addColumn<QString>("key");
        for (const Activity &activity : activities())
            QTest::newRow(qPrintable(activity.key)) << activity.key;
    }

    // The screens met on the way are the button's road, every one takes its defaults, and the worksheet
    // window ends up alone on the screen with the sheet and its key. The buttons of activities beyond the
    // main menu's are on the menu of more activities.
    void everyButton()
    {
        QFETCH(QString, key);
        const Activity &activity = *activityNamed(key);
        ActivitySettings expected;
        expected.startPass(activity.type, activity.family);
        for (const Ask &ask : activity.road)
            ask.choice->setIn(expected, ask.startValue());
        const QString heading = defaultHeading(expected);

        QWidget *menu = windowChain().show(QStringLiteral("Title"));
        QVERIFY(menu);
        if (!activity.button.place) {
            QTest::mouseClick(menu->findChild<QPushButton *>(QStringLiteral("MoreActivitiesButton")),
                              Qt::LeftButton);
            WizardFixture::settle();
            menu = windowChain().window(QStringLiteral("MoreActivities"));
            QVERIFY(menu);
        }
        QPushButton *button = menu->findChild<QPushButton *>(activity.buttonName());
        QVERIFY2(button, qPrintable(activity.buttonName()));
        QTest::mouseClick(button, Qt::LeftButton);
        WizardFixture::settle();
        QCOMPARE(activitySettings().activityType, activity.type);
        QCOMPARE(activitySettings().operationFamily, activity.family);

        QStringList met;
        const QList<Screen> road = WizardFlow::sequence(activity.type, activity.family);
        for (const Screen screen : road) {
            if (screen == Screen::PleaseWait)
                break;
            QTRY_VERIFY2(WizardFixture::isShowing(screen), qPrintable(WizardFlow::windowName(screen)));
            QVERIFY(WizardFixture::backdropShowing());
            met << WizardFlow::windowName(screen);
            WizardFixture::window(screen)->activateWindow();
            f->click(screen, screen == Screen::GetBlanks ? QStringLiteral("NextButton")
                                                         : QStringLiteral("ContinueButton"));
        }
        QCOMPARE(met.size(), road.size() - 1);

        QTRY_COMPARE(WizardFixture::open(), QStringList{QStringLiteral("QuizForm")});
        QuizForm *worksheet = composedWorksheet();
        QVERIFY(worksheet && worksheet->isVisible());
        QVERIFY(worksheet->answersAvailable());
        const QString sheet = worksheet->quizBox().document()->toPlainText();
        QVERIFY2(sheet.contains(heading), qPrintable(sheet.left(300)));
        QVERIFY(sheet.contains(QLatin1String("Name")));
        QVERIFY(sheet.contains(directionsText(activitySettings())));
        const QString answers = worksheet->answerBox().document()->toPlainText();
        // Problems are text, or pictures of models (one character each in the text).
        const auto pictures = [](const RichTextDocument &document) {
            return document.document()->toRawText().count(QChar::ObjectReplacementCharacter);
        };
        QVERIFY2((sheet.size() > 400 || pictures(worksheet->quizBox()) >= activity.defaultCount) &&
                     (answers.size() > heading.size() + 40 ||
                      pictures(worksheet->answerBox()) >= activity.defaultCount),
                 "no problems on the sheet or its key");

        const ActivitySettings &s = activitySettings();
        QCOMPARE(s.questionCount, activity.defaultCount);
        QCOMPARE(s.heading, heading);
        QCOMPARE((std::array<bool, 4>{s.blankName, s.blankDate, s.blankClass, s.blankPeriod}),
                 activity.defaultBlanks);
        // The questions of the road are answered No; the defaults of every screen admit a worksheet.
        const auto questions = std::count_if(activity.road.begin(), activity.road.end(), [](const Ask &ask) {
            return ask.choice->kind == ChoiceKind::Question;
        });
        QCOMPARE(f->dialogs.messages().size(), questions);
        for (const Ask &ask : activity.road)
            QCOMPARE(ask.choice->valueIn(s), ask.choice->kind == ChoiceKind::Question ? 0 : ask.startValue());
    }

    // Going back from a first screen, and Escape on the blanks screen, both return to a main menu that
    // starts new passes.
    void backToTheMenuAndAgain()
    {
        QWidget *title = windowChain().show(QStringLiteral("Title"));
        title->findChild<QPushButton *>(QStringLiteral("GreaterLessButton"))->click();
        f->click(Screen::ChooseSkill1Options1, QStringLiteral("GoBackButton"));
        QTRY_COMPARE(WizardFixture::open(), QStringList{QStringLiteral("Title")});

        title = windowChain().window(QStringLiteral("Title"));
        title->findChild<QPushButton *>(QStringLiteral("GcfButton"))->click();
        for (const Screen screen :
             {choices::Levels.screen, Screen::ChooseMinMax, Screen::ChooseHowMany, Screen::ChooseHeading}) {
            QVERIFY(f->showScreen(screen) == WizardFixture::window(screen));
            f->click(screen, QStringLiteral("ContinueButton"));
        }
        QWidget *blanks = WizardFixture::window(Screen::GetBlanks);
        QVERIFY(blanks);
        blanks->activateWindow();
        QTest::keyClick(blanks, Qt::Key_Escape);
        QTRY_COMPARE(WizardFixture::open(), QStringList{QStringLiteral("Title")});
        QVERIFY(!composedWorksheet());
    }
};

QTEST_MAIN(TestWizardPasses)
#include "tst_wizardpasses.moc"
