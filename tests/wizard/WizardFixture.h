#pragma once

// The wizard's windows on the offscreen platform, in a program folder of their own, with scripted message
// boxes. The main menu is a stand-in unless a test registers the real one.

#include "shell/ShellFixture.h"

#include "generation/Activities.h"
#include "wizard/PleaseWait.h"
#include "wizard/WizardFlow.h"
#include "wizard/WizardWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

class WizardFixture : public ShellFixture {
public:
    WizardFixture()
    {
        tw::registerWizardWindows(tw::windowChain());
        registerStubs({QStringLiteral("Title")}, tw::WindowChain::Role::Main);
    }

    // Starts a pass the way a main-menu button does and shows the backdrop and `screen`, the screen
    // active so that the keyboard and focus changes reach it.
    QWidget *start(tw::Screen screen, tw::ActivityType activity, const QString &family = {})
    {
        tw::activitySettings().startPass(activity, family);
        return showScreen(screen);
    }

    // Starts the pass of the first activity of the catalogue whose road passes through `screen`, and shows
    // it.
    QWidget *startThrough(tw::Screen screen)
    {
        for (const tw::Activity &activity : tw::activities())
            if (activity.passesThrough(screen))
                return start(screen, activity.type, activity.family);
        qWarning("no activity passes through %s", qPrintable(tw::WizardFlow::windowName(screen)));
        return nullptr;
    }

    // The screens of the wizard of these kinds, from the catalogue.
    static QList<tw::Screen> screensOf(std::initializer_list<tw::ScreenKind> kinds)
    {
        QList<tw::Screen> screens;
        for (const tw::Screen &screen : tw::wizardScreens())
            if (std::find(kinds.begin(), kinds.end(), screen.kind) != kinds.end())
                screens.append(screen);
        return screens;
    }

    QWidget *showScreen(tw::Screen screen)
    {
        tw::windowChain().show(tw::WizardFlow::backdropName());
        QWidget *window = tw::windowChain().show(tw::WizardFlow::windowName(screen));
        if (window) {
            window->activateWindow();
            // The backdrop's activation may still be on its way; wait until the screen really has the
            // keyboard.
            if (!QTest::qWaitFor(
                    [window] { return QGuiApplication::focusWindow() == window->windowHandle(); }))
                qWarning("the screen did not become active");
        }
        return window;
    }

    static QWidget *window(tw::Screen screen)
    {
        return tw::windowChain().window(tw::WizardFlow::windowName(screen));
    }

    static bool isShowing(tw::Screen screen)
    {
        return tw::windowChain().isShowing(tw::WizardFlow::windowName(screen));
    }

    static bool backdropShowing() { return tw::windowChain().isShowing(tw::WizardFlow::backdropName()); }

    template <typename T = QWidget> static T *child(tw::Screen screen, const QString &name)
    {
        QWidget *w = window(screen);
        return w ? w->findChild<T *>(name) : nullptr;
    }

    // A real mouse click, so the focus moves as it does for the user.
    static void click(tw::Screen screen, const QString &name)
    {
        QWidget *target = child(screen, name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle();
    }

    // The open windows of the program, sorted by name.
    static QStringList open() { return tw::windowChain().openWindows(); }

    // The messages shown so far as "title: text".
    QStringList shownMessages() const
    {
        QStringList shown;
        for (const auto &message : dialogs.messages())
            shown << message.title + QStringLiteral(": ") + message.text;
        return shown;
    }
};

inline QString messageLine(const QString &title, const QString &text)
{
    return title + QStringLiteral(": ") + text;
}

// Stands in for the composition behind the wait screen and keeps its contract: it loads the worksheet
// window without showing it, and a moment later shows it and closes the backdrop and the wait screen.
class CompositionStandIn {
public:
    explicit CompositionStandIn(ShellFixture &fixture)
    {
        fixture.registerStubs({QStringLiteral("QuizForm")}, tw::WindowChain::Role::Main);
        tw::PleaseWait::setComposer([this] {
            ++runs;
            seen = tw::activitySettings();
            waitScreenShown = tw::windowChain().isShowing(tw::WizardFlow::windowName(tw::Screen::PleaseWait));
            tw::windowChain().load(QStringLiteral("QuizForm"));
            QTimer::singleShot(1, [] {
                tw::WindowChain &chain = tw::windowChain();
                chain.show(QStringLiteral("QuizForm"));
                chain.close(tw::WizardFlow::backdropName());
                chain.close(tw::WizardFlow::windowName(tw::Screen::PleaseWait));
            });
        });
    }
    ~CompositionStandIn() { tw::PleaseWait::setComposer({}); }
    CompositionStandIn(const CompositionStandIn &) = delete;
    CompositionStandIn &operator=(const CompositionStandIn &) = delete;

    int runs = 0;
    tw::ActivitySettings seen;
    bool waitScreenShown = false;
};
