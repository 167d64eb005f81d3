// Unsaved work kept aside: every minute, and at once when the session ends the program by a signal; offered
// back at the next start; gone once saved or let go.

#include "WorksheetFixture.h"

#include "worksheet/AutoSave.h"

#include <QDir>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include <csignal>

using namespace tw;

namespace {

QStringList recordsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.info")}, QDir::Files, QDir::Name);
}

} // namespace

class TestAutoSave : public QObject {
    Q_OBJECT

private:
    std::optional<WorksheetFixture> f;

    QString folder() const { return f->path(QStringLiteral("autosave")); }

    // A generated sheet with an edit of the teacher's, in no file.
    QuizForm *editedSheet()
    {
        QuizForm *form = f->generate();
        // Typed as the window types it, into the document itself.
        if (form)
            QTextCursor(form->quizBox().document()).insertText(QStringLiteral("the teacher's edit "));
        return form;
    }

private slots:
    void initTestCase() { installEndSignals(); }
    void init() { f.emplace(); }
    void cleanup()
    {
        AutoSave::endSessionForTests();
        QuizForm::setAutosaveInterval(std::chrono::minutes(1));
        f.reset();
    }

    // The minute's timer keeps changed work aside; saving it lets the record go, and so does closing the
    // window without saving.
    void keptWhileUnsavedGoneWhenSavedOrLetGo_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("let go") << false;
    }

    void keptWhileUnsavedGoneWhenSavedOrLetGo()
    {
        QFETCH(bool, save);
        QuizForm::setAutosaveInterval(std::chrono::milliseconds(20));
        QPointer<QuizForm> form = editedSheet();
        QVERIFY(form);
        // The timer may keep the sheet once before the edit comes; the edit is kept by the next round.
        const auto kept = [this] {
            const QStringList records = recordsIn(folder());
            return records.size() != 1 ? QByteArray()
                                       : f->readFile(QStringLiteral("autosave/") + records[0].chopped(5) +
                                                     QStringLiteral(".rtf"));
        };
        QTRY_VERIFY(kept().contains("the teacher's edit"));
        QCOMPARE(recordsIn(folder()).size(), 1);

        if (save) {
            f->dialogs.answerNextFile(f->path(QStringLiteral("Quiz.rtf")));
            f->trigger(QStringLiteral("SA"));
            QVERIFY(!form->hasUnsavedWork());
        } else {
            windowChain().detach(QStringLiteral("QuizForm")); // another window stays: the program goes on
            f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);
            form->close();
            f->settle();
            QVERIFY(!form);
        }
        QCOMPARE(recordsIn(folder()), QStringList());
    }

    // SIGTERM (a logout) ends the program without a question, the unsaved work kept; the next start offers
    // it back, and Yes opens it with its key, as unsaved work under the name it had.
    void signalKeepsTheWorkForTheNextStart_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("openAgain");
        QTest::newRow("SIGTERM, opened again") << SIGTERM << true;
        QTest::newRow("SIGHUP, let go") << SIGHUP << false;
    }

    void signalKeepsTheWorkForTheNextStart()
    {
        QFETCH(int, signal);
        QFETCH(bool, openAgain);
        QuizForm *form = editedSheet();
        QVERIFY(form);
        const QString sheetText = form->quizBox().text();
        const QString keyText = form->answerBox().text();
        ::raise(signal);
        QTRY_COMPARE(f->quitCount, 1);
        f->settle();
        QVERIFY(f->dialogs.messages().isEmpty()); // nothing asked
        QVERIFY(!WorksheetFixture::form());
        QCOMPARE(recordsIn(folder()).size(), 1);

        // The next start.
        AutoSave::endSessionForTests();
        windowChain().reset();
        windowChain().setQuitHandler([this] { ++f->quitCount; });
        windowChain().registerWindow(
            QStringLiteral("QuizForm"), [] { return new QuizForm; }, WindowChain::Role::Main);
        f->dialogs.answerNextMessage(openAgain ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        QCOMPARE(offerAutosavedWork(), openAgain ? 1 : 0);
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text,
                 QStringLiteral("Tallyworks ended before this work was saved:\n\n- a new "
                                "worksheet, not saved yet\n\nDo you want to open it again? If "
                                "you choose No, it is let go."));
        if (!openAgain) {
            QCOMPARE(recordsIn(folder()), QStringList());
            QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList());
            return;
        }
        const QList<QWidget *> windows = windowChain().windowsOf(QStringLiteral("QuizForm"));
        QCOMPARE(windows.size(), 1);
        auto *again = qobject_cast<QuizForm *>(windows[0]);
        QCOMPARE(again->quizBox().text(), sheetText);
        QVERIFY(again->answersAvailable());
        QCOMPARE(again->answerBox().text(), keyText);
        QVERIFY(again->hasUnsavedWork());
        QVERIFY2(again->windowTitle().endsWith(QStringLiteral(" (recovered)[*] \u2013 Tallyworks")),
                 qPrintable(again->windowTitle()));
        // Kept aside again by this run, not offered twice.
        QCOMPARE(recordsIn(folder()).size(), 1);
        QCOMPARE(AutoSave::leftBehind().size(), 0);
    }
};

QTEST_MAIN(TestAutoSave)
#include "tst_autosave.moc"
