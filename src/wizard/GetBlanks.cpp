#include "GetBlanks.h"

#include "ChoiceFrame.h"
#include "RememberedChoices.h"

#include "generation/Activities.h"

#include "platform/ScreenInfo.h"
#include "platform/WindowKit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw {

namespace {

constexpr QSize WindowTwips{8940, 5520};
constexpr QSize BlankTwips{6540, 330};
constexpr QSize ButtonTwips{3045, 660};

// The blanks are light-yellow bars; the buttons look like the other screens' buttons.
const char *const BlanksStyle = R"(
QCheckBox {
    background: #ffffc0;
    border: 1px solid #d8c873;
    border-radius: 3px;
    padding-left: 6px;
    spacing: 8px;
}
QCheckBox:focus { background: #ffffc0; border: 1px solid #1f5fb4; }
)";

// A blank's tick box is the whole bar: a click anywhere on it ticks or unticks it.
class BlankBar : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }
};

} // namespace

GetBlanks::GetBlanks(QWidget *parent)
    : WizardScreen(Screen::GetBlanks, WindowTwips, parent)
{
    auto *content = new QWidget(this);
    content->setGeometry(rect());
    content->setStyleSheet(wizardControlsStyle() + QString::fromLatin1(BlanksStyle));

    static const QString headlineText =
        QStringLiteral("Select the blanks that you would like printed at the top of the worksheet.");
    auto *headline = new QLabel(headlineText, content);
    setTitleFrom(headlineText);
    headline->setObjectName(QStringLiteral("Headline"));
    headline->setFont(choiceFont(15.75));
    headline->setPalette(withTextColour(headline->palette(), Qt::black));
    headline->setWordWrap(true);

    const QStringList &captions = blanksChoice().captions;
    const Activity *activity = activityFor(activitySettings());
    const std::array<bool, 4> ticked =
        rememberedChoices(activitySettings())
            .blanks.value_or(activity ? activity->defaultBlanks : Activity{}.defaultBlanks);
    auto *boxes = new QVBoxLayout;
    boxes->setSpacing(8);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        auto *box = new BlankBar(captions.value(qsizetype(i)), content);
        box->setObjectName(QStringLiteral("Check1_") + QString::number(i));
        box->setChecked(ticked[i]);
        box->setFixedSize(screenPixels(BlankTwips));
        box->setFont(choiceFont(12));
        box->setCursor(Qt::PointingHandCursor);
        boxes->addWidget(box, 0, Qt::AlignHCenter);
        m_boxes[i] = box;
    }

    auto *previous = new QPushButton(QStringLiteral("<Previous"), content);
    previous->setObjectName(QStringLiteral("PreviousButton"));
    auto *nextButton = new QPushButton(QStringLiteral("Next>"), content);
    nextButton->setObjectName(QStringLiteral("NextButton"));
    const QSize buttonSize = screenPixels(ButtonTwips);
    for (QPushButton *button : {previous, nextButton}) {
        button->setFixedSize(buttonSize);
        button->setFont(fitFontToWidth(timesFont(18), button->text(), buttonSize.width() - 12));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(true);
    }
    connect(nextButton, &QPushButton::clicked, this, &GetBlanks::next);
    connect(previous, &QPushButton::clicked, this, [this] { goBack(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(previous);
    buttons->addStretch();
    buttons->addWidget(nextButton);

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 10, 16, 14);
    layout->setSpacing(8);
    layout->addWidget(headline);
    layout->addStretch();
    layout->addLayout(boxes);
    layout->addStretch();
    layout->addLayout(buttons);

    for (std::size_t i = 1; i < m_boxes.size(); ++i)
        setTabOrder(m_boxes[i - 1], m_boxes[i]);
    setTabOrder(m_boxes.back(), nextButton);
    setTabOrder(nextButton, previous);
    m_boxes[0]->setFocus();

    // The window sees every key before its controls, so Escape works wherever the focus is.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool GetBlanks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return WizardScreen::eventFilter(watched, event);
}

void GetBlanks::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Ends the pass: nothing is stored and no worksheet is made.
        event->accept();
        goTo(WizardFlow::menu(activitySettings()));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Anywhere but on a button (which takes it itself) Enter is "Next>", as in a dialog.
        event->accept();
        next();
        return;
    default:
        WizardScreen::keyPressEvent(event);
    }
}

void GetBlanks::next()
{
    ActivitySettings &settings = activitySettings();
    settings.blankName = m_boxes[0]->isChecked();
    settings.blankDate = m_boxes[1]->isChecked();
    settings.blankClass = m_boxes[2]->isChecked();
    settings.blankPeriod = m_boxes[3]->isChecked();
    goForward();
}

} // namespace tw
