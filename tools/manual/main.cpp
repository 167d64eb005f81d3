// tw-manual: the program's manual, the README made into a web page for the about screen's link.
//   tw-manual README.md manual.html

#include "platform/SafeWrite.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

// A wrong argument count exits with 2, a failed read or write exits with 1 and puts the file name
// and its error on stderr, and success exits with 0.
int main(int argc, char *argv[])
{
    // This has to come before the QGuiApplication is built, because that is when Qt picks its
    // platform plugin. With offscreen, no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: tw-manual README.md manual.html\n", stderr);
        return 2;
    }
    QFile readme(QFile::decodeName(argv[1]));
    if (!readme.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tw-manual: %s: %s\n", argv[1], qPrintable(readme.errorString()));
        return 1;
    }
    QTextDocument manual;
    manual.setMarkdown(QString::fromUtf8(readme.readAll()));
    manual.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Tallyworks manual"));
    const tw::WriteResult written = tw::writeFileSafely(QFile::decodeName(argv[2]), manual.toHtml().toUtf8());
    if (!written) {
        std::fprintf(stderr, "tw-manual: %s: %s\n", argv[2], qPrintable(written.error));
        return 1;
    }
    return 0;
}
