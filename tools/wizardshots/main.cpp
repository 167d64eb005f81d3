// Walks every main-menu button's wizard pass on a real display and saves a picture of the whole screen at
// each step, for looking at the screens:  tw-wizardshots PROGRAM_FOLDER OUTPUT_FOLDER
// Run it under Xvfb:  xvfb-run -s "-screen 0 1024x768x24" build/tools/tw-wizardshots build/bin shots
// With --store it takes the software centre's pictures instead (main menu, a wizard screen, a finished
// worksheet and its answer key):
//   xvfb-run -s "-screen 0 1280x720x24" build/tools/tw-wizardshots --store build/bin packaging/screenshots

#include "generation/Activities.h"
#include "platform/Fonts.h"
#include "platform/ProgramFolder.h"
#include "platform/WindowChain.h"
#include "platform/WindowNames.h"
#include "shell/MoreActivities.h"
#include "wizard/PleaseWait.h"
#include "wizard/WizardFlow.h"
#include "wizard/WizardWindows.h"
#include "worksheet/WorksheetWindows.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>

#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

QString outputFolder;
int shotNumber = 0;

void shootAs(const QString &fileName)
{
    QTest::qWait(250);
    QGuiApplication::primaryScreen()->grabWindow(0).save(outputFolder + QLatin1Char('/') + fileName);
}

void shoot(const QString &what)
{
    shootAs(QStringLiteral("%1-%2.png").arg(++shotNumber, 2, 10, QLatin1Char('0')).arg(what));
}

QWidget *current(const QString &name)
{
    return tw::windowChain().window(name);
}

void click(QWidget *window, const char *button)
{
    auto *target = window ? window->findChild<QPushButton *>(QLatin1String(button)) : nullptr;
    if (!target) {
        qWarning("no %s", button);
        return;
    }
    QTest::mouseClick(target, Qt::LeftButton);
    QTest::qWait(150);
}

// Grabs the message box that is about to open, then answers it.
void shootNextMessageBox(const QString &what)
{
    QTimer::singleShot(300, [what] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                shoot(what);
                const auto answer = box->buttons().size() > 1 ? QMessageBox::No : QMessageBox::Ok;
                if (QAbstractButton *button = box->button(answer))
                    button->click();
                else
                    box->close();
                return;
            }
    });
}

// Opens the menu that holds the activity's button and clicks it.
void startFromMenu(const tw::Activity &activity)
{
    tw::windowChain().show(tw::WindowName::Title);
    QTest::qWait(300);
    QWidget *menu = current(tw::WindowName::Title);
    if (!activity.button.place) {
        click(menu, "MoreActivitiesButton");
        QTest::qWait(300);
        menu = current(tw::Screen::MoreActivities.name);
        static bool shotMenu = false;
        if (menu && !shotMenu)
            shoot(QStringLiteral("more-activities"));
        shotMenu = true;
    }
    click(menu, qPrintable(activity.buttonName()));
}

void run()
{
    tw::PleaseWait::setComposer([] { shoot(QStringLiteral("pleasewait")); });
    QSet<QString> shown;
    for (const tw::Activity &activity : tw::activities()) {
        startFromMenu(activity);
        const auto &settings = tw::activitySettings();
        const QList<tw::Screen> screens =
            tw::WizardFlow::sequence(settings.activityType, settings.operationFamily);
        for (tw::Screen screen : screens) {
            const QString name = tw::WizardFlow::windowName(screen);
            QWidget *window = current(name);
            if (!window) {
                qWarning("%s not open", qPrintable(name));
                break;
            }
            if (screen == tw::Screen::PleaseWait) {
                QTest::qWait(500);
                break;
            }
            // Every screen once, and the ones that differ from activity to activity for each.
            const bool asksHere =
                std::any_of(activity.road.begin(), activity.road.end(),
                            [screen](const tw::Ask &ask) { return ask.choice->screen == screen; });
            const bool differs =
                asksHere || screen == tw::Screen::ChooseMinMax || screen == tw::Screen::ChooseHeading;
            if (!shown.contains(name) || differs)
                shoot(activity.key + QLatin1Char('-') + name);
            shown.insert(name);
            if (screen == tw::Screen::ChooseMinMax &&
                settings.activityType == tw::ActivityType::FractionStrips) {
                auto *box = window->findChild<QLineEdit *>(QStringLiteral("NumValue_1"));
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, QStringLiteral("25"));
                shootNextMessageBox(QStringLiteral("toohigh"));
                QTest::keyClick(box, Qt::Key_Tab);
                QTest::qWait(800);
            }
            for (const tw::Ask &ask : activity.road)
                if (ask.choice->screen == screen && ask.choice->kind == tw::ChoiceKind::Question)
                    shootNextMessageBox(activity.key + QStringLiteral("-question"));
            click(window, screen == tw::Screen::GetBlanks ? "NextButton" : "ContinueButton");
            QTest::qWait(200);
        }
        tw::windowChain().show(tw::WindowName::Title);
        for (const QString &open : tw::windowChain().openWindows())
            if (open != tw::WindowName::Title)
                tw::windowChain().close(open);
        QTest::qWait(200);
    }
    tw::windowChain().quit();
}

// The software centre's pictures: an adding-and-subtracting pass with its defaults, composed for real.
void storeShots()
{
    tw::WindowChain &chain = tw::windowChain();
    chain.show(tw::WindowName::Title);
    QTest::qWait(500);
    shootAs(QStringLiteral("main-menu.png"));
    click(current(tw::WindowName::Title), "AddSubtractButton");
    const auto &settings = tw::activitySettings();
    for (tw::Screen screen : tw::WizardFlow::sequence(settings.activityType, settings.operationFamily)) {
        if (screen == tw::Screen::PleaseWait)
            break;
        QWidget *window = current(tw::WizardFlow::windowName(screen));
        if (!window) {
            qWarning("%s not open", qPrintable(tw::WizardFlow::windowName(screen)));
            break;
        }
        if (screen == tw::Screen::ChooseMinMax)
            shootAs(QStringLiteral("wizard.png"));
        click(window, screen == tw::Screen::GetBlanks ? "NextButton" : "ContinueButton");
        QTest::qWait(200);
    }
    if (QTest::qWaitFor([] { return tw::windowChain().isShowing(tw::WindowName::QuizForm); }, 20000)) {
        shootAs(QStringLiteral("worksheet.png"));
        QWidget *sheet = current(tw::WindowName::QuizForm);
        if (auto *answers = sheet->findChild<QWidget *>(QStringLiteral("AnswersButton")))
            QTest::mouseClick(answers, Qt::LeftButton);
        shootAs(QStringLiteral("answer-key.png"));
    } else {
        qWarning("the worksheet window did not open");
    }
    chain.quit();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool store = arguments.removeAll(QStringLiteral("--store")) > 0;
    if (arguments.size() != 2) {
        qWarning("usage: tw-wizardshots [--store] PROGRAM_FOLDER OUTPUT_FOLDER");
        return 2;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    tw::installFontSubstitutions();
    tw::setProgramFolder(arguments[0]);
    outputFolder = arguments[1];
    QDir().mkpath(outputFolder);

    tw::WindowChain &chain = tw::windowChain();
    tw::registerMenuWindows(chain);
    tw::registerWizardWindows(chain);
    if (store)
        tw::registerWorksheetWindows(chain);
    QTimer::singleShot(0, store ? storeShots : run);
    return app.exec();
}
