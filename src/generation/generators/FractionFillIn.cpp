// Fraction fill-in worksheets: pairs of equal fractions, three to a band, with one number of each second
// fraction left for the student to fill in.

#include "generators/FractionFillIn.h"

#include "generation/Composition.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/EquivalentFractions.h"
#include "generators/Generators.h"
#include "generators/StackedParts.h"

#include <cmath>

namespace tw {

std::vector<FillInPair> drawFillInPairs(const ActivitySettings &settings, Random &random)
{
    return drawScaledPairs<FillInPair>(settings, random);
}

void chooseHiddenNumbers(std::vector<FillInPair> &pairs, Random &random)
{
    for (FillInPair &pair : pairs)
        pair.numeratorHidden = std::floor(2.0 * double(random.randomUnit()) + 1) == 2;
}

void writeFillInPairs(GenerationContext &context, std::vector<FillInPair> &pairs)
{
    ProblemCanvas &canvas = context.canvas;
    canvas.width = 85;
    BandLayout bands(context, {.firstColumn = 2, .perBand = 3, .bandRows = 1});
    const bool working = context.showsWorking();
    std::vector<worked::Working> workings;

    for (std::size_t index = 0; index < pairs.size(); ++index) {
        FillInPair &pair = pairs[index];
        const auto i = std::int64_t(index + 1);
        const std::int64_t whole =
            splitOffWhole(context.settings, pair.firstNumerator, pair.firstDenominator);
        if (working)
            workings.push_back(scalingWorking(whole, pair.firstNumerator, pair.firstDenominator,
                                              pair.secondNumerator, pair.secondDenominator));
        const QString p = digits(pair.firstNumerator);
        const QString q = digits(pair.firstDenominator);
        pair.hiddenAnswer = digits(pair.numeratorHidden ? pair.secondNumerator : pair.secondDenominator);
        const QString shownNumerator =
            pair.numeratorHidden ? QStringLiteral("_") : digits(pair.secondNumerator);
        const QString shownDenominator = pair.numeratorHidden ? digits(pair.secondDenominator) : QString();

        canvas.putText(canvas.row, canvas.column + 1, digits(i) + QLatin1String(") "));
        canvas.column += 5;

        if (pair.firstNumerator > 0) {
            placeFraction(canvas, canvas.row, canvas.column, whole, p, q, u"  =");
        } else { // a whole number with nothing left over
            placeFractionLine(canvas, canvas.row, canvas.column, whole, QStringLiteral(" ="));
        }
        canvas.column += 6 + int(digits(whole).size()) + int(p.size());

        placeFraction(canvas, canvas.row, canvas.column, 0, shownNumerator, shownDenominator, u"  ");
        canvas.column += 15;
        bands.endProblem();
    }
    bands.finish();

    for (std::size_t index = 0; index < pairs.size(); ++index) {
        const FillInPair &pair = pairs[index];
        KeyAnswer answer = pairAnswer(index, pair.hiddenAnswer);
        answer.value = worked::Rational(pair.secondNumerator, pair.secondDenominator);
        if (working) {
            answer.working = std::move(workings[index]);
            answer.working.steps.back().words(
                QStringLiteral(", so the missing number is %1").arg(pair.hiddenAnswer));
        }
        context.answer(answer);
    }
}

void generateFractionFillIn(GenerationContext &context)
{
    std::vector<FillInPair> pairs = drawFillInPairs(context.settings, context.random);
    chooseHiddenNumbers(pairs, context.random);
    writeFillInPairs(context, pairs);
}

} // namespace tw
