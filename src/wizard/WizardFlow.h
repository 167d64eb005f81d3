#pragma once

#include "generation/ActivitySettings.h"
#include "generation/WizardRoads.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tw {

struct Activity;

// The wizard's moves, read from the roads of the activity catalogue: the screens each activity's button
// leads through, and where each screen's forward and back buttons go. Screens ask here rather than naming
// each other, so a road is changed in its catalogue row alone.
class WizardFlow {
public:
    // The activity whose button makes exactly this pass (type and family); nothing when no button does.
    static const Activity *pass(const ActivitySettings &settings);
    static const Activity *pass(ActivityType activity, QStringView family);

    // Every screen of the pass a button with this activity and family starts, from its first to
    // PleaseWait; empty when no button starts such a pass.
    static QList<Screen> sequence(ActivityType activity, QStringView family);

    // Where "Continue>>" (on GetBlanks "Next>") leads; nothing after PleaseWait, or from GetBlanks for an
    // activity no button makes.
    static std::optional<Screen> next(Screen screen, const ActivitySettings &settings);
    // Where "<<Go Back" (on GetBlanks "<Previous") leads, decided from activityType and operationFamily
    // alone: the screen before on the road, the menu the pass started from on its first; nothing for
    // PleaseWait, which has no way back.
    static std::optional<Screen> back(Screen screen, const ActivitySettings &settings);
    // The menu a pass of these settings returns to when it ends without a worksheet.
    static Screen menu(const ActivitySettings &settings);

    // The name under which the window chain knows the screen ("Title" for the main menu).
    static QString windowName(Screen screen);
    // The window that stays behind the screens for the whole pass.
    static QString backdropName();
};

} // namespace tw
