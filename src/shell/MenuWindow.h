#pragma once

#include "generation/Activities.h"

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tw {

// What the main menu and the menu of more activities share: a maximised window with a title bar and a
// close box, the main menu's background picture stretched over it, the product name "Tallyworks" over a
// second line ("-Fractions Edition-"), both dark blue and centred, the look of an activity's button and the
// start of its pass.
class MenuWindow : public QWidget {
    Q_OBJECT

public:
    // Where a label line stands in a window of the given size (pixels): centred, its top at `topTwips`.
    static QRect labelRect(QSize window, QSize label, int topTwips);
    static constexpr int Label1TopTwips = 990;
    static constexpr int Label2TopTwips = 2370;

protected:
    MenuWindow(const QString &title, const QString &secondLine, QWidget *parent = nullptr);

    QLabel *label1() const { return m_label1; }
    QLabel *label2() const { return m_label2; }
    // Reads the background picture of the program folder again.
    void loadBackground();
    // Puts the window's own controls in place; called whenever its size changes.
    virtual void layOut() = 0;

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The menu that replaces a window takes the keyboard at once.
    void showEvent(QShowEvent *event) override;
    // Enter presses the button that has the keyboard, as Space does, under every desktop theme.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPixmap m_background;
    QPixmap m_scaledBackground;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
};

// The size of an activity button: 4470 × 675 twips.
QSize activityButtonSize();

// A button with the caption of the activity in Times New Roman bold at its size, a hand pointer and its
// object name; a click starts the activity's pass from `menu`.
QPushButton *makeActivityButton(const Activity &activity, QWidget *menu);
// A button of the same look for the menus' own moves ("More Activities...", back to the main menu).
QPushButton *makeMenuButton(const QString &caption, const QString &objectName, QWidget *menu);

// Sets the pass's activity and family and its choices' start values, shows the wizard's backdrop and the
// first screen of the activity's road, and closes the menu.
void startActivity(const Activity &activity, QWidget *menu);

// Where a button stands in a window of the given size (pixels): the two columns centred as a pair with a
// tenth of a button between them, column 2 centred alone, the first row at 45 % of the height and each
// row 1.1 buttons below the one before.
QRect menuButtonRect(QSize window, QSize button, MenuPlace place);

// The buttons in the order a reader meets them on the screen: row by row, left to right. Returns them
// in that order.
QList<QWidget *> setReadingOrder(const QList<QPushButton *> &buttons, const QList<MenuPlace> &places);

} // namespace tw
