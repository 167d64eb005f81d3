// Reading RTF into a formatted document: 1,000-problem worksheets as this program writes them, and the
// largest real-world sample when the shared corpus is there. BM_FontTableToPdf reads a file whose font
// table names thousands of fonts that are not installed, each used once, and prints it to PDF. Beside each,
// in the same run on the same file, `unrtf --text` (Debian package unrtf), which only extracts the text. More
// files can be named in TW_BENCH_RTF, separated by colons. Times are CPU time (ours: this process; unrtf: the
// child process), so that a busy machine does not blur the comparison.
//
//   build/bench/bench_rtfreader --benchmark_min_time=1

#include "ComposeBench.h"

#include "batch/BatchOptions.h"
#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "generation/WorksheetPage.h"
#include "platform/Clipboard.h"
#include "platform/PdfExport.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <map>

#include <sys/resource.h>
#include <time.h>

using namespace tw;

namespace {

struct Sample {
    QString name;
    QString path;
    QByteArray rtf;
};

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The worksheet of `kind` with `count` problems, as saved by the program.
Sample worksheet(const QString &kind, int count)
{
    const QString path = scratch().filePath(kind + QLatin1String(".rtf"));
    const auto parsed = batch::parseArguments(
        {"--activity", kind, "--count", QString::number(count), "--seed", "1", "--out", path});
    if (!parsed.request)
        return {kind, {}, {}};
    ActivitySettings settings = parsed.request->settings;
    settings.questionCount = bench::sheetSize(settings, count); // at most what the ranges hold
    AppSettings app;
    MemoryClipboard clipboard;
    Random random(1);
    RichTextDocument quiz(RichTextDocument::WorksheetBase);
    RichTextDocument answer(RichTextDocument::AnswerKeyBase);
    GenerationContext context{settings, app, quiz, answer, clipboard, random, {}};
    composeWorksheet(context);
    quiz.saveRtf(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return {kind, path, file.readAll()};
}

const Sample &sample(const QString &name)
{
    static std::map<QString, Sample> samples;
    auto it = samples.find(name);
    if (it != samples.end())
        return it->second;
    Sample s;
    if (QFileInfo(name).isAbsolute()) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            s = {QFileInfo(name).fileName(), name, file.readAll()};
    } else if (name == QLatin1String("corpus")) {
        // The largest sample of the shared corpus: a Word document of 1.9 MB.
        QStringList dirs{qEnvironmentVariable("TW_RTF_CORPUS"),
                         QStringLiteral(TW_SOURCE_DIR "/../shared/rtf-corpus"),
                         QStringLiteral("/work/shared/rtf-corpus")};
        for (const QString &dir : dirs) {
            const QString path = dir + QLatin1String("/striprtf/issue_29_bad.rtf");
            QFile file(path);
            if (!dir.isEmpty() && file.open(QIODevice::ReadOnly)) {
                s = {name, path, file.readAll()};
                break;
            }
        }
    } else {
        s = worksheet(name, name == QLatin1String("compare") ? 50 : 1000); // 50: the most compare allows
    }
    return samples.emplace(name, s).first->second;
}

double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// CPU time of the waited-for child processes so far.
double childSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void setCounters(benchmark::State &state, const Sample &s)
{
    state.SetBytesProcessed(qint64(state.iterations()) * s.rtf.size());
    state.counters["file_MB"] = double(s.rtf.size()) / 1e6;
}

void readIntoDocument(benchmark::State &state, const QString &name)
{
    const Sample &s = sample(name);
    if (s.rtf.size() < 10000) {
        state.SkipWithError("no sample: the corpus is missing or this build lacks the activity's generator");
        return;
    }
    for (auto _ : state) {
        QTextDocument document;
        QString error;
        const double start = processSeconds();
        if (!rtf::readRtf(s.rtf, document, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.SetIterationTime(processSeconds() - start);
        benchmark::DoNotOptimize(document.characterCount());
    }
    setCounters(state, s);
}

void unrtfText(benchmark::State &state, const QString &name)
{
    const Sample &s = sample(name);
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (s.rtf.size() < 10000 || unrtf.isEmpty()) {
        state.SkipWithError("no sample, or unrtf is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        const double start = childSeconds();
        process.start(unrtf, {QStringLiteral("--text"), s.path});
        process.waitForFinished(-1);
        state.SetIterationTime(childSeconds() - start);
    }
    setCounters(state, s);
}

// A file whose font table has `fonts` entries, each used for one word. The names are new in every run,
// so that no cache of an earlier run helps.
QByteArray manyFonts(int fonts, int run)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl";
    for (int i = 0; i < fonts; ++i)
        rtf += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 Font " + QByteArray::number(run) + "-" +
               QByteArray::number(i) + ";}";
    rtf += "}";
    for (int i = 0; i < fonts; ++i)
        rtf += "\\f" + QByteArray::number(i) + " word ";
    return rtf + "\\par}";
}

void fontTableToPdf(benchmark::State &state)
{
    const int fonts = int(state.range(0));
    static int run = 0;
    for (auto _ : state) {
        const QByteArray rtf = manyFonts(fonts, ++run);
        const double start = processSeconds();
        QTextDocument document;
        rtf::readRtf(rtf, document);
        QBuffer pdf;
        pdf.open(QBuffer::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setResolution(1200);
        writer.setPageLayout(pageLayoutOf(worksheetPage()));
        printDocument(document, writer);
        state.SetIterationTime(processSeconds() - start);
        state.counters["file_kB"] = double(rtf.size()) / 1e3;
    }
}

void registerAll()
{
    benchmark::RegisterBenchmark("BM_FontTableToPdf", fontTableToPdf)
        ->Arg(1000)
        ->Arg(3000)
        ->Arg(4000)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(2);
    QStringList names{"add-subtract", "multiply-divide", "reducing", "strips-write",
                      "strips-color", "compare",         "gcf",      "lcm",
                      "corpus"};
    names += qEnvironmentVariable("TW_BENCH_RTF").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &kind : names) {
        const std::string name = QFileInfo(kind).fileName().toStdString();
        benchmark::RegisterBenchmark(("BM_Read/" + name).c_str(),
                                     [kind](benchmark::State &state) { readIntoDocument(state, kind); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("BM_UnrtfText/" + name).c_str(),
                                     [kind](benchmark::State &state) { unrtfText(state, kind); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
