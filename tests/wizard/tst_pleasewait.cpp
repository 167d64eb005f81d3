// The wait screen: composition starts on its first tick, once the screen is painted, and never on
// settings that admit no problem; a composition that made no worksheet window ends the pass at the menu.

#include "WizardTestCase.h"

#include "generation/Feasibility.h"

#include <QLabel>

#include <optional>

using namespace tw;

namespace {

// Counts the paint events a window has had.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void feasibleSettings()
{
    ActivitySettings &s = activitySettings();
    s.startPass(ActivityType::GreatestCommonFactor);
    s.numeratorMin = 1;
    s.numeratorMax = 100;
    s.denominatorMin = 1;
    s.denominatorMax = 100;
    s.questionCount = 10;
}

} // namespace

class TestPleaseWait : public WizardTestCase {
    Q_OBJECT

private slots:
    // Its texts, its size, and composition on the first tick after the screen was painted, not while it
    // opened; then the worksheet window takes over and the wizard is gone.
    void composesAfterPainting()
    {
        CompositionStandIn composition(*f);
        PaintCounter counter;
        int paintsBeforeComposition = -1;
        PleaseWait::setComposer([&] {
            paintsBeforeComposition = counter.paints;
            ++composition.runs;
            windowChain().load(QStringLiteral("QuizForm"));
            QTimer::singleShot(1, [] {
                windowChain().show(QStringLiteral("QuizForm"));
                windowChain().close(WizardFlow::backdropName());
                windowChain().close(WizardFlow::windowName(Screen::PleaseWait));
            });
        });
        feasibleSettings();
        windowChain().show(WizardFlow::backdropName());
        QWidget *wait = windowChain().load(WizardFlow::windowName(Screen::PleaseWait));
        QVERIFY(wait);
        wait->installEventFilter(&counter);
        windowChain().show(WizardFlow::windowName(Screen::PleaseWait));
        QCOMPARE(composition.runs, 0);

        QCOMPARE(wait->size(), QSize(496, 287));
        QCOMPARE(wait->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Please wait while this activity is generated..."));
        QCOMPARE(
            wait->findChild<QLabel *>(QStringLiteral("Label2"))->text(),
            QStringLiteral("(This could take up to several minutes depending on the options you chose and "
                           "the speed of your computer...)"));

        QTRY_COMPARE(composition.runs, 1);
        QVERIFY(paintsBeforeComposition > 0);
        QTRY_COMPARE(WizardFixture::open(), QStringList{QStringLiteral("QuizForm")});
        QTest::qWait(20);
        QCOMPARE(composition.runs, 1);
    }

    // The count screen turns such settings back; should they reach the wait screen all the same, no
    // composition starts: the teacher reads why and is back at the main menu.
    void noCompositionOnSettingsWithoutProblems()
    {
        CompositionStandIn composition(*f);
        feasibleSettings();
        activitySettings().numeratorMax = 2;
        const std::optional<QString> reason = checkFeasibility(activitySettings());
        QVERIFY(reason);
        QVERIFY(f->showScreen(Screen::PleaseWait));

        QTRY_COMPARE(WizardFixture::open(), QStringList{QStringLiteral("Title")});
        QCOMPARE(composition.runs, 0);
        QCOMPARE(f->shownMessages(), QStringList{messageLine(QStringLiteral("Tallyworks"), *reason)});
    }

    // Without the worksheet window nothing could be made: the program says so, and the wait does not last
    // for ever in front of the backdrop.
    void noWorksheetWindow()
    {
        feasibleSettings();
        QVERIFY(f->showScreen(Screen::PleaseWait));
        QTRY_COMPARE(WizardFixture::open(), QStringList{QStringLiteral("Title")});
        const QStringList shown = f->shownMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].contains(QLatin1String("QuizForm")));
    }

    // The window manager cannot close it: nothing would be left but the backdrop.
    void notClosedByTheWindowSystem()
    {
        PleaseWait::setComposer([] {}); // never reached: the close comes first
        feasibleSettings();
        QWidget *wait = windowChain().show(WizardFlow::windowName(Screen::PleaseWait));
        QVERIFY(wait);
        QVERIFY(!wait->close());
        QVERIFY(wait->isVisible());
        PleaseWait::setComposer({});
    }
};

QTEST_MAIN(TestPleaseWait)
#include "tst_pleasewait.moc"
