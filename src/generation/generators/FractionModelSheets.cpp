// Fraction models: circles, bars and sets of objects, each cut into (or made of) as many equal parts as
// the denominator says. Students write the fraction each shaded model shows, or shade each empty model to
// show the fraction beside it. The denominators come from the second range row, the shaded parts from the
// first; every fraction is proper, and no model comes twice on a sheet. The key shows every model shaded,
// with its fraction.

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/RichTextDocument.h"
#include "generators/ModelRows.h"

namespace tw {

namespace {

// The activity's choices (Activities.cpp) and their values.
constexpr QLatin1StringView Task("modelTask");
constexpr QLatin1StringView Kinds("models");
enum { NameTheFraction = 1, ShadeTheFraction = 2 };
enum { Circles = 1, Bars = 2, Sets = 3, AllKinds = 4 };

struct Problem {
    int kind; // Circles, Bars or Sets
    int shaded;
    int parts;
};

// Every different problem the settings admit: a kind of model and a proper fraction n/d with n >= 1.
std::vector<Problem> problemsOf(const ActivitySettings &s)
{
    const int kinds = choiceValue(s, Kinds);
    const DrawRange shaded = DrawRange::of(s.numeratorMin, s.numeratorMax).clamped(1, 1000);
    const DrawRange parts = DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1000);
    std::vector<Problem> all;
    for (int kind = Circles; kind <= Sets; ++kind) {
        if (kinds != AllKinds && kinds != kind)
            continue;
        for (std::int64_t d = parts.first; d <= parts.last; ++d)
            for (std::int64_t n = shaded.first; n <= std::min(shaded.last, d - 1); ++n)
                all.push_back({kind, int(n), int(d)});
    }
    return all;
}

QString setObjectName(models::SetObject object)
{
    switch (object) {
    case models::SetObject::Dots:
        return QStringLiteral("dots");
    case models::SetObject::Stars:
        return QStringLiteral("stars");
    case models::SetObject::Squares:
        break;
    }
    return QStringLiteral("squares");
}

models::Model modelOf(const Problem &p, int shaded, models::SetObject object)
{
    switch (p.kind) {
    case Circles:
        return models::circle(p.parts, shaded);
    case Bars:
        return models::bar(p.parts, shaded);
    default:
        return models::set(p.parts, shaded, object);
    }
}

// The widest model of the kinds on the sheet.
int modelWidth(int kinds)
{
    return kinds == Circles ? models::CircleSize.width()
           : kinds == Sets  ? models::setColumns(6) * models::SetCell
                            : models::BarSize.width();
}
constexpr int TextWidth = 80; // the line to write on, and room before the next problem

} // namespace

std::optional<QString> checkFractionModels(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    if (DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1000).size() == 0)
        return QStringLiteral(
                   "A model needs at least 2 equal parts, and the denominators %1 hold none. Please "
                   "raise the highest denominator.")
            .arg(typedRange(s.denominatorMin, s.denominatorMax));
    const std::vector<Problem> all = problemsOf(s);
    if (all.empty())
        return QStringLiteral("The numerators %1 give no fraction below 1 with the denominators %2: a model "
                              "shades fewer parts than it has. Please choose smaller numerators or larger "
                              "denominators.")
            .arg(typedRange(s.numeratorMin, s.numeratorMax), typedRange(s.denominatorMin, s.denominatorMax));
    if (all.size() < std::size_t(s.questionCount))
        return tooFewProblems(all.size(), s.questionCount);
    return std::nullopt;
}

QString fractionModelsDirections(const ActivitySettings &s)
{
    return choiceValue(s, Task) == ShadeTheFraction
               ? QStringLiteral("Directions: Shade each model to show the fraction beside it.")
               : QStringLiteral("Directions: Write the fraction of each model that is shaded.");
}

void generateFractionModels(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    const bool shade = choiceValue(s, Task) == ShadeTheFraction;
    const int width = modelWidth(choiceValue(s, Kinds));
    const std::vector<Problem> problems = drawDifferent(context.random, problemsOf(s), s.questionCount);

    context.quizBox.setFontSize(14);
    ModelRows sheet(context.quizBox, width, TextWidth);
    int number = 0;
    for (const Problem &p : problems) {
        ++number;
        const auto object = models::SetObject(context.random.randomFrom(0, 3));
        const QString fraction = fractionText(p.shaded, p.parts);
        sheet.add({{modelLabel(number), modelOf(p, shade ? 0 : p.shaded, object),
                    shade ? fraction : QStringLiteral("_______")}});

        KeyAnswer answer =
            modelAnswer(number, fraction, {{modelLabel(number), modelOf(p, p.shaded, object), fraction}},
                        width, TextWidth);
        answer.value = worked::Rational(p.shaded, p.parts);
        if (context.showsWorking()) {
            // The fraction is so many of the model's equal parts.
            const QString parts = p.kind == Sets
                                      ? QStringLiteral("%1 %2").arg(p.parts).arg(setObjectName(object))
                                      : QStringLiteral("%1 equal parts").arg(p.parts);
            const worked::Chain each =
                worked::Chain(worked::Term(p.shaded) * worked::Term::fraction(1, p.parts))
                    .equals(worked::Term::fraction(p.shaded, p.parts));
            worked::Step &step = answer.working.add(worked::Rule::Shaded);
            if (shade)
                step.words(QStringLiteral("%1, each 1/%2:").arg(parts).arg(p.parts))
                    .chain(each)
                    .words(QStringLiteral(", so shade %1 of them").arg(p.shaded));
            else
                step.words(QStringLiteral("%1 of the %2 are shaded:").arg(p.shaded).arg(parts)).chain(each);
        }
        context.answer(answer);
    }
    sheet.finish();
}

} // namespace tw
