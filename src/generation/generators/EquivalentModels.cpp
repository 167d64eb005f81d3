// Equal fractions with models: two bars (or circles) of the same size one above the other, the first cut
// into b parts with a shaded, the second into d = m b parts. Students shade the second to show the same
// amount and write its numerator: a/b = (m a)/d. The fractions' numerators come from the first range row,
// both denominators from the second; the first fraction is proper, and no problem comes twice on a sheet.
// The key shows the second model shaded, with its fraction.

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/RichTextDocument.h"
#include "generators/ModelRows.h"

namespace tw {

namespace {

// The activity's choice (Activities.cpp) and its values.
constexpr QLatin1StringView Kinds("equivalentModels");
enum { Circles = 1, Bars = 2, Both = 4 };

constexpr QSize CircleSize{80, 80};
constexpr int TextWidth = 90; // "= ____/12", and room before the next problem

struct Problem {
    int kind; // Circles or Bars
    int numerator;
    int denominator;
    int multiplier;
};

std::vector<Problem> problemsOf(const ActivitySettings &s)
{
    const int kinds = choiceValue(s, Kinds);
    const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax).clamped(1, 1000);
    const DrawRange denominators = DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1000);
    std::vector<Problem> all;
    for (int kind : {Circles, Bars}) {
        if (kinds != Both && kinds != kind)
            continue;
        for (std::int64_t b = denominators.first; b <= denominators.last; ++b)
            for (std::int64_t m = 2; m * b <= denominators.last; ++m)
                if (m * b >= denominators.first)
                    for (std::int64_t a = numerators.first; a <= std::min(numerators.last, b - 1); ++a)
                        all.push_back({kind, int(a), int(b), int(m)});
    }
    return all;
}

models::Model modelOf(int kind, int parts, int shaded)
{
    return kind == Circles ? models::circle(parts, shaded, CircleSize) : models::bar(parts, shaded);
}

} // namespace

std::optional<QString> checkEquivalentModels(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    const std::vector<Problem> all = problemsOf(s);
    if (all.empty())
        return QStringLiteral("The denominators %1 hold no two where one is a multiple of the other, or the "
                              "numerators %2 give no fraction below 1 with the smaller. Please widen the "
                              "denominators, for example 2 through 13.")
            .arg(typedRange(s.denominatorMin, s.denominatorMax), typedRange(s.numeratorMin, s.numeratorMax));
    if (all.size() < std::size_t(s.questionCount))
        return tooFewProblems(all.size(), s.questionCount);
    return std::nullopt;
}

void generateEquivalentModels(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    const int kinds = choiceValue(s, Kinds);
    const int width = kinds == Circles ? CircleSize.width() : models::BarSize.width();
    const std::vector<Problem> problems = drawDifferent(context.random, problemsOf(s), s.questionCount);

    context.quizBox.setFontSize(14);
    ModelRows sheet(context.quizBox, width, TextWidth);
    int number = 0;
    for (const Problem &p : problems) {
        ++number;
        const int parts = p.denominator * p.multiplier;
        const ModelLine first{modelLabel(number), modelOf(p.kind, p.denominator, p.numerator),
                              fractionText(p.numerator, p.denominator)};
        sheet.add({first, {QString(), modelOf(p.kind, parts, 0), QStringLiteral("= ____/") + digits(parts)}});
        const QString equal = fractionText(p.numerator * p.multiplier, parts);
        KeyAnswer answer = modelAnswer(
            number, equal,
            {first,
             {QString(), modelOf(p.kind, parts, p.numerator * p.multiplier), QStringLiteral("= ") + equal}},
            width, TextWidth);
        answer.value = worked::Rational(p.numerator, p.denominator);
        if (context.showsWorking())
            // Each part of the first model is cut into `multiplier` parts of the second.
            answer.working.add(worked::Rule::Scale)
                .words(
                    QStringLiteral("Each of the %1 parts cut into %2:").arg(p.denominator).arg(p.multiplier))
                .chain(worked::scaledChain(p.numerator, p.denominator, p.multiplier));
        context.answer(answer);
    }
    sheet.finish();
}

} // namespace tw
