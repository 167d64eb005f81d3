#include "FileLists.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace tw {

namespace {

constexpr int PathRole = Qt::UserRole;

bool isReadableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// Names compared as people read them: runs of digits by their value ("pic2" before "pic10"), letters
// without regard to case. Independent of the locale, which may not know a numeric order.
bool namedBefore(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            // Leading zeros do not count; the longer run of significant digits is the larger number.
            QStringView numberA = QStringView(a).mid(startA, i - startA);
            QStringView numberB = QStringView(b).mid(startB, j - startB);
            while (numberA.size() > 1 && numberA.front() == u'0')
                numberA = numberA.mid(1);
            while (numberB.size() > 1 && numberB.front() == u'0')
                numberB = numberB.mid(1);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (const int order = numberA.compare(numberB); order != 0)
                return order < 0;
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b; // names that differ only in case keep one order
}

void sortNaturally(QStringList &names)
{
    std::sort(names.begin(), names.end(), namedBefore);
}

} // namespace

// --- drives ---

DriveList::DriveList(QWidget *parent)
    : QComboBox(parent)
{
    refresh();
    connect(this, &QComboBox::activated, this, [this] { emit driveChosen(drive()); });
}

QString DriveList::drive() const
{
    return currentData(PathRole).toString();
}

QString DriveList::driveOf(const QString &folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.rootPath() : QDir::rootPath();
}

void DriveList::refresh()
{
    const QString shown = drive();
    QList<QStorageInfo> volumes;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && isReadableFolder(volume.rootPath()))
            volumes << volume;
    std::sort(volumes.begin(), volumes.end(),
              [](const QStorageInfo &a, const QStorageInfo &b) { return a.rootPath() < b.rootPath(); });

    const QSignalBlocker quiet(this);
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QStorageInfo &volume : volumes) {
        const QString root = volume.rootPath();
        const QString name = volume.displayName();
        addItem(icon, name.isEmpty() || name == root ? root : QStringLiteral("%1  [%2]").arg(root, name),
                root);
    }
    if (findData(QDir::rootPath(), PathRole) < 0)
        insertItem(0, icon, QDir::rootPath(), QDir::rootPath());
    const int index = findData(shown, PathRole);
    setCurrentIndex(index >= 0 ? index : 0);
}

void DriveList::showDriveOf(const QString &folder)
{
    const QSignalBlocker quiet(this);
    int index = findData(driveOf(folder), PathRole);
    if (index < 0) {
        refresh();
        index = findData(driveOf(folder), PathRole);
    }
    if (index >= 0)
        setCurrentIndex(index);
}

void DriveList::showPopup()
{
    refresh();
    QComboBox::showPopup();
}

// --- folders ---

FolderList::FolderList(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(14);
    setUniformRowHeights(true);
    // Opening a folder is a double click or Enter, as in every file dialog.
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QString folder = item->data(0, PathRole).toString();
        if (folder == m_path)
            return;
        if (!setPath(folder))
            emit cannotOpen(folder);
    });
}

bool FolderList::setPath(const QString &folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!isReadableFolder(path))
        return false;
    QStringList subfolders =
        QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort); // hidden folders stay hidden
    sortNaturally(subfolders);

    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The folders above, each one step further in, down to the folder itself.
    QStringList chain;
    for (QDir dir(path);;) {
        chain.prepend(dir.absolutePath());
        if (!dir.cdUp())
            break;
    }
    QTreeWidgetItem *parentItem = nullptr;
    for (const QString &step : chain) {
        const QString name = QFileInfo(step).fileName();
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        item->setText(0, name.isEmpty() ? step : name);
        item->setIcon(0, open);
        item->setData(0, PathRole, step);
        item->setExpanded(true);
        parentItem = item;
    }
    for (const QString &name : subfolders) {
        auto *item = new QTreeWidgetItem(parentItem);
        item->setText(0, name);
        item->setIcon(0, closed);
        item->setData(0, PathRole, QDir(path).filePath(name));
    }
    expandAll();
    setCurrentItem(parentItem);
    scrollToItem(parentItem, QAbstractItemView::PositionAtTop);

    const bool changed = path != m_path;
    m_path = path;
    if (changed)
        emit pathChanged(m_path);
    return true;
}

// --- files ---

FileList::FileList(QWidget *parent)
    : QListWidget(parent)
{
    // Choosing a file by a click or the arrow keys reports it, and so does a click on the file already
    // chosen, so that a picture that could not be read can be tried again. The list taking the keyboard
    // focus makes its first file current without choosing it: that reports nothing.
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> chosen = selectedItems();
        if (!chosen.isEmpty())
            emit fileChosen(chosen.first()->text());
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item == m_pressedChosen)
            emit fileChosen(item->text());
    });
}

void FileList::mousePressEvent(QMouseEvent *event)
{
    QListWidgetItem *under = itemAt(event->position().toPoint());
    m_pressedChosen = under && under->isSelected() ? under : nullptr;
    QListWidget::mousePressEvent(event);
}

void FileList::setPattern(const QString &pattern)
{
    m_patterns.clear();
    for (const QString &part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        m_patterns << part.trimmed();
    refresh();
}

void FileList::setFolder(const QString &folder)
{
    m_folder = folder;
    refresh();
}

QStringList FileList::fileNames() const
{
    QStringList names;
    for (int row = 0; row < count(); ++row)
        names << item(row)->text();
    return names;
}

void FileList::refresh()
{
    const QSignalBlocker quiet(this);
    clear();
    m_pressedChosen = nullptr;
    if (m_folder.isEmpty())
        return;
    // Without QDir::CaseSensitive the patterns match "PIC1.JPG" as well as "pic1.jpg".
    QStringList names = QDir(m_folder).entryList(m_patterns, QDir::Files, QDir::NoSort);
    sortNaturally(names);
    addItems(names);
}

} // namespace tw
