#include "CVSplash.h"

#include "platform/Dialogs.h"
#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"
#include "platform/WindowNames.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

namespace tw {

CVSplash::CVSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(applicationTitle());
    QPalette green = palette();
    green.setColor(QPalette::Window, QColor(128, 255, 128));
    setPalette(green);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    setFixedTwipsSize(*this, {7680, 4980});
    centreOnScreen(*this);
    // A missing picture leaves the light green window: the splash still ends as it should.
    m_picture = PictureFrame::pictureFile(programFile(u"images/cvsplash.jpg"));

    // Named, so that a test can read how long the splash waits and end the wait without waiting.
    m_timer.setObjectName(QStringLiteral("SplashTimer"));
    m_timer.setParent(this);
    m_timer.setInterval(2500);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CVSplash::end);
    m_timer.start();
}

void CVSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void CVSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Before the window is mapped: a window manager that keeps full-screen windows above others (xfwm4
    // does) still puts a transient window above the window it belongs to, the black backdrop.
    if (QWidget *backdrop = windowChain().window(WindowName::SplashBack); backdrop && windowHandle()) {
        backdrop->winId();
        windowHandle()->setTransientParent(backdrop->windowHandle());
    }
    // Keys reach the splash without a click first.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void CVSplash::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    end();
}

void CVSplash::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    end();
}

void CVSplash::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_timer.stop();
    WindowChain &chain = windowChain();
    chain.show(WindowName::Title);
    chain.close(WindowName::SplashBack);
    chain.close(this);
}

} // namespace tw
