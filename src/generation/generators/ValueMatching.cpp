// Value-matching worksheets: numbered fractions on the left, their equal partners lettered and shuffled on
// the right; the student writes the matching letter into each blank.

#include "generators/ValueMatching.h"

#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/EquivalentFractions.h"
#include "generators/Generators.h"
#include "generators/StackedParts.h"

#include <cmath>

namespace tw {

namespace {

QChar lineLetter(std::int64_t line)
{
    return QChar(char16_t(64 + line));
}

} // namespace

std::vector<MatchingPair> drawMatchingPairs(const ActivitySettings &settings, Random &random)
{
    return drawScaledPairs<MatchingPair>(settings, random);
}

std::vector<int> drawRightColumn(int count, Random &random)
{
    std::vector<bool> used(std::size_t(std::max(count, 0)), false);
    std::vector<int> column;
    DrawLimit limit;
    for (int line = 0; line < count; ++line) {
        int a = 0;
        do {
            limit.count();
            a = int(std::floor(double(count) * double(random.randomUnit())));
        } while (used[std::size_t(a)]);
        used[std::size_t(a)] = true;
        column.push_back(a);
    }
    return column;
}

void writeMatchingLines(GenerationContext &context, std::vector<MatchingPair> &pairs,
                        const std::vector<int> &rightColumn)
{
    ProblemCanvas &canvas = context.canvas;
    canvas.width = 75;
    // One pair to a line; the lines follow each other closely.
    BandLayout lines(context, {.firstColumn = 15, .perBand = 1, .bandRows = 1});
    const bool working = context.showsWorking();
    std::vector<worked::Working> workings;

    for (std::size_t index = 0; index < pairs.size(); ++index) {
        MatchingPair &pair = pairs[index];
        const auto i = std::int64_t(index + 1);
        const std::int64_t whole = splitOffWhole(context.settings, pair.leftNumerator, pair.leftDenominator);
        if (working)
            workings.push_back(scalingWorking(whole, pair.leftNumerator, pair.leftDenominator,
                                              pair.rightNumerator, pair.rightDenominator));
        const QString p = digits(pair.leftNumerator);
        const QString q = digits(pair.leftDenominator);

        MatchingPair &right = pairs[std::size_t(rightColumn[index])];
        right.rightLine = digits(i);
        const QString r = digits(right.rightNumerator);
        const QString s = digits(right.rightDenominator);

        canvas.putText(canvas.row, canvas.column + 1,
                       QLatin1String("      _____") + digits(i) + QLatin1String(") "));
        canvas.column += 16;

        if (pair.leftNumerator > 0) {
            placeFraction(canvas, canvas.row, canvas.column, whole, p, q, u"  ");
        } else { // a whole number with nothing left over
            placeFractionLine(canvas, canvas.row, canvas.column, whole, QString());
        }
        canvas.column += 20 + int(digits(whole).size()) + int(p.size());

        canvas.putText(canvas.row, canvas.column + 1, lineLetter(i) + QLatin1String(") "));
        canvas.column += 5;

        placeFraction(canvas, canvas.row, canvas.column, 0, r, s, u"  ");

        lines.endProblem();
    }

    for (std::size_t index = 0; index < pairs.size(); ++index) {
        const MatchingPair &pair = pairs[index];
        const QChar letter = lineLetter(pair.rightLine.toLongLong());
        KeyAnswer answer = pairAnswer(index, letter);
        answer.value = worked::Rational(pair.rightNumerator, pair.rightDenominator);
        if (working) {
            answer.working = std::move(workings[index]);
            answer.working.steps.back().words(QStringLiteral(", the fraction at %1)").arg(letter));
        }
        context.answer(answer);
    }
}

void generateValueMatching(GenerationContext &context)
{
    std::vector<MatchingPair> pairs = drawMatchingPairs(context.settings, context.random);
    const std::vector<int> rightColumn = drawRightColumn(int(pairs.size()), context.random);
    writeMatchingLines(context, pairs, rightColumn);
}

} // namespace tw
