#pragma once

#include <cstdint>
#include <memory>

class QTextDocument;

namespace tw {

class RichTextDocument;
struct ActivitySettings;
struct AppSettings;

// Where a worksheet stands among the levels of one sheet made at several (Levels.h): its level, from 1, of
// how many, and the set it belongs to (a number no other set of this run has). 0 of 0 for a worksheet of
// one level.
struct LevelPlace {
    int level = 0;
    int levels = 0;
    std::uint64_t set = 0;
};

// What composition needs of the window that shows a worksheet: its two documents. The generation object
// reaches the worksheet window through this, never through the window's own class, so the wizard and the
// worksheet window stay independent of each other.
class WorksheetHost {
public:
    virtual RichTextDocument &quizBox() = 0;
    virtual RichTextDocument &answerBox() = 0;
    // Told before the documents are written: the choices and the clip-art option the worksheet is made
    // with, so that the window can make a new version of it later.
    virtual void setMadeWith(const ActivitySettings &settings, const AppSettings &app,
                             const LevelPlace &place = {}) = 0;
    // A long worksheet is composed beside the window, which meanwhile shows the start of it. This puts the
    // documents in the place of those the window holds, keeping what the teacher looks at (the view, where
    // it is scrolled, the caret); `partial`: more is coming, so the window shows them read only, says that
    // the rest is being made and holds back what would act on the whole sheet. The documents belong to the
    // window's thread.
    virtual void showComposed(std::unique_ptr<QTextDocument> quiz, std::unique_ptr<QTextDocument> key,
                              bool partial) = 0;

protected:
    ~WorksheetHost() = default;
};

} // namespace tw
