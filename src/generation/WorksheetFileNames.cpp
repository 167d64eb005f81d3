#include "WorksheetFileNames.h"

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

} // namespace tw
