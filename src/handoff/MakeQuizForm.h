#pragma once

#include "generation/Composition.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <optional>

class QWidget;

namespace tw {

class Clipboard;

// The hidden generation object between the wait screen and the worksheet window. Starting it loads the
// worksheet window without showing it and composes the worksheet of activitySettings() into its two
// documents; a one-shot 1 ms timer then hands over: both carets to the start, the worksheet window shown,
// the wizard's backdrop, the wait screen and this object closed. A worksheet made at several levels gets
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
    };
    static void start(const Options &options);

private:
    explicit MakeQuizForm(QObject *parent);
    void showWorksheet();

    QList<QPointer<QWidget>> m_windows; // by level; the first is the worksheet window's own name
    CompositionResult m_result;
};

} // namespace tw
