#pragma once

#include <QStringView>

namespace tw {

struct GenerationContext;

// How the generators lay their problems out in bands across the canvas: the problems of a band side by
// side from the band's first column, each with its numbered label, the band written into the worksheet
// when it is full, and the last band when the problems end before it is. The generator places each
// problem itself and tells the layout how far it wrote.
class BandLayout {
public:
    struct Plan {
        int firstColumn;     // where each band's first problem starts
        int perBand;         // the problems of a full band
        int bandRows;        // the rows below its first that a full band writes
        int closingRows = 4; // the same for a band the problems end before it is full
        bool keepsLowered =
            false;       // a full band leaves its lowered cells for the next (which lowers the same)
        int nextRow = 0; // the row the next band starts on; 0: the activity's
    };

    // Starts the first band on canvas row 2 at the plan's first column.
    BandLayout(GenerationContext &context, const Plan &plan);

    // Writes the label of problem `number` (its digits followed by `tail`) at the current column, normally
    // from the column after it. Labels of up to `fittingDigits` digits keep that place; a longer one would
    // lose its ")" under the problem, so it starts further left by its extra digits, into the cells after
    // the band's last written one (see wrote). Returns how many columns the problem must move right
    // because those cells did not suffice (only a band's first problem, with a label of four digits or
    // more, can need that).
    int placeLabel(int number, QStringView tail, int fittingDigits);
    // The problem wrote the label row up to this column: the next label may start two columns on.
    void wrote(int lastColumn);
    // The problem is placed: a full band is written out and the next starts at the first column.
    void endProblem();
    // Writes out the last band when the problems ended before it was full.
    void finish();

private:
    GenerationContext &m_context;
    Plan m_plan;
    int m_inBand = 0;
    int m_lastWritten = -1; // the band's last written column on the label row
};

} // namespace tw
