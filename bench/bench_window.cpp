// The worksheet window's waits that grow with the sheet: from the end of composition until the window is
// painted, the longest the window cannot answer once it is shown while the rest of a long sheet comes, a
// keystroke in a long sheet, and saving a sheet with its answer key and opening it again. Runs on the
// offscreen platform.

#include "ComposeBench.h"

#include "generation/Activities.h"
#include "generation/ActivitySettings.h"
#include "generation/RichTextDocument.h"
#include "handoff/MakeQuizForm.h"
#include "platform/Clipboard.h"
#include "platform/Fonts.h"
#include "platform/ProgramFolder.h"
#include "platform/WindowChain.h"
#include "platform/WindowNames.h"
#include "worksheet/ParagraphLayout.h"
#include "worksheet/QuizForm.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace tw;

namespace {

const QString Window = tw::WindowName::QuizForm;

// Notes the first paint of a widget.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

ActivityType activityOfKind(const char *key)
{
    const Activity *activity = activityNamed(QString::fromLatin1(key));
    return activity ? activity->type : ActivityType::None;
}

void prepare(ActivityType type, int problems)
{
    ActivitySettings &s = activitySettings();
    s.startPass(type, type == ActivityType::FractionOperations ? QStringLiteral("Add") : QString());
    if (type == ActivityType::FractionOperations)
        s.chooseOperations({Add});
    if (const Activity *activity = activityFor(s);
        activity && activity->key == QLatin1String("word-problems")) {
        // Its own ranges: small numbers that stories can hold.
        s.numeratorMin = std::int16_t(activity->ranges.boxes[0]);
        s.numeratorMax = std::int16_t(activity->ranges.boxes[1]);
        s.denominatorMin = std::int16_t(activity->ranges.boxes[2]);
        s.denominatorMax = std::int16_t(activity->ranges.boxes[3]);
    } else {
        s.numeratorMin = 1;
        s.numeratorMax = type == ActivityType::FractionStrips ? 20 : 100;
        s.denominatorMin = 1;
        s.denominatorMax = std::int16_t(s.numeratorMax);
    }
    s.questionCount = bench::sheetSize(s, problems); // at most what the ranges hold
    s.heading = defaultHeading(s);
    s.blankName = s.blankDate = true;
    windowChain().reset();
    windowChain().registerWindow(
        Window, [] { return new QuizForm; }, WindowChain::Role::Main);
    windowChain().setQuitHandler([] {});
    // A window that stays loaded, so closing the worksheet window does not end the (pretend) program.
    windowChain().registerWindow(QStringLiteral("Anchor"), [] { return new QWidget; });
    windowChain().load(QStringLiteral("Anchor"));
}

QuizForm *composeHidden(std::uint64_t seed)
{
    MemoryClipboard clipboard;
    MakeQuizForm::start({seed, &clipboard});
    return qobject_cast<QuizForm *>(windowChain().window(Window));
}

void closeWindow()
{
    windowChain().close(Window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// From the moment composition has returned (the window loaded hidden with both documents written; for a
// long sheet, its composition started beside the window) until the worksheet is painted on the screen:
// the 1 ms hand-off (for a long sheet, the wait for its start), showing the maximised window, laying out
// the visible part of the sheet and painting it. composition_ms + the time is the teacher's wait from the
// end of the wizard.
void handOffToPainted(benchmark::State &state, ActivityType type)
{
    prepare(type, int(state.range(0)));
    std::uint64_t seed = 1;
    double composition = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QuizForm *form = composeHidden(seed++);
        composition += clock.nsecsElapsed() / 1e9;
        if (!form) {
            state.SkipWithError("the worksheet window did not load");
            break;
        }
        PaintWatch watch;
        form->findChild<QAbstractScrollArea *>(QStringLiteral("QuizBox"))
            ->viewport()
            ->installEventFilter(&watch);

        clock.restart();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);

        closeWindow();
    }
    state.counters["composition_ms"] =
        benchmark::Counter(composition * 1000, benchmark::Counter::kAvgIterations);
}

void BM_HandOffToPaintedGcf(benchmark::State &state)
{
    handOffToPainted(state, ActivityType::GreatestCommonFactor);
}
void BM_HandOffToPaintedStrips(benchmark::State &state)
{
    handOffToPainted(state, ActivityType::FractionStrips);
}
void BM_HandOffToPaintedReducing(benchmark::State &state)
{
    handOffToPainted(state, ActivityType::ReducingFractions);
}
// From the wizard's default of 20 problems to the most a sheet holds: the largest should wait no more than
// ten times the smallest.
void handOffSizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(20)->Arg(100)->Arg(1000)->Arg(32767)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_HandOffToPaintedGcf)->Apply(handOffSizes);
BENCHMARK(BM_HandOffToPaintedStrips)->Apply(handOffSizes);
BENCHMARK(BM_HandOffToPaintedReducing)->Apply(handOffSizes);
// Adding fractions is a kind whose ranges hold 32,767 different problems.
void BM_HandOffToPaintedAdd(benchmark::State &state)
{
    handOffToPainted(state, ActivityType::FractionOperations);
}
BENCHMARK(BM_HandOffToPaintedAdd)->Apply(handOffSizes);
// Word problems take the longest to compose for each problem.
void BM_HandOffToPaintedWordProblems(benchmark::State &state)
{
    handOffToPainted(state, activityOfKind("word-problems"));
}
BENCHMARK(BM_HandOffToPaintedWordProblems)->Apply(handOffSizes);

// After the sheet first appears, until the whole of it is in the window and laid out: the longest the
// window's thread was away from its event loop (the longest wait any key or click could have had), seen
// by a 0 ms timer. The time is that of the whole sheet coming and being laid out, from the end of the
// wizard; sheet_in_ms, until it is in the window.
void stallAfterShown(benchmark::State &state, ActivityType type)
{
    prepare(type, int(state.range(0)));
    std::uint64_t seed = 1;
    double longest = 0;
    double sheetsIn = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QuizForm *form = composeHidden(seed++);
        if (!form) {
            state.SkipWithError("the worksheet window did not load");
            break;
        }
        PaintWatch watch;
        auto *view = form->findChild<QTextEdit *>(QStringLiteral("QuizBox"));
        view->viewport()->installEventFilter(&watch);
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

        QElapsedTimer gap;
        gap.start();
        double stall = 0;
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            stall = std::max(stall, gap.nsecsElapsed() / 1e9);
            gap.restart();
        });
        beat.start();
        double sheetIn = 0; // the whole sheet in the window, not yet laid out whole
        const auto whole = [&] {
            if (form->isMakingRest() || !qApp->findChildren<MakeQuizForm *>().isEmpty())
                return false;
            if (sheetIn == 0)
                sheetIn = clock.nsecsElapsed() / 1e9;
            const auto *own = qobject_cast<ParagraphLayout *>(view->document()->documentLayout());
            return !own || own->isComplete();
        };
        while (!whole())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the last beat
        beat.stop();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, stall);
        sheetsIn += sheetIn;
        closeWindow();
    }
    state.counters["longest_stall_ms"] = longest * 1000;
    state.counters["sheet_in_ms"] = benchmark::Counter(sheetsIn * 1000, benchmark::Counter::kAvgIterations);
}

void BM_StallAfterShownAdd(benchmark::State &state)
{
    stallAfterShown(state, ActivityType::FractionOperations);
}
BENCHMARK(BM_StallAfterShownAdd)->Apply(handOffSizes);

void pressKey(QWidget *widget, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// One keystroke in the name line at the top of a shown sheet that has been laid out to its end (as it is
// a moment after it is shown): the letter goes in, the sheet is laid out again and the change is painted.
// The time must not grow with the sheet's length. Each letter is taken out again, untimed.
void typeAtTop(benchmark::State &state, ActivityType type)
{
    prepare(type, int(state.range(0)));
    QuizForm *form = composeHidden(1);
    while (form && !form->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!form) {
        state.SkipWithError("the worksheet window did not load");
        return;
    }
    auto *view = form->findChild<QTextEdit *>(QStringLiteral("QuizBox"));
    view->setFocus();
    state.counters["paragraphs"] = view->document()->blockCount();
    // The whole sheet laid out, as it is a moment after it is shown.
    if (auto *own = qobject_cast<ParagraphLayout *>(view->document()->documentLayout())) {
        while (!own->isComplete())
            QCoreApplication::processEvents();
    } else {
        view->document()->documentLayout()->documentSize();
    }
    QTextCursor top(view->document());
    top.setPosition(4); // after "Name"
    view->setTextCursor(top);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        pressKey(view, Qt::Key_X, QStringLiteral("x"));
        QCoreApplication::processEvents(); // the view repaints the line
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        pressKey(view, Qt::Key_Backspace, {});
        QCoreApplication::processEvents();
    }
    if (view->document()->findBlockByNumber(0).text().left(5) != QLatin1String("Name_"))
        state.SkipWithError("the keystrokes did not go into the name line");
    closeWindow();
}

void BM_TypeAtTop(benchmark::State &state)
{
    typeAtTop(state, ActivityType::FractionStrips); // the most paragraphs per problem
}
void BM_TypeAtTopGcf(benchmark::State &state)
{
    typeAtTop(state, ActivityType::GreatestCommonFactor);
}
BENCHMARK(BM_TypeAtTop)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeAtTopGcf)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The longest wait for one key right after the sheet appears, while the rest of it is still being laid out
// in the background: Ctrl+End, Page Down, a letter typed, and the Answers toggle, each timed from the key
// (or the click) until it is handled and painted. Compare with the 100-problem sheet: no key may wait much
// longer on the largest.
void keyRightAfterShown(benchmark::State &state, ActivityType type, int which)
{
    prepare(type, int(state.range(0)));
    std::uint64_t seed = 1;
    double longest = 0;
    for (auto _ : state) {
        QuizForm *form = composeHidden(seed++);
        if (!form) {
            state.SkipWithError("the worksheet window did not load");
            break;
        }
        auto *view = form->findChild<QTextEdit *>(QStringLiteral("QuizBox"));
        PaintWatch watch;
        view->viewport()->installEventFilter(&watch);
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        view->setFocus();
        QElapsedTimer clock;
        clock.start();
        switch (which) {
        case 0: {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::sendEvent(view, &press);
            break;
        }
        case 1:
            pressKey(view, Qt::Key_PageDown, {});
            break;
        case 2:
            pressKey(view, Qt::Key_X, QStringLiteral("x"));
            break;
        default:
            if (auto *answers = form->findChild<QAction *>(QStringLiteral("AnswersButton")))
                answers->trigger();
            break;
        }
        watch.painted = false;
        QCoreApplication::processEvents();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
        form->markSaved({}, true);
        closeWindow();
    }
    state.counters["longest_ms"] = longest * 1000;
}

void BM_CtrlEndStrips(benchmark::State &state)
{
    keyRightAfterShown(state, ActivityType::FractionStrips, 0);
}
void BM_CtrlEndGcf(benchmark::State &state)
{
    keyRightAfterShown(state, ActivityType::GreatestCommonFactor, 0);
}
void BM_PageDownStrips(benchmark::State &state)
{
    keyRightAfterShown(state, ActivityType::FractionStrips, 1);
}
void BM_TypeRightAfterShownStrips(benchmark::State &state)
{
    keyRightAfterShown(state, ActivityType::FractionStrips, 2);
}
void BM_AnswersRightAfterShownStrips(benchmark::State &state)
{
    keyRightAfterShown(state, ActivityType::FractionStrips, 3);
}
void keySizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(100)->Arg(32767)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_CtrlEndStrips)->Apply(keySizes);
BENCHMARK(BM_CtrlEndGcf)->Apply(keySizes);
BENCHMARK(BM_PageDownStrips)->Apply(keySizes);
BENCHMARK(BM_TypeRightAfterShownStrips)->Apply(keySizes);
BENCHMARK(BM_AnswersRightAfterShownStrips)->Apply(keySizes);

// File > Save of a generated sheet (the worksheet and its answer key) and File > Open of the saved
// worksheet into the shown window, as the teacher waits for them.
void saveAndReopen(benchmark::State &state, ActivityType type)
{
    prepare(type, int(state.range(0)));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sheet.rtf"));
    QuizForm *form = composeHidden(1);
    while (form && !form->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!form) {
        state.SkipWithError("the worksheet window did not load");
        return;
    }
    // Every iteration starts from the generated sheet, not from one read back before.
    const std::unique_ptr<QTextDocument> generated(form->quizBox().document()->clone());
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const bool saved = form->quizBox().saveRtf(path) &&
                           form->answerBox().saveRtf(folder.filePath("sheet(Answer Key).rtf"));
        QString error;
        const bool opened = saved && form->loadWorksheet(path, &error);
        QCoreApplication::processEvents(); // the window repaints the opened sheet
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!opened) {
            state.SkipWithError(qPrintable(QStringLiteral("save or open failed: ") + error));
            break;
        }
        form->quizBox().setText({});
        QTextCursor(form->quizBox().document()).insertFragment(QTextDocumentFragment(generated.get()));
    }
    state.counters["file_kB"] = double(QFileInfo(path).size()) / 1024;
    closeWindow();
}

void BM_SaveAndReopenGcf(benchmark::State &state)
{
    saveAndReopen(state, ActivityType::GreatestCommonFactor);
}
void BM_SaveAndReopenStrips(benchmark::State &state)
{
    saveAndReopen(state, ActivityType::FractionStrips);
}
void BM_SaveAndReopenReducing(benchmark::State &state)
{
    saveAndReopen(state, ActivityType::ReducingFractions);
}
BENCHMARK(BM_SaveAndReopenGcf)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndReopenStrips)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndReopenReducing)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    QTemporaryDir programFolder; // the worksheets folder, should anything want it
    setProgramFolder(programFolder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    windowChain().reset();
    return 0;
}
