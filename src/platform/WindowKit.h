#pragma once

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QSize>
#include <QString>

class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QToolBar;
class QWidget;

namespace tw {

// Gives the window its size in twips on the current display and keeps it there.
void setFixedTwipsSize(QWidget &window, QSize twips);

// Centres the window on the screen: left = (screen width - window width) / 2, likewise top.
void centreOnScreen(QWidget &window);

// Closes the window (as the program) as soon as another window of this program becomes active after it has
// been active itself. Windows that belong to it, such as its own message boxes, do not count, nor do other
// programs' windows.
void closeWhenAnotherWindowActivates(QWidget &window);

// "Times New Roman" (shown through its installed twin) at a point size such as 54.75, bold unless asked.
QFont timesFont(double points, bool bold = true);

// The font, made smaller in steps until `text` fits into `width` pixels, so that a longer caption under
// another font is never clipped.
QFont fitFontToWidth(QFont font, const QString &text, int width);

// The program's push buttons as a style sheet: pale blue, golden under the mouse, a blue ring with the
// focus. Set it on the buttons or their parent, not on the window, so that message boxes keep their own look.
// The windows differ only in the corner radius and the padding (in pixels).
QString pushButtonStyle(int radius, int paddingVertical, int paddingHorizontal);

// The toolbar "Toolbar1" of the main menu and the worksheet window: fixed in place, pictures of 28 pixels
// with their captions under them, no context menu. The style sheet gives it the window's look.
QToolBar *makePictureToolbar(QWidget *parent, const QString &styleSheet);

// The toolbar's buttons take the keyboard by Tab (a click still leaves it where it was), so that every
// command of the toolbar can be reached without the mouse. Call after the toolbar has its actions.
void letKeyboardReach(QToolBar &toolbar);

// The keys of a dialog, for a window that is not a QDialog: Escape closes it (as the program closes it),
// Enter presses the push button that has the keyboard, else `defaultButton` when there is one and it is
// enabled. True when the key was one of them.
bool handleDialogKey(QWidget &window, QKeyEvent &event, QAbstractButton *defaultButton);

// Names a drop-down box for screen readers. Qt's own view of a box names it by the entry it shows ("Black",
// "/"); this box keeps its name and offers the entry as its value.
void setComboBoxName(QComboBox &box, const QString &name);

// A window of the program's that is a plain widget tells screen readers what it is, a frame or a dialog,
// as Qt's main windows and dialogs do (Qt would call it a filler).
void setAccessibleWindowRole(QWidget &window, bool dialog);

// Quit's keys: the desktop's own, and Ctrl+Q where the desktop names none.
QList<QKeySequence> quitShortcuts();

} // namespace tw
