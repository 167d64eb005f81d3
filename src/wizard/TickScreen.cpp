#include "TickScreen.h"

#include "OptionScreen.h"
#include "RememberedChoices.h"
#include "WizardFlow.h"

#include "generation/Activities.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

namespace tw {

TickScreen::TickScreen(Screen screen, QWidget *parent)
    : ChoiceFrame(screen, headlineOf(screen), parent)
{
    ActivitySettings &settings = activitySettings();
    const Activity *activity = activityFor(settings);
    const RememberedChoices remembered = rememberedChoices(settings);

    auto *frame = new QGroupBox(QStringLiteral("Check all that apply"), content());
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFont(choiceFont(12));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(16, 8, 16, 8);
    grid->setHorizontalSpacing(8);

    const QList<const Choice *> asked = choicesOn(screen);
    // What the screen asks of other activities stays at its start for this one.
    for (const Choice *choice : allChoices())
        if (choice->screen == screen && !asked.contains(choice))
            choice->setIn(settings, choice->startsWith);
    bool twoLines = false;
    int line = 0;
    QList<QWidget *> tabChain;
    for (const Choice *choice : asked) {
        const Ask *ask = activity ? activity->ask(*choice) : nullptr;
        const int value = remembered.value(*choice).value_or(ask ? ask->startValue() : choice->startsWith);
        choice->setIn(settings, value);

        QCheckBox *target = nullptr;
        for (qsizetype i = 0; i < choice->captions.size(); ++i, ++line) {
            const QString index = QString::number(line);
            auto *box = new QCheckBox(frame);
            box->setObjectName(QStringLiteral("Check1_") + index);
            box->setCursor(Qt::PointingHandCursor);
            auto *label = new CaptionLabel(choice->captions[i], frame);
            label->setObjectName(QStringLiteral("Label1_") + index);
            const CaptionFont &look = choice->captionFont;
            label->setFont(choiceFont(look.points, look.underline, look.italic));
            grid->addWidget(box, line, 0);
            grid->addWidget(label, line, 1);
            if (i == 0) {
                target = box;
                box->setChecked(value != 0);
                box->setAccessibleName(choice->captions.join(QLatin1Char(' ')));
                m_ticks.append({choice, box});
                tabChain << box;
            } else {
                box->hide(); // the caption's further lines belong to the first line's box
                twoLines = true;
            }
            connect(label, &CaptionLabel::clicked, target, &QCheckBox::click);
        }
    }
    grid->setVerticalSpacing(twoLines ? 0 : 4);

    centreInBody(frame);

    setTabChain(tabChain);
    if (!tabChain.isEmpty())
        tabChain.first()->setFocus();
}

void TickScreen::continueClicked()
{
    ActivitySettings &settings = activitySettings();
    for (const Tick &tick : m_ticks)
        tick.choice->setIn(settings, tick.box->isChecked() ? 1 : 0);
    goForward();
}

} // namespace tw
