#include "WindowKit.h"

#include "ScreenInfo.h"
#include "Twips.h"
#include "WindowChain.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace tw {

void setFixedTwipsSize(QWidget &window, QSize twips)
{
    window.setFixedSize(screenPixels(twips));
}

void centreOnScreen(QWidget &window)
{
    window.move(centredPosition(screenInfo().sizePixels(), window.size()));
}

namespace {

bool belongsTo(const QWindow *candidate, const QWindow *owner)
{
    for (const QWindow *w = candidate; w; w = w->transientParent())
        if (w == owner)
            return true;
    return false;
}

} // namespace

void closeWhenAnotherWindowActivates(QWidget &window)
{
    // Only a window that has been active can lose to another: the click that opened it may activate
    // the opener a moment after this window appeared.
    auto armed = std::make_shared<bool>(false);
    QPointer<QWidget> guard(&window);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &window, [guard, armed](QWindow *now) {
        if (!guard || !now || !guard->isVisible())
            return;
        const QWindow *own = guard->windowHandle();
        if (!own)
            return;
        if (belongsTo(now, own)) {
            *armed = true;
            return;
        }
        if (*armed)
            windowChain().close(guard.data());
    });
}

QFont timesFont(double points, bool bold)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont fitFontToWidth(QFont font, const QString &text, int width)
{
    constexpr double SmallestPoints = 8.0;
    while (font.pointSizeF() > SmallestPoints && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

} // namespace tw
