#include "ActivitySettings.h"

namespace tw {

void ActivitySettings::startPass(ActivityType type, const QString &family)
{
    activityType = type;
    operationFamily = family;
    operation = NoOperation;
    bothOperations = false;
    sameDenominators = false;
    includeImproper = false;
    choices.clear();
}

void ActivitySettings::chooseOperations(const QList<Operation> &operations)
{
    enabledOperations.fill(false);
    for (const Operation chosen : operations)
        enabledOperations[chosen] = true;
    // Set for one operation too: a teacher who went back and chose one must not keep an earlier "both" (it
    // would name the sheet "Fractions Quiz Worksheet").
    bothOperations = operations.size() > 1;
    operation = bothOperations ? BothOperations : operations.value(0, NoOperation);
}

ActivitySettings &activitySettings()
{
    static ActivitySettings settings;
    return settings;
}

AppSettings &appSettings()
{
    static AppSettings settings;
    return settings;
}

QString &savedWorksheetPath()
{
    static QString path;
    return path;
}

} // namespace tw
