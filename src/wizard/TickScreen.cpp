#include "TickScreen.h"

#include "ChoiceTicks.h"

#include "generation/ActivitySettings.h"

#include <QGridLayout>
#include <QGroupBox>

namespace tw {

TickScreen::TickScreen(Screen screen, QWidget *parent)
    : ChoiceFrame(screen, headlineOf(screen), parent)
{
    auto *frame = new QGroupBox(QStringLiteral("Check all that apply"), content());
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFont(choiceFont(12));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(16, 8, 16, 8);
    grid->setHorizontalSpacing(8);

    m_ticks = std::make_unique<ChoiceTicks>(screen, frame, grid);
    grid->setVerticalSpacing(m_ticks->hasTwoLineCaption() ? 0 : 4);

    centreInBody(frame);

    const QList<QWidget *> tabChain = m_ticks->boxes();
    setTabChain(tabChain);
    if (!tabChain.isEmpty())
        tabChain.first()->setFocus();
}

TickScreen::~TickScreen() = default;

void TickScreen::continueClicked()
{
    m_ticks->store(activitySettings());
    goForward();
}

} // namespace tw
