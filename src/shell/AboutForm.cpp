#include "AboutForm.h"

#include "platform/Dialogs.h"
#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenInfo.h"
#include "platform/SystemShell.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

namespace tw {

namespace {

constexpr QSize WindowTwips{7080, 6375};

// Colours in the program's encoding: red in the low byte.
constexpr quint32 LightBlue = 16744576;
QColor fromColourValue(quint32 value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// The yellow title and subtitle stand on a deep blue plaque, so they read well on the light sky.
class Plaque : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient blue(0, 0, 0, height());
        blue.setColorAt(0, QColor(0x2a, 0x5d, 0xa8));
        blue.setColorAt(1, QColor(0x0f, 0x2f, 0x66));
        painter.setPen(QPen(QColor(0xff, 0xe0, 0x66), 2));
        painter.setBrush(blue);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }
};

QLabel *makeLabel(QLabel *label, const char *name, double points, const QColor &colour,
                  Qt::Alignment alignment = Qt::AlignCenter)
{
    label->setObjectName(QLatin1String(name));
    label->setFont(timesFont(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(alignment);
    return label;
}

} // namespace

QString AboutForm::manualPath()
{
    return programFile(u"manual.html");
}

AboutForm::AboutForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    static const QString caption = QStringLiteral("About Tallyworks--Fractions");
    setWindowTitle(caption);
    setFixedTwipsSize(*this, WindowTwips);
    QPalette blue = palette();
    blue.setColor(QPalette::Window, fromColourValue(LightBlue));
    setPalette(blue);
    setAutoFillBackground(true);

    m_background = new PictureFrame(this);
    m_background->setGeometry(rect());
    m_background->setPictureFile(programFile(u"images/twfback2.jpg"));

    const int W = width();
    const int H = height();
    const QColor yellow(Qt::yellow);

    auto *plaque = new Plaque(this);
    plaque->setGeometry(W / 10, H * 5 / 100, W - W / 5, H * 32 / 100);
    auto *title = makeLabel(new QLabel(QStringLiteral("Tallyworks"), this), "TitleLabel", 32.25, yellow);
    title->setGeometry(0, H * 7 / 100, W, H * 17 / 100);
    auto *subtitle = makeLabel(new QLabel(QStringLiteral("-Fractions-"), this), "SubtitleLabel", 18, yellow);
    subtitle->setGeometry(0, H * 24 / 100, W, H * 10 / 100);

    auto *linkCaption =
        makeLabel(new QLabel(QStringLiteral("For other great educational products, visit:"), this),
                  "LinkCaption", 14.25, Qt::black);
    linkCaption->setWordWrap(true);
    linkCaption->setGeometry(W / 12, H * 40 / 100, W - W / 6, H * 16 / 100);

    // The manual that comes with the program, shown in the web browser; Tab reaches it, Enter opens it.
    auto *link =
        makeLabel(new QLabel(QStringLiteral("The Tallyworks manual"), this), "LinkLabel", 14.25, Qt::black);
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(QDir::toNativeSeparators(manualPath()));
    link->setFocusPolicy(Qt::StrongFocus);
    link->setAccessibleName(QStringLiteral("Open the Tallyworks manual"));
    link->setStyleSheet(QStringLiteral("QLabel:focus { border: 1px dotted #1f5fb4; }"));
    link->adjustSize();
    link->resize(link->width() + 8, link->height() + 4);
    link->move((W - link->width()) / 2, H * 57 / 100);
    link->installEventFilter(this);

    auto *version = makeLabel(new QLabel(QStringLiteral("Version 1.61"), this), "VersionLabel", 12, Qt::red,
                              Qt::AlignLeft | Qt::AlignVCenter);
    version->adjustSize();
    version->move(W / 20, H - H / 20 - version->height());

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setFont(timesFont(14.25));
    ok->setCursor(Qt::PointingHandCursor);
    ok->setDefault(true);
    ok->setStyleSheet(QStringLiteral(
        "QPushButton { color: #0d2a5c; border: 1px solid #7d9cc6; border-radius: 7px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d9e7f7); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffdf3, stop:1 "
        "#ffe49a);"
        " border-color: #c49a1c; }"
        "QPushButton:pressed { background: #ffd561; }"
        "QPushButton:focus { border: 2px solid #1f5fb4; }"));
    const QSize okSize = screenPixels(QSize{1575, 555});
    ok->setGeometry(W - W / 20 - okSize.width(), H - H / 20 - okSize.height(), okSize.width(),
                    okSize.height());
    connect(ok, &QPushButton::clicked, this, [this] { windowChain().close(this); });

    // OK has the keyboard at first, so that Enter closes the window; Tab reaches the link.
    setTabOrder(link, ok);
    ok->setFocus();

    centreOnScreen(*this);
    closeWhenAnotherWindowActivates(*this);
}

void AboutForm::reject()
{
    windowChain().close(this);
}

bool AboutForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openWebPage();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            openWebPage();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutForm::openWebPage()
{
    const QString manual = manualPath();
    switch (systemShell().openDocument(manual)) {
    case SystemShell::OpenResult::Opened:
        return;
    case SystemShell::OpenResult::NotFound: {
        static const QString noBrowserText = QStringLiteral(
            "No web browser was found on this computer to show the manual. The manual is the file\n%1");
        dialogs().message(this, noBrowserText.arg(QDir::toNativeSeparators(manual)), {}, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning);
        return;
    }
    case SystemShell::OpenResult::Failed: {
        static const QString notOpenedText = QStringLiteral(
            "The manual could not be opened. It should be the file\n%1\n\nIf it is missing, please "
            "re-install the program.");
        dialogs().message(this, notOpenedText.arg(QDir::toNativeSeparators(manual)), {}, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning);
        return;
    }
    }
}

void AboutForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Opened at the teacher's request: it takes the keyboard at once.
    activateWindow();
}

} // namespace tw
