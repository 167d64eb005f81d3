#include "ShellFixture.h"

#include "generation/Activities.h"
#include "shell/AboutForm.h"
#include "shell/AutoClipWin.h"
#include "shell/MoreActivities.h"
#include "shell/Title.h"
#include "support/FakeScreenInfo.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <optional>

using namespace tw;

namespace {

const QByteArray Delivered = dataLines({"Tallyworks-- Fractions Edition", "1.61", "+++++", "nopic"});

// The objectNames of the main menu's buttons in the order of Title::Layout: the catalogue's activities with
// a place on it, then the way to the others.
QStringList buttonNames()
{
    QStringList names;
    bool more = false;
    for (const Activity &activity : activities()) {
        if (activity.button.place)
            names << activity.buttonName();
        more = more || !activity.button.place;
    }
    if (more)
        names << QStringLiteral("MoreActivitiesButton");
    return names;
}
const QStringList ButtonNames = buttonNames();

} // namespace

class TestTitle : public QObject {
    Q_OBJECT

private:
    std::optional<ShellFixture> f;

    void registerTitle()
    {
        windowChain().registerWindow(
            QStringLiteral("Title"), [] { return new Title; }, WindowChain::Role::Main);
    }

    Title *showTitle()
    {
        registerTitle();
        return qobject_cast<Title *>(windowChain().show(QStringLiteral("Title")));
    }

    QAction *toolbarAction(const QString &name)
    {
        QWidget *title = windowChain().window(QStringLiteral("Title"));
        return title ? title->findChild<QAction *>(name) : nullptr;
    }

private slots:
    void init()
    {
        f.emplace();
        f->writeFile(QStringLiteral("twfdata.dat"), dataLines({"a", "b", "*****", "nopic"}));
    }
    void cleanup() { f.reset(); }

    // --- Opening: data file, options, worksheets folder ------------------------------------------------

    void firstStartRenamesAndMarksTheFile()
    {
        QFile::remove(f->path(QStringLiteral("twfdata.dat")));
        f->writeFile(QStringLiteral("twfdata.new"), Delivered);

        QVERIFY(showTitle());
        QVERIFY(QFile::exists(f->path(QStringLiteral("twfdata.dat"))));
        QVERIFY(!QFile::exists(f->path(QStringLiteral("twfdata.new"))));
        // Line 3 is rewritten once the menu is on the screen; every other byte stays.
        QTRY_COMPARE(f->readFile(QStringLiteral("twfdata.dat")),
                     dataLines({"Tallyworks-- Fractions Edition", "1.61", "*****", "nopic"}));
        QVERIFY(f->dialogs.requests().isEmpty());
    }

    void laterStartLeavesTheFileAlone()
    {
        const QByteArray content =
            dataLines({"\xe9t\xe9", "", "C:\\Program Files\\Word\\winword.exe", "pic2", "x"});
        f->writeFile(QStringLiteral("twfdata.dat"), content);
        f->writeFile(QStringLiteral("twfdata.new"), Delivered);
        QVERIFY(showTitle());
        QTest::qWait(20);
        QCOMPARE(f->readFile(QStringLiteral("twfdata.dat")), content);
        QVERIFY(QFile::exists(f->path(QStringLiteral("twfdata.new"))));
    }

    // The message names the folder or file that is the trouble, so it can be put right.
    void missingDataFileEndsTheProgram_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("named"); // relative to the program folder
        QTest::addColumn<QString>("says");
        QTest::newRow("neither file") << "none"
                                      << ""
                                      << "twfdata.new";
        QTest::newRow("unreadable") << "folder"
                                    << "twfdata.dat"
                                    << "cannot be read";
        QTest::newRow("program folder gone") << "gone"
                                             << "gone"
                                             << "its folder is missing";
    }

    void missingDataFileEndsTheProgram()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, named);
        QFETCH(QString, says);
        QFile::remove(f->path(QStringLiteral("twfdata.dat")));
        if (trouble == QLatin1String("folder"))
            QVERIFY(QDir(f->folder.path()).mkdir(QStringLiteral("twfdata.dat")));
        if (trouble == QLatin1String("gone")) {
            f->makeProgramFolderReadOnly(); // a home of the test's own, where no settings file waits
            setProgramFolder(f->path(QStringLiteral("gone")), FolderAccess::ReadOnly);
        }

        QVERIFY(!showTitle());
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(QDir::cleanPath(f->path(named)))),
                 qPrintable(messages[0].text));
        QVERIFY2(messages[0].text.contains(says), qPrintable(messages[0].text));
        QVERIFY(!messages[0].text.contains(QLatin1String("re-install")));
        QCOMPARE(messages[0].title, QStringLiteral("Error!"));
        QCOMPARE(messages[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(f->quitCount, 1);
        QVERIFY(windowChain().openWindows().isEmpty());
    }

    void clipartOption_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("picture"); // relative to the program folder; "-" for the earlier path

        QTest::newRow("pic3") << dataLines({"a", "b", "*****", "pic3"}) << true
                              << QStringLiteral("images/pic3.jpg");
        QTest::newRow("pic1") << dataLines({"a", "b", "*****", "pic1"}) << true
                              << QStringLiteral("images/pic1.jpg");
        QTest::newRow("nopic keeps the path")
            << dataLines({"a", "b", "*****", "nopic"}) << false << QStringLiteral("-");
        QTest::newRow("capitals change nothing")
            << dataLines({"a", "b", "*****", "PIC1"}) << true << QStringLiteral("-");
        QTest::newRow("trailing blank changes nothing")
            << dataLines({"a", "b", "*****", "pic2 "}) << true << QStringLiteral("-");
        QTest::newRow("three lines change nothing")
            << dataLines({"a", "b", "*****"}) << true << QStringLiteral("-");
        QTest::newRow("LF line ends")
            << QByteArray("a\nb\n*****\npic4\n") << true << QStringLiteral("images/pic4.jpg");
    }

    void clipartOption()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, enabled);
        QFETCH(QString, picture);
        // What an earlier opening of the menu had read.
        appSettings().autoClipartEnabled = true;
        appSettings().autoClipartPath = QStringLiteral("/earlier/pic9.jpg");
        f->writeFile(QStringLiteral("twfdata.dat"), content);

        QVERIFY(showTitle());
        QCOMPARE(appSettings().autoClipartEnabled, enabled);
        QCOMPARE(appSettings().autoClipartPath,
                 picture == QLatin1String("-") ? QStringLiteral("/earlier/pic9.jpg") : f->path(picture));
        QVERIFY(f->dialogs.requests().isEmpty());
    }

    void worksheetsFolder_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("none") << QString();
        QTest::newRow("worksheets") << QStringLiteral("worksheets");
        QTest::newRow("Worksheets") << QStringLiteral("Worksheets");
        QTest::newRow("WORKSHEETS") << QStringLiteral("WORKSHEETS");
    }

    void worksheetsFolder()
    {
        QFETCH(QString, existing);
        QDir folder(f->folder.path());
        if (!existing.isEmpty())
            QVERIFY(folder.mkdir(existing));
        QVERIFY(showTitle());
        QStringList worksheets;
        for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.compare(QLatin1String("worksheets"), Qt::CaseInsensitive) == 0)
                worksheets << name;
        QCOMPARE(worksheets, QStringList{existing.isEmpty() ? QStringLiteral("worksheets") : existing});
    }

    // The menu is opened again on every return: it forgets the family and takes the backdrop away.
    void openingResetsThePass()
    {
        f->registerStubs({QStringLiteral("WizBack")});
        windowChain().show(QStringLiteral("WizBack"));
        activitySettings().operationFamily = QStringLiteral("Add");

        QVERIFY(showTitle());
        QVERIFY(activitySettings().operationFamily.isEmpty());
        QCOMPARE(windowChain().openWindows(), QStringList{QStringLiteral("Title")});
        QCOMPARE(f->quitCount, 0);
    }

    // --- Layout --------------------------------------------------------------------------------------------

    void layoutNumbers_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("leftX");
        QTest::addColumn<int>("rightX");
        QTest::addColumn<int>("fifthX");
        QTest::addColumn<QList<int>>("rowTops");

        // Buttons of 298 x 45 pixels (4470 x 675 twips).
        QTest::newRow("640x480") << QSize(640, 480) << 7 << 335 << 171 << QList<int>{216, 266, 315, 365, 414};
        QTest::newRow("800x600") << QSize(800, 600) << 87 << 415 << 251
                                 << QList<int>{270, 320, 369, 419, 468};
        QTest::newRow("1024x768") << QSize(1024, 768) << 199 << 527 << 363
                                  << QList<int>{346, 395, 445, 494, 544};
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 647 << 975 << 811
                                   << QList<int>{486, 536, 585, 635, 684};
    }

    void layoutNumbers()
    {
        QFETCH(QSize, window);
        QFETCH(int, leftX);
        QFETCH(int, rightX);
        QFETCH(int, fifthX);
        QFETCH(QList<int>, rowTops);

        const QSize button(298, 45);
        const Title::Layout layout = Title::layoutFor(window, button, QSize(360, 84), QSize(400, 56));
        QCOMPARE(layout.label1.topLeft(), QPoint((window.width() - 360) / 2, 66));  // 990 twips
        QCOMPARE(layout.label2.topLeft(), QPoint((window.width() - 400) / 2, 158)); // 2370 twips

        const auto at = [&](const QString &name) { return layout.buttons[ButtonNames.indexOf(name)]; };
        const QStringList left{QStringLiteral("AddSubtractButton"), QStringLiteral("MultiplyDivideButton"),
                               QStringLiteral("GcfButton"), QStringLiteral("LcmButton")};
        const QStringList right{QStringLiteral("ReducingButton"), QStringLiteral("GreaterLessButton"),
                                QStringLiteral("ValueMatchingButton"), QStringLiteral("FillInButton")};
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(at(left[row]).topLeft(), QPoint(leftX, rowTops[row]));
            QCOMPARE(at(right[row]).topLeft(), QPoint(rightX, rowTops[row]));
        }
        QCOMPARE(at(QStringLiteral("StripsButton")).topLeft(), QPoint(fifthX, rowTops[4]));
        for (const QRect &rect : layout.buttons)
            QCOMPARE(rect.size(), button);
    }

    // The real window follows the rule for whatever size it gets, and nothing overlaps or is cut off.
    void windowLaysItselfOut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void windowLaysItselfOut()
    {
        QFETCH(QSize, size);
        f->screen = FakeScreenInfo(size, 24, 96.0);
        Title *title = showTitle();
        QVERIFY(title);
        title->setWindowState(Qt::WindowNoState);
        title->resize(size);
        QTRY_COMPARE(title->size(), size);

        auto *label1 = title->findChild<QLabel *>(QStringLiteral("Label1"));
        auto *label2 = title->findChild<QLabel *>(QStringLiteral("Label2"));
        QVERIFY(label1 && label2);
        QCOMPARE(label1->text(), QStringLiteral("Tallyworks"));
        QCOMPARE(label2->text(), QStringLiteral("-Fractions Edition-"));
        QList<QPushButton *> buttons;
        for (const QString &name : ButtonNames)
            buttons << title->findChild<QPushButton *>(name);
        QVERIFY(!buttons.contains(nullptr));

        const Title::Layout layout =
            Title::layoutFor(size, buttons[0]->size(), label1->sizeHint(), label2->sizeHint());
        QCOMPARE(label1->geometry(), layout.label1);
        QCOMPARE(label2->geometry(), layout.label2);
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i]->geometry(), layout.buttons[i]);
            QVERIFY(title->rect().contains(buttons[i]->geometry()));
            // The caption fits its button under whatever font stands in for Times New Roman.
            QVERIFY2(buttons[i]->fontMetrics().horizontalAdvance(buttons[i]->text()) < buttons[i]->width(),
                     qPrintable(buttons[i]->text()));
        }
        auto *toolbar = title->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QVERIFY(toolbar);
        QCOMPARE(toolbar->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(toolbar->width(), size.width());
        QVERIFY(toolbar->geometry().bottom() < label1->geometry().top());
        QVERIFY(label1->geometry().bottom() < label2->geometry().top());
        QVERIFY(label2->geometry().bottom() < buttons[0]->geometry().top());
    }

    // --- Activity buttons ----------------------------------------------------------------------------------

    void activityButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("firstScreen");

        QTest::newRow("add") << "AddSubtractButton"
                             << "Addition/Subtraction Skills" << 3 << "Add"
                             << "ChooseSkill";
        QTest::newRow("mult") << "MultiplyDivideButton"
                              << "Multiplication/Division Skills" << 3 << "Mult"
                              << "ChooseSkill2";
        QTest::newRow("reduce") << "ReducingButton"
                                << "Reducing Fractions" << 2 << ""
                                << "ChooseAnswerForm";
        QTest::newRow("compare") << "GreaterLessButton"
                                 << "Greater/Less Than" << 5 << ""
                                 << "ChooseSkill1Options1";
        QTest::newRow("match") << "ValueMatchingButton"
                               << "Value-Matching" << 6 << ""
                               << "ChooseWholeOptions";
        QTest::newRow("fill") << "FillInButton"
                              << "Fraction Fill- In" << 8 << ""
                              << "ChooseWholeOptions";
        QTest::newRow("gcf") << "GcfButton"
                             << "GCF Worksheet" << 10 << ""
                             << "ChooseLevels";
        QTest::newRow("lcm") << "LcmButton"
                             << "LCM Worksheet" << 11 << ""
                             << "ChooseLevels";
        QTest::newRow("strips") << "StripsButton"
                                << "Fraction Strips Worksheets" << 1 << ""
                                << "ChooseFillStrips";
    }

    void activityButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(int, type);
        QFETCH(QString, family);
        QFETCH(QString, firstScreen);
        f->registerStubs({QStringLiteral("WizBack"), firstScreen});
        // Left over from an earlier pass.
        ActivitySettings &settings = activitySettings();
        settings.operation = BothOperations;
        settings.bothOperations = settings.sameDenominators = settings.includeImproper = true;

        Title *title = showTitle();
        QVERIFY(title);
        auto *push = title->findChild<QPushButton *>(button);
        QVERIFY(push);
        QCOMPARE(push->text(), caption);
        QCOMPARE(push->cursor().shape(), Qt::PointingHandCursor);
        push->click();

        QCOMPARE(static_cast<int>(settings.activityType), type);
        QCOMPARE(settings.operationFamily, family);
        QCOMPARE(settings.operation, NoOperation);
        QVERIFY(!settings.bothOperations && !settings.sameDenominators && !settings.includeImproper);
        QCOMPARE(f->createdStubs, (QStringList{QStringLiteral("WizBack"), firstScreen}));
        QStringList open{QStringLiteral("WizBack"), firstScreen};
        open.sort();
        QCOMPARE(windowChain().openWindows(), open);
        QCOMPARE(f->quitCount, 0);
    }

    // Activities beyond the main menu's are on a menu of their own, in the main menu's style, one
    // "More Activities..." away; every way out of it leads back to the main menu, and its buttons start
    // their passes as the main menu's do.
    void menuOfMoreActivities()
    {
        QList<const Activity *> beyond;
        for (const Activity &activity : activities())
            if (!activity.button.place)
                beyond << &activity;
        if (beyond.isEmpty())
            QSKIP("every activity of the catalogue is on the main menu");
        registerMenuWindows(windowChain());
        const auto openMore = [] {
            QWidget *title = windowChain().show(QStringLiteral("Title"));
            auto *more = title->findChild<QPushButton *>(QStringLiteral("MoreActivitiesButton"));
            QVERIFY(more);
            QCOMPARE(more->text(), QStringLiteral("More Activities..."));
            QCOMPARE(more->cursor().shape(), Qt::PointingHandCursor);
            more->click();
            QCOMPARE(windowChain().openWindows(), QStringList{QStringLiteral("MoreActivities")});
        };
        for (const QString way : {"BackButton", "Escape", "close box"}) {
            openMore();
            QWidget *menu = windowChain().window(QStringLiteral("MoreActivities"));
            for (const Activity *activity : beyond) {
                auto *button = menu->findChild<QPushButton *>(activity->buttonName());
                QVERIFY2(button && button->text() == activity->caption, qPrintable(activity->key));
                QVERIFY(menu->rect().contains(button->geometry()));
            }
            if (way == QLatin1String("BackButton"))
                menu->findChild<QPushButton *>(way)->click();
            else if (way == QLatin1String("Escape"))
                QTest::keyClick(menu, Qt::Key_Escape);
            else
                menu->close();
            QTRY_COMPARE(windowChain().openWindows(), QStringList{QStringLiteral("Title")});
            QCOMPARE(f->quitCount, 0);
        }

        const Activity &first = *beyond.first();
        f->registerStubs({QStringLiteral("WizBack"), QString(first.firstScreen().name)});
        openMore();
        windowChain()
            .window(QStringLiteral("MoreActivities"))
            ->findChild<QPushButton *>(first.buttonName())
            ->click();
        QCOMPARE(activitySettings().activityType, first.type);
        QStringList open{QStringLiteral("WizBack"), QString(first.firstScreen().name)};
        open.sort();
        QCOMPARE(windowChain().openWindows(), open);
    }

    void missingWizardKeepsTheMenu()
    {
        Title *title = showTitle();
        QVERIFY(title);
        title->findChild<QPushButton *>(QStringLiteral("GcfButton"))->click();

        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QStringLiteral("Tallyworks"));
        QVERIFY(messages[0].text.contains(QLatin1String("WizBack")));
        QCOMPARE(windowChain().openWindows(), QStringList{QStringLiteral("Title")});
        QCOMPARE(activitySettings().activityType, ActivityType::None);
    }

    // --- Toolbar
    // --------------------------------------------------------------------------------------------

    void toolbar_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("open") << "OpenButton"
                              << "Open Saved Worksheet"
                              << "Open a previously saved worksheet";
        QTest::newRow("options") << "OptionsButton"
                                 << "Options"
                                 << "Auto ClipArt Options";
        QTest::newRow("about") << "AboutButton"
                               << "About this Program"
                               << "About Tallyworks: Fractions";
        QTest::newRow("quit") << "QuitButton"
                              << "Quit"
                              << "Exit Tallyworks";
    }

    void toolbar()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        QVERIFY(showTitle());
        QAction *action = toolbarAction(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->toolTip(), tooltip);
        QVERIFY(!action->icon().isNull());

        const QStringList order{QStringLiteral("OpenButton"), QStringLiteral("OptionsButton"),
                                QStringLiteral("AboutButton"), QStringLiteral("QuitButton")};
        auto *bar =
            windowChain().window(QStringLiteral("Title"))->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QCOMPARE(bar->actions().indexOf(action), order.indexOf(name));
    }

    // Every command is reached without the mouse: Tab goes through the activities row by row and on to
    // the toolbar, Enter presses the button that has the keyboard (as Space does), and the toolbar's
    // commands have their standard keys and the letters Alt presses them by.
    void keyboardReachesEveryCommand()
    {
        const Activity &reducing = *activityFor(ActivityType::ReducingFractions, {});
        f->registerStubs({QStringLiteral("WizBack"), reducing.firstScreen().name});
        Title *title = showTitle();
        QVERIFY(title);
        QStringList order;
        QWidget *at = title->focusWidget();
        QVERIFY(at);
        do {
            order << at->objectName();
            at = at->nextInFocusChain();
            while (!(at->focusPolicy() & Qt::TabFocus) || !at->isVisibleTo(title))
                at = at->nextInFocusChain();
        } while (at != title->focusWidget() && order.size() < 50);
        QStringList expected;
        QList<std::pair<MenuPlace, QString>> placed;
        const QList<MenuPlace> places = Title::buttonPlaces();
        for (qsizetype i = 0; i < places.size(); ++i)
            placed.append({places[i], ButtonNames[i]});
        std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) {
            return a.first.row != b.first.row ? a.first.row < b.first.row : a.first.column < b.first.column;
        });
        for (const auto &[place, name] : placed)
            expected << name;
        expected << QStringLiteral("OpenButton") << QStringLiteral("OptionsButton")
                 << QStringLiteral("AboutButton") << QStringLiteral("QuitButton");
        QCOMPARE(order, expected);

        const struct {
            const char *name;
            QString mnemonic;
            QKeySequence key;
        } tools[] = {
            {"OpenButton", QStringLiteral("&Open Saved Worksheet"), QKeySequence::Open},
            {"OptionsButton", QStringLiteral("O&ptions"), {}},
            {"AboutButton", QStringLiteral("&About this Program"), QKeySequence::HelpContents},
            {"QuitButton", QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q)},
        };
        for (const auto &tool : tools) {
            QAction *action = toolbarAction(QLatin1String(tool.name));
            QCOMPARE(action->iconText(), tool.mnemonic);
            if (!tool.key.isEmpty())
                QVERIFY2(action->shortcuts().contains(tool.key), tool.name);
        }

        auto *button = title->findChild<QPushButton *>(reducing.buttonName());
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(activitySettings().activityType, ActivityType::ReducingFractions);
        QCOMPARE(f->createdStubs, (QStringList{QStringLiteral("WizBack"), reducing.firstScreen().name}));
    }

    void openSavedWorksheet_data()
    {
        QTest::addColumn<bool>("chooses");
        QTest::newRow("cancel") << false;
        QTest::newRow("a file") << true;
    }

    void openSavedWorksheet()
    {
        QFETCH(bool, chooses);
        f->registerStubs({QStringLiteral("QuizForm")}, WindowChain::Role::Main);
        QVERIFY(showTitle());
        const QString file = f->path(QStringLiteral("worksheets/My Sheet.rtf"));
        f->dialogs.answerNextFile(chooses ? std::optional<QString>(file) : std::nullopt);

        toolbarAction(QStringLiteral("OpenButton"))->trigger();

        const auto requests = f->dialogs.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].kind, ScriptedDialogs::Kind::OpenFile);
        QCOMPARE(requests[0].file.title, QStringLiteral("Open a Saved Worksheet"));
        QCOMPARE(requests[0].file.filter, QStringLiteral("Worksheets (*.rtf)|*.rtf"));
        QCOMPARE(requests[0].file.directory, f->path(QStringLiteral("worksheets")));
        if (chooses) {
            QCOMPARE(savedWorksheetPath(), file);
            QCOMPARE(activitySettings().operationFamily, QStringLiteral("Saved"));
            QCOMPARE(windowChain().openWindows(), QStringList{QStringLiteral("QuizForm")});
        } else {
            QVERIFY(savedWorksheetPath().isEmpty());
            QVERIFY(activitySettings().operationFamily.isEmpty());
            QCOMPARE(windowChain().openWindows(), QStringList{QStringLiteral("Title")});
        }
        QCOMPARE(f->quitCount, 0);
    }

    void openWithoutWorksheetWindowAsksNothing()
    {
        QVERIFY(showTitle());
        toolbarAction(QStringLiteral("OpenButton"))->trigger();
        const auto requests = f->dialogs.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(windowChain().openWindows(), QStringList{QStringLiteral("Title")});
    }

    void optionsOpenBesideTheMenu()
    {
        windowChain().registerWindow(QStringLiteral("AutoClipWin"), [] { return new AutoClipWin; });
        QVERIFY(showTitle());
        toolbarAction(QStringLiteral("OptionsButton"))->trigger();
        QCOMPARE(windowChain().openWindows(),
                 (QStringList{QStringLiteral("AutoClipWin"), QStringLiteral("Title")}));
        QVERIFY(windowChain().window(QStringLiteral("AutoClipWin"))->isVisible());
    }

    // The menu waits while the about screen is open.
    void aboutIsModal()
    {
        windowChain().registerWindow(QStringLiteral("AboutForm"), [] { return new AboutForm; });
        QVERIFY(showTitle());
        bool returned = false;
        bool shownModal = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *about = windowChain().window(QStringLiteral("AboutForm"));
            shownModal = about && about->isVisible() && about->isModal() && !returned;
            windowChain().close(about);
        });
        toolbarAction(QStringLiteral("AboutButton"))->trigger();
        returned = true;
        QVERIFY(shownModal);
        QCOMPARE(windowChain().openWindows(), QStringList{QStringLiteral("Title")});
    }

    void quitAndCloseBoxEndTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("quit button") << QStringLiteral("quit");
        QTest::newRow("close box") << QStringLiteral("close box");
    }

    void quitAndCloseBoxEndTheProgram()
    {
        QFETCH(QString, how);
        f->registerStubs({QStringLiteral("AutoClipWin")});
        Title *title = showTitle();
        QVERIFY(title);
        windowChain().show(QStringLiteral("AutoClipWin"));
        if (how == QLatin1String("quit"))
            toolbarAction(QStringLiteral("QuitButton"))->trigger();
        else
            title->close(); // not through the chain: the user's close box
        QCOMPARE(f->quitCount, 1);
        QVERIFY(windowChain().openWindows().isEmpty());
        QVERIFY(f->dialogs.requests().isEmpty()); // nothing is asked
    }
};

QTEST_MAIN(TestTitle)
#include "tst_title.moc"
