// Composition of fill-in, value-matching and fraction-strips worksheets with the wizard's ranges, both
// documents included.

#include "ComposeBench.h"

using namespace tw;
using namespace tw::bench;

namespace {

void composeSheet(benchmark::State &state, ActivityType type, bool option)
{
    ActivitySettings settings = settingsFor(type, 20, 20);
    if (type == ActivityType::FractionStrips)
        settings.studentsColorStrips = option;
    else
        settings.includeWholeNumbers = option;
    compose(state, settings);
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
    return tw::bench::runBenchmarks(argc, argv);
}
