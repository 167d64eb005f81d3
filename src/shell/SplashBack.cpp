#include "SplashBack.h"

#include "platform/Dialogs.h"
#include "platform/ScreenInfo.h"
#include "platform/WindowChain.h"
#include "platform/WindowNames.h"

#include <QShowEvent>

namespace tw {

SplashBack::SplashBack(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    checkDisplay(screenInfo(), dialogs());

    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setEnabled(false);
    setWindowTitle(applicationTitle());
    setGeometry(QRect(QPoint(0, 0), screenInfo().sizePixels()));
    setWindowState(Qt::WindowFullScreen);

    // One tick is enough: showing the splash again while it is on the screen would change nothing.
    m_timer.setInterval(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [] { windowChain().show(WindowName::CVSplash); });
}

void SplashBack::checkDisplay(const ScreenInfo &screen, Dialogs &dialogs)
{
    if (screen.colourCount() == 256) {
        static const QString colourText = QStringLiteral(
            "This program will run best at a 16-bit color depth or higher. Although it will run at your "
            "current resolution, it is recommended that you change your display settings for the best "
            "quality.");
        dialogs.message(nullptr, colourText, {}, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    }

    constexpr int SmallestWidthTwips = 12000;
    const int widthTwips = screen.sizeTwips().width();
    if (widthTwips < SmallestWidthTwips) {
        static const QString resolutionText = QStringLiteral(
            "This program was made to run best at 800x600 resolution or higher. Please be aware that running "
            "it in the current resolution may cause unexpected errors.");
        dialogs.message(nullptr, resolutionText, QString::number(widthTwips), Dialogs::Buttons::Ok,
                        Dialogs::Icon::Information);
    }
}

void SplashBack::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_timer.start();
}

} // namespace tw
