#pragma once

#include "generation/ActivitySettings.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tw {

// The windows of a wizard pass, and the main menu that starts and ends it.
enum class Screen {
    MainMenu,
    ChooseFillStrips,
    ChooseSkill,
    ChooseSkill2,
    ChooseSkill1Options1,
    ChooseWholeOptions,
    ChooseMinMax,
    ChooseHowMany,
    ChooseHeading,
    GetBlanks,
    PleaseWait,
};

// The wizard's roads as data: the screens each main-menu button leads through, and where each screen's
// forward and back buttons go. Screens ask here rather than naming each other, so a road is changed in
// one table.
class WizardFlow {
public:
    // One main-menu button's pass.
    struct Path {
        ActivityType activity;
        QString family;
        QList<Screen> before; // the screens in front of the common tail
    };

    // The nine main-menu buttons, in the order of their table.
    static const QList<Path> &paths();
    // The screens every pass ends with.
    static const QList<Screen> &tail();

    // The path a button with this activity and family starts, or nullptr when no button does.
    static const Path *pathFor(ActivityType activity, QStringView family);
    // Every screen of that pass from its first to PleaseWait; empty when no button starts such a pass.
    static QList<Screen> sequence(ActivityType activity, QStringView family);

    // Where "Continue>>" (on GetBlanks "Next>") leads; nothing after PleaseWait, or from GetBlanks for an
    // activity no button makes.
    static std::optional<Screen> next(Screen screen, const ActivitySettings &settings);
    // Where "<<Go Back" (on GetBlanks "<Previous") leads, decided from activityType and operationFamily
    // alone; nothing for PleaseWait, which has no way back.
    static std::optional<Screen> back(Screen screen, const ActivitySettings &settings);

    // The name under which the window chain knows the screen ("Title" for the main menu).
    static QString windowName(Screen screen);
    // The window that stays behind the screens for the whole pass.
    static QString backdropName();
};

} // namespace tw
