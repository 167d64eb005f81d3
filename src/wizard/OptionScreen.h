#pragma once

#include "ChoiceFrame.h"

class QButtonGroup;

namespace tw {

struct Choice;

// A screen of one question answered by one of its option buttons (`Option1_0`, `Option1_1`, ...), each
// with its caption (`Label1_0`, ...) beside it: the choice of the catalogue that the pass asks on this
// screen. Exactly one option is always selected; it opens with the option the teacher last chose for this
// activity, else the one the activity starts with. "Continue>>" stores the selected option's value.
class OptionScreen : public ChoiceFrame {
    Q_OBJECT

public:
    explicit OptionScreen(Screen screen, QWidget *parent = nullptr);

    int selectedOption() const;

protected:
    void continueClicked() override;

private:
    const Choice *m_choice = nullptr;
    QButtonGroup *m_group = nullptr;
};

// The choices the activity of the pass asks on the screen; an option or tick screen that the activity
// does not pass through shows what any activity asks there, so that it always has its question.
QList<const Choice *> choicesOn(Screen screen);

} // namespace tw
