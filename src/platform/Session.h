#pragma once

#include <QString>

namespace tw {

// What a program of ours needs of the login session before Qt starts.

// Started without a login session (from a service, su, a bare console), there is no XDG_RUNTIME_DIR. Qt
// then makes its own private folder and says so on every start; this makes the same folder (the
// temporary folder's "runtime-USER", only for this user) and names it, so that nothing is said.
void provideRuntimeFolder();

// True when there is a display to show windows on: X or Wayland, or a platform named by QT_QPA_PLATFORM.
bool hasDisplay();

// What the program says when it has no display, or cannot reach the one named, instead of Qt's abort.
QString noDisplayText(const QString &program);

// While it lives (around the making of the QApplication), Qt failing to reach the display ends the program
// with noDisplayText() and status 1, rather than with an abort and a hint to reinstall; Qt's lines about
// the display before it are not shown.
class PlainDisplayFailure {
public:
    explicit PlainDisplayFailure(const QString &program);
    ~PlainDisplayFailure();
    PlainDisplayFailure(const PlainDisplayFailure &) = delete;
    PlainDisplayFailure &operator=(const PlainDisplayFailure &) = delete;
};

} // namespace tw
