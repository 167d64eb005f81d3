#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace tw::rtf {

// What a file may hold before it is refused. Far above any worksheet (a 1,000-problem sheet has about a
// million characters and 20,000 paragraphs) and below what would exhaust memory.
struct ReadLimits {
    qsizetype inputBytes = 256 * 1024 * 1024;
    int groupDepth = 1000;
    int fonts = 4096;
    int colors = 4096;
    qsizetype pictureBytes = 64 * 1024 * 1024;
    qsizetype pictures = 2000;
    qsizetype characters = 16'000'000;
    qsizetype paragraphs = 1'000'000;
    qsizetype formatRuns = 4'000'000; // stretches of text of one format
};

// Replaces the content of `document` by the RTF in `data`. Input is untrusted: on any failure (not RTF,
// damaged, too large) the document is left exactly as it was, false is returned and `error` says why.
bool readRtf(const QByteArray &data, QTextDocument &document, QString *error = nullptr);
bool readRtf(const QByteArray &data, QTextDocument &document, QString *error, const ReadLimits &limits);

} // namespace tw::rtf
