#pragma once

#include "MenuWindow.h"

#include <QList>

class QPushButton;

namespace tw {

class WindowChain;

// The menu of the activities beyond the main menu's, in the main menu's style: its background picture,
// the product name and "-More Activities-", a button for each activity of the catalogue without a place
// on the main menu (two columns, in the order of the catalogue; an odd last one centred), and "Back to
// Main Menu" (`BackButton`) below them. Escape and the close box go back to the main menu too. A pass
// started here returns here when it ends without a worksheet.
class MoreActivities : public MenuWindow {
    Q_OBJECT

public:
    explicit MoreActivities(QWidget *parent = nullptr);

protected:
    void layOut() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void backToMainMenu();

    QList<QPushButton *> m_buttons; // the activities', then the way back
    bool m_leaving = false;
};

// Registers the main menu and the menu of more activities under their names.
void registerMenuWindows(WindowChain &chain);

} // namespace tw
