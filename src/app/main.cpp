// tallyworks: the teacher's program for fraction worksheets.

#include "platform/Fonts.h"
#include "platform/WindowChain.h"
#include "shell/AboutForm.h"
#include "shell/AutoClipWin.h"
#include "shell/CVSplash.h"
#include "shell/SplashBack.h"
#include "shell/Title.h"
#include "wizard/WizardWindows.h"
#include "worksheet/AddPic.h"
#include "worksheet/QuizForm.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tallyworks"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tallyworks.png")));
    // The program ends when the main menu or the worksheet window says so, not when a hand-off between two
    // windows briefly leaves none on the screen.
    QApplication::setQuitOnLastWindowClosed(false);
    tw::installFontSubstitutions();

    using Role = tw::WindowChain::Role;
    tw::WindowChain &chain = tw::windowChain();
    chain.registerWindow(QStringLiteral("SplashBack"), [] { return new tw::SplashBack; });
    chain.registerWindow(QStringLiteral("CVSplash"), [] { return new tw::CVSplash; });
    chain.registerWindow(
        QStringLiteral("Title"), [] { return new tw::Title; }, Role::Main);
    chain.registerWindow(QStringLiteral("AutoClipWin"), [] { return new tw::AutoClipWin; });
    chain.registerWindow(QStringLiteral("AboutForm"), [] { return new tw::AboutForm; });
    chain.registerWindow(
        QStringLiteral("QuizForm"), [] { return new tw::QuizForm; }, Role::Main);
    chain.registerWindow(QStringLiteral("AddPic"), [] { return new tw::AddPic; });
    tw::registerWizardWindows(chain);

    chain.show(QStringLiteral("SplashBack"));
    if (chain.isQuitting())
        return 0;
    return app.exec();
}
