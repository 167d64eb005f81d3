// RTF writing speed, in bytes of RTF written per second, on the two kinds of document the program saves:
// a long composed worksheet with its answer key, and canvas bands full of short underlined and lowered runs.

#include "generation/ActivitySettings.h"
#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "generation/WorksheetPage.h"
#include "platform/Clipboard.h"
#include "platform/Fonts.h"
#include "platform/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

void writeBoth(benchmark::State &state, const tw::RichTextDocument &first, const tw::RichTextDocument &second)
{
    const QTextDocument &a = *first.document();
    const QTextDocument &b = *second.document();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray x = tw::rtf::writeRtf(a, tw::worksheetPage());
        const QByteArray y = tw::rtf::writeRtf(b, tw::worksheetPage());
        bytes += x.size() + y.size();
        benchmark::DoNotOptimize(x.constData());
        benchmark::DoNotOptimize(y.constData());
    }
    state.SetBytesProcessed(bytes);
    state.counters["rtf_bytes"] = double(bytes) / double(state.iterations());
}

void BM_WriteGcfWorksheet(benchmark::State &state)
{
    tw::ActivitySettings settings;
    settings.startPass(tw::ActivityType::GreatestCommonFactor);
    settings.numeratorMin = 1;
    settings.numeratorMax = 100;
    settings.questionCount = std::int16_t(state.range(0));
    settings.heading = QStringLiteral("Greatest Common Factor Worksheet");
    settings.blankName = settings.blankDate = true;
    tw::AppSettings app;
    tw::RichTextDocument quiz(tw::RichTextDocument::WorksheetBase);
    tw::RichTextDocument answer(tw::RichTextDocument::AnswerKeyBase);
    tw::MemoryClipboard clipboard;
    tw::Random random(1);
    tw::GenerationContext context{settings, app, quiz, answer, clipboard, random, {}};
    tw::composeWorksheet(context);
    writeBoth(state, quiz, answer);
}
BENCHMARK(BM_WriteGcfWorksheet)->Arg(1000)->Unit(benchmark::kMillisecond);

// Stacked fractions as the canvas writes them: every few cells the underline or the lowering changes.
void BM_WriteCanvasRuns(benchmark::State &state)
{
    tw::RichTextDocument quiz(tw::RichTextDocument::WorksheetBase);
    tw::RichTextDocument strips(tw::RichTextDocument::WorksheetBase);
    {
        tw::RichTextDocument::Batch batch(quiz);
        quiz.setFontName(QStringLiteral("Courier New"));
        quiz.setFontSize(11);
        quiz.setBold(true);
        const QString line =
            QStringLiteral("  1)  _3_  +  _1_  =            2)  _12_  -  _5_  =            ");
        for (int row = 0; row < state.range(0); ++row) {
            for (int c = 0; c < 85; ++c) {
                const QChar ch = line[c % line.size()];
                quiz.setUnderline(ch == u'_' || ch.isDigit());
                quiz.setBaselineOffset(ch == u'+' || ch == u'-' || ch == u'=' ? -80 : 0);
                quiz.insertText(QStringView(&ch, 1));
            }
            quiz.insertText(u"\n");
        }
    }
    {
        tw::RichTextDocument::Batch batch(strips);
        strips.setFontName(QStringLiteral("Terminal"));
        const QString strip =
            QString::fromUtf16(u"      \u2502\u25a0\u2502\u25a0\u2502\u25a0\u2502 \u2502 \u2502 \u2502");
        for (int row = 0; row < state.range(0); ++row) {
            strips.setUnderline(row % 2 == 1);
            strips.insertText(strip);
            strips.insertText(u"\n");
        }
    }
    writeBoth(state, quiz, strips);
}
BENCHMARK(BM_WriteCanvasRuns)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    tw::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
