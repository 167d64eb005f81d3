#pragma once

#include <QString>

class QWidget;

namespace tw {

class QuizForm;

// The worksheet window's files: open, save (with the answer key beside the worksheet), PDF, printing and
// the hand-off to the word processor. A cancelled dialog ends its operation without a word; a file that
// cannot be read or written, or a printer that fails, is reported and the window stays as it was.
class WorksheetFiles {
public:
    explicit WorksheetFiles(QuizForm &window)
        : m_window(window)
    {
    }

    // Asks about unsaved work first, then shows the open dialog.
    void open();
    // True when the worksheet, and its answer key while there is one, are saved; false when the teacher
    // cancelled or a file could not be written (which has been reported). Save writes a worksheet that
    // has a file back into it without a dialog; Save As always asks.
    bool save();
    bool saveAs();
    void saveAsPdf();
    void print();
    void handOff();

    // The file name the hand-off gives a worksheet with this heading: the heading made safe as one file
    // name on Linux and on Windows (no folder separators, no characters either refuses, no "..", no
    // reserved device name, not too long), with ".rtf". A heading that leaves nothing gives "Worksheet.rtf".
    static QString handOffFileName(const QString &heading);

    // Where the hand-off writes `rtf` in the worksheets folder `folder`: `fileName` there when no file of
    // that name exists or it holds these very bytes, else the first free "NAME (2).rtf", "NAME (3).rtf", ...
    // so that a sheet the teacher may have changed in the word processor is never replaced. Empty when every
    // name is taken.
    static QString handOffPath(const QString &folder, const QString &fileName, const QByteArray &rtf);

    // Tells the teacher that a worksheet file could not be read, and why.
    static void reportUnreadable(QWidget *parent, const QString &path, const QString &reason);
    // Tells the teacher that only part of a worksheet file could be read.
    static void reportPartlyRead(QWidget *parent, const QString &path, const QString &warning);

private:
    bool saveTo(const QString &path);

    QuizForm &m_window;
};

} // namespace tw
