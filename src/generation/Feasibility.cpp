#include "Feasibility.h"

#include "FractionDraws.h"
#include "NumberHelpers.h"

#include <cmath>

namespace tw {

std::vector<std::int64_t> drawableValues(double low, double high)
{
    const auto first = static_cast<std::int64_t>(std::floor(low));
    const auto last = high > low ? static_cast<std::int64_t>(std::ceil(high)) - 1 : first;
    std::vector<std::int64_t> values;
    for (std::int64_t v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

namespace {

std::optional<QString> checkCommonFactor(const ActivitySettings &s)
{
    const auto values = drawableValues(s.numeratorMin, s.numeratorMax);
    for (auto a : values)
        for (auto b : values)
            if (gcd(double(a), double(b)) != 1)
                return std::nullopt;
    return QStringLiteral("No two numbers from %1 to %2 share a common factor greater than 1. "
                          "Please choose a wider range of numbers for this worksheet.")
        .arg(values.front())
        .arg(values.back());
}

std::optional<QString> checkCommonMultiple(const ActivitySettings &s)
{
    for (auto v : drawableValues(s.numeratorMin, s.numeratorMax))
        if (v != 0)
            return std::nullopt;
    return QStringLiteral("The numbers for this worksheet cannot all be 0. "
                          "Please raise the highest value.");
}

} // namespace

std::optional<QString> checkFeasibility(const ActivitySettings &s)
{
    if (s.numeratorMax < s.numeratorMin || s.denominatorMax < s.denominatorMin)
        return QStringLiteral("The maximum value must be higher or equal to the minimum.");
    switch (s.activityType) {
    case ActivityType::GreatestCommonFactor:
        return checkCommonFactor(s);
    case ActivityType::LeastCommonMultiple:
        return checkCommonMultiple(s);
    case ActivityType::ReducingFractions:
        return checkReducingFractions(s);
    case ActivityType::FractionOperations:
        return checkFractionOperations(s);
    case ActivityType::GreaterLessThan:
        return checkGreaterLessThan(s);
    case ActivityType::FractionStrips:
    case ActivityType::ValueMatching:
    case ActivityType::FractionFillIn:
    case ActivityType::None:
        break;
    }
    return std::nullopt;
}

} // namespace tw
