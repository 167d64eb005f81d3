#include "BatchRunner.h"

#include "generation/Composition.h"
#include "generation/Levels.h"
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

#include <memory>
#include <vector>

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
    const int levels = levelCount(request.settings);
    const bool oneKey = oneKeyForLevels(request.settings);

    const int count = std::max(1, request.versions);
    for (int v = 1; v <= count; ++v) {
        std::vector<std::unique_ptr<RichTextDocument>> quizzes;
        std::vector<std::unique_ptr<RichTextDocument>> answers;
        QList<LevelDocuments> documents;
        for (int k = 0; k < levels; ++k) {
            quizzes.push_back(std::make_unique<RichTextDocument>(RichTextDocument::WorksheetBase));
            answers.push_back(std::make_unique<RichTextDocument>(RichTextDocument::AnswerKeyBase));
            documents.append(LevelDocuments{quizzes.back().get(), answers.back().get()});
        }
        const CompositionResult result =
            composeWorksheetSet(request.settings, app, documents, clipboard, random);
        if (!result.complete) {
            err << QStringLiteral("The worksheet could not be completed: %1\n").arg(result.failure);
            return 2;
        }
        const QString path = request.versions > 0 ? versionPath(request.out, v) : request.out;
        // The files of the set: one worksheet and key, or each level's worksheet with its key or with the
        // one key of all levels, which takes the worksheet's own name.
        QList<SheetToSave> files;
        for (int k = 0; k < levels; ++k) {
            const QString sheetPath = levels > 1 ? levelPath(path, k + 1) : path;
            const bool keyHere = !oneKey || k == 0;
            files.append({quizzes[std::size_t(k)].get(), sheetPath,
                          keyHere ? answers[std::size_t(k)].get() : nullptr,
                          keyHere ? answerKeyPath(oneKey ? path : sheetPath) : QString()});
        }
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
        const WriteResult written = saveWorksheetSet(files);
        if (!written) {
            printExactly(err,
                         QStringLiteral("Cannot write \"%1\": %2\n").arg(written.failedPath, written.error));
            return 1;
        }
        for (const SheetToSave &file : files)
            printExactly(out, file.sheetPath + QLatin1Char('\n'));
        for (const SheetToSave &file : files)
            if (file.key)
                printExactly(out, file.keyPath + QLatin1Char('\n'));
        if (!request.pdf)
            continue;
        if (request.onePdf) {
            // Each worksheet with its key in one file; with one key of all levels, every level and the key.
            QList<QList<PdfPart>> parts;
            QStringList targets;
            for (const SheetToSave &file : files) {
                if (!oneKey || parts.isEmpty()) {
                    parts.append(QList<PdfPart>{});
                    targets << pdfPath(oneKey ? path : file.sheetPath);
                }
                parts.last().append({file.sheet->document(), file.sheet->page()});
                if (!oneKey && file.key)
                    parts.last().append({file.key->document(), file.key->page()});
            }
            if (oneKey)
                parts.last().append({files.first().key->document(), files.first().key->page()});
            for (qsizetype k = 0; k < parts.size(); ++k) {
                const QList<PdfPart> &both = parts[k];
                const auto writeBoth = [&both](const QString &target, QString *error) {
                    return writePdf(both, target, error);
                };
                if (!writeFile(targets[k], writeBoth, out, err))
                    return 1;
            }
            continue;
        }
        for (const SheetToSave &file : files)
            if (!savePdf(*quizzes[std::size_t(&file - files.data())], pdfPath(file.sheetPath),
                         file.sheet->page(), out, err))
                return 1;
        for (const SheetToSave &file : files)
            if (file.key && !savePdf(*answers[std::size_t(&file - files.data())], pdfPath(file.keyPath),
                                     file.key->page(), out, err))
                return 1;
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
    // The file keeps the paper it names, unless --paper says otherwise.
    if (request.paper) {
        const PageSetup page = document.page();
        document.setPage(PageSetup{*request.paper, page.margins, page.orientation});
    }
    const QString suffix = QFileInfo(request.convertOut).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return savePdf(document, request.convertOut, document.page(), out, err) ? 0 : 1;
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
