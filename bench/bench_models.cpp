// Sheets of fraction models against a sheet of text problems: composing a worksheet of 100 models and its
// key (every model drawn twice, as a metafile, and put into the documents as a picture) beside composing a
// reducing sheet of 100 problems, and the bytes each model adds to the worksheet's RTF file.

#include "ComposeBench.h"

#include "generation/Activities.h"
#include "generation/FractionModels.h"
#include "generation/WorksheetPage.h"
#include "platform/rtf/RtfWriter.h"

using namespace tw;
using namespace tw::bench;

namespace {

ActivitySettings modelSettings(const char *key, QList<std::pair<QString, int>> choices, int nMin, int nMax,
                               int dMin, int dMax)
{
    ActivitySettings s;
    s.startPass(activityNamed(QString::fromLatin1(key))->type);
    for (const auto &[name, value] : choices)
        s.choices.insert(name, value);
    s.numeratorMin = nMin;
    s.numeratorMax = nMax;
    s.denominatorMin = dMin;
    s.denominatorMax = std::int16_t(dMax);
    s.heading = defaultHeading(s);
    s.blankName = s.blankDate = true;
    return s;
}

// The worksheet's RTF file with `count` problems.
qsizetype rtfBytes(ActivitySettings s, int count)
{
    s.questionCount = std::int16_t(count);
    AppSettings app;
    MemoryClipboard clipboard;
    Random random(1);
    RichTextDocument quiz(RichTextDocument::WorksheetBase);
    RichTextDocument answer(RichTextDocument::AnswerKeyBase);
    GenerationContext context{s, app, quiz, answer, clipboard, random, {}};
    composeWorksheet(context);
    return rtf::writeRtf(*quiz.document(), worksheetPage()).size();
}

void composeModels(benchmark::State &state, const ActivitySettings &settings, int picturesEach = 1)
{
    compose(state, settings);
    const int count = int(state.range(0));
    state.counters["rtf_bytes_per_model"] =
        double(rtfBytes(settings, count) - rtfBytes(settings, 0)) / (count * picturesEach);
}

void BM_ComposeReducing(benchmark::State &state)
{
    compose(state, settingsFor(ActivityType::ReducingFractions, 100, 100));
}
void BM_ComposeModelsMixed(benchmark::State &state)
{
    composeModels(state, modelSettings("fraction-models", {{"models", 4}}, 1, 12, 2, 13));
}
void BM_ComposeCircles(benchmark::State &state)
{
    composeModels(state, modelSettings("fraction-models", {{"models", 1}}, 1, 20, 2, 20));
}
void BM_ComposeBars(benchmark::State &state)
{
    composeModels(state, modelSettings("fraction-models", {{"models", 2}}, 1, 20, 2, 20));
}
void BM_ComposeSets(benchmark::State &state)
{
    composeModels(state, modelSettings("fraction-models", {{"models", 3}}, 1, 20, 2, 20));
}
void BM_ComposeNumberLines(benchmark::State &state)
{
    composeModels(state, modelSettings("number-lines", {}, 1, 20, 2, 20));
}
void BM_ComposeEqualFractions(benchmark::State &state)
{
    composeModels(state, modelSettings("equivalent-models", {{"equivalentModels", 4}}, 0, 20, 0, 20), 2);
}
void BM_ComposeAreaModels(benchmark::State &state)
{
    composeModels(state, modelSettings("area-models", {}, 1, 10, 2, 11));
}

BENCHMARK(BM_ComposeReducing)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeModelsMixed)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeCircles)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeBars)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeSets)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeNumberLines)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeEqualFractions)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeAreaModels)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
