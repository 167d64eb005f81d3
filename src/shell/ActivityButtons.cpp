#include "ActivityButtons.h"

#include "platform/ScreenInfo.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"
#include "platform/WindowNames.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tw {

namespace {

constexpr QSize ButtonTwips{4470, 675};

int round(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

QSize activityButtonSize()
{
    return screenPixels(ButtonTwips);
}

QPushButton *makeMenuButton(const QString &caption, const QString &objectName, QWidget *menu)
{
    const QSize size = activityButtonSize();
    auto *button = new QPushButton(caption, menu);
    button->setObjectName(objectName);
    button->setFixedSize(size);
    button->setStyleSheet(pushButtonStyle(9, 0, 4));
    button->setFont(fitFontToWidth(timesFont(18), caption, size.width() - 12));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *makeActivityButton(const Activity &activity, QWidget *menu)
{
    QPushButton *button = makeMenuButton(activity.caption, activity.buttonName(), menu);
    button->setFont(fitFontToWidth(timesFont(activity.button.points), activity.caption,
                                   activityButtonSize().width() - 12));
    QObject::connect(button, &QPushButton::clicked, menu,
                     [&activity, menu] { startActivity(activity, menu); });
    return button;
}

void startActivity(const Activity &activity, QWidget *menu)
{
    const QString backdrop = WindowName::WizBack;
    const QString firstScreen = activity.firstScreen().name;
    WindowChain &chain = windowChain();
    if (!chain.ensureAvailable({backdrop, firstScreen}, menu))
        return;
    activitySettings().startPass(activity.type, activity.family);
    chain.show(backdrop);
    chain.show(firstScreen);
    chain.close(menu);
}

QRect menuButtonRect(QSize window, QSize button, MenuPlace place)
{
    const double W = window.width(), H = window.height();
    const double w = button.width(), h = button.height();
    const double left = (W - 2.1 * w) / 2;
    const double columns[] = {left, left + 1.1 * w, (W - w) / 2};
    const double top = 0.45 * H;
    const std::size_t column = std::size_t(std::clamp(place.column, 0, 2));
    return QRect(QPoint(round(columns[column]), round(top + place.row * 1.1 * h)), button);
}

void setReadingOrder(const QList<QPushButton *> &buttons, const QList<MenuPlace> &places)
{
    QList<qsizetype> order(buttons.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&places](qsizetype a, qsizetype b) {
        const MenuPlace pa = places[a], pb = places[b];
        return pa.row != pb.row ? pa.row < pb.row : pa.column < pb.column;
    });
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(buttons[order[i - 1]], buttons[order[i]]);
}

} // namespace tw
