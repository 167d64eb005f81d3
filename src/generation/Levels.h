#pragma once

#include "ActivitySettings.h"

#include <QList>
#include <QString>

namespace tw {

// One worksheet at two or three levels, for a class that works on "the same" sheet at its own level: the
// same heading, directions, problem count, numbering and layout on every level, different numbers and
// options. The highest level is the worksheet as the teacher set it up; each level below takes one step
// back along its activity's easings (Activity::easings: improper fractions off, whole numbers off, like
// denominators, ...), the first that changes something and still admits a complete worksheet, and when
// none is left, narrower number ranges. A level that nothing can make easier keeps the settings of the
// one above, with other problems.

// The keys under which the wizard and the batch tool keep the choices (Activities.cpp).
inline constexpr char LevelsKey[] = "levels";
inline constexpr char LevelKeysKey[] = "levelKeys";

// How many levels the settings ask for: 1 (a worksheet as always), 2 or 3.
int levelCount(const ActivitySettings &settings);
// Whether the answers of every level go into one answer key rather than a key for each level.
bool oneKeyForLevels(const ActivitySettings &settings);

// The settings of each level, the easiest first; one entry, the settings themselves, for one level.
QList<ActivitySettings> levelSettings(const ActivitySettings &teacher);
// The settings of the level one step easier than these; these themselves when nothing can be eased.
ActivitySettings easierLevel(const ActivitySettings &settings);

// The teacher's mark of level 1, 2, 3 in the corner of the sheet: a circle, a triangle, a square. The
// students' page names no level.
QString levelMark(int level);

} // namespace tw
