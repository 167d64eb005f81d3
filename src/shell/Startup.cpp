#include "Startup.h"

#include "DataFile.h"
#include "SplashBack.h"

#include "generation/ActivitySettings.h"
#include "generation/WorksheetFileNames.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenInfo.h"
#include "platform/WindowChain.h"
#include "platform/WindowNames.h"

#include <QDir>
#include <QFileInfo>

namespace tw {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Says what is wrong and where, so that whoever looks after the machine knows what to put right.
QString problemText(const DataFile::Problem &problem)
{
    using Kind = DataFile::Problem::Kind;
    QString text;
    switch (problem.kind) {
    case Kind::FolderMissing:
        text =
            QStringLiteral("Some required files cannot be found by the program: its folder is missing.\n\n%1"
                           "\n\nThe folder holds the program's pictures and its settings file. This could "
                           "have been caused if the folder has been moved or deleted.");
        break;
    case Kind::DeliveredFileMissing:
        text =
            QStringLiteral("Some required files cannot be found by the program: its settings file "
                           "(twfdata.dat, or twfdata.new as delivered) is missing from the folder\n\n%1\n\n"
                           "This could have been caused if some files have been deleted from it.");
        break;
    case Kind::CannotWrite:
        text =
            QStringLiteral("The program cannot keep its settings, because it cannot write to the folder\n\n"
                           "%1\n\nMake sure that the folder can be written to and that the disk is not "
                           "full, then start the program again.");
        break;
    case Kind::Unreadable:
        text = QStringLiteral("The program's settings file cannot be read:\n\n%1");
        break;
    }
    text = text.arg(shown(problem.path));
    if (!problem.reason.isEmpty())
        text += QStringLiteral("\n\n(%1)").arg(problem.reason);
    return text;
}

} // namespace

bool openProgramFiles(DataFile &file)
{
    std::optional<DataFile::Problem> problem = DataFile::ensureExists();
    if (!problem && !file.read())
        problem =
            DataFile::Problem{DataFile::Problem::Kind::Unreadable, DataFile::path(), file.errorString()};
    if (problem) {
        static const QString title = QStringLiteral("Error!");
        dialogs().message(nullptr, problemText(*problem), title, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Critical);
        windowChain().quit();
        return false;
    }
    if (const auto key = file.line(DataFile::ClipartLine))
        applyClipartKey(*key, appSettings());
    // A folder that cannot be made shows up when a worksheet is saved into it; there it is reported.
    ensureWorksheetsFolder();
    return true;
}

void markFirstStartDone(DataFile &file)
{
    if (file.line(DataFile::WordProcessorLine) == QByteArray("+++++")) {
        file.setLine(DataFile::WordProcessorLine, QByteArray("*****"));
        file.write();
    }
}

bool startWithWorksheets(const QStringList &files)
{
    SplashBack::checkDisplay(screenInfo(), dialogs());
    DataFile data;
    if (!openProgramFiles(data))
        return false;
    markFirstStartDone(data);

    WindowChain &chain = windowChain();
    bool anyOpened = false;
    for (const QString &file : files) {
        if (!chain.ensureAvailable({WindowName::QuizForm}))
            break;
        savedWorksheetPath() = QFileInfo(file).absoluteFilePath();
        activitySettings().operationFamily = QStringLiteral("Saved");
        // A file that cannot be read has said so, and its window has closed.
        if (!chain.show(WindowName::QuizForm))
            continue;
        anyOpened = true;
        chain.detach(WindowName::QuizForm); // the next file opens a window of its own
    }
    if (!anyOpened)
        chain.show(WindowName::Title);
    return !chain.isQuitting();
}

} // namespace tw
