#include "OptionScreen.h"

#include "RememberedChoices.h"
#include "WizardFlow.h"

#include "generation/Activities.h"
#include "platform/WindowKit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace tw {

QList<const Choice *> choicesOn(Screen screen)
{
    QList<const Choice *> on;
    if (const Activity *activity = activityFor(activitySettings()))
        for (const Ask &ask : activity->asksOn(screen))
            on.append(ask.choice);
    const bool asksOnly = screen.kind == ScreenKind::Options || screen.kind == ScreenKind::Ticks;
    if (on.isEmpty() && asksOnly)
        for (const Choice *choice : allChoices())
            if (choice->screen == screen && !on.contains(choice))
                on.append(choice);
    return on;
}

namespace {

// The option to open with: the value remembered for this activity, else the one its road starts with.
int openingOption(const Choice &choice)
{
    const ActivitySettings &settings = activitySettings();
    int value = choice.startsWith;
    if (const Activity *activity = activityFor(settings))
        if (const Ask *ask = activity->ask(choice))
            value = ask->startValue();
    if (const std::optional<int> remembered = rememberedChoices(settings).value(choice))
        value = *remembered;
    return std::max<qsizetype>(0, choice.values.indexOf(value));
}

} // namespace

OptionScreen::OptionScreen(Screen screen, QWidget *parent)
    : ChoiceFrame(screen, headlineOf(screen), parent)
{
    const QList<const Choice *> asked = choicesOn(screen);
    const bool several = asked.size() > 1;

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(several ? 2 : 4);
    // A longer caption under a substituted font shrinks rather than running out of the frame.
    const int captionRoom = content()->width() - 60;
    QList<QWidget *> tabChain;
    int row = 0;
    for (qsizetype g = 0; g < asked.size(); ++g) {
        const Choice &choice = *asked[g];
        const QString number = QString::number(g + 1);
        Group group{&choice, new QButtonGroup(this), {}};
        group.buttons->setExclusive(true);
        const CaptionFont &look = choice.captionFont;
        QFont captionFont = choiceFont(look.points, look.underline, look.italic);
        for (const QString &caption : choice.captions)
            captionFont = fitFontToWidth(captionFont, caption, captionRoom);

        if (several && !choice.question.isEmpty()) {
            auto *question = new QLabel(choice.question, content());
            question->setObjectName(QStringLiteral("Question") + number);
            question->setFont(choiceFont(12, false, true));
            rows->addWidget(question, row++, 0, 1, 2);
            group.widgets << question;
        }
        for (qsizetype i = 0; i < choice.captions.size(); ++i) {
            const QString index = QString::number(i);
            auto *option = new QRadioButton(content());
            option->setObjectName(QStringLiteral("Option%1_").arg(number) + index);
            option->setAccessibleName(choice.captions[i]);
            option->setCursor(Qt::PointingHandCursor);
            group.buttons->addButton(option, static_cast<int>(i));

            auto *label = new CaptionLabel(choice.captions[i], content());
            label->setObjectName(QStringLiteral("Label%1_").arg(number) + index);
            label->setFont(captionFont);
            label->setPalette(withTextColour(label->palette(), colourOf(look.colour)));
            connect(label, &CaptionLabel::clicked, option, [option] {
                if (!option->isEnabled())
                    return;
                option->click();
                option->setFocus(Qt::MouseFocusReason);
            });

            rows->addWidget(option, row, 0);
            rows->addWidget(label, row++, 1);
            tabChain << option;
            group.widgets << option << label;
        }
        if (QAbstractButton *initial = group.buttons->button(openingOption(choice)))
            initial->setChecked(true);
        connect(group.buttons, &QButtonGroup::idToggled, this, [this] { updateNeeds(); });
        m_groups.append(group);
        if (several && g + 1 < asked.size())
            rows->setRowMinimumHeight(row++, 6);
    }
    updateNeeds();

    centreInBody(rows);

    setTabChain(tabChain);
    if (!m_groups.isEmpty())
        if (QAbstractButton *checked = m_groups.first().buttons->checkedButton())
            checked->setFocus();
}

void OptionScreen::updateNeeds()
{
    for (const Group &group : std::as_const(m_groups)) {
        const Choice *needs = group.choice->needs;
        if (!needs)
            continue;
        // The needed choice as this screen has it selected, else as the pass has it.
        int value = needs->valueIn(activitySettings());
        for (const Group &other : std::as_const(m_groups))
            if (other.choice == needs && other.buttons->checkedId() >= 0)
                value = needs->values.value(other.buttons->checkedId());
        for (QWidget *widget : group.widgets)
            widget->setEnabled(value != needs->startsWith);
    }
}

int OptionScreen::selectedOption() const
{
    return m_groups.isEmpty() ? -1 : m_groups.first().buttons->checkedId();
}

void OptionScreen::continueClicked()
{
    for (const Group &group : std::as_const(m_groups))
        if (group.buttons->checkedId() >= 0)
            group.choice->setIn(activitySettings(), group.choice->values.value(group.buttons->checkedId()));
    goForward();
}

} // namespace tw
