#include "StackedParts.h"

#include "generation/ActivitySettings.h"
#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/ProblemCanvas.h"
#include "generation/RichTextDocument.h"

#include <algorithm>
#include <cmath>

namespace tw {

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

std::int64_t drawWholeNumber(const ActivitySettings &s, Random &random)
{
    return 1 + static_cast<std::int64_t>(std::floor(double(s.denominatorMax) * double(random.randomUnit())));
}

int leadLength(std::int64_t whole)
{
    return whole > 0 ? int(digits(whole).size()) + 1 : 1;
}

} // namespace tw
