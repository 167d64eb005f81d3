#pragma once

#include "ChoiceFrame.h"

class QButtonGroup;

namespace tw {

struct Choice;

// A screen of one question answered by one of its option buttons (`Option1_0`, `Option1_1`, ...), each
// with its caption (`Label1_0`, ...) beside it: the choice of the catalogue that the pass asks on this
// screen. A screen that asks several choices shows each under its question (`Question1`, `Question2`, ...)
// with its options numbered by the choice (`Option2_0`, ...); a choice that needs another is greyed while
// that one is at its start. Exactly one option of each is always selected; it opens with the option the
// teacher last chose for this activity, else the one the activity starts with. "Continue>>" stores the
// selected options' values.
class OptionScreen : public ChoiceFrame {
    Q_OBJECT

public:
    explicit OptionScreen(Screen screen, QWidget *parent = nullptr);

    // The selected option of the screen's first choice.
    int selectedOption() const;

protected:
    void continueClicked() override;

private:
    struct Group {
        const Choice *choice;
        QButtonGroup *buttons;
        QList<QWidget *> widgets; // its question, options and captions, greyed together
    };
    void updateNeeds();

    QList<Group> m_groups;
};

// The choices the activity of the pass asks on the screen; an option or tick screen that the activity
// does not pass through shows what any activity asks there, so that it always has its question.
QList<const Choice *> choicesOn(Screen screen);

} // namespace tw
