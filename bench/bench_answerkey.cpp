// The answer key's forms: a worksheet of 1,000 problems composed with its short key, its compact key, its
// worked key and both, for the kinds whose working is longest (adding mixed numbers over unlike
// denominators, comparing them, least common multiples). The worked key must stay a small multiple of the
// short one: compare the times of one kind across its forms.

#include "ComposeBench.h"

#include "generation/Activities.h"
#include "generation/AnswerKey.h"

using namespace tw;
using namespace tw::bench;

namespace {

enum Form { Short, Compact, Worked, Both };

ActivitySettings kindSettings(const char *kind)
{
    const BatchKind &batch = *batchKind(QString::fromLatin1(kind));
    ActivitySettings s = batch.startSettings();
    const std::array<int, 4> &ranges = batch.activity->ranges.boxes;
    s.numeratorMin = ranges[0];
    s.numeratorMax = ranges[1];
    s.denominatorMin = ranges[2];
    s.denominatorMax = std::int16_t(ranges[3]);
    s.heading = defaultHeading(s);
    s.blankName = s.blankDate = true;
    return s;
}

void composeKey(benchmark::State &state, ActivitySettings s)
{
    const auto form = Form(state.range(1));
    workedKeyChoice().setIn(s, form == Worked || form == Both ? 1 : 0);
    compactKeyChoice().setIn(s, form == Compact || form == Both ? 1 : 0);
    compose(state, s);
}

void BM_AddMixedNumbers(benchmark::State &state)
{
    ActivitySettings s = kindSettings("add");
    s.includeWholeNumbers = true;
    s.sameDenominators = false;
    composeKey(state, s);
}

void BM_CompareMixedNumbers(benchmark::State &state)
{
    ActivitySettings s = kindSettings("compare");
    s.includeWholeNumbers = true;
    s.includeImproper = true;
    composeKey(state, s);
}

void BM_Lcm(benchmark::State &state)
{
    composeKey(state, kindSettings("lcm"));
}

// Arguments: problems, then the form (0 short, 1 compact, 2 worked, 3 both).
void forms(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"problems", "form"});
    for (const int form : {Short, Compact, Worked, Both})
        b->Args({1000, form});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_AddMixedNumbers)->Apply(forms);
BENCHMARK(BM_CompareMixedNumbers)->Apply(forms);
BENCHMARK(BM_Lcm)->Apply(forms);

} // namespace

int main(int argc, char **argv)
{
    return tw::bench::runBenchmarks(argc, argv);
}
