#pragma once

// Test support for the stacked-fraction worksheets: compose a sheet, read its problems and answers back
// from the documents' text the way a student or teacher reads them, and exact rational arithmetic to check
// the answers with.

#include "generation/ActivitySettings.h"
#include "generation/AnswerKey.h"
#include "generation/Composition.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace tw::test {

// A fraction in lowest terms with a positive denominator.
struct Rational {
    std::int64_t num = 0;
    std::int64_t den = 1;

    Rational() = default;
    Rational(std::int64_t n, std::int64_t d = 1);

    friend Rational operator+(Rational x, Rational y)
    {
        return {x.num * y.den + y.num * x.den, x.den * y.den};
    }
    friend Rational operator-(Rational x, Rational y)
    {
        return {x.num * y.den - y.num * x.den, x.den * y.den};
    }
    friend Rational operator*(Rational x, Rational y) { return {x.num * y.num, x.den * y.den}; }
    friend Rational operator/(Rational x, Rational y) { return {x.num * y.den, x.den * y.num}; }
    friend bool operator==(Rational x, Rational y) { return x.num == y.num && x.den == y.den; }
    friend bool operator<(Rational x, Rational y) { return x.num * y.den < y.num * x.den; }
    QString toString() const { return QStringLiteral("%1/%2").arg(num).arg(den); }
};

// One fraction or mixed number as it stands on the sheet.
struct ReadOperand {
    std::int64_t whole = 0; // 0: none shown
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
    int barColumn = 0; // column (from 1) of the bar's first cell, the "_" before the numerator
    Rational value() const { return Rational(whole) + Rational(numerator, denominator); }
};

struct ReadProblem {
    int label = 0;
    int labelColumn = 0; // column (from 1) of the label's first digit
    int line = 0;        // line of the worksheet text holding the numerators
    QList<ReadOperand> operands;
    QString operators; // the operator and "=" characters after the operands, in order
};

// The worksheet's problems, read from its text lines: a numerator line with labels, bars and operators,
// and the denominator line under it. Fails the calling test (and returns what it has) on anything that
// cannot be read: a denominator missing or ambiguous, or text where none belongs.
QList<ReadProblem> readProblems(const QString &worksheetText);

// Every stacked fraction of a numerator line, whatever stands between them: each bar "_n_" (with the whole
// number and blank before it, when there is one) and the one number under it on the denominator line.
// Fails the calling test on a bar with no number or two numbers under it. `barEnd` is set to the column
// (from 1) of each bar's last cell, in the order of the bars.
QList<ReadOperand> fractionsOnLine(const QString &top, const QString &bottom, QList<int> *barEnd = nullptr);

// One answer-key line " N)  ...": its number and the text after the two blanks.
struct ReadAnswer {
    int label = 0;
    QString text;
};
QList<ReadAnswer> readAnswers(const QString &answerKeyText);

// An answer of the reducing and operations keys as a value: "0", " W", " W   n/d" or " n/d". Fails on any
// other form, on a fraction not in lowest terms and on a fraction part of 1 or more.
std::optional<Rational> answerValue(const QString &text);

// Whether randomFrom(low, high) draws the value: low to high - 1, or low alone; the ranges of the range
// screen are drawn so.
inline bool drawnFrom(std::int64_t value, double low, double high)
{
    return high > low ? value >= low && value < high : value == low;
}

// A row of a table of refusals (columns "settings" and "says"): settings whose ranges hold `held`
// different problems, as the test counts them, asking for one more.
void addOneTooManyRow(ActivitySettings settings, std::int64_t held);
// The check refuses the settings with a message that says `says`. When it says how many problems the
// ranges hold, one problem fewer passes the check and makes a whole worksheet.
void checkRefusal(ActivitySettings settings, const QString &says);

// A composed worksheet with both documents.
struct ComposedSheet {
    ActivitySettings settings; // as the generator left them
    std::unique_ptr<RichTextDocument> quiz;
    std::unique_ptr<RichTextDocument> answers;
    CompositionResult result;
    QList<KeyAnswer> handedOver; // the answers as the generator handed them to the key, with their working
};
ComposedSheet compose(const ActivitySettings &settings, std::uint64_t seed);

// The paragraph `block` of a document as text, with every run of 8-point characters in braces: the answer
// " 3)   3  { 5/6}".
QString sizedText(const RichTextDocument &document, int block);
// One character per cell of a paragraph: 'L' lowered 80 twips, 'U' underlined, 'B' both, '.' neither.
QString flagText(const RichTextDocument &document, int block);
// The answer-key line of problem `label` as sizedText gives it; empty when there is none.
QString answerLine(const RichTextDocument &answerKey, int label);
// The paragraphs of a document as lines.
QStringList lines(const RichTextDocument &document);

// A problem as text: "1 1/2 + 2 1/3 =", "6/8 =", "2/3 3/4".
QString describe(const ReadProblem &problem);

// The first problem described as `description` in worksheets composed with seeds 1, 2, ... up to `sheets`,
// with the text after "N)  " of its answer-key line (8-point runs in braces, as sizedText) or, for
// answers collected as plain text, that line. Empty when none was found.
struct FoundProblem {
    ReadProblem problem;
    QString answer;
};
std::optional<FoundProblem> findProblem(const ActivitySettings &settings, const QString &description,
                                        int sheets);

// A worked example: `problem` comes up within `sheets` worksheets, and its answer-key text is `answer`.
void checkAnswerExample(const ActivitySettings &settings, const QString &problem, const QString &answer,
                        int sheets);

// The canvas lines of a worksheet: everything after the directions and the empty line below them, up to
// the empty paragraph the last band ends with.
QStringList canvasLines(const RichTextDocument &worksheet);

// Settings as the wizard leaves them for an activity, ready to adjust.
ActivitySettings reducingSettings(int numMin, int numMax, int denMin, int denMax, bool improper = false);
ActivitySettings operationSettings(int operation, int numMin, int numMax, int denMin, int denMax);
ActivitySettings comparisonSettings(int numMin, int numMax, int denMin, int denMax);

} // namespace tw::test

Q_DECLARE_METATYPE(tw::ActivitySettings)
