// Greatest common factor and least common multiple worksheets: a numbered blank and a pair of whole
// numbers per problem, three problems to a band, no pair twice. The working lists the factors of both
// numbers and those they share (greatest common factor), or their prime factors (least common multiple).

#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/DrawnProblems.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/Generators.h"

#include <algorithm>
#include <iterator>

namespace tw {

namespace {

enum class PairKind { CommonFactor, CommonMultiple };

constexpr int ProblemWidth = 25;

worked::Working commonFactorWorking(std::int64_t a, std::int64_t b, std::int64_t answer)
{
    using namespace worked;
    Working working;
    std::vector<std::int64_t> common;
    for (const std::int64_t n : a == b ? std::vector{a} : std::vector{a, b})
        working.add(Rule::Factors)
            .words(QStringLiteral("Factors of %1:").arg(n))
            .list({NumberList::Kind::Factors, n, n == 0 ? std::vector<std::int64_t>{} : factorsOf(n)});
    // Every number divides 0: the factors in common are the other number's.
    for (const std::int64_t k : factorsOf(answer))
        if ((a == 0 || a % k == 0) && (b == 0 || b % k == 0))
            common.push_back(k);
    working.add(Rule::Factors)
        .words(QStringLiteral("Common factors:"))
        .list({NumberList::Kind::CommonFactors, 0, common})
        .words(QStringLiteral("; the greatest:"))
        .chain(Chain(Term::gcf(a, b)).equals(answer));
    return working;
}

worked::Working commonMultipleWorking(std::int64_t a, std::int64_t b, std::int64_t answer)
{
    using namespace worked;
    Working working;
    Step &primes = working.add(Rule::PrimeFactors).words(QStringLiteral("Prime factors:"));
    for (const std::int64_t n : a == b ? std::vector{a} : std::vector{a, b})
        primes.list({NumberList::Kind::PrimeFactors, n, primeFactorsOf(n)});
    // Each prime as often as it comes in the number that has it most often.
    std::vector<std::int64_t> product;
    const std::vector<std::int64_t> ofA = primeFactorsOf(a);
    const std::vector<std::int64_t> ofB = primeFactorsOf(b);
    std::set_union(ofA.begin(), ofA.end(), ofB.begin(), ofB.end(), std::back_inserter(product));
    Chain least(Term::lcm(a, b));
    if (product.size() > 1)
        least.equals(Term::product(product));
    working.add(Rule::PrimeFactors)
        .words(QStringLiteral("Each prime as often as in either number:"))
        .chain(std::move(least.equals(answer)));
    return working;
}

void generatePairs(GenerationContext &context, PairKind kind)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    Random &random = context.random;

    canvas.width = 85;
    BandLayout bands(context, {.firstColumn = 2, .perBand = 3, .bandRows = 2});
    const bool factor = kind == PairKind::CommonFactor;
    // A pair of equal numbers asks little: such pairs come only once every other pair is on the sheet.
    const std::int64_t unequalPairs = factor ? commonFactorPairs(s, false) : commonMultiplePairs(s, false);
    DrawnProblems drawn;
    std::int64_t unequalDrawn = 0;

    for (int i = 1; i <= s.questionCount; ++i) {
        random.reseedFromClock();

        std::int64_t a = 0;
        std::int64_t b = 0;
        std::int64_t answer = 0;
        DrawLimit limit;
        for (;;) {
            limit.count();
            a = random.randomFrom(s.numeratorMin, s.numeratorMax);
            b = random.randomFrom(s.numeratorMin, s.numeratorMax);
            if (factor ? gcd(double(a), double(b)) == 1 : a == 0 || b == 0) // a multiple of 0 is no question
                continue;
            if (a == b && unequalDrawn < unequalPairs)
                continue;
            if (drawn.addIfNew({std::min(a, b), std::max(a, b)}))
                break;
        }
        unequalDrawn += a != b ? 1 : 0;
        answer = factor ? gcd(double(a), double(b)) : lcm(a, b);

        KeyAnswer line{numberText(i) + QLatin1String(")  "),
                       (factor ? QStringLiteral("Greatest Common Factor= ")
                               : QStringLiteral("Least Common Multiple= ")) +
                           numberText(answer)};
        line.before = QStringLiteral("\n");
        line.value = worked::Rational(answer);
        if (context.showsWorking())
            line.working = factor ? commonFactorWorking(a, b, answer) : commonMultipleWorking(a, b, answer);
        context.answer(line);

        // The label, the blank and a column of space, then the pair; the next problem starts 25 columns on
        // whatever the label's length.
        const int start = canvas.column;
        const QString label = digits(i) + QLatin1String(")  _____ ");
        canvas.putText(canvas.row, start + 1, label);
        canvas.putText(canvas.row, start + 1 + int(label.size()),
                       digits(a) + QLatin1String(" and ") + digits(b));
        canvas.column = start + ProblemWidth;
        bands.endProblem();
    }
    bands.finish();
}

} // namespace

void generateGreatestCommonFactor(GenerationContext &context)
{
    generatePairs(context, PairKind::CommonFactor);
}

void generateLeastCommonMultiple(GenerationContext &context)
{
    generatePairs(context, PairKind::CommonMultiple);
}

} // namespace tw
