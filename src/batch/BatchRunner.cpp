#include "BatchRunner.h"

#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "generation/WorksheetPage.h"
#include "generation/WorksheetPair.h"
#include "platform/ArgumentFiles.h"
#include "platform/Clipboard.h"
#include "platform/PdfExport.h"
#include "platform/SafeWrite.h"
#include "platform/pictures/Picture.h"

#include <QFileInfo>
#include <QTextDocument>

namespace tw::batch {

namespace {

// Writes one file under the very name it was given, and lists it on `out` or says on `err` why not.
bool writeFile(const QString &path, const ArgumentFile::Writer &write, QTextStream &out, QTextStream &err)
{
    QString error;
    if (!ArgumentFile(path).write(write, &error)) {
        printExactly(err, QStringLiteral("Cannot write \"%1\": %2\n").arg(path, error));
        return false;
    }
    printExactly(out, path + QLatin1Char('\n'));
    return true;
}

bool save(const RichTextDocument &document, const QString &path, QTextStream &out, QTextStream &err)
{
    return writeFile(
        path, [&](const QString &target, QString *error) { return document.saveRtf(target, error); }, out,
        err);
}

// The documents are not needed once their PDF is written: they are printed themselves, not copied first.
bool savePdf(RichTextDocument &document, const QString &path, const PageSetup &page, QTextStream &out,
             QTextStream &err)
{
    return writeFile(
        path,
        [&](const QString &target, QString *error) {
            return writeSpentPdf(*document.document(), target, page, error);
        },
        out, err);
}

int generate(const BatchRequest &request, QTextStream &out, QTextStream &err)
{
    Random random = request.seed ? Random(*request.seed) : Random();
    AppSettings app;
    ArgumentFile clipart(request.clipart);
    if (!request.clipart.isEmpty()) {
        app.autoClipartEnabled = true;
        app.autoClipartPath = clipart.readablePath().value_or(request.clipart);
    }
    MemoryClipboard clipboard;

    const int count = std::max(1, request.versions);
    for (int v = 1; v <= count; ++v) {
        RichTextDocument quiz(RichTextDocument::WorksheetBase);
        RichTextDocument answer(RichTextDocument::AnswerKeyBase);
        ActivitySettings settings = request.settings; // generators may write into it
        GenerationContext context{settings, app, quiz, answer, clipboard, random, {}};
        const CompositionResult result = composeWorksheet(context);
        if (!result.complete) {
            err << QStringLiteral("The worksheet could not be completed: %1\n").arg(result.failure);
            return 2;
        }
        const QString path = request.versions > 0 ? versionPath(request.out, v) : request.out;
        const QString keyPath = answerKeyPath(path);
        // Another run writing the same worksheet finishes its files first: never a mix of the two runs'.
        const WriteLock lock(path, std::chrono::minutes(10), [&] {
            printExactly(err, QStringLiteral("tallyworks-batch: waiting for another program that is writing "
                                             "\"%1\"...\n")
                                  .arg(path));
        });
        if (!lock.isHeld()) {
            printExactly(err, QStringLiteral("Cannot write \"%1\": %2\n").arg(path, lock.error()));
            return 1;
        }
        const WriteResult pair = saveWorksheetPair(quiz, answer, path, keyPath);
        if (!pair) {
            printExactly(err, QStringLiteral("Cannot write \"%1\": %2\n").arg(pair.failedPath, pair.error));
            return 1;
        }
        printExactly(out, path + QLatin1Char('\n') + keyPath + QLatin1Char('\n'));
        if (request.pdf && request.onePdf) {
            const QList<PdfPart> both{{quiz.document(), worksheetPage()},
                                      {answer.document(), worksheetPage(QPageLayout::Landscape)}};
            const auto writeBoth = [&both](const QString &target, QString *error) {
                return writePdf(both, target, error);
            };
            if (!writeFile(pdfPath(path), writeBoth, out, err))
                return 1;
        } else if (request.pdf &&
                   (!savePdf(quiz, pdfPath(path), worksheetPage(), out, err) ||
                    !savePdf(answer, pdfPath(keyPath), worksheetPage(QPageLayout::Landscape), out, err))) {
            return 1;
        }
    }
    return 0;
}

int convert(const BatchRequest &request, QTextStream &out, QTextStream &err)
{
    RichTextDocument document(RichTextDocument::WorksheetBase);
    QString error;
    QString warning;
    ArgumentFile in(request.convertIn);
    const std::optional<QString> inPath = in.readablePath(&error);
    if (!inPath || !document.loadRtf(*inPath, &error, &warning)) {
        printExactly(err, QStringLiteral("Cannot read \"%1\": %2\n").arg(request.convertIn, error));
        return 2;
    }
    // What could be read is converted; the warning says that it is not the whole file.
    if (!warning.isEmpty())
        printExactly(err, QStringLiteral("\"%1\": %2\n").arg(request.convertIn, warning));
    const QString suffix = QFileInfo(request.convertOut).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return savePdf(document, request.convertOut, worksheetPage(), out, err) ? 0 : 1;
    if (suffix == QLatin1String("rtf"))
        return save(document, request.convertOut, out, err) ? 0 : 1;

    QString text = document.text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar::LineSeparator, QLatin1Char('\n')); // a line break inside a paragraph (RTF \line)
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();
    const auto writeText = [&bytes](const QString &target, QString *error) {
        const WriteResult written = writeFileSafely(target, bytes);
        if (!written)
            *error = written.error;
        return written.ok;
    };
    return writeFile(request.convertOut, writeText, out, err) ? 0 : 1;
}

} // namespace

void printExactly(QTextStream &stream, const QString &text)
{
    QIODevice *device = stream.device();
    if (!device) {
        stream << argumentAsText(text);
        return;
    }
    stream.flush();
    device->write(bytesOfArgument(text));
}

int checkClipart(const BatchRequest &request, QTextStream &err)
{
    if (request.clipart.isEmpty())
        return 0;
    ArgumentFile clipart(request.clipart);
    QString reason;
    const auto path = clipart.readablePath(&reason);
    if (path && Picture::fromFile(*path, &reason))
        return 0;
    printExactly(err, QStringLiteral("tallyworks-batch: --clipart: the picture \"%1\" cannot be used: %2.\n")
                          .arg(request.clipart, reason));
    return 2;
}

int runBatch(const BatchRequest &request, QTextStream &out, QTextStream &err)
{
    if (request.paper)
        setWorksheetPaper(*request.paper);
    switch (request.mode) {
    case BatchRequest::Mode::Help:
        out << helpText();
        return 0;
    case BatchRequest::Mode::Convert:
        return convert(request, out, err);
    case BatchRequest::Mode::Generate:
        break;
    }
    return generate(request, out, err);
}

} // namespace tw::batch
