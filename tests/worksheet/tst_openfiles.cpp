// `tallyworks FILE.rtf ...`: worksheet files opened at the start, each in a window of its own, and how those
// windows live beside each other.

#include "WorksheetFixture.h"

#include "shell/Startup.h"
#include "support/FakeScreenInfo.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <optional>

using namespace tw;

namespace {

const QByteArray Delivered = dataLines({"Tallyworks-- Fractions Edition", "1.61", "+++++", "nopic"});
const QString WorksheetWindow = QStringLiteral("QuizForm");

QList<QuizForm *> worksheetWindows()
{
    QList<QuizForm *> forms;
    for (QWidget *window : windowChain().windowsOf(WorksheetWindow))
        forms << qobject_cast<QuizForm *>(window);
    std::sort(forms.begin(), forms.end(),
              [](QuizForm *a, QuizForm *b) { return a->fileName() < b->fileName(); });
    return forms;
}

} // namespace

class TestOpenFiles : public QObject {
    Q_OBJECT

private:
    std::optional<WorksheetFixture> f;

    // Two worksheets of the program's own, told apart by their first line.
    QStringList twoWorksheets()
    {
        const QString first = f->writeWorksheetFile(QStringLiteral("a-fractions.rtf"));
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"Second sheet");
        const QString second = f->path(QStringLiteral("b-factors.rtf"));
        doc.saveRtf(second);
        return {first, second};
    }

private slots:
    void init()
    {
        f.emplace();
        f->writeFile(QStringLiteral("twfdata.new"), Delivered);
        f->registerStubs({QStringLiteral("SplashBack")});
    }
    void cleanup() { f.reset(); }

    // After the display checks and the program's files, each file opens in a window of its own, in
    // loaded mode; no splash and no main menu.
    void eachFileInAWindowOfItsOwn()
    {
        f->screen = FakeScreenInfo({640, 480}, 24, 96.0);
        const QStringList files = twoWorksheets();
        QVERIFY(startWithWorksheets(files));

        const QList<QuizForm *> forms = worksheetWindows();
        QCOMPARE(forms.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(forms[i]->isVisible());
            // Each window is named after its own file.
            QCOMPARE(forms[i]->windowTitle(),
                     QStringLiteral("%1[*] \u2013 Tallyworks").arg(QFileInfo(files[i]).fileName()));
            QCOMPARE(forms[i]->fileName(), files[i]);
            QVERIFY(!forms[i]->answersAvailable());
        }
        QVERIFY(forms[0]->quizBox().text().startsWith(QStringLiteral("Saved sheet")));
        QCOMPARE(forms[1]->quizBox().text(), QStringLiteral("Second sheet"));
        QVERIFY(f->createdStubs.isEmpty()); // neither the splash nor the main menu
        QCOMPARE(f->dialogs.messages().size(), 1);
        QCOMPARE(f->dialogs.messages()[0].title, QStringLiteral("9600")); // the narrow screen's warning
        // The first start's upkeep ran as it does under the main menu.
        QCOMPARE(f->readFile(QStringLiteral("twfdata.dat")),
                 dataLines({"Tallyworks-- Fractions Edition", "1.61", "*****", "nopic"}));

        // Each window's Save As suggests the name of its own file.
        for (int i = 0; i < 2; ++i) {
            f->dialogs.answerNextFile(std::nullopt);
            forms[i]->findChild<QAction *>(QStringLiteral("SaveAs"))->trigger();
            QCOMPARE(f->dialogs.requests().last().file.fileName, QFileInfo(files[i]).fileName());
        }
        QCOMPARE(f->quitCount, 0);
    }

    // A file that cannot be opened says so and the others open; when none can, the main menu opens.
    void filesThatCannotBeOpened_data()
    {
        QTest::addColumn<bool>("withAGoodOne");
        QTest::newRow("one of two") << true;
        QTest::newRow("the only one") << false;
    }

    void filesThatCannotBeOpened()
    {
        QFETCH(bool, withAGoodOne);
        QStringList files{f->path(QStringLiteral("gone.rtf"))};
        if (withAGoodOne)
            files << f->writeWorksheetFile();

        QVERIFY(startWithWorksheets(files));
        f->settle();
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.contains(QStringLiteral("gone.rtf")));
        QCOMPARE(worksheetWindows().size(), withAGoodOne ? 1 : 0);
        QCOMPARE(windowChain().isShowing(QStringLiteral("Title")), !withAGoodOne);
        QCOMPARE(f->quitCount, 0);
    }

    void missingProgramFilesEndTheStart()
    {
        QFile::remove(f->path(QStringLiteral("twfdata.new")));
        QVERIFY(!startWithWorksheets({f->writeWorksheetFile()}));
        QCOMPARE(f->dialogs.messages().size(), 1);
        QCOMPARE(f->dialogs.messages()[0].title, QStringLiteral("Error!"));
        QCOMPARE(f->quitCount, 1);
        QVERIFY(windowChain().openWindows().isEmpty());
    }

    // Beside another worksheet window, the close box and Back to Main Screen close only their own window;
    // the close box of the last one ends the program as always.
    void windowsBesideEachOther_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << "close";
        QTest::newRow("Back to Main Screen") << "Back";
    }

    void windowsBesideEachOther()
    {
        QFETCH(QString, how);
        QVERIFY(startWithWorksheets(twoWorksheets()));
        QList<QuizForm *> forms = worksheetWindows();
        QCOMPARE(forms.size(), 2);
        QPointer<QuizForm> leaving(forms[1]);
        QPointer<QuizForm> staying(forms[0]);

        if (how == QLatin1String("close"))
            leaving->close();
        else
            leaving->findChild<QAction *>(how)->trigger();
        f->settle();
        QVERIFY(!leaving);
        QVERIFY(staying && staying->isVisible());
        QCOMPARE(windowChain().isShowing(QStringLiteral("Title")), how == QLatin1String("Back"));
        QCOMPARE(f->quitCount, 0);

        // The main menu opens a worksheet again while the other one stays.
        if (how == QLatin1String("Back")) {
            QuizForm *again = f->openSaved(f->writeWorksheetFile(QStringLiteral("again.rtf")));
            QVERIFY(again && again != staying);
            QCOMPARE(worksheetWindows().size(), 2);
            // Going back from the first window leaves the one the menu opened.
            staying->findChild<QAction *>(QStringLiteral("Back"))->trigger();
            f->settle();
            QVERIFY(!staying);
            QCOMPARE(worksheetWindows(), QList<QuizForm *>{again});
            QVERIFY(again->isVisible());
            QCOMPARE(f->quitCount, 0);
            return;
        }
        staying->close();
        f->settle();
        QCOMPARE(f->quitCount, 1);
    }
};

QTEST_MAIN(TestOpenFiles)
#include "tst_openfiles.moc"
