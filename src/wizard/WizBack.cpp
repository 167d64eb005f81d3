#include "WizBack.h"

#include "platform/Dialogs.h"
#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenInfo.h"

#include <QFont>
#include <QLabel>
#include <QPainter>

namespace tw {

WizBack::WizBack(QWidget *parent)
    // A utility window sized to the screen, not a full-screen or splash window: window managers put those
    // in a layer of their own, and a click on the backdrop would then bury the screen in front of it. It
    // never takes the keyboard from that screen either.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // Shown where the picture is missing.
    QPalette sky = palette();
    sky.setColor(QPalette::Window, QColor(0xcf, 0xe4, 0xf7));
    setPalette(sky);
    setAutoFillBackground(true);
    setEnabled(false);
    setWindowTitle(applicationTitle());
    setGeometry(QRect(QPoint(0, 0), screenInfo().sizePixels()));
    m_background = PictureFrame::pictureFile(programFile(u"images/twfback2.jpg"));

    auto *label = new QLabel(QStringLiteral("Follow the steps below to create your activity:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    label->setFont(font);
    // The backdrop is disabled; its text keeps its colour all the same.
    QPalette ink = label->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        ink.setColor(group, QPalette::WindowText, QColor(0x0d, 0x2a, 0x5c));
    label->setPalette(ink);
    label->adjustSize();
    label->move(screenPixels(120), screenPixels(90));
}

void WizBack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PictureFrame::paintStretched(painter, rect(), m_background, m_scaledBackground);
}

} // namespace tw
