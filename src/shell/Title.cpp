#include "Title.h"

#include "Startup.h"

#include "generation/Activities.h"
#include "generation/WorksheetFileNames.h"
#include "platform/Dialogs.h"
#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenInfo.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"
#include "platform/WindowNames.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace tw {

namespace {

const char *const ToolbarStyle = R"(
QToolBar#Toolbar1 {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(255,255,255,235), stop:1 rgba(232,240,250,235));
    border: none;
    border-bottom: 1px solid #9fb6d6;
    spacing: 6px;
    padding: 1px 6px;
}
QToolBar#Toolbar1 QToolButton {
    color: #1b2f52;
    padding: 1px 8px;
    border: 1px solid transparent;
    border-radius: 6px;
}
QToolBar#Toolbar1 QToolButton:hover { background: rgba(255, 228, 154, 190); border-color: #c49a1c; }
QToolBar#Toolbar1 QToolButton:pressed { background: #ffd561; }
)";

// The activities with a place on this menu, in the order of the catalogue.
QList<const Activity *> menuActivities()
{
    QList<const Activity *> placed;
    for (const Activity &activity : activities())
        if (activity.button.place)
            placed.append(&activity);
    return placed;
}

bool hasMoreActivities()
{
    return std::any_of(activities().begin(), activities().end(),
                       [](const Activity &activity) { return !activity.button.place; });
}

} // namespace

Title::Title(QWidget *parent)
    : MenuWindow(QStringLiteral("Tallyworks-- Fractions Edition"), QStringLiteral("-Fractions Edition-"),
                 parent)
{
    m_toolbar = makePictureToolbar(this, QString::fromLatin1(ToolbarStyle));
    struct Tool {
        const char *objectName;
        const char16_t *caption;
        const char16_t *mnemonic; // the caption with the letter that Alt presses it by
        const char16_t *tooltip;
        const char16_t *icon;
        QList<QKeySequence> shortcuts;
        void (Title::*run)();
    };
    const Tool tools[] = {
        {"OpenButton", u"Open Saved Worksheet", u"&Open Saved Worksheet",
         u"Open a previously saved worksheet", u":/icons/open.png",
         QKeySequence::keyBindings(QKeySequence::Open), &Title::openSavedWorksheet},
        {"OptionsButton",
         u"Options",
         u"O&ptions",
         u"Auto ClipArt Options",
         u":/icons/options.png",
         {},
         &Title::showOptions},
        {"AboutButton", u"About this Program", u"&About this Program", u"About Tallyworks: Fractions",
         u":/icons/about.png", QKeySequence::keyBindings(QKeySequence::HelpContents), &Title::showAbout},
        {"QuitButton", u"Quit", u"&Quit", u"Exit Tallyworks", u":/icons/quit.png", quitShortcuts(), nullptr},
    };
    for (const Tool &tool : tools) {
        QAction *action =
            m_toolbar->addAction(QIcon(QString::fromUtf16(tool.icon)), QString::fromUtf16(tool.caption));
        action->setObjectName(QLatin1String(tool.objectName));
        action->setIconText(QString::fromUtf16(tool.mnemonic));
        action->setShortcuts(tool.shortcuts);
        action->setToolTip(QString::fromUtf16(tool.tooltip));
        if (QWidget *button = m_toolbar->widgetForAction(action)) {
            button->setObjectName(QLatin1String(tool.objectName));
            button->setCursor(Qt::PointingHandCursor);
            m_tools.append(button);
        }
        if (tool.run)
            connect(action, &QAction::triggered, this, tool.run);
        else
            connect(action, &QAction::triggered, this, [] { windowChain().quitAfterAsking(); });
    }

    for (const Activity *activity : menuActivities())
        m_buttons.append(makeActivityButton(*activity, this));
    if (hasMoreActivities()) {
        QPushButton *more = makeMenuButton(QStringLiteral("More Activities..."),
                                           QStringLiteral("MoreActivitiesButton"), this);
        connect(more, &QPushButton::clicked, this, &Title::showMoreActivities);
        m_buttons.append(more);
    }
    // Keyboard order follows the rows on the screen, then goes on to the toolbar.
    QList<QWidget *> order = setReadingOrder(m_buttons, buttonPlaces());
    letKeyboardReach(*m_toolbar);
    order << m_tools;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    if (!order.isEmpty())
        order.first()->setFocus();

    m_upkeepTimer.setInterval(1);
    m_upkeepTimer.setSingleShot(true);
    connect(&m_upkeepTimer, &QTimer::timeout, this, &Title::keepDataFile);

    if (!open())
        return;

    resize(screenInfo().sizePixels());
    move(0, 0);
    setWindowState(Qt::WindowMaximized);
    layOut();
}

bool Title::open()
{
    activitySettings().operationFamily.clear();
    windowChain().close(WindowName::WizBack);

    loadBackground();

    return openProgramFiles(m_dataFile);
}

void Title::keepDataFile()
{
    markFirstStartDone(m_dataFile);
}

QList<MenuPlace> Title::buttonPlaces()
{
    QList<MenuPlace> places;
    int lastRow = 0;
    for (const Activity *activity : menuActivities()) {
        places.append(*activity->button.place);
        lastRow = std::max(lastRow, activity->button.place->row);
    }
    if (hasMoreActivities())
        places.append({2, lastRow + 1});
    return places;
}

Title::Layout Title::layoutFor(QSize window, QSize button, QSize label1, QSize label2)
{
    Layout layout;
    layout.label1 = labelRect(window, label1, Label1TopTwips);
    layout.label2 = labelRect(window, label2, Label2TopTwips);
    for (const MenuPlace &place : buttonPlaces())
        layout.buttons.append(menuButtonRect(window, button, place));
    return layout;
}

void Title::layOut()
{
    m_toolbar->setGeometry(0, 0, width(), m_toolbar->sizeHint().height());
    const Layout layout = layoutFor(size(), activityButtonSize(), label1()->sizeHint(), label2()->sizeHint());
    label1()->setGeometry(layout.label1);
    label2()->setGeometry(layout.label2);
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(layout.buttons.value(i));
}

void Title::showEvent(QShowEvent *event)
{
    MenuWindow::showEvent(event);
    if (!event->spontaneous())
        m_upkeepTimer.start();
}

void Title::closeEvent(QCloseEvent *event)
{
    // The close box ends the program, once every worksheet window still open has asked about its unsaved
    // work; the program closing the menu to hand over does not.
    event->accept();
    if (!windowChain().isClosingByProgram(this) && !windowChain().quitAfterAsking())
        event->ignore();
}

void Title::showMoreActivities()
{
    WindowChain &chain = windowChain();
    const QString more = Screen::MoreActivities.name;
    if (!chain.ensureAvailable({more}, this))
        return;
    if (chain.show(more))
        chain.close(this);
}

void Title::openSavedWorksheet()
{
    const QString worksheetWindow = WindowName::QuizForm;
    WindowChain &chain = windowChain();
    if (!chain.ensureAvailable({worksheetWindow}, this))
        return;
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Open a Saved Worksheet");
    request.filter = QStringLiteral("Worksheets (*.rtf)|*.rtf");
    request.directory = findWorksheetsFolder();
    const std::optional<QString> path = dialogs().openFile(this, request);
    if (!path)
        return;
    savedWorksheetPath() = QFileInfo(*path).absoluteFilePath();
    activitySettings().operationFamily = QStringLiteral("Saved");
    if (chain.show(worksheetWindow))
        chain.close(this);
}

void Title::showOptions()
{
    windowChain().show(WindowName::AutoClipWin, this);
}

void Title::showAbout()
{
    windowChain().showModal(WindowName::AboutForm, this);
}

} // namespace tw
