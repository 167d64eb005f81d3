// Word problems: short stories from the story file (StoryFile.h) for adding, subtracting, multiplying and
// dividing fractions and for a fraction of a quantity, one to a band. The text stands level with the
// fraction bars, as the operators of the other sheets do, and each line has the row of denominators below
// it. The numbers are drawn as the matching activity draws them, in lowest terms as a story would give
// them: proper fractions from the ranges, the same denominator or unlike ones for adding and subtracting as
// the teacher chose, unlike ones for multiplying and dividing, a difference that is never 0, a quotient of
// at least 1, and a whole of the fraction-of activity's range that gives a whole-number answer. The key gives
// the number sentence and the answer with its unit. No story comes twice with the same numbers on a sheet,
// and a story comes again only after every other story of its kind.

#include "generation/Activities.h"
#include "generation/AnswerKey.h"
#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/Feasibility.h"
#include "generation/FractionDraws.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generators/StackedParts.h"
#include "generators/StoryFile.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <iterator>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace tw {

namespace {

constexpr int KindCount = 5;

// The activity's tick for each kind of story (Activities.cpp), and its words in messages.
struct KindFacts {
    StoryKind kind;
    QLatin1StringView key;
    const char *words;
    const char *sign; // in the key's number sentence
    int operation;    // its Operation code; none for a fraction of a quantity
};
constexpr std::array<KindFacts, KindCount> Kinds{{
    {StoryKind::Add, QLatin1StringView("storiesAdd"), "adding", "+", Add},
    {StoryKind::Subtract, QLatin1StringView("storiesSubtract"), "subtracting", "-", Subtract},
    {StoryKind::Multiply, QLatin1StringView("storiesMultiply"), "multiplying", "x", Multiply},
    {StoryKind::Divide, QLatin1StringView("storiesDivide"), "dividing", "\u00F7", Divide},
    {StoryKind::FractionOf, QLatin1StringView("storiesFractionOf"), "fraction of a quantity", "of",
     NoOperation},
}};

// The numbers of one problem: a/b and e/f, or a/b of `whole`.
struct Numbers {
    std::int64_t a = 0, b = 1, e = 0, f = 1, whole = 0;
    auto key() const { return std::tuple(a, b, e, f, whole); }
};

// Two proper fractions in lowest terms, a/b and e/f, as a kind of story takes them: for adding and
// subtracting with the same denominator or unlike ones as the teacher chose, and a common denominator
// below 100; for multiplying and dividing unlike ones; e/f < a/b to subtract, e/f <= a/b to divide.
class StoryPairs {
public:
    StoryPairs(const ActivitySettings &s, StoryKind kind, DrawRange numerators, DrawRange denominators)
        : m_order(kind == StoryKind::Subtract ? Smaller
                  : kind == StoryKind::Divide ? NotLarger
                                              : Any)
    {
        const bool addition = kind == StoryKind::Add || kind == StoryKind::Subtract;
        const bool same = addition && s.sameDenominators;
        for (std::int64_t d = denominators.first; d <= denominators.last; ++d) {
            std::vector<std::int64_t> reduced;
            for (std::int64_t n = numerators.first; n <= std::min(numerators.last, d - 1); ++n)
                if (gcd(double(n), double(d)) == 1)
                    reduced.push_back(n);
            if (!reduced.empty())
                m_numerators.emplace_back(d, std::move(reduced));
        }
        for (std::size_t i = 0; i < m_numerators.size(); ++i) {
            for (std::size_t j = 0; j < m_numerators.size(); ++j) {
                const std::int64_t b = m_numerators[i].first;
                const std::int64_t f = m_numerators[j].first;
                if (same != (b == f) || (addition && lcm(b, f) >= 100))
                    continue;
                std::int64_t count = 0;
                for (const std::int64_t a : m_numerators[i].second)
                    count += secondsFor(a, b, j);
                if (count == 0)
                    continue;
                m_total += count;
                m_entries.push_back({i, j, m_total});
            }
        }
    }

    std::int64_t size() const { return m_total; }

    Numbers at(std::int64_t index) const
    {
        const auto entry = std::upper_bound(m_entries.begin(), m_entries.end(), index,
                                            [](std::int64_t k, const Entry &e) { return k < e.cumulative; });
        std::int64_t offset = index - (entry == m_entries.begin() ? 0 : std::prev(entry)->cumulative);
        const auto &[b, firsts] = m_numerators[entry->first];
        const auto &[f, seconds] = m_numerators[entry->second];
        for (const std::int64_t a : firsts) {
            const std::int64_t count = secondsFor(a, b, entry->second);
            if (offset < count)
                return {a, b, seconds[std::size_t(offset)], f, 0};
            offset -= count;
        }
        throw GenerationError("story numbers out of step"); // the entry's count is the sum above
    }

private:
    enum Order { Any, Smaller, NotLarger };

    // How many numerators e of denominator m_numerators[j] go with a/b: the first ones, as they rise.
    std::int64_t secondsFor(std::int64_t a, std::int64_t b, std::size_t j) const
    {
        const auto &[f, seconds] = m_numerators[j];
        if (m_order == Any)
            return std::int64_t(seconds.size());
        // e/f < a/b  <=>  e b < a f;  e/f <= a/b  <=>  e b <= a f
        const auto fits = [&](std::int64_t e) { return m_order == Smaller ? e * b < a * f : e * b <= a * f; };
        return std::partition_point(seconds.begin(), seconds.end(), fits) - seconds.begin();
    }

    struct Entry {
        std::size_t first;
        std::size_t second;
        std::int64_t cumulative;
    };
    Order m_order;
    std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> m_numerators; // by denominator
    std::vector<Entry> m_entries;
    std::int64_t m_total = 0;
};

// The numbers a kind of story draws from, numbered so that one index names one set of numbers.
class StoryNumbersSpace {
public:
    StoryNumbersSpace(const ActivitySettings &s, StoryKind kind)
    {
        const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax).clamped(1, 1'000'000);
        const DrawRange denominators =
            DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1'000'000);
        if (kind != StoryKind::FractionOf) {
            m_pairs.emplace(s, kind, numerators, denominators);
            return;
        }
        // The wholes of the fraction-of activity's own range, for a whole-number answer.
        const Activity *fractionOf = activityNamed(u"fraction-of");
        const std::array<int, 4> boxes =
            fractionOf ? fractionOf->ranges.boxes : std::array<int, 4>{2, 61, 2, 11};
        const DrawRange wholes = DrawRange::of(boxes[0], boxes[1]).clamped(1, 1'000'000);
        for (std::int64_t d = denominators.first; d <= denominators.last; ++d)
            for (std::int64_t n = numerators.first; n <= std::min(numerators.last, d - 1); ++n)
                if (gcd(double(n), double(d)) == 1)
                    for (std::int64_t q = wholes.first; q <= wholes.last; ++q)
                        if (q % d == 0)
                            m_ofs.push_back({n, d, 0, 1, q});
    }

    std::int64_t size() const { return m_pairs ? m_pairs->size() : std::int64_t(m_ofs.size()); }

    Numbers draw(Random &random) const
    {
        const std::int64_t k = uniformIndex(random, size());
        return m_pairs ? m_pairs->at(k) : m_ofs[std::size_t(k)];
    }

private:
    std::optional<StoryPairs> m_pairs;
    std::vector<Numbers> m_ofs;
};

bool ticked(const ActivitySettings &s, const KindFacts &kind)
{
    return choiceValue(s, kind.key) != 0;
}

// The answer a/b op e/f (or a/b of whole) as x/y.
std::pair<std::int64_t, std::int64_t> answerOf(StoryKind kind, const Numbers &n)
{
    const std::int64_t common = std::lcm(n.b, n.f); // a sum or difference over the common denominator
    switch (kind) {
    case StoryKind::Add:
        return {n.a * (common / n.b) + n.e * (common / n.f), common};
    case StoryKind::Subtract:
        return {n.a * (common / n.b) - n.e * (common / n.f), common};
    case StoryKind::Multiply:
        return {n.a * n.e, n.b * n.f};
    case StoryKind::Divide:
        return {n.a * n.f, n.b * n.e};
    case StoryKind::FractionOf:
        break;
    }
    return {n.a * n.whole, n.b};
}

// The unit after the answer x/y: "cup" for 1, "of a cup" below 1, "cups" otherwise.
QString unitFor(const StoryUnit &unit, std::int64_t x, std::int64_t y)
{
    if (x == y)
        return unit.one;
    if (x < y && !unit.partOfOne.isEmpty())
        return unit.partOfOne;
    return unit.many;
}

// Why the settings and the stories make no complete worksheet, or nothing.
std::optional<QString> problemWith(const ActivitySettings &s, const StoryBook &book)
{
    std::int64_t distinct = 0;
    bool any = false;
    for (const KindFacts &kind : Kinds) {
        if (!ticked(s, kind))
            continue;
        any = true;
        const qsizetype stories = book.storiesOf(kind.kind).size();
        if (stories == 0)
            return QStringLiteral("The story file has no stories for %1. Please add some, or leave out %1.")
                .arg(QLatin1String(kind.words));
        const std::int64_t numbers = StoryNumbersSpace(s, kind.kind).size();
        if (numbers == 0)
            return kind.kind == StoryKind::FractionOf
                       ? QStringLiteral(
                             "No fraction from these ranges takes a whole number of a whole from 2 "
                             "to 60. Please choose wider ranges, or leave out the fraction of a "
                             "quantity.")
                       : QStringLiteral("These number ranges give no two proper fractions for %1 stories. "
                                        "Please choose wider ranges, or leave out %1.")
                             .arg(QLatin1String(kind.words));
        distinct += stories * numbers;
    }
    if (!any)
        return QStringLiteral("Please choose at least one kind of story for this worksheet.");
    if (distinct < s.questionCount)
        return tooFewProblems(distinct, s.questionCount);
    return std::nullopt;
}

} // namespace

std::optional<QString> checkWordProblems(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    const StoryFileResult stories = loadStories();
    if (!stories.book)
        return stories.error;
    return problemWith(s, *stories.book);
}

void generateWordProblems(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    Random &random = context.random;
    const StoryFileResult stories = loadStories();
    if (!stories.book)
        throw GenerationError(stories.error.toStdString());
    const StoryBook &book = *stories.book;
    if (problemWith(s, book))
        throw GenerationError(
            "the stories and ranges make fewer different problems than the worksheet asks for");

    struct KindDraw {
        const KindFacts *facts;
        QList<const Story *> stories;
        StoryNumbersSpace numbers;
    };
    std::vector<KindDraw> kinds;
    for (const KindFacts &kind : Kinds)
        if (ticked(s, kind))
            kinds.push_back({&kind, book.storiesOf(kind.kind), StoryNumbersSpace(s, kind.kind)});

    canvas.clearCells();
    canvas.clearLowered();
    canvas.clearUnderlined();
    canvas.width = 85;
    canvas.row = 2;
    const int labelWidth = int(digits(s.questionCount).size()) + 3; // "12)  "
    const int textColumn = 2 + labelWidth;
    const int lineWidth = std::min(StoryLineWidth, canvas.width - textColumn);
    std::set<std::tuple<const Story *, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>>
        used;
    QHash<const Story *, int> told;

    for (int i = 1; i <= s.questionCount; ++i) {
        random.reseedFromClock();
        const KindDraw *kind = nullptr;
        const Story *story = nullptr;
        Numbers n;
        DrawLimit limit;
        do {
            limit.count();
            kind = &kinds[std::size_t(uniformIndex(random, std::int64_t(kinds.size())))];
            // A story the sheet has told the fewest times, so that one comes again only when every
            // story of its kind has been told.
            QList<const Story *> freshest;
            for (const Story *candidate : kind->stories) {
                if (!freshest.isEmpty() && told.value(candidate) > told.value(freshest.front()))
                    continue;
                if (!freshest.isEmpty() && told.value(candidate) < told.value(freshest.front()))
                    freshest.clear();
                freshest.append(candidate);
            }
            story = freshest[qsizetype(uniformIndex(random, freshest.size()))];
            n = kind->numbers.draw(random);
        } while (!used.insert(std::tuple_cat(std::tuple(story), n.key())).second);
        ++told[story];

        StoryNumbers filled{n.a, n.b, n.e, n.f, n.whole, {}, {}};
        filled.name =
            book.names.value(qsizetype(uniformIndex(random, std::max<qsizetype>(1, book.names.size()))));
        if (book.names.size() >= 2) {
            DrawLimit names;
            do {
                names.count();
                filled.other = book.names[qsizetype(uniformIndex(random, book.names.size()))];
            } while (filled.other == filled.name);
        }
        QList<std::int64_t> denominators;
        const QString text = filledStory(story->text, filled, &denominators);
        const QList<QStringList> lines = wrapWords(text.split(u' ', Qt::SkipEmptyParts), lineWidth);
        if (lines.size() > MostStoryLines)
            throw GenerationError("a story takes more lines than a band holds");

        // The label on the first line; each line's text lowered to the bars, each bar's denominator below.
        const int top = canvas.row;
        const QString label = digits(i) + QLatin1Char(')');
        canvas.putText(top, 2, label);
        canvas.setLowered(top, 2, int(label.size())); // level with its story's first line
        static const QRegularExpression bar(QStringLiteral("_(\\d+)_"));
        qsizetype fraction = 0;
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const int row = top + 2 * int(l);
            const QString line = lines[l].join(u' ');
            canvas.putText(row, textColumn, line);
            canvas.setLowered(row, textColumn, int(line.size()));
            for (auto it = bar.globalMatch(line); it.hasNext();) {
                const auto match = it.next();
                const int column = textColumn + int(match.capturedStart());
                const int width = int(match.capturedLength());
                for (int c = column; c < column + width; ++c)
                    canvas.lowered[std::size_t(row)][std::size_t(c)] = false;
                canvas.setUnderlined(row, column, width);
                placeDenominator(canvas, row, column - 1, 0, match.captured(1),
                                 digits(denominators.value(fraction++, 1)));
            }
        }
        // Room below the story to work it out.
        canvas.row = top + 2 * int(lines.size()) + 3;
        context.flushCanvas();
        canvas.clearLowered();

        // The key: the number sentence and the answer with its unit.
        const StoryKind storyKind = kind->facts->kind;
        const auto [x, y] = answerOf(storyKind, n);
        KeyAnswer answer{numberText(i) + QLatin1String(")  "), {}};
        AnswerText &line = answer.text;
        line.addSmall(numberText(n.a) + QLatin1Char('/') + digits(n.b));
        line.add(QLatin1String("  ") + QString::fromUtf8(kind->facts->sign) + QLatin1Char(' '));
        if (storyKind == StoryKind::FractionOf)
            line.add(numberText(n.whole));
        else
            line.addSmall(numberText(n.e) + QLatin1Char('/') + digits(n.f));
        line.add(QStringLiteral("  ="));
        const AnswerText result = fractionAnswer(x, y);
        for (const AnswerText::Run &run : result.runs())
            run.small ? line.addSmall(run.text) : line.add(run.text);
        const std::int64_t g = gcd(double(x), double(y));
        line.add(QLatin1Char(' ') + unitFor(story->unit, x / g, y / g));
        answer.value = worked::Rational(x, y);
        if (context.showsWorking())
            answer.working =
                storyKind == StoryKind::FractionOf
                    ? worked::fractionOfWorking(n.a, n.b, n.whole)
                    : worked::operationWorking(kind->facts->operation, {0, n.a, n.b}, {0, n.e, n.f}, x, y);
        context.answer(answer);
    }
}

} // namespace tw
