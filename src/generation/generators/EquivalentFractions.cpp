#include "generators/EquivalentFractions.h"

#include "generation/DrawLimit.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"

#include <algorithm>
#include <cmath>

namespace tw {

std::int64_t drawFromLowerHalf(Random &random, double low, double high)
{
    return static_cast<std::int64_t>(low + std::floor(double(random.randomUnit()) * (high - low) / 2));
}

std::vector<std::int64_t> lowerHalfValues(double low, double high)
{
    // r < 1, so floor(r · span) runs from 0 to ceil(span) - 1; a span of 0 gives low alone.
    const double span = (high - low) / 2;
    const auto count = span > 0 ? static_cast<std::int64_t>(std::ceil(span)) : 1;
    std::vector<std::int64_t> values;
    for (std::int64_t j = 0; j < count; ++j)
        values.push_back(static_cast<std::int64_t>(low) + j);
    return values;
}

std::int64_t drawMultiplier(Random &random, const ActivitySettings &settings)
{
    return static_cast<std::int64_t>(settings.numeratorMin + std::floor(10.0 * double(random.randomUnit())));
}

std::int64_t lowestMultiplier(const ActivitySettings &settings)
{
    return std::max<std::int64_t>(2, static_cast<std::int64_t>(settings.numeratorMin));
}

bool partnerFits(const ActivitySettings &settings, std::int64_t u, std::int64_t v, std::int64_t k)
{
    return k >= 2 && double(u * k) <= settings.numeratorMax + 1 && v * k <= settings.denominatorMax + 1;
}

bool baseShapeAllowed(const ActivitySettings &settings, std::int64_t u, std::int64_t v)
{
    return settings.includeImproper || settings.includeWholeNumbers || u <= v;
}

std::vector<EquivalentFraction> drawEquivalentFractions(const ActivitySettings &settings, Random &random)
{
    if (const auto problem = checkFeasibility(settings))
        throw GenerationError(problem->toStdString());

    const ActivitySettings &s = settings;
    std::vector<EquivalentFraction> drawn;
    drawn.reserve(std::max<int>(0, s.questionCount));
    for (int i = 1; i <= s.questionCount; ++i) {
        random.reseedFromClock();
        DrawLimit limit;
        std::int64_t u = 0;
        std::int64_t v = 0;
        const auto drawBase = [&] {
            do {
                limit.count();
                u = drawFromLowerHalf(random, s.numeratorMin, s.numeratorMax);
                v = drawFromLowerHalf(random, s.denominatorMin, s.denominatorMax);
            } while (!baseShapeAllowed(s, u, v));
        };
        // A numerator of 0 would make a problem without a fraction to scale, so it counts as a repeat.
        const auto isRepeat = [&] {
            return u == 0 || std::any_of(drawn.begin(), drawn.end(), [&](const EquivalentFraction &f) {
                       return f.numerator * v == u * f.denominator;
                   });
        };
        std::int64_t k = 1;
        do {
            drawBase();
            while (isRepeat())
                drawBase();
            k = drawMultiplier(random, s);
        } while (!partnerFits(s, u, v, k));
        drawn.push_back({u, v, k});
    }
    return drawn;
}

std::int64_t splitOffWhole(const ActivitySettings &settings, std::int64_t &numerator,
                           std::int64_t denominator)
{
    if (!settings.includeWholeNumbers || numerator < denominator)
        return 0;
    const std::int64_t whole = numerator / denominator;
    numerator %= denominator;
    return whole;
}

worked::Working scalingWorking(std::int64_t whole, std::int64_t numerator, std::int64_t denominator,
                               std::int64_t partnerNumerator, std::int64_t partnerDenominator)
{
    using namespace worked;
    Working working;
    const std::int64_t factor = partnerDenominator / denominator;
    const QString times = QStringLiteral("Numerator and denominator times %1:").arg(factor);
    if (whole > 0 && numerator == 0) {
        working.add(Rule::Scale)
            .words(QStringLiteral("As a fraction over %1:").arg(partnerDenominator))
            .chain(Chain(whole)
                       .equals(Term::fraction(Term(whole) * partnerDenominator, partnerDenominator))
                       .equals(Term::fraction(partnerNumerator, partnerDenominator)));
        return working;
    }
    addImproperSteps(working, {{whole, numerator, denominator}});
    working.add(Rule::Scale)
        .words(times)
        .chain(scaledChain(whole * denominator + numerator, denominator, factor));
    return working;
}

KeyAnswer pairAnswer(std::size_t index, const QString &answer)
{
    KeyAnswer line{digits(std::int64_t(index + 1)) + QLatin1String(")  "), answer};
    line.before = QString(30, QLatin1Char(' '));
    line.after = QStringLiteral("\n");
    return line;
}

} // namespace tw
