#include "WorksheetFileNames.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace tw {

bool hasExtension(const QString &path, QStringView extension)
{
    return path.endsWith(extension, Qt::CaseInsensitive);
}

QString answerKeyPath(const QString &worksheetPath, QStringView extension)
{
    const QString stem =
        hasExtension(worksheetPath, extension) ? worksheetPath.chopped(extension.size()) : worksheetPath;
    return stem + QLatin1String("(Answer Key)") + extension.toString();
}

std::optional<QString> worksheetPathOfKey(const QString &keyPath, QStringView extension)
{
    const QString ending = QLatin1String("(Answer Key)") + extension.toString();
    if (!keyPath.endsWith(ending, Qt::CaseInsensitive))
        return std::nullopt;
    return keyPath.chopped(ending.size()) + extension.toString();
}

namespace {

const QString WorksheetsName = QStringLiteral("worksheets");

} // namespace

QString worksheetsParent()
{
    if (programFolderWritable())
        return programFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? settingsFolder() : documents;
}

QString findWorksheetsFolder()
{
    return findSubfolder(worksheetsParent(), WorksheetsName);
}

QString ensureWorksheetsFolder()
{
    const QString parent = worksheetsParent();
    const QString existing = findSubfolder(parent, WorksheetsName);
    if (!existing.isEmpty())
        return existing;
    // The program folder is there already; a user's documents folder may not be yet.
    if (!programFolderWritable() && !QDir().mkpath(parent))
        return {};
    QDir folder(parent);
    return folder.mkdir(WorksheetsName) ? folder.filePath(WorksheetsName) : QString();
}

} // namespace tw
