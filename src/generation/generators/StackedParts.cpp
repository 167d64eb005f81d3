#include "StackedParts.h"

#include "generation/ActivitySettings.h"
#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/ProblemCanvas.h"

#include <algorithm>
#include <cmath>

namespace tw {

std::int64_t drawWholeNumber(const ActivitySettings &s, Random &random)
{
    return 1 + static_cast<std::int64_t>(std::floor(double(s.denominatorMax) * double(random.randomUnit())));
}

int leadLength(std::int64_t whole)
{
    return whole > 0 ? int(digits(whole).size()) + 1 : 1;
}

} // namespace tw
