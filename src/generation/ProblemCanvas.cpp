#include "ProblemCanvas.h"

#include "NumberHelpers.h"
#include "RichTextDocument.h"

#include <string>

namespace tw {

void ProblemCanvas::check(int row, int column, int count)
{
    if (row < 0 || row >= Rows || column < 0 || count < 0 || column + count > Columns)
        throw GenerationError("problem canvas: write outside the grid at row " + std::to_string(row) +
                              ", column " + std::to_string(column));
}

void ProblemCanvas::putText(int row, int column, QStringView text)
{
    check(row, column, int(text.size()));
    for (qsizetype k = 0; k < text.size(); ++k)
        cells[row][column + k] = text[k].unicode();
}

void ProblemCanvas::setUnderlined(int row, int column, int count)
{
    check(row, column, count);
    for (int k = 0; k < count; ++k)
        underlined[row][column + k] = true;
}

void ProblemCanvas::setLowered(int row, int column, int count)
{
    check(row, column, count);
    for (int k = 0; k < count; ++k)
        lowered[row][column + k] = true;
}

void ProblemCanvas::clearCells()
{
    for (auto &line : cells)
        line.fill(0);
}

void ProblemCanvas::clearUnderlined()
{
    for (auto &line : underlined)
        line.fill(false);
}

void ProblemCanvas::clearLowered()
{
    for (auto &line : lowered)
        line.fill(false);
}

void ProblemCanvas::clear()
{
    clearCells();
    clearUnderlined();
    clearLowered();
    row = column = width = spacing = 0;
}

bool ProblemCanvas::rowIsInked(int r) const
{
    for (int c = 1; c <= width; ++c)
        if ((cells[r][c] != 0 && cells[r][c] != u' ') || underlined[r][c])
            return true;
    return false;
}

void ProblemCanvas::flush(RichTextDocument &document, int firstRowAfterFlush)
{
    if (row >= Rows || width >= Columns)
        throw GenerationError("problem canvas: band larger than the grid");
    // The band's rows from its first written row to its last go onto one page: each of them but the last
    // keeps with the next. The blank rows around the band may fall at a page break.
    int firstInked = 0;
    int lastInked = 0;
    for (int r = 1; r <= row; ++r) {
        if (rowIsInked(r)) {
            firstInked = firstInked == 0 ? r : firstInked;
            lastInked = r;
        }
    }
    // A row goes into the document as runs of cells with equal underline and baseline, one call each: the
    // document stores them so anyway, and a band is thousands of cells.
    std::array<char16_t, Columns> text{};
    std::array<int, Columns> offset{};
    for (int r = 1; r <= row; ++r) {
        for (int c = 1; c <= width; ++c) {
            text[c] = cells[r][c] == 0 ? u' ' : cells[r][c];
            offset[c] = lowered[r][c] && text[c] != u'_' ? LoweredTwips : 0;
        }
        for (int start = 1, end = 1; start <= width; start = end) {
            while (end <= width && underlined[r][end] == underlined[r][start] && offset[end] == offset[start])
                ++end;
            document.setUnderline(underlined[r][start]);
            document.setBaselineOffset(offset[start]);
            document.insertText(QStringView(&text[start], end - start));
        }
        document.setKeepWithNext(r >= firstInked && r < lastInked);
        document.insertText(u"\n");
    }
    row = firstRowAfterFlush;
    clearCells();
    clearUnderlined();
}

} // namespace tw
