// Fractions, decimals and percents: a stacked fraction to write as a decimal or a percent ("3/4 =", the
// percent with a blank and "%" to write on), or a decimal or percent to write as a fraction in lowest terms
// ("0.75  =", "75%  ="), three to a band. The fractions are proper, from the ranges: tenths and hundredths
// only, fractions whose denominators have no prime factors but 2 and 5, or any whose decimal has at most
// six digits after the point; repeating digits carry a bar, drawn as the fraction bars are: underlined
// "_" cells on the row above them. No problem comes twice on a sheet: a decimal or percent problem is its
// value, a fraction problem the fraction as shown.

#include "generation/Activities.h"
#include "generation/AnswerKey.h"
#include "generation/Composition.h"
#include "generation/Feasibility.h"
#include "generation/FractionDraws.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/StackedParts.h"

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace tw {

namespace {

// The activity's choices (Activities.cpp) and their values.
constexpr QLatin1StringView Notation("notation");
constexpr QLatin1StringView Way("conversionWay");
constexpr QLatin1StringView DecimalKind("decimalKind");
enum { Decimals = 1, Percents = 2, DecimalsAndPercents = 3 };
enum { FromFractions = 1, ToFractions = 2, BothWays = 3 };
enum { TenthsAndHundredths = 1, Terminating = 2, Repeating = 3 };

// The longest decimal, counted after the point with the repeating digits once: 1/7 = 0.142857 and
// 1/64 = 0.015625 are in, 1/14 = 0.0714285 is out. Longer ones are no exercise for a worksheet.
constexpr int MostDecimalDigits = 6;

enum Kind { FractionToDecimal, DecimalToFraction, FractionToPercent, PercentToFraction };

// A number written in decimals: its whole part, the digits after the point that do not repeat, and those
// that do (empty for a decimal that ends).
struct Expansion {
    std::int64_t whole = 0;
    QString fixed;
    QString repeating;

    int digitCount() const { return int(fixed.size() + repeating.size()); }
    QString text() const
    {
        QString t = digits(whole);
        if (!fixed.isEmpty() || !repeating.isEmpty())
            t += QLatin1Char('.') + fixed + repeating;
        return t;
    }
    // Where the repeating digits start in text(), and how many there are.
    int repeatingStart() const { return int(digits(whole).size() + 1 + fixed.size()); }
};

// x / y by long division (x >= 0, y >= 1): a remainder seen before starts the repetition.
Expansion expand(std::int64_t x, std::int64_t y)
{
    Expansion e;
    e.whole = x / y;
    std::int64_t r = x % y;
    std::map<std::int64_t, int> seenAt;
    QString all;
    while (r != 0 && !seenAt.count(r)) {
        seenAt[r] = int(all.size());
        r *= 10;
        all += QChar(u'0' + int(r / y));
        r %= y;
    }
    if (r == 0) {
        e.fixed = all;
    } else {
        e.fixed = all.left(seenAt[r]);
        e.repeating = all.mid(seenAt[r]);
    }
    return e;
}

bool onlyTwosAndFives(std::int64_t d)
{
    for (const std::int64_t p : {2, 5})
        while (d % p == 0)
            d /= p;
    return d == 1;
}

struct Problem {
    Kind kind;
    std::int64_t numerator; // as shown for a fraction; in lowest terms for a decimal or percent
    std::int64_t denominator;
};

// Every problem the settings admit, by kind.
class ConversionSpace {
public:
    explicit ConversionSpace(const ActivitySettings &s)
    {
        const int notation = choiceValue(s, Notation);
        const int way = choiceValue(s, Way);
        const int kind = choiceValue(s, DecimalKind);
        const bool decimals = notation != Percents;
        const bool percents = notation != Decimals;
        const bool from = way != ToFractions;
        const bool to = way != FromFractions;

        const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax).clamped(1, 1'000'000);
        std::vector<std::int64_t> denominators;
        if (kind == TenthsAndHundredths) {
            denominators = {10, 100};
        } else {
            const DrawRange range = DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1'000'000);
            for (std::int64_t d = range.first; d <= range.last; ++d)
                if (kind == Repeating || onlyTwosAndFives(d))
                    denominators.push_back(d);
        }
        std::set<std::pair<std::int64_t, std::int64_t>> values;
        for (const std::int64_t d : denominators) {
            for (std::int64_t n = numerators.first; n <= std::min(numerators.last, d - 1); ++n) {
                if (expand(n, d).digitCount() > MostDecimalDigits)
                    continue;
                if (from) {
                    if (decimals)
                        m_byKind[FractionToDecimal].push_back({FractionToDecimal, n, d});
                    if (percents)
                        m_byKind[FractionToPercent].push_back({FractionToPercent, n, d});
                }
                const std::int64_t g = gcd(double(n), double(d));
                if (to && values.insert({n / g, d / g}).second) {
                    if (decimals)
                        m_byKind[DecimalToFraction].push_back({DecimalToFraction, n / g, d / g});
                    if (percents)
                        m_byKind[PercentToFraction].push_back({PercentToFraction, n / g, d / g});
                }
            }
        }
    }

    std::int64_t size() const
    {
        std::int64_t total = 0;
        for (const auto &problems : m_byKind)
            total += std::int64_t(problems.size());
        return total;
    }

    // `count` different problems: each of a kind drawn alike among the kinds with problems left, then
    // one of that kind's problems not yet drawn.
    std::vector<Problem> draw(Random &random, int count) const
    {
        std::array<std::vector<Problem>, 4> left = m_byKind;
        std::vector<Problem> drawn;
        for (int i = 0; i < count; ++i) {
            random.reseedFromClock();
            std::vector<int> kinds;
            for (int k = 0; k < 4; ++k)
                if (!left[std::size_t(k)].empty())
                    kinds.push_back(k);
            if (kinds.empty())
                throw GenerationError("the ranges hold fewer different problems than the worksheet asks for");
            std::vector<Problem> &pool =
                left[std::size_t(kinds[std::size_t(uniformIndex(random, std::int64_t(kinds.size())))])];
            const auto at = std::size_t(uniformIndex(random, std::int64_t(pool.size())));
            drawn.push_back(pool[at]);
            pool[at] = pool.back();
            pool.pop_back();
        }
        return drawn;
    }

private:
    std::array<std::vector<Problem>, 4> m_byKind;
};

Expansion decimalOf(const Problem &p)
{
    return expand(p.numerator, p.denominator);
}

Expansion percentOf(const Problem &p)
{
    return expand(100 * p.numerator, p.denominator);
}

// Writes the number at (row, column) with the bar over its repeating digits on the row above.
void placeDecimal(ProblemCanvas &canvas, int row, int column, const Expansion &e, QStringView after)
{
    canvas.putText(row, column, e.text() + after.toString());
    if (!e.repeating.isEmpty()) {
        const int from = column + e.repeatingStart();
        canvas.putText(row - 1, from, QString(e.repeating.size(), QLatin1Char('_')));
        canvas.setUnderlined(row - 1, from, int(e.repeating.size()));
    }
}

// A decimal or percent as the key gives it, the bar over its repeating digits.
AnswerText numberAnswer(const Expansion &e, const QString &after)
{
    AnswerText answer;
    QString start = digits(e.whole);
    if (!e.fixed.isEmpty() || !e.repeating.isEmpty())
        start += QLatin1Char('.') + e.fixed;
    answer.add(start);
    if (!e.repeating.isEmpty())
        answer.addBarred(e.repeating);
    if (!after.isEmpty())
        answer.add(after);
    return answer;
}

// The number as text with its repeating digits written out twice and "…": 0.1666…, for the working.
QString writtenOut(const Expansion &e, const QString &after)
{
    return e.repeating.isEmpty() ? e.text() + after
                                 : e.text() + e.repeating + QStringLiteral("\u2026") + after;
}

// The number's value as a fraction of whole numbers, the way it is read off its digits: 0.75 = 75/100;
// with repeating digits, the digits to the end of the first repeat less those before it, over as many 9s
// as digits repeat followed by a 0 for each digit before them: 0.16 (6 repeating) = (16 - 1)/90.
struct DigitsFraction {
    std::int64_t digitsToRepeat; // 16
    std::int64_t before;         // 1; 0 without repeating digits
    std::int64_t denominator;    // 90
};
DigitsFraction digitsFraction(const Expansion &e, bool percent)
{
    const QString head = digits(e.whole) + e.fixed;
    std::int64_t tens = percent ? 100 : 1;
    for (qsizetype k = 0; k < e.fixed.size(); ++k)
        tens *= 10;
    if (e.repeating.isEmpty())
        return {head.toLongLong(), 0, tens};
    std::int64_t nines = 1;
    for (qsizetype k = 0; k < e.repeating.size(); ++k)
        nines *= 10;
    return {(head + e.repeating).toLongLong(), head.toLongLong(), (nines - 1) * tens};
}

// A fraction as a decimal: the fraction is a division, worked out by long division; as a percent,
// times 100 first, which gives the percent as a number.
worked::Working toDecimalWorking(std::int64_t n, std::int64_t d, bool percent)
{
    using namespace worked;
    Working working;
    const Expansion decimal = expand(n, d);
    if (!percent) {
        working.add(Rule::ToDecimal)
            .words(QStringLiteral("A fraction is a division:"))
            .chain(Chain(Term::fraction(n, d)).equals(Term::quotient(n, d)))
            .words(QStringLiteral("= ") + writtenOut(decimal, {}));
        if (!decimal.repeating.isEmpty())
            working.steps.back().words(
                decimal.repeating.size() == 1
                    ? QStringLiteral(", and the digit %1 repeats").arg(decimal.repeating)
                    : QStringLiteral(", and the digits %1 repeat").arg(decimal.repeating));
        return working;
    }
    working.add(Rule::MultiplyAcross)
        .words(QStringLiteral("Percent means hundredths, so times 100:"))
        .chain(Chain(Term::fraction(n, d) * Term::fraction(100, 1))
                   .equals(Term::fraction(Term(n) * 100, Term(d) * 1))
                   .equals(Term::fraction(100 * n, d)));
    addLowestTermsSteps(working, 100 * n, d);
    const Expansion shown = expand(100 * n, d);
    if (100 * n % d != 0)
        working.add(Rule::ToDecimal)
            .words(QStringLiteral("As a decimal:"))
            .chain(Chain(Term::fraction(100 * n, d)).equals(Term::quotient(100 * n, d)))
            .words(QStringLiteral("= ") + writtenOut(shown, QStringLiteral("%")));
    return working;
}

// A decimal or percent as a fraction, read off its digits, then in lowest terms.
worked::Working fromDecimalWorking(const Expansion &e, bool percent)
{
    using namespace worked;
    Working working;
    const DigitsFraction f = digitsFraction(e, percent);
    const QString sign = percent ? QStringLiteral("%") : QString();
    const std::int64_t numerator = f.digitsToRepeat - f.before;
    Step &step = working.add(Rule::FromDecimal);
    if (e.repeating.isEmpty()) {
        step.words(QStringLiteral("%1 is").arg(e.text() + sign))
            .chain(Chain(Term::quotient(numerator, f.denominator))
                       .equals(Term::fraction(numerator, f.denominator)));
    } else {
        // The digits up to the end of the first repeat, less those before it, over a 9 for each
        // repeating digit and a 0 for each digit between the point and them.
        step.words((e.repeating.size() == 1 ? QStringLiteral("%1, the digit %2 repeating, is")
                                            : QStringLiteral("%1, the digits %2 repeating, is"))
                       .arg(writtenOut(e, sign), e.repeating))
            .chain(Chain(Term::fraction(Term(f.digitsToRepeat) - f.before, f.denominator))
                       .equals(Term::fraction(numerator, f.denominator)));
    }
    addLowestTermsSteps(working, numerator, f.denominator, false);
    return working;
}

QString fromWords(int notation)
{
    switch (notation) {
    case Percents:
        return QStringLiteral("each fraction as a percent");
    case DecimalsAndPercents:
        return QStringLiteral("each fraction as a decimal, or as a percent where the problem shows %");
    default:
        return QStringLiteral("each fraction as a decimal");
    }
}

QString toWords(int notation)
{
    switch (notation) {
    case Percents:
        return QStringLiteral("each percent as a fraction in lowest terms");
    case DecimalsAndPercents:
        return QStringLiteral("each decimal or percent as a fraction in lowest terms");
    default:
        return QStringLiteral("each decimal as a fraction in lowest terms");
    }
}

} // namespace

std::optional<QString> checkDecimalsPercents(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    const std::int64_t distinct = ConversionSpace(s).size();
    if (distinct == 0)
        return choiceValue(s, DecimalKind) == Terminating
                   ? QStringLiteral("No proper fraction with a numerator from %1 and a denominator from %2 "
                                    "has a denominator made of 2s and 5s only (2, 4, 5, 8, 10, 16, 20, ...). "
                                    "Please choose wider number ranges.")
                         .arg(typedRange(s.numeratorMin, s.numeratorMax),
                              typedRange(s.denominatorMin, s.denominatorMax))
                   : QStringLiteral("No proper fraction with a numerator from %1 and a denominator from %2 "
                                    "has a decimal of at most six digits after the point. Please choose "
                                    "wider number ranges.")
                         .arg(typedRange(s.numeratorMin, s.numeratorMax),
                              choiceValue(s, DecimalKind) == TenthsAndHundredths
                                  ? QStringLiteral("10 and 100")
                                  : typedRange(s.denominatorMin, s.denominatorMax));
    if (distinct < s.questionCount)
        return tooFewProblems(distinct, s.questionCount);
    return std::nullopt;
}

QString decimalsPercentsDirections(const ActivitySettings &s)
{
    const int notation = choiceValue(s, Notation);
    const int way = choiceValue(s, Way);
    QString text = QStringLiteral("Directions: Write ");
    if (way == FromFractions)
        text += fromWords(notation);
    else if (way == ToFractions)
        text += toWords(notation);
    else
        text += fromWords(notation) +
                (notation == DecimalsAndPercents ? QStringLiteral(", and ") : QStringLiteral(" and ")) +
                toWords(notation);
    text += QLatin1Char('.');
    if (way != ToFractions && choiceValue(s, DecimalKind) == Repeating)
        text += QStringLiteral(" Put a bar over the digits that repeat.");
    return text;
}

void generateDecimalsPercents(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    const ConversionSpace space(s);
    if (space.size() < s.questionCount)
        throw GenerationError("the ranges hold fewer different problems than the worksheet asks for");
    const std::vector<Problem> problems = space.draw(context.random, s.questionCount);

    canvas.clearCells();
    canvas.clearLowered();
    canvas.clearUnderlined();
    canvas.width = 85;
    constexpr int Spacing = 28;
    BandLayout bands(context, {.firstColumn = 2, .perBand = 3, .bandRows = 4});

    for (int i = 1; i <= s.questionCount; ++i) {
        const Problem &p = problems[std::size_t(i - 1)];
        const int row = canvas.row;
        const int shift = bands.placeLabel(i, u")  ", 2);
        const int start = canvas.column + 4 + shift;
        const QString n = digits(p.numerator);
        int end = 0;
        switch (p.kind) {
        case FractionToDecimal:
            placeFraction(canvas, row, start, 0, n, digits(p.denominator), u"  =");
            end = start + int(n.size()) + 5;
            break;
        case FractionToPercent: {
            // A blank to write the percent on, level with the bar, and its sign.
            placeFraction(canvas, row, start, 0, n, digits(p.denominator), u"  =");
            const int blank = start + int(n.size()) + 7;
            canvas.putText(row, blank, QStringLiteral("______ %"));
            canvas.setLowered(row, blank + 7, 1);
            end = blank + 7;
            break;
        }
        case DecimalToFraction:
        case PercentToFraction: {
            const bool percent = p.kind == PercentToFraction;
            const Expansion e = percent ? percentOf(p) : decimalOf(p);
            const QString after = percent ? QStringLiteral("%  =") : QStringLiteral("  =");
            placeDecimal(canvas, row, start + 1, e, after);
            end = start + int(e.text().size() + after.size());
            break;
        }
        }
        bands.wrote(end);
        canvas.column += Spacing;
        bands.endProblem();

        const bool percent = p.kind == FractionToPercent || p.kind == PercentToFraction;
        KeyAnswer answer{numberText(i) + QLatin1String(")  "), {}};
        if (p.kind == FractionToDecimal || p.kind == FractionToPercent) {
            answer.text = numberAnswer(percent ? percentOf(p) : decimalOf(p),
                                       percent ? QStringLiteral("%") : QString());
            answer.value = worked::Rational(percent ? 100 * p.numerator : p.numerator, p.denominator);
            if (context.showsWorking())
                answer.working = toDecimalWorking(p.numerator, p.denominator, percent);
        } else {
            answer.text = fractionAnswer(p.numerator, p.denominator);
            answer.value = worked::Rational(p.numerator, p.denominator);
            if (context.showsWorking())
                answer.working = fromDecimalWorking(percent ? percentOf(p) : decimalOf(p), percent);
        }
        context.answer(answer);
    }
    bands.finish();
}

} // namespace tw
