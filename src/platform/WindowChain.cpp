#include "WindowChain.h"

#include "Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

namespace tw {

namespace {

// Set on a window that is closed by the program while its factory is still building it.
constexpr char ClosedWhileOpening[] = "twClosedWhileOpening";

} // namespace

void WindowChain::registerWindow(const QString &name, Factory factory, Role role)
{
    m_registry.insert(name, Registration{std::move(factory), role});
}

bool WindowChain::isRegistered(const QString &name) const
{
    return m_registry.contains(name);
}

bool WindowChain::ensureAvailable(const QStringList &names, QWidget *parent)
{
    for (const QString &name : names) {
        if (!isRegistered(name)) {
            static const QString missingText =
                QStringLiteral("This part of the program (%1) is not available in this version of "
                               "Tallyworks.");
            dialogs().message(parent, missingText.arg(name), {}, Dialogs::Buttons::Ok,
                              Dialogs::Icon::Warning);
            return false;
        }
    }
    return true;
}

QWidget *WindowChain::create(const QString &name)
{
    const auto registration = m_registry.constFind(name);
    if (registration == m_registry.constEnd() || !registration->factory)
        return nullptr;
    QWidget *window = registration->factory();
    if (!window)
        return nullptr;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A window that gave up while opening (it told the user why), or a quit requested meanwhile.
    if (window->property(ClosedWhileOpening).toBool() || m_quitting) {
        window->deleteLater();
        return nullptr;
    }
    if (window->objectName().isEmpty())
        window->setObjectName(name);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, window] { forget(window, false); });
    m_windows.insert(name, window);
    m_names.insert(window, name);
    return window;
}

QWidget *WindowChain::load(const QString &name)
{
    if (QWidget *existing = window(name))
        return existing;
    return create(name);
}

QWidget *WindowChain::show(const QString &name, QWidget *opener)
{
    if (m_quitting || !ensureAvailable({name}, opener))
        return nullptr;
    QWidget *window = load(name);
    if (!window || window->isVisible())
        return window;

    if (opener && opener->window()) {
        window->winId();
        if (QWindow *handle = window->windowHandle())
            handle->setTransientParent(opener->window()->windowHandle());
    }

    QList<QPointer<QWidget>> otherMainWindows;
    if (m_registry.value(name).role == Role::Main) {
        for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it)
            if (it.key() != name && it.value() && m_registry.value(it.key()).role == Role::Main)
                otherMainWindows << it.value();
    }

    window->show();
    // The new main window is on the screen before the old one goes, so the program never has none.
    for (const QPointer<QWidget> &other : otherMainWindows)
        close(other.data());
    return window;
}

bool WindowChain::showModal(const QString &name, QWidget *opener)
{
    QWidget *window = load(name);
    if (!window) {
        ensureAvailable({name}, opener);
        return false;
    }
    if (!window->isVisible())
        window->setWindowModality(Qt::ApplicationModal);
    if (!show(name, opener))
        return false;

    QPointer<QWidget> guard(window);
    QEventLoop loop;
    connect(this, &WindowChain::windowClosed, &loop, [&loop, name](const QString &closed) {
        if (closed == name)
            loop.quit();
    });
    if (guard && m_windows.value(name) == guard)
        loop.exec(QEventLoop::DialogExec);
    return true;
}

QWidget *WindowChain::window(const QString &name) const
{
    return m_windows.value(name).data();
}

QString WindowChain::detach(const QString &name)
{
    QWidget *open = window(name);
    if (!open)
        return {};
    const QString detachedName = name + QLatin1Char('#') + QString::number(++m_detached);
    m_windows.remove(name);
    m_windows.insert(detachedName, open);
    m_names.insert(open, detachedName);
    return detachedName;
}

QList<QWidget *> WindowChain::windowsOf(const QString &name) const
{
    const QString detachedPrefix = name + QLatin1Char('#');
    QList<QWidget *> windows;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it)
        if (it.value() && (it.key() == name || it.key().startsWith(detachedPrefix)))
            windows << it.value().data();
    return windows;
}

bool WindowChain::isShowing(const QString &name) const
{
    const QWidget *w = window(name);
    return w && w->isVisible();
}

QStringList WindowChain::openWindows() const
{
    QStringList names;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it)
        if (it.value())
            names << it.key();
    names.sort();
    return names;
}

void WindowChain::close(const QString &name)
{
    close(window(name));
}

void WindowChain::close(QWidget *window)
{
    if (!window)
        return;
    window->setProperty(ClosedWhileOpening, true);
    // A window that had the keyboard gives it back to the window it was opened over: without a window
    // manager (or with one that does not), the keyboard would otherwise go nowhere.
    QPointer<QWidget> opener;
    if (window->isActiveWindow() && window->windowHandle())
        if (const QWindow *parent = window->windowHandle()->transientParent())
            for (QWidget *candidate : QApplication::topLevelWidgets())
                if (candidate->windowHandle() == parent && candidate != window)
                    opener = candidate;
    m_closingByProgram.insert(window);
    const QPointer<QWidget> guard(window);
    const bool closed = window->close();
    m_closingByProgram.remove(window);
    if (closed && opener && opener->isVisible() && !m_quitting &&
        !opener->testAttribute(Qt::WA_ShowWithoutActivating) &&
        !(opener->windowFlags() & Qt::WindowDoesNotAcceptFocus))
        opener->activateWindow();
    // A window that was only loaded is not on the screen, so no hide event tells that it has gone.
    if (guard && closed)
        forget(window, true);
}

bool WindowChain::isClosingByProgram(const QWidget *window) const
{
    return m_quitting || m_closingByProgram.contains(window);
}

void WindowChain::quit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    const QList<QPointer<QWidget>> windows = m_windows.values();
    for (const QPointer<QWidget> &window : windows)
        close(window.data());
    if (m_quitHandler)
        m_quitHandler();
    else
        QCoreApplication::exit(0);
}

void WindowChain::setQuitCheck(QWidget *window, QuitCheck check)
{
    m_quitChecks.removeIf([window](const QuitCheckOf &of) { return !of.window || of.window == window; });
    m_quitChecks.append({window, std::move(check)});
}

bool WindowChain::quitAfterAsking()
{
    if (m_quitting)
        return true;
    // In the order the windows came, so the questions come as the teacher met the windows.
    const QList<QuitCheckOf> checks = m_quitChecks;
    for (const QuitCheckOf &of : checks) {
        if (of.window && m_names.contains(of.window.data()) && of.check && !of.check())
            return false;
    }
    quit();
    return true;
}

void WindowChain::setQuitHandler(std::function<void()> handler)
{
    m_quitHandler = std::move(handler);
}

void WindowChain::reset()
{
    m_quitting = true; // closes as by the program, and nothing reopens meanwhile
    const QList<QPointer<QWidget>> windows = m_windows.values();
    for (const QPointer<QWidget> &window : windows)
        close(window.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_windows.clear();
    m_names.clear();
    m_registry.clear();
    m_closingByProgram.clear();
    m_quitChecks.clear();
    m_quitHandler = {};
    m_quitting = false;
    m_detached = 0;
    ++m_generation;
}

bool WindowChain::eventFilter(QObject *watched, QEvent *event)
{
    // The program's windows are never hidden to be reused: a window leaving the screen has closed. A
    // spontaneous hide is the window system's (minimising), not a close.
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
        if (auto *window = qobject_cast<QWidget *>(watched); window && window->isWindow())
            forget(window, true);
    }
    return QObject::eventFilter(watched, event);
}

void WindowChain::forget(QObject *window, bool alive)
{
    // Looked up by address: a window being destroyed no longer shows through its QPointer.
    const QString name = m_names.take(window);
    if (name.isEmpty())
        return;
    if (m_windows.value(name).data() == window || m_windows.value(name).isNull())
        m_windows.remove(name);
    if (alive) {
        window->removeEventFilter(this);
        window->deleteLater();
    }
    emit windowClosed(name);
    quitWhenEmpty();
}

void WindowChain::quitWhenEmpty()
{
    // A program whose last window has gone would otherwise live on invisibly. Checked a turn later,
    // because a hand-off closes one window just after showing the next.
    if (m_quitting || !m_windows.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation == m_generation && !m_quitting && m_windows.isEmpty())
            quit();
    });
}

WindowChain &windowChain()
{
    static WindowChain chain;
    return chain;
}

} // namespace tw
