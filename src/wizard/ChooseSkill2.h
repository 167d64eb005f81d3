#pragma once

#include "ChooseSkill.h"

namespace tw {

// Multiplication, division or both; this family has no difficulty screen.
class ChooseSkill2 : public OperationChoice {
    Q_OBJECT

public:
    explicit ChooseSkill2(QWidget *parent = nullptr);
};

} // namespace tw
