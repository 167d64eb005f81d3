#include "ChoiceFrame.h"

#include "platform/ScreenInfo.h"
#include "platform/WindowKit.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw {

namespace {

constexpr int FrameWidthTwips = 8940;
constexpr int StripWidthTwips = 1185;
constexpr QSize ButtonTwips{2565, 555};
constexpr double ButtonPoints = 14.25;

// The screens' other controls, after the program's button look; on the controls' own parent, not on the
// window, so message boxes over a screen keep their own look.
const char *const ControlsStyle = R"(
QLabel { background: transparent; }
QRadioButton, QCheckBox { padding: 2px; border-radius: 4px; }
QRadioButton:focus, QCheckBox:focus { background: rgba(31, 95, 180, 60); }
)";

// The decorative strip down the left edge: a column of fraction strips, halves to sixths, on deep blue.
class DecorStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient blue(0, 0, width(), 0);
        blue.setColorAt(0, QColor(0x15, 0x3c, 0x7e));
        blue.setColorAt(1, QColor(0x24, 0x5a, 0xa8));
        p.fillRect(rect(), blue);
        p.fillRect(QRect(width() - 3, 0, 3, height()), QColor(0xf2, 0xc9, 0x4c));

        const QColor fills[] = {QColor(0xf4, 0x9a, 0x9a), QColor(0xf7, 0xd0, 0x6a), QColor(0x9a, 0xd8, 0x9a),
                                QColor(0x8e, 0xc3, 0xf0), QColor(0xc5, 0xa8, 0xe8)};
        const int margin = width() / 7;
        const qreal barWidth = width() - 2 * margin - 3;
        const qreal barHeight = std::max(10.0, height() / 22.0);
        const qreal step = barHeight * 1.9;
        int index = 0;
        for (qreal top = step * 0.6; top + barHeight < height() - step * 0.3; top += step, ++index) {
            const int parts = 2 + index % 5;
            const int filled = 1 + (index * 3) % parts;
            const QRectF bar(margin, top, barWidth, barHeight);
            const qreal cell = bar.width() / parts;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 235));
            p.drawRect(bar);
            p.setBrush(fills[index % std::size(fills)]);
            p.drawRect(QRectF(bar.left(), bar.top(), cell * filled, bar.height()));
            p.setPen(QPen(QColor(0x0d, 0x2a, 0x5c), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(bar);
            for (int i = 1; i < parts; ++i)
                p.drawLine(QPointF(bar.left() + cell * i, bar.top()),
                           QPointF(bar.left() + cell * i, bar.bottom()));
        }
    }
};

} // namespace

QString wizardControlsStyle()
{
    return pushButtonStyle(8, 0, 4) + QString::fromLatin1(ControlsStyle);
}

const QString &invalidEntryText()
{
    static const QString text = QStringLiteral("Invalid entry...");
    return text;
}

const QString &invalidEntryTitle()
{
    static const QString title = QStringLiteral("Oops!");
    return title;
}

QFont choiceFont(double points, bool underline, bool italic)
{
    QFont font = timesFont(points);
    font.setUnderline(underline);
    font.setItalic(italic);
    return font;
}

QFont fitWrappedFont(QFont font, const QString &text, QSize area)
{
    constexpr double SmallestPoints = 8.0;
    const auto fits = [&](const QFont &candidate) {
        const QFontMetrics metrics(candidate);
        const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), 100000),
                                                  Qt::AlignHCenter | Qt::TextWordWrap, text);
        return needed.width() <= area.width() && needed.height() <= area.height();
    };
    while (font.pointSizeF() > SmallestPoints && !fits(font))
        font.setPointSizeF(font.pointSizeF() - 0.75);
    return font;
}

QPalette withTextColour(QPalette palette, const QColor &colour)
{
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    return palette;
}

QColor wizardBlue()
{
    return colourOf(WizardBlue);
}

QColor colourOf(int value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

ChoiceFrame::Headline ChoiceFrame::headlineOf(Screen screen)
{
    return {QString::fromUtf16(screen.headline), screen.headlinePoints, screen.headlineUnderlined,
            colourOf(screen.headlineColour)};
}

QColor wizardRed()
{
    return QColor(255, 0, 0);
}

CaptionLabel::CaptionLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CaptionLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CaptionLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

ChoiceFrame::ChoiceFrame(Screen screen, const Headline &headline, QWidget *parent)
    : WizardScreen(screen, QSize(FrameWidthTwips, screen.heightTwips), parent)
{
    auto *strip = new DecorStrip(this);
    strip->setObjectName(QStringLiteral("DecorStrip"));
    const int stripWidth = screenPixels(StripWidthTwips);
    strip->setGeometry(0, 0, stripWidth, height());

    m_content = new QWidget(this);
    m_content->setGeometry(stripWidth, 0, width() - stripWidth, height());
    m_content->setStyleSheet(wizardControlsStyle());

    m_headline = new QLabel(headline.text, m_content);
    m_headline->setObjectName(QStringLiteral("Headline"));
    m_headline->setFont(choiceFont(headline.points, headline.underline));
    m_headline->setPalette(withTextColour(m_headline->palette(), headline.colour));
    m_headline->setAlignment(Qt::AlignCenter);
    m_headline->setWordWrap(true);
    setTitleFrom(headline.text);

    m_goBack = new QPushButton(QStringLiteral("<<Go Back"), m_content);
    m_goBack->setObjectName(QStringLiteral("GoBackButton"));
    m_continue = new QPushButton(QStringLiteral("Continue>>"), m_content);
    m_continue->setObjectName(QStringLiteral("ContinueButton"));
    const QSize buttonSize = screenPixels(ButtonTwips);
    for (QPushButton *button : {m_goBack, m_continue}) {
        button->setFixedSize(buttonSize);
        button->setFont(fitFontToWidth(timesFont(ButtonPoints), button->text(), buttonSize.width() - 12));
        button->setCursor(Qt::PointingHandCursor);
        // Enter on a focused button clicks it, as in a dialog.
        button->setAutoDefault(true);
    }
    connect(m_continue, &QPushButton::clicked, this, [this] { continueClicked(); });
    connect(m_goBack, &QPushButton::clicked, this, [this] { goBackClicked(); });

    m_body = new QVBoxLayout;
    m_body->setSpacing(6);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_goBack);
    buttons->addStretch();
    buttons->addWidget(m_continue);

    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(14, 8, 14, 12);
    layout->setSpacing(6);
    layout->addWidget(m_headline);
    layout->addLayout(m_body, 1);
    layout->addLayout(buttons);
}

void ChoiceFrame::centreInBody(QWidget *controls)
{
    auto *centred = new QHBoxLayout;
    centred->addStretch();
    centred->addWidget(controls);
    centred->addStretch();
    m_body->addStretch();
    m_body->addLayout(centred);
    m_body->addStretch();
}

void ChoiceFrame::centreInBody(QLayout *controls)
{
    auto *centred = new QHBoxLayout;
    centred->addStretch();
    centred->addLayout(controls);
    centred->addStretch();
    m_body->addStretch();
    m_body->addLayout(centred);
    m_body->addStretch();
}

void ChoiceFrame::setTabChain(const QList<QWidget *> &controls)
{
    QList<QWidget *> chain = controls;
    chain << m_continue << m_goBack;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void ChoiceFrame::keyPressEvent(QKeyEvent *event)
{
    // Enter anywhere but on a button (which takes it itself) is "Continue>>", as in a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        continueClicked();
        return;
    }
    WizardScreen::keyPressEvent(event);
}

void ChoiceFrame::goBackClicked()
{
    goBack();
}

} // namespace tw
