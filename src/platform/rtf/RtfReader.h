#pragma once

#include "platform/Paper.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;

namespace tw::rtf {

// What a file may hold before it is refused: well above the largest worksheet the program makes (32,767
// problems of mixed numbers: about 14 MB of RTF) and below what would exhaust memory.
struct ReadLimits {
    qsizetype inputBytes = 256 * 1024 * 1024;
    int groupDepth = 1000;
    int fonts = 4096;
    int colors = 4096;
    int formats = 100'000; // distinct character formats, and distinct paragraph formats
    qsizetype pictureBytes = 64 * 1024 * 1024;
    qsizetype pictures = 2000;
    qsizetype characters = 64'000'000;
    qsizetype paragraphs = 1'000'000;
    qsizetype formatRuns = 8'000'000; // stretches of text of one format
    qsizetype tableCells = 2'000'000; // places in the grids of all tables together
    // Qt lays a paragraph out whole: this many characters take a good part of a second and 100 MB.
    // Worksheet paragraphs are rows of under a hundred characters.
    qsizetype paragraphCharacters = 2'000'000;
};

// The page set-up a file names (\paperw, \paperh, \margl, ..., \landscape, or the section's forms), in
// twips, as far as it names one.
struct FilePage {
    std::optional<int> width, height;
    std::optional<int> left, right, top, bottom;
    bool landscape = false;

    bool named() const { return width || height || left || right || top || bottom || landscape; }
};

// The page a document read with `page` keeps: A4 or Letter as the file's paper size says (in either
// orientation), across when it says \landscape or is wider than high, and its margins (the RTF
// defaults where it names the page without them). What it does not name, or names beyond these (another
// paper, margins that leave no room), comes from `fallback`.
PageSetup pageSetupOf(const FilePage &page, const PageSetup &fallback);

// Whether the first bytes of a file (a kilobyte is plenty) start an RTF document, so that anything else is
// refused before the rest is read. When they do not, `error` says so as readRtf would.
constexpr qsizetype SignatureBytes = 1024;
bool startsLikeRtf(const QByteArray &head, QString *error = nullptr);

// Replaces the content of `document` by the RTF in `data`. Input is untrusted: on any failure (not RTF,
// too large) the document is left exactly as it was, false is returned and `error` says why.
//
// Damage that Word and LibreOffice read past is read past here too: groups nested beyond the limit are
// read with the formatting of the deepest group kept, numbers beyond 32 bits are clamped, over-long control
// words are skipped. A file that ends early (a missing closing brace, binary data cut short) is read as
// far as it goes; `warning` then says so, for the user to see, and is empty otherwise.
bool readRtf(const QByteArray &data, QTextDocument &document, QString *error = nullptr,
             QString *warning = nullptr);
bool readRtf(const QByteArray &data, QTextDocument &document, QString *error, QString *warning,
             const ReadLimits &limits);
// readRtf that also gives the page the file names.
bool readRtf(const QByteArray &data, QTextDocument &document, FilePage &page, QString *error = nullptr,
             QString *warning = nullptr);

// The warning for a file that ends early.
QString endsEarlyWarning();

} // namespace tw::rtf
