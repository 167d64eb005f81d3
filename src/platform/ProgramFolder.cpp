#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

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

} // namespace tw
