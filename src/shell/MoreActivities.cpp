#include "MoreActivities.h"

#include "MenuWindow.h"
#include "Title.h"

#include "generation/Activities.h"
#include "platform/ScreenInfo.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"
#include "platform/WindowNames.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace tw {

namespace {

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
    : MenuWindow(QStringLiteral("Tallyworks-- More Activities"), QStringLiteral("-More Activities-"), parent)
{
    loadBackground();

    // Coming back from a pass, the wizard's backdrop goes, as it does for the main menu.
    activitySettings().operationFamily.clear();
    windowChain().close(WindowName::WizBack);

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
    label1()->setGeometry(labelRect(size(), label1()->sizeHint(), Label1TopTwips));
    label2()->setGeometry(labelRect(size(), label2()->sizeHint(), Label2TopTwips));
    const QList<MenuPlace> places = placesFor(m_buttons.size() - 1);
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(menuButtonRect(size(), activityButtonSize(), places[i]));
}

void MoreActivities::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        backToMainMenu();
        return;
    }
    MenuWindow::keyPressEvent(event);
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
