#pragma once

#include "AutoSave.h"
#include "WorksheetFiles.h"

#include "generation/ActivitySettings.h"
#include "generation/RichTextDocument.h"
#include "generation/WorksheetHost.h"
#include "platform/Clipboard.h"

#include <QMainWindow>
#include <QTimer>

#include <optional>

class QMenu;
class QToolBar;

namespace tw {

class DocumentView;
class FormattingBar;

// The worksheet window: the worksheet (QuizBox) and its answer key (AnswerBox), one of them on the screen at
// a time, with the File, Edit and Help menus and the toolbar. It is reached in two ways: composition loads
// it hidden, writes both documents and shows it; or operationFamily is "Saved" and it opens the file
// savedWorksheetPath() itself (loaded mode: the answer key is not available). Several can be open when
// the program was started with several files.
class QuizForm : public QMainWindow, public WorksheetHost {
    Q_OBJECT

public:
    explicit QuizForm(QWidget *parent = nullptr);
    ~QuizForm() override;

    RichTextDocument &quizBox() override { return m_quiz; }
    RichTextDocument &answerBox() override { return m_answer; }
    void setMadeWith(const ActivitySettings &settings, const AppSettings &app,
                     const LevelPlace &place = {}) override;
    void showComposed(std::unique_ptr<QTextDocument> quiz, std::unique_ptr<QTextDocument> key,
                      bool partial) override;
    // True while the window shows the start of a long worksheet whose rest is still being made.
    bool isMakingRest() const { return m_makingRest; }

    // New Version: a new worksheet and answer key composed afresh, in this window, from the settings the
    // shown one was made with (activity, ranges, options, count, heading, blanks, clip art). Asks about
    // unsaved work first. Not for a worksheet opened from a file, which does not carry its settings. A
    // level of a worksheet made at several makes a new set: every level's window still open gets its new
    // level, after each has asked about its unsaved work.
    bool canMakeNewVersion() const { return m_madeWith.has_value(); }
    void makeNewVersion();

    // Which level of a set of levels the window shows; 0 of 0 for a worksheet of one level.
    const LevelPlace &levelPlace() const { return m_place; }
    // The windows of this window's set, by level: nullptr for a level whose window has closed. This window
    // alone for a worksheet of one level.
    QList<QuizForm *> levelWindows() const;

    // The answer toggle is enabled exactly while AnswerBox holds the key of the worksheet in QuizBox.
    bool answersAvailable() const { return m_answersAvailable; }
    bool isAnswerView() const;
    void showAnswerView();
    void showWorksheetView();
    // Printing shows the answer key while its print dialog is open, without touching the toggle.
    void showAnswerKeyWhilePrinting();
    // The views show their documents' selections after the program has moved them.
    void showDocumentSelections();

    // Loads a worksheet file into QuizBox; from then on the window is in loaded mode. The answer key saved
    // beside it ("NAME(Answer Key).rtf") comes into AnswerBox, and the answer toggle is enabled while there
    // is one. Given a key file, the window loads its worksheet too and shows the key; a key without its
    // worksheet opens alone in QuizBox and is printed as a key. A file that cannot be read leaves the
    // window as it was and returns false with the reason. A file read only in part (it ends early) is
    // shown, and the teacher is told once the window is on the screen.
    bool loadWorksheet(const QString &path, QString *error = nullptr);
    // True while QuizBox holds an answer key opened without its worksheet: it prints in landscape.
    bool showsAnswerKeyAlone() const { return m_keyAlone; }

    // The file the worksheet was opened from or last saved as; empty for a generated sheet not yet saved.
    const QString &fileName() const { return m_fileName; }
    // Where the file dialogs start: the folder of fileName(), or, for a new version not saved yet, the
    // folder the version before it was in; empty when there is none.
    const QString &fileFolder() const { return m_fileFolder; }
    // True while the worksheet, or the answer key that goes with it, holds work that is in no saved file:
    // changes since it was opened or saved, or a generated sheet that was never saved.
    bool hasUnsavedWork() const;
    // Every way that would drop the documents asks here first. With unsaved work the teacher is asked
    // whether to save it: Save saves as File > Save does, Don't Save lets it go. True when the caller may
    // go on; false when the teacher cancelled, or the save was cancelled or failed.
    bool mayDiscardWork();
    // Quit asks this and every other open worksheet window in turn; false as soon as one is cancelled.
    bool everyWorksheetMayClose();
    // File > Save tells the window what is now safely in files: the worksheet under `path`, and the
    // answer key beside it when `keySaved`.
    void markSaved(const QString &path, bool keySaved);

    // Work in no saved file is kept aside (see AutoSave) every minute while it changes, and here at once;
    // its record goes when it is saved or let go.
    void autosaveNow();
    // Test seam: how often the window keeps its unsaved work aside.
    static void setAutosaveInterval(std::chrono::milliseconds interval);

    // The worksheet box follows the window's size (all in twips): its width is the window's width less
    // 100 when the window is wider than 100, its height the window's height less the toolbar's and 600
    // when the window is higher than 600; otherwise that side stays as it is. Never below zero.
    static QSize quizBoxTwips(QSize windowTwips, int toolbarTwips, QSize currentTwips);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildMenus();
    DocumentView *makeView(RichTextDocument &document, const char *name);
    void toolbarClicked(const QString &caption);
    void layOutBoxes();
    void placeFormattingBar();
    void followSelection();
    void updateEditItems();
    void updatePasteItem();
    void updateModifiedMark();
    void updateTitle();
    void updateNewVersionItem();
    void connectDocuments();
    void setMakingRest(bool making);
    bool loadAnswerKey(const QString &path, QString *error, QString *warning);
    void updateLevelsMenu();
    void forgetSettings();
    void beginNewVersion();
    void endNewVersion();
    bool loadRecovered(const QString &info, QString *error);

    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void selectAll();

    void showClipart();
    void showAbout();
    void backToMainScreen();
    void quitFromMenu();
    void quitFromToolbar();

    RichTextDocument m_quiz{RichTextDocument::WorksheetBase};
    RichTextDocument m_answer{RichTextDocument::AnswerKeyBase};
    SystemClipboard m_clipboard;
    WorksheetFiles m_files{*this};
    bool m_answersAvailable = true;
    bool m_keyAlone = false;
    QString m_fileName;
    QString m_fileFolder;
    struct MadeWith {
        ActivitySettings settings;
        AppSettings app;
    };
    std::optional<MadeWith> m_madeWith; // none for a worksheet opened from a file
    LevelPlace m_place;
    // Whether the documents are in a file at all; edits since are the documents' modified flags.
    bool m_sheetInFile = false;
    bool m_keyInFile = false;
    bool m_recovered = false; // offered back after a run that ended without saving it
    bool m_clipboardHasText = false;
    bool m_makingRest = false; // see isMakingRest()
    AutoSave m_autosave;
    QTimer m_autosaveTimer;
    bool m_autosaveDue = false; // changed since it was last kept aside

    QToolBar *m_toolbar = nullptr;
    QAction *m_answersToggle = nullptr;
    QAction *m_newVersion = nullptr;
    FormattingBar *m_formatBar = nullptr;
    QToolBar *m_formatToolbar = nullptr;
    QWidget *m_page = nullptr;
    DocumentView *m_quizView = nullptr;
    DocumentView *m_answerView = nullptr;

    QMenu *m_editMenu = nullptr;
    QMenu *m_levelsMenu = nullptr; // the levels of a set, to go to each one's window
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_viewWorksheet = nullptr;
    QAction *m_viewAnswers = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_paste = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_selectAll = nullptr;
};

} // namespace tw
