#pragma once

#include "generation/ActivitySettings.h"

#include <QHash>

#include <array>
#include <optional>

namespace tw {

struct Choice;

// What the teacher chose the last time a worksheet of a menu activity was made with the wizard: the
// choices of its road, number ranges, count, heading and blanks. They are kept per user, in the user's
// configuration folder (~/.config/tallyworks/choices.ini), not in the data file, whose lines belong to the
// program's own format; each wizard screen starts with them. A choice never made, or one the file holds in
// a form the screen cannot show, is missing, and the screen starts with its own default.
struct RememberedChoices {
    // The value of an option, tick or question choice the pass asks (its road's, and the common screens'
    // tick boxes).
    std::optional<int> value(const Choice &choice) const;

    std::optional<std::array<int, 4>> ranges; // the range screen's boxes, each from 0 to the activity's top
    std::optional<std::int16_t> questionCount;
    QString heading;                           // empty: the activity's own heading
    std::optional<std::array<bool, 4>> blanks; // name, date, class, period

    QHash<const Choice *, int> values;
};

// Keeps the choices of a pass that has reached composition, for the menu activity it was made for.
void rememberChoices(const ActivitySettings &settings);
// The choices last kept for the menu activity of the pass (its type and family); all missing the first time.
RememberedChoices rememberedChoices(const ActivitySettings &pass);

} // namespace tw
