#include "WizardFlow.h"

#include "generation/Activities.h"
#include "platform/WindowNames.h"

namespace tw {

namespace {

// The road of the settings' pass; for settings that no button makes, the common end, which every pass
// shares.
QList<Screen> roadOf(const ActivitySettings &settings)
{
    if (const Activity *activity = WizardFlow::pass(settings))
        return activity->sequence();
    return commonRoadEnd();
}

} // namespace

const Activity *WizardFlow::pass(ActivityType activity, QStringView family)
{
    return passActivity(activity, family);
}

const Activity *WizardFlow::pass(const ActivitySettings &settings)
{
    return pass(settings.activityType, settings.operationFamily);
}

QList<Screen> WizardFlow::sequence(ActivityType activity, QStringView family)
{
    const Activity *row = pass(activity, family);
    return row ? row->sequence() : QList<Screen>{};
}

std::optional<Screen> WizardFlow::next(Screen screen, const ActivitySettings &settings)
{
    // Composition starts only for an activity of the catalogue.
    if (screen == Screen::GetBlanks && !activityFor(settings))
        return std::nullopt;
    const QList<Screen> road = roadOf(settings);
    const qsizetype at = road.indexOf(screen);
    if (at < 0 || at + 1 >= road.size())
        return std::nullopt;
    return road[at + 1];
}

std::optional<Screen> WizardFlow::back(Screen screen, const ActivitySettings &settings)
{
    if (screen == Screen::PleaseWait)
        return std::nullopt;
    const QList<Screen> road = roadOf(settings);
    const qsizetype at = road.indexOf(screen);
    if (at < 0)
        return std::nullopt;
    return at == 0 ? menu(settings) : road[at - 1];
}

Screen WizardFlow::menu(const ActivitySettings &settings)
{
    const Activity *activity = pass(settings);
    return activity ? activity->menu() : Screen::MainMenu;
}

QString WizardFlow::windowName(Screen screen)
{
    return screen.name;
}

QString WizardFlow::backdropName()
{
    return WindowName::WizBack;
}

} // namespace tw
