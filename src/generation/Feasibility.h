#pragma once

#include "ActivitySettings.h"

#include <QString>

#include <optional>

namespace tw {

// Decides before any drawing whether the settings admit a complete worksheet. The value spaces are small
// (numbers up to 100), so each activity's rules are checked exactly by enumeration. Returns nothing when the
// worksheet can be made, otherwise a message for the teacher that says what to change.
std::optional<QString> checkFeasibility(const ActivitySettings &settings);

} // namespace tw
