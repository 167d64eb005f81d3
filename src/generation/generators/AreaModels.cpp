// Multiplying with area models: for a/b x c/d a square cut into b columns and d rows, a columns shaded
// one way and c rows the other; the a c parts shaded twice, of the b d, are the product. The sheet shows
// the model shaded, for the students to read the product, or empty, for them to shade it themselves.
// Numerators from the first range row, denominators from the second, both fractions proper, no problem
// twice on a sheet. The key shows every model shaded, with the product and, where it reduces, its lowest
// terms.

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/RichTextDocument.h"
#include "generators/ModelRows.h"

namespace tw {

namespace {

// The activity's choice (Activities.cpp) and its values.
constexpr QLatin1StringView Shading("areaShading");
enum { ShadedModels = 1, EmptyModels = 2 };

// The product's line stands over the model and is wider than it.
constexpr int TextWidth = 310 - models::AreaSize.width() - ModelRows::Gap;

struct Problem {
    int a, b, c, d;
};

std::vector<Problem> problemsOf(const ActivitySettings &s)
{
    const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax).clamped(1, 1000);
    const DrawRange denominators = DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1000);
    std::vector<std::pair<int, int>> fractions;
    for (std::int64_t d = denominators.first; d <= denominators.last; ++d)
        for (std::int64_t n = numerators.first; n <= std::min(numerators.last, d - 1); ++n)
            fractions.emplace_back(int(n), int(d));
    std::vector<Problem> all;
    all.reserve(fractions.size() * fractions.size());
    for (const auto &[a, b] : fractions)
        for (const auto &[c, d] : fractions)
            all.push_back({a, b, c, d});
    return all;
}

QString product(const Problem &p)
{
    return fractionText(p.a, p.b) + QStringLiteral(" \u00d7 ") + fractionText(p.c, p.d) +
           QStringLiteral(" = ");
}

} // namespace

std::optional<QString> checkAreaModels(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    const std::vector<Problem> all = problemsOf(s);
    if (all.empty())
        return QStringLiteral(
                   "The numerators %1 give no fraction below 1 with the denominators %2, and an area "
                   "model shades part of its square. Please choose smaller numerators or larger "
                   "denominators.")
            .arg(typedRange(s.numeratorMin, s.numeratorMax), typedRange(s.denominatorMin, s.denominatorMax));
    if (all.size() < std::size_t(s.questionCount))
        return tooFewProblems(all.size(), s.questionCount);
    return std::nullopt;
}

QString areaModelsDirections(const ActivitySettings &s)
{
    return choiceValue(s, Shading) == EmptyModels
               ? QStringLiteral(
                     "Directions: Shade columns for the first fraction and rows for the second; the "
                     "parts shaded twice are the product. Write the product.")
               : QStringLiteral("Directions: Write each product. The parts shaded twice show it.");
}

void generateAreaModels(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    const bool empty = choiceValue(s, Shading) == EmptyModels;
    const std::vector<Problem> problems = drawDifferent(context.random, problemsOf(s), s.questionCount);

    context.quizBox.setFontSize(14);
    ModelRows sheet(context.quizBox, models::AreaSize.width(), TextWidth);
    int number = 0;
    for (const Problem &p : problems) {
        ++number;
        const models::Model shaded = models::area(p.b, p.d, p.a, p.c);
        sheet.add({{modelLabel(number), std::nullopt, product(p) + QStringLiteral("________")},
                   {QString(), empty ? models::area(p.b, p.d, 0, 0) : shaded, QString()}});
        const std::int64_t top = std::int64_t(p.a) * p.c;
        const std::int64_t bottom = std::int64_t(p.b) * p.d;
        const std::int64_t g = gcd(double(top), double(bottom));
        QString answer = product(p) + fractionText(top, bottom);
        if (g > 1)
            answer += QStringLiteral(" = ") + fractionText(top / g, bottom / g);
        KeyAnswer keyAnswer =
            modelAnswer(number, fractionText(top / g, bottom / g),
                        {{modelLabel(number), std::nullopt, answer}, {QString(), shaded, QString()}},
                        models::AreaSize.width(), TextWidth);
        keyAnswer.value = worked::Rational(top, bottom);
        if (context.showsWorking()) {
            // The parts shaded twice, of all the square's parts.
            using worked::Term;
            keyAnswer.working.add(worked::Rule::MultiplyAcross)
                .words(QStringLiteral("%1 of %2 columns and %3 of %4 rows: %5 of the %6 parts shaded twice:")
                           .arg(p.a)
                           .arg(p.b)
                           .arg(p.c)
                           .arg(p.d)
                           .arg(top)
                           .arg(bottom))
                .chain(worked::Chain(Term::fraction(p.a, p.b) * Term::fraction(p.c, p.d))
                           .equals(Term::fraction(Term::product({p.a, p.c}), Term::product({p.b, p.d})))
                           .equals(Term::fraction(top, bottom)));
            worked::addLowestTermsSteps(keyAnswer.working, top, bottom);
        }
        context.answer(keyAnswer);
    }
    sheet.finish();
}

} // namespace tw
