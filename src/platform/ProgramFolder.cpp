#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tw {

namespace {

QString &overriddenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString programFolder()
{
    const QString &folder = overriddenFolder();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setProgramFolder(const QString &folder)
{
    overriddenFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString programFile(QStringView relative)
{
    return programFolder() + QLatin1Char('/') + relative.toString();
}

QString findProgramSubfolder(const QString &name)
{
    const QDir folder(programFolder());
    if (QFileInfo(folder.filePath(name)).isDir())
        return folder.filePath(name);
    const QStringList subfolders =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &subfolder : subfolders)
        if (subfolder.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(subfolder);
    return {};
}

QString ensureProgramSubfolder(const QString &name)
{
    const QString existing = findProgramSubfolder(name);
    if (!existing.isEmpty())
        return existing;
    QDir folder(programFolder());
    return folder.mkdir(name) ? folder.filePath(name) : QString();
}

} // namespace tw
