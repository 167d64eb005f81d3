#pragma once

#include "generation/AnswerKey.h"
#include "generation/FractionDraws.h"
#include "generation/FractionModels.h"
#include "generation/NumberHelpers.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tw {

class RichTextDocument;

// How the model activities lay their problems out, on the worksheet and in its key alike: cells of one
// width side by side, as many as the page's width holds, each line of a row a paragraph whose tab stops
// put every cell's label, model and text in their columns (so the lines to write on stand one under the
// other however wide each model is). A line with pictures is never cut by a page end, the lines of a row
// keep together, and an empty line follows each row for the students' writing.
class ModelRows {
public:
    // The worksheets' text is this wide on A4 and on Letter, with room to spare (pixels at 96 dpi).
    static constexpr int PageWidth = 720;
    static constexpr int LabelWidth = 44; // room for "100)"
    static constexpr int Gap = 8;         // between a model and its text

    // Cells with room for models of up to `modelWidth` pixels and texts of up to `textWidth` after them.
    ModelRows(RichTextDocument &document, int modelWidth, int textWidth);

    int perRow() const { return m_perRow; }
    // Adds a problem: a full row is written.
    void add(ModelCell cell);
    // Writes the last row, when the problems ended before it was full.
    void finish();

private:
    void writeRow();
    void setStops(bool withModels);

    RichTextDocument &m_document;
    int m_modelWidth;
    int m_cellWidth;
    int m_perRow;
    std::vector<ModelCell> m_row;
};

// A problem's label: "12)".
QString modelLabel(int number);
// The key's answer of problem `number`: its text (with the working and the value the caller adds), and
// the cell of its completed models, which the short key lays out in rows as the worksheet does.
KeyAnswer modelAnswer(int number, const AnswerText &text, ModelCell cell, int modelWidth, int textWidth);
// "3/4"; with `mixed`, a fraction above 1 as a mixed number, "1 1/4".
QString fractionText(std::int64_t numerator, std::int64_t denominator, bool mixed = false);

// `count` different problems of `all`, each drawn uniformly from those not drawn yet (the generators reseed
// from the clock before each, as the other activities do). `all` holds at least `count`: the activity's
// check says so first.
template <typename Problem>
std::vector<Problem> drawDifferent(Random &random, std::vector<Problem> all, int count)
{
    if (count < 0 || std::size_t(count) > all.size())
        throw GenerationError("the ranges hold fewer different problems than the worksheet asks for");
    for (std::size_t i = 0; i < std::size_t(count); ++i) {
        random.reseedFromClock();
        std::swap(all[i], all[i + std::size_t(uniformIndex(random, std::int64_t(all.size() - i)))]);
    }
    all.resize(std::size_t(count));
    return all;
}

// The message of a check whose ranges hold fewer different problems than the worksheet asks for.
QString tooFewProblems(std::size_t distinct, int count);

} // namespace tw
