// Stacked-fraction worksheets: composing large reducing and operations sheets (worksheet and answer key),
// and deciding whether settings admit a worksheet at all, which the wizard does while the teacher waits.

#include "generation/Composition.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace tw;

namespace {

ActivitySettings settingsFor(ActivityType type, int numMax, int denMax)
{
    ActivitySettings s;
    s.startPass(type);
    s.numeratorMin = 1;
    s.numeratorMax = numMax;
    s.denominatorMin = 1;
    s.denominatorMax = std::int16_t(denMax);
    s.heading = defaultHeading(s);
    s.blankName = s.blankDate = true;
    return s;
}

ActivitySettings reducing()
{
    return settingsFor(ActivityType::ReducingFractions, 100, 100);
}

// Adding and subtracting mixed numbers over unlike denominators: the largest set of accepted problems to
// enumerate, and the longest problems to lay out.
ActivitySettings addSubtract()
{
    ActivitySettings s = settingsFor(ActivityType::FractionOperations, 100, 100);
    s.operationFamily = QStringLiteral("Add");
    s.operation = BothOperations;
    s.bothOperations = true;
    s.enabledOperations = {false, true, true};
    s.includeImproper = true;
    s.includeWholeNumbers = true;
    return s;
}

// The wizard's defaults for addition.
ActivitySettings addition()
{
    ActivitySettings s = settingsFor(ActivityType::FractionOperations, 10, 10);
    s.operationFamily = QStringLiteral("Add");
    s.operation = Add;
    s.enabledOperations = {false, true};
    s.sameDenominators = true;
    return s;
}

void compose(benchmark::State &state, ActivitySettings settings)
{
    settings.questionCount = std::int16_t(state.range(0));
    AppSettings app;
    MemoryClipboard clipboard;
    Random random(1);
    for (auto _ : state) {
        ActivitySettings s = settings;
        RichTextDocument quiz(RichTextDocument::WorksheetBase);
        RichTextDocument answer(RichTextDocument::AnswerKeyBase);
        GenerationContext context{s, app, quiz, answer, clipboard, random, {}, {}};
        if (!composeWorksheet(context).complete)
            state.SkipWithError("the worksheet was not completed");
        benchmark::DoNotOptimize(quiz.document()->characterCount());
        benchmark::DoNotOptimize(answer.document()->characterCount());
    }
}

void BM_ComposeReducing(benchmark::State &state)
{
    compose(state, reducing());
}
void BM_ComposeAddition(benchmark::State &state)
{
    compose(state, addition());
}
void BM_ComposeAddSubtractMixed(benchmark::State &state)
{
    compose(state, addSubtract());
}
BENCHMARK(BM_ComposeReducing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeAddition)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeAddSubtractMixed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The slowest settings the wizard allows (ranges 0 to 100) for each check, feasible and not.
void feasibility(benchmark::State &state, const ActivitySettings &settings)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(checkFeasibility(settings));
}

void BM_FeasibilityReducing(benchmark::State &state)
{
    ActivitySettings s = reducing();
    s.numeratorMin = 0;
    s.includeImproper = true;
    feasibility(state, s);
}
void BM_FeasibilitySubtractProper(benchmark::State &state)
{
    ActivitySettings s = addSubtract();
    s.numeratorMin = 0;
    s.includeImproper = false;
    s.operation = Subtract;
    s.bothOperations = false;
    feasibility(state, s);
}
void BM_FeasibilityAddSubtractImproper(benchmark::State &state)
{
    ActivitySettings s = addSubtract();
    s.numeratorMin = 0;
    feasibility(state, s);
}
void BM_FeasibilityMultiplyDivide(benchmark::State &state)
{
    ActivitySettings s = settingsFor(ActivityType::FractionOperations, 100, 100);
    s.numeratorMin = 0;
    s.bothOperations = true;
    s.operation = BothOperations;
    s.enabledOperations = {false, false, false, true, true};
    s.includeImproper = true;
    feasibility(state, s);
}
void BM_FeasibilityCompare(benchmark::State &state)
{
    ActivitySettings s = settingsFor(ActivityType::GreaterLessThan, 100, 100);
    s.numeratorMin = 0;
    s.includeImproper = true;
    feasibility(state, s);
}
void BM_FeasibilityInfeasibleLcm(benchmark::State &state)
{
    ActivitySettings s = addSubtract();
    s.numeratorMin = 50;
    s.includeImproper = false;
    feasibility(state, s);
}
BENCHMARK(BM_FeasibilityReducing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeasibilitySubtractProper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeasibilityAddSubtractImproper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeasibilityMultiplyDivide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeasibilityCompare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeasibilityInfeasibleLcm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
