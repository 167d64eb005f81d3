#include "WizardRoads.h"

#include "Activities.h"

namespace tw {

const QList<Screen> &commonRoadEnd()
{
    static const QList<Screen> screens = {Screen::ChooseMinMax, Screen::ChooseHowMany, Screen::ChooseHeading,
                                          Screen::GetBlanks, Screen::PleaseWait};
    return screens;
}

QList<Screen> wizardScreens()
{
    QList<Screen> screens;
    for (const Activity &activity : activities())
        for (const Screen &screen : activity.sequence())
            if (!screens.contains(screen))
                screens.append(screen);
    return screens;
}

} // namespace tw
