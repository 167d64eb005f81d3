#pragma once

#include "WizardFlow.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

class QPainter;

namespace tw {

// Keeps a wizard window in front of the backdrop, however the window manager stacks borderless windows.
void keepInFrontOfBackdrop(QWidget &window);

// From the first call on, the program notes when a mouse button was last released, so that a screen
// that a click has just brought up can tell the second click of a double-click from a click of its own.
void watchMouseReleases();

// A borderless window's thin edge, so it stands out from the backdrop behind it.
void drawWindowEdge(QPainter &painter, const QRect &window);

// What every window of a pass shares: borderless and out of the task bar, its size in twips, centred,
// the background picture stretched over it, and the moves along the pass. A screen is created with its
// defaults each time it is shown and destroyed when it is left.
//
// A double-click on a forward button must not also press the button that the next screen puts under the
// mouse: a screen ignores a press that comes within the double-click time of the click that brought it up,
// and a release whose press was not its own.
class WizardScreen : public QWidget {
    Q_OBJECT

public:
    Screen screen() const { return m_screen; }

protected:
    WizardScreen(Screen screen, QSize twips, QWidget *parent = nullptr);

    // Shows the next or previous screen of the pass, then closes this one. False, with this screen left
    // as it is, when the other screen could not be shown.
    bool goForward();
    bool goBack();
    bool goTo(Screen target);
    // True from the moment the screen starts to hand over: focus changes then are not the user's.
    bool isLeaving() const { return m_leaving; }
    // Enter on the screen, wherever the keyboard is but on a push button (which Enter presses): the
    // screen's forward button. Enter never ticks a box or picks an option, whatever the desktop's theme.
    virtual void enterPressed() {}
    // The window's title, for the task switcher and screen readers: the screen's headline, then the
    // program's name.
    void setTitleFrom(const QString &headline);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class ClickGuard;
    class EnterGuard;

    Screen m_screen;
    QPixmap m_background;
    QPixmap m_scaledBackground;
    bool m_leaving = false;
    ClickGuard *m_guard = nullptr; // from the first showing on
    EnterGuard *m_enterGuard = nullptr;
};

} // namespace tw
