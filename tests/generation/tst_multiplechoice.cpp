// Multiple-choice worksheets: every problem read back from the sheet with its four options, and the key
// read back with its letters and the errors it names. The test works out each option itself: the right
// one from the problem, each wrong one from the error the key names, with arithmetic of its own; and it
// holds the sheet to its rules: four different values, the right letter in each place about equally often,
// the first errors in the documented order that give a new value, and a table that lists every wrong letter
// under its error.

#include "StackedSheet.h"

#include "generation/Activities.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <map>
#include <numeric>

using namespace tw;
using namespace tw::test;

namespace {

// A number as the sheet shows it: a whole part, a fraction, or both.
struct Shown {
    // A whole number fills only this field, a fraction only the two below, a mixed number all
    // three. Unset is kept apart from 0 because mixedErrors tells the two directions of rewriting
    // by whether a whole part was shown.
    std::optional<std::int64_t> whole;
    std::optional<std::int64_t> numerator;
    std::optional<std::int64_t> denominator;

    // Reads the numerator whenever a denominator is set, so the two have to be set together, as
    // readBar does. 2 3/4 gives 2 + 3/4, a lone 5 gives 5 + 0.
    Rational value() const
    {
        return Rational(whole.value_or(0)) + (denominator ? Rational(*numerator, *denominator) : Rational(0));
    }
    bool isFraction() const { return denominator.has_value(); }
};

// The tokens of a numerator line from `from` to `to` (exclusive): whole numbers, bars ("__3_") with the
// number under each on the line below, and the other marks (operators, "=").
struct Token {
    // The kind comes from the text alone: "12" is a Number, "__3_" a Bar, and "+", "x" or "=" a
    // Mark.
    enum Kind { Number, Bar, Mark } kind;
    QString text;
    // Columns count from the start of the full line, not from the place where reading began, so
    // readBar can use them unchanged on the line below.
    qsizetype start;
    qsizetype end; // exclusive
};

// Splits at spaces. A token that runs past `to` is cut there, which keeps one option from reaching
// into the next.
QList<Token> tokens(const QString &line, qsizetype from, qsizetype to)
{
    QList<Token> found;
    qsizetype i = from;
    while (i < to && i < line.size()) {
        if (line[i] == u' ') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < to && end < line.size() && line[end] != u' ')
            ++end;
        const QString text = line.mid(i, end - i);
        // The underscore is tested first because a bar also holds digits. The text has at least
        // one character here, since the loop above started on a character that is not a space, so
        // front() and back() have something to return.
        const Token::Kind kind = text.startsWith(u'_')                             ? Token::Bar
                                 : text.front().isDigit() && text.back().isDigit() ? Token::Number
                                                                                   : Token::Mark;
        found.append({kind, text, i, end});
        i = end;
    }
    return found;
}

// The fraction of a bar token: the digits on it, and the number on the line below within its columns.
bool readBar(const Token &bar, const QString &below, Shown &into)
{
    // Only the underscores go, so "__3_" leaves "3" and "_12_" leaves "12". A bar with nothing on
    // it leaves an empty string, which fails to convert.
    QString digits = bar.text;
    digits.remove(u'_');
    // The denominator is found by position: it has to stand within the columns of its bar. For a
    // bar from column 6 to 10, columns 6 to 9 of the lower line are taken and trimmed.
    const QString under = below.mid(bar.start, bar.end - bar.start).trimmed();
    bool okTop = false;
    bool okBottom = false;
    into.numerator = digits.toLongLong(&okTop);
    into.denominator = under.toLongLong(&okBottom);
    // A space left after trimming means that two things stand under one bar. Both fields have been
    // set by now even when this is false, so the caller has to look at the result.
    return okTop && okBottom && !under.contains(u' ');
}

// The operands of a problem line: whole numbers and fractions in order, and the marks between them.
struct ReadLine {
    QList<Shown> operands;
    QStringList marks;
};

// Number and bar tokens with no mark between them build up one operand, so "2", "__3_" over 4 read
// as 2 3/4. A mark ends the operand, and the next number or bar starts a new one.
ReadLine readOperands(const QString &top, const QString &below, qsizetype from, qsizetype to)
{
    ReadLine read;
    std::optional<Shown> current;
    for (const Token &token : tokens(top, from, to)) {
        // The mark is kept even when no operand stands before it. A closing "=" is therefore
        // stored too, behind the operator, and workOut looks only at the first mark.
        if (token.kind == Token::Mark) {
            if (current)
                read.operands.append(*current);
            current.reset();
            read.marks << token.text;
            continue;
        }
        // The operand is created by its first token, so two marks in a row do not leave an empty
        // operand between them.
        if (!current)
            current = Shown{};
        if (token.kind == Token::Number) {
            current->whole = token.text.toLongLong();
        } else if (!readBar(token, below, *current)) {
            QTest::qFail(qPrintable(QStringLiteral("unreadable bar %1 over \"%2\"").arg(token.text, below)),
                         __FILE__, __LINE__);
        }
    }
    // The end of the range closes the last operand as well. An option has no mark after its number
    // and depends on this.
    if (current)
        read.operands.append(*current);
    return read;
}

// The options are indexed by letter, A at 0 to D at 3, the same numbering as `right` and `errors`
// in KeyProblem.
struct ReadChoices {
    int label = 0;
    ReadLine problem;
    std::array<Shown, 4> options;
};

// The problems and their options, from the worksheet's text.
QList<ReadChoices> readSheet(const QString &text)
{
    static const QRegularExpression label(QStringLiteral("^\\s*(\\d+)\\)"));
    static const QRegularExpression letters(QStringLiteral("([A-D])\\) "));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QList<ReadChoices> read;
    // A problem takes five lines: k and k + 1 hold its numerators and denominators, k + 3 and k +
    // 4 those of its options. The bound keeps the last of these inside the list.
    for (qsizetype k = 0; k + 4 < lines.size(); ++k) {
        const auto match = label.match(lines[k]);
        if (!match.hasMatch() || lines[k].startsWith(QLatin1String("Directions")))
            continue;
        ReadChoices problem;
        problem.label = match.captured(1).toInt();
        // Reading starts after the label's parenthesis, so the problem's own number is not taken
        // for an operand.
        problem.problem = readOperands(lines[k], lines[k + 1], match.capturedEnd(), lines[k].size());
        const QString &top = lines[k + 3];
        QList<qsizetype> starts;
        QString order;
        for (auto it = letters.globalMatch(top); it.hasNext();) {
            const auto found = it.next();
            starts << found.capturedStart();
            order += found.captured(1);
        }
        // Exactly these four letters in this order also means that `starts` has four entries,
        // which the loop below indexes. "ABC" or "ABDC" fails here.
        if (order != QLatin1String("ABCD")) {
            QTest::qFail(
                qPrintable(QStringLiteral("options of %1 read as \"%2\"").arg(problem.label).arg(order)),
                __FILE__, __LINE__);
            // qFail records the failure but does not leave the function, so the return is needed.
            // The list stays short of this problem.
            return read;
        }
        for (int option = 0; option < 4; ++option) {
            const qsizetype to = option < 3 ? starts[option + 1] : top.size();
            // The 3 skips the letter, the parenthesis and the space that the pattern matched. An
            // option ends where the next one begins, and D at the end of the line.
            const ReadLine one = readOperands(top, lines[k + 4], starts[option] + 3, to);
            if (one.operands.size() != 1 || !one.marks.isEmpty())
                QTest::qFail(qPrintable(QStringLiteral("option %1 of %2 is not one number: \"%3\"")
                                            .arg(option)
                                            .arg(problem.label)
                                            .arg(top.mid(starts[option], to - starts[option]))),
                             __FILE__, __LINE__);
            // value(0) gives an unset Shown when nothing was read. The failure is already recorded
            // then, and the loop goes on to report the other options.
            problem.options[std::size_t(option)] = one.operands.value(0);
        }
        read.append(problem);
        // Steps over the option lines so that they are not tried as labels; with the loop's own
        // increment the search goes on at k + 5.
        k += 4;
    }
    return read;
}

// The key: each problem's letter, the value beside it, and each wrong letter's error; the table at the end.
struct KeyProblem {
    int label = 0;
    // Index of the right letter, 0 for A to 3 for D; -1 until one has been read.
    int right = -1;
    QString value;
    std::map<int, QString> errors; // letter to error
};
struct ReadKey {
    QList<KeyProblem> problems;
    // The entries stay in the order of the key's line. The test compares whole lists, so order
    // counts as well as content.
    std::map<QString, QStringList> table; // error to "3B" entries
};

ReadKey readKey(const QString &text)
{
    // The spacing is part of the pattern: one space before the number, two after the parenthesis,
    // three after the letter. A key line laid out otherwise is skipped, and the comparison of the
    // problem counts then shows it.
    static const QRegularExpression answer(QStringLiteral("^ (\\d+)\\)  ([A-D])   (.*)$"));
    static const QRegularExpression note(QStringLiteral("^\\s+([A-D]):  (.+)$"));
    ReadKey key;
    bool inTable = false;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        // From this heading on, lines are read only as table rows. There is no way back, so the
        // table has to be the last thing in the key.
        if (line == QLatin1String("What the wrong letters point to")) {
            inTable = true;
            continue;
        }
        if (inTable) {
            // The last colon followed by two spaces divides the error from its entries. "leaves
            // out the remainder:  3B  7A" gives that name with the list 3B, 7A; lines without the
            // separator are passed over.
            const qsizetype colon = line.lastIndexOf(QLatin1String(":  "));
            if (colon > 0)
                key.table[line.left(colon)] = line.mid(colon + 3).split(QLatin1String("  "));
            continue;
        }
        if (const auto found = answer.match(line); found.hasMatch()) {
            key.problems.append({found.captured(1).toInt(),
                                 found.captured(2).front().unicode() - u'A',
                                 found.captured(3).trimmed(),
                                 {}});
        } else if (const auto wrong = note.match(line); wrong.hasMatch() && !key.problems.isEmpty()) {
            // A note carries no problem number and belongs to the problem read last; a note before
            // the first problem is dropped. Subtracting 'A' turns B into 1.
            key.problems.last().errors[wrong.captured(1).front().unicode() - u'A'] = wrong.captured(2);
        }
    }
    return key;
}

// ---- The errors, as this test works them out ---------------------------------------------------------

using Operands = QList<Shown>;
using Answer = std::optional<Rational>;

// With wholeOf, num and den a missing part reads as 0, 0 and 1. The whole number 5 therefore goes
// through the rules as 5 + 0/1, and none of them needs a case of its own for it.
std::int64_t wholeOf(const Shown &x)
{
    return x.whole.value_or(0);
}
std::int64_t num(const Shown &x)
{
    return x.numerator.value_or(0);
}
std::int64_t den(const Shown &x)
{
    return x.denominator.value_or(1);
}
// Leaves the whole part out, unlike Shown::value: 3/4 for 2 3/4, and 0 for a whole number.
Rational fractionPart(const Shown &x)
{
    return x.denominator ? Rational(*x.numerator, *x.denominator) : Rational(0);
}
// Expects the sign in the numerator, as the test for num >= 0 in everyOptionWorkedOut does too.
Rational absolute(Rational x)
{
    return x.num < 0 ? Rational(-x.num, x.den) : x;
}

struct ErrorRule {
    // Has to match the key's wording letter for letter, because the test finds a rule by looking
    // this text up among the errors the key names.
    QString name;
    // Gives no value where the error cannot be made, for instance where it would divide by zero or
    // where the problem has no whole parts to leave out.
    std::function<Answer(const Operands &)> answer;
};

// Two operands x and y (whole parts w1, w2; fractions a/b, e/f), by operation.
QList<ErrorRule> operationErrors(QChar op)
{
    // The helpers are copied into the rules by [=]. The rules are returned and run after this
    // function has ended, so capturing by reference would leave them pointing at variables that
    // are gone.
    const auto x = [](const Operands &o) { return o[0].value(); };
    const auto y = [](const Operands &o) { return o[1].value(); };
    const auto wholes = [](const Operands &o) { return Rational(wholeOf(o[0]) + wholeOf(o[1])); };
    const auto diff = [](const Operands &o) { return Rational(wholeOf(o[0]) - wholeOf(o[1])); };
    // For 1/4 and 1/6 this is 12 while the product is 24, so the two rules that differ only here
    // give different values. For 1/2 and 1/3 both are 6, and the later rule adds nothing new.
    const auto lcmOf = [](const Operands &o) { return std::lcm(den(o[0]), den(o[1])); };
    const auto mixed = [](const Operands &o) { return wholeOf(o[0]) > 0 || wholeOf(o[1]) > 0; };
    // The numerator of the number written as one fraction: 2 3/4 gives 3 + 4 * 2 = 11, and the
    // whole number 5 gives 5, over 1.
    const auto improperNumerator = [](const Shown &s) { return num(s) + den(s) * wholeOf(s); };
    if (op == u'+')
        return {
            {"adds the numerators and the denominators",
             [=](const Operands &o) {
                 // 1 1/2 + 2 1/3 gives 3 + 2/5: the whole parts are added rightly and the error is
                 // made in the fractions alone. The three rules after this one are built the same
                 // way.
                 return wholes(o) + Rational(num(o[0]) + num(o[1]), den(o[0]) + den(o[1]));
             }},
            {"adds the numerators and keeps one denominator",
             [=](const Operands &o) { return wholes(o) + Rational(num(o[0]) + num(o[1]), den(o[0])); }},
            {"multiplies the denominators but only adds the numerators",
             [=](const Operands &o) {
                 return wholes(o) + Rational(num(o[0]) + num(o[1]), den(o[0]) * den(o[1]));
             }},
            {"finds the common denominator but does not change the numerators",
             [=](const Operands &o) { return wholes(o) + Rational(num(o[0]) + num(o[1]), lcmOf(o)); }},
            {"multiplies instead of adding", [=](const Operands &o) { return x(o) * y(o); }},
            {"subtracts instead of adding", [=](const Operands &o) { return absolute(x(o) - y(o)); }},
            {"adds the fractions and leaves out the whole numbers",
             [=](const Operands &o) -> Answer {
                 // Without whole parts the sum of the fractions is the right answer itself, so
                 // there is no error to show.
                 if (!mixed(o))
                     return {};
                 return fractionPart(o[0]) + fractionPart(o[1]);
             }},
        };
    if (op == u'-')
        return {
            {"subtracts the numerators and the denominators",
             [=](const Operands &o) -> Answer {
                 // Equal denominators would subtract to 0 and leave a fraction over zero.
                 if (den(o[0]) == den(o[1]))
                     return {};
                 // Absolute differences keep the fraction from going negative: 1/2 - 2/5 gives |1
                 // - 2| / |2 - 5| = 1/3.
                 return diff(o) + Rational(std::abs(num(o[0]) - num(o[1])), std::abs(den(o[0]) - den(o[1])));
             }},
            {"subtracts the numerators and keeps one denominator",
             [=](const Operands &o) {
                 return diff(o) + Rational(std::abs(num(o[0]) - num(o[1])), den(o[0]));
             }},
            {"multiplies the denominators but only subtracts the numerators",
             [=](const Operands &o) {
                 return diff(o) + Rational(std::abs(num(o[0]) - num(o[1])), den(o[0]) * den(o[1]));
             }},
            {"finds the common denominator but does not change the numerators",
             [=](const Operands &o) {
                 return diff(o) + Rational(std::abs(num(o[0]) - num(o[1])), lcmOf(o));
             }},
            {"adds instead of subtracting", [=](const Operands &o) { return x(o) + y(o); }},
            {"subtracts the fractions and leaves out the whole numbers",
             [=](const Operands &o) -> Answer {
                 if (!mixed(o))
                     return {};
                 // No absolute value is taken here. 3 1/4 - 1 3/4 gives -1/2, which the test then
                 // refuses as an option because it is below zero.
                 return fractionPart(o[0]) - fractionPart(o[1]);
             }},
            {"multiplies instead of subtracting", [=](const Operands &o) { return x(o) * y(o); }},
        };
    if (op == u'x')
        return {
            {"multiplies the whole numbers and the fractions separately",
             [=](const Operands &o) -> Answer {
                 // Both operands need a whole part. With one of them 0, the error of treating the
                 // parts separately is not offered.
                 if (wholeOf(o[0]) == 0 || wholeOf(o[1]) == 0)
                     return {};
                 // 2 1/2 x 3 1/3 gives 6 + 1/6, where the right answer is 8 1/3.
                 return Rational(wholeOf(o[0]) * wholeOf(o[1])) + fractionPart(o[0]) * fractionPart(o[1]);
             }},
            {"finds a common denominator and multiplies only the numerators",
             [=](const Operands &o) {
                 // Both renamed to the common denominator L; the numerators multiplied, L kept.
                 const std::int64_t l = lcmOf(o);
                 // 1/2 x 1/3 become 3/6 and 2/6 and give 6/6 = 1 instead of 1/6. The division is
                 // exact because l is a multiple of both denominators.
                 const std::int64_t first = improperNumerator(o[0]) * (l / den(o[0]));
                 const std::int64_t second = improperNumerator(o[1]) * (l / den(o[1]));
                 return Rational(first * second, l);
             }},
            {"multiplies the numerators and adds the denominators",
             [=](const Operands &o) {
                 return Rational(improperNumerator(o[0]) * improperNumerator(o[1]), den(o[0]) + den(o[1]));
             }},
            {"cross-multiplies, which divides",
             [=](const Operands &o) -> Answer {
                 // The second operand's numerator ends up below the line, so a zero there has no
                 // value to give.
                 if (y(o).num == 0)
                     return {};
                 // 1/2 x 3/4 gives (1 * 4) / (2 * 3) = 2/3, the quotient of the two numbers
                 // instead of 3/8.
                 return Rational(improperNumerator(o[0]) * den(o[1]), den(o[0]) * improperNumerator(o[1]));
             }},
            {"adds instead of multiplying", [=](const Operands &o) { return x(o) + y(o); }},
            {"adds the numerators and multiplies the denominators",
             [=](const Operands &o) {
                 return Rational(improperNumerator(o[0]) + improperNumerator(o[1]), den(o[0]) * den(o[1]));
             }},
        };
    // Reached for any operator other than the three above, so division is the default here just as
    // it is in workOut.
    return {
        {"turns the first fraction upside down instead of the second",
         [=](const Operands &o) -> Answer {
             if (x(o).num == 0)
                 return {};
             // The reciprocal of the right answer: 1/2 divided by 3/4 is 2/3, and this gives 6/4 =
             // 3/2. That is why the first operand must not be zero.
             return Rational(den(o[0]) * improperNumerator(o[1]), improperNumerator(o[0]) * den(o[1]));
         }},
        {"multiplies without turning the second fraction upside down",
         [=](const Operands &o) { return x(o) * y(o); }},
        {"turns both fractions upside down",
         [=](const Operands &o) -> Answer {
             if (x(o).num == 0 || y(o).num == 0)
                 return {};
             return Rational(den(o[0]) * den(o[1]), improperNumerator(o[0]) * improperNumerator(o[1]));
         }},
        {"divides the whole numbers and the fractions separately",
         [=](const Operands &o) -> Answer {
             // The second whole part and the second numerator both become divisors, so neither may
             // be 0. A first whole part of 0 is left out as well.
             if (wholeOf(o[0]) == 0 || wholeOf(o[1]) == 0 || num(o[1]) == 0)
                 return {};
             // 4 1/2 divided by 2 1/4 gives 4/2 + (1/2)/(1/4) = 4, where the right answer is 2.
             return Rational(wholeOf(o[0]), wholeOf(o[1])) + fractionPart(o[0]) / fractionPart(o[1]);
         }},
        {"subtracts instead of dividing", [=](const Operands &o) { return absolute(x(o) - y(o)); }},
        {"adds instead of dividing", [=](const Operands &o) { return x(o) + y(o); }},
    };
}

// The shown fraction N/D, multiplied up from its lowest terms by their greatest common factor g.
QList<ErrorRule> reducingErrors()
{
    // Taken from the fraction as shown, not from its reduced value, which would make it 1. For 6/8
    // it is 2, and the rules give in turn 3/8, 6/4, 4/6, 8/6, nothing for want of a shared digit,
    // 2/8 and 8/10.
    const auto g = [](const Operands &o) { return std::gcd(num(o[0]), den(o[0])); };
    return {
        {"divides only the numerator",
         [=](const Operands &o) { return Rational(num(o[0]) / g(o), den(o[0])); }},
        {"divides only the denominator",
         [=](const Operands &o) { return Rational(num(o[0]), den(o[0]) / g(o)); }},
        {"subtracts the common factor instead of dividing by it",
         [=](const Operands &o) -> Answer {
             // The common factor divides the denominator, so this holds when the two are equal, as
             // in 6/3, and the subtraction would leave 0 below.
             if (den(o[0]) <= g(o))
                 return {};
             return Rational(num(o[0]) - g(o), den(o[0]) - g(o));
         }},
        {"turns the fraction upside down", [=](const Operands &o) { return Rational(den(o[0]), num(o[0])); }},
        {"crosses out a digit the numerator and the denominator share",
         [=](const Operands &o) -> Answer {
             // The first digit of the numerator that the denominator has, once from each.
             std::string top = std::to_string(num(o[0]));
             std::string bottom = std::to_string(den(o[0]));
             // For 12/24 the 1 is not in "24" but the 2 is; crossing it out leaves 1/4. The loop
             // ends with the first shared digit, even when that digit gives no usable fraction.
             for (std::size_t k = 0; k < top.size(); ++k) {
                 const std::size_t at = bottom.find(top[k]);
                 if (at == std::string::npos)
                     continue;
                 top.erase(k, 1);
                 bottom.erase(at, 1);
                 // 2/12 loses its whole numerator and 10/100 keeps "00" below; neither is a
                 // fraction that can be written. The empty strings are tested first because stoll
                 // throws on them.
                 if (top.empty() || bottom.empty() || std::stoll(bottom) == 0)
                     return {};
                 return Rational(std::stoll(top), std::stoll(bottom));
             }
             return {};
         }},
        {"subtracts the numerator from the denominator",
         [=](const Operands &o) -> Answer {
             // An improper fraction would give a negative numerator. Equal numbers pass and give
             // 0.
             if (den(o[0]) < num(o[0]))
                 return {};
             return Rational(den(o[0]) - num(o[0]), den(o[0]));
         }},
        {"adds the common factor instead of dividing by it",
         [=](const Operands &o) { return Rational(num(o[0]) + g(o), den(o[0]) + g(o)); }},
    };
}

// A mixed number w n/d to rewrite, or an improper fraction N/d.
QList<ErrorRule> mixedErrors()
{
    // A shown whole part means a mixed number to be turned into a fraction; without one the task
    // runs the other way.
    const auto toImproper = [](const Operands &o) { return o[0].whole.has_value(); };
    const auto w = [](const Operands &o) { return wholeOf(o[0]); };
    const auto n = [](const Operands &o) { return num(o[0]); };
    const auto d = [](const Operands &o) { return den(o[0]); };
    // This wrapper and the next make a rule give nothing for the opposite direction, so a single
    // list serves sheets that mix the two.
    const auto improperOnly = [=](std::function<Rational(const Operands &)> f) {
        return [=](const Operands &o) -> Answer {
            if (!toImproper(o))
                return {};
            return f(o);
        };
    };
    const auto mixedOnly = [=](std::function<Rational(const Operands &)> f) {
        return [=](const Operands &o) -> Answer {
            if (toImproper(o))
                return {};
            return f(o);
        };
    };
    // For 2 3/4 (right: 11/4) the first five rules give 10/4, 5/4, 2, 5/4 and 6/4, so the fourth
    // has no value of its own. For 11/4 (right: 2 3/4) the last five give 3 2/4, 2, 2 3/11, 2/4
    // and 5 3/4.
    return {
        {"multiplies the whole number by the numerator instead of the denominator",
         improperOnly([=](const Operands &o) { return Rational(w(o) * n(o) + d(o), d(o)); })},
        {"adds the whole number to the numerator instead of renaming it",
         improperOnly([=](const Operands &o) { return Rational(w(o) + n(o), d(o)); })},
        {"multiplies the whole number by the denominator and forgets the numerator",
         improperOnly([=](const Operands &o) { return Rational(w(o)); })},
        {"subtracts the numerator instead of adding it",
         improperOnly([=](const Operands &o) { return Rational(w(o) * d(o) - n(o), d(o)); })},
        {"multiplies the whole number by the fraction",
         improperOnly([=](const Operands &o) { return Rational(w(o) * n(o), d(o)); })},
        {"swaps the whole number and the remainder",
         mixedOnly([=](const Operands &o) { return Rational(n(o) % d(o)) + Rational(n(o) / d(o), d(o)); })},
        {"leaves out the remainder", mixedOnly([=](const Operands &o) { return Rational(n(o) / d(o)); })},
        {"writes the remainder over the numerator instead of the denominator",
         mixedOnly([=](const Operands &o) { return Rational(n(o) / d(o)) + Rational(n(o) % d(o), n(o)); })},
        {"writes how often the denominator goes in over the denominator",
         mixedOnly([=](const Operands &o) { return Rational(n(o) / d(o), d(o)); })},
        {"adds the remainder to the whole number", mixedOnly([=](const Operands &o) {
             // The remainder is counted twice, once in the whole part and once in the fraction
             // that stays behind it.
             return Rational(n(o) / d(o) + n(o) % d(o)) + Rational(n(o) % d(o), d(o));
         })},
    };
}

// n/d of a whole q: the fraction, then the whole.
QList<ErrorRule> fractionOfErrors()
{
    const auto n = [](const Operands &o) { return num(o[0]); };
    const auto d = [](const Operands &o) { return den(o[0]); };
    // The second operand is read by its whole part only; a fraction there would be ignored.
    const auto q = [](const Operands &o) { return wholeOf(o[1]); };
    // For 2/3 of 12 (right: 8) the rules give 18, 24, 4, 4, 36 and 6. What is left equals one
    // third of the whole here, so the fourth rule is passed over in favour of the next.
    return {
        {"divides by the numerator and multiplies by the denominator",
         [=](const Operands &o) { return Rational(q(o) * d(o), n(o)); }},
        {"multiplies by the numerator and does not divide",
         [=](const Operands &o) { return Rational(q(o) * n(o)); }},
        {"divides by the denominator and does not multiply",
         [=](const Operands &o) { return Rational(q(o), d(o)); }},
        {"finds the part that is left instead of the fraction",
         [=](const Operands &o) { return Rational(q(o)) - Rational(q(o) * n(o), d(o)); }},
        {"multiplies the whole by the denominator", [=](const Operands &o) { return Rational(q(o) * d(o)); }},
        {"divides by the numerator", [=](const Operands &o) { return Rational(q(o), n(o)); }},
    };
}

// The right answer and the errors of a problem of the sheet.
struct Worked {
    Rational right;
    QList<ErrorRule> errors;
};

// Works from what was read off the sheet rather than from the generator's own data, so a problem
// printed wrongly is judged as a pupil would see it.
Worked workOut(ActivityType type, const ReadLine &problem)
{
    const Operands &o = problem.operands;
    // Reducing changes how a number is written and not its value, so the shown number is itself
    // the right answer. The same holds for the next case.
    if (type == ActivityType::ReducingFractions)
        return {o[0].value(), reducingErrors()};
    if (type == ActivityType(12))
        return {o[0].value(), mixedErrors()};
    if (type == ActivityType(20))
        return {o[0].value() * o[1].value(), fractionOfErrors()};
    // Taken from each problem, not from the settings, because one sheet can mix adding and
    // subtracting.
    const QChar op = problem.marks.value(0).front();
    const Rational x = o[0].value();
    const Rational y = o[1].value();
    const Rational right = op == u'+' ? x + y : op == u'-' ? x - y : op == u'x' ? x * y : x / y;
    return {right, operationErrors(op)};
}

// Works on a copy, so the caller's settings stay without choices and can be composed for
// comparison. It also sets the question count, so a count of one's own has to be given as an
// argument or set afterwards.
ActivitySettings withChoices(ActivitySettings s, int count = 20)
{
    choices::AnswerForm.setIn(s, 4);
    s.questionCount = std::int16_t(count);
    return s;
}

ActivitySettings mixedSettings(int conversion, bool lowest)
{
    ActivitySettings s;
    s.startPass(ActivityType(12));
    s.numeratorMin = 1;
    s.numeratorMax = 10;
    s.denominatorMin = 2;
    s.denominatorMax = 13;
    s.choices.insert(QStringLiteral("conversion"), conversion);
    s.choices.insert(QStringLiteral("lowestTerms"), lowest ? 1 : 0);
    s.heading = QStringLiteral("Mixed");
    return withChoices(s);
}

// How wide an option is written after its letter, as the sheet has room for: wider wrong values are left
// out, and the next error takes their place.
int writtenWidth(Rational value)
{
    const std::int64_t whole = value.num / value.den;
    const std::int64_t rest = value.num % value.den;
    // A whole part of 0 is not written before a fraction, but 0 alone takes one column. The extra
    // 1 is the space between the whole part and the bar.
    int width = whole > 0 || rest == 0 ? int(QString::number(whole).size()) + (rest ? 1 : 0) : 0;
    if (rest)
        width += int(std::max(QString::number(rest).size(), QString::number(value.den).size())) + 2;
    return width;
}

} // namespace

// The data-driven test works out the options, the second compares the key with a written answer,
// and the third covers settings that are refused. The counters run on through the rows of the
// first and are printed at the end.
class TestMultipleChoice : public QObject {
    Q_OBJECT

    int m_problems = 0;
    int m_options = 0;
    std::array<int, 4> m_rightLetters{};

private slots:
    void everyOptionWorkedOut_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<int>("sheets");

        for (const int op : {Add, Subtract, Multiply, Divide}) {
            const char *name = op == Add        ? "adding"
                               : op == Subtract ? "subtracting"
                               : op == Multiply ? "multiplying"
                                                : "dividing";
            ActivitySettings plain = withChoices(operationSettings(op, 1, 10, 1, 10));
            // Only adding and subtracting get like denominators; the rows for multiplying and
            // dividing use the same ranges without that limit.
            plain.sameDenominators = op == Add || op == Subtract;
            QTest::newRow(qPrintable(QStringLiteral("%1, like denominators").arg(name))) << plain << 40;
            ActivitySettings unlike = withChoices(operationSettings(op, 1, 12, 1, 12));
            unlike.includeWholeNumbers = true;
            unlike.includeImproper = true;
            QTest::newRow(qPrintable(QStringLiteral("%1 mixed numbers, improper").arg(name))) << unlike << 40;
            ActivitySettings wide = withChoices(operationSettings(op, 0, 100, 1, 100), 30);
            wide.includeImproper = true;
            QTest::newRow(qPrintable(QStringLiteral("%1 up to 100").arg(name))) << wide << 15;
        }
        ActivitySettings both = withChoices(operationSettings(BothOperations, 1, 10, 1, 10));
        both.includeWholeNumbers = true;
        QTest::newRow("adding and subtracting") << both << 30;
        QTest::newRow("reducing") << withChoices(reducingSettings(1, 100, 1, 100)) << 40;
        QTest::newRow("reducing improper") << withChoices(reducingSettings(1, 40, 1, 30, true)) << 40;
        QTest::newRow("reducing small: every fraction") << [] {
            ActivitySettings s = withChoices(reducingSettings(1, 8, 1, 8));
            // Set after withChoices, which has just put 20 there, more than these ranges can fill.
            s.questionCount = 14; // all the fractions these ranges hold
            return s;
        }() << 40;
        QTest::newRow("to improper fractions") << mixedSettings(1, false) << 30;
        QTest::newRow("to mixed numbers") << mixedSettings(2, false) << 30;
        QTest::newRow("both ways in lowest terms") << mixedSettings(3, true) << 30;
        for (const bool fractional : {false, true}) {
            ActivitySettings of;
            of.startPass(ActivityType(20));
            of.numeratorMin = 2;
            of.numeratorMax = 61;
            of.denominatorMin = 2;
            of.denominatorMax = 11;
            of.choices.insert(QStringLiteral("fractionKind"), 2);
            of.choices.insert(QStringLiteral("fractionalAnswers"), fractional ? 1 : 0);
            of.heading = QStringLiteral("Of");
            QTest::newRow(fractional ? "fractions of wholes, any answer" : "fractions of wholes")
                << withChoices(of) << 30;
        }
    }

    void everyOptionWorkedOut()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(int, sheets);
        // checkFeasibility returns the reason for a refusal and nothing when the settings can be
        // met, so a row that cannot be composed fails here with that reason.
        QVERIFY2(!checkFeasibility(settings), qPrintable(checkFeasibility(settings).value_or(QString())));
        const bool mixedForm = settings.activityType == ActivityType(12);
        // Only the rewriting of mixed numbers can switch lowest terms off; the other activities
        // are held to them throughout.
        const bool lowest = !mixedForm || settings.choices.value(QStringLiteral("lowestTerms")) != 0;
        for (int seed = 1; seed <= sheets; ++seed) {
            const ComposedSheet sheet = compose(settings, std::uint64_t(seed));
            // Checked before the quiz and the answers are read, so that a failed composition
            // reports its own reason.
            QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
            const QList<ReadChoices> problems = readSheet(sheet.quiz->text());
            const ReadKey key = readKey(sheet.answers->text());
            // Shows problems that readSheet could not recognise. Together with the next comparison
            // it also makes index k valid in both lists.
            QCOMPARE(problems.size(), int(settings.questionCount));
            QCOMPARE(key.problems.size(), problems.size());

            std::array<int, 4> letters{};
            // Rebuilt from the options worked out below and compared with the key's table once the
            // sheet is done. A row missing from the key, a row too many or entries in another
            // order all break the comparison.
            std::map<QString, QStringList> table;
            for (qsizetype k = 0; k < problems.size(); ++k) {
                const ReadChoices &problem = problems[k];
                const KeyProblem &answer = key.problems[k];
                const QString where = QStringLiteral("seed %1, problem %2").arg(seed).arg(problem.label);
                QCOMPARE(problem.label, int(k) + 1);
                QCOMPARE(answer.label, problem.label);
                QVERIFY2(answer.right >= 0 && answer.right < 4, qPrintable(where));
                ++letters[std::size_t(answer.right)];
                const Worked worked = workOut(settings.activityType, problem.problem);

                // The right option is the answer, and no two options are equal.
                QVERIFY2(problem.options[std::size_t(answer.right)].value() == worked.right,
                         qPrintable(where + QStringLiteral(": the right option is not the answer")));
                // Compared by value, so 1/2 and 2/4 would count as the same option although they
                // look different.
                for (int a = 0; a < 4; ++a)
                    for (int b = a + 1; b < 4; ++b)
                        QVERIFY2(!(problem.options[std::size_t(a)].value() ==
                                   problem.options[std::size_t(b)].value()),
                                 qPrintable(where + QStringLiteral(": two options of one value")));
                // Each is written as the key writes answers: lowest terms with a proper fraction part, or
                // for mixed numbers without lowest terms over the problem's denominator where it can be.
                for (const Shown &option : problem.options) {
                    // Whole-number options have nothing to reduce. Answers that rewrite mixed
                    // numbers may be improper, so for them a numerator above the denominator is
                    // accepted.
                    if (option.isFraction() && lowest)
                        QVERIFY2(std::gcd(*option.numerator, *option.denominator) == 1 &&
                                     (mixedForm ? true : *option.numerator < *option.denominator),
                                 qPrintable(where + QStringLiteral(": an option not in lowest terms")));
                }

                // Each wrong letter names an error whose answer is that option; the errors are the first
                // ones, in the documented order, that give a value of their own.
                QCOMPARE(int(answer.errors.size()), 3);
                // Starts with the right answer, so an error that happens to lead to it does not
                // count as giving a new value.
                std::vector<Rational> taken{worked.right};
                qsizetype nextExpected = 0;
                // Turns the key's notes around, from error to letter. An error named for two
                // letters keeps only one entry, and the count of three at the end then falls
                // short.
                std::map<QString, int> letterOf;
                for (const auto &[letter, error] : answer.errors) {
                    QVERIFY2(letter != answer.right, qPrintable(where));
                    letterOf[error] = letter;
                }
                // For 1/4 + 1/4 = 1/2 the rules give 2/8 = 1/4 (named), 2/4 (the right answer,
                // passed over), 2/16 = 1/8 (named), 2/4 again, then 1/16 (named). With three
                // found, the remaining rules may be left unnamed.
                for (const ErrorRule &rule : worked.errors) {
                    const Answer value = rule.answer(problem.problem.operands);
                    const auto named = letterOf.find(rule.name);
                    // Zero is allowed as a wrong answer, a negative value is not. The order of the
                    // tests matters: the value is looked at only when the rule gave one.
                    const bool fresh = value && value->num >= 0 &&
                                       std::find(taken.begin(), taken.end(), *value) == taken.end();
                    // A usable value may be skipped only for its width or because the right answer
                    // and three wrong ones are already taken. writtenWidth is asked for fresh
                    // values alone, so it never sees a negative one.
                    if (named == letterOf.end()) {
                        // Passed over: no value of its own, or too wide to be written beside the others.
                        QVERIFY2(
                            !fresh || writtenWidth(*value) > 12 || taken.size() == 4,
                            qPrintable(where + QStringLiteral(": \"%1\" was passed over").arg(rule.name)));
                        continue;
                    }
                    QVERIFY2(fresh, qPrintable(where +
                                               QStringLiteral(": \"%1\" gives no new value").arg(rule.name)));
                    QVERIFY2(problem.options[std::size_t(named->second)].value() == *value,
                             qPrintable(where + QStringLiteral(": option %1 is not what \"%2\" gives (%3)")
                                                    .arg(QChar(u'A' + named->second))
                                                    .arg(rule.name, value->toString())));
                    // Only named errors add a value. One skipped for its width is not an option on
                    // the sheet and does not block a later rule.
                    taken.push_back(*value);
                    table[rule.name] << QString::number(problem.label) + QChar(u'A' + named->second);
                    ++nextExpected;
                    ++m_options;
                }
                // Also catches a name in the key that none of the rules carries, since such a name
                // is never reached in the loop above.
                QCOMPARE(nextExpected, qsizetype(3));
                // Counts the right option; the three wrong ones were counted in the loop, which
                // makes four for each problem.
                ++m_options;
                ++m_problems;
            }
            // The right letter in each place about equally often.
            const auto [fewest, most] = std::minmax_element(letters.begin(), letters.end());
            // A difference of one is allowed because the count need not divide by four: 20
            // problems give 5 of each letter, 14 give 4, 4, 3 and 3.
            QVERIFY2(*most - *fewest <= 1, qPrintable(QStringLiteral("seed %1: letters %2 %3 %4 %5")
                                                          .arg(seed)
                                                          .arg(letters[0])
                                                          .arg(letters[1])
                                                          .arg(letters[2])
                                                          .arg(letters[3])));
            for (int l = 0; l < 4; ++l)
                m_rightLetters[std::size_t(l)] += letters[std::size_t(l)];
            // The table lists every wrong letter under its error, and nothing else.
            QVERIFY(key.table == table);
        }
    }

    // The key's letter stands before the answer the written key gives, in the same form.
    void keyAnswerIsTheWrittenOne()
    {
        ActivitySettings written = operationSettings(Add, 1, 10, 1, 10);
        written.questionCount = 20;
        const ActivitySettings chosen = withChoices(written);
        // Same settings and same seed as the multiple-choice sheet, so the form of the answers is
        // the only thing the two requests differ in.
        const ComposedSheet plain = compose(written, 5);
        const ComposedSheet multiple = compose(chosen, 5);
        const ReadKey key = readKey(multiple.answers->text());
        const QList<ReadChoices> problems = readSheet(multiple.quiz->text());
        QCOMPARE(key.problems.size(), 20);
        for (const KeyProblem &answer : key.problems) {
            // The letter, then the answer as a written key gives it, its fraction in 8 points.
            const QString line = answerLine(*multiple.answers, answer.label);
            const QString start = numberText(answer.label) + QLatin1String(")  ") +
                                  QChar(u'A' + answer.right) + QLatin1String("   ");
            QVERIFY2(line.startsWith(start), qPrintable(line));
            // The brace belongs to the markup of a fraction, so it has to be there when the answer
            // has a slash and absent when the answer is a whole number.
            QVERIFY2(line.contains(u'{') == answer.value.contains(u'/'), qPrintable(line));
            const std::optional<Rational> value = answerValue(QLatin1Char(' ') + answer.value);
            QVERIFY2(value, qPrintable(line));
            // Labels run from 1 and the list from 0. The value in the key is compared with the
            // option printed on the worksheet, which ties the two documents together.
            QVERIFY(*value == problems[answer.label - 1].options[std::size_t(answer.right)].value());
        }
        QVERIFY(plain.quiz->text() != multiple.quiz->text());
        QVERIFY(multiple.quiz->text().contains(QLatin1String(" Circle the letter of the right answer.")));
    }

    // Ranges whose problems all give too few different answers are turned back with the reason, and the
    // activities without errors to offer have no multiple-choice form.
    void refusals()
    {
        ActivitySettings zeros = withChoices(operationSettings(Add, 0, 1, 1, 10));
        zeros.sameDenominators = true;
        // Each of these sums is 0, and the rules for adding turn 0/d + 0/d into 0 again or into
        // nothing, so there is not a single wrong value to offer.
        zeros.questionCount = 9; // 0/d + 0/d for each d from 1 to 9
        QVERIFY(
            checkFeasibility(zeros).value_or(QString()).contains(QLatin1String("four different answers")));
        // Reducing 1/1 shown as m/m alone (2/2 and 3/3): 1/m, m and 0 are three answers, so it still offers
        // options.
        ActivitySettings ones = withChoices(reducingSettings(1, 3, 1, 3));
        // For 2/2 the rules give 1/2, then 2, then nothing for subtracting the factor, 1 again,
        // nothing for the crossed-out digit, and 0: exactly the three wrong answers needed.
        ones.questionCount = 2;
        QVERIFY(!checkFeasibility(ones));
        // One more than the ranges hold, so this refusal is about the number of problems and not
        // about the options.
        ++ones.questionCount;
        QVERIFY(checkFeasibility(ones).value_or(QString()).contains(QLatin1String("give only 2 different")));
        // Mixed numbers come once on a sheet: the check counts the problems that offer options, exactly.
        // Of the six from wholes 1 and 2 and halves and thirds, 1 1/2 gives too few (3/2 right; 1 and
        // 1/2 twice each).
        ActivitySettings few = mixedSettings(1, false);
        few.numeratorMax = 3;
        few.denominatorMax = 4;
        int most = 0;
        // Raises the count until the check refuses it. `most` keeps the last count accepted, and
        // `few` is left at the first one refused, which the message test below needs.
        for (few.questionCount = 1; !checkFeasibility(few); ++few.questionCount)
            most = few.questionCount;
        QCOMPARE(most, 5);
        QVERIFY(checkFeasibility(few)->contains(QLatin1String("only 5 different problems")));
        // Back to the largest count accepted. Each seed then has to fill the sheet completely,
        // which shows that the check does not promise more than the composer can deliver.
        few.questionCount = std::int16_t(most);
        for (int seed = 1; seed <= 20; ++seed) {
            const ComposedSheet sheet = compose(few, std::uint64_t(seed));
            QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
            QCOMPARE(readSheet(sheet.quiz->text()).size(), most);
        }
        // The form is offered exactly where an activity lists misconceptions, checked both ways:
        // no choice without errors to draw on, and no list of errors without the choice.
        for (const Activity &activity : activities())
            QCOMPARE(bool(activity.ask(choices::AnswerForm)), !activity.misconceptions.isEmpty());
        QVERIFY(!activityNamed(QStringLiteral("compare"))->ask(choices::AnswerForm));
    }

    // Qt Test runs this after the last test function, when the counters hold the totals of all the
    // rows that ran.
    void cleanupTestCase()
    {
        qInfo("%d problems, %d options worked out; right letters A %d, B %d, C %d, D %d", m_problems,
              m_options, m_rightLetters[0], m_rightLetters[1], m_rightLetters[2], m_rightLetters[3]);
    }
};

// The generated moc file is included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestMultipleChoice)
#include "tst_multiplechoice.moc"
