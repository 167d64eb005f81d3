/*
 * Derives easier variants of a worksheet's settings. levelSettings starts from the teacher's
 * settings and calls easierLevel on the easiest so far; that tries the activity's easings in
 * order, then narrower ranges, and accepts a candidate only if checkFeasibility raises nothing.
 * Each step works on copies, so the settings passed in stay unchanged.
 */
#include "Levels.h"

#include "Activities.h"
#include "Feasibility.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// A typed range of which the highest value is never drawn, halved: 1-10 (1 to 9) gives 1-6 (1 to 5). A
// range of two values or fewer stays.
bool narrow(double &low, double &high)
{
    const double span = std::floor(high) - std::ceil(low);
    if (span <= 2)
        return false;
    // Changes only the upper end: for 1-4 the span is 3, half rounded up is 2, and the range
    // becomes 1-3.
    high = std::ceil(low) + std::max(2.0, std::ceil(span / 2));
    return true;
}

std::optional<ActivitySettings> narrowed(const ActivitySettings &s)
{
    const Activity *activity = activityFor(s);
    ActivitySettings t = s;
    bool changed = narrow(t.numeratorMin, t.numeratorMax);
    if (activity && !activity->ranges.numeratorsOnly) {
        // narrow needs a double to write to, so the maximum goes through a local and back.
        double high = t.denominatorMax;
        if (narrow(t.denominatorMin, high)) {
            t.denominatorMax = std::int16_t(high);
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    return t;
}

bool complete(const ActivitySettings &s)
{
    return !checkFeasibility(s).has_value();
}

} // namespace

int levelCount(const ActivitySettings &s)
{
    // Out-of-range values are pulled in: 0 gives 1, 5 gives 3.
    return std::clamp(choiceValue(s, QLatin1StringView(LevelsKey)), 1, 3);
}

bool oneKeyForLevels(const ActivitySettings &s)
{
    return levelCount(s) > 1 && choiceValue(s, QLatin1StringView(LevelKeysKey)) != 0;
}

ActivitySettings easierLevel(const ActivitySettings &s)
{
    const Activity *activity = activityFor(s);
    if (!activity)
        return s;
    for (const Easing &easing : activity->easings) {
        // Only a choice the pass asks is the teacher's to ease.
        const int value = easing.choice->valueIn(s);
        if (!activity->ask(*easing.choice) || value == easing.easier ||
            (easing.from && value != *easing.from))
            continue;
        // Each try starts from s again, so a rejected easing leaves no trace in the next.
        ActivitySettings t = s;
        easing.choice->setIn(t, easing.easier);
        if (complete(t))
            return t;
    }
    if (const std::optional<ActivitySettings> t = narrowed(s); t && complete(*t))
        return *t;
    return s;
}

QList<ActivitySettings> levelSettings(const ActivitySettings &teacher)
{
    QList<ActivitySettings> levels{teacher};
    // Prepending keeps the easiest first: T, then E1 T, then E2 E1 T. If nothing can be eased, the
    // same settings appear again.
    for (int k = 1; k < levelCount(teacher); ++k)
        levels.prepend(easierLevel(levels.constFirst()));
    return levels;
}

QString levelMark(int level)
{
    switch (level) {
    case 1:
        return QStringLiteral("\u25CB"); // white circle
    case 2:
        return QStringLiteral("\u25B3"); // white up-pointing triangle
    case 3:
        return QStringLiteral("\u25A1"); // white square
    default:
        return {};
    }
}

} // namespace tw
