#include "Feasibility.h"

#include "Activities.h"
#include "FractionDraws.h"
#include "NumberHelpers.h"
#include "generators/EquivalentFractions.h"

#include <set>
#include <utility>

namespace tw {

namespace {

// "3", or "3 to 7" for the values first to last.
QString rangeText(std::int64_t first, std::int64_t last)
{
    if (first == last)
        return QString::number(first);
    return QStringLiteral("%1 to %2").arg(first).arg(last);
}

QString rangeText(const std::vector<std::int64_t> &values)
{
    return rangeText(values.front(), values.back());
}

} // namespace

QString tooFewProblems(std::int64_t distinct, int asked)
{
    return QStringLiteral(
               "These number ranges give only %1 different problems, and the worksheet asks for %2. "
               "Please choose fewer problems or wider number ranges.")
        .arg(distinct)
        .arg(asked);
}

std::optional<QString> checkCommonFactors(const ActivitySettings &s)
{
    const DrawRange values = DrawRange::of(s.numeratorMin, s.numeratorMax);
    for (std::int64_t a = values.first; a <= values.last; ++a)
        for (std::int64_t b = values.first; b <= values.last; ++b)
            if (gcd(double(a), double(b)) != 1)
                return std::nullopt;
    return QStringLiteral("No two numbers from %1 share a common factor greater than 1. "
                          "Please choose a wider range of numbers for this worksheet.")
        .arg(typedRange(s.numeratorMin, s.numeratorMax));
}

std::optional<QString> checkCommonMultiples(const ActivitySettings &s)
{
    const DrawRange values = DrawRange::of(s.numeratorMin, s.numeratorMax);
    if (values.first != 0 || values.last != 0)
        return std::nullopt;
    return QStringLiteral("The numbers for this worksheet cannot all be 0. "
                          "Please raise the highest value.");
}

std::optional<QString> checkFractionStrips(const ActivitySettings &s)
{
    if (s.questionCount <= 0 || s.includeImproper)
        return std::nullopt;
    const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax);
    const DrawRange denominators = DrawRange::of(s.denominatorMin, s.denominatorMax);
    if (numerators.first <= denominators.last)
        return std::nullopt;
    return QStringLiteral("Every numerator from %1 is greater than every denominator from %2, so no "
                          "fraction strip can be made. Please choose lower numerators or higher "
                          "denominators.")
        .arg(typedRange(s.numeratorMin, s.numeratorMax), typedRange(s.denominatorMin, s.denominatorMax));
}

std::optional<QString> checkEquivalentFractions(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    if (s.denominatorMin < 1)
        return QStringLiteral("The lowest denominator must be at least 1.");

    std::vector<std::int64_t> numerators; // a base numerator of 0 is never used
    for (const std::int64_t u : lowerHalfValues(s.numeratorMin, s.numeratorMax))
        if (u >= 1)
            numerators.push_back(u);
    const auto denominators = lowerHalfValues(s.denominatorMin, s.denominatorMax);
    if (numerators.empty())
        return QStringLiteral("The first fraction of each problem takes its numerator from the lower half of "
                              "the numerator range, and from %1 to %2 that holds only 0. Please raise the "
                              "highest numerator.")
            .arg(s.numeratorMin)
            .arg(s.numeratorMax);

    // A larger multiplier only makes the partner larger: the lowest one decides whether a base fits.
    const std::int64_t k = lowestMultiplier(s);
    const bool numeratorFits = double(numerators.front() * k) <= s.numeratorMax + 1;
    const bool denominatorFits = denominators.front() * k <= s.denominatorMax + 1;
    std::set<std::pair<std::int64_t, std::int64_t>> values; // reduced base fractions
    for (const std::int64_t u : numerators) {
        for (const std::int64_t v : denominators) {
            if (baseShapeAllowed(s, u, v) && partnerFits(s, u, v, k)) {
                const std::int64_t g = gcd(double(u), double(v));
                values.emplace(u / g, v / g);
            }
        }
    }

    if (!numeratorFits)
        return QStringLiteral("Each problem multiplies its first fraction by at least %1, and with first "
                              "numerators from %2 every second numerator would be greater than %3. Please "
                              "lower the lowest numerator or raise the highest numerator.")
            .arg(k)
            .arg(rangeText(numerators))
            .arg(s.numeratorMax + 1);
    if (!denominatorFits)
        return QStringLiteral(
                   "Each problem multiplies its first fraction by at least %1, and with first "
                   "denominators from %2 every second denominator would be greater than %3. Please "
                   "lower the lowest denominator or raise the highest denominator.")
            .arg(k)
            .arg(rangeText(denominators))
            .arg(s.denominatorMax + 1);
    if (values.empty()) // only the rule that the first fraction is at most 1 can leave nothing
        return QStringLiteral(
                   "Without whole numbers and improper fractions every first fraction is at most 1, "
                   "and none from these ranges can be multiplied by %1 or more and stay within them. "
                   "Please choose lower numerators or higher denominators, or include whole numbers "
                   "and improper fractions.")
            .arg(k);
    if (qsizetype(values.size()) < s.questionCount)
        return QStringLiteral("These number ranges give only %1 first fractions of different value, and the "
                              "worksheet asks for %2 problems. Please choose fewer problems or wider number "
                              "ranges.")
            .arg(values.size())
            .arg(s.questionCount);
    return std::nullopt;
}

std::optional<QString> checkFeasibility(const ActivitySettings &s)
{
    if (s.numeratorMax < s.numeratorMin || s.denominatorMax < s.denominatorMin)
        return QStringLiteral("The maximum value must be higher or equal to the minimum.");
    const Activity *activity = activityFor(s);
    if (!activity)
        return std::nullopt;
    if (activity->countLimit && s.questionCount > activity->countLimit->most)
        return activity->countLimit->message;
    if (activity->check)
        if (std::optional<QString> problem = activity->check(s))
            return problem;
    if (choiceValue(s, QLatin1StringView(MultipleChoiceKey)) != 0 && activity->choicesCheck)
        return activity->choicesCheck(s);
    return std::nullopt;
}

} // namespace tw
