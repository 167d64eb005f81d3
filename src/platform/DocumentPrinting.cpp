#include "DocumentPrinting.h"

#include "TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace tw {

namespace {

constexpr double MarginInches = 0.5;
// Rows up to this much wider than the page are printed smaller instead of wrapped; anything wider (a long
// paragraph typed without line breaks) wraps as usual.
constexpr double LargestShrink = 1.25;

struct Line {
    double top;
    double bottom;
    bool keepWithNext; // holds lowered characters: the numerator line of stacked fractions
    bool breakBefore;  // the first line of a paragraph that asks for a new page
};

bool holdsLoweredText(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (baselineTwips(it.fragment().charFormat()) != 0)
            return true;
    return false;
}

// The width the line's characters take, its trailing blanks left out: they may hang past the margin.
double usedWidth(const QTextBlock &block, const QTextLine &line)
{
    const QString text = block.text().mid(line.textStart(), line.textLength());
    qsizetype used = text.size();
    while (used > 0 && text[used - 1].isSpace())
        --used;
    return line.cursorToX(line.textStart() + int(used)) - line.x();
}

std::vector<Line> linesOf(const QTextDocument &document)
{
    std::vector<Line> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const bool lowered = holdsLoweredText(block);
        const bool newPage = block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        for (int k = 0; k < layout->lineCount(); ++k) {
            const QTextLine line = layout->lineAt(k);
            const double top = layout->position().y() + line.y();
            const bool last = k == layout->lineCount() - 1;
            lines.push_back({top, top + line.height(), lowered && last, newPage && k == 0});
        }
    }
    return lines;
}

} // namespace

std::vector<double> pageTops(const QTextDocument &document, double pageHeight)
{
    const std::vector<Line> lines = linesOf(document);
    std::vector<double> tops;
    if (lines.empty())
        return tops;
    std::size_t first = 0; // first line of the current page
    tops.push_back(lines.front().top);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const bool full = lines[k].bottom - lines[first].top > pageHeight;
        if (!full && !lines[k].breakBefore)
            continue;
        std::size_t breakAt = k;
        // Keep numerator lines with the line under them, unless that would leave the page empty.
        if (!lines[k].breakBefore) {
            while (breakAt > first + 1 && lines[breakAt - 1].keepWithNext)
                --breakAt;
            if (breakAt == first + 1 && lines[first].keepWithNext)
                breakAt = k;
        }
        first = breakAt;
        tops.push_back(lines[first].top);
    }
    tops.push_back(lines.back().bottom);
    return tops;
}

void printDocument(const QTextDocument &source, QPagedPaintDevice &device)
{
    const std::unique_ptr<QTextDocument> document(source.clone());
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    layout->setPaintDevice(&device);

    const double margin = MarginInches * device.logicalDpiX();
    const QRectF content =
        QRectF(0, 0, device.width(), device.height()).adjusted(margin, margin, -margin, -margin);

    // The widest line as it stands unwrapped.
    document->setTextWidth(-1);
    layout->documentSize();
    double widest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *blockLayout = block.layout();
        for (int k = 0; k < blockLayout->lineCount(); ++k) {
            const double width = usedWidth(block, blockLayout->lineAt(k));
            if (width <= content.width() * LargestShrink)
                widest = std::max(widest, width);
        }
    }
    const double scale = widest > content.width() ? content.width() / widest : 1.0;
    document->setTextWidth(content.width() / scale);
    layout->documentSize();

    const std::vector<double> tops = pageTops(*document, content.height() / scale);
    QPainter painter(&device);
    for (std::size_t page = 0; page + 1 < tops.size(); ++page) {
        if (page > 0)
            device.newPage();
        const QRectF shown(0, tops[page], content.width() / scale, tops[page + 1] - tops[page]);
        painter.save();
        painter.translate(content.topLeft());
        painter.scale(scale, scale);
        painter.translate(0, -shown.top());
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.restore();
    }
}

} // namespace tw
