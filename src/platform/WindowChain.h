#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace tw {

// The program's windows, shown by name. Each window is created by its registered factory when it is shown
// and deleted when it closes, so showing it again gives a fresh window with its defaults. Windows never
// construct each other: the program registers the factories once, and a test can register stand-ins.
// A window that leaves the screen by any means (close, a dialog's accept, hide) counts as closed, so a
// window must never be hidden, or have its window flags changed, while it is shown.
class WindowChain : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<QWidget *()>;

    enum class Role {
        Screen, // any number open at a time
        Main,   // one at a time: showing one closes the other (the main menu, the worksheet window)
    };

    void registerWindow(const QString &name, Factory factory, Role role = Role::Screen);
    bool isRegistered(const QString &name) const;
    // True when every name is registered; otherwise tells the user that this part of the program is
    // missing and returns false, so the caller can stay as it is.
    bool ensureAvailable(const QStringList &names, QWidget *parent = nullptr);

    // The window, created hidden if it is not open yet; nullptr when the name is unknown.
    QWidget *load(const QString &name);
    // Loads and shows the window; a window that is already on the screen is left as it is. `opener` keeps
    // a dialog-like window in front of the window that opened it. nullptr (after telling the user) when
    // the name is unknown or the window closed itself while opening.
    QWidget *show(const QString &name, QWidget *opener = nullptr);
    // Shows the window and waits until it has closed, keeping the other windows from input meanwhile.
    // False when it could not be shown.
    bool showModal(const QString &name, QWidget *opener = nullptr);

    QWidget *window(const QString &name) const; // the open (or loaded) window, or nullptr

    // Several windows of one kind (worksheets opened together): the open window of this name carries on
    // under a name of its own ("QuizForm#2"), and the name is free for the next one. A detached window is
    // nobody's main window any more: showing a main window leaves it open. Returns its new name, empty
    // when no window of this name is open.
    QString detach(const QString &name);
    // Every open window of this name, detached ones included.
    QList<QWidget *> windowsOf(const QString &name) const;
    bool isShowing(const QString &name) const;
    QStringList openWindows() const;

    // Closing by the program, as opposed to the user's close box: a window's closeEvent can tell them apart
    // with isClosingByProgram. Closing a window that is not open does nothing.
    void close(const QString &name);
    void close(QWidget *window);
    bool isClosingByProgram(const QWidget *window) const;

    // Ends the program at once: every window closes, nothing is asked or saved.
    void quit();
    // A window holding work the teacher may want to keep answers here before the program ends (it asks
    // about its unsaved work): false keeps the program running. Forgotten when the window goes.
    using QuitCheck = std::function<bool()>;
    void setQuitCheck(QWidget *window, QuitCheck check);
    // Every way of ending the program that the teacher chose: each window's check in turn, then quit();
    // false, with the program running on, as soon as one check says no.
    bool quitAfterAsking();
    bool isQuitting() const { return m_quitting; }
    // What quit() does after the windows have closed; the default ends the event loop. Tests record it.
    void setQuitHandler(std::function<void()> handler);

    // Tests: close every window without quitting and forget registrations and the quitting state.
    void reset();

signals:
    void windowClosed(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Registration {
        Factory factory;
        Role role = Role::Screen;
    };

    QWidget *create(const QString &name);
    void forget(QObject *window, bool alive);
    void quitWhenEmpty();

    QHash<QString, Registration> m_registry;
    QHash<QString, QPointer<QWidget>> m_windows;
    QHash<const QObject *, QString> m_names;
    struct QuitCheckOf {
        QPointer<QWidget> window;
        QuitCheck check;
    };
    QList<QuitCheckOf> m_quitChecks; // in the order the windows set them
    QSet<const QWidget *> m_closingByProgram;
    bool m_quitting = false;
    int m_detached = 0;
    int m_generation = 0; // tells a pending check from before a reset() to do nothing
    std::function<void()> m_quitHandler;
};

WindowChain &windowChain();

} // namespace tw
