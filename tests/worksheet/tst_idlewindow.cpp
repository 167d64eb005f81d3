// The worksheet window at rest on a real X display: once a sheet is shown and laid out, the window neither
// paints nor works until something happens. Run under Xvfb, one screen size (and scale) per run; see
// run-idle-window.sh. A sheet whose height lands near the window's once made the editor's scroll bar come and
// go for ever, repainting the window hundreds of times a second.

#include "ExternalPrograms.h"

#include "batch/BatchOptions.h"
#include "generation/Composition.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/ProgramFolder.h"
#include "platform/WindowChain.h"
#include "support/ScriptedDialogs.h"
#include "worksheet/DocumentView.h"
#include "worksheet/ParagraphLayout.h"
#include "worksheet/QuizForm.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <memory>
#include <vector>

using namespace tw;

namespace {

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Shown {
    int count; // of problems, or characters of an opened paragraph
    std::unique_ptr<QuizForm> window;
    std::vector<std::unique_ptr<PaintCounter>> counters; // one per widget of the window
};

bool laidOut(const DocumentView &view)
{
    if (const auto *own = qobject_cast<const ParagraphLayout *>(view.document()->documentLayout()))
        return own->isComplete();
    return true;
}

// A sheet of the batch kind with `count` problems in a worksheet window of its own, shown as the wizard
// leaves it: maximised, both carets at the start. Null when the kind takes no sheet of that many problems.
// `kind` is a batch kind, optionally followed by more of the tool's options ("reducing --improper").
std::unique_ptr<QuizForm> showSheet(const QString &kind, int count)
{
    const batch::ParseResult parsed = batch::parseArguments(
        QStringList{QStringLiteral("--activity")} + kind.split(QLatin1Char(' ')) +
        QStringList{QStringLiteral("--count"), QString::number(count), QStringLiteral("--show")});
    if (!parsed.request)
        return nullptr;
    if (const std::optional<QString> refused = checkFeasibility(parsed.request->settings)) {
        qWarning("%s", qPrintable(*refused));
        return nullptr;
    }
    activitySettings() = parsed.request->settings;
    appSettings() = {};
    auto window = std::make_unique<QuizForm>();
    window->setMadeWith(activitySettings(), appSettings());
    MemoryClipboard clipboard;
    Random random{std::uint64_t(count)};
    GenerationContext context{
        activitySettings(), appSettings(), window->quizBox(), window->answerBox(), clipboard, random, {}};
    composeWorksheet(context);
    window->quizBox().setSelectionStart(0);
    window->answerBox().setSelectionStart(0);
    window->show();
    return window;
}

// Counts the paints of every widget of the window from now on.
void watchPaints(Shown &shown)
{
    shown.counters.clear();
    QList<QWidget *> widgets = shown.window->findChildren<QWidget *>();
    widgets << shown.window.get();
    for (QWidget *widget : widgets) {
        auto counter = std::make_unique<PaintCounter>();
        widget->installEventFilter(counter.get());
        shown.counters.push_back(std::move(counter));
    }
}

int paints(const Shown &shown)
{
    int sum = 0;
    for (const auto &counter : shown.counters)
        sum += counter->paints;
    return sum;
}

// Lets the windows show, lay their sheets out and paint them: until every sheet is laid out and no window
// has painted for a while, or a generous time has gone by (a window that never comes to rest is then caught
// by the measurement that follows).
void settle(std::vector<Shown> &windows)
{
    for (Shown &shown : windows)
        watchPaints(shown);
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    int before = -1;
    while (clock.elapsed() < 15000) {
        QTest::qWait(50);
        int now = 0;
        bool complete = true;
        for (const Shown &shown : windows) {
            now += paints(shown);
            for (const auto *view : shown.window->findChildren<DocumentView *>())
                complete = complete && (!view->isVisible() || laidOut(*view));
        }
        if (now != before || !complete) {
            before = now;
            quiet.restart();
        } else if (quiet.elapsed() >= 400) {
            return;
        }
    }
}

// One second with nothing happening: no window paints, the program takes (next to) no processor time.
void expectRest(std::vector<Shown> &windows, const QString &what)
{
    settle(windows);
    for (Shown &shown : windows)
        watchPaints(shown);
    const double cpuBefore = processCpuSeconds();
    QTest::qWait(1000);
    const double cpu = processCpuSeconds() - cpuBefore;
    QStringList painting;
    for (const Shown &shown : windows) {
        if (const int n = paints(shown); n > 0)
            painting << QStringLiteral("%1 (%2 paints)").arg(shown.count).arg(n);
    }
    QVERIFY2(painting.isEmpty(), qPrintable(what + QStringLiteral(": windows painted at rest: ") +
                                            painting.join(QStringLiteral(", "))));
    // An idle program wakes only for the odd timer; the fault took most of a core.
    QVERIFY2(cpu < 0.05,
             qPrintable(what +
                        QStringLiteral(": %1 s of processor time in a second at rest").arg(cpu, 0, 'f', 3)));
}

} // namespace

class TestIdleWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    ScriptedDialogs m_dialogs;

    // Shows the sheets of the kind with the given counts side by side, each in its window, and expects
    // them at rest, first with the worksheet in front, then with the answer key.
    void expectWindowsAtRest(const QString &kind, const QList<int> &counts)
    {
        std::vector<Shown> windows;
        for (const int count : counts) {
            std::unique_ptr<QuizForm> window = showSheet(kind, count);
            if (window)
                windows.push_back({count, std::move(window), {}});
        }
        QVERIFY(!windows.empty());
        const QString screen = QStringLiteral("%1 on %2x%3 at scale %4")
                                   .arg(kind)
                                   .arg(windows.front().window->width())
                                   .arg(windows.front().window->height())
                                   .arg(windows.front().window->devicePixelRatio());
        expectRest(windows, screen + QStringLiteral(", worksheet"));
        for (Shown &shown : windows) {
            auto *answers = shown.window->findChild<QAction *>(QStringLiteral("AnswersButton"));
            QVERIFY(answers && answers->isEnabled());
            answers->trigger();
        }
        expectRest(windows, screen + QStringLiteral(", answer key"));
        for (Shown &shown : windows)
            shown.window->markSaved({}, true); // closing asks nothing
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            TW_SKIP_WITHOUT("needs an X display: run it through run-idle-window.sh, which starts Xvfb");
        QVERIFY(m_folder.isValid());
        setProgramFolder(m_folder.path());
        installDialogs(&m_dialogs);
        installFontSubstitutions();
        windowChain().setQuitHandler([] {});
        // The caret's blinking is the one paint a window at rest makes on purpose.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

    void cleanupTestCase()
    {
        windowChain().reset();
        installDialogs(nullptr);
        setProgramFolder({});
    }

    void everyCountUpToForty_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             {"strips-color", "strips-write", "reducing", "add", "subtract", "add-subtract", "multiply",
              "divide", "multiply-divide", "compare", "matching", "fill-in", "gcf", "lcm"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // The heights at which a sheet fills its window: every count up to forty, all shown at once.
    void everyCountUpToForty()
    {
        QFETCH(QString, kind);
        QList<int> counts;
        for (int count = 1; count <= 40; ++count)
            counts << count;
        expectWindowsAtRest(kind, counts);
    }

    // A file of one paragraph of words, opened: its height too came near the window's at some length
    // (about 4,500 characters on 1024x768).
    void openedLongParagraph()
    {
        std::vector<Shown> windows;
        for (const int length : {2000, 3500, 4000, 4500, 5000, 6000, 8000, 12000, 20000}) {
            QString words;
            for (int k = 0; words.size() < length; ++k)
                words += QStringLiteral("word%1 ").arg(k % 1000);
            const QString path = m_folder.filePath(QStringLiteral("paragraph%1.rtf").arg(length));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\\rtf1 " + words.left(length).toLatin1() + "\\par}");
            file.close();
            std::unique_ptr<QuizForm> window = showSheet(QStringLiteral("gcf"), 1);
            QString error;
            QVERIFY2(window->loadWorksheet(path, &error), qPrintable(error));
            windows.push_back({length, std::move(window), {}});
        }
        expectRest(windows, QStringLiteral("one paragraph, opened"));
    }

    void largeSheets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("counts");
        // The largest sheet of each kind: every strip, every fraction to reduce, every pair with a common
        // factor the widest ranges hold, and 32,767 problems of mixed numbers.
        QTest::newRow("strips") << QStringLiteral("strips-write") << QList<int>{190};
        QTest::newRow("reducing") << QStringLiteral(
                                         "reducing --numerators 1-100 --denominators 1-100 --improper")
                                  << QList<int>{3712};
        QTest::newRow("gcf") << QStringLiteral("gcf") << QList<int>{1000, 1946};
        QTest::newRow("multiply")
            << QStringLiteral("multiply --numerators 0-100 --denominators 1-100 --improper --whole-numbers")
            << QList<int>{1000, 32767};
    }

    // Sheets far longer than the window, laid out in the background after they are shown.
    void largeSheets()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, counts);
        expectWindowsAtRest(kind, counts);
    }
};

QTEST_MAIN(TestIdleWindow)
#include "tst_idlewindow.moc"
