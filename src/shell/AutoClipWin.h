#pragma once

#include "DataFile.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace tw {

class PictureFrame;

// The option screen for the automatic clip art: a picture from the program's images folder that every new
// worksheet carries in its heading. Save writes the choice to line 4 of the data file.
class AutoClipWin : public QWidget {
    Q_OBJECT

public:
    explicit AutoClipWin(QWidget *parent = nullptr);

protected:
    // Enter saves, as the window's default button; Escape closes it, as Cancel.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool readDataFile();
    void showPreview();
    void save();

    DataFile m_dataFile;
    PictureFrame *m_background = nullptr;
    QListWidget *m_list = nullptr;
    PictureFrame *m_preview = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace tw
