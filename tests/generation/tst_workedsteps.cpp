// The worked answer key of every activity: thousands of problems per batch kind, with every combination of
// the kind's choices, composed with the working shown. The working is read back from the key as a student
// reads it and evaluated with arithmetic of the test's own: every "=", "<" and ">" must hold, and the last
// value must be the answer on the line above. The steps are also held to their rules as data (a renamed
// fraction over the common denominator and not yet simplified, the simplest form in lowest terms, the
// factors listed complete). Then the key's forms: the worked key's layout, the compact columns, both.

#include "StackedSheet.h"

#include "generation/Activities.h"
#include "generation/AnswerKey.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "generation/WorkedSteps.h"
#include "platform/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <numeric>
#include <optional>

using namespace tw;
using tw::test::Rational;

namespace {

// ---------------------------------------------------------------------------------------------------------
// Reading the working's mathematics as it is printed

constexpr QChar NoBreakSpace(0x00A0);

// A side of an equation: numbers, fractions a/b whose parts are numbers or (groups), mixed numbers
// "w<no-break space>a/b" (the sheet's may have an improper fraction part), + − × ÷, parentheses, GCF(a, b),
// LCM(a, b) and LCD(a, b).
class Reader {
public:
    explicit Reader(QString text)
        : m_text(std::move(text))
    {
    }

    std::optional<Rational> whole()
    {
        const std::optional<Rational> value = sum();
        skipBlanks();
        if (!value || m_at != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text[m_at] == u' ')
            ++m_at;
    }
    bool take(QChar c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    std::optional<std::int64_t> number()
    {
        skipBlanks();
        const qsizetype start = m_at;
        while (m_at < m_text.size() && m_text[m_at].isDigit())
            ++m_at;
        if (m_at == start)
            return std::nullopt;
        return m_text.mid(start, m_at - start).toLongLong();
    }
    std::optional<Rational> sum()
    {
        std::optional<Rational> value = product();
        while (value) {
            if (take(u'+')) {
                const auto next = product();
                value = next ? std::optional(*value + *next) : std::nullopt;
            } else if (take(QChar(0x2212))) {
                const auto next = product();
                value = next ? std::optional(*value - *next) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }
    std::optional<Rational> product()
    {
        std::optional<Rational> value = fraction();
        while (value) {
            if (take(QChar(0x00D7))) {
                const auto next = fraction();
                value = next ? std::optional(*value * *next) : std::nullopt;
            } else if (take(QChar(0x00F7))) {
                const auto next = fraction();
                value = next && next->num != 0 ? std::optional(*value / *next) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }
    // An atom, over another when a "/" follows; a number with a fraction after a no-break space is mixed.
    std::optional<Rational> fraction()
    {
        skipBlanks();
        for (const QString &name : {QStringLiteral("GCF("), QStringLiteral("LCM("), QStringLiteral("LCD(")}) {
            if (!QStringView(m_text).sliced(m_at).startsWith(name))
                continue;
            m_at += name.size();
            const auto a = number();
            const auto b = take(u',') ? number() : std::nullopt;
            if (!a || !b || !take(u')'))
                return std::nullopt;
            return name.startsWith(u'G') ? Rational(std::gcd(*a, *b)) : Rational(std::lcm(*a, *b));
        }
        const qsizetype start = m_at;
        std::optional<Rational> top = atom();
        if (!top)
            return std::nullopt;
        if (m_at < m_text.size() && m_text[m_at] == NoBreakSpace && m_text[start].isDigit()) {
            ++m_at;
            const std::optional<Rational> part = fraction();
            return part ? std::optional(*top + *part) : std::nullopt;
        }
        if (!take(u'/'))
            return top;
        const std::optional<Rational> bottom = atom();
        return bottom && bottom->num != 0 ? std::optional(*top / *bottom) : std::nullopt;
    }
    std::optional<Rational> atom()
    {
        if (take(u'(')) {
            const std::optional<Rational> inner = sum();
            return inner && take(u')') ? inner : std::nullopt;
        }
        const auto n = number();
        return n ? std::optional(Rational(*n)) : std::nullopt;
    }

    QString m_text;
    qsizetype m_at = 0;
};

std::optional<Rational> valueOf(const QString &text)
{
    return Reader(text).whole();
}

// One equation or inequality as printed: its sides and the signs between them.
struct ReadChain {
    QStringList sides;
    QList<QChar> signs;
};

// A maximal run of upright text on a working line: an equation ("=", "<" or ">" between blanks), a list of
// numbers, or a number that words follow ("97 is prime").
std::optional<ReadChain> readChain(const QString &math)
{
    static const QRegularExpression sign(QStringLiteral(" ([=<>]) "));
    ReadChain chain;
    qsizetype from = 0;
    for (auto it = sign.globalMatch(math); it.hasNext();) {
        const auto match = it.next();
        chain.sides << math.mid(from, match.capturedStart() - from);
        chain.signs << match.captured(1).front();
        from = match.capturedEnd();
    }
    chain.sides << math.mid(from);
    if (chain.signs.isEmpty())
        return std::nullopt;
    return chain;
}

QChar signOf(const Rational &a, const Rational &b)
{
    return a < b ? u'<' : b < a ? u'>' : u'=';
}

// A working line of the key: its upright runs (the mathematics) and whether every mixed number's fraction
// is set smaller than its whole part.
struct WorkingLine {
    QStringList math;
    QString text;
    bool smallFractions = true;
};

struct KeyEntry {
    QString line; // the answer's line
    QList<WorkingLine> working;
};

// The key's answers from paragraph `first` on, each with the indented lines that follow it.
QList<KeyEntry> readKey(const RichTextDocument &key, int first = 0)
{
    QList<KeyEntry> entries;
    const QTextDocument *document = key.document();
    static const QRegularExpression label(QStringLiteral("^\\s*\\d+\\)  "));
    for (QTextBlock block = document->findBlockByNumber(first); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (block.blockFormat().leftMargin() == 0) {
            if (label.match(text).hasMatch())
                entries.append({text, {}});
            continue;
        }
        if (entries.isEmpty() || text.isEmpty())
            continue;
        WorkingLine line{{}, text};
        bool inMath = false;
        bool afterNoBreak = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.fontItalic()) {
                inMath = false;
                continue;
            }
            if (afterNoBreak && format.fontPointSize() >= WorkingPoints)
                line.smallFractions = false;
            afterNoBreak = fragment.text().endsWith(NoBreakSpace);
            if (!inMath)
                line.math << QString();
            line.math.last() += fragment.text();
            inMath = true;
        }
        entries.last().working.append(line);
    }
    return entries;
}

// ---------------------------------------------------------------------------------------------------------
// What the answer line says

struct LineAnswer {
    std::optional<Rational> value; // a number, fraction or mixed number
    QChar relation;                // comparisons: '<', '>' or '='
    std::optional<Rational> left, right;
    std::optional<std::int64_t> missing; // fill-in: the missing number
    QList<Rational> order;               // ordering: the fractions in order, with `relation` between them
};

// A number of the key as it is written: "12", "0.75", "33." with "3" under its bar, "75%" (75, as the
// working comes to the percent).
std::optional<Rational> writtenNumber(const AnswerText &text)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+)(?:\\.(\\d*))?$"));
    QString start;
    QString barred;
    for (const AnswerText::Run &run : text.runs()) {
        if (run.barred)
            barred += run.text;
        else if (run.text != QLatin1String("%"))
            start += run.text;
    }
    const bool percent = text.plainText().endsWith(u'%');
    const auto match = number.match(start);
    if (!match.hasMatch() || (barred.isEmpty() && match.captured(2).isEmpty() && !percent))
        return std::nullopt;
    const QString fixed = match.captured(2);
    std::int64_t shift = 1;
    for (qsizetype k = 0; k < fixed.size(); ++k)
        shift *= 10;
    const std::int64_t head = (match.captured(1) + fixed).toLongLong();
    if (barred.isEmpty())
        return Rational(head, shift);
    std::int64_t nines = 1;
    for (qsizetype k = 0; k < barred.size(); ++k)
        nines *= 10;
    return Rational((match.captured(1) + fixed + barred).toLongLong() - head, (nines - 1) * shift);
}

LineAnswer readLine(ActivityType type, const QString &line)
{
    static const QRegularExpression label(QStringLiteral("^\\s*\\d+\\)  "));
    QString text = line;
    text.remove(label);
    LineAnswer answer;
    static const QRegularExpression compare(
        QStringLiteral("^(Greater Than|Less Than|Equals) \\((\\d+/\\d+) ([<>=]) (\\d+/\\d+)\\)$"));
    static const QRegularExpression boxes(
        QStringLiteral("^ (\\d+) out of  (\\d+) boxes should be filled in\\.$"));
    static const QRegularExpression named(
        QStringLiteral("^(Greatest Common Factor|Least Common Multiple)=  (\\d+)$"));
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)(?:\\s+(\\d+)/\\s*(\\d+))?\\s*$"));
    static const QRegularExpression fraction(QStringLiteral("^\\s*(\\d+)/\\s*(\\d+)\\s*$"));
    if (const auto m = compare.match(text); m.hasMatch()) {
        answer.relation = m.captured(3).front();
        answer.left = valueOf(m.captured(2));
        answer.right = valueOf(m.captured(4));
    } else if (const auto m = boxes.match(text); m.hasMatch()) {
        answer.value = Rational(m.captured(1).toLongLong(), m.captured(2).toLongLong());
    } else if (const auto m = named.match(text); m.hasMatch()) {
        answer.value = Rational(m.captured(2).toLongLong());
    } else if (const auto m = fraction.match(text); m.hasMatch()) {
        answer.value = Rational(m.captured(1).toLongLong(), m.captured(2).toLongLong());
    } else if (const auto m = number.match(text); m.hasMatch() && type == ActivityType::FractionFillIn) {
        answer.missing = m.captured(1).toLongLong();
    } else if (m.hasMatch()) {
        answer.value = Rational(m.captured(1).toLongLong());
        if (!m.captured(2).isEmpty())
            answer.value = *answer.value + Rational(m.captured(2).toLongLong(), m.captured(3).toLongLong());
    } else if (text.contains(u'=')) {
        // A number sentence: what follows its "=", without the unit after it ("1  1/4 miles").
        static const QRegularExpression unit(QStringLiteral("[^\\d]*$"));
        QString result = text.mid(text.lastIndexOf(u'=') + 1);
        result.remove(unit);
        LineAnswer after = readLine(type, QStringLiteral(" 1)  ") + result);
        answer.value = after.value;
    } else {
        // Fractions in order: "1/2  <  3/4  <  1  1/3".
        static const QRegularExpression between(QStringLiteral("\\s+([<>])\\s+"));
        QStringList sides;
        qsizetype from = 0;
        for (auto it = between.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            if (!answer.relation.isNull() && answer.relation != match.captured(1).front())
                return {};
            answer.relation = match.captured(1).front();
            sides << text.mid(from, match.capturedStart() - from);
            from = match.capturedEnd();
        }
        sides << text.mid(from);
        if (sides.size() < 2)
            return {};
        for (const QString &side : sides) {
            const LineAnswer value = readLine(type, QStringLiteral(" 1)  ") + side);
            if (!value.value)
                return {};
            answer.order << *value.value;
        }
    }
    return answer;
}

// ---------------------------------------------------------------------------------------------------------
// The steps as data, held to their rules

using worked::Rule;
using worked::Term;

bool simpleFraction(const Term &t)
{
    return t.kind() == Term::Kind::Fraction && t.isSimpleFraction();
}
std::int64_t top(const Term &t)
{
    return t.parts()[0].number();
}
std::int64_t bottom(const Term &t)
{
    return t.parts()[1].number();
}

std::vector<std::int64_t> divisors(std::int64_t n)
{
    std::vector<std::int64_t> found;
    for (std::int64_t k = 1; k <= n; ++k)
        if (n % k == 0)
            found.push_back(k);
    return found;
}

bool isPrime(std::int64_t n)
{
    if (n < 2)
        return false;
    for (std::int64_t k = 2; k * k <= n; ++k)
        if (n % k == 0)
            return false;
    return true;
}

// What is wrong with the working's steps, or nothing.
QString ruleFault(const worked::Working &working)
{
    std::optional<std::int64_t> common; // the common denominator named so far
    std::vector<std::vector<std::int64_t>> factorLists;
    for (const worked::Step &step : working.steps) {
        const std::vector<const worked::Chain *> chains = step.chains();
        const QString where = QStringLiteral(" in \"%1\"").arg(step.text());
        for (const worked::Step::Piece &piece : step.pieces) {
            const auto *list = std::get_if<worked::NumberList>(&piece);
            if (!list)
                continue;
            switch (list->kind) {
            case worked::NumberList::Kind::Factors:
                if (list->numbers != (list->of == 0 ? std::vector<std::int64_t>{} : divisors(list->of)))
                    return QStringLiteral("factors incomplete") + where;
                factorLists.push_back(list->numbers);
                break;
            case worked::NumberList::Kind::CommonFactors: {
                std::vector<std::int64_t> shared = factorLists.front();
                if (factorLists.size() > 1 && !factorLists.back().empty()) {
                    if (shared.empty())
                        shared = factorLists.back();
                    else
                        std::erase_if(shared, [&](std::int64_t k) {
                            return std::find(factorLists.back().begin(), factorLists.back().end(), k) ==
                                   factorLists.back().end();
                        });
                }
                if (list->numbers != shared)
                    return QStringLiteral("common factors wrong") + where;
                break;
            }
            case worked::NumberList::Kind::PrimeFactors: {
                std::int64_t product = 1;
                for (std::size_t i = 0; i < list->numbers.size(); ++i) {
                    product *= list->numbers[i];
                    if (!isPrime(list->numbers[i]) || (i > 0 && list->numbers[i] < list->numbers[i - 1]))
                        return QStringLiteral("not primes in order") + where;
                }
                if (product != list->of)
                    return QStringLiteral("primes do not make the number") + where;
                break;
            }
            }
        }
        for (const worked::Chain *chain : chains) {
            const Term &first = chain->terms().front();
            const Term &last = chain->last();
            switch (step.rule) {
            case Rule::ToImproper:
                if (first.kind() != Term::Kind::Mixed || !simpleFraction(last) ||
                    bottom(last) != bottom(first.parts()[0]) ||
                    top(last) != first.number() * bottom(last) + top(first.parts()[0]))
                    return QStringLiteral("not the improper fraction") + where;
                break;
            case Rule::CommonDenominator:
                common = last.number();
                break;
            case Rule::Rename:
                if (!common || !simpleFraction(first) || !simpleFraction(last) || bottom(last) != *common ||
                    top(last) != top(first) * (*common / bottom(first)))
                    return QStringLiteral("not renamed to the common denominator") + where;
                break;
            case Rule::Combine: {
                // Over the common denominator, the numerators added or taken away, not yet simplified.
                const auto &operands = first.parts();
                const bool adding = first.kind() == Term::Kind::Sum;
                if (!simpleFraction(last) || operands.size() != 2 || !simpleFraction(operands[0]) ||
                    !simpleFraction(operands[1]) || bottom(operands[0]) != bottom(operands[1]) ||
                    bottom(last) != bottom(operands[0]) || (common && bottom(last) != *common) ||
                    top(last) !=
                        (adding ? top(operands[0]) + top(operands[1]) : top(operands[0]) - top(operands[1])))
                    return QStringLiteral("not the sum over the common denominator") + where;
                break;
            }
            case Rule::MultiplyAcross:
            case Rule::Reciprocal: {
                const Term &product = chain->terms()[chain->terms().size() - 3];
                if (!simpleFraction(last) || product.kind() != Term::Kind::Product ||
                    top(last) != top(product.parts()[0]) * top(product.parts()[1]) ||
                    bottom(last) != bottom(product.parts()[0]) * bottom(product.parts()[1]))
                    return QStringLiteral("not multiplied across") + where;
                break;
            }
            case Rule::Simplify:
                if (first.kind() == Term::Kind::Gcf)
                    break;
                if (!(last.kind() == Term::Kind::Number ||
                      (simpleFraction(last) && std::gcd(top(last), bottom(last)) == 1)))
                    return QStringLiteral("not in lowest terms") + where;
                break;
            case Rule::ToMixed:
                if (!(last.kind() == Term::Kind::Number ||
                      (last.kind() == Term::Kind::Mixed && top(last.parts()[0]) < bottom(last.parts()[0]))))
                    return QStringLiteral("not a mixed number") + where;
                break;
            case Rule::ToDecimal:
                // n/d = n ÷ d, the division that gives the digits.
                if (!simpleFraction(first) || last.kind() != Term::Kind::Quotient ||
                    last.parts()[0].number() != top(first) || last.parts()[1].number() != bottom(first))
                    return QStringLiteral("not the fraction as a division") + where;
                break;
            case Rule::FromDecimal: {
                // Over a power of ten, or over 9s followed by 0s for repeating digits.
                std::int64_t d = simpleFraction(last) ? bottom(last) : 0;
                while (d > 0 && d % 10 == 0)
                    d /= 10;
                while (d > 9 && d % 10 == 9)
                    d /= 10;
                if (d != 1 && d != 9)
                    return QStringLiteral("not read off the digits") + where;
                break;
            }
            case Rule::Scale:
                if (!simpleFraction(last) || (simpleFraction(first) && bottom(last) % bottom(first) != 0) ||
                    (simpleFraction(first) && top(last) != top(first) * (bottom(last) / bottom(first))))
                    return QStringLiteral("not scaled by one factor") + where;
                break;
            default:
                break;
            }
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------------------
// Composing

struct WorkedSheet {
    RichTextDocument quiz{RichTextDocument::WorksheetBase};
    RichTextDocument key{RichTextDocument::AnswerKeyBase};
    QList<KeyAnswer> answers;
    CompositionResult result;

    WorkedSheet(ActivitySettings settings, std::uint64_t seed, bool keepAnswers = true)
    {
        AppSettings app;
        MemoryClipboard clipboard;
        Random random(seed);
        GenerationContext context{settings, app, quiz, key, clipboard, random, {}};
        if (keepAnswers)
            context.answersSeen = &answers;
        result = composeWorksheet(context);
    }
};

// The settings of a batch kind with one value for each choice of its road, the ranges given.
ActivitySettings kindSettings(const BatchKind &kind, const QList<int> &values, std::array<int, 4> ranges,
                              int count)
{
    ActivitySettings s = kind.startSettings();
    for (qsizetype i = 0; i < values.size(); ++i)
        kind.activity->road[i].choice->setIn(s, values[i]);
    for (const BatchAnswer &answer : kind.answers)
        answer.choice->setIn(s, answer.value);
    s.numeratorMin = ranges[0];
    s.numeratorMax = ranges[1];
    s.denominatorMin = ranges[2];
    s.denominatorMax = std::int16_t(ranges[3]);
    s.questionCount = std::int16_t(count);
    s.heading = defaultHeading(s);
    workedKeyChoice().setIn(s, 1);
    return s;
}

// Every combination of values of the road's choices: options each of their values, the others 0 and 1.
// The sheet's forms stay at their start: a worksheet of levels is composed as a set, and a
// multiple-choice key adds its own lines (tst_multiplechoice holds them).
QList<QList<int>> combinations(const Activity &activity)
{
    QList<QList<int>> all{{}};
    for (const Ask &ask : activity.road) {
        const bool form = ask.choice == &choices::AnswerForm || ask.choice == &choices::Levels ||
                          ask.choice == &choices::LevelKeys;
        const QList<int> values = form                                      ? QList<int>{ask.startValue()}
                                  : ask.choice->kind == ChoiceKind::Options ? ask.choice->values
                                                                            : QList<int>{0, 1};
        QList<QList<int>> more;
        for (const QList<int> &start : all)
            for (const int value : values)
                more.append(start + QList<int>{value});
        all = more;
    }
    return all;
}

// A row for each batch kind.
void addKindRows()
{
    QTest::addColumn<QString>("kind");
    for (const BatchKind &kind : batchKinds())
        QTest::newRow(qPrintable(kind.name)) << kind.name;
}

} // namespace

class TestWorkedSteps : public QObject {
    Q_OBJECT

private slots:
    void everyStepHolds_data() { addKindRows(); }

    // Every answer of every kind has its working; every relation on every working line holds as printed;
    // the last value is the answer on the line above; the steps keep their rules; a mixed number's
    // fraction is set smaller than its whole part.
    void everyStepHolds()
    {
        QFETCH(QString, kind);
        const BatchKind &batch = *batchKind(kind);
        const Activity &activity = *batch.activity;
        const int count = activity.countLimit ? activity.countLimit->most : 25;
        const int top = activity.ranges.top;
        const QList<std::array<int, 4>> ranges{activity.ranges.boxes, {0, top, 1, top}};
        QList<ActivitySettings> feasible;
        for (const QList<int> &values : combinations(activity))
            for (const std::array<int, 4> &range : ranges)
                if (const ActivitySettings settings = kindSettings(batch, values, range, count);
                    !checkFeasibility(settings))
                    feasible << settings;
        QVERIFY(!feasible.isEmpty());
        constexpr int ProblemsPerKind = 4000;
        const int sheets = std::max<int>(2, ProblemsPerKind / int(feasible.size() * count) + 1);

        int problems = 0;
        for (const ActivitySettings &settings : std::as_const(feasible)) {
            for (int seed = 1; seed <= sheets; ++seed) {
                const WorkedSheet sheet(settings, std::uint64_t(seed) * 7919);
                QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
                const QList<KeyEntry> entries = readKey(sheet.key);
                QCOMPARE(entries.size(), sheet.answers.size());
                QCOMPARE(entries.size(), int(settings.questionCount));
                for (qsizetype i = 0; i < entries.size(); ++i) {
                    checkAnswer(activity.type, entries[i], sheet.answers[i]);
                    if (QTest::currentTestFailed())
                        return;
                }
                problems += int(entries.size());
            }
        }
        QVERIFY2(problems >= ProblemsPerKind, qPrintable(QString::number(problems)));
    }

    // The worked form as laid out: the answer line exactly as the short key has it, bold; the working
    // indented, not bold, the words in italics; the line and its working on one page (each keeps with the
    // next but the last); an empty line between answers.
    void workedLayout()
    {
        const BatchKind &add = *batchKind(u"add");
        ActivitySettings settings = kindSettings(add, {Add, 0, 1, 0}, {1, 10, 1, 10}, 6);
        const WorkedSheet worked(settings, 5, false);
        workedKeyChoice().setIn(settings, 0);
        const WorkedSheet plain(settings, 5, false);

        QStringList shortLines;
        for (QTextBlock block = plain.key.document()->begin(); block.isValid(); block = block.next())
            if (block.text().contains(u')'))
                shortLines << test::sizedText(plain.key, block.blockNumber());
        QStringList workedLines;
        const QTextDocument *document = worked.key.document();
        int previousAnswer = -1;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            if (block.blockNumber() < 3)
                continue;
            if (format.leftMargin() == 0 && !block.text().isEmpty()) {
                workedLines << test::sizedText(worked.key, block.blockNumber());
                QVERIFY(keepsWithNext(format));
                QVERIFY(block.begin().fragment().charFormat().fontWeight() >= QFont::Bold);
                if (previousAnswer >= 0) // the empty line before it
                    QVERIFY(block.previous().text().isEmpty() &&
                            !keepsWithNext(block.previous().blockFormat()));
                previousAnswer = block.blockNumber();
                continue;
            }
            if (block.text().isEmpty())
                continue;
            QCOMPARE(format.leftMargin() * TwipsPerPixel, double(WorkingIndentTwips));
            const bool lastOfAnswer = !block.next().isValid() || block.next().text().isEmpty();
            QCOMPARE(keepsWithNext(format), !lastOfAnswer);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat chars = it.fragment().charFormat();
                QVERIFY(chars.fontWeight() < QFont::DemiBold);
                QVERIFY(chars.fontPointSize() == WorkingPoints ||
                        chars.fontPointSize() == WorkingSmallPoints);
            }
            QVERIFY2(block.begin().fragment().charFormat().fontItalic(), qPrintable(block.text()));
        }
        QCOMPARE(workedLines, shortLines);
    }

    // A worked example as the key prints it, to the character.
    void workedExample()
    {
        using namespace worked;
        Working working;
        addImproperSteps(working, {{2, 1, 4}, {0, 5, 6}});
        const Renamed renamed = addCommonDenominatorSteps(working, 9, 4, 5, 6);
        working.add(Rule::Combine)
            .words(QStringLiteral("Sum:"))
            .chain(Chain(Term::fraction(renamed.first, 12) + Term::fraction(renamed.second, 12))
                       .equals(Term::fraction(Term(renamed.first) + renamed.second, 12))
                       .equals(Term::fraction(37, 12)));
        addLowestTermsSteps(working, 37, 12);
        QStringList texts;
        for (const Step &step : working.steps)
            texts << step.text();
        const QString nb(NoBreakSpace);
        QCOMPARE(texts, (QStringList{
                            "Improper fraction: 2" + nb + "1/4 = (2×4+1)/4 = 9/4",
                            "Least common denominator: LCD(4, 6) = 12",
                            "Renamed: 9/4 = (9×3)/(4×3) = 27/12;  5/6 = (5×2)/(6×2) = 10/12",
                            "Sum: 27/12 + 10/12 = (27+10)/12 = 37/12",
                            "Mixed number: 37/12 = 36/12 + 1/12 = 3" + nb + "1/12",
                        }));
        QCOMPARE(working.result()->value(), worked::Rational(37, 12));

        Working reduced;
        addLowestTermsSteps(reduced, 12, 4);
        addLowestTermsSteps(reduced, 0, 7);
        QCOMPARE(reduced.steps[0].text(),
                 QStringLiteral("Simplest form: GCF(12, 4) = 4;  12/4 = (12÷4)/(4÷4) = 3"));
        QCOMPARE(reduced.steps[1].text(), QStringLiteral("Simplest form: 0/7 = 0"));
        QCOMPARE((Term(7) - (Term(3) - Term(1))).text(), QStringLiteral("7 − (3 − 1)"));
        QCOMPARE(Term::fraction(Term(2) * (Term(3) + Term(1)), 5).text(), QStringLiteral("(2×(3+1))/5"));
    }

    // The compact key: the same lines, in the same order, in rows of columns whose tab stops leave every
    // line its room; a key of 20 problems of any kind fits one page. With the working too, the columns
    // come first and the worked answers start on the next page.
    void compactColumns_data() { addKindRows(); }

    void compactColumns()
    {
        QFETCH(QString, kind);
        const BatchKind &batch = *batchKind(kind);
        ActivitySettings settings = kindSettings(batch, {}, batch.activity->ranges.boxes, 20);
        workedKeyChoice().setIn(settings, 0);
        if (checkFeasibility(settings))
            QSKIP("the kind's defaults admit no worksheet of 20");
        const WorkedSheet plain(settings, 11);
        compactKeyChoice().setIn(settings, 1);
        const WorkedSheet compact(settings, 11, false);
        workedKeyChoice().setIn(settings, 1);
        const WorkedSheet both(settings, 11, false);

        // The answers' lines as the generator hands them over; the short key shows each on a line of its
        // own, unless its problems are drawn with models, which it shows in rows of cells.
        QStringList lines;
        for (const KeyAnswer &answer : plain.answers)
            lines << (answer.label + answer.text.plainText()).trimmed();
        QCOMPARE(lines.size(), 20);
        static const QRegularExpression label(QStringLiteral("^\\s*\\d+\\)  "));
        QStringList shown;
        for (const QString &line : plain.key.text().split(QStringLiteral("\r\n")))
            if (label.match(line).hasMatch())
                shown << line.trimmed();
        if (plain.answers.first().cell.empty())
            QCOMPARE(shown, lines);
        else
            QVERIFY(shown.isEmpty());

        QStringList cells;
        int rows = 0;
        const QTextDocument *document = compact.key.document();
        static const QRegularExpression bars(QStringLiteral("^[\\t_]+$")); // over repeating decimals
        for (QTextBlock block = document->findBlockByNumber(3); block.isValid(); block = block.next()) {
            if (block.text().isEmpty() || bars.match(block.text()).hasMatch())
                continue;
            ++rows;
            const QStringList rowCells = block.text().split(u'\t');
            // The last row may hold fewer answers than the columns the others fill.
            const qsizetype stops = tabStopsTwips(block.blockFormat()).size();
            if (block.next().isValid())
                QCOMPARE(stops, rowCells.size() > 1 ? rowCells.size() - 1 : 0);
            else
                QVERIFY(stops >= rowCells.size() - 1);
            for (const QString &cell : rowCells)
                cells << cell.trimmed();
        }
        QCOMPARE(cells, lines);
        QVERIFY2(rows <= 10, qPrintable(QString::number(rows)));

        // Laid out on the narrower paper, upright, every cell starts at its own tab stop: none runs into
        // the next column.
        QTextDocument *laidOut = compact.key.document();
        laidOut->setDocumentMargin(0);
        laidOut->setPageSize(QSizeF((11906 - 720) / double(TwipsPerPixel), 1e6));
        for (QTextBlock block = laidOut->findBlockByNumber(3); block.isValid(); block = block.next()) {
            const QList<int> stops = tabStopsTwips(block.blockFormat());
            laidOut->documentLayout()->blockBoundingRect(block);
            QTextLayout *layout = block.layout();
            QVERIFY(layout && (block.text().isEmpty() || layout->lineCount() == 1));
            qsizetype at = 0;
            for (const int stop : stops) {
                at = block.text().indexOf(u'\t', at);
                if (at < 0)
                    break;
                ++at;
                const double x = layout->lineAt(0).cursorToX(int(at)) * TwipsPerPixel;
                QVERIFY2(std::abs(x - stop) <= TwipsPerPixel, qPrintable(block.text()));
            }
        }

        // Both: the columns, then from the next page every answer with its working.
        int workedStart = -1;
        for (QTextBlock block = both.key.document()->begin(); block.isValid(); block = block.next())
            if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
                QCOMPARE(workedStart, -1);
                workedStart = block.blockNumber();
                QCOMPARE(block.text().trimmed(), lines.first());
                QVERIFY(tabStopsTwips(block.blockFormat()).isEmpty());
                QVERIFY(keepsWithNext(block.blockFormat()));
            }
        QVERIFY(workedStart > 3);
        const QList<KeyEntry> entries = readKey(both.key, workedStart);
        QStringList workedLines;
        QCOMPARE(entries.size(), 20);
        for (const KeyEntry &entry : entries) {
            QVERIFY(!entry.working.isEmpty());
            workedLines << entry.line.trimmed();
        }
        QCOMPARE(workedLines, lines);
        QCOMPARE(both.key.text().count(u'\t'), compact.key.text().count(u'\t'));
    }

private:
    void checkAnswer(ActivityType type, const KeyEntry &entry, const KeyAnswer &answer)
    {
        const QString context = entry.line;
        QVERIFY2(!entry.working.isEmpty(), qPrintable(QStringLiteral("no working: ") + context));
        QCOMPARE(entry.working.size(), qsizetype(answer.working.steps.size()));

        // Every relation holds as printed; the last side of the last one is what the working comes to.
        std::optional<Rational> result;
        std::optional<ReadChain> lastChain;
        std::optional<Rational> lastLeft;
        for (const WorkingLine &line : entry.working) {
            QVERIFY2(line.smallFractions, qPrintable(line.text));
            for (const QString &math : line.math) {
                const std::optional<ReadChain> chain = readChain(math);
                if (!chain)
                    continue;
                QList<Rational> values;
                for (const QString &side : chain->sides) {
                    const std::optional<Rational> value = valueOf(side);
                    QVERIFY2(value,
                             qPrintable(QStringLiteral("cannot read \"%1\" in: %2").arg(side, line.text)));
                    values << *value;
                }
                for (qsizetype k = 0; k < chain->signs.size(); ++k)
                    QVERIFY2(signOf(values[k], values[k + 1]) == chain->signs[k],
                             qPrintable(QStringLiteral("wrong: %1 (%2)").arg(line.text, context)));
                result = values.last();
                lastLeft = values.first();
                lastChain = chain;
            }
        }
        QVERIFY2(result, qPrintable(QStringLiteral("no equation: ") + context));

        const QString fault = ruleFault(answer.working);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral(" (") + context + u')'));
        if (answer.value)
            QVERIFY2(*result == Rational(answer.value->numerator(), answer.value->denominator()),
                     qPrintable(context));

        // The line above.
        LineAnswer line = readLine(type, entry.line);
        if (!line.value)
            line.value = writtenNumber(answer.text); // a decimal or percent, its bar in the runs
        if (!line.order.isEmpty()) {
            // The fractions in the order of the line, compared over their common denominator.
            QCOMPARE(lastChain->signs.size(), line.order.size() - 1);
            for (qsizetype k = 0; k < line.order.size(); ++k) {
                QVERIFY2(valueOf(lastChain->sides[k]) == line.order[k], qPrintable(context));
                if (k > 0)
                    QCOMPARE(lastChain->signs[k - 1], line.relation);
            }
        } else if (line.value) {
            QVERIFY2(*result == *line.value, qPrintable(context));
        } else if (!line.relation.isNull()) {
            // The conclusion's sign is the answer's; the values in brackets are the two fractions'.
            QCOMPARE(lastChain->signs.last(), line.relation);
            QCOMPARE(signOf(*line.left, *line.right), line.relation);
            QVERIFY2(*lastLeft == *line.left && *result == *line.right, qPrintable(context));
        } else if (line.missing) {
            const worked::Term *last = answer.working.result();
            QVERIFY(last && simpleFraction(*last));
            QVERIFY2(top(*last) == *line.missing || bottom(*last) == *line.missing, qPrintable(context));
        } else {
            QVERIFY2(type == ActivityType::ValueMatching,
                     qPrintable(QStringLiteral("unread line: ") + context));
        }
    }
};

QTEST_MAIN(TestWorkedSteps)
#include "tst_workedsteps.moc"
