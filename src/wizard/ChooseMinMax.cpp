#include "ChooseMinMax.h"

#include "ArrowBar.h"
#include "OptionScreen.h"
#include "RememberedChoices.h"

#include "generation/Activities.h"
#include "platform/Dialogs.h"
#include "platform/ScreenInfo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace tw {

namespace {

constexpr QSize BoxTwips{1230, 405};
constexpr QSize BarTwips{375, 375};

const QString TooHighText = QStringLiteral("Value is too high for this activity.");
const QString TooHighTitle = QStringLiteral("Too high!");
const QString MaximumText = QStringLiteral("The maximum value must be higher or equal to the minimum.");
const QString MaximumTitle = QStringLiteral("Hey!");

// A character a box takes: digits, the decimal point, and the editing keys.
bool passesKeyFilter(const QString &typed)
{
    for (const QChar c : typed) {
        const char16_t code = c.unicode();
        const bool control = code < 0x20 || code == 0x7f; // Enter, Backspace, Delete, shortcuts
        if (!control && !(code >= u'0' && code <= u'9') && code != u'.')
            return false;
    }
    return true;
}

bool isUsersFocusMove(Qt::FocusReason reason)
{
    // The window losing the keyboard (another program, or a message box of this one) is not the user
    // leaving the box, and checking then would open a message box over a message box.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

} // namespace

double ChooseMinMax::readNumber(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    qsizetype end = start;
    bool point = false;
    bool digit = false;
    for (; end < text.size(); ++end) {
        const QChar c = text[end];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    if (!digit)
        return 0;
    return text.mid(start, end - start).toString().toDouble();
}

ChooseMinMax::ChooseMinMax(QWidget *parent)
    : ChoiceFrame(
          Screen::ChooseMinMax,
          {QStringLiteral(
               "Type or use the arrows provided to choose minimum and maximum values for the worksheet."),
           20.25},
          parent)
{
    const RangeDefaults &ranges = rangeDefaultsFor(activitySettings().activityType);
    m_top = ranges.top;
    m_defaults = ranges.boxes;

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    const auto headingLabel = [this](const QString &text) {
        auto *label = new QLabel(text, content());
        label->setFont(choiceFont(14.25, true));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    grid->addWidget(headingLabel(QStringLiteral("Minimum")), 0, 1, 1, 2);
    grid->addWidget(headingLabel(QStringLiteral("Maximum")), 0, 4, 1, 2);
    auto *line = new QFrame(content());
    line->setObjectName(QStringLiteral("Line1"));
    line->setFixedHeight(3);
    line->setStyleSheet(QStringLiteral("background: black;"));
    grid->addWidget(line, 1, 0, 1, 6);

    const QSize boxSize = screenPixels(BoxTwips);
    const QSize barSize = screenPixels(BarTwips);
    const struct {
        QString caption;
        QColor colour;
    } rows[] = {{QString::fromUtf16(ranges.firstRow), wizardRed()},
                {QString::fromUtf16(ranges.secondRow), wizardBlue()}};
    std::array<QWidget *, 2> throughLabels{};
    std::array<QWidget *, 2> captions{};
    for (int row = 0; row < 2; ++row) {
        auto *caption = new QLabel(rows[row].caption, content());
        caption->setObjectName(QStringLiteral("Caption_") + QString::number(row));
        caption->setFont(choiceFont(12));
        caption->setPalette(withTextColour(caption->palette(), rows[row].colour));
        grid->addWidget(caption, row + 2, 0, Qt::AlignRight | Qt::AlignVCenter);
        captions[static_cast<std::size_t>(row)] = caption;

        auto *through = new QLabel(QStringLiteral("through"), content());
        through->setFont(choiceFont(9.75));
        grid->addWidget(through, row + 2, 3, Qt::AlignCenter);
        throughLabels[static_cast<std::size_t>(row)] = through;

        // What the row's boxes are for, as a screen reader says it: "Minimum numerator".
        QString rowName = rows[row].caption.trimmed();
        if (rowName.endsWith(QLatin1Char(':')))
            rowName.chop(1);
        rowName = rowName.toLower();
        const int lowest = row == 0 ? 0 : 1;
        for (int side = 0; side < 2; ++side) {
            const int i = row * 2 + side;
            const auto index = static_cast<std::size_t>(i);
            const QString name =
                (side == 0 ? QStringLiteral("Minimum %1") : QStringLiteral("Maximum %1")).arg(rowName);
            // The limits, where the messages of the checks cannot say them.
            const QString limits = QStringLiteral("A whole number from %1 to %2. The highest value of a "
                                                  "range is never drawn: 1 to 20 gives 1 to 19.")
                                       .arg(lowest)
                                       .arg(m_top);
            auto *box = new QLineEdit(content());
            box->setAccessibleName(name);
            box->setAccessibleDescription(limits);
            box->setToolTip(limits);
            box->setObjectName(QStringLiteral("NumValue_") + QString::number(i));
            box->setFixedSize(boxSize);
            box->setFont(choiceFont(12));
            box->setAlignment(Qt::AlignCenter);
            box->setPalette(withTextColour(box->palette(), rows[row].colour));
            box->installEventFilter(this);

            auto *bar = new ArrowBar(content());
            bar->setObjectName(QStringLiteral("VScroll1_") + QString::number(i));
            bar->setAccessibleName(name + QStringLiteral(", up or down by one"));
            bar->setAccessibleDescription(limits);
            bar->setFixedSize(barSize);
            bar->setRange(row == 0 ? 0 : 1, m_top);
            bar->installEventFilter(this);
            connect(bar, &QAbstractSlider::valueChanged, box,
                    [box](int value) { box->setText(QString::number(value)); });

            const int column = side == 0 ? 1 : 4;
            grid->addWidget(box, row + 2, column);
            grid->addWidget(bar, row + 2, column + 1, Qt::AlignLeft | Qt::AlignVCenter);
            m_boxes[index] = box;
            m_bars[index] = bar;
        }
    }
    setValues(rememberedChoices(activitySettings()).ranges.value_or(ranges.boxes));

    auto *defaults = new QPushButton(QStringLiteral("Defaults"), content());
    defaults->setObjectName(QStringLiteral("DefaultsButton"));
    defaults->setFont(choiceFont(9.75));
    defaults->setCursor(Qt::PointingHandCursor);
    defaults->setToolTip(QStringLiteral("Put this activity's own number ranges back in the boxes"));
    // A click leaves the box it came from as it is; Tab reaches the button all the same.
    defaults->setFocusPolicy(Qt::TabFocus);
    defaults->setAutoDefault(true);
    connect(defaults, &QPushButton::clicked, this, &ChooseMinMax::restoreDefaults);
    grid->addWidget(defaults, 4, 4, 1, 2, Qt::AlignLeft | Qt::AlignTop);

    if (ranges.numeratorsOnly) {
        // The hidden boxes keep their start texts, 1 and 100, and are stored with the others.
        const QList<QWidget *> denominatorRow{captions[0], captions[1], line,      throughLabels[1],
                                              m_boxes[2],  m_boxes[3],  m_bars[2], m_bars[3]};
        for (QWidget *hidden : denominatorRow)
            hidden->hide();
    }

    centreInBody(grid);

    setTabChain({m_boxes[0], m_bars[0], m_boxes[1], m_bars[1], m_boxes[2], m_bars[2], m_boxes[3], m_bars[3],
                 defaults});
    m_boxes[0]->setFocus();
    m_boxes[0]->selectAll();
}

void ChooseMinMax::setValues(const std::array<int, 4> &values)
{
    for (std::size_t i = 0; i < 4; ++i) {
        m_bars[i]->setValue(values[i]);
        m_boxes[i]->setText(QString::number(values[i]));
    }
}

double ChooseMinMax::boxNumber(int box) const
{
    return readNumber(m_boxes[static_cast<std::size_t>(box)]->text());
}

void ChooseMinMax::validate(int i, bool fromBar)
{
    QLineEdit *box = m_boxes[static_cast<std::size_t>(i)];
    ArrowBar *bar = m_bars[static_cast<std::size_t>(i)];
    double number = boxNumber(i);
    if (number > m_top) {
        // A bar only ever copies values within its range into its box; the message is for typing.
        if (!fromBar)
            m_pending << Message{TooHighText, TooHighTitle};
        box->setText(QString::number(m_top));
        bar->setValue(m_top);
        number = m_top;
    }

    const int whole = std::max(0, static_cast<int>(std::floor(number)));
    box->setText(QString::number(whole));
    if (whole < bar->minimum()) {
        m_pending << Message{invalidEntryText(), invalidEntryTitle(), i};
        box->clear();
        return;
    }
    bar->setValue(whole);

    // Each maximum stays at or above its minimum. Raising a minimum carries the maximum along; lowering a
    // maximum below its minimum is a mistake worth telling.
    const int minimum = i < 2 ? 0 : 2;
    const int maximum = minimum + 1;
    if (boxNumber(minimum) <= boxNumber(maximum))
        return;
    QLineEdit *maximumBox = m_boxes[static_cast<std::size_t>(maximum)];
    maximumBox->setText(m_boxes[static_cast<std::size_t>(minimum)]->text());
    m_bars[static_cast<std::size_t>(maximum)]->setValue(
        static_cast<int>(std::clamp(boxNumber(minimum), 0.0, double(m_top))));
    if (i == maximum)
        m_pending << Message{MaximumText, MaximumTitle};
}

void ChooseMinMax::validateAll(int first)
{
    // Stops at the first box with something to say, so one mistake gives one message.
    if (first >= 0)
        validate(first, false);
    for (int i = 0; i < 4 && m_pending.isEmpty(); ++i)
        validate(i, false);
}

bool ChooseMinMax::eventFilter(QObject *watched, QEvent *event)
{
    // While installed on the application, this sees every object's events.
    if (m_waitingForRelease && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, &ChooseMinMax::showPendingMessages);

    const auto boxIt = std::find(m_boxes.begin(), m_boxes.end(), watched);
    const auto barIt = std::find(m_bars.begin(), m_bars.end(), watched);
    const bool isBox = boxIt != m_boxes.end();
    const bool isBar = barIt != m_bars.end();
    if (!isBox && !isBar)
        return ChoiceFrame::eventFilter(watched, event);

    if (isBox && event->type() == QEvent::KeyPress) {
        // Discarded before the box sees it, as if the key had not been pressed.
        if (!passesKeyFilter(static_cast<QKeyEvent *>(event)->text()))
            return true;
    } else if (event->type() == QEvent::FocusOut && !isLeaving() && !m_returningFocus) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (isUsersFocusMove(reason)) {
            const int i = static_cast<int>(isBox ? boxIt - m_boxes.begin() : barIt - m_bars.begin());
            validate(i, isBar);
            if (!m_pending.isEmpty()) {
                if (reason == Qt::MouseFocusReason)
                    showPendingAfterRelease();
                else
                    QTimer::singleShot(0, this, &ChooseMinMax::showPendingMessages);
            }
        }
    }
    return ChoiceFrame::eventFilter(watched, event);
}

void ChooseMinMax::showPendingAfterRelease()
{
    // The focus moved on a mouse press. A message box opened now would swallow the release, leaving the
    // pressed button down or an arrow bar stepping on its own; so the message waits until the click
    // is over. A click on "Continue>>" shows it at once instead of going on.
    if (!m_waitingForRelease) {
        m_waitingForRelease = true;
        qApp->installEventFilter(this);
    }
}

void ChooseMinMax::showPendingMessages()
{
    if (m_waitingForRelease) {
        m_waitingForRelease = false;
        qApp->removeEventFilter(this);
    }
    const QList<Message> messages = std::exchange(m_pending, {});
    const QPointer<ChooseMinMax> guard(this);
    for (const Message &message : messages) {
        dialogs().message(this, message.text, message.title, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        if (!guard)
            return;
        if (message.focusBox >= 0) {
            // Taking the focus away from where the teacher put it is no leaving of a box by the teacher:
            // checking that box (or the bar of this very box, still empty) would only repeat the message.
            m_returningFocus = true;
            m_boxes[static_cast<std::size_t>(message.focusBox)]->setFocus(Qt::OtherFocusReason);
            m_returningFocus = false;
        }
    }
}

void ChooseMinMax::continueClicked()
{
    // A check of the box just left has something to say: the teacher reads it before going on.
    if (!m_pending.isEmpty()) {
        showPendingMessages();
        return;
    }
    // Continue reached by the keyboard leaves no box behind, so the box or bar with the focus is checked
    // here; then every box, so that nothing unchecked is stored.
    int focused = -1;
    for (int i = 0; i < 4; ++i)
        if (m_boxes[static_cast<std::size_t>(i)]->hasFocus() ||
            m_bars[static_cast<std::size_t>(i)]->hasFocus())
            focused = i;
    validateAll(focused);
    if (!m_pending.isEmpty()) {
        showPendingMessages();
        return;
    }

    ActivitySettings &settings = activitySettings();
    settings.numeratorMin = std::floor(boxNumber(0));
    settings.numeratorMax = std::floor(boxNumber(1));
    settings.denominatorMin = std::floor(boxNumber(2));
    // Rounded to the nearest whole number, halves to the even one.
    settings.denominatorMax = static_cast<std::int16_t>(
        std::clamp(std::nearbyint(boxNumber(3)), 0.0, double(std::numeric_limits<std::int16_t>::max())));

    if (settings.numeratorMax - settings.numeratorMin < 1 &&
        settings.denominatorMax - settings.denominatorMin < 1) {
        static const QString widerText =
            QStringLiteral("Please choose a wider range of numbers for this worksheet.");
        dialogs().message(this, widerText, {}, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return;
    }

    // The activity's questions on this screen are asked once the ranges are right.
    for (const Choice *choice : choicesOn(screen())) {
        if (choice->kind != ChoiceKind::Question)
            continue;
        const bool yes =
            dialogs().message(this, choice->captions.value(0), choice->captions.value(1),
                              Dialogs::Buttons::YesNo, Dialogs::Icon::Question) == Dialogs::Answer::Yes;
        choice->setIn(settings, yes ? 1 : 0);
    }
    goForward();
}

void ChooseMinMax::restoreDefaults()
{
    // Whatever a box held is replaced: nothing of it is worth a message any more.
    m_pending.clear();
    setValues(m_defaults);
    m_boxes[0]->setFocus(Qt::OtherFocusReason);
    m_boxes[0]->selectAll();
}

void ChooseMinMax::goBackClicked()
{
    // The screen is left without storing anything, so what its boxes held no longer matters.
    m_pending.clear();
    if (m_waitingForRelease) {
        m_waitingForRelease = false;
        qApp->removeEventFilter(this);
    }
    goBack();
}

} // namespace tw
