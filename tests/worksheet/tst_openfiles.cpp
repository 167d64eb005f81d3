// `tallyworks FILE.rtf ...`: worksheet files opened at the start, each in a window of its own, and how those
// windows live beside each other.

#include "WorksheetFixture.h"

#include "RawNames.h"

#include "generation/WorksheetFileNames.h"
#include "generation/WorksheetPair.h"
#include "platform/ArgumentFiles.h"
#include "shell/Startup.h"
#include "shell/Title.h"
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

    // A file named in bytes that are not UTF-8 opens under those very bytes, with the key saved beside it.
    void namesThatAreNotUtf8()
    {
        RawTemporaryDir dir;
        const QString sheet = argumentFromBytes(dir.rawPath() + "/caf\xe9.rtf");
        RichTextDocument worksheet(RichTextDocument::WorksheetBase);
        worksheet.insertText(u"Latin-1 sheet");
        RichTextDocument key(RichTextDocument::AnswerKeyBase);
        key.insertText(u"Its answers");
        QVERIFY(saveWorksheetPair(worksheet, key, sheet, answerKeyPath(sheet)).ok);
        QCOMPARE(rawNames(dir.rawPath()), (QList<QByteArray>{"caf\xe9(Answer Key).rtf", "caf\xe9.rtf"}));

        QVERIFY(startWithWorksheets({sheet}));
        const QList<QuizForm *> forms = worksheetWindows();
        QCOMPARE(forms.size(), 1);
        QVERIFY(f->dialogs.messages().isEmpty());
        QCOMPARE(forms[0]->quizBox().text(), QStringLiteral("Latin-1 sheet"));
        QVERIFY(forms[0]->answersAvailable());
        QCOMPARE(forms[0]->answerBox().text(), QStringLiteral("Its answers"));
    }

    // With a worksheet left open beside the main menu, ending the program from the menu (its Quit, its
    // close box) asks about that worksheet's unsaved work first, as Quit in a worksheet window does.
    void endingFromTheMainMenuAsksFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        for (const char *how : {"Quit", "close box"}) {
            QTest::addRow("%s, cancelled", how) << QString::fromLatin1(how) << int(Dialogs::Answer::Cancel);
            QTest::addRow("%s, not saved", how) << QString::fromLatin1(how) << int(Dialogs::Answer::DontSave);
        }
    }

    void endingFromTheMainMenuAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        windowChain().registerWindow(
            QStringLiteral("Title"), [] { return new Title; }, WindowChain::Role::Main);
        QVERIFY(startWithWorksheets(twoWorksheets()));
        QList<QuizForm *> forms = worksheetWindows();
        QCOMPARE(forms.size(), 2);
        QPointer<QuizForm> edited(forms[1]);
        edited->quizBox().insertText(u"an edit");
        forms[0]->findChild<QAction *>(QStringLiteral("Back"))->trigger(); // unchanged: nothing is asked
        f->settle();
        QWidget *menu = windowChain().window(QStringLiteral("Title"));
        QVERIFY(menu && menu->isVisible());
        QVERIFY(f->dialogs.messages().isEmpty());

        f->dialogs.answerNextMessage(Dialogs::Answer(answer));
        if (how == QLatin1String("Quit"))
            menu->findChild<QAction *>(QStringLiteral("QuitButton"))->trigger();
        else
            menu->close();
        f->settle();
        QCOMPARE(f->dialogs.messages().size(), 1);
        QCOMPARE(f->dialogs.messages()[0].text,
                 QStringLiteral("Do you want to save the changes to this worksheet?"));
        const bool cancelled = Dialogs::Answer(answer) == Dialogs::Answer::Cancel;
        QCOMPARE(f->quitCount, cancelled ? 0 : 1);
        QCOMPARE(bool(edited), cancelled);
        if (cancelled)
            QVERIFY(windowChain().isShowing(QStringLiteral("Title")));
    }
};

QTEST_MAIN(TestOpenFiles)
#include "tst_openfiles.moc"
