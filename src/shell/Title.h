#pragma once

#include "DataFile.h"
#include "MenuWindow.h"

#include "generation/Activities.h"

#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolBar;

namespace tw {

// The main menu: the activities of the catalogue that have a place on it, a button to the menu of more
// activities when the catalogue has others, and a toolbar to open a saved worksheet, choose the automatic
// clip art, read about the program and quit. It is created afresh every time it is shown, and every
// opening reads the data file again.
class Title : public MenuWindow {
    Q_OBJECT

public:
    explicit Title(QWidget *parent = nullptr);

    // Where the labels and buttons go in a window of the given size (pixels): the two label lines and the
    // fifth-row button centred, the two columns centred as a pair with a tenth of a button between them,
    // and the button to more activities centred in the row below the others.
    struct Layout {
        QRect label1;
        QRect label2;
        QList<QRect> buttons; // in the order of the activity table, then the one to more activities
    };
    static Layout layoutFor(QSize window, QSize button, QSize label1, QSize label2);
    // The places of the buttons, in the same order.
    static QList<MenuPlace> buttonPlaces();

protected:
    void layOut() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool open();
    void keepDataFile();
    void showMoreActivities();
    void openSavedWorksheet();
    void showOptions();
    void showAbout();

    DataFile m_dataFile;
    QToolBar *m_toolbar = nullptr;
    QList<QPushButton *> m_buttons;
    QList<QWidget *> m_tools; // the toolbar's buttons, left to right
    QTimer m_upkeepTimer;
};

} // namespace tw
