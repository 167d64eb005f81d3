#pragma once

#include "ActivitySettings.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tw {

// Decides before any drawing whether the settings admit a complete worksheet. The value spaces are small
// (numbers up to 100), so each activity's rules are checked exactly by enumeration. Returns nothing when the
// worksheet can be made, otherwise a message for the teacher that says what to change.
// The checks common to every activity (each maximum at or above its minimum, the activity's count limit)
// come first, then the activity's own check of the catalogue.
std::optional<QString> checkFeasibility(const ActivitySettings &settings);

// What a teacher is told of ranges that hold fewer different problems than the worksheet asks for (a
// sheet of repeats): how many they hold. Every activity's check ends with it.
QString tooFewProblems(std::int64_t distinct, int asked);
// The same for a multiple-choice sheet: how many different problems can offer four different answers.
QString tooFewChoiceProblems(std::int64_t offering, int asked);

// The activities' own checks, as the catalogue names them; the stacked-fraction ones are in FractionDraws.h.
std::optional<QString> checkCommonFactors(const ActivitySettings &settings);
std::optional<QString> checkCommonMultiples(const ActivitySettings &settings);
std::optional<QString> checkFractionStrips(const ActivitySettings &settings);
// Fill-in and value matching: questionCount base fractions of different value, each with a partner.
std::optional<QString> checkEquivalentFractions(const ActivitySettings &settings);

// How many different problems the ranges of the common-factor worksheets hold: pairs of numbers in either
// order, equal numbers included (they are drawn only once every other pair is on the sheet).
std::int64_t commonFactorPairs(const ActivitySettings &settings, bool equalNumbers = true);
std::int64_t commonMultiplePairs(const ActivitySettings &settings, bool equalNumbers = true);

} // namespace tw
