#pragma once

#include "DataFile.h"

#include <QWidget>

class QListWidget;

namespace tw {

class PictureFrame;

// The option screen for the automatic clip art: a picture from the program's images folder that every new
// worksheet carries in its heading. Save writes the choice to line 4 of the data file.
class AutoClipWin : public QWidget {
    Q_OBJECT

public:
    explicit AutoClipWin(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool readDataFile();
    void showPreview();
    void save();

    DataFile m_dataFile;
    PictureFrame *m_background = nullptr;
    QListWidget *m_list = nullptr;
    PictureFrame *m_preview = nullptr;
};

} // namespace tw
