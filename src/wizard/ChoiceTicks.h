#pragma once

#include "generation/WizardRoads.h"

#include <QList>

class QCheckBox;
class QGridLayout;
class QWidget;

namespace tw {

struct ActivitySettings;
struct Choice;

// The tick boxes of the tick choices a pass asks on a screen: the tick screen's, and those a common screen
// (the count screen's answer-key boxes) shows beside its own controls. One box per choice (`Check1_0`,
// `Check1_1`, ... with the captions `Label1_0`, `Label1_1`, ..., numbered by caption line): a caption that
// runs over two lines has one box, and a click on either line ticks it. The boxes open as the teacher last
// left them for this activity, else as the activity starts them, and so do the settings they stand for,
// even on a way back to the screen.
class ChoiceTicks {
public:
    // The boxes go into the empty `grid`, a row for each caption line, on `parent`.
    ChoiceTicks(Screen screen, QWidget *parent, QGridLayout *grid);

    bool isEmpty() const { return m_ticks.isEmpty(); }
    // Whether a caption runs over two lines (the rows then stand closer).
    bool hasTwoLineCaption() const { return m_twoLines; }
    // The boxes, in keyboard order.
    QList<QWidget *> boxes() const;
    // What "Continue>>" stores: each choice as its box stands.
    void store(ActivitySettings &settings) const;

private:
    struct Tick {
        const Choice *choice;
        QCheckBox *box;
    };
    QList<Tick> m_ticks;
    bool m_twoLines = false;
};

// The tick choices the pass asks on the screen (choicesOn).
QList<const Choice *> tickChoicesOn(Screen screen);

} // namespace tw
