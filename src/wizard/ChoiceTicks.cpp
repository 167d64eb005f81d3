#include "ChoiceTicks.h"

#include "ChoiceFrame.h"
#include "OptionScreen.h"
#include "RememberedChoices.h"
#include "WizardFlow.h"

#include "generation/Activities.h"

#include <QCheckBox>
#include <QGridLayout>

namespace tw {

QList<const Choice *> tickChoicesOn(Screen screen)
{
    QList<const Choice *> ticks;
    for (const Choice *choice : choicesOn(screen))
        if (choice->kind == ChoiceKind::Tick)
            ticks.append(choice);
    return ticks;
}

ChoiceTicks::ChoiceTicks(Screen screen, QWidget *parent, QGridLayout *grid)
{
    ActivitySettings &settings = activitySettings();
    const Activity *activity = activityFor(settings);
    const RememberedChoices remembered = rememberedChoices(settings);

    const QList<const Choice *> asked = tickChoicesOn(screen);
    // What the screen asks of other activities stays at its start for this one.
    for (const Choice *choice : allChoices())
        if (choice->screen == screen && choice->kind == ChoiceKind::Tick && !asked.contains(choice))
            choice->setIn(settings, choice->startsWith);
    int line = 0;
    for (const Choice *choice : asked) {
        const Ask *ask = activity ? activity->ask(*choice) : nullptr;
        const int value = remembered.value(*choice).value_or(ask ? ask->startValue() : choice->startsWith);
        choice->setIn(settings, value);

        QCheckBox *target = nullptr;
        for (qsizetype i = 0; i < choice->captions.size(); ++i, ++line) {
            const QString index = QString::number(line);
            auto *box = new QCheckBox(parent);
            box->setObjectName(QStringLiteral("Check1_") + index);
            box->setCursor(Qt::PointingHandCursor);
            auto *label = new CaptionLabel(choice->captions[i], parent);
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
            } else {
                box->hide(); // the caption's further lines belong to the first line's box
                m_twoLines = true;
            }
            QObject::connect(label, &CaptionLabel::clicked, target, &QCheckBox::click);
        }
    }
}

QList<QWidget *> ChoiceTicks::boxes() const
{
    QList<QWidget *> boxes;
    for (const Tick &tick : m_ticks)
        boxes << tick.box;
    return boxes;
}

void ChoiceTicks::store(ActivitySettings &settings) const
{
    for (const Tick &tick : m_ticks)
        tick.choice->setIn(settings, tick.box->isChecked() ? 1 : 0);
}

} // namespace tw
