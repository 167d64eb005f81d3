#include "generators/ChoiceSheet.h"

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/FractionDraws.h"
#include "generation/NumberHelpers.h"
#include "generation/ProblemCanvas.h"
#include "generation/RichTextDocument.h"

#include <algorithm>

namespace tw {

namespace {

constexpr int FirstOptionColumn = 6;
constexpr int SlotWidth = 20;  // aligned options: A in column 6, B in 26, C in 46, D in 66
constexpr int LastColumn = 85; // the canvas width of a multiple-choice sheet
constexpr int LabelWidth = 3;  // "A) "
constexpr int PackedGap = 3;

QChar letter(int position)
{
    return QChar(u'A' + position);
}

int digitCount(std::int64_t x)
{
    return int(digits(x).size());
}

// The widest a wrong option may be beside a right one this wide: wide ones could push the row past the
// canvas's edge.
int widestWrong(int rightWidth)
{
    const int room =
        LastColumn - FirstOptionColumn - (OptionCount - 1) * PackedGap - OptionCount * LabelWidth;
    return std::min(ChoiceSheet::WidestWrongOption, (room - rightWidth) / (OptionCount - 1));
}

// The first errors in the row's order that give three different values the sheet can show, none equal to
// the right one; fewer when there are not three.
std::vector<std::pair<int, OptionShape>> wrongOptions(const QList<Misconception> &errors,
                                                      const ChoiceProblem &problem, Ratio right,
                                                      const std::function<OptionShape(Ratio)> &shape)
{
    const int widest = widestWrong(shape(right).width());
    std::vector<Ratio> taken{right};
    std::vector<std::pair<int, OptionShape>> wrong;
    for (qsizetype k = 0; k < errors.size() && wrong.size() < OptionCount - 1; ++k) {
        if (errors[k].operation != AnyProblem && errors[k].operation != problem.operation)
            continue;
        std::optional<Ratio> value;
        try {
            value = errors[k].answer(problem);
        } catch (const GenerationError &) {
            continue; // a division by zero: the error gives no number here
        }
        if (!value || value->numerator() < 0 || std::find(taken.begin(), taken.end(), *value) != taken.end())
            continue;
        const OptionShape written = shape(*value);
        // The written form must stand for the value: a shape that rounds or drops a part is no option.
        if (written.width() > widest || written.value() != *value)
            continue;
        taken.push_back(*value);
        wrong.emplace_back(int(k), written);
    }
    return wrong;
}

} // namespace

int OptionShape::width() const
{
    int columns = 0;
    if (hasWhole)
        columns += digitCount(whole) + (denominator > 0 ? 1 : 0);
    if (denominator > 0)
        columns += std::max(digitCount(numerator), digitCount(denominator)) + 2;
    return columns;
}

Ratio OptionShape::value() const
{
    return Ratio(hasWhole ? whole : 0) + (denominator > 0 ? Ratio(numerator, denominator) : Ratio(0));
}

OptionShape lowestTermsShape(Ratio value)
{
    OptionShape shape;
    const std::int64_t whole = value.numerator() / value.denominator();
    const std::int64_t rest = value.numerator() % value.denominator();
    if (whole > 0 || rest == 0) {
        shape.hasWhole = true;
        shape.whole = whole;
    }
    if (rest != 0) {
        shape.numerator = rest;
        shape.denominator = value.denominator();
    }
    return shape;
}

bool ChoiceSheet::wanted(const ActivitySettings &settings)
{
    return choiceValue(settings, QLatin1StringView(MultipleChoiceKey)) != 0;
}

std::optional<ChoiceSheet> ChoiceSheet::forSheet(GenerationContext &context)
{
    const Activity *activity = activityFor(context.settings);
    if (!wanted(context.settings) || !activity)
        return std::nullopt;
    return std::optional<ChoiceSheet>(std::in_place, context, activity->misconceptions);
}

BandLayout::Plan ChoiceSheet::plan(int firstColumn)
{
    // The band's last row is the options' denominators, three rows below the problem's.
    return {.firstColumn = firstColumn, .perBand = 1, .bandRows = 4, .nextRow = NextBandRow};
}

ChoiceSheet::ChoiceSheet(GenerationContext &context, const QList<Misconception> &errors)
    : m_context(context)
    , m_errors(errors)
    , m_shown(std::size_t(errors.size()))
{
    // Each letter as often as the count allows, the rest on letters of chance, then shuffled.
    const int count = std::max<int>(0, context.settings.questionCount);
    for (int k = 0; k < count / OptionCount * OptionCount; ++k)
        m_letters.push_back(k % OptionCount);
    std::vector<int> spare{0, 1, 2, 3};
    for (int k = 0; k < count % OptionCount; ++k) {
        const auto at = std::size_t(uniformIndex(context.random, std::int64_t(spare.size())));
        m_letters.push_back(spare[at]);
        spare.erase(spare.begin() + std::ptrdiff_t(at));
    }
    for (std::size_t k = m_letters.size(); k > 1; --k)
        std::swap(m_letters[k - 1], m_letters[std::size_t(uniformIndex(context.random, std::int64_t(k)))]);
}

bool ChoiceSheet::admitsOptions(const QList<Misconception> &errors, const ChoiceProblem &problem, Ratio right,
                                const std::function<OptionShape(Ratio)> &shape)
{
    return wrongOptions(errors, problem, right, shape).size() == OptionCount - 1;
}

std::optional<OptionSet> ChoiceSheet::options(const ChoiceProblem &problem, Ratio right,
                                              const std::function<OptionShape(Ratio)> &shape)
{
    std::vector<std::pair<int, OptionShape>> wrong = wrongOptions(m_errors, problem, right, shape);
    if (wrong.size() < OptionCount - 1)
        return std::nullopt;
    OptionSet set;
    set.right = m_next < m_letters.size() ? m_letters[m_next] : 0;
    ++m_next;
    set.shapes[std::size_t(set.right)] = shape(right);
    set.errors[std::size_t(set.right)] = -1;
    for (std::size_t k = wrong.size(); k > 1; --k)
        std::swap(wrong[k - 1], wrong[std::size_t(uniformIndex(m_context.random, std::int64_t(k)))]);
    std::size_t next = 0;
    for (int position = 0; position < OptionCount; ++position) {
        if (position == set.right)
            continue;
        set.errors[std::size_t(position)] = wrong[next].first;
        set.shapes[std::size_t(position)] = wrong[next].second;
        ++next;
    }
    return set;
}

void ChoiceSheet::place(int row, const OptionSet &options)
{
    ProblemCanvas &canvas = m_context.canvas;
    const int top = row + 3;
    const bool aligned = std::all_of(options.shapes.begin(), options.shapes.end(),
                                     [](const OptionShape &s) { return LabelWidth + s.width() < SlotWidth; });
    int column = FirstOptionColumn;
    for (int position = 0; position < OptionCount; ++position) {
        const OptionShape &shape = options.shapes[std::size_t(position)];
        const int start = aligned ? FirstOptionColumn + position * SlotWidth : column;
        // The letter and the whole number sit level with the bar, as whole numbers and operators do.
        canvas.putText(top, start, QString(letter(position)) + QLatin1Char(')'));
        canvas.setLowered(top, start, 2);
        int c = start + LabelWidth;
        if (shape.hasWhole) {
            const QString whole = digits(shape.whole);
            canvas.putText(top, c, whole);
            canvas.setLowered(top, c, int(whole.size()));
            c += int(whole.size()) + 1;
        }
        if (shape.denominator > 0) {
            // A bar as wide as the wider of the two numbers, with each of them about centred on it.
            const QString n = digits(shape.numerator);
            const QString d = digits(shape.denominator);
            const int inner = int(std::max(n.size(), d.size()));
            QString bar(inner + 2, QLatin1Char('_'));
            const int numeratorAt = 1 + (inner - int(n.size()) + 1) / 2;
            bar.replace(numeratorAt, n.size(), n);
            canvas.putText(top, c, bar);
            canvas.setUnderlined(top, c, int(bar.size()));
            canvas.putText(top + 1, c + 1 + (inner - int(d.size()) + 1) / 2, d);
        }
        column = start + LabelWidth + shape.width() + PackedGap;
    }
}

void ChoiceSheet::mark(KeyAnswer &answer, int number, const OptionSet &options)
{
    AnswerText text(QString(letter(options.right)) + QLatin1String("   "));
    for (const AnswerText::Run &run : answer.text.runs())
        run.small ? text.addSmall(run.text) : text.add(run.text);
    answer.text = text;
    for (int position = 0; position < OptionCount; ++position) {
        const int error = options.errors[std::size_t(position)];
        if (error < 0)
            continue;
        answer.notes << QString(letter(position)) + QLatin1String(":  ") + m_errors[error].error;
        m_shown[std::size_t(error)] << QString::number(number) + letter(position);
    }
}

void ChoiceSheet::finish()
{
    QStringList table{QStringLiteral("What the wrong letters point to")};
    for (std::size_t k = 0; k < m_shown.size(); ++k)
        if (!m_shown[k].isEmpty())
            table << m_errors[qsizetype(k)].error + QLatin1String(":  ") +
                         m_shown[k].join(QLatin1String("  "));
    m_context.keyEnd = table;
}

} // namespace tw
