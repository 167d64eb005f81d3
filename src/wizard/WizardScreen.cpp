#include "WizardScreen.h"

#include "platform/Dialogs.h"
#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStyleHints>
#include <QWindow>

namespace tw {

void keepInFrontOfBackdrop(QWidget &window)
{
    // Called while showing, after the native window exists and before it is mapped: a transient window
    // is stacked above its parent by every window manager.
    QWidget *backdrop = windowChain().window(WizardFlow::backdropName());
    if (!backdrop || backdrop == &window || !window.windowHandle())
        return;
    backdrop->winId();
    window.windowHandle()->setTransientParent(backdrop->windowHandle());
}

namespace {

class ReleaseClock : public QObject {
public:
    std::optional<quint64> lastRelease;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            lastRelease = static_cast<QMouseEvent *>(event)->timestamp();
        return false;
    }
};

QPointer<ReleaseClock> &releaseClock()
{
    static QPointer<ReleaseClock> clock;
    return clock;
}

} // namespace

// Watches the application's mouse events for one screen; an object of its own, so that the screen's
// subclasses keep their eventFilter for the widgets they watch.
class WizardScreen::ClickGuard : public QObject {
public:
    ClickGuard(WizardScreen &screen, std::optional<quint64> arrivedWith)
        : QObject(&screen)
        , m_screen(screen)
        , m_arrivedWith(arrivedWith)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (m_takesClicks || !widget || widget->window() != &m_screen)
            return false;
        if (type == QEvent::MouseButtonRelease)
            return true; // its press was on the screen before, or was ignored here
        const quint64 pressed = static_cast<QMouseEvent *>(event)->timestamp();
        const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        if (m_arrivedWith && pressed >= *m_arrivedWith && pressed - *m_arrivedWith < interval)
            return true; // the second click of the double-click that brought this screen up
        m_takesClicks = true;
        return false;
    }

private:
    WizardScreen &m_screen;
    std::optional<quint64> m_arrivedWith; // time of the mouse release just before the screen was shown
    bool m_takesClicks = false;           // a press of the screen's own has been let through
};

// Enter reaches a tick box or an option button first, and under some desktop themes (GTK's) presses it:
// a blank would be unticked where the teacher meant to go on. So Enter on them, down and up, goes to the
// screen instead.
class WizardScreen::EnterGuard : public QObject {
public:
    explicit EnterGuard(WizardScreen &screen)
        : QObject(&screen)
        , m_screen(screen)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || qobject_cast<QPushButton *>(button) || button->window() != &m_screen)
            return false;
        if (type == QEvent::KeyPress && !key->isAutoRepeat() && !m_screen.isLeaving())
            m_screen.enterPressed(); // a screen left goes later, as every closed window does
        return true;
    }

private:
    WizardScreen &m_screen;
};

void watchMouseReleases()
{
    QPointer<ReleaseClock> &clock = releaseClock();
    if (clock || !qApp)
        return;
    clock = new ReleaseClock;
    clock->setParent(qApp);
    qApp->installEventFilter(clock);
}

void drawWindowEdge(QPainter &painter, const QRect &window)
{
    painter.setPen(QColor(0x2a, 0x4f, 0x86));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(window.adjusted(0, 0, -1, -1));
}

WizardScreen::WizardScreen(Screen screen, QSize twips, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_screen(screen)
{
    // Shown where the background picture is missing.
    QPalette paper = palette();
    paper.setColor(QPalette::Window, QColor(0xfb, 0xf8, 0xee));
    setPalette(paper);
    setAutoFillBackground(true);
    setFixedTwipsSize(*this, twips);
    centreOnScreen(*this);
    setAccessibleWindowRole(*this, true);
    m_background = PictureFrame::pictureFile(programFile(u"images/twfback.jpg"));
    watchMouseReleases();
}

void WizardScreen::setTitleFrom(const QString &headline)
{
    setWindowTitle(QStringLiteral("%1 \u2013 %2").arg(headline.trimmed(), applicationTitle()));
}

bool WizardScreen::goForward()
{
    const std::optional<Screen> next = WizardFlow::next(m_screen, activitySettings());
    return next && goTo(*next);
}

bool WizardScreen::goBack()
{
    const std::optional<Screen> previous = WizardFlow::back(m_screen, activitySettings());
    return previous && goTo(*previous);
}

bool WizardScreen::goTo(Screen target)
{
    WindowChain &chain = windowChain();
    m_leaving = true;
    if (!chain.show(WizardFlow::windowName(target))) {
        m_leaving = false;
        return false;
    }
    if (target.kind == ScreenKind::Menu)
        chain.close(WizardFlow::backdropName());
    chain.close(this);
    return true;
}

void WizardScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    keepInFrontOfBackdrop(*this);
    // The screen that replaces another takes the keyboard at once.
    activateWindow();
    if (!m_enterGuard) {
        m_enterGuard = new EnterGuard(*this);
        qApp->installEventFilter(m_enterGuard);
    }
    if (const QPointer<ReleaseClock> &clock = releaseClock(); clock && !m_guard) {
        m_guard = new ClickGuard(*this, clock->lastRelease);
        qApp->installEventFilter(m_guard);
    }
}

void WizardScreen::closeEvent(QCloseEvent *event)
{
    // The screens have no close box, but a window manager can still close them (Alt+F4). The backdrop
    // would then cover the desktop with nothing in front of it: end the pass at the main menu instead.
    if (!m_leaving && !windowChain().isClosingByProgram(this)) {
        m_leaving = true;
        if (!windowChain().show(WizardFlow::windowName(WizardFlow::menu(activitySettings())))) {
            m_leaving = false;
            event->ignore();
            return;
        }
        windowChain().close(WizardFlow::backdropName());
    }
    event->accept();
}

void WizardScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PictureFrame::paintStretched(painter, rect(), m_background, m_scaledBackground);
    drawWindowEdge(painter, rect());
}

} // namespace tw
