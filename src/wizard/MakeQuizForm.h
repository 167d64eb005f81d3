#pragma once

#include <QObject>

namespace tw {

// The hidden generation object between the wait screen and the worksheet window. Starting it loads the
// worksheet window without showing it and composes the worksheet of activitySettings() into its two
// documents; a one-shot 1 ms timer then hands over: both carets to the start, the worksheet window shown,
// the wizard's backdrop, the wait screen and this object closed.
class MakeQuizForm : public QObject {
    Q_OBJECT

public:
    // Runs the composition now (the caller is the wait screen's first timer tick, after it has been
    // painted) and schedules the hand-off.
    static void start();
};

} // namespace tw
