#pragma once

#include "generation/Composition.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

class QSemaphore;
class QWidget;

namespace tw {

class Clipboard;
class Random;
struct ComposedPair;

// The hidden generation object between the wait screen and the worksheet window. Starting it loads the
// worksheet window without showing it and composes the worksheet of activitySettings() into its two
// documents; a one-shot 1 ms timer then hands over: both carets to the start, the worksheet window shown,
// the wizard's backdrop, the wait screen and this object closed.
//
// A long worksheet (more than BackgroundProblems problems) would keep the teacher waiting for as long as
// its composition takes, so it is composed beside the window, in a thread of its own, into documents of
// its own: as soon as its first paragraphs are written the window shows a copy of them (read only, saying
// that the rest is being made), and the finished documents take their place when they are done. They are
// the very documents composition in place would have made. Closing the window stops the composition.
//
// A worksheet made at several levels gets
// a worksheet window for each level, composed together; the first level's is the one in front. It knows the
// worksheet window only by its name and as a WorksheetHost, so the wizard and the batch tool's preview use it
// without each other.
class MakeQuizForm : public QObject {
    Q_OBJECT

public:
    // Runs the composition now (the caller is the wait screen's first timer tick, after it has been
    // painted) and schedules the hand-off.
    static void start();

    struct Options {
        std::optional<std::uint64_t> seed; // the same problems every time (the batch tool's --seed)
        Clipboard *clipboard = nullptr;    // carries the clip art; nullptr for the system clipboard
        // Test seam: a long worksheet's composition waits, once it has handed over its start, until this is
        // released (or the sheet is no longer wanted).
        QSemaphore *holdRest = nullptr;
    };
    static void start(const Options &options);

    // More problems than this are composed beside the window (a few tens of milliseconds at most in place).
    static constexpr int BackgroundProblems = 500;
    // The window shows the sheet once this many of its paragraphs are written: a few screens.
    static constexpr int PreviewParagraphs = 150;

    ~MakeQuizForm() override;

private:
    struct Background;

    explicit MakeQuizForm(QObject *parent);
    void showWorksheet();
    void showWindows();
    void finish();
    void composeBeside(const ActivitySettings &settings, Random random, QSemaphore *holdRest);
    void takeStart(const std::shared_ptr<ComposedPair> &start);
    void takeFinished();
    void stopComposing();
    void joinComposition();

    QList<QPointer<QWidget>> m_windows; // by level; the first is the worksheet window's own name
    CompositionResult m_result;
    std::unique_ptr<Background> m_background; // while a long worksheet is composed beside the window
    bool m_shown = false;
};

} // namespace tw
