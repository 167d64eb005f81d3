// Fractions, decimals and percents: every problem read back from the sheet as a student reads it, with the
// bar over repeating digits read from the row above them, its answer read from the key (with its own bar)
// and checked with arithmetic of the test's own; the directions; the ranges that admit too few problems,
// against a count of the test's own.

#include "StackedSheet.h"

#include "generation/Activities.h"
#include "generation/Feasibility.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <numeric>
#include <set>
#include <tuple>

using namespace tw;
using namespace tw::test;

namespace {

// The numbers stored in the settings under "notation", "conversionWay" and "decimalKind". In the
// first two, the third value means both of the others.
enum { Decimals = 1, Percents = 2, Both = 3 };
enum { FromFractions = 1, ToFractions = 2, BothWays = 3 };
// Repeating admits every denominator, so decimals that end come up with it as well. Tenths takes
// only the denominators 10 and 100, whatever the denominator range says.
enum { Tenths = 1, Terminating = 2, Repeating = 3 };

// Settings for one sheet of this activity. The choices and ranges go in after startPass, so they
// are the values that remain, and the heading is made last, from the finished settings.
ActivitySettings decimalSettings(int notation, int way, int kind, int numMin, int numMax, int denMin,
                                 int denMax, int count = 30)
{
    ActivitySettings s;
    s.startPass(activityNamed(u"decimals")->type);
    s.choices.insert(QStringLiteral("notation"), notation);
    s.choices.insert(QStringLiteral("conversionWay"), way);
    s.choices.insert(QStringLiteral("decimalKind"), kind);
    s.numeratorMin = numMin;
    s.numeratorMax = numMax;
    s.denominatorMin = denMin;
    s.denominatorMax = std::int16_t(denMax);
    s.questionCount = std::int16_t(count);
    s.heading = defaultHeading(s);
    return s;
}

// 10 to the power k, and 1 for k = 0. The result fits 64 bits up to k = 18.
std::int64_t power10(qsizetype k)
{
    std::int64_t p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

// A number as written: "12.3" with "45" under the bar is 12.3454545...
struct Written {
    // The digits before the point; for a percent they count hundredths, so 12% has whole 12.
    std::int64_t whole = 0;
    // The digits after the point that stand before the bar. They stay text because leading zeros
    // count: "05" is not "5".
    QString fixed;
    // The digits under the bar; empty for a number that ends.
    QString repeating;
    bool percent = false;

    // Computes the exact value as one fraction. For 12.3 with 45 under the bar, shift is 10 and
    // nines is 99, giving (12 * 990 + 3 * 99 + 45) / 990 = 12222/990. A percent has a denominator
    // 100 times as large: 33 with 3 under the bar is (33 * 9 + 3) / 900 = 1/3.
    Rational value() const
    {
        const std::int64_t shift = power10(fixed.size());
        const std::int64_t f = fixed.isEmpty() ? 0 : fixed.toLongLong();
        if (repeating.isEmpty())
            return Rational(whole * shift + f, shift * (percent ? 100 : 1));
        const std::int64_t nines = power10(repeating.size()) - 1;
        return Rational(whole * shift * nines + f * nines + repeating.toLongLong(),
                        shift * nines * (percent ? 100 : 1));
    }
    // Written the usual way: the bar over the shortest block that repeats, starting as early as it can.
    bool canonical() const
    {
        // A number that ends must not close with a zero: 0.5 passes, 0.50 does not.
        if (repeating.isEmpty())
            return fixed.isEmpty() || !fixed.endsWith(u'0');
        // Tries each shorter block whose length divides the bar's. "3636" is "36" twice, so it
        // fails at k = 2.
        for (qsizetype k = 1; k < repeating.size(); ++k)
            if (repeating.size() % k == 0 && repeating.left(k).repeated(repeating.size() / k) == repeating)
                return false;
        // If the digit before the bar equals the last one under it, the bar could start one place
        // earlier: 0.3 with 63 under the bar is the same number as 0 with 36 under it.
        return fixed.isEmpty() || fixed.back() != repeating.back();
    }
    // Repeating digits count once, as in the limit of six: 0.1 with 6 under the bar has two.
    int digitCount() const { return int(fixed.size() + repeating.size()); }
};

// The number at `column` (from 0) of `text`, its bar read from the underlined "_" cells of the line above.
std::optional<Written> readWritten(const QString &text, qsizetype column, const QString &above,
                                   const QString &aboveFlags)
{
    // The match is anchored at the column, so a number farther along the line is never taken by
    // mistake for the one asked for.
    static const QRegularExpression number(QStringLiteral(R"((\d+)(?:\.(\d+))?(%?))"));
    const auto match = number.match(text, column, QRegularExpression::NormalMatch,
                                    QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch())
        return std::nullopt;
    Written w;
    w.whole = match.captured(1).toLongLong();
    w.percent = !match.captured(3).isEmpty();
    const QString after = match.captured(2);
    // This is -1 when the number has no point; any underscore above it then counts as misplaced.
    const qsizetype first = match.capturedStart(2);
    qsizetype barFrom = -1;
    for (qsizetype k = 0; k < after.size(); ++k) {
        const qsizetype c = first + k;
        // An underscore above the digit is a bar only if it is underlined as well.
        const bool barred =
            c < above.size() && above[c] == u'_' && c < aboveFlags.size() && aboveFlags[c] == u'U';
        if (barred && barFrom < 0)
            barFrom = k;
        if (!barred && barFrom >= 0)
            return std::nullopt; // a bar that stops before the number does
    }
    // Nothing barred beyond the number, nor over its whole part.
    for (qsizetype c = match.capturedStart(); c < above.size() && c < match.capturedEnd() + 2; ++c)
        if (above[c] == u'_' && (c < first || c >= first + after.size()))
            return std::nullopt;
    // With "16" after the point and a bar over the second digit, barFrom is 1: fixed is "1" and
    // repeating "6".
    w.fixed = barFrom < 0 ? after : after.left(barFrom);
    w.repeating = barFrom < 0 ? QString() : after.mid(barFrom);
    return w;
}

// One problem as read from the sheet. Only one of fraction and number is filled in, depending on
// which side of the conversion the kind gives.
struct Problem {
    int label = 0;
    enum { FractionToDecimal, DecimalToFraction, FractionToPercent, PercentToFraction } kind{};
    ReadOperand fraction;
    Written number;
};

// Both lists have one entry per paragraph, so the same line and column index finds a character and
// its format flag.
struct DocumentLines {
    QStringList text;
    QStringList flags;
};

DocumentLines linesOf(const RichTextDocument &document)
{
    DocumentLines all;
    for (QTextBlock b = document.document()->begin(); b.isValid(); b = b.next()) {
        all.text << b.text();
        all.flags << flagText(document, b.blockNumber());
    }
    return all;
}

// Reads the problems in the order they stand on the sheet. On the first one it cannot make out it
// sets ok to false and returns what it has so far, so the caller must look at ok before using the
// list.
QList<Problem> readSheet(const RichTextDocument &quiz, bool &ok)
{
    static const QRegularExpression label(QStringLiteral(R"((\d+)\) +)"));
    const DocumentLines all = linesOf(quiz);
    QList<Problem> found;
    ok = true;
    // Starts at the second line and stops before the last, because a problem may need the line
    // above for its bar and the line below for its denominator.
    for (qsizetype k = 1; k + 1 < all.text.size(); ++k) {
        const QString &line = all.text[k];
        if (line.startsWith(QLatin1String("Directions:")))
            continue;
        QList<QRegularExpressionMatch> labels;
        for (auto it = label.globalMatch(line); it.hasNext();)
            labels << it.next();
        // Each problem owns the columns from its label up to the next label, or to the end of the
        // line for the last one.
        for (qsizetype p = 0; p < labels.size(); ++p) {
            const qsizetype from = labels[p].capturedStart();
            const qsizetype to = p + 1 < labels.size() ? labels[p + 1].capturedStart() : line.size();
            // Cuts out one problem's columns but pads with blanks on the left, so that every
            // character keeps its column. Numerator and denominator still line up, and positions
            // can be compared with those of the whole line.
            const auto part = [&](const QString &text) {
                return QString(from, u' ') + text.mid(from, to - from);
            };
            Problem problem;
            problem.label = labels[p].captured(1).toInt();
            const QString top = part(line);
            // The label's match includes the blanks after it, so its end is where the problem
            // begins. An underscore at that column or the next belongs to a written fraction; one
            // farther right does not make the problem a fraction.
            if (top.contains(u'_') && top.indexOf(u'_') < labels[p].capturedEnd() + 2) {
                const QList<ReadOperand> fractions = fractionsOnLine(top, part(all.text[k + 1]));
                // The problem must show exactly one fraction; two would mean the cut took in a
                // neighbour.
                if (fractions.size() != 1 || !top.contains(QLatin1String("  =")))
                    return ok = false, found;
                problem.fraction = fractions[0];
                // A percent sign after the answer line is all that tells the two conversions from
                // a fraction apart.
                problem.kind = top.contains(QLatin1String("______ %")) ? Problem::FractionToPercent
                                                                       : Problem::FractionToDecimal;
            } else {
                // Reads from the whole line, not from the cut, since the row above is indexed by
                // the same columns.
                const auto number =
                    readWritten(line, labels[p].capturedEnd(), all.text[k - 1], all.flags[k - 1]);
                if (!number || !line.mid(labels[p].capturedEnd()).contains(QLatin1String("  =")))
                    return ok = false, found;
                problem.number = *number;
                problem.kind = number->percent ? Problem::PercentToFraction : Problem::DecimalToFraction;
            }
            found.append(problem);
        }
    }
    return found;
}

// The key's answers by label, as the generator handed them over: a decimal or percent (its barred digits
// the repeating ones), or a fraction's text. The key's document has the bars on the line above each
// answer that has them, as many as the digits they stand over, and nothing else there.
struct KeyLine {
    // Stays empty for a fraction, and for an answer that does not read as a number; the test then
    // fails where it expects one.
    std::optional<Written> number;
    QString text;
};
// Works in two steps: first it builds the answers from what the generator handed over, then it
// goes through the key's document to see that its bars agree with them. The outcome of the second
// step is barsInPlace.
QMap<int, KeyLine> readKey(const ComposedSheet &sheet, bool &barsInPlace)
{
    // Digits after the point may be missing, since in 0.333... the unbarred part is only "0.".
    static const QRegularExpression number(QStringLiteral(R"(^(\d+)(?:\.(\d*))?$)"));
    QMap<int, KeyLine> answers;
    int barred = 0;
    for (const KeyAnswer &answer : sheet.handedOver) {
        KeyLine line{std::nullopt, answer.text.plainText()};
        if (!line.text.contains(u'/')) {
            Written w;
            QString start;
            // Sorts the pieces of an answer: for 1/6 the plain "0.1" goes to start and the barred
            // "6" to repeating.
            for (const AnswerText::Run &run : answer.text.runs()) {
                if (run.barred)
                    w.repeating += run.text;
                else if (run.text == QLatin1String("%"))
                    w.percent = true;
                else
                    start += run.text;
            }
            const auto match = number.match(start);
            if (match.hasMatch()) {
                w.whole = match.captured(1).toLongLong();
                w.fixed = match.captured(2);
                line.number = w;
            }
            barred += w.repeating.isEmpty() ? 0 : 1;
        }
        // Turns a label such as " 1)" into 1. A label that came twice would replace the earlier
        // entry, and the test's comparison of sizes would then fail.
        answers.insert(answer.label.trimmed().chopped(1).toInt(), line);
    }
    // Every bar line of the document: tabs and underscores only, above an answer with that many barred
    // digits.
    const QStringList text = lines(*sheet.answers);
    static const QRegularExpression barLine(QStringLiteral(R"(^\t_+$)"));
    static const QRegularExpression answerLine(QStringLiteral(R"(^ (\d+)\)  )"));
    int bars = 0;
    barsInPlace = true;
    for (qsizetype k = 0; k + 1 < text.size(); ++k) {
        if (!barLine.match(text[k]).hasMatch())
            continue;
        ++bars;
        const auto next = answerLine.match(text[k + 1]);
        // A bar line with no answer below it gets an empty KeyLine and so counts as out of place.
        const KeyLine below = next.hasMatch() ? answers.value(next.captured(1).toInt()) : KeyLine{};
        // One underscore for each repeating digit: one for 1/6, six for 1/7.
        if (!below.number || below.number->repeating.size() != text[k].count(u'_'))
            barsInPlace = false;
    }
    // The loop finds bars that are wrong; comparing the two counts also finds answers whose bar is
    // missing.
    barsInPlace = barsInPlace && bars == barred;
    return answers;
}

// The digits after the point of n/d, counting the repeating ones once, worked out from the prime factors.
int decimalDigits(std::int64_t n, std::int64_t d)
{
    // Only the reduced denominator decides the length: 3/12 is 1/4 and has two digits, not those
    // of twelfths.
    std::int64_t q = d / std::gcd(n, d);
    // The larger of the two counts is the number of digits before the repeating block begins.
    int twos = 0, fives = 0;
    for (; q % 2 == 0; q /= 2)
        ++twos;
    for (; q % 5 == 0; q /= 5)
        ++fives;
    // What is left of q shares no factor with 10, so the powers of 10 modulo q come back to 1, and
    // the first power that does so is the period. For 1/12, two 2s go and q is 3; 10 % 3 is
    // already 1, so the period is 1 and the result 2 + 1 = 3, as in 0.083 with a bar over the 3.
    // If q is 1, the decimal ends and the period stays 0.
    int period = 0;
    if (q > 1)
        for (std::int64_t r = 10 % q, k = 1;; r = r * 10 % q, ++k)
            if (r == 1) {
                period = int(k);
                break;
            }
    return std::max(twos, fives) + period;
}

// True when n/d ends for every n: 40 comes down to 1, 12 only to 3. d must be positive, because
// dividing 0 would never end the first loop.
bool twosAndFivesOnly(std::int64_t d)
{
    while (d % 2 == 0)
        d /= 2;
    while (d % 5 == 0)
        d /= 5;
    return d == 1;
}

// The problems of the settings, counted by going through every fraction.
std::int64_t problemsByHand(const ActivitySettings &s)
{
    const int notation = s.choices.value(QStringLiteral("notation"));
    const int way = s.choices.value(QStringLiteral("conversionWay"));
    const int kind = s.choices.value(QStringLiteral("decimalKind"));
    // Every written fraction counts here, while values holds each value once. 1/2 and 2/4 are two
    // problems as fractions, but as 0.5 they are one.
    std::int64_t fractions = 0;
    std::set<std::pair<std::int64_t, std::int64_t>> values;
    for (std::int64_t d = 2; d <= 100; ++d)
        for (std::int64_t n = 1; n < d; ++n) {
            const bool denominatorFits = kind == Tenths ? d == 10 || d == 100
                                                        : drawnFrom(d, s.denominatorMin, s.denominatorMax) &&
                                                              (kind == Repeating || twosAndFivesOnly(d));
            // The numerator range applies to each kind, Tenths included, and so does the limit of
            // six digits.
            if (!denominatorFits || !drawnFrom(n, s.numeratorMin, s.numeratorMax) || decimalDigits(n, d) > 6)
                continue;
            ++fractions;
            values.insert({n / std::gcd(n, d), d / std::gcd(n, d)});
        }
    const int notations = notation == Both ? 2 : 1;
    // Were 1/2 and 2/4 the only fractions, both ways and both notations would give 2 * (2 + 1) = 6
    // problems.
    return notations *
           ((way != ToFractions ? fractions : 0) + (way != FromFractions ? std::int64_t(values.size()) : 0));
}

} // namespace

class TestDecimalsPercents : public QObject {
    Q_OBJECT

private slots:
    void everyAnswerIsExact_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::newRow("decimals both ways, ending")
            << decimalSettings(Decimals, BothWays, Terminating, 1, 100, 2, 21);
        QTest::newRow("percents both ways, repeating")
            << decimalSettings(Percents, BothWays, Repeating, 1, 100, 2, 21);
        QTest::newRow("all four, repeating, widest")
            << decimalSettings(Both, BothWays, Repeating, 0, 100, 0, 100, 120);
        QTest::newRow("tenths and hundredths to decimals")
            << decimalSettings(Decimals, FromFractions, Tenths, 1, 100, 2, 21);
        QTest::newRow("tenths and hundredths, percents to fractions")
            << decimalSettings(Percents, ToFractions, Tenths, 1, 100, 2, 21);
        // Built once only to count its problems; the row then asks for exactly that many, so each
        // sheet has to contain every problem of the range.
        const ActivitySettings small = decimalSettings(Both, BothWays, Repeating, 1, 7, 2, 8);
        QTest::newRow("every problem of a small range")
            << decimalSettings(Both, BothWays, Repeating, 1, 7, 2, 8, int(problemsByHand(small)));
    }

    // Thousands of problems: proper fractions from the ranges of the kind chosen, decimals and percents
    // written with the bar over the shortest repeating block, of at most six digits after the point; each
    // answer has the problem's value, a fraction in lowest terms; no problem twice on a sheet; every
    // conversion chosen comes up, and no other.
    void everyAnswerIsExact()
    {
        QFETCH(ActivitySettings, settings);
        // A refused range would make the checks below meaningless, so each row must be accepted
        // first.
        QCOMPARE(checkFeasibility(settings), std::optional<QString>());
        const int notation = settings.choices.value(QStringLiteral("notation"));
        const int way = settings.choices.value(QStringLiteral("conversionWay"));
        const int kind = settings.choices.value(QStringLiteral("decimalKind"));
        int checked = 0;
        QSet<int> kinds;
        bool sawBar = false;
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
            bool ok = false;
            const QList<Problem> problems = readSheet(*sheet.quiz, ok);
            QVERIFY2(ok, qPrintable(sheet.quiz->text()));
            QCOMPARE(problems.size(), settings.questionCount);
            bool barsInPlace = false;
            const QMap<int, KeyLine> key = readKey(sheet, barsInPlace);
            QCOMPARE(key.size(), problems.size());
            QVERIFY2(barsInPlace, qPrintable(sheet.answers->text()));
            // Starts afresh for each seed, since a problem may come back on another sheet.
            std::set<std::tuple<int, std::int64_t, std::int64_t>> seen;
            for (qsizetype k = 0; k < problems.size(); ++k) {
                const Problem &p = problems[k];
                QCOMPARE(p.label, int(k) + 1);
                kinds.insert(p.kind);
                const KeyLine answer = key.value(p.label);
                const bool fromFraction =
                    p.kind == Problem::FractionToDecimal || p.kind == Problem::FractionToPercent;
                Rational value;
                std::int64_t n = 0, d = 0;
                if (fromFraction) {
                    // Kept as written, not reduced, because the range checks and the repeat check
                    // below are about the fraction on the sheet.
                    n = p.fraction.numerator;
                    d = p.fraction.denominator;
                    QVERIFY(p.fraction.whole == 0);
                    QVERIFY2(answer.number, qPrintable(answer.text));
                    QCOMPARE(answer.number->percent, p.kind == Problem::FractionToPercent);
                    QVERIFY2(answer.number->canonical(), qPrintable(answer.text));
                    QVERIFY(answer.number->digitCount() <= 6);
                    QVERIFY2(answer.number->value() == Rational(n, d),
                             qPrintable(QStringLiteral("%1/%2 = %3").arg(n).arg(d).arg(answer.text)));
                    sawBar = sawBar || !answer.number->repeating.isEmpty();
                    // 1/2 and 2/4 may both appear, and so may the same fraction once as a decimal
                    // and once as a percent, because the kind is part of the key.
                    QVERIFY(seen.insert({p.kind, n, d}).second);
                } else {
                    QVERIFY(p.number.canonical());
                    QVERIFY(p.number.digitCount() <= 6);
                    sawBar = sawBar || !p.number.repeating.isEmpty();
                    const std::optional<Rational> fraction = answerValue(answer.text);
                    QVERIFY2(fraction, qPrintable(answer.text)); // in lowest terms, below 1
                    QVERIFY2(*fraction == p.number.value(), qPrintable(answer.text));
                    // Here the fraction comes from the key in lowest terms, so a value given twice
                    // is caught whichever fraction it was drawn as.
                    n = fraction->num;
                    d = fraction->den;
                    QVERIFY(seen.insert({p.kind, n, d}).second);
                }
                QVERIFY(n >= 1 && n < d);
                QVERIFY(decimalDigits(n, d) <= 6);
                // Going to a fraction, the denominator may have been reduced: 0.35 is 7/20, and 20
                // divides 100.
                if (kind == Tenths)
                    QVERIFY2(fromFraction ? d == 10 || d == 100 : 100 % d == 0,
                             qPrintable(QString::number(d)));
                else if (fromFraction)
                    QVERIFY(drawnFrom(d, settings.denominatorMin, settings.denominatorMax));
                if (kind != Repeating)
                    QVERIFY(twosAndFivesOnly(d));
                // Checked only where the fraction is printed: a decimal drawn as 6/8 has the
                // answer 3/4, whose numbers may lie outside the ranges.
                if (fromFraction)
                    QVERIFY(drawnFrom(n, settings.numeratorMin, settings.numeratorMax));
                ++checked;
            }
        }
        QCOMPARE(checked, 30 * settings.questionCount);
        QSet<int> expected;
        for (const int k : {Problem::FractionToDecimal, Problem::DecimalToFraction,
                            Problem::FractionToPercent, Problem::PercentToFraction}) {
            const bool percent = k == Problem::FractionToPercent || k == Problem::PercentToFraction;
            const bool from = k == Problem::FractionToDecimal || k == Problem::FractionToPercent;
            // Unless both are chosen, a kind stays only if its notation and its direction match:
            // Percents with ToFractions leaves PercentToFraction alone.
            if ((notation == Both || (notation == Percents) == percent) &&
                (way == BothWays || (way == FromFractions) == from))
                expected.insert(k);
        }
        // Equality works in both directions: a chosen conversion that never came up fails, and so
        // does one that was not chosen.
        QCOMPARE(kinds, expected);
        // Over the 30 sheets a bar must turn up at least once when repeating decimals are allowed,
        // and not at all otherwise.
        QCOMPARE(sawBar, kind == Repeating);
    }

    void directionsFollowTheChoices_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("directions");
        QTest::newRow("decimals from fractions")
            << decimalSettings(Decimals, FromFractions, Terminating, 1, 100, 2, 21)
            << "Directions: Write each fraction as a decimal.";
        // No sentence about the bar although decimals may repeat, since the student only writes
        // fractions here; the next row has it.
        QTest::newRow("percents to fractions, repeating")
            << decimalSettings(Percents, ToFractions, Repeating, 1, 100, 2, 21)
            << "Directions: Write each percent as a fraction in lowest terms.";
        QTest::newRow("decimals both ways, repeating")
            << decimalSettings(Decimals, BothWays, Repeating, 1, 100, 2, 21)
            << "Directions: Write each fraction as a decimal and each decimal as a fraction in lowest terms. "
               "Put a "
               "bar over the digits that repeat.";
        QTest::newRow("all four")
            << decimalSettings(Both, BothWays, Terminating, 1, 100, 2, 21)
            << "Directions: Write each fraction as a decimal, or as a percent where the problem "
               "shows %, and each decimal or percent as a fraction in lowest terms.";
    }
    void directionsFollowTheChoices()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, directions);
        QCOMPARE(directionsText(settings), directions);
    }

    // Ranges that hold no problem say why; ranges that hold fewer problems than asked say how many they
    // hold, which is the number the test counts itself: one more problem than that is refused.
    void rangesThatAdmitTooFew_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("says");
        // The top of the range is not drawn, so 3 is the only denominator. Were 4 drawn as well,
        // fractions such as 1/4 would end and the range would hold problems.
        QTest::newRow("no 2s and 5s")
            << decimalSettings(Decimals, BothWays, Terminating, 1, 100, 3, 4) << "2s and 5s";
        // 17 is the only denominator, and its decimals repeat after 16 digits.
        QTest::newRow("only long decimals")
            << decimalSettings(Decimals, BothWays, Repeating, 1, 100, 17, 18) << "at most six digits";
        struct Case {
            int notation, way, kind, numMax, denMax;
        };
        // The two rows with Tenths have the denominator range 2 to 2, which contains neither 10
        // nor 100, so they also show that this range plays no part there.
        for (const Case &c :
             {Case{Decimals, BothWays, Terminating, 10, 21}, Case{Both, BothWays, Repeating, 5, 15},
              Case{Percents, ToFractions, Repeating, 100, 30}, Case{Both, FromFractions, Tenths, 30, 2},
              Case{Decimals, ToFractions, Tenths, 100, 2}}) {
            const ActivitySettings s = decimalSettings(c.notation, c.way, c.kind, 1, c.numMax, 2, c.denMax);
            addOneTooManyRow(s, problemsByHand(s));
        }
    }
    void rangesThatAdmitTooFew()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, says);
        checkRefusal(settings, says);
    }
};

// Runs with a QCoreApplication only, so nothing used in these tests may need a window system.
QTEST_GUILESS_MAIN(TestDecimalsPercents)
#include "tst_decimalspercents.moc"
