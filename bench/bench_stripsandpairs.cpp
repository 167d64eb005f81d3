// Composition of fill-in, value-matching and fraction-strips worksheets with the wizard's ranges, both
// documents included.

#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace tw;

namespace {

void composeSheet(benchmark::State &state, ActivityType type, bool option)
{
    ActivitySettings settings;
    settings.startPass(type);
    settings.numeratorMin = 1;
    settings.numeratorMax = 20;
    settings.denominatorMin = 1;
    settings.denominatorMax = 20;
    settings.questionCount = std::int16_t(state.range(0));
    if (type == ActivityType::FractionStrips)
        settings.studentsColorStrips = option;
    else
        settings.includeWholeNumbers = option;
    settings.heading = defaultHeading(settings);
    settings.blankName = settings.blankDate = true;
    AppSettings app;
    MemoryClipboard clipboard;
    Random random(1);
    for (auto _ : state) {
        RichTextDocument quiz(RichTextDocument::WorksheetBase);
        RichTextDocument answer(RichTextDocument::AnswerKeyBase);
        GenerationContext context{settings, app, quiz, answer, clipboard, random, {}, {}};
        if (!composeWorksheet(context).complete)
            state.SkipWithError("composition failed");
        benchmark::DoNotOptimize(quiz.document()->characterCount());
        benchmark::DoNotOptimize(answer.document()->characterCount());
    }
}

void BM_ComposeFillIn(benchmark::State &state)
{
    composeSheet(state, ActivityType::FractionFillIn, false);
}
void BM_ComposeFillInWholeNumbers(benchmark::State &state)
{
    composeSheet(state, ActivityType::FractionFillIn, true);
}
void BM_ComposeMatching(benchmark::State &state)
{
    composeSheet(state, ActivityType::ValueMatching, false);
}
void BM_ComposeMatchingWholeNumbers(benchmark::State &state)
{
    composeSheet(state, ActivityType::ValueMatching, true);
}
void BM_ComposeStripsWrite(benchmark::State &state)
{
    composeSheet(state, ActivityType::FractionStrips, false);
}
void BM_ComposeStripsColor(benchmark::State &state)
{
    composeSheet(state, ActivityType::FractionStrips, true);
}
// 25 is the most these two activities allow; with the wizard's ranges it takes 25 of the 32 values there are.
BENCHMARK(BM_ComposeFillIn)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeFillInWholeNumbers)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeMatching)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeMatchingWholeNumbers)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStripsWrite)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStripsColor)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
