/*
 * Builds the worked solution of a fraction exercise as data and turns it into styled text. A Term
 * is a tree with two readings: value() computes it exactly as a Rational, and write() spells it
 * out. Chains link terms by relations, Steps mix words, chains and number lists, and a Working
 * gathers the steps in order. The builders at the end put these together from plain integers and
 * pass intermediate numbers on, so that each step starts where the one before it stopped. Building
 * evaluates no term; a chain is checked when holds() is called.
 */
#include "WorkedSteps.h"

#include "ActivitySettings.h"
#include "NumberHelpers.h"

#include <numeric>
#include <utility>

namespace tw::worked {

// ---------------------------------------------------------------------------------------------------------
// Exact values

Rational::Rational(std::int64_t numerator, std::int64_t denominator)
{
    // Division by a zero value ends here too, because operator/ hands the divisor's numerator over
    // as the new denominator.
    if (denominator == 0)
        throw GenerationError("a working divides by zero");
    // The sign lives in the numerator, so operator< can judge by the numerator alone: 3/-6 becomes
    // -3/6 and then -1/2.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Equal values get one form. For a zero numerator the gcd is the denominator itself, so zero
    // is stored as 0/1.
    const std::int64_t g = std::gcd(numerator, denominator);
    m_numerator = numerator / g;
    m_denominator = denominator / g;
}

Rational operator+(Rational a, Rational b)
{
    // Working over the least common multiple keeps the numbers small: 1/4 + 1/6 gives l = 12 and 3
    // + 2 = 5, hence 5/12. The constructor reduces whatever is left.
    const std::int64_t l = std::lcm(a.m_denominator, b.m_denominator);
    return {a.m_numerator * (l / a.m_denominator) + b.m_numerator * (l / b.m_denominator), l};
}

Rational operator-(Rational a, Rational b)
{
    return a + Rational(-b.m_numerator, b.m_denominator);
}

Rational operator*(Rational a, Rational b)
{
    // Crosswise first: the products stay as small as the result allows.
    const Rational left(a.m_numerator, b.m_denominator);
    // For 4/9 * 3/8, left is 4/8 = 1/2 and right is 3/9 = 1/3, so the product is 1/6 without
    // passing through 12/72.
    const Rational right(b.m_numerator, a.m_denominator);
    return {left.m_numerator * right.m_numerator, left.m_denominator * right.m_denominator};
}

Rational operator/(Rational a, Rational b)
{
    return a * Rational(b.m_denominator, b.m_numerator);
}

bool operator<(Rational a, Rational b)
{
    // The sign of the difference decides, which relies on the constructor keeping denominators
    // positive.
    return (a - b).m_numerator < 0;
}

QString Rational::toString() const
{
    return m_denominator == 1 ? digits(m_numerator) : digits(m_numerator) + u'/' + digits(m_denominator);
}

QString plainText(const TextRuns &runs)
{
    QString text;
    for (const TextRun &run : runs)
        text += run.text;
    return text;
}

namespace {

// Appends text in a style, to the last run when it has that style.
void append(TextRuns &runs, const QString &text, TextRun::Style style)
{
    if (!runs.empty() && runs.back().style == style)
        runs.back().text += text;
    else
        runs.push_back({text, style});
}

void math(TextRuns &runs, const QString &text)
{
    append(runs, text, TextRun::Style::Math);
}

// Keeps the whole number and the fraction of a mixed number from being parted at a line end.
constexpr char16_t NoBreakSpace = u'\u00A0';

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Terms

Term::Term(std::int64_t number)
    : m_kind(Kind::Number)
    , m_number(number)
{
}

Term::Term(Kind kind, std::int64_t number, std::vector<Term> parts)
    : m_kind(kind)
    , m_number(number)
    , m_parts(std::move(parts))
{
}

Term Term::fraction(Term numerator, Term denominator)
{
    return {Kind::Fraction, 0, {std::move(numerator), std::move(denominator)}};
}

// The whole number sits in m_number and the fraction is the single part; value() and write() both
// count on this layout.
Term Term::mixed(std::int64_t whole, std::int64_t numerator, std::int64_t denominator)
{
    return {Kind::Mixed, whole, {fraction(numerator, denominator)}};
}

// Has the same value as a fraction of the same parts, but is written in a row with a division sign
// instead of a slash.
Term Term::quotient(Term a, Term b)
{
    return {Kind::Quotient, 0, {std::move(a), std::move(b)}};
}

Term Term::gcf(std::int64_t a, std::int64_t b)
{
    // Both parts are plain numbers here, as in lcm() and lcd(), so value() and write() read their
    // m_number directly.
    return {Kind::Gcf, 0, {a, b}};
}

Term Term::lcm(std::int64_t a, std::int64_t b)
{
    return {Kind::Lcm, 0, {a, b}};
}

Term Term::lcd(std::int64_t a, std::int64_t b)
{
    return {Kind::Lcd, 0, {a, b}};
}

Term Term::product(const std::vector<std::int64_t> &factors)
{
    // A single factor stays a plain number, so that it is not bracketed as a product would be
    // above or below a fraction line.
    if (factors.size() == 1)
        return factors.front();
    return {Kind::Product, 0, {factors.begin(), factors.end()}};
}

Term Term::joined(Kind kind, Term a, Term b)
{
    // A side of the same kind is dissolved into its parts, so 2 × 3 × 5 is one product of three
    // parts rather than a nest of two. Regrouping changes no value because joined() serves sums
    // and products; differences and quotients depend on grouping and are built as pairs.
    std::vector<Term> parts;
    for (Term *side : {&a, &b}) {
        if (side->m_kind == kind)
            parts.insert(parts.end(), side->m_parts.begin(), side->m_parts.end());
        else
            parts.push_back(std::move(*side));
    }
    return {kind, 0, std::move(parts)};
}

Term operator+(Term a, Term b)
{
    return Term::joined(Term::Kind::Sum, std::move(a), std::move(b));
}

Term operator-(Term a, Term b)
{
    return {Term::Kind::Difference, 0, {std::move(a), std::move(b)}};
}

Term operator*(Term a, Term b)
{
    return Term::joined(Term::Kind::Product, std::move(a), std::move(b));
}

// True for a whole number or a number over a number. A mixed number, or a fraction with an
// unworked product or sum in it, does not count.
bool Term::isSimpleFraction() const
{
    return m_kind == Kind::Number || (m_kind == Kind::Fraction && m_parts[0].m_kind == Kind::Number &&
                                      m_parts[1].m_kind == Kind::Number);
}

// Works the tree out from the leaves up in exact arithmetic. A divisor or denominator that comes
// to zero throws GenerationError from the Rational constructor.
Rational Term::value() const
{
    switch (m_kind) {
    case Kind::Number:
        return m_number;
    case Kind::Fraction:
        return m_parts[0].value() / m_parts[1].value();
    case Kind::Mixed:
        return Rational(m_number) + m_parts[0].value();
    case Kind::Sum: {
        Rational sum;
        for (const Term &part : m_parts)
            sum = sum + part.value();
        return sum;
    }
    case Kind::Difference:
        return m_parts[0].value() - m_parts[1].value();
    case Kind::Product: {
        Rational product(1);
        for (const Term &part : m_parts)
            product = product * part.value();
        return product;
    }
    case Kind::Quotient:
        return m_parts[0].value() / m_parts[1].value();
    case Kind::Gcf:
        return std::gcd(m_parts[0].m_number, m_parts[1].m_number);
    // These two differ only in the name that write() gives them.
    case Kind::Lcm:
    case Kind::Lcd:
        return std::lcm(m_parts[0].m_number, m_parts[1].m_number);
    }
    return 0;
}

namespace {

// How tightly an operation binds its operands; numbers, fractions and the like are whole already.
int precedence(Term::Kind kind)
{
    switch (kind) {
    case Term::Kind::Sum:
    case Term::Kind::Difference:
        return 1;
    case Term::Kind::Product:
    case Term::Kind::Quotient:
        return 2;
    default:
        return 3;
    }
}

QString operatorText(Term::Kind kind)
{
    switch (kind) {
    case Term::Kind::Sum:
        return QStringLiteral("+");
    case Term::Kind::Difference:
        return QStringLiteral("\u2212");
    case Term::Kind::Product:
        return QStringLiteral("\u00D7");
    default:
        return QStringLiteral("\u00F7");
    }
}

} // namespace

// Appends the term to the runs, with brackets only where the reading needs them. Inside a fraction
// the operators lose their spaces, so the numerator holds together: 2 × 3 + 1 over 3 reads
// (2×3+1)/3, while a sum standing alone reads 1/4 + 1/6.
void Term::write(TextRuns &runs, bool insideFraction) const
{
    switch (m_kind) {
    case Kind::Number:
        math(runs, digits(m_number));
        return;
    case Kind::Fraction:
        for (std::size_t i = 0; i < 2; ++i) {
            if (i == 1)
                math(runs, QStringLiteral("/"));
            const Term &part = m_parts[i];
            // The slash would otherwise take only the nearest number: without brackets, (2+1)/3
            // would read as 2 plus 1/3.
            const bool grouped = part.m_kind != Kind::Number;
            if (grouped)
                math(runs, QStringLiteral("("));
            part.write(runs, true);
            if (grouped)
                math(runs, QStringLiteral(")"));
        }
        return;
    case Kind::Mixed: {
        math(runs, digits(m_number) + NoBreakSpace);
        // The fraction is written to runs of its own first, so that its whole text can go over in
        // the small style instead of the math style write() gives it.
        TextRuns fraction;
        m_parts[0].write(fraction, insideFraction);
        append(runs, plainText(fraction), TextRun::Style::Small);
        return;
    }
    case Kind::Gcf:
    case Kind::Lcm:
    case Kind::Lcd: {
        const QString name = m_kind == Kind::Gcf   ? QStringLiteral("GCF")
                             : m_kind == Kind::Lcm ? QStringLiteral("LCM")
                                                   : QStringLiteral("LCD");
        math(runs, name + u'(' + digits(m_parts[0].m_number) + QStringLiteral(", ") +
                       digits(m_parts[1].m_number) + u')');
        return;
    }
    default:
        break;
    }
    // What reaches this point is a sum, difference, product or quotient, the four kinds
    // operatorText() has signs for.
    const QString op = insideFraction ? operatorText(m_kind) : u' ' + operatorText(m_kind) + u' ';
    const int binding = precedence(m_kind);
    const bool leftToRight = m_kind == Kind::Difference || m_kind == Kind::Quotient;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        if (i > 0)
            math(runs, op);
        const Term &part = m_parts[i];
        const int inner = precedence(part.m_kind);
        // A looser operation inside a tighter one needs brackets, as in (1 + 2) × 3. At equal
        // binding only the right side of a difference or quotient does: 8 − (3 − 1) keeps them,
        // while (8 − 3) − 1 can be written 8 − 3 − 1.
        const bool grouped = inner < binding || (inner == binding && i > 0 && leftToRight);
        if (grouped)
            math(runs, QStringLiteral("("));
        part.write(runs, insideFraction);
        if (grouped)
            math(runs, QStringLiteral(")"));
    }
}

QString Term::text() const
{
    TextRuns runs;
    write(runs);
    return plainText(runs);
}

// ---------------------------------------------------------------------------------------------------------
// Equations, lists and steps

QString relationText(Relation relation)
{
    switch (relation) {
    case Relation::Less:
        return QStringLiteral("<");
    case Relation::Greater:
        return QStringLiteral(">");
    case Relation::Equal:
        break;
    }
    return QStringLiteral("=");
}

Relation relationOf(Rational a, Rational b)
{
    // Two uses of operator< settle all three cases; values neither of which is below the other are
    // equal.
    return a < b ? Relation::Less : b < a ? Relation::Greater : Relation::Equal;
}

Chain::Chain(Term first)
{
    m_terms.push_back(std::move(first));
}

Chain &Chain::equals(Term next)
{
    return then(Relation::Equal, std::move(next));
}

// Adds one relation and one term together, so there is always one relation fewer than terms, and
// relation i stands between terms i and i + 1.
Chain &Chain::then(Relation relation, Term next)
{
    m_relations.push_back(relation);
    m_terms.push_back(std::move(next));
    return *this;
}

// Compares each neighbouring pair by exact value, so 2/4 = 1/2 holds although the terms are
// written differently. A chain of one term holds, and a term that divides by zero throws.
bool Chain::holds() const
{
    for (std::size_t i = 0; i < m_relations.size(); ++i)
        if (relationOf(m_terms[i].value(), m_terms[i + 1].value()) != m_relations[i])
            return false;
    return true;
}

void Chain::write(TextRuns &runs) const
{
    for (std::size_t i = 0; i < m_terms.size(); ++i) {
        if (i > 0)
            math(runs, u' ' + relationText(m_relations[i - 1]) + u' ');
        m_terms[i].write(runs);
    }
}

QString Chain::text() const
{
    TextRuns runs;
    write(runs);
    return plainText(runs);
}

void NumberList::write(TextRuns &runs) const
{
    const auto listed = [this](const QString &between) {
        QStringList parts;
        for (const std::int64_t n : numbers)
            parts << digits(n);
        return parts.join(between);
    };
    switch (kind) {
    case Kind::Factors:
        // Every whole number divides zero, so its factors cannot be listed; factorsOf(0) returns
        // an empty list.
        if (of == 0)
            append(runs, QStringLiteral("every whole number"), TextRun::Style::Words);
        else
            math(runs, listed(QStringLiteral(", ")));
        return;
    case Kind::CommonFactors:
        math(runs, listed(QStringLiteral(", ")));
        return;
    case Kind::PrimeFactors:
        // The length of the list picks the wording: 1 has no prime factors, 7 has just itself and
        // is prime, and 12 reads 12 = 2 × 2 × 3.
        if (numbers.empty()) {
            math(runs, digits(of));
            append(runs, QStringLiteral(" has no prime factors"), TextRun::Style::Words);
        } else if (numbers.size() == 1) {
            math(runs, digits(of));
            append(runs, QStringLiteral(" is prime"), TextRun::Style::Words);
        } else {
            math(runs, digits(of) + QStringLiteral(" = ") + listed(QStringLiteral(" \u00D7 ")));
        }
        return;
    }
}

Step &Step::words(const QString &text)
{
    pieces.emplace_back(text);
    return *this;
}

Step &Step::chain(Chain equation)
{
    pieces.emplace_back(std::move(equation));
    return *this;
}

Step &Step::list(NumberList numbers)
{
    pieces.emplace_back(std::move(numbers));
    return *this;
}

// The pointers lead into this step's pieces, so they must not be kept once pieces are added or the
// step goes away.
std::vector<const Chain *> Step::chains() const
{
    std::vector<const Chain *> found;
    for (const Piece &piece : pieces)
        if (const auto *chain = std::get_if<Chain>(&piece))
            found.push_back(chain);
    return found;
}

TextRuns Step::runs() const
{
    TextRuns runs;
    // Tells how the next chain or list is set off: by a space after words, by a semicolon and two
    // spaces after another chain or list. A heading with two chains thus reads "Renamed: …;  …".
    bool afterWords = true; // nothing before the first piece
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        if (const auto *words = std::get_if<QString>(&piece)) {
            // Words that open with punctuation follow the piece before them without a space.
            const bool attached =
                words->startsWith(u',') || words->startsWith(u';') || words->startsWith(u'.');
            append(runs, (i == 0 || attached ? QString() : QStringLiteral(" ")) + *words,
                   TextRun::Style::Words);
            afterWords = true;
            continue;
        }
        if (i > 0)
            append(runs, afterWords ? QStringLiteral(" ") : QStringLiteral(";  "), TextRun::Style::Words);
        if (const auto *chain = std::get_if<Chain>(&piece))
            chain->write(runs);
        else
            std::get<NumberList>(piece).write(runs);
        afterWords = false;
    }
    return runs;
}

QString Step::text() const
{
    return plainText(runs());
}

Step &Working::add(Rule rule)
{
    // The reference lets the caller hang words and chains on the new step; it should be used
    // before another step is added.
    return steps.emplace_back(rule);
}

// The result is the last term of the last chain in the latest step that has one; steps of words or
// lists alone are passed over. It is null when no step has a chain, and otherwise points into this
// working.
const Term *Working::result() const
{
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        const std::vector<const Chain *> chains = step->chains();
        if (!chains.empty())
            return &chains.back()->last();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Common steps

void addImproperSteps(Working &working, const std::vector<MixedOperand> &operands)
{
    // All mixed operands share one step, made when the first one turns up, so operands without a
    // whole part leave no empty step behind.
    Step *step = nullptr;
    int mixed = 0;
    for (const MixedOperand &m : operands) {
        if (m.whole <= 0)
            continue;
        // An empty heading holds the first place, because whether it is singular or plural is
        // known only after the loop.
        if (!step)
            step = &working.add(Rule::ToImproper).words(QString());
        ++mixed;
        // For 2 1/3 the chain shows the mixed number, then (2×3+1)/3, then 7/3.
        step->chain(Chain(Term::mixed(m.whole, m.numerator, m.denominator))
                        .equals(Term::fraction(Term(m.whole) * m.denominator + m.numerator, m.denominator))
                        .equals(Term::fraction(m.whole * m.denominator + m.numerator, m.denominator)));
    }
    // The front piece is the placeholder text from above, which is why std::get may ask for a
    // QString.
    if (step)
        std::get<QString>(step->pieces.front()) =
            mixed == 1 ? QStringLiteral("Improper fraction:") : QStringLiteral("Improper fractions:");
}

Renamed addCommonDenominatorSteps(Working &working, std::int64_t a, std::int64_t b, std::int64_t e,
                                  std::int64_t f)
{
    // Equal denominators need no step, and the numerators go back unchanged. The order is
    // denominator, first numerator, second numerator.
    if (b == f)
        return {b, a, e};
    // Both denominators must be nonzero, since l is divided by each of them below.
    const std::int64_t l = std::lcm(b, f);
    working.add(Rule::CommonDenominator)
        .words(QStringLiteral("Least common denominator:"))
        .chain(Chain(Term::lcd(b, f)).equals(l));
    Step &renamed = working.add(Rule::Rename).words(QStringLiteral("Renamed:"));
    // A fraction already over l is not restated. For 1/2 and 1/6, l is 6: only 1/2 = (1×3)/(2×3) =
    // 3/6 is shown, and {6, 3, 1} is returned. As b and f differ, at least one of them is not l,
    // so the step gets a chain.
    for (const auto &[n, d] : {std::pair(a, b), std::pair(e, f)})
        if (d != l)
            renamed.chain(scaledChain(n, d, l / d));
    return {l, a * (l / b), e * (l / f)};
}

void addLowestTermsSteps(Working &working, std::int64_t x, std::int64_t y, bool toMixed)
{
    // Zero is settled apart: 0/5 is shown as 0, and 0/1 adds no step.
    if (x == 0) {
        if (y != 1)
            working.add(Rule::Simplify)
                .words(QStringLiteral("Simplest form:"))
                .chain(Chain(Term::fraction(0, y)).equals(0));
        return;
    }
    const std::int64_t g = std::gcd(x, y);
    std::int64_t n = x / g;
    std::int64_t d = y / g;
    // For 18/12, g is 6, and the step shows GCF(18, 12) = 6 and 18/12 = (18÷6)/(12÷6) = 3/2. When
    // the denominator cancels to 1, the chain ends in the bare whole number.
    if (g > 1) {
        Chain reduced(Term::fraction(x, y));
        reduced.equals(Term::fraction(Term::quotient(x, g), Term::quotient(y, g)));
        reduced.equals(d == 1 ? Term(n) : Term::fraction(n, d));
        working.add(Rule::Simplify)
            .words(QStringLiteral("Simplest form:"))
            .chain(Chain(Term::gcf(x, y)).equals(g))
            .chain(std::move(reduced));
    } else if (d == 1) {
        // With nothing to cancel, a denominator of 1 means that y was 1 from the start, as in 5/1
        // = 5.
        working.add(Rule::ToMixed)
            .words(QStringLiteral("Whole number:"))
            .chain(Chain(Term::fraction(n, 1)).equals(n));
    }
    // n and d have no common factor here and d is above 1, so n % d is not zero and the mixed
    // number has a real fraction part: 3/2 = 2/2 + 1/2 = 1 1/2. A negative n is not above d and
    // gets no such step.
    if (toMixed && d > 1 && n > d) {
        const std::int64_t whole = n / d;
        working.add(Rule::ToMixed)
            .words(QStringLiteral("Mixed number:"))
            .chain(Chain(Term::fraction(n, d))
                       .equals(Term::fraction(whole * d, d) + Term::fraction(n % d, d))
                       .equals(Term::mixed(whole, n % d, d)));
    }
}

// Shows how the two operands lead to x/y. The result is taken from the caller, not computed here,
// so it must equal the operation's value for the chains to hold.
Working operationWorking(int op, const MixedOperand &firstOperand, const MixedOperand &secondOperand,
                         std::int64_t x, std::int64_t y)
{
    Working working;
    addImproperSteps(working, {firstOperand, secondOperand});
    // From here on both operands are single fractions, the same improper ones that the first step
    // shows; with a whole part of 0 the numerator stays as it is.
    const std::int64_t first = firstOperand.numerator + firstOperand.denominator * firstOperand.whole;
    const std::int64_t second = secondOperand.numerator + secondOperand.denominator * secondOperand.whole;
    const std::int64_t b = firstOperand.denominator;
    const std::int64_t f = secondOperand.denominator;
    switch (op) {
    case Add:
    case Subtract: {
        // The renamed numerators carry on from the common denominator step: 1/4 + 1/6 arrives as
        // 3/12 + 2/12 and goes on as (3+2)/12 = 5/12.
        const Renamed renamed = addCommonDenominatorSteps(working, first, b, second, f);
        const std::int64_t l = renamed.denominator;
        const Term a = Term::fraction(renamed.first, l);
        const Term e = Term::fraction(renamed.second, l);
        const bool adding = op == Add;
        working.add(Rule::Combine)
            .words(adding ? QStringLiteral("Sum:") : QStringLiteral("Difference:"))
            .chain(Chain(adding ? a + e : a - e)
                       .equals(Term::fraction(adding ? Term(renamed.first) + renamed.second
                                                     : Term(renamed.first) - renamed.second,
                                              l))
                       .equals(Term::fraction(x, y)));
        break;
    }
    case Multiply:
        working.add(Rule::MultiplyAcross)
            .words(QStringLiteral("Multiplied across:"))
            .chain(Chain(Term::fraction(first, b) * Term::fraction(second, f))
                       .equals(Term::fraction(Term(first) * second, Term(b) * f))
                       .equals(Term::fraction(x, y)));
        break;
    // Any other op is worked as a division. For 2/3 and 4/5 the chain runs 2/3 ÷ 4/5 = 2/3 × 5/4 =
    // (2×5)/(3×4) = 10/12. A second operand of zero ends up under a fraction line, and evaluating
    // that term throws.
    default:
        working.add(Rule::Reciprocal)
            .words(QStringLiteral("Times the reciprocal:"))
            .chain(Chain(Term::quotient(Term::fraction(first, b), Term::fraction(second, f)))
                       .equals(Term::fraction(first, b) * Term::fraction(f, second))
                       .equals(Term::fraction(Term(first) * f, Term(b) * second))
                       .equals(Term::fraction(x, y)));
        break;
    }
    // Reducing comes last, so that result() finds the simplest form; if x/y is already in lowest
    // terms, it finds x/y itself.
    addLowestTermsSteps(working, x, y);
    return working;
}

Working fractionOfWorking(std::int64_t n, std::int64_t d, std::int64_t whole)
{
    Working working;
    // The whole number is put over 1 so that the multiplication runs like that of two fractions:
    // 2/3 of 12 is 2/3 × 12/1 = (2×12)/(3×1) = 24/3, which the steps after it reduce to 8.
    working.add(Rule::MultiplyAcross)
        .words(QStringLiteral("Of means times:"))
        .chain(Chain(Term::fraction(n, d) * Term::fraction(whole, 1))
                   .equals(Term::fraction(Term(n) * whole, Term(d) * 1))
                   .equals(Term::fraction(n * whole, d)));
    addLowestTermsSteps(working, n * whole, d);
    return working;
}

Chain scaledChain(std::int64_t numerator, std::int64_t denominator, std::int64_t factor)
{
    // Scaling 3/4 by 2 gives 3/4 = (3×2)/(4×2) = 6/8. equals() returns a reference to the
    // temporary chain, so std::move is what lets the result be moved out instead of copied.
    return std::move(Chain(Term::fraction(numerator, denominator))
                         .equals(Term::fraction(Term(numerator) * factor, Term(denominator) * factor))
                         .equals(Term::fraction(numerator * factor, denominator * factor)));
}

std::vector<std::int64_t> factorsOf(std::int64_t n)
{
    std::vector<std::int64_t> low;
    std::vector<std::int64_t> high;
    // Each divisor k up to the square root brings its partner n / k, so the search can stop there.
    // For 12, low becomes 1, 2, 3 and high becomes 12, 6, 4. Zero and negative numbers give an
    // empty list.
    for (std::int64_t k = 1; k * k <= n; ++k) {
        if (n % k != 0)
            continue;
        low.push_back(k);
        // A square root is its own partner and is listed once, as 6 is for 36.
        if (k * k != n)
            high.push_back(n / k);
    }
    // The partners were found in falling order; appended in reverse they continue the rising list:
    // 1, 2, 3, 4, 6, 12.
    low.insert(low.end(), high.rbegin(), high.rend());
    return low;
}

std::vector<std::int64_t> primeFactorsOf(std::int64_t n)
{
    std::vector<std::int64_t> primes;
    // Each prime is divided out completely before p moves on, so a composite p no longer divides
    // n. The bound shrinks along with n: 12 gives 2 and 2, leaves 3, and the loop ends because 3 ×
    // 3 is above 3.
    for (std::int64_t p = 2; p * p <= n; ++p)
        for (; n % p == 0; n /= p)
            primes.push_back(p);
    // What remains above 1 has no divisor up to its root and so is the last, largest prime.
    // Numbers below 2 yield an empty list.
    if (n > 1)
        primes.push_back(n);
    return primes;
}

} // namespace tw::worked
