#pragma once

#include "ChoiceFrame.h"

#include <memory>

namespace tw {

class ChoiceTicks;

// A screen of tick boxes inside a frame captioned "Check all that apply": one box for each choice the pass
// asks on the screen, as ChoiceTicks makes them (value matching and fill-in have a caption of two lines:
// "Include whole numbers" / "and Improper Fractions").
class TickScreen : public ChoiceFrame {
    Q_OBJECT

public:
    explicit TickScreen(Screen screen, QWidget *parent = nullptr);
    ~TickScreen() override;

protected:
    void continueClicked() override;

private:
    std::unique_ptr<ChoiceTicks> m_ticks;
};

} // namespace tw
