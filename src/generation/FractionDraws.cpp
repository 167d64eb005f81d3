#include "FractionDraws.h"

#include "Activities.h"
#include "Feasibility.h"
#include "NumberHelpers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>

namespace tw {

DrawRange DrawRange::of(double low, double high)
{
    const auto first = static_cast<std::int64_t>(std::floor(low));
    const auto last = high > low + 1 ? static_cast<std::int64_t>(std::ceil(high)) - 1 : first;
    return {first, last};
}

DrawRange DrawRange::clamped(std::int64_t low, std::int64_t high) const
{
    return {std::max(first, low), std::min(last, high)};
}

QString typedRange(double low, double high)
{
    const QString range = QStringLiteral("%1 through %2").arg(low).arg(high);
    return high > low ? range + QLatin1String(" (the maximum itself is not used)") : range;
}

std::int64_t uniformIndex(Random &random, std::int64_t count)
{
    const double high = random.randomUnit();
    const double low = random.randomUnit();
    const double r = high + low * 0x1.0p-24; // below 1: high is at most 1 - 2^-24
    return std::min(count - 1, static_cast<std::int64_t>(r * double(count)));
}

namespace {

constexpr std::int64_t NoLimit = std::numeric_limits<std::int64_t>::max();

// Denominators of 0 make no fraction: they are left out of every draw.
DrawRange denominatorRange(const ActivitySettings &s)
{
    return DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(1, NoLimit);
}

DrawRange numeratorRange(const ActivitySettings &s)
{
    return DrawRange::of(s.numeratorMin, s.numeratorMax);
}

// The entry whose share of the cumulative counts holds `index`.
template <typename Entry>
typename std::vector<Entry>::const_iterator entryFor(const std::vector<Entry> &entries, std::int64_t index)
{
    return std::upper_bound(entries.begin(), entries.end(), index,
                            [](std::int64_t k, const Entry &e) { return k < e.cumulative; });
}

} // namespace

namespace {

// The numerators a reducing worksheet draws: from the range, but none below the activity's floor.
DrawRange reducingNumerators(const ActivitySettings &s)
{
    const Activity *reducing = activityFor(ActivityType::ReducingFractions);
    return numeratorRange(s).clamped(reducing ? reducing->lowestDrawnNumerator : 0, NoLimit);
}

} // namespace

ReducingDraw::ReducingDraw(const ActivitySettings &s, bool allowImproper)
{
    const DrawRange numerators = reducingNumerators(s);
    const DrawRange denominators = denominatorRange(s);
    const auto numeratorTop = static_cast<std::int64_t>(std::floor(s.numeratorMax));
    const std::int64_t denominatorTop = s.denominatorMax;
    constexpr std::int64_t LargestMultiplier = 21;

    std::set<std::pair<std::int64_t, std::int64_t>> reduced;
    for (std::int64_t n = numerators.first; n <= numerators.last; ++n) {
        for (std::int64_t d = denominators.first; d <= denominators.last; ++d) {
            const std::int64_t g = gcd(double(n), double(d));
            const std::int64_t rn = n / g;
            const std::int64_t rd = d / g;
            if (!allowImproper && rn > rd)
                continue;
            std::int64_t largest = std::min(LargestMultiplier, denominatorTop / rd);
            if (rn > 0)
                largest = std::min(largest, numeratorTop / rn);
            if (largest < 2)
                continue;
            m_total += largest - 1;
            m_entries.push_back({rn, rd, largest - 1, m_total});
            if (reduced.emplace(rn, rd).second)
                m_problems += largest - 1;
        }
    }
}

ReducingDraw::Problem ReducingDraw::draw(Random &random) const
{
    if (empty())
        throw GenerationError("no fraction can be reduced within these ranges");
    return at(uniformIndex(random, m_total));
}

ReducingDraw::Problem ReducingDraw::at(std::int64_t k) const
{
    const Entry &entry = *entryFor(m_entries, k);
    const std::int64_t offset = k - (entry.cumulative - entry.multipliers);
    return {2 + offset, entry.numerator, entry.denominator};
}

FractionPairDraw::FractionPairDraw(DrawRange numerators, DrawRange denominators, const Rules &rules)
    : m_numerators(numerators)
    , m_rules(rules)
{
    denominators = denominators.clamped(1, NoLimit);
    for (std::int64_t b = denominators.first; b <= denominators.last; ++b) {
        const DrawRange first = firstNumerators(b);
        if (first.size() == 0)
            continue;
        const std::int64_t fFrom = rules.sameDenominators ? b : denominators.first;
        const std::int64_t fTo = rules.sameDenominators ? b : denominators.last;
        for (std::int64_t f = fFrom; f <= fTo; ++f) {
            if (!rules.sameDenominators && f == b)
                continue;
            if (rules.lcmBelow > 0 && lcm(b, f) >= rules.lcmBelow)
                continue;
            const DrawRange second = secondNumerators(f);
            std::int64_t count = 0;
            if (rules.secondNotLarger) {
                for (std::int64_t a = first.first; a <= first.last; ++a)
                    count += notLargerCount(a, b, f, second);
            } else {
                count = first.size() * second.size();
            }
            if (count == 0)
                continue;
            m_total += count;
            m_entries.push_back({b, f, m_total});
        }
    }
}

DrawRange FractionPairDraw::firstNumerators(std::int64_t b) const
{
    return m_rules.properOnly ? m_numerators.clamped(m_numerators.first, b - 1) : m_numerators;
}

DrawRange FractionPairDraw::secondNumerators(std::int64_t f) const
{
    DrawRange range = m_rules.properOnly ? m_numerators.clamped(m_numerators.first, f - 1) : m_numerators;
    if (m_rules.secondNonZero)
        range = range.clamped(1, NoLimit);
    return range;
}

std::int64_t FractionPairDraw::notLargerCount(std::int64_t a, std::int64_t b, std::int64_t f,
                                              DrawRange second)
{
    // e/f <= a/b  <=>  e <= a f / b, all values non-negative
    return second.clamped(second.first, a * f / b).size();
}

FractionPairDraw::Pair FractionPairDraw::draw(Random &random) const
{
    if (empty())
        throw GenerationError("no pair of fractions meets the rules of this worksheet");
    return at(uniformIndex(random, m_total));
}

FractionPairDraw::Pair FractionPairDraw::at(std::int64_t k) const
{
    const auto found = entryFor(m_entries, k);
    const Entry &entry = *found;
    const std::int64_t previous = found == m_entries.begin() ? 0 : std::prev(found)->cumulative;
    std::int64_t offset = k - previous;
    const DrawRange first = firstNumerators(entry.b);
    const DrawRange second = secondNumerators(entry.f);
    if (!m_rules.secondNotLarger) {
        return {first.first + offset / second.size(), entry.b, second.first + offset % second.size(),
                entry.f};
    }
    for (std::int64_t a = first.first; a <= first.last; ++a) {
        const std::int64_t count = notLargerCount(a, entry.b, entry.f, second);
        if (offset < count)
            return {a, entry.b, second.first + offset, entry.f};
        offset -= count;
    }
    throw GenerationError("fraction pair table out of step"); // the counts above add up to the entry's share
}

FractionPairDraw::Rules operationRules(const ActivitySettings &s, int operation)
{
    FractionPairDraw::Rules rules;
    rules.properOnly = !s.includeImproper;
    rules.sameDenominators = s.sameDenominators;
    // Addition and subtraction sheets keep the common denominator small enough to work out by hand.
    rules.lcmBelow = s.enabledOperations[Add] || s.enabledOperations[Subtract] ? 100 : 0;
    rules.secondNotLarger = operation == Subtract;
    // Whole numbers are at least 1, so only a bare fraction can be a divisor of zero.
    rules.secondNonZero = operation == Divide && !s.includeWholeNumbers;
    return rules;
}

FractionPairDraw::Rules comparisonRules(const ActivitySettings &s)
{
    FractionPairDraw::Rules rules;
    rules.properOnly = !s.includeImproper;
    rules.sameDenominators = s.sameDenominators;
    rules.lcmBelow = 50;
    return rules;
}

bool wholeNumbersFit(int operation, std::int64_t first, std::int64_t second)
{
    if (operation == Divide)
        return second <= first && first % second == 0;
    if (operation == Subtract)
        return second <= first;
    return true;
}

namespace {

// The pairs of whole parts a problem of `operation` can show: none but (0, 0) without whole numbers.
std::int64_t wholeNumberPairs(const ActivitySettings &s, int operation)
{
    if (!s.includeWholeNumbers)
        return 1;
    const std::int64_t highest = std::max<std::int64_t>(1, s.denominatorMax);
    std::int64_t pairs = 0;
    for (std::int64_t first = 1; first <= highest; ++first)
        for (std::int64_t second = 1; second <= highest; ++second)
            pairs += wholeNumbersFit(operation, first, second) ? 1 : 0;
    return pairs;
}

} // namespace

std::int64_t fractionOperationProblems(const ActivitySettings &s)
{
    const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax);
    const DrawRange denominators = DrawRange::of(s.denominatorMin, s.denominatorMax);
    std::int64_t problems = 0;
    for (const int op : worksheetOperations(s))
        problems += FractionPairDraw(numerators, denominators, operationRules(s, op)).size() *
                    wholeNumberPairs(s, op);
    return problems;
}

std::int64_t comparisonProblems(const ActivitySettings &s)
{
    const FractionPairDraw draws(DrawRange::of(s.numeratorMin, s.numeratorMax),
                                 DrawRange::of(s.denominatorMin, s.denominatorMax), comparisonRules(s));
    return draws.size() * wholeNumberPairs(s, NoOperation);
}

std::vector<int> worksheetOperations(const ActivitySettings &s)
{
    std::vector<int> operations;
    for (int op = Add; op <= Divide; ++op)
        if (s.bothOperations ? s.enabledOperations[op] : s.operation == op)
            operations.push_back(op);
    return operations;
}

// ---- Feasibility -------------------------------------------------------------------------------------

namespace {

// The ranges of the range screen in a message: "from 1 through 20 (the maximum itself is not used)".
QString numeratorsText(const ActivitySettings &s)
{
    return QLatin1String("from ") + typedRange(s.numeratorMin, s.numeratorMax);
}

QString denominatorsText(const ActivitySettings &s)
{
    return QLatin1String("from ") + typedRange(s.denominatorMin, s.denominatorMax);
}

// Whether the teacher can choose denominators that are always the same: the pass asks it (multiplication
// and division do not).
bool sameDenominatorsChoosable(const ActivitySettings &s)
{
    const Activity *pass = passActivity(s.activityType, s.operationFamily);
    return !pass || pass->ask(choices::Difficulty);
}

// "a", "a or b", "a, b or c"
QString joined(const QStringList &items, const QString &conjunction)
{
    if (items.size() <= 1)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QLatin1String(", ")) + QLatin1Char(' ') + conjunction +
           QLatin1Char(' ') + items.last();
}

// The number-range screen keeps every value from 0 to the activity's top and every denominator above 0;
// settings from elsewhere are held to the same.
std::optional<QString> checkFractionRanges(const ActivitySettings &s)
{
    if (s.numeratorMin < 0 || s.denominatorMin < 0)
        return QStringLiteral("The numbers for this worksheet cannot be below 0.");
    const int top = rangeDefaultsFor(s.activityType).top;
    if (s.numeratorMax > top || s.denominatorMax > top)
        return QStringLiteral("Value is too high for this activity. The numbers can go up to %1.").arg(top);
    if (denominatorRange(s).size() == 0)
        return QStringLiteral(
            "A fraction cannot have a denominator of 0. Please raise the highest denominator.");
    return std::nullopt;
}

// Whether some pair of denominators (equal or different, as the rules say) has a least common multiple
// below the limit, whatever the numerators.
bool denominatorPairExists(const DrawRange &denominators, const FractionPairDraw::Rules &rules)
{
    for (std::int64_t b = denominators.first; b <= denominators.last; ++b) {
        if (rules.sameDenominators) {
            if (lcm(b, b) < rules.lcmBelow)
                return true;
            continue;
        }
        for (std::int64_t f = denominators.first; f <= denominators.last; ++f)
            if (f != b && lcm(b, f) < rules.lcmBelow)
                return true;
    }
    return false;
}

// The checks shared by the operations and the comparison worksheets, whose problems are pairs of fractions
// drawn with `rules` (one set per operation the worksheet can show).
std::optional<QString> checkPairs(const ActivitySettings &s,
                                  const std::vector<FractionPairDraw::Rules> &ruleSets,
                                  const QString &worksheetWords)
{
    const DrawRange numerators = numeratorRange(s);
    const DrawRange denominators = denominatorRange(s);
    const FractionPairDraw::Rules &rules = ruleSets.front(); // all sets share these choices

    const bool sameChoosable = sameDenominatorsChoosable(s);
    if (!rules.sameDenominators && denominators.size() < 2)
        return sameChoosable
                   ? QStringLiteral("Unlike denominators need two different denominators, but the "
                                    "denominators %1 give only %2. Please widen the denominator range or "
                                    "choose denominators that are always the same.")
                         .arg(denominatorsText(s))
                         .arg(denominators.first)
                   : QStringLiteral("Each problem needs two different denominators, but the denominators %1 "
                                    "give only %2. Please widen the denominator range.")
                         .arg(denominatorsText(s))
                         .arg(denominators.first);
    if (rules.properOnly && numerators.first >= denominators.last)
        return QStringLiteral(
                   "Only proper fractions were chosen, but no numerator %1 is below a denominator %2. "
                   "Please lower the numerators, raise the denominators or allow improper fractions.")
            .arg(numeratorsText(s), denominatorsText(s));
    if (rules.lcmBelow > 0 && !denominatorPairExists(denominators, rules)) {
        if (rules.sameDenominators)
            return QStringLiteral("On %1 worksheets the denominator must be below %2, and no denominator "
                                  "%3 is. Please choose smaller denominators.")
                .arg(worksheetWords)
                .arg(rules.lcmBelow)
                .arg(denominatorsText(s));
        return QStringLiteral("On %1 worksheets two different denominators must have a least common "
                              "multiple below %2, and no two denominators %3 do. Please choose smaller "
                              "denominators%4.")
            .arg(worksheetWords)
            .arg(rules.lcmBelow)
            .arg(denominatorsText(s))
            .arg(sameChoosable ? QStringLiteral(" or denominators that are always the same") : QString());
    }
    for (const auto &set : ruleSets) {
        if (set.secondNonZero && numerators.last == 0)
            return QStringLiteral(
                "A fraction cannot be divided by 0, and every numerator is 0. Please raise the "
                "highest numerator or include whole numbers.");
    }

    for (const auto &set : ruleSets) {
        if (!FractionPairDraw(numerators, denominators, set).empty())
            continue;
        // Each rule alone can be met, but not all of them together.
        QStringList ruleWords;
        QStringList changes{QStringLiteral("change the number ranges")};
        if (set.properOnly) {
            ruleWords << QStringLiteral("numerators below their denominators");
            changes << QStringLiteral("allow improper fractions");
        }
        if (!set.sameDenominators) {
            ruleWords << QStringLiteral("two different denominators");
            if (sameChoosable)
                changes << QStringLiteral("choose denominators that are always the same");
        }
        if (set.lcmBelow > 0)
            ruleWords
                << QStringLiteral("a least common multiple of the denominators below %1").arg(set.lcmBelow);
        return QStringLiteral("With numerators %1 and denominators %2 no problem meets all the rules of this "
                              "worksheet at once: %3. Please %4.")
            .arg(numeratorsText(s), denominatorsText(s), joined(ruleWords, QStringLiteral("and")),
                 joined(changes, QStringLiteral("or")));
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> checkReducingFractions(const ActivitySettings &s)
{
    if (auto problem = checkFractionRanges(s))
        return problem;
    if (const ReducingDraw draws(s); !draws.empty()) {
        if (draws.problems() < s.questionCount)
            return tooFewProblems(draws.problems(), s.questionCount);
        return std::nullopt;
    }

    const DrawRange numerators = reducingNumerators(s);
    const DrawRange denominators = denominatorRange(s);
    if (numerators.size() == 0)
        return QStringLiteral("A fraction with the numerator 0 has nothing to reduce, so reducing worksheets "
                              "start their numerators at 1, and the numerators %1 hold none from 1 on. "
                              "Please raise the highest numerator.")
            .arg(numeratorsText(s));
    if (!s.includeImproper && numerators.first > denominators.last)
        return QStringLiteral("Only proper fractions were chosen, but no numerator %1 is at or below a "
                              "denominator %2. Please lower the numerators, raise the denominators or allow "
                              "improper fractions.")
            .arg(numeratorsText(s), denominatorsText(s));
    // Numerator and denominator ranges that overlap always admit some n/n, so improper fractions only
    // help when every numerator is above every denominator, which the message above covers.
    return QStringLiteral(
               "No fraction from these ranges can be shown unreduced: its numerator and denominator "
               "are shown multiplied by 2 or more, and they must stay at or below the highest "
               "numerator (%1) and the highest denominator (%2). Please raise the highest values or "
               "lower the lowest ones.")
        .arg(static_cast<std::int64_t>(std::floor(s.numeratorMax)))
        .arg(s.denominatorMax);
}

std::optional<QString> checkFractionOperations(const ActivitySettings &s)
{
    if (auto problem = checkFractionRanges(s))
        return problem;
    const std::vector<int> operations = worksheetOperations(s);
    if (operations.empty())
        return QStringLiteral("No operation is chosen for this worksheet. Please choose an operation.");
    std::vector<FractionPairDraw::Rules> ruleSets;
    for (int op : operations)
        ruleSets.push_back(operationRules(s, op));
    if (auto problem = checkPairs(s, ruleSets, QStringLiteral("addition and subtraction")))
        return problem;
    if (const std::int64_t problems = fractionOperationProblems(s); problems < s.questionCount)
        return tooFewProblems(problems, s.questionCount);
    return std::nullopt;
}

std::optional<QString> checkGreaterLessThan(const ActivitySettings &s)
{
    if (auto problem = checkFractionRanges(s))
        return problem;
    if (auto problem = checkPairs(s, {comparisonRules(s)}, QStringLiteral("greater/less-than")))
        return problem;
    if (const std::int64_t problems = comparisonProblems(s); problems < s.questionCount)
        return tooFewProblems(problems, s.questionCount);
    return std::nullopt;
}

} // namespace tw
