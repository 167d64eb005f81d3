#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tw {

class WindowChain;

// The menu of the activities beyond the main menu's, in the main menu's style: its background picture,
// the product name and "-More Activities-", a button for each activity of the catalogue without a place
// on the main menu (two columns, in the order of the catalogue; an odd last one centred), and "Back to
// Main Menu" (`BackButton`) below them. Escape and the close box go back to the main menu too. A pass
// started here returns here when it ends without a worksheet.
class MoreActivities : public QWidget {
    Q_OBJECT

public:
    explicit MoreActivities(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void layOut();
    void backToMainMenu();

    QPixmap m_background;
    QPixmap m_scaledBackground;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QList<QPushButton *> m_buttons; // the activities', then the way back
    bool m_leaving = false;
};

// Registers the main menu and the menu of more activities under their names.
void registerMenuWindows(WindowChain &chain);

} // namespace tw
