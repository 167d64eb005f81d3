// A fraction of a quantity: every problem read back from the sheet as a student reads it, its answer read
// from the key and checked with arithmetic of the test's own; the directions; the ranges that admit too
// few problems, against a count of the test's own.

#include "StackedSheet.h"

#include "generation/Activities.h"
#include "generation/Feasibility.h"

#include <QRegularExpression>
#include <QTest>

#include <numeric>
#include <set>
#include <tuple>

using namespace tw;
using namespace tw::test;

namespace {

// The numbers stored under the fractionKind choice, so they have to agree with what the activity
// reads from it.
enum { Unit = 1, Any = 2 };

// The whole numbers have no range of their own in the settings: the numerator range carries them,
// which is why wholeMin and wholeMax go into numeratorMin and numeratorMax.
ActivitySettings fractionOfSettings(int kind, bool fractional, int wholeMin, int wholeMax, int denMin,
                                    int denMax, int count = 30)
{
    ActivitySettings s;
    s.startPass(activityNamed(u"fraction-of")->type);
    s.choices.insert(QStringLiteral("fractionKind"), kind);
    s.choices.insert(QStringLiteral("fractionalAnswers"), fractional ? 1 : 0);
    s.numeratorMin = wholeMin;
    s.numeratorMax = wholeMax;
    s.denominatorMin = denMin;
    s.denominatorMax = std::int16_t(denMax);
    s.questionCount = std::int16_t(count);
    // Set last, because the heading is worked out from the settings filled in above.
    s.heading = defaultHeading(s);
    return s;
}

// The problems the settings admit, counted one by one.
std::int64_t problemsByHand(const ActivitySettings &s)
{
    const bool unit = s.choices.value(QStringLiteral("fractionKind")) == Unit;
    const bool fractional = s.choices.value(QStringLiteral("fractionalAnswers")) != 0;
    std::int64_t count = 0;
    // Plain loops up to 100 cover the widest range used here; a wider one would be undercounted.
    // The gcd test admits a fraction in lowest terms alone, so 2/4 is not counted beside 1/2. When
    // answers must be whole, 1/3 and 2/3 of 6 count as 2 and 4, but 3/4 of 6 does not, since 18
    // leaves 2 over 4.
    for (std::int64_t q = 0; q <= 100; ++q)
        for (std::int64_t d = 2; d <= 100; ++d)
            for (std::int64_t n = 1; n < d; ++n)
                if (drawnFrom(q, s.numeratorMin, s.numeratorMax) && q >= 1 &&
                    drawnFrom(d, s.denominatorMin, s.denominatorMax) && std::gcd(n, d) == 1 &&
                    (!unit || n == 1) && (fractional || n * q % d == 0))
                    ++count;
    return count;
}

// Filled in two steps by readFractionsOf(): label and whole come from the line with the problem,
// the fraction once the line below has been read too.
struct Problem {
    int label;
    ReadOperand fraction;
    std::int64_t whole;
};

// "N)  _n_ of Q  =" with the denominator on the line below.
QList<Problem> readFractionsOf(const QString &sheetText)
{
    // The groups are the label, the numerator between its underscores and the whole number. The
    // numerator is matched just to recognise a problem; its value is taken from fractionsOnLine().
    static const QRegularExpression problem(QStringLiteral(R"((\d+)\) +_(\d+)_ of (\d+)  =)"));
    QList<Problem> found;
    const QStringList text = sheetText.split(QStringLiteral("\r\n"));
    // Stops one line early, since a problem needs the next line for its denominator.
    for (qsizetype k = 0; k + 1 < text.size(); ++k) {
        QList<Problem> onLine;
        for (auto it = problem.globalMatch(text[k]); it.hasNext();) {
            const auto match = it.next();
            onLine.append({match.captured(1).toInt(), {}, match.captured(3).toLongLong()});
        }
        if (onLine.isEmpty())
            continue;
        const QList<ReadOperand> fractions = fractionsOnLine(text[k], text[k + 1]);
        // If the two lines do not yield one fraction per problem, pairing by position would attach
        // wrong denominators. The whole sheet is then given up as an empty list, which the count
        // check in everyAnswerIsExact() reports.
        if (fractions.size() != onLine.size())
            return {};
        for (qsizetype i = 0; i < onLine.size(); ++i)
            onLine[i].fraction = fractions[i];
        found += onLine;
    }
    return found;
}

} // namespace

// Settings go through checkFeasibility() and compose(), and the resulting quiz and key are read
// back as text, so the checks rest on what is printed and not on the generator's own numbers.
class TestFractionOf : public QObject {
    Q_OBJECT

private slots:
    void everyAnswerIsExact_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::newRow("unit fractions, whole answers") << fractionOfSettings(Unit, false, 2, 61, 2, 11);
        QTest::newRow("any fractions, whole answers") << fractionOfSettings(Any, false, 2, 61, 2, 11);
        QTest::newRow("any fractions, fractional answers") << fractionOfSettings(Any, true, 1, 30, 2, 13);
        QTest::newRow("unit fractions, fractional answers") << fractionOfSettings(Unit, true, 1, 20, 2, 20);
        // The limits reach down to 0 for wholes and denominators, so this row also shows that a
        // whole of 0 and denominators of 0 and 1 stay off the sheet.
        QTest::newRow("widest, 200 problems") << fractionOfSettings(Any, true, 0, 100, 0, 100, 200);
        // Asks for exactly as many problems as the range holds, so with repeats forbidden each
        // sheet has to use every one of them.
        QTest::newRow("every problem of a small range") << fractionOfSettings(
            Any, false, 2, 13, 2, 5, int(problemsByHand(fractionOfSettings(Any, false, 2, 13, 2, 5))));
    }

    // Thousands of problems: each a proper fraction in lowest terms of a whole from the ranges, a unit
    // fraction when asked, never twice on one sheet; the key's answer is the fraction of the whole, in
    // lowest terms, and a whole number unless others were allowed.
    void everyAnswerIsExact()
    {
        QFETCH(ActivitySettings, settings);
        QCOMPARE(checkFeasibility(settings), std::optional<QString>());
        const bool unit = settings.choices.value(QStringLiteral("fractionKind")) == Unit;
        const bool fractional = settings.choices.value(QStringLiteral("fractionalAnswers")) != 0;
        int checked = 0;
        // Thirty sheets for each row of settings, from fixed seeds, so a failure can be repeated.
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
            const QList<Problem> problems = readFractionsOf(sheet.quiz->text());
            QCOMPARE(problems.size(), settings.questionCount);
            const QList<ReadAnswer> answers = readAnswers(sheet.answers->text());
            QCOMPARE(answers.size(), problems.size());
            // Made anew for each seed: a problem may come back on another sheet, but not on the
            // same one.
            std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> seen;
            for (qsizetype k = 0; k < problems.size(); ++k) {
                const Problem &p = problems[k];
                const std::int64_t n = p.fraction.numerator, d = p.fraction.denominator, q = p.whole;
                const QString shown = QStringLiteral("%1/%2 of %3").arg(n).arg(d).arg(q);
                QCOMPARE(p.label, int(k) + 1);
                QVERIFY2(n >= 1 && n < d && std::gcd(n, d) == 1, qPrintable(shown));
                QVERIFY2(!unit || n == 1, qPrintable(shown));
                QVERIFY2(drawnFrom(d, settings.denominatorMin, settings.denominatorMax), qPrintable(shown));
                QVERIFY2(q >= 1 && drawnFrom(q, settings.numeratorMin, settings.numeratorMax),
                         qPrintable(shown));
                // The product is taken before the remainder: 3/4 of 20 gives 60, which 4 divides,
                // so the answer is 15. 3/4 of 10 gives 30 with 2 left over, allowed only with
                // fractional answers.
                QVERIFY2(fractional || n * q % d == 0, qPrintable(shown));
                // insert() reports false for a triple already there. As the fraction is known to
                // be in lowest terms by now, equal problems cannot hide behind different forms.
                QVERIFY2(seen.insert({n, d, q}).second, qPrintable(shown));
                QCOMPARE(answers[k].label, p.label);
                const std::optional<Rational> answer = answerValue(answers[k].text);
                QVERIFY2(answer, qPrintable(shown + QLatin1String(": ") + answers[k].text));
                // The expected value is computed from the problem as read, so a key that belongs
                // to another problem fails as well.
                QVERIFY2(*answer == Rational(n * q, d),
                         qPrintable(shown + QLatin1String(": ") + answers[k].text));
                ++checked;
            }
        }
        // Confirms that no sheet was passed over and that the loops really looked at the full
        // number of problems.
        QCOMPARE(checked, 30 * settings.questionCount);
    }

    void directionsFollowTheChoices()
    {
        QCOMPARE(directionsText(fractionOfSettings(Unit, false, 2, 61, 2, 11)),
                 QStringLiteral("Directions: Find each fraction of the whole number."));
        const ActivitySettings fractional = fractionOfSettings(Any, true, 2, 61, 2, 11);
        QCOMPARE(
            directionsText(fractional),
            QStringLiteral("Directions: Find each fraction of the whole number. Write an answer that is not "
                           "a whole number as a fraction or mixed number in lowest terms."));
        // The wording must also reach the composed quiz, not just the function that makes it.
        QVERIFY(compose(fractional, 2).quiz->text().contains(directionsText(fractional)));
    }

    // Ranges that hold no problem say why; ranges that hold fewer problems than asked say how many they
    // hold, which is the number the test counts itself: one more problem than that is refused.
    void rangesThatAdmitTooFew_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("says");
        // As the row names show, the upper limit itself is not drawn: 0 to 1 leaves the whole 0,
        // and 1 to 2 below leaves the denominator 1.
        QTest::newRow("wholes only 0")
            << fractionOfSettings(Unit, false, 0, 1, 2, 11) << "no number of at least 1";
        QTest::newRow("denominators only 1")
            << fractionOfSettings(Unit, false, 2, 61, 1, 2) << "denominator of at least 2";
        // The one whole number left is 1, and a proper fraction of 1 is that fraction itself, so
        // no answer can be whole.
        QTest::newRow("no whole answer")
            << fractionOfSettings(Any, false, 1, 2, 2, 11) << "every answer would be";
        // The four combinations of kind and answer type. For the first, wholes 1 to 12 with
        // denominators 2, 3 and 4 give 6 + 4 + 3 = 13 unit problems with whole answers.
        for (const auto &[kind, fractional, wholeMax, denMax] :
             {std::tuple(Unit, false, 13, 5), std::tuple(Any, false, 13, 5), std::tuple(Any, true, 4, 6),
              std::tuple(Unit, true, 7, 9)}) {
            const ActivitySettings s = fractionOfSettings(kind, fractional, 1, wholeMax, 2, denMax);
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

// No GUI application is started, since these tests work on text alone.
QTEST_GUILESS_MAIN(TestFractionOf)
#include "tst_fractionof.moc"
