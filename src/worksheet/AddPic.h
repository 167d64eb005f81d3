#pragma once

#include "platform/Clipboard.h"
#include "platform/pictures/Picture.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QPushButton;

namespace tw {

class DriveList;
class FileList;
class FolderList;
class PictureFrame;
class RichTextDocument;

// The picture picker "Add A Picture": a drive list, a folder list, the picture files of a folder and a
// preview. "Add This Picture" puts the previewed picture on the clipboard and pastes it into the worksheet
// at its caret. It does not block the worksheet window.
class AddPic : public QWidget {
    Q_OBJECT

public:
    explicit AddPic(QWidget *parent = nullptr);

    // The worksheet the picture goes into: always this document, whichever document the window shows when
    // the picture is added. The picker closes when `owner`, the window that holds the document, goes.
    void setWorksheet(RichTextDocument &worksheet, QObject &owner);

    // The file pattern of the picture list.
    static const QString PicturePattern;

signals:
    // A picture went into the worksheet: the window shows the worksheet's new caret.
    void pictureAdded();

protected:
    // Escape closes the picker, as Cancel; Enter adds the picture.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void chooseDrive(const QString &root);
    void showFolder(const QString &folder);
    void chooseFile(const QString &fileName);
    void addPicture();
    void tellCannotOpen(const QString &folder);

    RichTextDocument *m_worksheet = nullptr;
    QPointer<QObject> m_owner;
    SystemClipboard m_clipboard;

    DriveList *m_drives = nullptr;
    FolderList *m_folders = nullptr;
    FileList *m_files = nullptr;
    PictureFrame *m_preview = nullptr;
    QPushButton *m_add = nullptr;

    Picture m_picture;                     // the picture last loaded into the preview
    QHash<QString, QString> m_driveFolder; // the folder last shown on each drive
};

} // namespace tw
