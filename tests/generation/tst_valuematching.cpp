#include "PairSheetRows.h"
#include "SheetFixture.h"

#include "generation/generators/EquivalentFractions.h"
#include "generation/generators/ValueMatching.h"

#include <QTest>

#include <algorithm>

using namespace tw;
using namespace tw::test;

namespace {

MatchingPair drawn(std::int64_t u, std::int64_t v, std::int64_t k)
{
    return scaledPair<MatchingPair>({u, v, k});
}

// One line of the worksheet as a student reads it.
struct ReadLine {
    int number = 0;
    Fraction left{0, 1};
    bool leftWritten = false; // written as a fraction, not as a whole number alone
    qint64 whole = 0;
    QChar letter;
    Fraction right{0, 1};
};

QList<ReadLine> readWorksheet(const RichTextDocument &quiz, QString *error)
{
    static const QRegularExpression linePattern(
        QStringLiteral(R"(^ {21}_____(\d+)\) +(?:(\d+) +)?(?:(_(\d+)_) +)?([A-Y])\) +(_(\d+)_) *$)"));
    const QList<Line> lines = readLines(quiz);
    QList<ReadLine> read;
    // Each line is three rows: empty, numerators, denominators.
    for (int l = problemLinesStart(lines); l + 2 < lines.size(); l += 3) {
        if (!lines[l].text().trimmed().isEmpty()) {
            *error = QStringLiteral("row %1 is not empty").arg(l);
            return read;
        }
        const auto m = linePattern.match(lines[l + 1].text());
        if (!m.hasMatch()) {
            *error = QStringLiteral("cannot read \"%1\"").arg(lines[l + 1].text());
            return read;
        }
        const Line &below = lines[l + 2];
        ReadLine line;
        line.number = m.captured(1).toInt();
        line.whole = m.captured(2).toLongLong();
        if (m.hasCaptured(3)) {
            const auto denominator = numberUnder(below, int(m.capturedStart(3)) + 1, int(m.capturedEnd(3)));
            if (!denominator) {
                *error = QStringLiteral("line %1: no denominator").arg(line.number);
                return read;
            }
            line.leftWritten = true;
            line.left = {line.whole * *denominator + m.captured(4).toLongLong(), *denominator};
        } else {
            line.left = {line.whole, 1};
        }
        line.letter = m.captured(5).at(0);
        const auto rightDenominator = numberUnder(below, int(m.capturedStart(6)) + 1, int(m.capturedEnd(6)));
        if (!rightDenominator) {
            *error = QStringLiteral("line %1: no right denominator").arg(line.number);
            return read;
        }
        line.right = {m.captured(7).toLongLong(), *rightDenominator};
        read.append(line);
    }
    return read;
}

} // namespace

class TestValueMatching : public QObject {
    Q_OBJECT

private slots:
    void workedExamples_data()
    {
        QTest::addColumn<int>("u");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("k");
        QTest::addColumn<bool>("wholeNumbers");
        QTest::addColumn<QString>("numeratorRow");   // from column 22
        QTest::addColumn<QString>("flags");          // from column 22
        QTest::addColumn<QString>("denominatorRow"); // from column 22

        QTest::newRow("1/2 and 3/6 on line 1") << 1 << 2 << 3 << false //
                                               << "_____1)   _1_                   A)   _3_  "
                                               << ".........luuu.l.....................luuu.l"
                                               << "           2                          6";
        QTest::newRow("7/3 as 2 1/3 beside 14/6") << 7 << 3 << 2 << true //
                                                  << "_____1)  2 _1_                  A)   _14_  "
                                                  << ".........l.uuu.l....................luuuu.l"
                                                  << "            3                          6";
        QTest::newRow("3/3 ticked: the whole number 1 alone") << 3 << 3 << 2 << true //
                                                              << "_____1)  1                      A)   _6_  "
                                                              << ".........ll.........................luuu.l"
                                                              << "                                      6";
        QTest::newRow("3/3 unticked stays a fraction") << 3 << 3 << 2 << false //
                                                       << "_____1)   _3_                   A)   _6_  "
                                                       << ".........luuu.l.....................luuu.l"
                                                       << "           3                          6";
    }
    void workedExamples()
    {
        QFETCH(int, u);
        QFETCH(int, v);
        QFETCH(int, k);
        QFETCH(bool, wholeNumbers);
        QFETCH(QString, numeratorRow);
        QFETCH(QString, flags);
        QFETCH(QString, denominatorRow);

        Sheet sheet(ActivityType::ValueMatching);
        sheet.settings.includeWholeNumbers = wholeNumbers;
        std::vector<MatchingPair> pairs{drawn(u, v, k)};
        writeMatchingLines(sheet.context, pairs, {0});

        const QList<Line> lines = readLines(sheet.quiz);
        QCOMPARE(lines.size(), 3); // empty row, numerator row, denominator row
        QCOMPARE(lines[0].text().trimmed(), QString());
        QCOMPARE(lines[1].text().left(21).trimmed(), QString());
        QCOMPARE(lines[1].text().mid(21, numeratorRow.size()), numeratorRow);
        QCOMPARE(lines[1].text().mid(21 + numeratorRow.size()).trimmed(), QString());
        QCOMPARE(flagsOf(lines[1], 21 + int(flags.size())).mid(21), flags);
        QCOMPARE(lines[2].text().left(21).trimmed(), QString());
        QCOMPARE(lines[2].text().mid(21).trimmed(), denominatorRow.trimmed());
        QCOMPARE(lines[2].text().mid(21, denominatorRow.size()), denominatorRow);
        QCOMPARE(keyText(sheet.key), QString(30, u' ') + "1)  A\n");
    }

    // A worked example: line 1 of 1/2 and 3/6, column by column.
    void exampleLineColumns()
    {
        Sheet sheet(ActivityType::ValueMatching);
        std::vector<MatchingPair> pairs{drawn(1, 2, 3)};
        writeMatchingLines(sheet.context, pairs, {0});
        const QList<Line> lines = readLines(sheet.quiz);
        QCOMPARE(columns(lines[1], 22, 28), QStringLiteral("_____1)"));
        QCOMPARE(columns(lines[1], 31, 36), QStringLiteral(" _1_  "));
        QCOMPARE(columns(lines[1], 54, 55), QStringLiteral("A)"));
        QCOMPARE(columns(lines[1], 58, 63), QStringLiteral(" _3_  "));
        QCOMPARE(lines[2].at(33).ch, QChar(u'2'));
        QCOMPARE(lines[2].at(60).ch, QChar(u'6'));
        for (int c : {31, 36, 58, 63})
            QCOMPARE(lines[1].at(c).baselineTwips, -80);
        for (int c : {32, 33, 34, 59, 60, 61})
            QVERIFY(lines[1].at(c).underlined);
        QVERIFY(!lines[1].at(22).underlined); // the answer blank is drawn with underscores only
        for (const Line &line : lines)
            QCOMPARE(line.cells.size(), 75);
    }

    void keyNamesTheLineOfEachPartner()
    {
        Sheet sheet(ActivityType::ValueMatching);
        std::vector<MatchingPair> pairs{drawn(1, 2, 2), drawn(1, 3, 2), drawn(3, 4, 2)};
        // Line 1 carries the partner of problem 3, line 2 that of problem 1, line 3 that of problem 2.
        writeMatchingLines(sheet.context, pairs, {2, 0, 1});
        const QString indent(30, u' ');
        QCOMPARE(keyText(sheet.key), indent + "1)  B\n" + indent + "2)  C\n" + indent + "3)  A\n");
        QCOMPARE(pairs[0].rightLine, QStringLiteral("2"));
        const QList<Line> lines = readLines(sheet.quiz);
        QCOMPARE(lines.size(), 9);
        QCOMPARE(columns(lines[1], 58, 62), QStringLiteral(" _6_ "));
        QCOMPARE(lines[2].at(60).ch, QChar(u'8'));
    }

    void rightColumnIsAPermutation_data()
    {
        QTest::addColumn<int>("count");
        for (int count : {0, 1, 2, 7, 25})
            QTest::addRow("%d lines", count) << count;
    }
    void rightColumnIsAPermutation()
    {
        QFETCH(int, count);
        QSet<QList<int>> orders;
        for (std::uint64_t seed = 1; seed <= 50; ++seed) {
            Random random(seed);
            std::vector<int> column = drawRightColumn(count, random);
            QCOMPARE(int(column.size()), count);
            orders.insert(QList<int>(column.begin(), column.end()));
            std::sort(column.begin(), column.end());
            for (int i = 0; i < count; ++i)
                QCOMPARE(column[std::size_t(i)], i);
        }
        if (count >= 7)
            QVERIFY(orders.size() > 40); // shuffled, not a fixed order
    }

    // Reads whole worksheets back and checks every line and every letter of the key.
    void everyAnswerIsRight_data()
    {
        addPairSheetColumns();
        addPairSheetRows("lines");
        QTest::newRow("no lines") << 1 << 20 << 1 << 20 << false << 0 << 1;
    }
    void everyAnswerIsRight()
    {
        QFETCH(int, numeratorMax);
        QFETCH(int, denominatorMax);
        QFETCH(bool, wholeNumbers);
        QFETCH(int, count);
        QFETCH(int, sheets);

        static const QRegularExpression answerPattern(QStringLiteral(R"(^ {30}(\d+)\)  ([A-Y])$)"));
        for (int seed = 1; seed <= sheets; ++seed) {
            Sheet sheet(ActivityType::ValueMatching, std::uint64_t(seed));
            applyPairSheetRow(sheet.settings);
            const CompositionResult result = composeWorksheet(sheet.context);
            QVERIFY2(result.complete, qPrintable(result.failure));

            QString error;
            const QList<ReadLine> lines = readWorksheet(sheet.quiz, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(lines.size(), count);
            const QStringList key = answerLines(sheet.key);
            QCOMPARE(key.size(), count + 1);

            QList<Fraction> values;
            for (int i = 0; i < count; ++i) {
                const ReadLine &line = lines[i];
                const QString where = QStringLiteral("seed %1, line %2").arg(seed).arg(i + 1);
                QCOMPARE(line.number, i + 1);
                QCOMPARE(line.letter, QChar(char16_t(u'A' + i)));
                QVERIFY2(line.left.numerator > 0, qPrintable(where));
                if (!wholeNumbers)
                    QVERIFY2(line.whole == 0 && line.leftWritten &&
                                 line.left.numerator <= line.left.denominator,
                             qPrintable(where));
                QVERIFY2(!values.contains(line.left), qPrintable(where + ": a repeated value"));
                values.append(line.left);
                QVERIFY2(line.right.numerator <= numeratorMax + 1 &&
                             line.right.denominator <= denominatorMax + 1,
                         qPrintable(where));
            }
            // Every right fraction equals exactly one left fraction, is written with other numbers, and the
            // key gives each problem the letter of its partner.
            std::vector<int> partnerOfLine(std::size_t(count), -1);
            for (int i = 0; i < count; ++i) {
                const auto answer = answerPattern.match(key[i]);
                QVERIFY2(answer.hasMatch(), qPrintable(key[i]));
                QCOMPARE(answer.captured(1).toInt(), i + 1);
                const int line = answer.captured(2).at(0).unicode() - u'A';
                QVERIFY2(partnerOfLine[std::size_t(line)] == -1,
                         qPrintable(QStringLiteral("seed %1: letter used twice").arg(seed)));
                partnerOfLine[std::size_t(line)] = i;
                const Fraction right = lines[line].right;
                const Fraction left = lines[i].left;
                QVERIFY2(right == left,
                         qPrintable(QStringLiteral("seed %1, problem %2").arg(seed).arg(i + 1)));
                QVERIFY2(right.denominator % left.denominator == 0 &&
                             right.denominator / left.denominator >= 2 &&
                             right.numerator == left.numerator * (right.denominator / left.denominator),
                         qPrintable(QStringLiteral("seed %1, problem %2").arg(seed).arg(i + 1)));
            }
        }
    }
};

QTEST_MAIN(TestValueMatching)
#include "tst_valuematching.moc"
