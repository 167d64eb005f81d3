#include "PleaseWait.h"

#include "ChoiceFrame.h"
#include "RememberedChoices.h"
#include "WizardFlow.h"
#include "WizardScreen.h"

#include "generation/Feasibility.h"
#include "handoff/MakeQuizForm.h"
#include "platform/Dialogs.h"
#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"
#include "platform/WindowNames.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>

namespace tw {

namespace {

constexpr QSize WindowTwips{7440, 4305};
// Composition waits for the first paint, but never longer than this many ticks of at least 1 ms: a
// screen that is never painted (a window system without expose events) must not stop the worksheet.
constexpr int MostTicksUnpainted = 250;

PleaseWait::Composer &composer()
{
    static PleaseWait::Composer composer;
    return composer;
}

} // namespace

void PleaseWait::setComposer(Composer replacement)
{
    composer() = std::move(replacement);
}

PleaseWait::PleaseWait(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(yellow);
    setAutoFillBackground(true);
    setFixedTwipsSize(*this, WindowTwips);
    centreOnScreen(*this);
    m_background = PictureFrame::pictureFile(programFile(u"images/twfback.jpg"));

    const int margin = width() / 30;
    const QColor ink(0, 0, 128);
    const QString waitText = QStringLiteral("Please wait while this activity is generated...");
    const QString noteText =
        QStringLiteral("(This could take up to several minutes depending on the options you "
                       "chose and the speed of your computer...)");
    setWindowTitle(QStringLiteral("%1 \u2013 %2").arg(waitText, applicationTitle()));

    QFont noteFont = timesFont(14.25);
    noteFont.setItalic(true);
    const QSize noteArea(width() - 2 * margin, height() / 4);
    noteFont = fitWrappedFont(noteFont, noteText, noteArea);
    auto *note = new QLabel(noteText, this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setFont(noteFont);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    note->setPalette(withTextColour(note->palette(), ink));
    const int noteHeight = note->heightForWidth(noteArea.width());
    note->setGeometry(margin, height() - margin - noteHeight, noteArea.width(), noteHeight);

    // 48 points where the screen's size allows it; smaller rather than cut off where it does not.
    QFont waitFont = timesFont(48);
    waitFont.setItalic(true);
    const QSize waitArea(width() - 2 * margin, note->y() - 2 * margin);
    waitFont = fitWrappedFont(waitFont, waitText, waitArea);
    auto *wait = new QLabel(waitText, this);
    wait->setObjectName(QStringLiteral("Label1"));
    wait->setFont(waitFont);
    wait->setWordWrap(true);
    wait->setAlignment(Qt::AlignCenter);
    wait->setPalette(withTextColour(wait->palette(), ink));
    wait->setGeometry(QRect(QPoint(margin, margin), waitArea));

    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &PleaseWait::tick);
    m_timer.start();
}

void PleaseWait::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
    drawWindowEdge(painter, rect());
    m_painted = true;
}

void PleaseWait::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        keepInFrontOfBackdrop(*this);
}

void PleaseWait::closeEvent(QCloseEvent *event)
{
    // Only the program ends the wait: closed by the window manager, nothing would be left but the backdrop.
    if (windowChain().isClosingByProgram(this))
        event->accept();
    else
        event->ignore();
}

void PleaseWait::tick()
{
    // Composition blocks the screen until it ends, so the text must be on the screen before it starts.
    if (!m_painted && ++m_ticksUnpainted < MostTicksUnpainted)
        return;
    m_timer.stop();

    // The count screen turned such settings back already; composition must never start on them.
    if (const std::optional<QString> problem = checkFeasibility(activitySettings())) {
        dialogs().message(this, *problem, {}, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        endPass();
        return;
    }

    // What the teacher chose is where the wizard starts next time this activity is made.
    rememberChoices(activitySettings());
    const QPointer<PleaseWait> guard(this);
    if (composer())
        composer()();
    else
        MakeQuizForm::start();
    // The composition loads the worksheet window and hands over to it. Without it nothing was made, and
    // the wait would last for ever in front of the backdrop.
    if (guard && !windowChain().window(WindowName::QuizForm))
        endPass();
}

void PleaseWait::endPass()
{
    WindowChain &chain = windowChain();
    if (!chain.show(WizardFlow::windowName(WizardFlow::menu(activitySettings()))))
        return;
    chain.close(WizardFlow::backdropName());
    chain.close(this);
}

} // namespace tw
