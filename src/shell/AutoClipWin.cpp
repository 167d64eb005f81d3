#include "AutoClipWin.h"

#include "platform/Dialogs.h"
#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenInfo.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tw {

namespace {

constexpr QSize WindowTwips{8400, 5760};
constexpr QSize PreviewTwips{2160, 2160};

const char *const OptionsStyle = R"(
QLabel { color: #10264a; background: transparent; }
QListWidget {
    background: rgba(255, 255, 255, 235);
    border: 1px solid #7d9cc6;
    border-radius: 4px;
    color: #10264a;
    padding: 2px;
    outline: 0;
}
QListWidget::item { padding: 3px 6px; border: none; background: transparent; }
QListWidget::item:selected { background: #1f5fb4; color: white; }
QFrame#PreviewFrame { background: white; border: 1px solid #7d9cc6; border-radius: 4px; }
)";

} // namespace

AutoClipWin::AutoClipWin(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    static const QString caption = QStringLiteral("Auto ClipArt Options");
    setWindowTitle(caption);
    setAccessibleWindowRole(*this, true);
    setFixedTwipsSize(*this, WindowTwips);
    // Shown where the background picture is missing.
    QPalette sky = palette();
    sky.setColor(QPalette::Window, QColor(0xdc, 0xeb, 0xfa));
    setPalette(sky);
    setAutoFillBackground(true);

    m_background = new PictureFrame(this);
    m_background->setGeometry(rect());
    m_background->setPictureFile(programFile(u"images/twfback2.jpg"));

    // The controls live on a content widget that carries their style; message boxes over the screen, which
    // belong to the window itself, keep their own look.
    auto *content = new QWidget(this);
    content->setGeometry(rect());
    content->setStyleSheet(QString::fromLatin1(OptionsStyle) + pushButtonStyle(7, 4, 18));

    auto *title = new QLabel(caption, content);
    title->setObjectName(QStringLiteral("TitleLabel"));
    title->setFont(timesFont(20.25));
    title->setAlignment(Qt::AlignCenter);

    static const QString explanation = QStringLiteral(
        "These settings control what clipart, if any, is automatically inserted into your worksheets when "
        "they are generated. You can choose any image from the list below, or choose \"none\" if you do not "
        "want any clipart automatically added. The option is always available for you to manually insert any "
        "clipart you want.");
    auto *text = new QLabel(explanation, content);
    text->setObjectName(QStringLiteral("TextLabel"));
    text->setFont(timesFont(11.25, false));
    text->setWordWrap(true);

    auto *chooseLabel = new QLabel(QStringLiteral("Choose One:"), content);
    chooseLabel->setFont(timesFont(12));
    m_list = new QListWidget(content);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setFont(timesFont(12, false));
    for (const ClipartChoice &choice : clipartChoices())
        m_list->addItem(choice.entry.toString());
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setAccessibleName(QStringLiteral("Automatic clip art"));
    m_list->setFixedHeight(m_list->sizeHintForRow(0) * m_list->count() + 2 * m_list->frameWidth() + 8);

    auto *previewLabel = new QLabel(QStringLiteral("Preview"), content);
    previewLabel->setFont(timesFont(12));
    auto *previewFrame = new QFrame(content);
    previewFrame->setObjectName(QStringLiteral("PreviewFrame"));
    const QSize previewSize = screenPixels(PreviewTwips);
    previewFrame->setFixedSize(previewSize + QSize(8, 8));
    m_preview = new PictureFrame(previewFrame);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    m_preview->setGeometry(QRect(QPoint(4, 4), previewSize));

    auto *saveButton = new QPushButton(QStringLiteral("Save"), content);
    saveButton->setObjectName(QStringLiteral("Command1"));
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), content);
    cancelButton->setObjectName(QStringLiteral("Command2"));
    for (QPushButton *button : {saveButton, cancelButton}) {
        button->setFont(timesFont(12));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(110);
    }
    saveButton->setDefault(true);
    m_save = saveButton;

    auto *choices = new QGridLayout;
    choices->setHorizontalSpacing(24);
    choices->setVerticalSpacing(4);
    choices->addWidget(chooseLabel, 0, 0);
    choices->addWidget(m_list, 1, 0, Qt::AlignTop);
    choices->addWidget(previewLabel, 0, 1, Qt::AlignHCenter);
    choices->addWidget(previewFrame, 1, 1, Qt::AlignHCenter | Qt::AlignTop);
    choices->setColumnStretch(0, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addSpacing(12);
    buttons->addWidget(cancelButton);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 16, 24, 18);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addSpacing(4);
    layout->addLayout(choices);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &AutoClipWin::showPreview);
    connect(saveButton, &QPushButton::clicked, this, &AutoClipWin::save);
    connect(cancelButton, &QPushButton::clicked, this, [this] { windowChain().close(this); });

    centreOnScreen(*this);
    closeWhenAnotherWindowActivates(*this);

    if (!readDataFile()) {
        windowChain().close(this);
        return;
    }
    if (const auto position = clipartPosition(*m_dataFile.line(DataFile::ClipartLine)))
        m_list->setCurrentRow(*position);
    showPreview();
}

bool AutoClipWin::readDataFile()
{
    // The screen rewrites the whole file on Save: with a damaged file it would write a damaged one.
    if (!m_dataFile.read()) {
        static const QString unreadableText = QStringLiteral(
            "The settings file \"%1\" cannot be read, so the automatic clip art cannot be changed. Please "
            "re-install the program to correct this.");
        dialogs().message(this, unreadableText.arg(DataFile::path()), {}, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning);
        return false;
    }
    if (m_dataFile.lines().size() < DataFile::ClipartLine) {
        static const QString shortText = QStringLiteral(
            "The settings file \"%1\" is incomplete, so the automatic clip art cannot be changed. The file "
            "has been left as it is. Please re-install the program to correct this.");
        dialogs().message(this, shortText.arg(DataFile::path()), {}, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning);
        return false;
    }
    return true;
}

void AutoClipWin::showPreview()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const auto position = static_cast<std::size_t>(m_list->row(selected.first()));
    const QStringView picture = clipartChoices()[position].picture;
    if (picture.isEmpty())
        m_preview->clear();
    else
        m_preview->setPictureFile(programFile(picture)); // a missing picture leaves the frame empty
}

void AutoClipWin::save()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (!selected.isEmpty()) {
        const auto position = static_cast<std::size_t>(m_list->row(selected.first()));
        m_dataFile.setLine(DataFile::ClipartLine, clipartChoices()[position].key.toByteArray());
    }
    if (!m_dataFile.write()) {
        static const QString unwritableText = QStringLiteral(
            "Your choice could not be saved, because the settings file \"%1\" cannot be written. %2 The "
            "file has been left as it was. Check that its folder can be written to, then try again.");
        dialogs().message(this, unwritableText.arg(DataFile::path(), m_dataFile.errorString()), {},
                          Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    // Only what is in the file counts: the main menu reads it again whenever it opens.
    if (!selected.isEmpty())
        applyClipartKey(*m_dataFile.line(DataFile::ClipartLine), appSettings());
    windowChain().close(this);
}

void AutoClipWin::keyPressEvent(QKeyEvent *event)
{
    if (!handleDialogKey(*this, *event, m_save))
        QWidget::keyPressEvent(event);
}

void AutoClipWin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened at the teacher's request: it takes the keyboard at once.
    activateWindow();
}

} // namespace tw
