#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace tw::worked {

// The working of an answer, as a teacher writes it on the board: steps of exact equations between the
// numbers, fractions and mixed numbers exactly as they are shown, so that every "=" of the working can be
// evaluated (a test does) and the key shows each fraction as the step makes it (renamed, not yet simplified).
//
// An activity's generator builds the working of each answer from the steps below (or steps of its own
// made of the same pieces) and hands it to the key with the answer (AnswerKey.h).

// An exact value: a whole number or a fraction, kept in lowest terms with a positive denominator.
class Rational {
public:
    Rational(std::int64_t numerator = 0, std::int64_t denominator = 1);

    std::int64_t numerator() const { return m_numerator; }
    std::int64_t denominator() const { return m_denominator; }
    bool isWhole() const { return m_denominator == 1; }

    friend Rational operator+(Rational a, Rational b);
    friend Rational operator-(Rational a, Rational b);
    friend Rational operator*(Rational a, Rational b);
    // A division by zero is a GenerationError.
    friend Rational operator/(Rational a, Rational b);
    friend bool operator==(Rational a, Rational b) = default;
    friend bool operator<(Rational a, Rational b);

    QString toString() const; // "3/4", "-2", "7"

private:
    std::int64_t m_numerator;
    std::int64_t m_denominator;
};

// A piece of a line of the working as the key sets it: words in italics, the mathematics upright, the
// fraction of a mixed number a little smaller than its whole part.
struct TextRun {
    enum class Style { Words, Math, Small };
    QString text;
    Style style;
};
using TextRuns = std::vector<TextRun>;
QString plainText(const TextRuns &runs);

// One side of an equation as it is written: a number, a fraction (whose numerator and denominator may be
// terms themselves: (2×4+1)/4), a mixed number, an operation, or the greatest common factor, least common
// multiple or least common denominator of two numbers, written GCF(12, 18), LCM(4, 6), LCD(4, 6).
class Term {
public:
    enum class Kind { Number, Fraction, Mixed, Sum, Difference, Product, Quotient, Gcf, Lcm, Lcd };

    Term(std::int64_t number); // NOLINT: a whole number reads as a term wherever one is expected

    static Term fraction(Term numerator, Term denominator);
    // whole and the fraction numerator/denominator beside it: 2 3/4.
    static Term mixed(std::int64_t whole, std::int64_t numerator, std::int64_t denominator);
    // a ÷ b.
    static Term quotient(Term a, Term b);
    static Term gcf(std::int64_t a, std::int64_t b);
    static Term lcm(std::int64_t a, std::int64_t b);
    static Term lcd(std::int64_t a, std::int64_t b); // the lcm of two denominators
    // Factors written with "×" between them; one factor is that factor alone.
    static Term product(const std::vector<std::int64_t> &factors);

    // Sums and products of several terms stay one level: (a + b) + c is a + b + c.
    friend Term operator+(Term a, Term b);
    friend Term operator-(Term a, Term b);
    friend Term operator*(Term a, Term b);

    Kind kind() const { return m_kind; }
    // A number's value; a mixed number's whole part.
    std::int64_t number() const { return m_number; }
    // The terms it is made of: numerator and denominator; the fraction of a mixed number; the operands;
    // the two numbers of GCF, LCM and LCD.
    const std::vector<Term> &parts() const { return m_parts; }
    // A number alone, or a fraction of two numbers.
    bool isSimpleFraction() const;

    // The exact value; a division by zero is a GenerationError.
    Rational value() const;
    // As plain text: "(2×4+1)/4", "27/12 + 22/12", "2 3/4" (a no-break space after the whole part).
    QString text() const;
    // Inside a fraction's numerator or denominator operators go without blanks around them.
    void write(TextRuns &runs, bool insideFraction = false) const;

private:
    Term(Kind kind, std::int64_t number, std::vector<Term> parts);
    // a and b as the parts of one sum or product, the parts of either that is one already taken in.
    static Term joined(Kind kind, Term a, Term b);

    Kind m_kind;
    std::int64_t m_number = 0;
    std::vector<Term> m_parts;
};

enum class Relation { Equal, Less, Greater };
QString relationText(Relation relation); // "=", "<", ">"
// How a compares with b.
Relation relationOf(Rational a, Rational b);

// Terms joined by relations: 3/4 = (3×3)/(4×3) = 9/12, or 15 > 12.
class Chain {
public:
    explicit Chain(Term first);
    Chain &equals(Term next);
    Chain &then(Relation relation, Term next);

    const std::vector<Term> &terms() const { return m_terms; }
    const std::vector<Relation> &relations() const { return m_relations; }
    const Term &last() const { return m_terms.back(); }
    // Whether every relation holds between the values of the terms beside it.
    bool holds() const;
    QString text() const;
    void write(TextRuns &runs) const;

private:
    std::vector<Term> m_terms;
    std::vector<Relation> m_relations;
};

// Numbers a step lists: the factors of a number, the factors two numbers share, the primes whose product
// a number is.
struct NumberList {
    enum class Kind { Factors, CommonFactors, PrimeFactors };
    Kind kind;
    std::int64_t of = 0; // the number whose factors are listed; unused for common factors
    std::vector<std::int64_t> numbers;

    // "1, 2, 3, 6"; the factors of 0: "every whole number"; prime factors "12 = 2 × 2 × 3", "7 is prime",
    // "1 has no prime factors".
    void write(TextRuns &runs) const;
};

// What a step does, for the tests that hold each kind of step to its rule and for nothing else: the key
// shows the words of the step.
enum class Rule {
    ToImproper,        // w n/d = (w×d+n)/d = N/d
    CommonDenominator, // LCD(b, f) = L
    Rename,            // n/d = (n×k)/(d×k) = nk/L, to the common denominator
    Combine,           // a/L + b/L = (a+b)/L = c/L, and the same for "−"
    MultiplyAcross,    // a/b × c/d = (a×c)/(b×d) = ac/bd
    Reciprocal,        // a/b ÷ c/d = a/b × d/c
    Simplify,          // GCF(x, y) = g; x/y = (x÷g)/(y÷g) = answer in lowest terms
    ToMixed,           // N/d = (q×d)/d + r/d = q r/d, or a whole number
    CompareWholes,     // the whole parts, then the sign
    CompareNumerators, // the numerators over the common denominator, then the sign
    Scale,             // u/v = (u×k)/(v×k) = uk/vk: the factor that takes one fraction to the other
    Factors,           // the factors of each number, those they share, the greatest: GCF(a, b) = g
    PrimeFactors,      // each number's prime factors, then LCM(a, b) = product = l
    Shaded,            // the shaded parts out of the parts of a strip
    ToDecimal,         // a fraction as a decimal or percent: tenths, hundredths, ... or long division
    FromDecimal,       // a decimal or percent as a fraction: over a power of ten, or the repeating digits
};

// One line of the working: words, equations and lists in the order they are written.
struct Step {
    using Piece = std::variant<QString, Chain, NumberList>;

    Rule rule;
    std::vector<Piece> pieces;

    explicit Step(Rule stepRule)
        : rule(stepRule)
    {
    }
    // Words are written in italics; a piece of words that starts with "," or ";" follows the piece before
    // without a blank.
    Step &words(const QString &text);
    Step &chain(Chain equation);
    Step &list(NumberList numbers);

    std::vector<const Chain *> chains() const;
    // Two equations or lists that follow each other are parted by "; ".
    TextRuns runs() const;
    QString text() const;
};

// The working of one answer, its steps in order.
struct Working {
    std::vector<Step> steps;

    bool empty() const { return steps.empty(); }
    Step &add(Rule rule);
    // The last term of the working's last equation: what the working comes to.
    const Term *result() const;
};

// ---------------------------------------------------------------------------------------------------------
// Steps that several activities take, as a teacher writes them.

// "Improper fraction: w n/d = (w×d+n)/d = N/d" for each mixed number (whole > 0) of `operands`, on one
// line. Nothing when none is mixed.
struct MixedOperand {
    std::int64_t whole;
    std::int64_t numerator;
    std::int64_t denominator;
};
void addImproperSteps(Working &working, const std::vector<MixedOperand> &operands);

// "Least common denominator: LCD(b, f) = L", then "Renamed: ..." for each fraction whose denominator is
// not L already; nothing when the denominators are equal. Returns L and the renamed numerators.
struct Renamed {
    std::int64_t denominator;
    std::int64_t first;
    std::int64_t second;
};
Renamed addCommonDenominatorSteps(Working &working, std::int64_t a, std::int64_t b, std::int64_t e,
                                  std::int64_t f);

// x/y (y > 0, x >= 0) to the answer the key gives: "Simplest form: GCF(x, y) = g; x/y = (x÷g)/(y÷g) = ..."
// when g > 1, then "Mixed number: N/d = (q×d)/d + r/d = q r/d" when it is improper. A whole number result
// ends on the number; 0/y ends on 0.
void addLowestTermsSteps(Working &working, std::int64_t x, std::int64_t y, bool toMixed = true);

// The working of first (op) second, fractions or mixed numbers, to the answer x/y the key gives: improper
// fractions, then the common denominator and the sum or difference, the product across, or the quotient as
// times the reciprocal, then lowest terms. `operation` is an Operation code of ActivitySettings.h.
Working operationWorking(int operation, const MixedOperand &first, const MixedOperand &second, std::int64_t x,
                         std::int64_t y);

// The working of n/d of a whole number to its answer: "of" as times, then lowest terms.
Working fractionOfWorking(std::int64_t numerator, std::int64_t denominator, std::int64_t whole);

// "u/v = (u×k)/(v×k) = uk/vk".
Chain scaledChain(std::int64_t numerator, std::int64_t denominator, std::int64_t factor);

// The factors of n (n > 0) in increasing order; the prime factors of n (n > 0), with repeats, increasing.
std::vector<std::int64_t> factorsOf(std::int64_t n);
std::vector<std::int64_t> primeFactorsOf(std::int64_t n);

} // namespace tw::worked
