#include "ShellFixture.h"
#include "SmallDisk.h"
#include "WriteFaultScope.h"

#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/PictureFrame.h"
#include "platform/TextFormats.h"
#include "shell/AutoClipWin.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>

using namespace tw;

namespace {

// Line 1 holds a byte of the 8-bit code page, line 3 a word processor's path: both must come back as read.
const QList<QByteArray> SixLines{
    "Caf\xe9 reserved", "", "C:\\Program Files\\Office\\winword.exe", "pic1", "fifth line", "sixth\tline"};

// The encoded bytes of every picture in the document, in order.
QList<QByteArray> picturesIn(const QTextDocument &document)
{
    QList<QByteArray> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat format = it.fragment().charFormat(); format.isImageFormat())
                pictures << pictureBytes(document, format.toImageFormat());
    return pictures;
}

} // namespace

class TestAutoClipWin : public QObject {
    Q_OBJECT

private:
    std::optional<ShellFixture> f;

    AutoClipWin *open()
    {
        windowChain().registerWindow(QStringLiteral("AutoClipWin"), [] { return new AutoClipWin; });
        return qobject_cast<AutoClipWin *>(windowChain().show(QStringLiteral("AutoClipWin")));
    }

    static QListWidget *list(QWidget *window)
    {
        return window->findChild<QListWidget *>(QStringLiteral("List1"));
    }
    static PictureFrame *preview(QWidget *window)
    {
        return window->findChild<PictureFrame *>(QStringLiteral("Preview"));
    }
    static void choose(QWidget *window, int row)
    {
        QListWidget *l = list(window);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    static void press(QWidget *window, const char *name)
    {
        window->findChild<QPushButton *>(QLatin1String(name))->click();
    }

private slots:
    void init()
    {
        f.emplace();
        f->writeFile(QStringLiteral("twfdata.dat"), dataLines(SixLines));
    }
    void cleanup() { f.reset(); }

    void screen()
    {
        AutoClipWin *window = open();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Auto ClipArt Options"));
        QStringList entries;
        for (int i = 0; i < list(window)->count(); ++i)
            entries << list(window)->item(i)->text();
        QCOMPARE(entries, (QStringList{"<No Picture>", "Pic 1", "Pic 2", "Pic 3", "Pic 4"}));
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("Command1"))->text(),
                 QStringLiteral("Save"));
        QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("Command2"))->text(),
                 QStringLiteral("Cancel"));
        QCOMPARE(window->pos(), QPoint((1024 - window->width()) / 2, (768 - window->height()) / 2));
        QCOMPARE(window->minimumSize(), window->maximumSize());
    }

    void opensWithTheFilesChoice_data()
    {
        QTest::addColumn<QByteArray>("line4");
        QTest::addColumn<int>("row"); // -1: nothing selected
        QTest::newRow("nopic") << QByteArray("nopic") << 0;
        QTest::newRow("pic1") << QByteArray("pic1") << 1;
        QTest::newRow("pic4") << QByteArray("pic4") << 4;
        QTest::newRow("PIC1") << QByteArray("PIC1") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }

    void opensWithTheFilesChoice()
    {
        QFETCH(QByteArray, line4);
        QFETCH(int, row);
        f->writeFile(QStringLiteral("twfdata.dat"), dataLines({"a", "b", "*****", line4}));
        AutoClipWin *window = open();
        QVERIFY(window);
        const QList<QListWidgetItem *> selected = list(window)->selectedItems();
        QCOMPARE(selected.isEmpty() ? -1 : list(window)->row(selected.first()), row);
        QCOMPARE(preview(window)->hasPicture(), row >= 1);
    }

    void previewFollowsTheList()
    {
        AutoClipWin *window = open();
        QVERIFY(window);
        choose(window, 3);
        QCOMPARE(preview(window)->picture().toImage(),
                 QPixmap(f->path(QStringLiteral("images/pic3.jpg"))).toImage());
        choose(window, 0);
        QVERIFY(!preview(window)->hasPicture());
        QVERIFY(QFile::remove(f->path(QStringLiteral("images/pic2.jpg"))));
        choose(window, 2);
        QVERIFY(!preview(window)->hasPicture()); // a missing picture shows an empty frame
        QVERIFY(f->dialogs.requests().isEmpty());
    }

    // Save changes line 4 only; the next worksheet's heading carries the chosen picture.
    void saveChangesLineFourAndTheNextWorksheet()
    {
        AutoClipWin *window = open();
        QVERIFY(window);
        choose(window, 3);
        press(window, "Command1");

        QList<QByteArray> expected = SixLines;
        expected[3] = "pic3";
        QCOMPARE(f->readFile(QStringLiteral("twfdata.dat")), dataLines(expected));
        QVERIFY(appSettings().autoClipartEnabled);
        QCOMPARE(appSettings().autoClipartPath, f->path(QStringLiteral("images/pic3.jpg")));
        QVERIFY(windowChain().openWindows().isEmpty());

        ActivitySettings settings;
        settings.activityType = ActivityType::GreatestCommonFactor;
        settings.heading = QStringLiteral("Greatest Common Factor Worksheet");
        settings.numeratorMin = 2;
        settings.numeratorMax = 30;
        settings.questionCount = 4;
        RichTextDocument quiz(RichTextDocument::WorksheetBase);
        RichTextDocument answers(RichTextDocument::AnswerKeyBase);
        MemoryClipboard clipboard;
        Random random(7);
        GenerationContext context{settings, appSettings(), quiz, answers, clipboard, random, {}};
        QVERIFY(composeWorksheet(context).complete);
        const QByteArray pic3 = f->readFile(QStringLiteral("images/pic3.jpg"));
        QCOMPARE(picturesIn(*quiz.document()), (QList<QByteArray>{pic3, pic3}));
    }

    void noPictureStopsTheClipart()
    {
        appSettings() = {true, f->path(QStringLiteral("images/pic1.jpg"))};
        AutoClipWin *window = open();
        QVERIFY(window);
        choose(window, 0);
        press(window, "Command1");
        QList<QByteArray> expected = SixLines;
        expected[3] = "nopic";
        QCOMPARE(f->readFile(QStringLiteral("twfdata.dat")), dataLines(expected));
        QVERIFY(!appSettings().autoClipartEnabled);
        QCOMPARE(appSettings().autoClipartPath, f->path(QStringLiteral("images/pic1.jpg")));
    }

    void nothingSelectedKeepsEverything()
    {
        const QByteArray content = dataLines({"a", "b", "*****", "PIC1", "e"});
        f->writeFile(QStringLiteral("twfdata.dat"), content);
        appSettings() = {true, QStringLiteral("/earlier.jpg")};
        AutoClipWin *window = open();
        QVERIFY(window);
        press(window, "Command1");
        QCOMPARE(f->readFile(QStringLiteral("twfdata.dat")), content);
        QVERIFY(appSettings().autoClipartEnabled);
        QCOMPARE(appSettings().autoClipartPath, QStringLiteral("/earlier.jpg"));
        QVERIFY(windowChain().openWindows().isEmpty());
    }

    void closingWithoutSaving_data()
    {
        QTest::addColumn<bool>("byCancel");
        QTest::newRow("Cancel") << true;
        QTest::newRow("another window becomes active") << false;
    }

    void closingWithoutSaving()
    {
        QFETCH(bool, byCancel);
        f->registerStubs({QStringLiteral("Title")}, WindowChain::Role::Main);
        QWidget *menu = windowChain().show(QStringLiteral("Title"));
        AutoClipWin *window = open();
        QVERIFY(window);
        QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
        choose(window, 4);
        if (byCancel) {
            press(window, "Command2");
        } else {
            menu->activateWindow();
            QTRY_VERIFY(!windowChain().window(QStringLiteral("AutoClipWin")));
        }
        QCOMPARE(windowChain().openWindows(), QStringList{QStringLiteral("Title")});
        QCOMPARE(f->readFile(QStringLiteral("twfdata.dat")), dataLines(SixLines));
        QVERIFY(!appSettings().autoClipartEnabled);
    }

    // Enter saves, as the window's default button (and presses a button that has the keyboard); Escape
    // closes the window without saving.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Enter in the list") << int(Qt::Key_Return) << "List1" << true;
        QTest::newRow("Enter on Cancel") << int(Qt::Key_Return) << "Command2" << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "List1" << false;
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(bool, saved);
        AutoClipWin *window = open();
        QVERIFY(window);
        choose(window, 4);
        auto *target = window->findChild<QWidget *>(focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QTRY_VERIFY(!windowChain().window(QStringLiteral("AutoClipWin")));
        QCOMPARE(appSettings().autoClipartEnabled, saved);
        QCOMPARE(f->readFile(QStringLiteral("twfdata.dat")) == dataLines(SixLines), !saved);
    }

    // The screen's own message box does not count as another window.
    void ownMessageKeepsTheScreenOpen()
    {
        AutoClipWin *window = open();
        QVERIFY(window);
        QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
        QMessageBox box(window);
        box.show();
        box.activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), box.windowHandle());
        QVERIFY(windowChain().isShowing(QStringLiteral("AutoClipWin")));
    }

    void damagedFileIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");
        QTest::newRow("three lines") << dataLines({"a", "b", "*****"}) << QStringLiteral("incomplete");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("incomplete");
    }

    void damagedFileIsLeftAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        f->writeFile(QStringLiteral("twfdata.dat"), content);
        QVERIFY(!open());
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.contains(says));
        QVERIFY(messages[0].text.contains(QLatin1String("twfdata.dat")));
        QCOMPARE(messages[0].title, QStringLiteral("Tallyworks"));
        f->settle();
        QVERIFY(windowChain().openWindows().isEmpty());
        QCOMPARE(f->readFile(QStringLiteral("twfdata.dat")), content);
    }

    // A file that cannot be replaced keeps its content, the option stays as it was, and the teacher can
    // still cancel.
    void unwritableFileIsReported()
    {
        AutoClipWin *window = open();
        QVERIFY(window);
        choose(window, 2);
        // A folder in the file's place cannot be replaced by a file, even for the administrator.
        QVERIFY(QFile::remove(f->path(QStringLiteral("twfdata.dat"))));
        QVERIFY(QDir(f->folder.path()).mkpath(QStringLiteral("twfdata.dat/inside")));
        press(window, "Command1");

        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.startsWith(QLatin1String("Your choice could not be saved")));
        QVERIFY(!appSettings().autoClipartEnabled);
        QVERIFY(windowChain().isShowing(QStringLiteral("AutoClipWin")));
        QVERIFY(QFileInfo(f->path(QStringLiteral("twfdata.dat/inside"))).isDir());
        QCOMPARE(QDir(f->folder.path()).entryList(QDir::Files), QStringList{}); // no temporary file left
        press(window, "Command2");
        QVERIFY(windowChain().openWindows().isEmpty());
    }

    // A full disk or a failing device while the settings are saved: the teacher hears why, the file keeps
    // every byte (it was left at 0 bytes once), and the option stays as it was.
    void writeFaultKeepsTheFile_data() { addWriteFaultRows(); }

    void writeFaultKeepsTheFile()
    {
        QFETCH(WriteFaults, faults);
        QFETCH(QString, reason);
        AutoClipWin *window = open();
        QVERIFY(window);
        choose(window, 2);
        {
            const WriteFaultScope scope(faults);
            press(window, "Command1");
        }
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.contains(reason), qPrintable(messages[0].text));
        QCOMPARE(f->readFile(QStringLiteral("twfdata.dat")), dataLines(SixLines));
        QVERIFY(!appSettings().autoClipartEnabled);
        QVERIFY(windowChain().isShowing(QStringLiteral("AutoClipWin")));
        press(window, "Command2");
    }

    // The real thing where the machine allows mounting: the program folder on a full disk.
    void fullDiskKeepsTheFile()
    {
        const SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP("cannot mount a tmpfs here (needs root outside a locked-down container)");
        setProgramFolder(disk.path());
        QFile data(disk.filePath(QStringLiteral("twfdata.dat")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(dataLines(SixLines));
        data.close();
        QVERIFY(disk.fill());
        const QStringList before = entriesIn(disk.path());

        AutoClipWin *window = open();
        QVERIFY(window);
        choose(window, 2);
        press(window, "Command1");
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.contains(QStringLiteral("No space left on device.")),
                 qPrintable(messages[0].text));
        QVERIFY(data.open(QIODevice::ReadOnly));
        QCOMPARE(data.readAll(), dataLines(SixLines));
        QCOMPARE(entriesIn(disk.path()), before);
        press(window, "Command2");
        setProgramFolder(f->folder.path());
    }
};

QTEST_MAIN(TestAutoClipWin)
#include "tst_autoclipwin.moc"
