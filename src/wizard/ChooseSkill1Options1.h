#pragma once

#include "ChooseOneFrame.h"

namespace tw {

// Difficulty: denominators always the same, or unlike denominators.
class ChooseSkill1Options1 : public ChooseOneFrame {
    Q_OBJECT

public:
    explicit ChooseSkill1Options1(QWidget *parent = nullptr);

protected:
    void continueClicked() override;
};

} // namespace tw
