#include "ChooseHowMany.h"

#include "ChoiceTicks.h"
#include "RememberedChoices.h"

#include "generation/Activities.h"
#include "generation/Feasibility.h"
#include "platform/Dialogs.h"
#include "platform/ScreenInfo.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace tw {

namespace {

constexpr QSize BoxTwips{1665, 645};

} // namespace

std::optional<std::int16_t> ChooseHowMany::countFromText(QStringView text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    if (!number.match(text.toString()).hasMatch())
        return std::nullopt;
    const double count = std::abs(std::floor(text.trimmed().toString().toDouble()));
    if (!(count <= std::numeric_limits<std::int16_t>::max()))
        return std::nullopt;
    return static_cast<std::int16_t>(count);
}

ChooseHowMany::ChooseHowMany(QWidget *parent)
    : ChoiceFrame(Screen::ChooseHowMany,
                  {QStringLiteral("How many questions on this worksheet?"), 26.25, true}, parent)
{
    const Activity *activity = activityFor(activitySettings());
    const std::int16_t count =
        rememberedChoices(activitySettings())
            .questionCount.value_or(activity ? activity->defaultCount : Activity{}.defaultCount);
    m_box = new QLineEdit(QString::number(count), content());
    m_box->setObjectName(QStringLiteral("Text1"));
    m_box->setFixedSize(screenPixels(BoxTwips));
    m_box->setFont(choiceFont(26.25));
    m_box->setAlignment(Qt::AlignCenter);
    m_box->setAccessibleName(QStringLiteral("Number of questions"));
    m_box->setToolTip(limitText());
    m_box->setAccessibleDescription(limitText());

    // The tick boxes the pass asks here (the answer key's form) stand under the number.
    auto *ticks = new QGridLayout;
    ticks->setHorizontalSpacing(8);
    ticks->setVerticalSpacing(2);
    m_ticks = std::make_unique<ChoiceTicks>(Screen::ChooseHowMany, content(), ticks);
    auto *controls = new QVBoxLayout;
    controls->setSpacing(10);
    controls->addWidget(m_box, 0, Qt::AlignHCenter);
    controls->addLayout(ticks);
    centreInBody(controls);

    setTabChain(QList<QWidget *>{m_box} + m_ticks->boxes());
    m_box->setFocus();
    m_box->selectAll();
}

ChooseHowMany::~ChooseHowMany() = default;

QString ChooseHowMany::limitText()
{
    const Activity *activity = activityFor(activitySettings());
    const int most = activity && activity->countLimit ? activity->countLimit->most
                                                      : std::numeric_limits<std::int16_t>::max();
    return QStringLiteral("Type how many questions the worksheet should have: a whole number up to %1.")
        .arg(QLocale().toString(most));
}

void ChooseHowMany::stayOnBox()
{
    m_box->setFocus(Qt::OtherFocusReason);
    m_box->selectAll();
}

void ChooseHowMany::continueClicked()
{
    const std::optional<std::int16_t> count = countFromText(m_box->text());
    if (!count) {
        dialogs().message(this, invalidEntryText() + QStringLiteral("\n\n") + limitText(),
                          invalidEntryTitle(), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        stayOnBox();
        return;
    }
    ActivitySettings &settings = activitySettings();
    settings.questionCount = *count;
    m_ticks->store(settings);

    static const QString limitTitle = QStringLiteral("Tallyworks:Fractions");
    const Activity *activity = activityFor(settings);
    if (activity && activity->countLimit && settings.questionCount > activity->countLimit->most) {
        dialogs().message(this, activity->countLimit->message, limitTitle, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Information);
        stayOnBox();
        return;
    }
    // Every setting that decides the problems is known from here on: settings that admit none are turned
    // back now, while the teacher can still go back and widen the ranges.
    if (const std::optional<QString> problem = checkFeasibility(settings)) {
        dialogs().message(this, *problem, {}, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        stayOnBox();
        return;
    }
    goForward();
}

} // namespace tw
