#include "ChooseSkill1Options1.h"

namespace tw {

ChooseSkill1Options1::ChooseSkill1Options1(QWidget *parent)
    : ChooseOneFrame(Screen::ChooseSkill1Options1, 4785,
                     {QStringLiteral("Choose difficulty level:"), 27.75, true},
                     {{QStringLiteral("Denominators always the same (easy)"),
                       QStringLiteral("Unlike Denominators (Harder)")},
                      15.75,
                      true},
                     // Comparing fractions with the same denominator is too easy to be the default.
                     activitySettings().activityType == ActivityType::GreaterLessThan ? 1 : 0, parent)
{
}

void ChooseSkill1Options1::continueClicked()
{
    activitySettings().sameDenominators = selectedOption() == 0;
    goForward();
}

} // namespace tw
