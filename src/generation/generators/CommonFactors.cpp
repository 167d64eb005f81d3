// Greatest common factor and least common multiple worksheets: a numbered blank and a pair of whole
// numbers per problem, three problems to a band. The working lists the factors of both numbers and those
// they share (greatest common factor), or their prime factors (least common multiple).

#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/Generators.h"

#include <algorithm>
#include <iterator>

namespace tw {

namespace {

enum class PairKind { CommonFactor, CommonMultiple };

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
    canvas.spacing = 15;
    BandLayout bands(context, {.firstColumn = 2, .perBand = 3, .bandRows = 2});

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
            if (kind == PairKind::CommonFactor) {
                answer = gcd(double(a), double(b));
                if (answer != 1)
                    break;
            } else if (a != 0 && b != 0) { // a multiple of 0 is no question for a student
                answer = lcm(a, b);
                break;
            }
        }

        KeyAnswer line{numberText(i) + QLatin1String(")  "),
                       (kind == PairKind::CommonFactor ? QStringLiteral("Greatest Common Factor= ")
                                                       : QStringLiteral("Least Common Multiple= ")) +
                           numberText(answer)};
        line.before = QStringLiteral("\n");
        line.value = worked::Rational(answer);
        if (context.showsWorking())
            line.working = kind == PairKind::CommonFactor ? commonFactorWorking(a, b, answer)
                                                          : commonMultipleWorking(a, b, answer);
        context.answer(line);

        int c = canvas.column;
        const QString label = digits(i);
        canvas.putText(canvas.row, c + 1, label + QLatin1String(")  _____ "));
        // The pair starts 10 columns in, over the label's last cell. Labels of three digits and more would
        // eat further into the blank; they push the pair right so that four underscores always remain.
        c += 10 + std::max<int>(0, int(label.size()) - 2);
        canvas.putText(canvas.row, c, digits(a) + QLatin1String(" and ") + digits(b));
        canvas.column = c + canvas.spacing - std::max<int>(0, int(label.size()) - 2);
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
