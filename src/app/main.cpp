// tallyworks: the teacher's program for fraction worksheets.
//   tallyworks                  the splash, then the main menu
//   tallyworks FILE.rtf ...     each worksheet file in a window of its own (a file manager's "Open With")

#include "generation/WorksheetPage.h"
#include "platform/ArgumentFiles.h"
#include "platform/Fonts.h"
#include "platform/PrinterPaper.h"
#include "platform/SafeWrite.h"
#include "platform/Session.h"
#include "platform/WindowChain.h"
#include "platform/WindowNames.h"
#include "shell/AboutForm.h"
#include "shell/AutoClipWin.h"
#include "shell/CVSplash.h"
#include "shell/MoreActivities.h"
#include "shell/SplashBack.h"
#include "shell/Startup.h"
#include "wizard/WizardWindows.h"
#include "worksheet/AutoSave.h"
#include "worksheet/WorksheetWindows.h"

#include <QApplication>
#include <QByteArrayView>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>

#include <cstdio>
#include <optional>

namespace {

void describeProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("tallyworks"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TW_VERSION));
}

// Parses the command line; --help and --version answer and end the program here, as does an unknown
// option.
QStringList worksheetFiles(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tallyworks makes printable fraction worksheets with their "
                       "answer keys."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE.rtf"),
                                 QStringLiteral("Worksheets to open, each in a window of its own."),
                                 QStringLiteral("[FILE.rtf...]"));
    parser.process(app);
    return parser.positionalArguments();
}

// A question a terminal answers: it needs no display.
bool asksForHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "--") // what follows are file names
            return false;
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all" ||
            argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        describeProgram();
        worksheetFiles(app);
        return 0;
    }

    tw::provideRuntimeFolder();
    static const QString program = QStringLiteral("tallyworks");
    if (!tw::hasDisplay()) {
        std::fputs(tw::noDisplayText(program).toLocal8Bit().constData(), stderr);
        return 1;
    }
    std::optional<tw::PlainDisplayFailure> plainFailure(std::in_place, program);
    QApplication app(argc, argv);
    plainFailure.reset();
    describeProgram();
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TW_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tallyworks.png")));
    // Qt reads the arguments as UTF-8; the files are opened under their very bytes, also where they are not
    // (the parser has only --help and --version besides them, which ended the program above).
    worksheetFiles(app);
    QStringList files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        if (!optionsEnded && QByteArrayView(argv[i]) == "--")
            optionsEnded = true;
        else
            files << tw::argumentFromBytes(argv[i]);
    }
    // A file that a killed run was rewriting in place gets its old content back.
    tw::recoverInterruptedRewrites();

    // The program ends when the main menu or the worksheet window says so, not when a hand-off between two
    // windows briefly leaves none on the screen.
    QApplication::setQuitOnLastWindowClosed(false);
    tw::installFontSubstitutions();
    tw::setDefaultPrinterPaperSource(tw::defaultPrinterPaper);

    tw::WindowChain &chain = tw::windowChain();
    chain.registerWindow(tw::WindowName::SplashBack, [] { return new tw::SplashBack; });
    chain.registerWindow(tw::WindowName::CVSplash, [] { return new tw::CVSplash; });
    tw::registerMenuWindows(chain);
    chain.registerWindow(tw::WindowName::AutoClipWin, [] { return new tw::AutoClipWin; });
    chain.registerWindow(tw::WindowName::AboutForm, [] { return new tw::AboutForm; });
    tw::registerWorksheetWindows(chain);
    tw::registerWizardWindows(chain);

    // Work that an ended run had kept aside is offered back once the program's files are there; the main
    // menu is then shown at once, without the splash.
    tw::installEndSignals();
    const bool workLeft = !tw::AutoSave::leftBehind().isEmpty();
    if (files.isEmpty() && !workLeft) {
        chain.show(tw::WindowName::SplashBack);
    } else {
        tw::startWithWorksheets(files);
        if (workLeft && !chain.isQuitting())
            tw::offerAutosavedWork();
    }
    if (chain.isQuitting())
        return 0;
    return app.exec();
}
