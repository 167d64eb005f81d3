#include "AddPic.h"

#include "FileLists.h"

#include "generation/RichTextDocument.h"
#include "platform/Dialogs.h"
#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenInfo.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tw {

namespace {

constexpr QSize WindowTwips{9600, 6300};
constexpr QSize PreviewTwips{2700, 2700};

const char *const PickerStyle = R"(
QLabel { color: #10264a; background: transparent; }
QTreeWidget, QListWidget, QComboBox {
    background: rgba(255, 255, 255, 240);
    border: 1px solid #7d9cc6;
    border-radius: 4px;
    color: #10264a;
    outline: 0;
}
QTreeWidget::item, QListWidget::item { padding: 2px 4px; }
QTreeWidget::branch { image: none; border-image: none; }
QTreeWidget::item:selected, QListWidget::item:selected { background: #1f5fb4; color: white; }
QComboBox { padding: 3px 6px; }
QFrame#PreviewFrame { background: white; border: 1px solid #7d9cc6; border-radius: 4px; }
)";

// After the shared button look, so that it wins over it.
const char *const DisabledButtonStyle =
    "QPushButton:disabled { color: #8a96a8; background: #eef2f7; border-color: #b9c6d8; }";

QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(timesFont(12));
    label->setBuddy(buddy);
    return label;
}

} // namespace

const QString AddPic::PicturePattern = QStringLiteral("*.jpg;*.bmp;*.wmf;*.gif;*.ico;*.dib");

AddPic::AddPic(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Add A Picture"));
    setAccessibleWindowRole(*this, true);
    setFixedTwipsSize(*this, WindowTwips);
    // Shown where the background picture is missing.
    QPalette sky = palette();
    sky.setColor(QPalette::Window, QColor(0xdc, 0xeb, 0xfa));
    setPalette(sky);
    setAutoFillBackground(true);

    auto *background = new PictureFrame(this);
    background->setGeometry(rect());
    background->setPictureFile(programFile(u"images/twfback.jpg"));

    // The controls carry the style on a content widget of their own, so message boxes over the picker keep
    // their own look.
    auto *content = new QWidget(this);
    content->setGeometry(rect());
    content->setStyleSheet(QString::fromLatin1(PickerStyle) + pushButtonStyle(7, 5, 14) +
                           QString::fromLatin1(DisabledButtonStyle));

    m_folders = new FolderList(content);
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_files = new FileList(content);
    m_files->setObjectName(QStringLiteral("File1"));
    m_drives = new DriveList(content);
    m_drives->setObjectName(QStringLiteral("Drive1"));
    for (QWidget *list : {static_cast<QWidget *>(m_folders), static_cast<QWidget *>(m_files),
                          static_cast<QWidget *>(m_drives)})
        list->setFont(timesFont(11, false));
    m_folders->setAccessibleName(QStringLiteral("File location"));
    m_files->setAccessibleName(QStringLiteral("Pictures available"));
    setComboBoxName(*m_drives, QStringLiteral("Change drive"));

    auto *previewFrame = new QFrame(content);
    previewFrame->setObjectName(QStringLiteral("PreviewFrame"));
    const QSize previewSize = screenPixels(PreviewTwips);
    previewFrame->setFixedSize(previewSize + QSize(8, 8));
    m_preview = new PictureFrame(previewFrame);
    m_preview->setObjectName(QStringLiteral("Image1"));
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    m_preview->setGeometry(QRect(QPoint(4, 4), previewSize));

    m_add = new QPushButton(QStringLiteral("Add This Picture"), content);
    m_add->setObjectName(QStringLiteral("Command1"));
    m_add->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), content);
    cancel->setObjectName(QStringLiteral("Command2"));
    for (QPushButton *button : {m_add, cancel}) {
        button->setFont(timesFont(12));
        button->setCursor(Qt::PointingHandCursor);
    }
    m_add->setDefault(true);

    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(18, 14, 18, 16);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    grid->addWidget(caption(QStringLiteral("File Location:"), m_folders, content), 0, 0);
    grid->addWidget(m_folders, 1, 0);
    grid->addWidget(caption(QStringLiteral("Change Drive:"), m_drives, content), 2, 0);
    grid->addWidget(m_drives, 3, 0);
    grid->addWidget(caption(QStringLiteral("Pictures Available:"), m_files, content), 0, 1);
    grid->addWidget(m_files, 1, 1, 3, 1);
    grid->addWidget(previewFrame, 1, 2, Qt::AlignHCenter | Qt::AlignTop);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_add);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 2, 2, 1, Qt::AlignBottom);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    connect(m_drives, &DriveList::driveChosen, this, &AddPic::chooseDrive);
    connect(m_folders, &FolderList::pathChanged, this, &AddPic::showFolder);
    connect(m_folders, &FolderList::cannotOpen, this, &AddPic::tellCannotOpen);
    connect(m_files, &FileList::fileChosen, this, &AddPic::chooseFile);
    connect(m_add, &QPushButton::clicked, this, &AddPic::addPicture);
    connect(cancel, &QPushButton::clicked, this, [this] { windowChain().close(this); });

    centreOnScreen(*this);

    // The folder and drive lists start where the program was started; the file list shows the program's
    // pictures. The two folders may differ until the teacher picks a folder.
    const QString start = QDir::currentPath();
    m_folders->setPath(start);
    m_drives->showDriveOf(m_folders->path());
    m_driveFolder.insert(DriveList::driveOf(m_folders->path()), m_folders->path());
    m_files->setPattern(PicturePattern);
    m_files->setFolder(programFile(u"images"));
}

void AddPic::setWorksheet(RichTextDocument &worksheet, QObject &owner)
{
    m_worksheet = &worksheet;
    if (m_owner)
        disconnect(m_owner, nullptr, this, nullptr);
    m_owner = &owner;
    connect(&owner, &QObject::destroyed, this, [this] {
        m_worksheet = nullptr;
        windowChain().close(this);
    });
}

void AddPic::chooseDrive(const QString &root)
{
    // The drive's current folder: the one last shown on it, else its root.
    const QString folder = m_driveFolder.value(root, root);
    if (!m_folders->setPath(folder) && !m_folders->setPath(root)) {
        static const QString cannotReadDrive = QStringLiteral(
            "The drive %1 cannot be read. It may have been removed, or you may not have permission to open "
            "it. Choose another drive.");
        dialogs().message(this, cannotReadDrive.arg(QDir::toNativeSeparators(root)), {}, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning);
        m_drives->showDriveOf(m_folders->path());
        return;
    }
    m_preview->hide();
}

void AddPic::showFolder(const QString &folder)
{
    m_files->setFolder(folder);
    m_preview->hide();
    m_driveFolder.insert(DriveList::driveOf(folder), folder);
    m_drives->showDriveOf(folder);
}

void AddPic::tellCannotOpen(const QString &folder)
{
    static const QString cannotOpenFolder =
        QStringLiteral("The folder %1 cannot be opened. You may not have permission to read it.");
    dialogs().message(this, cannotOpenFolder.arg(QDir::toNativeSeparators(folder)), {}, Dialogs::Buttons::Ok,
                      Dialogs::Icon::Warning);
}

void AddPic::chooseFile(const QString &fileName)
{
    const QString path = QDir(m_files->folder()).filePath(fileName);
    QString error;
    auto picture = Picture::fromFile(path, &error);
    if (!picture) {
        // Nothing is left in the preview to add by mistake in place of the picture that was asked for.
        m_picture = {};
        m_preview->clear();
        m_preview->hide();
        m_add->setEnabled(false);
        static const QString cannotRead =
            QStringLiteral("The picture \"%1\" cannot be added: %2. Please choose another picture.");
        dialogs().message(this, cannotRead.arg(fileName, error), {}, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning);
        return;
    }
    m_picture = std::move(*picture);
    // The preview stretches the picture over its frame: drawn at that size, a photograph costs no more
    // than a small picture.
    const QSize frame = m_preview->size() * m_preview->devicePixelRatioF();
    m_preview->setPicture(QPixmap::fromImage(m_picture.image(frame)));
    m_preview->show();
    m_add->setEnabled(true);
}

void AddPic::addPicture()
{
    if (m_picture.isNull())
        return;
    if (!m_worksheet) {
        static const QString noWorksheet =
            QStringLiteral("There is no worksheet open to add the picture to.");
        dialogs().message(this, noWorksheet, {}, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    // The clipboard carries the picture at its size on the page, and the file's own bytes for the worksheet
    // to keep, so a photograph prints at its full resolution.
    m_clipboard.clear();
    m_clipboard.setPicture(worksheetClipboardPicture(m_picture));
    m_worksheet->pasteFromClipboard(m_clipboard);
    emit pictureAdded();
    windowChain().close(this);
}

void AddPic::keyPressEvent(QKeyEvent *event)
{
    // Enter opens a folder in the folder list and a drive in the drive list; elsewhere it adds the picture.
    const bool listsTakeEnter = focusWidget() == m_folders || focusWidget() == m_drives;
    if (!handleDialogKey(*this, *event, listsTakeEnter ? nullptr : m_add))
        QWidget::keyPressEvent(event);
}

void AddPic::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened at the teacher's request: it takes the keyboard at once.
    activateWindow();
    m_files->setFocus();
}

} // namespace tw
