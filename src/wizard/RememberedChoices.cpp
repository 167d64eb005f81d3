#include "RememberedChoices.h"

#include "WizardFlow.h"

#include "generation/Activities.h"

#include <QSettings>

#include <limits>
#include <memory>

namespace tw {

namespace {

// Per user, in the configuration folder; tests point QSettings::setPath elsewhere.
std::unique_ptr<QSettings> choicesFile()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("tallyworks"), QStringLiteral("choices"));
}

std::optional<int> wholeNumber(const QSettings &file, QLatin1StringView key, int low, int high)
{
    bool ok = false;
    const int value = file.value(QString(key)).toString().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<bool> yesNo(const QSettings &file, QLatin1StringView key)
{
    const QString value = file.value(QString(key)).toString();
    if (value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// Choices of yes and no are kept as "true" and "false", the others as numbers.
bool keptAsYesNo(const Choice &choice)
{
    return choice.kind != ChoiceKind::Options ||
           (choice.values.size() == 2 && choice.values.contains(0) && choice.values.contains(1));
}

bool storesOneValue(const Choice &choice)
{
    return choice.kind == ChoiceKind::Options || choice.kind == ChoiceKind::Tick ||
           choice.kind == ChoiceKind::Question;
}

} // namespace

std::optional<int> RememberedChoices::value(const Choice &choice) const
{
    const auto found = values.constFind(&choice);
    return found == values.cend() ? std::nullopt : std::optional(*found);
}

void rememberChoices(const ActivitySettings &s)
{
    const Activity *activity = WizardFlow::pass(s);
    if (!activity)
        return;
    const std::unique_ptr<QSettings> opened = choicesFile();
    QSettings &file = *opened;
    file.beginGroup(activity->key);
    for (const Ask &ask : activity->asks()) {
        const Choice &choice = *ask.choice;
        if (!storesOneValue(choice))
            continue;
        const int value = choice.valueIn(s);
        const QString key = QString(choice.keys.value(0));
        if (keptAsYesNo(choice))
            file.setValue(key, value != 0);
        else
            file.setValue(key, value);
    }
    const QList<QLatin1StringView> &rangeKeys = rangesChoice().keys;
    const double ranges[4] = {s.numeratorMin, s.numeratorMax, s.denominatorMin, double(s.denominatorMax)};
    for (int i = 0; i < 4; ++i)
        file.setValue(QString(rangeKeys[i]), int(ranges[i]));
    file.setValue(QString(countChoice().keys[0]), int(s.questionCount));
    // A heading left as the activity suggested it follows the activity's choices next time (the operation
    // words of fraction operations); only one the teacher typed is kept.
    file.setValue(QString(headingChoice().keys[0]), s.heading == defaultHeading(s) ? QString() : s.heading);
    const QList<QLatin1StringView> &blankKeys = blanksChoice().keys;
    const bool blanks[4] = {s.blankName, s.blankDate, s.blankClass, s.blankPeriod};
    for (int i = 0; i < 4; ++i)
        file.setValue(QString(blankKeys[i]), blanks[i]);
    file.endGroup();
    file.sync();
}

RememberedChoices rememberedChoices(const ActivitySettings &pass)
{
    RememberedChoices choices;
    const Activity *activity = WizardFlow::pass(pass);
    if (!activity)
        return choices;
    const std::unique_ptr<QSettings> opened = choicesFile();
    const QSettings &file = *opened;
    opened->beginGroup(activity->key);

    for (const Ask &ask : activity->asks()) {
        const Choice &choice = *ask.choice;
        if (!storesOneValue(choice))
            continue;
        const QLatin1StringView key = choice.keys.value(0);
        std::optional<int> value;
        if (keptAsYesNo(choice)) {
            if (const std::optional<bool> yes = yesNo(file, key))
                value = *yes ? 1 : 0;
        } else {
            value = wholeNumber(file, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        }
        if (value && choice.admits(*value))
            choices.values.insert(&choice, *value);
    }

    const int top = rangeDefaultsFor(pass.activityType).top;
    const QList<QLatin1StringView> &rangeKeys = rangesChoice().keys;
    std::array<int, 4> ranges{};
    bool allRanges = true;
    for (int i = 0; i < 4 && allRanges; ++i) {
        const auto value = wholeNumber(file, rangeKeys[i], i < 2 ? 0 : 1, top);
        allRanges = value.has_value();
        ranges[std::size_t(i)] = value.value_or(0);
    }
    if (allRanges && ranges[0] <= ranges[1] && ranges[2] <= ranges[3])
        choices.ranges = ranges;

    if (const auto count = wholeNumber(file, countChoice().keys[0], 1, 32767))
        choices.questionCount = std::int16_t(*count);
    choices.heading = file.value(QString(headingChoice().keys[0])).toString();

    const QList<QLatin1StringView> &blankKeys = blanksChoice().keys;
    std::array<bool, 4> blanks{};
    bool allBlanks = true;
    for (int i = 0; i < 4 && allBlanks; ++i) {
        const auto value = yesNo(file, blankKeys[i]);
        allBlanks = value.has_value();
        blanks[std::size_t(i)] = value.value_or(false);
    }
    if (allBlanks)
        choices.blanks = blanks;
    return choices;
}

} // namespace tw
