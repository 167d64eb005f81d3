#include "ChooseSkill2.h"

namespace tw {

ChooseSkill2::ChooseSkill2(QWidget *parent)
    : OperationChoice(Screen::ChooseSkill2,
                      {QStringLiteral("Multipication Only"), QStringLiteral("Division Only"),
                       QStringLiteral("Both Multipication and Division")},
                      Multiply, Divide, parent)
{
}

} // namespace tw
