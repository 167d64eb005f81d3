// A worksheet made at several levels in the worksheet window: a window for each level, the first in front;
// their titles and the Levels menu between them; New Version makes the whole set again after every window
// has asked about its unsaved work; saving names the level; one key of all levels in every window.

#include "WorksheetFixture.h"

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/Levels.h"
#include "generation/WorksheetPair.h"

#include <QFileInfo>
#include <QMenuBar>

using namespace tw;

namespace {

ActivitySettings levelSettings(int levels, bool oneKey = false)
{
    ActivitySettings s;
    s.startPass(ActivityType::GreatestCommonFactor);
    s.numeratorMin = 2;
    s.numeratorMax = 60;
    s.denominatorMin = 1;
    s.denominatorMax = 100;
    s.questionCount = 9;
    s.heading = QStringLiteral("Factors for Friday");
    s.blankName = true;
    choices::Levels.setIn(s, levels);
    choices::LevelKeys.setIn(s, oneKey ? 1 : 0);
    return s;
}

// The windows of the set by level, as the window chain has them open.
QList<QuizForm *> levelWindows()
{
    QuizForm *front = WorksheetFixture::form();
    return front ? front->levelWindows() : QList<QuizForm *>{};
}

QAction *action(QuizForm *window, const QString &name)
{
    return window->findChild<QAction *>(name);
}

QStringList problemsOf(QuizForm *window)
{
    QStringList lines = window->quizBox().text().split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && !lines.first().startsWith(QLatin1String("Directions")))
        lines.removeFirst();
    return lines;
}

} // namespace

class TestLevelWindows : public QObject {
    Q_OBJECT

private:
    std::optional<WorksheetFixture> f;

    QList<QuizForm *> generate(const ActivitySettings &settings)
    {
        activitySettings() = settings;
        MemoryClipboard clipboard;
        MakeQuizForm::start({5, &clipboard});
        const int levels = levelCount(settings);
        const bool shown = QTest::qWaitFor(
            [levels] {
                const QList<QuizForm *> windows = levelWindows();
                return windows.size() == levels &&
                       std::all_of(windows.begin(), windows.end(),
                                   [](QuizForm *w) { return w && w->isVisible(); });
            },
            5000);
        return shown ? levelWindows() : QList<QuizForm *>{};
    }

private slots:
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    // Each level in its window, the first level's in front under the worksheet window's name; the title
    // names the level for the teacher, the sheet shows its mark alone.
    void aWindowForEachLevel()
    {
        const QList<QuizForm *> windows = generate(levelSettings(3));
        QCOMPARE(windows.size(), 3);
        QCOMPARE(windowChain().windowsOf(QStringLiteral("QuizForm")).size(), 3);
        QCOMPARE(windows[0], WorksheetFixture::form());
        for (int k = 0; k < 3; ++k) {
            QuizForm *window = windows[k];
            QCOMPARE(window->levelPlace().level, k + 1);
            QCOMPARE(window->levelPlace().levels, 3);
            QCOMPARE(window->windowTitle(),
                     QStringLiteral("Factors for Friday (Level %1 of 3)[*] \u2013 Tallyworks").arg(k + 1));
            QCOMPARE(window->quizBox().text().split(QStringLiteral("\r\n")).first(), levelMark(k + 1));
            QVERIFY(window->answerBox().text().contains(levelName(k + 1)));
            QVERIFY(window->hasUnsavedWork());
            auto *levels = window->findChild<QMenu *>(QStringLiteral("Levels"));
            QVERIFY(levels && levels->menuAction()->isVisible());
        }
        // The Levels menu goes to each level's window.
        auto *menu = windows[0]->findChild<QMenu *>(QStringLiteral("Levels"));
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 3);
        QVERIFY(action(windows[0], QStringLiteral("Level1"))->isChecked());
        QCOMPARE(action(windows[0], QStringLiteral("Level2"))->text(), levelName(2));
        action(windows[0], QStringLiteral("Level3"))->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(windows[2]));

        // A worksheet of one level has no such menu, and its title is the program's.
        windowChain().reset();
        f.reset();
        f.emplace();
        QuizForm *one = f->generate();
        QVERIFY(one);
        QCOMPARE(one->windowTitle(), QStringLiteral("Factor Practice[*] \u2013 Tallyworks"));
        QVERIFY(!one->findChild<QMenu *>(QStringLiteral("Levels"))->menuAction()->isVisible());
        QCOMPARE(one->levelWindows(), QList<QuizForm *>{one});
    }

    // New Version in any level's window makes the whole set again: every window asks about its unsaved
    // work first, and one Cancel keeps every level as it was.
    void newVersionMakesTheSetAgain()
    {
        const QList<QuizForm *> windows = generate(levelSettings(3));
        QCOMPARE(windows.size(), 3);
        QList<QStringList> before;
        for (QuizForm *window : windows)
            before << problemsOf(window);

        f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);
        f->dialogs.answerNextMessage(Dialogs::Answer::Cancel);
        windows[1]->makeNewVersion();
        QCOMPARE(f->dialogs.messages().size(), 2);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(problemsOf(windows[k]), before[k]);

        f->dialogs.clear();
        for (int k = 0; k < 3; ++k)
            f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);
        action(windows[1], QStringLiteral("NewVersion"))->trigger();
        QCOMPARE(f->dialogs.messages().size(), 3);
        for (int k = 0; k < 3; ++k) {
            QVERIFY2(problemsOf(windows[k]) != before[k], qPrintable(QString::number(k + 1)));
            QCOMPARE(problemsOf(windows[k]).size(), before[k].size());
            QCOMPARE(windows[k]->quizBox().text().split(QStringLiteral("\r\n")).first(), levelMark(k + 1));
            QCOMPARE(windows[k]->windowTitle(),
                     QStringLiteral("Factors for Friday (Level %1 of 3)[*] \u2013 Tallyworks").arg(k + 1));
        }

        // A level whose window was closed stays closed; the others are made again.
        windowChain().close(windows[2]);
        QTRY_COMPARE(levelWindows().size(), 3);
        QCOMPARE(levelWindows()[2], nullptr);
        auto *menu = windows[0]->findChild<QMenu *>(QStringLiteral("Levels"));
        emit menu->aboutToShow();
        QVERIFY(!action(windows[0], QStringLiteral("Level3"))->isEnabled());
        const QStringList second = problemsOf(windows[1]);
        f->dialogs.clear();
        f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);
        f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);
        windows[0]->makeNewVersion();
        QCOMPARE(f->dialogs.messages().size(), 2);
        QVERIFY(problemsOf(windows[1]) != second);
        QCOMPARE(windowChain().windowsOf(QStringLiteral("QuizForm")).size(), 2);
    }

    // Save suggests the heading with the level, and writes the level's worksheet with its key.
    void savingNamesTheLevel()
    {
        const QList<QuizForm *> windows = generate(levelSettings(2));
        QCOMPARE(windows.size(), 2);
        const QString file = f->path(QStringLiteral("friday-2.rtf"));
        f->dialogs.answerNextFile(file);
        action(windows[1], QStringLiteral("SA"))->trigger();
        const auto requests = f->dialogs.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].file.fileName, QStringLiteral("Factors for Friday-level2.rtf"));
        QCOMPARE(keyBelongsToSheet(f->path(QStringLiteral("friday-2(Answer Key).rtf")), file),
                 KeyBelonging::Belongs);
        QVERIFY(!windows[1]->hasUnsavedWork());
        QVERIFY(windows[0]->hasUnsavedWork());
    }

    // With one key of all levels, every level's window shows that key.
    void oneKeyInEveryWindow()
    {
        const QList<QuizForm *> windows = generate(levelSettings(3, true));
        QCOMPARE(windows.size(), 3);
        const QString key = windows[0]->answerBox().text();
        for (int level = 1; level <= 3; ++level)
            QVERIFY(key.contains(levelName(level)));
        QCOMPARE(windows[1]->answerBox().text(), key);
        QCOMPARE(windows[2]->answerBox().text(), key);
        QVERIFY(windows[2]->answersAvailable());
    }
};

QTEST_MAIN(TestLevelWindows)
#include "tst_levelwindows.moc"
