#include "BandLayout.h"

#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/ProblemCanvas.h"

#include <algorithm>

namespace tw {

BandLayout::BandLayout(GenerationContext &context, const Plan &plan)
    : m_context(context)
    , m_plan(plan)
{
    context.canvas.row = 2;
    context.canvas.column = plan.firstColumn;
}

int BandLayout::placeLabel(int number, QStringView tail, int fittingDigits)
{
    ProblemCanvas &canvas = m_context.canvas;
    const int column = canvas.column;
    const QString label = digits(number);
    const int firstFree = m_lastWritten + 2;
    const int extra = std::max(0, int(label.size()) - fittingDigits);
    const int left = std::min(extra, std::max(0, column + 1 - std::max(firstFree, 1)));
    canvas.putText(canvas.row, column + 1 - left, label + tail.toString());
    return extra - left;
}

void BandLayout::wrote(int lastColumn)
{
    m_lastWritten = lastColumn;
}

void BandLayout::endProblem()
{
    if (++m_inBand < m_plan.perBand)
        return;
    m_inBand = 0;
    m_lastWritten = -1;
    ProblemCanvas &canvas = m_context.canvas;
    canvas.row += m_plan.bandRows;
    canvas.column = m_plan.firstColumn;
    m_context.flushCanvas(m_plan.nextRow);
    if (!m_plan.keepsLowered) {
        canvas.clearLowered();
        canvas.clearUnderlined();
    }
}

void BandLayout::finish()
{
    if (m_inBand == 0)
        return;
    m_inBand = 0;
    m_context.canvas.row += m_plan.closingRows;
    m_context.flushCanvas(m_plan.nextRow);
}

} // namespace tw
