#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QStringList>
#include <QTreeWidget>

namespace tw {

// The three lists of a picture picker: drives, the folders of the current folder, the files of a folder
// that match a pattern. On Linux the "drives" are the mounted file systems the user can read.

class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget *parent = nullptr);

    // The root of the drive shown.
    QString drive() const;
    // Shows the drive that holds `folder`, without telling anyone.
    void showDriveOf(const QString &folder);
    // The root of the drive that holds `folder`.
    static QString driveOf(const QString &folder);

signals:
    void driveChosen(const QString &root);

protected:
    // A stick plugged in while the picker is open shows up the next time the list opens.
    void showPopup() override;

private:
    void refresh();
};

class FolderList : public QTreeWidget {
    Q_OBJECT

public:
    explicit FolderList(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Shows `folder`: the folders above it, itself, and its subfolders. False, leaving the list as it was,
    // when the folder does not exist or cannot be read.
    bool setPath(const QString &folder);

signals:
    void pathChanged(const QString &folder);
    // The user opened a folder that cannot be read.
    void cannotOpen(const QString &folder);

private:
    QString m_path;
};

class FileList : public QListWidget {
    Q_OBJECT

public:
    explicit FileList(QWidget *parent = nullptr);

    // Patterns separated by ";", such as "*.jpg;*.bmp", matched without regard to letter case.
    void setPattern(const QString &pattern);
    QString folder() const { return m_folder; }
    // Lists the matching files of `folder`, sorted as people sort names ("pic2" before "pic10"). A folder
    // that cannot be read lists nothing.
    void setFolder(const QString &folder);
    QStringList fileNames() const;

signals:
    // The user clicked a file, or moved to it with the arrow keys.
    void fileChosen(const QString &fileName);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refresh();

    QString m_folder;
    QStringList m_patterns;
    const QListWidgetItem *m_pressedChosen = nullptr; // pressed while it was already the chosen file
};

} // namespace tw
