#include "PairSheetRows.h"
#include "SheetFixture.h"

#include "generation/generators/EquivalentFractions.h"
#include "generation/generators/FractionFillIn.h"

#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

FillInPair drawn(std::int64_t u, std::int64_t v, std::int64_t k, bool hideNumerator)
{
    auto pair = scaledPair<FillInPair>({u, v, k});
    pair.numeratorHidden = hideNumerator;
    return pair;
}

// One pair of the worksheet as a student reads it.
struct ReadPair {
    int number = 0;
    qint64 whole = 0;                      // 0: none shown
    std::optional<qint64> numerator;       // of the first fraction; none for a whole number alone
    std::optional<qint64> denominator;     // of the first fraction
    std::optional<qint64> secondNumerator; // none: the blank
    std::optional<qint64> secondDenominator;
};

// Reads the bands that follow the directions: a numerator row with up to three pairs, the denominator row.
QList<ReadPair> readWorksheet(const RichTextDocument &quiz, QString *error)
{
    static const QRegularExpression pairPattern(
        QStringLiteral(R"((\d+)\) +(?:(\d+) +)?(?:(_(\d+)_) +)?= +(_(\d+|_)_))"));
    const QList<Line> lines = readLines(quiz);
    QList<ReadPair> pairs;
    for (int l = problemLinesStart(lines); l < lines.size(); ++l) {
        const QString text = lines[l].text();
        for (auto it = pairPattern.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            if (l + 1 >= lines.size()) {
                *error = QStringLiteral("pair without a denominator row");
                return pairs;
            }
            const Line &below = lines[l + 1];
            ReadPair pair;
            pair.number = m.captured(1).toInt();
            pair.whole = m.captured(2).toLongLong();
            if (m.hasCaptured(3)) {
                pair.numerator = m.captured(4).toLongLong();
                pair.denominator = numberUnder(below, int(m.capturedStart(3)) + 1, int(m.capturedEnd(3)));
            }
            if (m.captured(6) != QLatin1String("_"))
                pair.secondNumerator = m.captured(6).toLongLong();
            pair.secondDenominator = numberUnder(below, int(m.capturedStart(5)) + 1, int(m.capturedEnd(5)));
            pairs.append(pair);
        }
    }
    return pairs;
}

} // namespace

class TestFractionFillIn : public QObject {
    Q_OBJECT

private slots:
    void workedExamples_data()
    {
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("k");
        QTest::addColumn<bool>("wholeNumbers");
        QTest::addColumn<bool>("hideNumerator");
        QTest::addColumn<QString>("numeratorRow");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("denominatorRow");
        QTest::addColumn<QString>("answer");

        QTest::newRow("3/4 = blank/12") << 3 << 4 << 3 << false << true //
                                        << "  1)   _3_  =  ___  "
                                        << "......luuu..l.luuu.l"
                                        << "        4      12"
                                        << "9";
        QTest::newRow("hidden denominator leaves nothing under the bar") << 3 << 4 << 3 << false << false //
                                                                         << "  1)   _3_  =  _9_  "
                                                                         << "......luuu..l.luuu.l"
                                                                         << "        4"
                                                                         << "12";
        QTest::newRow("7/3 as 2 1/3, partner stays improper") << 7 << 3 << 2 << true << false //
                                                              << "  1)  2 _1_  = _14_  "
                                                              << "......l.uuu..lluuuu.l"
                                                              << "         3"
                                                              << "6";
        QTest::newRow("6/3 as the whole number 2 alone") << 6 << 3 << 2 << true << true //
                                                         << "  1)  2  =     ___  "
                                                         << "......l..l....luuu.l"
                                                         << "                6"
                                                         << "12";
        QTest::newRow("3/3 stays a fraction without whole numbers") << 3 << 3 << 4 << false << true //
                                                                    << "  1)   _3_  =  ___  "
                                                                    << "......luuu..l.luuu.l"
                                                                    << "        3      12"
                                                                    << "12";
    }
    void workedExamples()
    {
        QFETCH(int, u);
        QFETCH(int, v);
        QFETCH(int, k);
        QFETCH(bool, wholeNumbers);
        QFETCH(bool, hideNumerator);
        QFETCH(QString, numeratorRow);
        QFETCH(QString, flags);
        QFETCH(QString, denominatorRow);
        QFETCH(QString, answer);

        Sheet sheet(ActivityType::FractionFillIn);
        sheet.settings.includeWholeNumbers = wholeNumbers;
        std::vector<FillInPair> pairs{drawn(u, v, k, hideNumerator)};
        writeFillInPairs(sheet.context, pairs);

        const QList<Line> lines = readLines(sheet.quiz);
        QCOMPARE(lines.size(), 6); // a lone pair: the partial band of rows 1 to 6
        QCOMPARE(lines[1].text().left(numeratorRow.size()), numeratorRow);
        QCOMPARE(lines[1].text().mid(numeratorRow.size()).trimmed(), QString());
        QCOMPARE(flagsOf(lines[1], int(flags.size())), flags);
        QCOMPARE(lines[2].text().trimmed(), denominatorRow.trimmed());
        QCOMPARE(lines[2].text().left(denominatorRow.size()), denominatorRow);
        QCOMPARE(keyText(sheet.key), QString(30, u' ') + "1)  " + answer + "\n");
    }

    void bandsOfThree_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("numeratorRows"); // line indices
        QTest::addColumn<int>("lineCount");
        QTest::newRow("none") << 0 << QList<int>{} << 0;
        QTest::newRow("one, a partial first band of six lines") << 1 << QList<int>{1} << 6;
        QTest::newRow("three, one full band of three lines") << 3 << QList<int>{1} << 3;
        QTest::newRow("four: the fourth flushed alone after the pass") << 4 << QList<int>{1, 5} << 10;
        QTest::newRow("seven: bands of 3, 4 and 7 lines") << 7 << QList<int>{1, 5, 9} << 14;
    }
    void bandsOfThree()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, numeratorRows);
        QFETCH(int, lineCount);

        Sheet sheet(ActivityType::FractionFillIn);
        std::vector<FillInPair> pairs;
        for (int i = 0; i < count; ++i)
            pairs.push_back(drawn(1, 2, 2, false));
        writeFillInPairs(sheet.context, pairs);

        const QList<Line> lines = readLines(sheet.quiz);
        QCOMPARE(lines.size(), lineCount);
        for (const Line &line : lines)
            QCOMPARE(line.cells.size(), 85);
        int number = 1;
        for (int row = 0; row < lines.size(); ++row) {
            const QString text = lines[row].text();
            if (!numeratorRows.contains(row)) {
                QVERIFY2(!text.contains(u')'), qPrintable(text));
                continue;
            }
            // Labels stand in columns 3, 31 and 59: each pair takes 28 columns here.
            for (int column : {3, 31, 59}) {
                if (number > count)
                    break;
                QCOMPARE(columns(lines[row], column, column + 1), QString::number(number) + ")");
                ++number;
            }
        }
        QCOMPARE(number, count + 1);
        QCOMPARE(keyText(sheet.key).count(u'\n'), count);
    }

    // Reads whole worksheets back as a student would and checks every pair and every answer.
    void everyAnswerIsRight_data()
    {
        addPairSheetColumns();
        addPairSheetRows("pairs");
        QTest::newRow("only two values exist") << 1 << 4 << 1 << 4 << false << 2 << 20;
    }
    void everyAnswerIsRight()
    {
        QFETCH(int, numeratorMax);
        QFETCH(int, denominatorMax);
        QFETCH(bool, wholeNumbers);
        QFETCH(int, count);
        QFETCH(int, sheets);

        int numeratorBlanks = 0;
        for (int seed = 1; seed <= sheets; ++seed) {
            Sheet sheet(ActivityType::FractionFillIn, std::uint64_t(seed));
            applyPairSheetRow(sheet.settings);
            const CompositionResult result = composeWorksheet(sheet.context);
            QVERIFY2(result.complete, qPrintable(result.failure));

            QString error;
            const QList<ReadPair> pairs = readWorksheet(sheet.quiz, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(pairs.size(), count);
            const QStringList key = answerLines(sheet.key);
            QCOMPARE(key.size(), count + 1); // and the empty paragraph after the last line feed
            QList<Fraction> values;
            for (int i = 0; i < count; ++i) {
                const ReadPair &p = pairs[i];
                const QString where = QStringLiteral("seed %1, pair %2").arg(seed).arg(i + 1);
                QCOMPARE(p.number, i + 1);

                // The first fraction as drawn: whole numbers only when asked for, proper or 1 otherwise.
                Fraction first{p.whole, 1};
                if (p.numerator) {
                    QVERIFY2(p.denominator, qPrintable(where));
                    QVERIFY2(*p.numerator > 0, qPrintable(where));
                    first = {p.whole * *p.denominator + *p.numerator, *p.denominator};
                    if (p.whole > 0)
                        QVERIFY2(*p.numerator < *p.denominator, qPrintable(where));
                } else {
                    QVERIFY2(p.whole > 0, qPrintable(where));
                }
                QVERIFY2(first.numerator > 0, qPrintable(where));
                if (!wholeNumbers)
                    QVERIFY2(p.whole == 0 && first.numerator <= first.denominator, qPrintable(where));
                QVERIFY2(!values.contains(first), qPrintable(where + ": a repeated value"));
                values.append(first);

                // Exactly one blank, and the key's number fills it so that the two fractions are equal.
                static const QRegularExpression answerPattern(QStringLiteral(R"(^ {30}(\d+)\)  (\d+)$)"));
                const auto answer = answerPattern.match(key[i]);
                QVERIFY2(answer.hasMatch(), qPrintable(key[i]));
                QCOMPARE(answer.captured(1).toInt(), i + 1);
                const qint64 hidden = answer.captured(2).toLongLong();
                QVERIFY2(p.secondNumerator.has_value() != p.secondDenominator.has_value(), qPrintable(where));
                if (!p.secondNumerator)
                    ++numeratorBlanks;
                const Fraction second{p.secondNumerator.value_or(hidden),
                                      p.secondDenominator.value_or(hidden)};
                QVERIFY2(second.denominator > 0, qPrintable(where));
                QVERIFY2(second == first, qPrintable(where));
                // The partner is the drawn fraction scaled by a whole number of at least 2.
                QVERIFY2(second.denominator % first.denominator == 0, qPrintable(where));
                const qint64 k = second.denominator / first.denominator;
                QVERIFY2(k >= 2 && second.numerator == first.numerator * k, qPrintable(where));
                QVERIFY2(second.numerator <= numeratorMax + 1 && second.denominator <= denominatorMax + 1,
                         qPrintable(where));
            }
        }
        // Both kinds of blank occur.
        QVERIFY(numeratorBlanks > 0 && numeratorBlanks < count * sheets);
    }
};

QTEST_MAIN(TestFractionFillIn)
#include "tst_fractionfillin.moc"
