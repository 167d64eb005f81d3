#pragma once

#include "Paper.h"

#include <QList>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QTextDocument;

namespace tw {

// Prints the whole document on the device as it is formatted: fonts, sizes, lowered characters, tab stops
// and pictures, laid out between the device's margins with nothing added (no margin of its own, no page
// numbers). The document is laid out once, at the width of the page, and cut into pages between lines:
// never inside a paragraph whose lines are kept together, nor between a paragraph that keeps with the next
// (the rows of a band of problems) and the one after it, nor after a line with lowered characters (the
// numerators of stacked fractions, in files that do not mark their bands). Rows a little wider than the page
// print that much smaller instead of wrapping. Blank lines at the end of the document make no page of their
// own. The device's page layout is used as it is set, so a printer keeps the paper the user chose.
bool printDocument(const QTextDocument &document, QPagedPaintDevice &device, QString *error = nullptr);
// The same for a document no one needs afterwards (made only to be printed): it is printed itself rather
// than a copy of it, and is left changed (laid out for the device, blanks at the ends of lines dropped).
bool printSpentDocument(QTextDocument &document, QPagedPaintDevice &device, QString *error = nullptr);

// Writes the whole document as a PDF file on the given page. On failure an existing file of that name is
// left as it was.
bool writePdf(const QTextDocument &document, const QString &path, const PageSetup &page,
              QString *error = nullptr);
// writePdf of a document no one needs afterwards; see printSpentDocument.
bool writeSpentPdf(QTextDocument &document, const QString &path, const PageSetup &page,
                   QString *error = nullptr);

// Several documents in one PDF file, each from a new page of its own set-up: a worksheet and its key.
struct PdfPart {
    const QTextDocument *document;
    PageSetup page;
};
bool writePdf(const QList<PdfPart> &parts, const QString &path, QString *error = nullptr);

} // namespace tw
