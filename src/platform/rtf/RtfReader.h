#pragma once

#include <QByteArray>
#include <QString>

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

// The warning for a file that ends early.
QString endsEarlyWarning();

} // namespace tw::rtf
