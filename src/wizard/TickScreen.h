#pragma once

#include "ChoiceFrame.h"

class QCheckBox;

namespace tw {

struct Choice;

// A screen of tick boxes inside a frame captioned "Check all that apply": one box for each choice the pass
// asks on the screen (`Check1_0`, `Check1_1`, ... with the captions `Label1_0`, `Label1_1`, ..., numbered by
// caption line). A choice whose caption runs over two lines has one box, and a click on either line ticks
// it (value matching and fill-in: "Include whole numbers" / "and Improper Fractions"). The boxes open as
// the teacher last left them for this activity, else as the activity starts them, and so do the settings
// they stand for, even on a way back to the screen.
class TickScreen : public ChoiceFrame {
    Q_OBJECT

public:
    explicit TickScreen(Screen screen, QWidget *parent = nullptr);

protected:
    void continueClicked() override;

private:
    struct Tick {
        const Choice *choice;
        QCheckBox *box;
    };
    QList<Tick> m_ticks;
};

} // namespace tw
