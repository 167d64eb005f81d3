#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tw {

namespace {

struct Override {
    QString folder;
    FolderAccess access = FolderAccess::AsFound;
};

Override &overridden()
{
    static Override value;
    return value;
}

bool holdsProgramData(const QDir &folder)
{
    return folder.exists(QStringLiteral("images")) || folder.exists(QStringLiteral("twfdata.new")) ||
           folder.exists(QStringLiteral("twfdata.dat"));
}

} // namespace

QString findSubfolder(const QString &parent, const QString &name)
{
    const QDir folder(parent);
    if (QFileInfo(folder.filePath(name)).isDir())
        return folder.filePath(name);
    const QStringList subfolders =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &subfolder : subfolders)
        if (subfolder.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(subfolder);
    return {};
}

QString programFolder()
{
    if (!overridden().folder.isEmpty())
        return overridden().folder;
    // The batch tool checks its arguments (and the word problems' stories) before it starts Qt's
    // application, which is what knows the executable otherwise.
    const QString executableFolder =
        QCoreApplication::instance()
            ? QCoreApplication::applicationDirPath()
            : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    const QDir beside(executableFolder);
    if (holdsProgramData(beside))
        return executableFolder;
    const QString shared = QDir::cleanPath(beside.filePath(QStringLiteral("../share/tallyworks")));
    return QFileInfo(shared).isDir() ? shared : executableFolder;
}

void setProgramFolder(const QString &folder, FolderAccess access)
{
    overridden().folder = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    overridden().access = folder.isEmpty() ? FolderAccess::AsFound : access;
}

QString programFile(QStringView relative)
{
    return programFolder() + QLatin1Char('/') + relative.toString();
}

bool programFolderWritable()
{
    if (overridden().access == FolderAccess::ReadOnly)
        return false;
    const QFileInfo folder(programFolder());
    return folder.isDir() && folder.isWritable();
}

QString settingsFolder()
{
    if (programFolderWritable())
        return programFolder();
    // Named here rather than taken from the application's name, so that the program, its batch tool and
    // the tests all mean the same folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tallyworks");
}

} // namespace tw
