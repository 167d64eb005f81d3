#pragma once

#include <QStringView>

#include <array>

namespace tw {

class RichTextDocument;

// The character grid on which generators lay out a band of problems before it is written into the
// worksheet. A numerator row is underlined to draw the fraction bar; `lowered` cells are drawn 80 twips
// below the baseline so that operators and whole numbers sit level with the bar.
class ProblemCanvas {
public:
    static constexpr int Rows = 21;     // rows 0 to 20; row 0 is never written to the document
    static constexpr int Columns = 201; // columns 0 to 200; column 0 is never written either
    static constexpr int LoweredTwips = -80;

    template <typename T> using Grid = std::array<std::array<T, Columns>, Rows>;

    Grid<char16_t> cells{}; // 0 = empty, written as a blank
    Grid<bool> underlined{};
    Grid<bool> lowered{};

    int row = 0;     // first text row of the current band; the last row written when flushed
    int column = 0;  // the generator's column cursor within the band
    int width = 0;   // columns 1 to width of each row are written
    int spacing = 0; // the generator's advance after each problem

    // Writes the text's characters into `cells` from (row, column) to the right; flags are untouched.
    // A cell outside the grid is a GenerationError.
    void putText(int row, int column, QStringView text);
    // Sets the flag on `count` cells from (row, column) to the right.
    void setUnderlined(int row, int column, int count);
    void setLowered(int row, int column, int count);

    void clearCells();
    void clearUnderlined();
    void clearLowered();
    void clear(); // everything: characters, both flag grids and the layout fields

    // Writes rows 1 to `row` (columns 1 to `width`, each row ended by a line feed) at the caret of the
    // document, then gets the grid ready for the next band: `row` = firstRowAfterFlush, cells and
    // underlines cleared, lowered flags kept. The rows from the band's first written row to its last keep
    // with the next paragraph, so that a page never ends inside the band.
    void flush(RichTextDocument &document, int firstRowAfterFlush);

private:
    static void check(int row, int column, int count);
    // Whether row r shows anything in columns 1 to `width`: a character or an underline.
    bool rowIsInked(int r) const;
};

} // namespace tw
