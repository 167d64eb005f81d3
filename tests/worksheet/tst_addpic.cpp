// The picture picker: its lists, the preview, and the picture going into the worksheet through the clipboard.

#include "ImageBytes.h"
#include "WmfBuilder.h"

#include "generation/RichTextDocument.h"
#include "platform/Dialogs.h"
#include "platform/PictureFrame.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenInfo.h"
#include "platform/TextFormats.h"
#include "platform/WindowChain.h"
#include "support/FakeScreenInfo.h"
#include "support/ScriptedDialogs.h"
#include "worksheet/AddPic.h"
#include "worksheet/FileLists.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

#include <optional>

using namespace tw;

namespace {

QByteArray encoded(QSize size, QColor color, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return encoded(image, format);
}

struct SheetPicture {
    int position;
    QTextImageFormat format;
    QByteArray bytes;
};

QList<SheetPicture> picturesIn(const QTextDocument &document)
{
    QList<SheetPicture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat format = it.fragment().charFormat(); format.isImageFormat())
                pictures << SheetPicture{it.fragment().position(), format.toImageFormat(),
                                         pictureBytes(document, format.toImageFormat())};
    return pictures;
}

} // namespace

class TestAddPic : public QObject {
    Q_OBJECT

private:
    // A program folder whose images folder holds a picture of every kind, a few files that are not
    // pictures, and a second folder with one more picture.
    struct Fixture {
        Fixture()
        {
            setProgramFolder(folder.path());
            installDialogs(&dialogs);
            installScreenInfo(&screen);
            windowChain().reset();
            windowChain().registerWindow(QStringLiteral("AddPic"), [] { return new AddPic; });

            QDir root(folder.path());
            root.mkpath(QStringLiteral("images"));
            root.mkpath(QStringLiteral("images/more/inner"));
            write(QStringLiteral("images/photo.jpg"), encoded({64, 48}, Qt::red, "JPEG"));
            write(QStringLiteral("images/drawing.bmp"), encoded({30, 20}, Qt::blue, "BMP"));
            write(QStringLiteral("images/flag.gif"),
                  QByteArray::fromHex("47494638396108000600f00000ff000000000021f904000000"
                                      "00002c0000000008000600000206848fa9cb7d05003b"));
            write(QStringLiteral("images/star.ico"), encoded({32, 32}, Qt::yellow, "ICO"));
            write(QStringLiteral("images/scan.dib"), encoded({16, 16}, Qt::green, "BMP"));
            write(QStringLiteral("images/clip.wmf"), WmfBuilder(QRect(0, 0, 1440, 720), 1440)
                                                         .brush(0, Qt::darkBlue)
                                                         .select(0)
                                                         .ellipse(0, 0, 1440, 720)
                                                         .bytes());
            write(QStringLiteral("images/PIC10.JPG"), encoded({20, 20}, Qt::cyan, "JPEG"));
            write(QStringLiteral("images/pic2.jpg"), encoded({20, 20}, Qt::magenta, "JPEG"));
            write(QStringLiteral("images/broken.wmf"),
                  QByteArray("This file only pretends to be a picture."));
            write(QStringLiteral("images/notes.txt"), QByteArray("not listed"));
            write(QStringLiteral("images/twfback.jpg.bak"), QByteArray("not listed"));
            write(QStringLiteral("images/more/apple.gif"),
                  QByteArray::fromHex("47494638396108000600f00000ff000000000021f904000000"
                                      "00002c0000000008000600000206848fa9cb7d05003b"));
        }
        ~Fixture()
        {
            windowChain().reset();
            installDialogs(nullptr);
            installScreenInfo(nullptr);
            setProgramFolder({});
        }
        Fixture(const Fixture &) = delete;
        Fixture &operator=(const Fixture &) = delete;

        QByteArray read(const QString &relative) const
        {
            QFile file(folder.filePath(relative));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        void write(const QString &relative, const QByteArray &content) const
        {
            QFile file(folder.filePath(relative));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        AddPic *open()
        {
            auto *picker = qobject_cast<AddPic *>(windowChain().show(QStringLiteral("AddPic")));
            if (picker)
                picker->setWorksheet(worksheet, owner);
            return picker;
        }

        QTemporaryDir folder;
        ScriptedDialogs dialogs;
        FakeScreenInfo screen{{1024, 768}, 24, 96.0};
        RichTextDocument worksheet{RichTextDocument::WorksheetBase};
        QObject owner;
    };

    std::optional<Fixture> f;

    template <typename T = QWidget> static T *control(QWidget *picker, const char *name)
    {
        return picker->findChild<T *>(QLatin1String(name));
    }
    static FileList *files(QWidget *picker) { return control<FileList>(picker, "File1"); }
    static FolderList *folders(QWidget *picker) { return control<FolderList>(picker, "Dir1"); }
    static QPushButton *addButton(QWidget *picker) { return control<QPushButton>(picker, "Command1"); }
    static PictureFrame *preview(QWidget *picker) { return control<PictureFrame>(picker, "Image1"); }

    static void clickFile(QWidget *picker, const QString &name)
    {
        QListWidget *list = files(picker);
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(name));
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    static void openFolder(QWidget *picker, const QString &name)
    {
        QTreeWidget *tree = folders(picker);
        const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(found.size() == 1, qPrintable(name));
        const QPoint at = tree->visualItemRect(found.first()).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void init()
    {
        f.emplace();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { f.reset(); }

    void opens()
    {
        AddPic *picker = f->open();
        QVERIFY(picker);
        QCOMPARE(picker->windowTitle(), QStringLiteral("Add A Picture"));
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->windowModality(), Qt::NonModal);
        QCOMPARE(picker->minimumSize(), picker->maximumSize());
        QVERIFY(!(picker->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        QStringList labels;
        for (const QLabel *label : picker->findChildren<QLabel *>())
            labels << label->text();
        for (const char *text : {"File Location:", "Pictures Available:", "Change Drive:"})
            QVERIFY2(labels.contains(QLatin1String(text)), text);
        QCOMPARE(addButton(picker)->text(), QStringLiteral("Add This Picture"));
        // The file list takes the keyboard; nothing is chosen until the teacher chooses.
        QVERIFY(QTest::qWaitForWindowActive(picker));
        QTRY_VERIFY(files(picker)->hasFocus());
        QVERIFY(!addButton(picker)->isEnabled());
        QVERIFY(!preview(picker)->hasPicture());
        QCOMPARE(control<QPushButton>(picker, "Command2")->text(), QStringLiteral("Cancel"));

        // The program's pictures, of all six kinds, whatever the letter case of their names; nothing else.
        QCOMPARE(AddPic::PicturePattern, QStringLiteral("*.jpg;*.bmp;*.wmf;*.gif;*.ico;*.dib"));
        QCOMPARE(QDir(files(picker)->folder()), QDir(programFile(u"images")));
        QCOMPARE(files(picker)->fileNames(),
                 QStringList({"broken.wmf", "clip.wmf", "drawing.bmp", "flag.gif", "photo.jpg", "pic2.jpg",
                              "PIC10.JPG", "scan.dib", "star.ico"}));
        // The folder and drive lists start where the program was started.
        QCOMPARE(folders(picker)->path(), QDir::currentPath());
        auto *drives = control<DriveList>(picker, "Drive1");
        QVERIFY(drives->findData(QDir::rootPath()) >= 0);
        QCOMPARE(drives->drive(), DriveList::driveOf(QDir::currentPath()));

        // The arrow keys choose.
        QTest::keyClick(files(picker), Qt::Key_Down);
        QVERIFY(addButton(picker)->isEnabled());
        QVERIFY(preview(picker)->hasPicture());
    }

    void everyKindInserts_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QSize>("size"); // on the worksheet
        QTest::newRow("JPEG") << "photo.jpg" << QSize(64, 48);
        QTest::newRow("bitmap") << "drawing.bmp" << QSize(30, 20);
        QTest::newRow("metafile") << "clip.wmf" << QSize(96, 48);
        QTest::newRow("GIF") << "flag.gif" << QSize(8, 6);
        QTest::newRow("icon") << "star.ico" << QSize(32, 32);
        QTest::newRow("device-independent bitmap") << "scan.dib" << QSize(16, 16);
    }
    void everyKindInserts()
    {
        QFETCH(QString, fileName);
        QFETCH(QSize, size);
        f->worksheet.setText(QStringLiteral("Name: "));
        f->worksheet.moveCaretToEnd();
        AddPic *picker = f->open();
        QSignalSpy added(picker, &AddPic::pictureAdded);

        clickFile(picker, fileName);
        QVERIFY(addButton(picker)->isEnabled());
        QVERIFY(preview(picker)->isVisible());
        QVERIFY(preview(picker)->hasPicture());
        QVERIFY(f->dialogs.requests().isEmpty());

        QTest::mouseClick(addButton(picker), Qt::LeftButton);
        QCOMPARE(added.count(), 1);
        QTRY_VERIFY(!windowChain().isShowing(QStringLiteral("AddPic")));

        const QList<SheetPicture> pictures = picturesIn(*f->worksheet.document());
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first().position, 6);
        QCOMPARE(QSize(int(pictures.first().format.width()), int(pictures.first().format.height())), size);
        // The worksheet keeps the file as it is; saving converts what RTF cannot carry.
        QCOMPARE(pictures.first().bytes, f->read(QStringLiteral("images/") + fileName));
        // The caret stands after the picture, and the picture stays on the clipboard.
        QCOMPARE(f->worksheet.selectionStart(), 7);
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
    }

    void pictureReplacesTheSelection()
    {
        f->worksheet.setText(QStringLiteral("Hello world"));
        f->worksheet.setSelectionStart(6);
        f->worksheet.setSelectionLength(5);
        AddPic *picker = f->open();
        clickFile(picker, QStringLiteral("flag.gif"));
        QTest::mouseClick(addButton(picker), Qt::LeftButton);
        QCOMPARE(f->worksheet.text(), QStringLiteral("Hello "));
        QCOMPARE(picturesIn(*f->worksheet.document()).size(), 1);
        QCOMPARE(picturesIn(*f->worksheet.document()).first().position, 6);
    }

    void pictureClickedBeforeAFolderChangeIsAdded()
    {
        AddPic *picker = f->open();
        QVERIFY(folders(picker)->setPath(f->folder.filePath(QStringLiteral("images"))));
        clickFile(picker, QStringLiteral("drawing.bmp"));
        openFolder(picker, QStringLiteral("more"));

        QCOMPARE(folders(picker)->path(), f->folder.filePath(QStringLiteral("images/more")));
        QCOMPARE(files(picker)->fileNames(), QStringList{QStringLiteral("apple.gif")});
        QVERIFY(!preview(picker)->isVisible());
        QVERIFY(addButton(picker)->isEnabled());

        QTest::mouseClick(addButton(picker), Qt::LeftButton);
        const QList<SheetPicture> pictures = picturesIn(*f->worksheet.document());
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first().bytes, f->read(QStringLiteral("images/drawing.bmp")));
    }

    void unreadablePictureIsRefusedAndThePickerStays()
    {
        AddPic *picker = f->open();
        clickFile(picker, QStringLiteral("photo.jpg"));
        clickFile(picker, QStringLiteral("broken.wmf"));

        QCOMPARE(f->dialogs.messages().size(), 1);
        QCOMPARE(
            f->dialogs.messages().first().text,
            QStringLiteral("The picture \"broken.wmf\" cannot be added: it is not a picture of a kind this "
                           "program reads. Please choose another picture."));
        QCOMPARE(f->dialogs.messages().first().title, applicationTitle());
        QVERIFY(windowChain().isShowing(QStringLiteral("AddPic")));
        // The photograph clicked before is not added in its place.
        QVERIFY(!addButton(picker)->isEnabled());
        QVERIFY(!preview(picker)->isVisible());

        // Another click tries again; a readable picture is added.
        clickFile(picker, QStringLiteral("broken.wmf"));
        QCOMPARE(f->dialogs.messages().size(), 2);
        clickFile(picker, QStringLiteral("pic2.jpg"));
        QVERIFY(addButton(picker)->isEnabled());
        QTest::mouseClick(addButton(picker), Qt::LeftButton);
        QCOMPARE(picturesIn(*f->worksheet.document()).size(), 1);
    }

    void picturesSurviveSaveAndReopen()
    {
        f->worksheet.setText(QStringLiteral("Heading"));
        for (const QString &name : {QStringLiteral("photo.jpg"), QStringLiteral("clip.wmf"),
                                    QStringLiteral("star.ico"), QStringLiteral("scan.dib")}) {
            f->worksheet.moveCaretToEnd();
            AddPic *picker = f->open();
            clickFile(picker, name);
            QTest::mouseClick(addButton(picker), Qt::LeftButton);
        }
        const QList<SheetPicture> added = picturesIn(*f->worksheet.document());
        QCOMPARE(added.size(), 4);

        const QString file = f->folder.filePath(QStringLiteral("sheet.rtf"));
        QVERIFY(f->worksheet.saveRtf(file));
        RichTextDocument reopened(RichTextDocument::WorksheetBase);
        QString error;
        QVERIFY2(reopened.loadRtf(file, &error), qPrintable(error));
        const QList<SheetPicture> read = picturesIn(*reopened.document());
        QCOMPARE(read.size(), added.size());
        QCOMPARE(reopened.text(), QStringLiteral("Heading"));
        for (qsizetype i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].position, added[i].position);
            QCOMPARE(read[i].format.width(), added[i].format.width());
            QCOMPARE(read[i].format.height(), added[i].format.height());
            // The photograph is written as it is and comes back byte for byte; the others come back as the
            // same picture: the icon and the bitmap as PNG, the metafile without the header whose size RTF
            // gives in control words.
            if (i == 0)
                QCOMPARE(read[i].bytes, added[i].bytes);
            const auto drawn = [](const SheetPicture &picture) {
                const QSize size(int(picture.format.width()), int(picture.format.height()));
                return Picture::fromBytes(picture.bytes)
                    ->shownAt(size)
                    .image(size)
                    .convertToFormat(QImage::Format_ARGB32);
            };
            QCOMPARE(drawn(read[i]), drawn(added[i]));
        }
    }

    void cancelAddsNothing()
    {
        AddPic *picker = f->open();
        clickFile(picker, QStringLiteral("photo.jpg"));
        QTest::mouseClick(control<QPushButton>(picker, "Command2"), Qt::LeftButton);
        QTRY_VERIFY(!windowChain().isShowing(QStringLiteral("AddPic")));
        QVERIFY(picturesIn(*f->worksheet.document()).isEmpty());
    }

    // The keys of a dialog: Enter adds the picture (in the folder list it opens a folder instead), on a
    // button it presses that button; Escape closes the picker as Cancel does.
    void keys_data()
    {
        QTest::addColumn<QString>("focus"); // objectName of the control with the keyboard
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("added");
        QTest::newRow("Enter in the file list") << "File1" << int(Qt::Key_Return) << true;
        QTest::newRow("Enter in the folder list") << "Dir1" << int(Qt::Key_Return) << false;
        QTest::newRow("Enter on Cancel") << "Command2" << int(Qt::Key_Return) << false;
        QTest::newRow("Escape") << "File1" << int(Qt::Key_Escape) << false;
    }

    void keys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, added);
        AddPic *picker = f->open();
        clickFile(picker, QStringLiteral("photo.jpg"));
        auto *target = picker->findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        const bool closes = focus != QLatin1String("Dir1");
        if (closes)
            QTRY_VERIFY(!windowChain().isShowing(QStringLiteral("AddPic")));
        else
            QVERIFY(windowChain().isShowing(QStringLiteral("AddPic")));
        QCOMPARE(picturesIn(*f->worksheet.document()).size(), added ? 1 : 0);
        QVERIFY(!target->accessibleName().isEmpty() || qobject_cast<QPushButton *>(target));
    }

    void closesWithTheWorksheetWindow()
    {
        auto owner = std::make_unique<QObject>();
        RichTextDocument worksheet(RichTextDocument::WorksheetBase);
        auto *picker = qobject_cast<AddPic *>(windowChain().show(QStringLiteral("AddPic")));
        picker->setWorksheet(worksheet, *owner);
        owner.reset();
        QTRY_VERIFY(!windowChain().isShowing(QStringLiteral("AddPic")));
    }

    void driveGoesToItsLastFolder()
    {
        AddPic *picker = f->open();
        auto *drives = control<DriveList>(picker, "Drive1");
        const QString more = f->folder.filePath(QStringLiteral("images/more"));
        QVERIFY(folders(picker)->setPath(more));
        clickFile(picker, QStringLiteral("apple.gif"));
        QVERIFY(preview(picker)->isVisible());

        QCOMPARE(drives->drive(), DriveList::driveOf(more));
        drives->setCurrentIndex(drives->findData(DriveList::driveOf(more)));
        emit drives->activated(drives->currentIndex());

        QCOMPARE(folders(picker)->path(), more);
        QVERIFY(!preview(picker)->isVisible());
        QVERIFY(addButton(picker)->isEnabled());
    }

    void folderThatCannotBeOpenedIsTold()
    {
        AddPic *picker = f->open();
        QVERIFY(folders(picker)->setPath(f->folder.filePath(QStringLiteral("images/more"))));
        // The folder goes away while it is listed.
        QVERIFY(QDir(f->folder.filePath(QStringLiteral("images/more/inner"))).removeRecursively());
        openFolder(picker, QStringLiteral("inner"));

        QCOMPARE(f->dialogs.messages().size(), 1);
        QCOMPARE(f->dialogs.messages().first().text,
                 QStringLiteral("The folder %1 cannot be opened. You may not have permission to read it.")
                     .arg(QDir::toNativeSeparators(f->folder.filePath(QStringLiteral("images/more/inner")))));
        QCOMPARE(folders(picker)->path(), f->folder.filePath(QStringLiteral("images/more")));
        QVERIFY(windowChain().isShowing(QStringLiteral("AddPic")));
    }
};

QTEST_MAIN(TestAddPic)
#include "tst_addpic.moc"
