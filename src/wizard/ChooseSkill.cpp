#include "ChooseSkill.h"

namespace tw {

OperationChoice::OperationChoice(Screen screen, const QStringList &captions, Operation first,
                                 Operation second, QWidget *parent)
    : ChooseOneFrame(screen, 4785, {QStringLiteral("Choose the skill(s) for this worksheet"), 20.25, true},
                     {captions, 20.25, false, true, wizardBlue()}, 0, parent)
    , m_first(first)
    , m_second(second)
{
}

void OperationChoice::continueClicked()
{
    ActivitySettings &settings = activitySettings();
    settings.enabledOperations.fill(false);
    // Set for every choice, not only for "both": a teacher who went back and chose one operation must not
    // keep the earlier "both" (it would name the sheet "Fractions Quiz Worksheet").
    settings.bothOperations = false;
    switch (selectedOption()) {
    case 0:
        settings.enabledOperations[m_first] = true;
        settings.operation = m_first;
        break;
    case 1:
        settings.enabledOperations[m_second] = true;
        settings.operation = m_second;
        break;
    default:
        settings.operation = BothOperations;
        settings.enabledOperations[m_first] = true;
        settings.enabledOperations[m_second] = true;
        settings.bothOperations = true;
        break;
    }
    goForward();
}

ChooseSkill::ChooseSkill(QWidget *parent)
    : OperationChoice(Screen::ChooseSkill,
                      {QStringLiteral("Addition Only"), QStringLiteral("Subtraction Only"),
                       QStringLiteral("Both Addition and Subtraction")},
                      Add, Subtract, parent)
{
}

} // namespace tw
