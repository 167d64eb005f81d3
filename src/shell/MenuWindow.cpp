#include "MenuWindow.h"

#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenInfo.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"
#include "platform/WindowNames.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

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

const QColor DarkBlue(0, 0, 128);

} // namespace

MenuWindow::MenuWindow(const QString &title, const QString &secondLine, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);
    setAccessibleWindowRole(*this, false);
    // Shown where the background picture is missing.
    QPalette fallback = palette();
    fallback.setColor(QPalette::Window, QColor(0xf4, 0xf8, 0xfc));
    setPalette(fallback);
    setAutoFillBackground(true);

    m_label1 = new QLabel(QStringLiteral("Tallyworks"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(timesFont(54.75));
    m_label2 = new QLabel(secondLine, this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(timesFont(36));
    for (QLabel *label : {m_label1, m_label2}) {
        QPalette blue = label->palette();
        blue.setColor(QPalette::WindowText, DarkBlue);
        label->setPalette(blue);
        label->adjustSize();
    }
}

QRect MenuWindow::labelRect(QSize window, QSize label, int topTwips)
{
    return QRect(QPoint(round((window.width() - label.width()) / 2.0), screenPixels(topTwips)), label);
}

void MenuWindow::loadBackground()
{
    m_background = PictureFrame::pictureFile(programFile(u"images/twfback.jpg"));
    m_scaledBackground = {};
}

void MenuWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void MenuWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        activateWindow();
}

void MenuWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()); button && button->isEnabled()) {
            event->accept();
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void MenuWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PictureFrame::paintStretched(painter, rect(), m_background, m_scaledBackground);
}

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

QList<QWidget *> setReadingOrder(const QList<QPushButton *> &buttons, const QList<MenuPlace> &places)
{
    QList<qsizetype> order(buttons.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&places](qsizetype a, qsizetype b) {
        const MenuPlace pa = places[a], pb = places[b];
        return pa.row != pb.row ? pa.row < pb.row : pa.column < pb.column;
    });
    QList<QWidget *> ordered;
    for (const qsizetype i : order)
        ordered.append(buttons[i]);
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
    return ordered;
}

} // namespace tw
