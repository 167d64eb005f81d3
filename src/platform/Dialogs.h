#pragma once

#include "Paper.h"

#include <QString>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace tw {

// The title of every message box that has none of its own.
QString applicationTitle();

// Qt's form of a file filter given as "Description|pattern" pairs ("Worksheets (*.rtf)|*.rtf" gives
// "Worksheets (*.rtf)"); several pairs become several filters, several patterns one filter.
QString qtFileFilter(const QString &pairs);

// Modal message boxes and the standard file and print dialogs. Windows ask dialogs() for them, so a test
// can answer from a script and check the exact texts and titles.
class Dialogs {
public:
    // SaveDontSaveCancel is the question before unsaved work would be lost: "Save", "Don't Save", "Cancel".
    enum class Buttons { Ok, YesNo, SaveDontSaveCancel };
    enum class Answer { Ok, Yes, No, Save, DontSave, Cancel };
    enum class Icon { None, Information, Warning, Critical, Question };

    struct FileRequest {
        QString title;
        QString filter;    // "Description|pattern" pairs, as the program's texts give them
        QString directory; // where the dialog starts; empty for the current folder
        QString fileName;  // the name a save dialog suggests
        // Added by a save dialog to a name typed without extension ("rtf"), before it asks about replacing.
        QString defaultSuffix;
        // A save dialog's tick box under the file name, with this caption; none when empty. It starts as
        // *checkBoxChecked says, and the dialog writes its state back there when a file is chosen.
        QString checkBox;
        bool *checkBoxChecked = nullptr;
        // Whether a save dialog asks before replacing the chosen file; off where the caller asks itself,
        // naming every file that the save replaces.
        bool askBeforeReplacing = true;
    };

    struct PrintRequest {
        bool selectionOption = false; // offer to print only the selection
        int copies = 1;
        Paper paper = Paper::Letter; // the dialog's first choice; a printer without it keeps its own
    };

    struct PrintChoice {
        std::shared_ptr<QPrinter> printer;
        bool selectionOnly = false;
    };

    virtual ~Dialogs() = default;

    // An empty title shows the application's title.
    virtual Answer message(QWidget *parent, const QString &text, const QString &title = {},
                           Buttons buttons = Buttons::Ok, Icon icon = Icon::None) = 0;
    // The chosen file's full path, or nothing when the user cancels.
    virtual std::optional<QString> openFile(QWidget *parent, const FileRequest &request) = 0;
    virtual std::optional<QString> saveFile(QWidget *parent, const FileRequest &request) = 0;
    // Printing to a file and page ranges are never offered. Nothing when the user cancels.
    virtual std::optional<PrintChoice> choosePrinter(QWidget *parent, const PrintRequest &request) = 0;
};

class QtDialogs final : public Dialogs {
public:
    Answer message(QWidget *parent, const QString &text, const QString &title, Buttons buttons,
                   Icon icon) override;
    std::optional<QString> openFile(QWidget *parent, const FileRequest &request) override;
    std::optional<QString> saveFile(QWidget *parent, const FileRequest &request) override;
    std::optional<PrintChoice> choosePrinter(QWidget *parent, const PrintRequest &request) override;
};

// The program's dialogs; a test installs its own, such as the scripted dialogs of tests/support (nullptr
// returns to Qt's). The caller keeps ownership.
Dialogs &dialogs();
void installDialogs(Dialogs *dialogs);

} // namespace tw
