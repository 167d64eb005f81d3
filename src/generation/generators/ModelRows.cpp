/*
 * Collects problem cells and writes them side by side as rows of tabbed lines. The constructor
 * fixes how many cells share a row; add writes the pending row once it is full, and finish must
 * follow the last add, or a part-filled row is never written. Each line gets its tab stops before
 * its text, and writing a row empties the pending one. The free functions word the labels, key
 * answers and messages.
 */
#include "ModelRows.h"

#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"

#include <algorithm>

namespace tw {

// The division rounds down, but a cell wider than the page still gets a row to itself. A model of
// 560 and a text of 100 make a cell of 712 pixels, so one fits in 720.
ModelRows::ModelRows(RichTextDocument &document, int modelWidth, int textWidth)
    : m_document(document)
    , m_modelWidth(modelWidth)
    , m_cellWidth(LabelWidth + modelWidth + Gap + textWidth)
    , m_perRow(std::max(1, PageWidth / m_cellWidth))
{
}

void ModelRows::setStops(bool withModels)
{
    // A line of texts alone has no stop for the text after a model: a tab after a short text would stop
    // there rather than at the next label.
    QList<int> stops;
    // With a model width of 200 and a text width of 100, two cells of 352 fit, and the stops with
    // models fall at pixels 44, 252, 352, 396 and 604.
    for (int c = 0; c < m_perRow; ++c) {
        const int cell = c * m_cellWidth;
        if (c > 0)
            stops << cell * models::TwipsPerPixel;
        stops << (cell + LabelWidth) * models::TwipsPerPixel;
        if (withModels)
            stops << (cell + LabelWidth + m_modelWidth + Gap) * models::TwipsPerPixel;
    }
    m_document.setTabStops(stops);
}

void ModelRows::add(ModelCell cell)
{
    m_row.push_back(std::move(cell));
    if (int(m_row.size()) == m_perRow)
        writeRow();
}

void ModelRows::finish()
{
    if (!m_row.empty())
        writeRow();
}

void ModelRows::writeRow()
{
    std::size_t lines = 0;
    for (const ModelCell &cell : m_row)
        lines = std::max(lines, cell.size());
    for (std::size_t l = 0; l < lines; ++l) {
        setStops(std::any_of(m_row.begin(), m_row.end(),
                             [l](const ModelCell &cell) { return l < cell.size() && cell[l].model; }));
        for (std::size_t c = 0; c < m_row.size(); ++c) {
            if (c > 0)
                m_document.insertText(u"\t");
            if (l >= m_row[c].size()) {
                m_document.insertText(u"\t");
                continue;
            }
            const ModelLine &line = m_row[c][l];
            m_document.insertText(line.label + QLatin1Char('\t'));
            if (line.model) {
                if (!m_document.insertPicture(line.model->data()))
                    throw GenerationError("a model's picture could not be read back");
                m_document.insertText(u"\t");
            }
            m_document.insertText(line.text);
        }
        // The row's lines stand together on one page; the empty line after it may fall at a page end.
        m_document.setKeepWithNext(l + 1 < lines);
        m_document.insertText(u"\n");
    }
    m_document.setKeepWithNext(false);
    m_document.insertText(u"\n");
    m_row.clear();
}

QString modelLabel(int number)
{
    return digits(number) + QLatin1Char(')');
}

KeyAnswer modelAnswer(int number, const AnswerText &text, ModelCell cell, int modelWidth, int textWidth)
{
    KeyAnswer answer{numberText(number) + QLatin1String(")  "), text};
    answer.cell = std::move(cell);
    answer.cellModelWidth = modelWidth;
    answer.cellTextWidth = textWidth;
    return answer;
}

// The nested call leaves mixed off, so it goes one level deep. Nothing is reduced: with mixed, 6/4
// gives "1 2/4", while 8/4 stays "8/4".
QString fractionText(std::int64_t numerator, std::int64_t denominator, bool mixed)
{
    if (mixed && numerator > denominator && numerator % denominator != 0)
        return digits(numerator / denominator) + QLatin1Char(' ') +
               fractionText(numerator % denominator, denominator);
    return digits(numerator) + QLatin1Char('/') + digits(denominator);
}

QString tooFewProblems(std::size_t distinct, int count)
{
    // Each arg fills the lowest-numbered marker left, so distinct must come before count.
    return QStringLiteral(
               "These number ranges give only %1 different problems, and the worksheet asks for %2. "
               "Please choose fewer problems or wider number ranges.")
        .arg(distinct)
        .arg(count);
}

} // namespace tw
