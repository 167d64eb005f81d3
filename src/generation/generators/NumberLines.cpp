// Number lines: each line runs from 0 to 1 (or, for fractions above 1, to the whole number past the
// fraction) with a tick at every 1/d and the whole numbers written under their ticks. Students write the
// fraction a point marks, or mark the fraction given with a point. The fractions are proper, improper or
// mixed numbers, as the teacher chose; numerators from the first range row, denominators from the second,
// no fraction twice on a sheet. The key shows every line with its point and its fraction.

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/RichTextDocument.h"
#include "generators/ModelRows.h"

namespace tw {

namespace {

// The activity's choices (Activities.cpp) and their values.
constexpr QLatin1StringView Task("numberLineTask");
constexpr QLatin1StringView Numbers("numberLineNumbers");
enum { WriteTheFraction = 1, MarkTheFraction = 2 };
enum { Proper = 1, Improper = 2, Mixed = 3 };

constexpr int LineWidth = 560; // pixels: 14.8 cm
constexpr int TextWidth = 100; // "12 11/12", and room to the page's edge

struct Problem {
    int numerator;
    int denominator;
    int wholes() const { return (numerator + denominator - 1) / denominator; } // the line's end
};

// Every different fraction the settings admit: below 1, or above 1 and not a whole number.
std::vector<Problem> problemsOf(const ActivitySettings &s)
{
    const bool proper = choiceValue(s, Numbers) == Proper;
    const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax).clamped(1, 1000);
    const DrawRange denominators = DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1000);
    std::vector<Problem> all;
    for (std::int64_t d = denominators.first; d <= denominators.last; ++d)
        for (std::int64_t n = numerators.first; n <= numerators.last; ++n)
            if (proper ? n < d : n > d && n % d != 0)
                all.push_back({int(n), int(d)});
    return all;
}

} // namespace

std::optional<QString> checkNumberLines(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    if (DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1000).size() == 0)
        return QStringLiteral(
                   "A number line needs at least 2 parts between whole numbers, and the denominators "
                   "%1 hold none. Please raise the highest denominator.")
            .arg(typedRange(s.denominatorMin, s.denominatorMax));
    const std::vector<Problem> all = problemsOf(s);
    if (all.empty()) {
        const QString ranges = typedRange(s.numeratorMin, s.numeratorMax) +
                               QStringLiteral(" and the denominators ") +
                               typedRange(s.denominatorMin, s.denominatorMax);
        return choiceValue(s, Numbers) == Proper
                   ? QStringLiteral(
                         "The numerators %1 give no fraction between 0 and 1. Please choose smaller "
                         "numerators or larger denominators.")
                         .arg(ranges)
                   : QStringLiteral("The numerators %1 give no fraction above 1 that is not a whole number. "
                                    "Please choose larger numerators or smaller denominators.")
                         .arg(ranges);
    }
    if (all.size() < std::size_t(s.questionCount))
        return tooFewProblems(all.size(), s.questionCount);
    return std::nullopt;
}

QString numberLinesDirections(const ActivitySettings &s)
{
    const QString what =
        choiceValue(s, Numbers) == Mixed ? QStringLiteral("mixed number") : QStringLiteral("fraction");
    return choiceValue(s, Task) == MarkTheFraction
               ? QStringLiteral("Directions: Mark each %1 with a point on its number line.").arg(what)
               : QStringLiteral("Directions: Write the %1 that the point on each number line shows.")
                     .arg(what);
}

void generateNumberLines(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    const bool mark = choiceValue(s, Task) == MarkTheFraction;
    const bool mixed = choiceValue(s, Numbers) == Mixed;
    const std::vector<Problem> problems = drawDifferent(context.random, problemsOf(s), s.questionCount);

    context.quizBox.setFontSize(14);
    ModelRows sheet(context.quizBox, LineWidth, TextWidth);
    int number = 0;
    for (const Problem &p : problems) {
        ++number;
        const QString value = fractionText(p.numerator, p.denominator, mixed);
        const auto line = [&](bool withPoint) {
            return models::numberLine(p.wholes(), p.denominator,
                                      withPoint ? std::optional(p.numerator) : std::nullopt, value,
                                      LineWidth);
        };
        sheet.add({{modelLabel(number), line(!mark), mark ? value : QStringLiteral("_______")}});
        KeyAnswer answer =
            modelAnswer(number, value, {{modelLabel(number), line(true), value}}, LineWidth, TextWidth);
        answer.value = worked::Rational(p.numerator, p.denominator);
        if (context.showsWorking()) {
            // The point is so many of the line's equal parts from 0.
            using worked::Term;
            answer.working.add(worked::Rule::Shaded)
                .words(QStringLiteral("Each whole in %1 equal parts; the point is %2 of them from 0:")
                           .arg(p.denominator)
                           .arg(p.numerator))
                .chain(worked::Chain(Term(p.numerator) * Term::fraction(1, p.denominator))
                           .equals(Term::fraction(p.numerator, p.denominator)));
            if (mixed) {
                const int whole = p.numerator / p.denominator;
                const int rest = p.numerator % p.denominator;
                answer.working.add(worked::Rule::ToMixed)
                    .words(QStringLiteral("Mixed number:"))
                    .chain(worked::Chain(Term::fraction(p.numerator, p.denominator))
                               .equals(Term::fraction(Term::product({whole, p.denominator}), p.denominator) +
                                       Term::fraction(rest, p.denominator))
                               .equals(Term::mixed(whole, rest, p.denominator)));
            }
        }
        context.answer(answer);
    }
    sheet.finish();
}

} // namespace tw
