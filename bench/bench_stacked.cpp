// Stacked-fraction worksheets: composing large reducing and operations sheets (worksheet and answer key),
// and deciding whether settings admit a worksheet at all, which the wizard does while the teacher waits.

#include "ComposeBench.h"

#include "generation/Feasibility.h"

using namespace tw;
using namespace tw::bench;

namespace {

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
// The defaults hold 204 different problems: the whole set.
BENCHMARK(BM_ComposeAddition)->Arg(20)->Arg(204)->Unit(benchmark::kMillisecond);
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
    return tw::bench::runBenchmarks(argc, argv);
}
