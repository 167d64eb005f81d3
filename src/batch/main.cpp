// tallyworks-batch: fraction worksheets from the command line, made by the same composition as the program.

#include "BatchOptions.h"
#include "BatchRunner.h"

#include "generation/ActivitySettings.h"
#include "generation/WorksheetPage.h"
#include "handoff/MakeQuizForm.h"
#include "platform/ArgumentFiles.h"
#include "platform/Clipboard.h"
#include "platform/Fonts.h"
#include "platform/PrinterPaper.h"
#include "platform/SafeWrite.h"
#include "platform/Session.h"
#include "platform/WindowChain.h"
#include "platform/WindowNames.h"
#include "worksheet/QuizForm.h"
#include "worksheet/WorksheetWindows.h"

#include <QApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The composed worksheet in the worksheet window, as the wizard would have left it.
int showPreview(const tw::batch::BatchRequest &request)
{
    QApplication::setQuitOnLastWindowClosed(false);
    tw::registerWorksheetWindows(tw::windowChain());
    tw::activitySettings() = request.settings;
    tw::appSettings() = {};
    tw::ArgumentFile clipart(request.clipart);
    if (!request.clipart.isEmpty()) {
        tw::appSettings().autoClipartEnabled = true;
        tw::appSettings().autoClipartPath = clipart.readablePath().value_or(request.clipart);
    }
    // Composition carries the clip art through a clipboard; the teacher's own stays as it is.
    tw::MemoryClipboard clipboard;
    tw::MakeQuizForm::start({request.seed, &clipboard});
    auto *window = qobject_cast<tw::QuizForm *>(tw::windowChain().window(tw::WindowName::QuizForm));
    if (!window)
        return 1;
    // --out has written these very worksheets and their keys already: leaving the windows asks nothing.
    if (!request.out.isEmpty()) {
        const QString out = QFileInfo(request.out).absoluteFilePath();
        for (tw::QuizForm *level : window->levelWindows()) {
            if (!level)
                continue;
            const int n = level->levelPlace().level;
            level->markSaved(n > 0 ? tw::batch::levelPath(out, n) : out, true);
        }
    }
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
#if defined(__GLIBC__)
    // Qt's PDF writer takes and gives back a buffer of a megabyte or two for every page. The C library would
    // hand that memory back to the system each time and fault it in again for the next page, half of the
    // time of a long PDF; a generous top pad keeps it. Memory that is not touched costs nothing.
    mallopt(M_TOP_PAD, 64 << 20);
#endif
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << tw::argumentFromBytes(argv[i]); // file names keep their bytes
    tw::batch::ParseResult parsed = tw::batch::parseArguments(arguments);
    if (!parsed.request) {
        tw::batch::printExactly(err, QStringLiteral("tallyworks-batch: ") + parsed.error + QLatin1Char('\n'));
        return 2;
    }
    tw::batch::BatchRequest &request = *parsed.request;
    const bool preview = request.show && request.mode == tw::batch::BatchRequest::Mode::Generate;

    // Only the preview needs a display; every other run works without one, on the offscreen platform.
    tw::provideRuntimeFolder();
    std::unique_ptr<QGuiApplication> app;
    if (preview) {
        if (!tw::hasDisplay()) {
            err << "tallyworks-batch: --show needs a desktop session to open the window in; none was "
                   "found.\n";
            return 2;
        }
        const tw::PlainDisplayFailure plainFailure(QStringLiteral("tallyworks-batch --show"));
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    tw::installFontSubstitutions();
    tw::recoverInterruptedRewrites(); // a file a killed run was rewriting in place gets its old content back
    tw::setDefaultPrinterPaperSource(tw::defaultPrinterPaper);
    if (const int status = tw::batch::checkClipart(request, err))
        return status;

    // The written files and the window show the same worksheet.
    if (preview && !request.seed)
        request.seed = QRandomGenerator::system()->generate64();
    if (!preview || !request.out.isEmpty()) {
        const int status = tw::batch::runBatch(request, out, err);
        if (status != 0 || !preview)
            return status;
    }
    out.flush();
    return showPreview(request);
}
