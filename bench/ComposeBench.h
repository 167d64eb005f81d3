#pragma once

// What the composition benchmarks share: wizard-like settings, one composed worksheet and answer key per
// iteration, and a main on the offscreen platform.

#include "generation/Composition.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace tw::bench {

// Settings as the wizard leaves them for `type`, numbers from 1 to the maxima, with a heading and the name
// and date blanks.
inline ActivitySettings settingsFor(ActivityType type, int numMax, int denMax)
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

// `wanted` problems, or as many as the settings' ranges hold when they hold fewer (a sheet shows each
// problem once): the largest count the activity's check accepts.
inline std::int16_t sheetSize(ActivitySettings settings, std::int64_t wanted)
{
    std::int64_t low = 1;
    std::int64_t high = std::min<std::int64_t>(wanted, 32767);
    while (low < high) {
        const std::int64_t middle = (low + high + 1) / 2;
        settings.questionCount = std::int16_t(middle);
        if (checkFeasibility(settings))
            high = middle - 1;
        else
            low = middle;
    }
    return std::int16_t(low);
}

// Composes worksheet and answer key from fresh documents in every iteration, with state.range(0) problems
// (or the most the ranges hold, counted as "problems").
inline void compose(benchmark::State &state, ActivitySettings settings)
{
    settings.questionCount = sheetSize(settings, state.range(0));
    state.counters["problems"] = settings.questionCount;
    AppSettings app;
    MemoryClipboard clipboard;
    Random random(1);
    for (auto _ : state) {
        ActivitySettings s = settings;
        RichTextDocument quiz(RichTextDocument::WorksheetBase);
        RichTextDocument answer(RichTextDocument::AnswerKeyBase);
        GenerationContext context{s, app, quiz, answer, clipboard, random, {}};
        if (!composeWorksheet(context).complete)
            state.SkipWithError("the worksheet was not completed");
        benchmark::DoNotOptimize(quiz.document()->characterCount());
        benchmark::DoNotOptimize(answer.document()->characterCount());
    }
}

inline int runBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

} // namespace tw::bench
