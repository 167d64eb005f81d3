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
    const QString problems = distinct == 1 ? QStringLiteral("only one problem")
                                           : QStringLiteral("only %1 different problems").arg(distinct);
    return QStringLiteral("These number ranges give %1, and the worksheet asks for %2. Please choose fewer "
                          "problems or wider number ranges.")
        .arg(problems)
        .arg(asked);
}

QString tooFewChoiceProblems(std::int64_t offering, int asked)
{
    return QStringLiteral("These number ranges give only %1 different problems that can offer four different "
                          "answers to choose from, and the worksheet asks for %2. Please choose fewer "
                          "problems or wider number ranges, or let the students write their answers.")
        .arg(offering)
        .arg(asked);
}

namespace {

// The pairs {a, b} of numbers from the range that `accepted` takes, each pair once whatever its order.
template <typename Accepted>
std::int64_t numberPairs(const ActivitySettings &s, bool equalNumbers, Accepted accepted)
{
    const DrawRange values = DrawRange::of(s.numeratorMin, s.numeratorMax);
    std::int64_t pairs = 0;
    for (std::int64_t a = values.first; a <= values.last; ++a)
        for (std::int64_t b = equalNumbers ? a : a + 1; b <= values.last; ++b)
            pairs += accepted(a, b) ? 1 : 0;
    return pairs;
}

} // namespace

std::int64_t commonFactorPairs(const ActivitySettings &s, bool equalNumbers)
{
    return numberPairs(s, equalNumbers,
                       [](std::int64_t a, std::int64_t b) { return gcd(double(a), double(b)) != 1; });
}

std::int64_t commonMultiplePairs(const ActivitySettings &s, bool equalNumbers)
{
    // A multiple of 0 is no question for a student.
    return numberPairs(s, equalNumbers, [](std::int64_t a, std::int64_t b) { return a != 0 && b != 0; });
}

std::optional<QString> checkCommonFactors(const ActivitySettings &s)
{
    const std::int64_t pairs = commonFactorPairs(s);
    if (pairs == 0)
        return QStringLiteral("No two numbers from %1 share a common factor greater than 1. "
                              "Please choose a wider range of numbers for this worksheet.")
            .arg(typedRange(s.numeratorMin, s.numeratorMax));
    if (pairs < s.questionCount)
        return tooFewProblems(pairs, s.questionCount);
    return std::nullopt;
}

std::optional<QString> checkCommonMultiples(const ActivitySettings &s)
{
    const DrawRange values = DrawRange::of(s.numeratorMin, s.numeratorMax);
    if (values.first == 0 && values.last == 0)
        return QStringLiteral("The numbers for this worksheet cannot all be 0. "
                              "Please raise the highest value.");
    if (const std::int64_t pairs = commonMultiplePairs(s); pairs < s.questionCount)
        return tooFewProblems(pairs, s.questionCount);
    return std::nullopt;
}

std::optional<QString> checkFractionStrips(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax);
    const DrawRange denominators = DrawRange::of(s.denominatorMin, s.denominatorMax);
    if (!s.includeImproper && numerators.first > denominators.last)
        return QStringLiteral("Every numerator from %1 is greater than every denominator from %2, so no "
                              "fraction strip can be made. Please choose lower numerators or higher "
                              "denominators.")
            .arg(typedRange(s.numeratorMin, s.numeratorMax), typedRange(s.denominatorMin, s.denominatorMax));
    std::int64_t strips = 0;
    for (std::int64_t d = denominators.first; d <= denominators.last; ++d)
        strips += s.includeImproper ? numerators.size() : numerators.clamped(numerators.first, d).size();
    if (strips < s.questionCount)
        return tooFewProblems(strips, s.questionCount);
    return std::nullopt;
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
