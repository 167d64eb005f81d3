// Saving a worksheet as PDF, per page, from a thousand problems to the most a sheet holds (the fewer that
// the kind's default ranges hold, for strips and common factors): the time per
// page (time_per_page, in seconds) must stay the same however long the sheet is. The worksheet is composed
// once per size, untimed; each iteration prints a copy of it to a PDF in memory, as File > Save as PDF does.

#include "ComposeBench.h"

#include "batch/BatchOptions.h"
#include "generation/WorksheetPage.h"
#include "platform/PdfExport.h"

#include <QBuffer>
#include <QPdfWriter>

using namespace tw;

namespace {

// The batch kind's sheet as its defaults make it.
void pdfPerPage(benchmark::State &state, const char *kind)
{
    const batch::ParseResult parsed =
        batch::parseArguments({QStringLiteral("--activity"), QLatin1String(kind), QStringLiteral("--count"),
                               QString::number(state.range(0)), QStringLiteral("--show")});
    if (!parsed.request) {
        state.SkipWithError(qPrintable(parsed.error));
        return;
    }
    ActivitySettings settings = parsed.request->settings;
    settings.questionCount = bench::sheetSize(settings, state.range(0));
    state.counters["problems"] = settings.questionCount;
    AppSettings app;
    MemoryClipboard clipboard;
    Random random(1);
    RichTextDocument quiz(RichTextDocument::WorksheetBase);
    RichTextDocument answer(RichTextDocument::AnswerKeyBase);
    GenerationContext context{settings, app, quiz, answer, clipboard, random, {}};
    if (!composeWorksheet(context).complete) {
        state.SkipWithError("the worksheet was not completed");
        return;
    }
    int pages = 0;
    for (auto _ : state) {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        QPdfWriter writer(&bytes);
        writer.setResolution(1200);
        writer.setPageLayout(pageLayoutOf(worksheetPage(QPageLayout::Portrait)));
        if (!printDocument(*quiz.document(), writer)) {
            state.SkipWithError("printing failed");
            break;
        }
        pages = int(bytes.data().count("/Type /Page\n"));
    }
    state.counters["pages"] = pages;
    state.counters["time_per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

void BM_PdfStrips(benchmark::State &state)
{
    pdfPerPage(state, "strips-write");
}
void BM_PdfAdd(benchmark::State &state)
{
    pdfPerPage(state, "add");
}
void BM_PdfGcf(benchmark::State &state)
{
    pdfPerPage(state, "gcf");
}

void sizes(benchmark::internal::Benchmark *bench)
{
    for (const int problems : {1000, 4000, 16000, 32767})
        bench->Arg(problems);
    bench->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK(BM_PdfStrips)->Apply(sizes);
BENCHMARK(BM_PdfAdd)->Apply(sizes);
BENCHMARK(BM_PdfGcf)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
