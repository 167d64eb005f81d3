#pragma once

#include <vector>

class QPagedPaintDevice;
class QTextDocument;

namespace tw {

// Prints the whole document on the pages of `device` (a printer or a PDF writer whose page layout has no
// margins of its own), as it is formatted on screen, inside margins of half an inch.
//
// Worksheet problems are rows of a fixed number of characters that must not wrap: when the widest row is a
// little wider than the page allows, everything is printed that much smaller. A line that holds lowered
// characters is the numerator line of stacked fractions: it never ends a page, so a fraction is never split
// from its denominator. No page numbers are added.
void printDocument(const QTextDocument &document, QPagedPaintDevice &device);

// How a laid-out document falls onto pages of `pageHeight` (in the layout's units): the top of every page,
// then the bottom of the last line. Pages break between lines, before a paragraph that asks for a new page,
// and never right after a line with lowered characters unless that line starts its page.
std::vector<double> pageTops(const QTextDocument &document, double pageHeight);

} // namespace tw
