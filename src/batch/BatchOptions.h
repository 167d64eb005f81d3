#pragma once

#include "generation/ActivitySettings.h"
#include "platform/Paper.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tw::batch {

// One run of the batch tool, checked and complete: either worksheets to make or a file to convert.
struct BatchRequest {
    enum class Mode { Generate, Convert, Help };
    Mode mode = Mode::Generate;

    ActivitySettings settings;
    QString out;                       // the worksheet's file; the answer key goes beside it
    std::optional<std::uint64_t> seed; // reproducible output
    int versions = 0;                  // 0: one worksheet named `out`; N: out-1 ... out-N
    bool pdf = false;
    bool onePdf = false;        // with pdf: the worksheet and its key in one PDF file
    QString clipart;            // picture for the heading line, as the automatic clip art
    bool show = false;          // open the worksheet in the worksheet window too (`out` may then be empty)
    std::optional<Paper> paper; // the page of the RTF and PDF files; by default the printer's or the locale's

    QString convertIn;
    QString convertOut;
};

struct ParseResult {
    std::optional<BatchRequest> request;
    QString error; // set when request is empty
};

// Parses the arguments after the program name, applying the wizard's defaults and checks.
ParseResult parseArguments(const QStringList &arguments);

// One option as --help and the README's table describe it: "--count N" and what it does.
struct OptionHelp {
    QString syntax;
    QString text;
};
// Every option, the choices' from the catalogue with its defaults, limits and kinds.
QList<OptionHelp> optionHelp();
QString helpText();

// File names of the worksheet and its answer key. The key takes the worksheet's name less ".rtf" (in
// any letter case) followed by "(Answer Key).rtf"; a name without that extension is kept whole.
QString answerKeyPath(const QString &worksheetPath);
// The file of version `n` of a worksheet: "sheet.rtf" gives "sheet-2.rtf".
QString versionPath(const QString &worksheetPath, int n);
// The file of level `n` of a worksheet made at several levels: "sheet.rtf" gives "sheet-level2.rtf"; its
// key is that file's, "sheet-level2(Answer Key).rtf", and a key of all levels is the worksheet's own,
// "sheet(Answer Key).rtf".
QString levelPath(const QString &worksheetPath, int n);
// The PDF beside an RTF file: "sheet.rtf" gives "sheet.pdf".
QString pdfPath(const QString &rtfPath);

} // namespace tw::batch
