#include "StackedParts.h"

#include "generation/ActivitySettings.h"
#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/ProblemCanvas.h"
#include "generation/RichTextDocument.h"

#include <algorithm>
#include <cmath>

namespace tw {

int placeProblemLabel(ProblemCanvas &canvas, int row, int column, int number, QStringView tail,
                      int fittingDigits, int firstFree)
{
    const QString label = digits(number);
    const int extra = std::max(0, int(label.size()) - fittingDigits);
    const int left = std::min(extra, std::max(0, column + 1 - std::max(firstFree, 1)));
    canvas.putText(row, column + 1 - left, label + tail.toString());
    return extra - left;
}

void insertFractionAnswer(RichTextDocument &answers, std::int64_t x, std::int64_t y)
{
    std::int64_t numerator = x;
    if (x >= y) {
        answers.insertText(numberText(x / y));
        numerator = x % y;
        if (numerator == 0)
            return;
        answers.insertText(u"  ");
    }
    const std::int64_t g = gcd(double(numerator), double(y));
    answers.setFontSize(8);
    answers.insertText(numberText(numerator / g) + QLatin1Char('/') + digits(y / g));
    answers.setFontSize(12);
}

void endBand(GenerationContext &context, int rows, int column)
{
    ProblemCanvas &canvas = context.canvas;
    canvas.row += rows;
    canvas.column = column;
    context.flushCanvas();
    canvas.clearLowered();
    canvas.clearUnderlined();
}

std::int64_t drawWholeNumber(const ActivitySettings &s, Random &random)
{
    return 1 + static_cast<std::int64_t>(std::floor(double(s.denominatorMax) * double(random.randomUnit())));
}

int leadLength(std::int64_t whole)
{
    return whole > 0 ? int(digits(whole).size()) + 1 : 1;
}

} // namespace tw
