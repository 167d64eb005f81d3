// Fraction-strips worksheets, one strip to a band: either the first n of d boxes are filled and the
// student writes the fraction, or the fraction is given and the student colours in the empty strip.

#include "generators/FractionStrips.h"

#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "generators/Generators.h"

namespace tw {

namespace {

// Drawn in the font "Terminal", whose OEM code page has them as 179 and 254.
constexpr char16_t BoxLine = u'\u2502';
constexpr char16_t BlackSquare = u'\u25A0';

void generateStrips(GenerationContext &context, StripVariant variant)
{
    const ActivitySettings &s = context.settings;
    if (const auto problem = checkFeasibility(s))
        throw GenerationError(problem->toStdString());

    ProblemCanvas &canvas = context.canvas;
    canvas.width = 75;
    canvas.column = 5;
    canvas.row = 2;
    int counter = 0;

    for (int i = 1; i <= s.questionCount; ++i) {
        context.random.reseedFromClock();
        ++counter;
        std::int64_t n = 0;
        std::int64_t d = 0;
        DrawLimit limit;
        do {
            limit.count();
            n = context.random.randomFrom(s.numeratorMin, s.numeratorMax);
            d = context.random.randomFrom(s.denominatorMin, s.denominatorMax);
        } while (!s.includeImproper && n > d);
        writeStripProblem(context, variant, i, n, d);
    }
    if (counter > 0) { // seven blank lines close the worksheet
        canvas.row += 4;
        context.flushCanvas();
    }
}

} // namespace

QString stripText(std::int64_t n, std::int64_t d, bool filled)
{
    QString strip;
    strip.reserve(int(2 * d + 1));
    for (std::int64_t k = 1; k <= d; ++k) {
        strip += QChar(BoxLine);
        strip += QChar(filled && k <= n ? BlackSquare : u' ');
    }
    strip += QChar(BoxLine);
    return strip;
}

void writeStripProblem(GenerationContext &context, StripVariant variant, int number, std::int64_t n,
                       std::int64_t d)
{
    const bool colorIn = variant == StripVariant::ColorIn;
    KeyAnswer answer{numberText(number) + QLatin1String(")  "),
                     colorIn ? numberText(n) + QLatin1String(" out of ") + numberText(d) +
                                   QLatin1String(" boxes should be filled in.")
                             : numberText(n) + QLatin1Char('/') + numberText(d)};
    answer.before = QStringLiteral("\n");
    answer.value = worked::Rational(n, d);
    if (context.showsWorking()) {
        // The fraction is so many parts of the strip's equal parts.
        using worked::Term;
        const Term fraction = Term::fraction(n, d);
        const Term parts = Term(n) * Term::fraction(1, d);
        worked::Step &step = answer.working.add(worked::Rule::Shaded);
        if (colorIn)
            step.words(QStringLiteral("%1 equal parts, each 1/%1:").arg(d))
                .chain(worked::Chain(parts).equals(fraction))
                .words(QStringLiteral(", so shade %1 of the %2 boxes").arg(n).arg(d));
        else
            step.words(QStringLiteral("%1 of the %2 equal parts are shaded:").arg(n).arg(d))
                .chain(worked::Chain(parts).equals(fraction));
    }
    context.answer(answer);

    ProblemCanvas &canvas = context.canvas;
    const int r = canvas.row;
    int c = canvas.column;
    canvas.putText(r, c + 1, digits(number) + QLatin1String(")   "));
    c += 7;
    if (colorIn) {
        const QString numerator = digits(n);
        const QString denominator = digits(d);
        canvas.putText(r, c, QLatin1Char('_') + numerator + QLatin1Char('_'));
        canvas.setUnderlined(r, c, int(numerator.size()) + 2);
        canvas.putText(r + 1, c + int(numerator.size()) - int(denominator.size()) + 1, denominator);
    } else {
        canvas.putText(r, c, u"___");
        canvas.setUnderlined(r, c, 3);
    }
    c += 9;
    const QString strip = stripText(n, d, !colorIn);
    canvas.putText(r + 1, c, strip);
    canvas.setUnderlined(r + 1, c, int(strip.size()));
    canvas.putText(r, c, QString(strip.size(), QLatin1Char('_'))); // the strip's top edge

    canvas.row += 4;
    canvas.column = 5;
    context.flushCanvas();
}

void generateWriteFractionStrips(GenerationContext &context)
{
    generateStrips(context, StripVariant::WriteFraction);
}

void generateColorInStrips(GenerationContext &context)
{
    generateStrips(context, StripVariant::ColorIn);
}

} // namespace tw
