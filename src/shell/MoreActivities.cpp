#include "MoreActivities.h"

#include "ActivityButtons.h"
#include "Title.h"

#include "generation/Activities.h"
#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenInfo.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"
#include "platform/WindowNames.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace tw {

namespace {

constexpr int Label1TopTwips = 990;
constexpr int Label2TopTwips = 2370;
const QColor DarkBlue(0, 0, 128);

// Two columns in the order of the catalogue; an odd last button stands centred in its own row, and the
// way back centred below all of them.
QList<MenuPlace> placesFor(qsizetype activities)
{
    QList<MenuPlace> places;
    for (qsizetype i = 0; i < activities; ++i) {
        const bool aloneInRow = i == activities - 1 && activities % 2 == 1;
        places.append({aloneInRow ? 2 : int(i % 2), int(i / 2)});
    }
    places.append({2, int((activities + 1) / 2)});
    return places;
}

} // namespace

MoreActivities::MoreActivities(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Tallyworks-- More Activities"));
    QPalette fallback = palette();
    fallback.setColor(QPalette::Window, QColor(0xf4, 0xf8, 0xfc));
    setPalette(fallback);
    setAutoFillBackground(true);
    m_background = PictureFrame::pictureFile(programFile(u"images/twfback.jpg"));

    // Coming back from a pass, the wizard's backdrop goes, as it does for the main menu.
    activitySettings().operationFamily.clear();
    windowChain().close(WindowName::WizBack);

    m_label1 = new QLabel(QStringLiteral("Tallyworks"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(timesFont(54.75));
    m_label2 = new QLabel(QStringLiteral("-More Activities-"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(timesFont(36));
    for (QLabel *label : {m_label1, m_label2}) {
        QPalette blue = label->palette();
        blue.setColor(QPalette::WindowText, DarkBlue);
        label->setPalette(blue);
        label->adjustSize();
    }

    for (const Activity &activity : activities())
        if (!activity.button.place)
            m_buttons.append(makeActivityButton(activity, this));
    QPushButton *back =
        makeMenuButton(QStringLiteral("Back to Main Menu"), QStringLiteral("BackButton"), this);
    connect(back, &QPushButton::clicked, this, &MoreActivities::backToMainMenu);
    m_buttons.append(back);
    setReadingOrder(m_buttons, placesFor(m_buttons.size() - 1));

    resize(screenInfo().sizePixels());
    move(0, 0);
    setWindowState(Qt::WindowMaximized);
    layOut();
    if (!m_buttons.isEmpty())
        m_buttons.first()->setFocus();
}

void MoreActivities::layOut()
{
    const double W = width();
    const QSize label1 = m_label1->sizeHint(), label2 = m_label2->sizeHint();
    m_label1->setGeometry(
        QRect(QPoint(int(std::lround((W - label1.width()) / 2)), screenPixels(Label1TopTwips)), label1));
    m_label2->setGeometry(
        QRect(QPoint(int(std::lround((W - label2.width()) / 2)), screenPixels(Label2TopTwips)), label2));
    const QList<MenuPlace> places = placesFor(m_buttons.size() - 1);
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(menuButtonRect(size(), activityButtonSize(), places[i]));
}

void MoreActivities::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void MoreActivities::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PictureFrame::paintStretched(painter, rect(), m_background, m_scaledBackground);
}

void MoreActivities::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        backToMainMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MoreActivities::closeEvent(QCloseEvent *event)
{
    // The close box goes back to the main menu rather than ending the program from a second menu.
    event->accept();
    if (!m_leaving && !windowChain().isClosingByProgram(this) && !windowChain().isQuitting())
        backToMainMenu();
}

void MoreActivities::backToMainMenu()
{
    if (m_leaving)
        return;
    m_leaving = true;
    WindowChain &chain = windowChain();
    if (!chain.show(WindowName::Title)) {
        m_leaving = false;
        return;
    }
    chain.close(this);
}

void registerMenuWindows(WindowChain &chain)
{
    using Role = WindowChain::Role;
    chain.registerWindow(
        WindowName::Title, [] { return new Title; }, Role::Main);
    chain.registerWindow(
        Screen::MoreActivities.name, [] { return new MoreActivities; }, Role::Main);
}

} // namespace tw
