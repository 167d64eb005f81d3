#include "OptionScreen.h"

#include "RememberedChoices.h"
#include "WizardFlow.h"

#include "generation/Activities.h"
#include "platform/WindowKit.h"

#include <QButtonGroup>
#include <QGridLayout>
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
    m_choice = asked.value(0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    if (!m_choice)
        return;
    const Choice &choice = *m_choice;

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(4);
    const CaptionFont &look = choice.captionFont;
    QFont captionFont = choiceFont(look.points, look.underline, look.italic);
    // A longer caption under a substituted font shrinks rather than running out of the frame.
    const int captionRoom = content()->width() - 60;
    for (const QString &caption : choice.captions)
        captionFont = fitFontToWidth(captionFont, caption, captionRoom);

    QList<QWidget *> tabChain;
    for (qsizetype i = 0; i < choice.captions.size(); ++i) {
        const QString index = QString::number(i);
        auto *option = new QRadioButton(content());
        option->setObjectName(QStringLiteral("Option1_") + index);
        option->setAccessibleName(choice.captions[i]);
        option->setCursor(Qt::PointingHandCursor);
        m_group->addButton(option, static_cast<int>(i));

        auto *label = new CaptionLabel(choice.captions[i], content());
        label->setObjectName(QStringLiteral("Label1_") + index);
        label->setFont(captionFont);
        label->setPalette(withTextColour(label->palette(), colourOf(look.colour)));
        connect(label, &CaptionLabel::clicked, option, [option] {
            option->click();
            option->setFocus(Qt::MouseFocusReason);
        });

        rows->addWidget(option, static_cast<int>(i), 0);
        rows->addWidget(label, static_cast<int>(i), 1);
        tabChain << option;
    }
    if (QAbstractButton *initial = m_group->button(openingOption(choice)))
        initial->setChecked(true);

    centreInBody(rows);

    setTabChain(tabChain);
    if (QAbstractButton *checked = m_group->checkedButton())
        checked->setFocus();
}

int OptionScreen::selectedOption() const
{
    return m_group->checkedId();
}

void OptionScreen::continueClicked()
{
    if (m_choice && selectedOption() >= 0)
        m_choice->setIn(activitySettings(), m_choice->values.value(selectedOption()));
    goForward();
}

} // namespace tw
