// tallyworks-batch: fraction worksheets from the command line, made by the same composition as the program.

#include "BatchOptions.h"
#include "BatchRunner.h"

#include "platform/Fonts.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // No window is ever shown; the offscreen platform works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tw::installFontSubstitutions();

    QTextStream out(stdout);
    QTextStream err(stderr);
    const tw::batch::ParseResult parsed = tw::batch::parseArguments(app.arguments().mid(1));
    if (!parsed.request) {
        err << "tallyworks-batch: " << parsed.error << '\n';
        return 2;
    }
    return tw::batch::runBatch(*parsed.request, out, err);
}
