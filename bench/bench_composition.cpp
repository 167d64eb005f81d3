// Composition of whole worksheets and the document's per-character writing, the two costs a teacher waits
// for.

#include "ComposeBench.h"

#include "generation/WorksheetPage.h"
#include "platform/rtf/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <chrono>

using namespace tw;
using namespace tw::bench;

namespace {

void composeSheet(benchmark::State &state, ActivityType type)
{
    compose(state, settingsFor(type, 100, 100));
    // Seconds per problem, shown in the time unit of the benchmark: comparable across problem counts.
    state.counters["per_problem"] =
        benchmark::Counter(double(state.counters["problems"].value),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ComposeGcf(benchmark::State &state)
{
    composeSheet(state, ActivityType::GreatestCommonFactor);
}
void BM_ComposeLcm(benchmark::State &state)
{
    composeSheet(state, ActivityType::LeastCommonMultiple);
}
BENCHMARK(BM_ComposeGcf)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeLcm)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// An adding sheet as the batch tool's "add" makes it: stacked fractions, three to a band, every band a few
// canvas rows of short underlined and lowered runs. BuildDocument is the composition into the two documents,
// WriteRtf the writing of both as RTF, the two steps of making a sheet's files; the first must stay within a
// small multiple of the second.
ActivitySettings operationsSheet()
{
    // Numbers to 100: the tool's default ranges hold only 204 different problems.
    ActivitySettings s = settingsFor(ActivityType::FractionOperations, 100, 100);
    s.operationFamily = QStringLiteral("Add");
    s.operation = Add;
    s.enabledOperations[Add] = true;
    s.sameDenominators = true;
    return s;
}

void BM_BuildDocument(benchmark::State &state)
{
    compose(state, operationsSheet());
}
BENCHMARK(BM_BuildDocument)->Arg(10000)->Unit(benchmark::kMillisecond);

// The adding sheet and its key composed once, for the benchmarks that work on finished documents.
struct ComposedSheet {
    RichTextDocument quiz{RichTextDocument::WorksheetBase};
    RichTextDocument answer{RichTextDocument::AnswerKeyBase};

    explicit ComposedSheet(benchmark::State &state)
    {
        ActivitySettings s = operationsSheet();
        s.questionCount = std::int16_t(state.range(0));
        AppSettings app;
        MemoryClipboard clipboard;
        Random random(1);
        GenerationContext context{s, app, quiz, answer, clipboard, random, {}};
        if (!composeWorksheet(context).complete)
            state.SkipWithError("the worksheet was not completed");
    }
};

void BM_WriteRtf(benchmark::State &state)
{
    const ComposedSheet composed(state);
    const QTextDocument &sheet = *composed.quiz.document();
    const QTextDocument &key = *composed.answer.document();
    for (auto _ : state) {
        const QByteArray a = rtf::writeRtf(sheet, worksheetPage());
        const QByteArray b = rtf::writeRtf(key, worksheetPage());
        benchmark::DoNotOptimize(a.constData());
        benchmark::DoNotOptimize(b.constData());
    }
}
BENCHMARK(BM_WriteRtf)->Arg(10000)->Unit(benchmark::kMillisecond);

// The documents of BuildDocument copied piece by piece into fresh ones, one insertText per fragment and one
// insertBlock per paragraph: what QTextDocument itself costs for that content, the floor under BuildDocument.
void copyInto(const QTextDocument &from, QTextDocument &to)
{
    QTextCursor into(&to);
    into.beginEditBlock();
    bool first = true;
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
        if (first) {
            into.setBlockFormat(block.blockFormat());
            first = false;
        } else {
            into.insertBlock(block.blockFormat(), block.charFormat());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
            into.insertText(it.fragment().text(), it.fragment().charFormat());
    }
    into.endEditBlock();
}

void BM_CopyDocument(benchmark::State &state)
{
    const ComposedSheet composed(state);
    const QTextDocument &sheet = *composed.quiz.document();
    const QTextDocument &key = *composed.answer.document();
    int fragments = 0;
    for (const QTextDocument *d : {&sheet, &key})
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                ++fragments;
    state.counters["fragments"] = fragments;
    state.counters["blocks"] = sheet.blockCount() + key.blockCount();
    for (auto _ : state) {
        QTextDocument a;
        a.setUndoRedoEnabled(false);
        QTextDocument b;
        b.setUndoRedoEnabled(false);
        copyInto(sheet, a);
        copyInto(key, b);
        benchmark::DoNotOptimize(a.characterCount());
    }
}
BENCHMARK(BM_CopyDocument)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same documents' runs taken out beforehand, with the formats the documents hold, and inserted into fresh
// documents: what QTextDocument costs for this content when nothing else is done, neither composing nor
// reading a source. No way of building these documents through QTextCursor can be faster.
struct Run {
    QString text; // empty for a paragraph: the first one's format, or a break before each further one
    QTextCharFormat charFormat;
    QTextBlockFormat blockFormat;
};

std::vector<Run> runsOf(const QTextDocument &from)
{
    std::vector<Run> runs;
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
        runs.push_back({QString(), block.charFormat(), block.blockFormat()});
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().text(), it.fragment().charFormat(), {}});
    }
    return runs;
}

void BM_InsertRuns(benchmark::State &state)
{
    const ComposedSheet composed(state);
    const QTextDocument &sheet = *composed.quiz.document();
    const QTextDocument &key = *composed.answer.document();
    const std::vector<Run> sheetRuns = runsOf(sheet);
    const std::vector<Run> keyRuns = runsOf(key);
    state.counters["runs"] = double(sheetRuns.size() + keyRuns.size());
    for (auto _ : state) {
        QTextDocument a;
        a.setUndoRedoEnabled(false);
        QTextDocument b;
        b.setUndoRedoEnabled(false);
        for (const auto &[runs, document] : {std::pair{&sheetRuns, &a}, std::pair{&keyRuns, &b}}) {
            QTextCursor into(document);
            into.beginEditBlock();
            into.setBlockFormat(runs->front().blockFormat);
            for (auto run = runs->begin() + 1; run != runs->end(); ++run) {
                if (run->text.isEmpty())
                    into.insertBlock(run->blockFormat, run->charFormat);
                else
                    into.insertText(run->text, run->charFormat);
            }
            into.endEditBlock();
        }
        benchmark::DoNotOptimize(a.characterCount());
        benchmark::DoNotOptimize(b.characterCount());
    }
}
BENCHMARK(BM_InsertRuns)->Arg(10000)->Unit(benchmark::kMillisecond);

// The flush pattern: one character at a time with underline and baseline set before each, 80-character
// paragraphs, a lowered "=" and an underlined numerator now and then. The counters give the time of the first
// and the last tenth of the writes, which must be alike whatever the document's length.
void BM_DocumentFlushPattern(benchmark::State &state)
{
    const int characters = int(state.range(0));
    double firstTenth = 0;
    double lastTenth = 0;
    for (auto _ : state) {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        RichTextDocument::Batch batch(doc);
        const int tenth = characters / 10;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < characters; ++i) {
            const int column = i % 80;
            doc.setUnderline(column >= 10 && column < 14);
            doc.setBaselineOffset(column == 16 ? -80 : 0);
            const char16_t c = column == 16 ? u'=' : u'0' + char16_t(column % 10);
            doc.insertText(QStringView(&c, 1));
            if (column == 79)
                doc.insertText(u"\n");
            if (i + 1 == tenth) {
                firstTenth += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            } else if (i + 1 == characters - tenth) {
                start = std::chrono::steady_clock::now();
            }
        }
        lastTenth += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(doc.endPosition());
    }
    state.counters["last_over_first_tenth"] = lastTenth / firstTenth;
}
BENCHMARK(BM_DocumentFlushPattern)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return tw::bench::runBenchmarks(argc, argv);
}
