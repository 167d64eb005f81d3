// A long worksheet is composed beside its window: the window shows its start at once, read only, and the
// whole sheet when it is done, the very one composition in place makes.

#include "WorksheetFixture.h"

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "support/ScriptedDialogs.h"

#include <QImage>
#include <QScrollBar>
#include <QSemaphore>
#include <QStatusBar>
#include <QTest>

#include <optional>

using namespace tw;

class TestLongSheet : public QObject {
    Q_OBJECT

private:
    std::optional<WorksheetFixture> f;

    // Adding fractions, a kind whose ranges hold tens of thousands of different problems.
    static void prepareAdding(int problems, const QList<Operation> &operations = {Add})
    {
        ActivitySettings &s = activitySettings();
        s.startPass(ActivityType::FractionOperations, QStringLiteral("Add"));
        s.chooseOperations(operations);
        s.numeratorMin = 1;
        s.numeratorMax = 100;
        s.denominatorMin = 1;
        s.denominatorMax = 100;
        s.questionCount = std::int16_t(problems);
        s.heading = defaultHeading(s);
        s.blankName = s.blankDate = true;
    }

    // Word problems in their own ranges: stories, several paragraphs each.
    static void prepareWordProblems(int problems)
    {
        ActivitySettings &s = activitySettings();
        const Activity *activity = activityNamed(u"word-problems");
        s.startPass(activity->type);
        s.numeratorMin = std::int16_t(activity->ranges.boxes[0]);
        s.numeratorMax = std::int16_t(activity->ranges.boxes[1]);
        s.denominatorMin = std::int16_t(activity->ranges.boxes[2]);
        s.denominatorMax = std::int16_t(activity->ranges.boxes[3]);
        s.questionCount = std::int16_t(problems);
        s.heading = defaultHeading(s);
    }

    // Starts the sheet of activitySettings() as the wait screen does; the composition waits after handing
    // over its start until `hold` is released. True once the window shows that start.
    bool startHeld(QSemaphore &hold)
    {
        MemoryClipboard clipboard;
        MakeQuizForm::start({7, &clipboard, &hold});
        return QTest::qWaitFor(
            [] { return WorksheetFixture::form() && WorksheetFixture::form()->isVisible(); }, 10000);
    }

    // The whole sheet is in the window, and the composition is over.
    static bool finished()
    {
        return QTest::qWaitFor(
            [] {
                const QuizForm *form = WorksheetFixture::form();
                return form && form->isVisible() && !form->isMakingRest() &&
                       qApp->findChildren<MakeQuizForm *>().isEmpty();
            },
            60000);
    }

    // What acts on the whole sheet: saving, printing, handing over, opening another, New Version, the
    // answer key, clip art.
    static constexpr const char *WholeSheetItems[] = {
        "SA", "SaveAs",     "SavePdf",       "PR",          "QuickWordItem", "QuickWordButton",
        "OP", "NewVersion", "AnswersButton", "ViewAnswers", "ClipartButton", "mnuClipart"};

    static bool enabled(const char *name) { return WorksheetFixture::find(QLatin1String(name))->isEnabled(); }

private slots:
    void init()
    {
        f.emplace();
        appSettings() = AppSettings{};
    }
    void cleanup()
    {
        if (f->form())
            f->form()->markSaved({}, true);
        windowChain().close(QStringLiteral("QuizForm"));
        f->settle();
        QVERIFY(qApp->findChildren<MakeQuizForm *>().isEmpty());
        appSettings() = AppSettings{};
        f.reset();
    }

    // Made beside the window or in place from the same seed, the sheet, its key, the settings composition
    // writes into and the clip art left on the clipboard are the same.
    void madeBesideIsMadeInPlace_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("problems");
        QTest::addColumn<bool>("clipart");
        QTest::newRow("the most problems") << "add" << 32767 << false;
        QTest::newRow("adding and subtracting") << "add-subtract" << 1500 << false;
        QTest::newRow("automatic clip art") << "add" << 1200 << true;
        QTest::newRow("word problems") << "word-problems" << 600 << false;
    }
    void madeBesideIsMadeInPlace()
    {
        QFETCH(QString, kind);
        QFETCH(int, problems);
        QFETCH(bool, clipart);
        QVERIFY(problems > MakeQuizForm::BackgroundProblems);
        if (kind == QLatin1String("word-problems"))
            prepareWordProblems(problems);
        else
            prepareAdding(problems, kind == QLatin1String("add") ? QList<Operation>{Add}
                                                                 : QList<Operation>{Add, Subtract});
        QVERIFY(!checkFeasibility(activitySettings()));
        if (clipart) {
            const QString picture = f->path(QStringLiteral("star.png"));
            QImage star(40, 30, QImage::Format_RGB32);
            star.fill(Qt::darkYellow);
            QVERIFY(star.save(picture));
            appSettings() = AppSettings{true, picture};
        }

        ActivitySettings inPlace = activitySettings();
        RichTextDocument quiz(RichTextDocument::WorksheetBase);
        RichTextDocument key(RichTextDocument::AnswerKeyBase);
        MemoryClipboard inPlaceClipboard;
        Random random(7);
        GenerationContext context{inPlace, appSettings(), quiz, key, inPlaceClipboard, random, {}};
        QVERIFY(composeWorksheet(context).complete);

        MemoryClipboard clipboard;
        MakeQuizForm::start({7, &clipboard});
        QVERIFY(finished());
        QuizForm *form = f->form();
        QVERIFY(form->isVisible());
        QVERIFY(form->quizBox().rtf() == quiz.rtf());
        QVERIFY(form->answerBox().rtf() == key.rtf());
        QCOMPARE(form->quizBox().document()->blockCount(), quiz.document()->blockCount());
        QCOMPARE(activitySettings().operation, inPlace.operation);
        QCOMPARE(clipboard.picture().has_value(), clipart);
        if (clipart)
            QCOMPARE(clipboard.picture()->encoded, inPlaceClipboard.picture()->encoded);
        QVERIFY(f->dialogs.requests().isEmpty());
    }

    // While the rest is being made the window shows the start read only, says so, and holds back what
    // would act on the whole sheet; then the whole sheet takes its place where the teacher stands, editable,
    // with nothing to undo.
    void startFirstThenTheWholeSheet()
    {
        prepareAdding(32767);
        QSemaphore hold;
        QVERIFY(startHeld(hold));
        QuizForm *form = f->form();
        QVERIFY(form->isMakingRest());
        const int shownParagraphs = form->quizBox().document()->blockCount();
        QVERIFY(shownParagraphs >= MakeQuizForm::PreviewParagraphs);
        QVERIFY(form->quizBox().text().startsWith(QStringLiteral("Name___")));
        QCOMPARE(f->quizView()->document(), form->quizBox().document());
        QVERIFY(f->quizView()->isReadOnly());
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Making the rest of the worksheet..."));
        for (const char *item : WholeSheetItems)
            QVERIFY2(!enabled(item), item);
        QVERIFY(!f->find<QToolBar>(QStringLiteral("FormattingToolbar"))->isEnabled());
        QVERIFY(enabled("Quit"));
        // A key typed meets a read-only sheet: nothing goes in unseen.
        f->quizView()->setFocus();
        QTest::keyClicks(f->quizView(), QStringLiteral("xy"));
        QVERIFY(form->quizBox().text().startsWith(QStringLiteral("Name___")));
        QVERIFY(!form->quizBox().document()->isUndoAvailable());

        // The teacher clicks into the start and reads on.
        QTest::mouseClick(f->quizView()->viewport(), Qt::LeftButton, {}, QPoint(60, 40));
        const int caretAt = f->quizView()->textCursor().position();
        QVERIFY(caretAt > 0);
        QCOMPARE(form->quizBox().selectionStart(), caretAt);
        QScrollBar *bar = f->quizView()->verticalScrollBar();
        QVERIFY(bar->maximum() > 100);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        QVERIFY(f->dialogs.requests().isEmpty());

        hold.release();
        QVERIFY(finished());
        QVERIFY(form->quizBox().document()->blockCount() > 50 * shownParagraphs);
        QVERIFY(form->quizBox().text().contains(QStringLiteral("32767)")));
        QCOMPARE(f->quizView()->document(), form->quizBox().document());
        QCOMPARE(f->answerView()->document(), form->answerBox().document());
        QVERIFY(!f->quizView()->isReadOnly());
        QVERIFY(!f->answerView()->isReadOnly());
        QVERIFY(!form->findChild<QStatusBar *>());
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(f->quizView()->textCursor().position(), caretAt);
        QVERIFY(f->quizView()->isVisible());
        for (const char *item : WholeSheetItems)
            QVERIFY2(enabled(item), item);
        QVERIFY(f->find<QToolBar>(QStringLiteral("FormattingToolbar"))->isEnabled());
        QVERIFY(!form->quizBox().document()->isUndoAvailable());
        QVERIFY(!enabled("mnuUndo"));
        // A generated sheet never saved is unsaved work, as one composed in place is.
        QVERIFY(form->hasUnsavedWork());

        // The whole sheet is the window's to edit: a letter typed goes in and can be undone.
        f->quizView()->setFocus();
        QTest::keyClick(f->quizView(), Qt::Key_Z);
        QVERIFY(form->quizBox().document()->isUndoAvailable());
        QVERIFY(enabled("mnuUndo"));
        QVERIFY(form->quizBox().text().contains(QLatin1Char('z')));
        f->trigger(QStringLiteral("AnswersButton"));
        QVERIFY(f->answerView()->isVisible());
        QVERIFY(form->answerBox().text().contains(QStringLiteral("Answer Key")));
    }

    // Closing the window, or quitting, while the rest is being made stops the composition: nothing is asked
    // of a sheet that holds nothing of the teacher's, and nothing is left running.
    void leavingWhileMakingStopsIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("back to the main screen") << "Back";
        QTest::newRow("quit") << "Quit";
        QTest::newRow("close box") << "close";
    }
    void leavingWhileMakingStopsIt()
    {
        QFETCH(QString, how);
        prepareAdding(32767);
        QSemaphore hold;
        QVERIFY(startHeld(hold));
        QVERIFY(f->form()->isMakingRest());
        if (how == QLatin1String("close"))
            f->form()->close();
        else
            f->trigger(how);
        f->settle();
        QVERIFY(!f->form());
        QVERIFY(f->dialogs.requests().isEmpty());
        QVERIFY(qApp->findChildren<MakeQuizForm *>().isEmpty());
        QCOMPARE(f->quitCount, how == QLatin1String("Back") ? 0 : 1);
    }

    // The batch tool marks the sheet saved as soon as it has started it (--show --out has written the very
    // files): the sheet that comes afterwards is saved too, and leaving it asks nothing.
    void markedSavedBeforeItComesStaysSaved()
    {
        prepareAdding(2000);
        QSemaphore hold;
        QVERIFY(startHeld(hold));
        QuizForm *form = f->form();
        form->markSaved(f->path(QStringLiteral("sheet.rtf")), true);
        QVERIFY(!form->hasUnsavedWork());
        hold.release();
        QVERIFY(finished());
        QVERIFY(form->quizBox().text().contains(QStringLiteral("2000)")));
        QVERIFY(!form->hasUnsavedWork());
        QVERIFY(!form->isWindowModified());
    }

    // A sheet of BackgroundProblems problems or fewer is composed in place, and its window comes whole.
    void aShorterSheetComesWhole()
    {
        prepareAdding(MakeQuizForm::BackgroundProblems);
        MemoryClipboard clipboard;
        MakeQuizForm::start({7, &clipboard});
        // In place: the window's own documents hold the whole sheet before any event is handled.
        QuizForm *form = f->form();
        QVERIFY(form);
        QVERIFY(form->quizBox().text().contains(QStringLiteral("500)")));
        QTRY_VERIFY(form->isVisible());
        QVERIFY(!form->isMakingRest());
        QVERIFY(!f->quizView()->isReadOnly());
    }
};

QTEST_MAIN(TestLongSheet)
#include "tst_longsheet.moc"
