// Word problems: every story read back from the sheet as a student reads it and matched to the story of the
// delivered file it was made from; its number sentence and answer read from the key and checked with
// arithmetic of the test's own, with the unit the story gives; the rules the numbers are drawn by; the
// settings that admit too few problems, against a count of the test's own.

#include "StackedSheet.h"

#include "generation/Activities.h"
#include "generation/Feasibility.h"
#include "generation/generators/StoryFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <climits>
#include <numeric>
#include <set>
#include <tuple>

using namespace tw;
using namespace tw::test;

namespace {

// The order is shared with the bits of Kinds and with the kinds and signs lists further down: one
// index k picks the tick, the bit, the story kind and the sign. A change of order has to be made
// in all of them.
const char *const TickKeys[] = {"storiesAdd", "storiesSubtract", "storiesMultiply", "storiesDivide",
                                "storiesFractionOf"};
// One bit for each kind, so that kinds can be joined with |; All is 1 + 2 + 4 + 8 + 16.
enum Kinds { Adding = 1, Subtracting = 2, Multiplying = 4, Dividing = 8, FractionOf = 16, All = 31 };

// Makes the settings of one word problem sheet. All five ticks are written, the unticked ones as
// 0, so no tick depends on a default: Adding | Subtracting is 3, which sets the first two and
// clears the rest.
ActivitySettings wordSettings(int kinds, bool same, int numMin, int numMax, int denMin, int denMax,
                              int count = 10)
{
    ActivitySettings s;
    s.startPass(activityNamed(u"word-problems")->type);
    for (int k = 0; k < 5; ++k)
        s.choices.insert(QLatin1String(TickKeys[k]), kinds & (1 << k) ? 1 : 0);
    s.sameDenominators = same;
    s.numeratorMin = numMin;
    s.numeratorMax = numMax;
    s.denominatorMin = denMin;
    s.denominatorMax = std::int16_t(denMax);
    s.questionCount = std::int16_t(count);
    // Comes last because the heading is made from the settings as they stand at this moment.
    s.heading = defaultHeading(s);
    return s;
}

// Read once and kept for the whole run, so the references and indexes that the tests take into it
// stay valid. The book is taken without a look at the error, so the built-in file has to read
// without a fault.
const StoryBook &delivered()
{
    static const StoryBook book = [] {
        QFile file(QStringLiteral(":/stories/stories.txt"));
        file.open(QIODevice::ReadOnly);
        return *tw::readStories(file.readAll()).book;
    }();
    return book;
}

// A story's text as a pattern of what the sheet shows: the fractions' numerators on their bars, the whole,
// the names (the same name wherever {name} stands).
QRegularExpression patternOf(const Story &story, const QStringList &names)
{
    // Names are escaped too, so that a mark inside a name is matched as it stands.
    QStringList escaped;
    for (const QString &name : names)
        escaped << QRegularExpression::escape(name);
    const QString anyName = QLatin1Char('(') + escaped.join(u'|') + QLatin1Char(')');
    // The blanks are evened out because readSheetStories() joins the printed lines with single
    // blanks. Escaping comes before the places are filled in, so a full stop in the story matches
    // a full stop only, while the groups put in later keep their meaning.
    QString pattern = QRegularExpression::escape(story.text.simplified());
    // The text is already escaped, so the place is looked for in its escaped form. The first
    // occurrence becomes a group that captures, and any later one a reference back to it; the
    // first has to be replaced before the sweep over the rest. A place that the story lacks is
    // skipped.
    const auto place = [&pattern](const char *name, const QString &first, const QString &again) {
        const QString escapedPlace =
            QRegularExpression::escape(QStringLiteral("{%1}").arg(QLatin1String(name)));
        const qsizetype at = pattern.indexOf(escapedPlace);
        if (at < 0)
            return;
        pattern.replace(at, escapedPlace.size(), first);
        pattern.replace(escapedPlace, again);
    };
    // Only the numerators are in the joined text. The denominators stand in the row below and come
    // from ReadStory::fractions.
    place("a", QStringLiteral("_(?<a>\\d+)_"), {});
    place("b", QStringLiteral("_(?<b>\\d+)_"), {});
    place("whole", QStringLiteral("(?<whole>\\d+)"), {});
    place("name", QStringLiteral("(?<name>%1)").arg(anyName), QStringLiteral("\\k<name>"));
    // This group could match the same name as the first one, so the test compares the two captures
    // itself.
    place("other", QStringLiteral("(?<other>%1)").arg(anyName), QStringLiteral("\\k<other>"));
    // Tied to both ends, so a story cannot match as a part of a longer one.
    return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'));
}

struct ReadStory {
    int label = 0;
    QString text;                 // the lines joined, with each fraction's bar "_3_"
    QList<ReadOperand> fractions; // in the order they stand
};

// A story takes its rows in pairs, a row of text and below it the row with the denominators. From
// each label the pairs are read on until a blank text row or the next label.
QList<ReadStory> readSheetStories(const QString &sheetText)
{
    static const QRegularExpression label(QStringLiteral(R"(^ *(\d+)\) )"));
    const QStringList text = sheetText.split(QStringLiteral("\r\n"));
    QList<ReadStory> found;
    for (qsizetype k = 0; k + 1 < text.size(); ++k) {
        const auto match = label.match(text[k]);
        if (!match.hasMatch() || text[k].startsWith(QLatin1String("Directions")))
            continue;
        ReadStory story;
        story.label = match.captured(1).toInt();
        QStringList lines;
        for (qsizetype l = k; l + 1 < text.size(); l += 2) {
            // The first row has its label cut off, so that the joined text begins with the story's
            // first word.
            const QString line = l == k ? text[l].mid(match.capturedEnd()) : text[l];
            if (line.trimmed().isEmpty() || (l > k && label.match(text[l]).hasMatch()))
                break;
            lines << line.trimmed();
            // The label is replaced by as many blanks. The columns then still line up with the row
            // below, where the denominators are looked for.
            const QString top = l == k ? QString(match.capturedEnd(), u' ') + line : line;
            story.fractions += fractionsOnLine(top, text[l + 1]);
            // Moves the outer loop past the rows already used, so that it goes on behind the story
            // and does not read a part of it again.
            k = l + 1;
        }
        story.text = lines.join(u' ');
        found.append(story);
    }
    return found;
}

// Leaves the whole part out; everyStoryIsSolved() checks that it is 0.
Rational fractionOf(const ReadOperand &f)
{
    return Rational(f.numerator, f.denominator);
}

// How many sets of numbers a kind of story draws from, counted by going through all of them.
std::int64_t numbersByHand(const ActivitySettings &s, StoryKind kind)
{
    // First lists the proper fractions in lowest terms that the ranges allow. Denominators start
    // at 2 because nothing over 1 is a proper fraction with a numerator of at least 1.
    std::vector<std::pair<std::int64_t, std::int64_t>> fractions;
    for (std::int64_t d = 2; d <= 100; ++d)
        for (std::int64_t n = 1; n < d; ++n)
            if (drawnFrom(n, s.numeratorMin, s.numeratorMax) &&
                drawnFrom(d, s.denominatorMin, s.denominatorMax) && std::gcd(n, d) == 1)
                fractions.push_back({n, d});
    std::int64_t count = 0;
    if (kind == StoryKind::FractionOf) {
        // In lowest terms n/d of q is whole only when d divides q, so n adds no condition. For 3/4
        // the wholes are 4, 8 and so on to 60, which is 15 of them; a denominator above 60 has
        // none.
        for (const auto &[n, d] : fractions)
            for (std::int64_t q = 2; q <= 60; ++q)
                count += q % d == 0;
        return count;
    }
    const bool adding = kind == StoryKind::Add || kind == StoryKind::Subtract;
    // The pairs are ordered: 1/2 with 1/3 and 1/3 with 1/2 are two sets of numbers.
    for (const auto &[a, b] : fractions)
        for (const auto &[e, f] : fractions) {
            // Adding and subtracting need equal denominators when that is ticked and different
            // ones when it is not; multiplying and dividing need different ones either way. For a
            // sum or a difference the common denominator must stay below 100: 12 and 18 give 36
            // and stay, 11 and 13 give 143 and are dropped.
            if ((adding && s.sameDenominators) != (b == f) || (adding && std::lcm(b, f) >= 100))
                continue;
            // Strictly smaller, since equal fractions would leave 0.
            if (kind == StoryKind::Subtract && !(Rational(e, f) < Rational(a, b)))
                continue;
            if (kind == StoryKind::Divide && Rational(a, b) < Rational(e, f))
                continue;
            ++count;
        }
    return count;
}

// Any story of a kind can be told with any set of numbers of that kind, so the two counts are
// multiplied and the ticked kinds added up: 4 stories with 10 sets would be 40 problems.
std::int64_t problemsByHand(const ActivitySettings &s)
{
    const StoryKind kinds[] = {StoryKind::Add, StoryKind::Subtract, StoryKind::Multiply, StoryKind::Divide,
                               StoryKind::FractionOf};
    std::int64_t count = 0;
    for (int k = 0; k < 5; ++k)
        if (s.choices.value(QLatin1String(TickKeys[k])))
            count += delivered().storiesOf(kinds[k]).size() * numbersByHand(s, kinds[k]);
    return count;
}

} // namespace

class TestWordProblems : public QObject {
    Q_OBJECT

private slots:
    void everyStoryIsSolved_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::newRow("all kinds, same denominators") << wordSettings(All, true, 1, 10, 2, 13, 40);
        QTest::newRow("all kinds, unlike denominators") << wordSettings(All, false, 1, 10, 2, 13, 40);
        QTest::newRow("adding and subtracting")
            << wordSettings(Adding | Subtracting, false, 1, 20, 2, 20, 40);
        QTest::newRow("multiplying and dividing")
            << wordSettings(Multiplying | Dividing, false, 1, 10, 2, 13, 40);
        QTest::newRow("fraction of a quantity") << wordSettings(FractionOf, false, 1, 10, 2, 13, 40);
        // The ranges start at 0, but the test still asks for numerators of at least 1 and
        // denominators above them, so a 0 in the settings must not reach the sheet.
        QTest::newRow("widest, 150 stories") << wordSettings(All, false, 0, 100, 0, 100, 150);
        // Asks for exactly as many stories as problemsByHand() finds. The sheet can be filled only
        // if every one of them is drawn, so a count that is too high or a drawing that misses some
        // would fail here.
        const ActivitySettings small = wordSettings(Subtracting | Dividing, true, 1, 4, 2, 5);
        QTest::newRow("every problem of a small range")
            << wordSettings(Subtracting | Dividing, true, 1, 4, 2, 5, int(problemsByHand(small)));
    }

    // Thousands of stories: each is a story of the file of a kind chosen, with names from the file (two
    // different ones where it names two people) and numbers by the rules of its kind, never the same story
    // with the same numbers twice on a sheet; the key's number sentence holds the story's numbers, and its
    // answer is their sum, difference, product, quotient or the fraction of the whole, in lowest terms, with
    // the unit the story gives for one, for more or for less than one.
    void everyStoryIsSolved()
    {
        QFETCH(ActivitySettings, settings);
        QCOMPARE(checkFeasibility(settings), std::optional<QString>());
        // Kept in the order of the book, so the index of a pattern is also the index of its story.
        QList<QRegularExpression> patterns;
        for (const Story &story : delivered().stories)
            patterns << patternOf(story, delivered().names);
        // Groups 1 and 2 are the first fraction, 3 the sign, 4 and 5 the second fraction or 6 the
        // whole, 7 the answer and 8 the unit. In " 1/2  +  1/3  = 5/6 of a cup" group 7 is " 5/6"
        // and group 8 "of a cup". A mixed answer has three blanks between its parts.
        static const QRegularExpression sentence(QStringLiteral(
            R"(^ (\d+)/(\d+)  (\S+)  (?:(\d+)/(\d+)|(\d+))  =( \d+(?:   \d+/\d+)?| \d+/\d+) (.+)$)"));
        const StoryKind kinds[] = {StoryKind::Add, StoryKind::Subtract, StoryKind::Multiply,
                                   StoryKind::Divide, StoryKind::FractionOf};
        const char *signs[] = {"+", "-", "x", "\u00F7", "of"};
        QSet<int> kindsSeen;
        int checked = 0;
        for (std::uint64_t seed = 1; seed <= 25; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
            const QList<ReadStory> stories = readSheetStories(sheet.quiz->text());
            QCOMPARE(stories.size(), settings.questionCount);
            const QList<ReadAnswer> answers = readAnswers(sheet.answers->text());
            QCOMPARE(answers.size(), stories.size());
            // Begins anew with each sheet, since the same problem may come again under another
            // seed.
            std::set<
                std::tuple<qsizetype, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>>
                seen;
            QHash<qsizetype, int> told; // by story
            for (qsizetype i = 0; i < stories.size(); ++i) {
                const ReadStory &read = stories[i];
                QCOMPARE(read.label, int(i) + 1);
                qsizetype which = -1;
                QRegularExpressionMatch match;
                // Ends at the first pattern that fits, before another attempt could overwrite
                // match, whose captures are used below.
                for (qsizetype p = 0; p < patterns.size() && which < 0; ++p)
                    if ((match = patterns[p].match(read.text)).hasMatch())
                        which = p;
                QVERIFY2(which >= 0, qPrintable(read.text));
                const Story &story = delivered().stories[which];
                const int k =
                    int(std::find(std::begin(kinds), std::end(kinds), story.kind) - std::begin(kinds));
                QVERIFY2(settings.choices.value(QLatin1String(TickKeys[k])), qPrintable(read.text));
                kindsSeen.insert(k);
                if (story.text.contains(QLatin1String("{other}")))
                    QVERIFY(match.captured(u"other") != match.captured(u"name"));

                // The fractions in the order of the story's places.
                const bool aFirst = story.text.indexOf(QLatin1String("{a}")) <
                                        std::max(story.text.indexOf(QLatin1String("{b}")), qsizetype(0)) ||
                                    story.kind == StoryKind::FractionOf;
                const bool of = story.kind == StoryKind::FractionOf;
                QCOMPARE(read.fractions.size(), of ? 1 : 2);
                // A story may name {b} before {a}, and the fractions were read in the order they
                // stand. They are put back into the order of the calculation here, which matters
                // for subtracting and dividing.
                const ReadOperand first = read.fractions[aFirst ? 0 : 1];
                const ReadOperand second = of ? ReadOperand{} : read.fractions[aFirst ? 1 : 0];
                // Ties the fraction picked above to the number that stood in the place {a}.
                QCOMPARE(first.numerator, match.captured(u"a").toLongLong());
                const std::int64_t whole = of ? match.captured(u"whole").toLongLong() : 0;
                for (const ReadOperand &f :
                     of ? QList<ReadOperand>{first} : QList<ReadOperand>{first, second}) {
                    QVERIFY(f.whole == 0 && f.numerator >= 1 && f.numerator < f.denominator);
                    QCOMPARE(std::gcd(f.numerator, f.denominator), std::int64_t(1));
                    QVERIFY(drawnFrom(f.numerator, settings.numeratorMin, settings.numeratorMax));
                    QVERIFY(drawnFrom(f.denominator, settings.denominatorMin, settings.denominatorMax));
                }
                const Rational a = fractionOf(first);
                Rational expected;
                switch (story.kind) {
                case StoryKind::Add:
                case StoryKind::Subtract:
                    // Works both ways: unticked, the two denominators must differ.
                    QCOMPARE(first.denominator == second.denominator, settings.sameDenominators);
                    QVERIFY(std::lcm(first.denominator, second.denominator) < 100);
                    expected = story.kind == StoryKind::Add ? a + fractionOf(second) : a - fractionOf(second);
                    if (story.kind == StoryKind::Subtract)
                        QVERIFY(fractionOf(second) < a);
                    break;
                case StoryKind::Multiply:
                case StoryKind::Divide:
                    // Holds whether or not same denominators are ticked; numbersByHand() counts by
                    // the same rule.
                    QVERIFY(first.denominator != second.denominator);
                    expected =
                        story.kind == StoryKind::Multiply ? a * fractionOf(second) : a / fractionOf(second);
                    // Not smaller than the divisor, so the quotient is at least 1.
                    if (story.kind == StoryKind::Divide)
                        QVERIFY(!(a < fractionOf(second)));
                    break;
                case StoryKind::FractionOf:
                    QVERIFY(whole >= 2 && whole <= 60);
                    expected = a * Rational(whole);
                    // The whole has to be a multiple of the denominator, as in 3/4 of 20, which is
                    // 15.
                    QCOMPARE(expected.den, std::int64_t(1));
                    break;
                }
                ++told[which];
                // One shape serves all kinds: the whole is 0 for two fractions, and the second
                // fraction is left at its defaults for a fraction of a quantity. The insertion
                // fails when the same story already had the same numbers on this sheet.
                QVERIFY(seen.insert({which, first.numerator, first.denominator, second.numerator,
                                     second.denominator, whole})
                            .second);

                // The key: "a/b op e/f = answer unit".
                QCOMPARE(answers[i].label, read.label);
                const auto key = sentence.match(answers[i].text);
                QVERIFY2(key.hasMatch(), qPrintable(answers[i].text));
                QCOMPARE(key.captured(1).toLongLong(), first.numerator);
                QCOMPARE(key.captured(2).toLongLong(), first.denominator);
                QCOMPARE(key.captured(3), QString::fromUtf8(signs[k]));
                if (of) {
                    QCOMPARE(key.captured(6).toLongLong(), whole);
                } else {
                    QCOMPARE(key.captured(4).toLongLong(), second.numerator);
                    QCOMPARE(key.captured(5).toLongLong(), second.denominator);
                }
                const std::optional<Rational> answer = answerValue(key.captured(7));
                QVERIFY2(answer && *answer == expected,
                         qPrintable(answers[i].text + QLatin1String(" for ") + expected.toString()));
                // Exactly 1 takes the singular, 5/6 the form for a part, as in "5/6 of a cup", and
                // 1 1/6 the plural. A fraction of a quantity is kept out of the middle case
                // because its unit has no such form.
                const QString unit = expected == Rational(1)         ? story.unit.one
                                     : expected < Rational(1) && !of ? story.unit.partOfOne
                                                                     : story.unit.many;
                QCOMPARE(key.captured(8), unit);
                ++checked;
            }
            // A story comes again only when every story of its kind has come as often.
            for (const StoryKind kind : kinds) {
                // Counted on each sheet by itself. A story not told counts as 0, so with fewer
                // questions than stories none may come twice, and a kind that is not ticked gives
                // 0 and 0.
                int least = INT_MAX, most = 0;
                for (qsizetype p = 0; p < delivered().stories.size(); ++p)
                    if (delivered().stories[p].kind == kind) {
                        least = std::min(least, told.value(p));
                        most = std::max(most, told.value(p));
                    }
                QVERIFY2(most - least <= 1, qPrintable(QStringLiteral("%1 and %2").arg(least).arg(most)));
            }
        }
        // Makes sure that the loops did run over every story, so the test cannot pass with nothing
        // read.
        QCOMPARE(checked, 25 * settings.questionCount);
        QSet<int> ticked;
        for (int k = 0; k < 5; ++k)
            if (settings.choices.value(QLatin1String(TickKeys[k])))
                ticked.insert(k);
        // Over the 25 sheets together, each ticked kind must turn up at least once and no other.
        QCOMPARE(kindsSeen, ticked);
    }

    // Settings that make no story, or fewer different ones than asked, are turned back; the number of
    // problems they hold is the number the test counts itself.
    void settingsThatAdmitTooFew_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("says");
        QTest::newRow("no kind") << wordSettings(0, true, 1, 10, 2, 13) << "at least one kind of story";
        QTest::newRow("no difference of one denominator")
            << wordSettings(Adding | Subtracting, true, 1, 2, 2, 4)
            << "no two proper fractions for subtracting";
        // The whole goes up to 60 at most, so with denominators from 61 no fraction of it comes
        // out whole.
        QTest::newRow("no whole answer")
            << wordSettings(FractionOf, true, 1, 10, 61, 70) << "whole number of a whole";
        for (const auto &[kinds, same, numMax, denMax] :
             {std::tuple(int(All), true, 3, 5), std::tuple(int(Subtracting | Dividing), false, 4, 6),
              std::tuple(int(FractionOf), false, 10, 8), std::tuple(int(Adding), true, 3, 4)}) {
            // The expected number comes from problemsByHand(), not from the program, so the two
            // counts are checked against each other.
            const ActivitySettings s = wordSettings(kinds, same, 1, numMax, 2, denMax);
            addOneTooManyRow(s, problemsByHand(s));
        }
    }
    void settingsThatAdmitTooFew()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, says);
        checkRefusal(settings, says);
    }
};

QTEST_GUILESS_MAIN(TestWordProblems)
#include "tst_wordproblems.moc"
