#include "SheetFixture.h"

#include "generation/Feasibility.h"
#include "generation/generators/FractionStrips.h"

#include <QTest>

using namespace tw;
using namespace tw::test;

namespace {

// 'u' underlined, '.' not.
QString underlines(const Line &line, int from, int to)
{
    QString flags;
    for (int c = from; c <= to; ++c)
        flags += line.at(c).underlined ? u'u' : u'.';
    return flags;
}

// A strips worksheet of either variant.
struct StripsSheet : Sheet {
    explicit StripsSheet(bool colorIn, std::uint64_t seed = 1)
        : Sheet(ActivityType::FractionStrips, seed)
    {
        settings.studentsColorStrips = colorIn;
    }
};

} // namespace

class TestFractionStrips : public QObject {
    Q_OBJECT

private slots:
    void workedExamples_data()
    {
        QTest::addColumn<bool>("colorIn");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("d");
        QTest::addColumn<QString>("labelRow");
        QTest::addColumn<QString>("labelUnderlines");
        QTest::addColumn<QString>("stripRow");
        QTest::addColumn<QString>("answer");

        QTest::newRow("write the fraction, 3/4") << false << 1 << 3 << 4 //
                                                 << "     1)    ___      _________"
                                                 << "...........uuu..............."
                                                 << "                    │■│■│■│ │"
                                                 << "\n 1)   3/ 4";
        QTest::newRow("colour in, 3/4") << true << 1 << 3 << 4 //
                                        << "     1)    _3_      _________"
                                        << "...........uuu..............."
                                        << "            4       │ │ │ │ │"
                                        << "\n 1)   3 out of  4 boxes should be filled in.";
        QTest::newRow("colour in, 11/16: the denominator ends under the last digit")
            << true << 12 << 11 << 16 //
            << "     12)   _11_     _________________________________"
            << "...........uuuu......................................"
            << "            16      │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │"
            << "\n 12)   11 out of  16 boxes should be filled in.";
        QTest::newRow("n = d fills every box") << false << 2 << 5 << 5 //
                                               << "     2)    ___      ___________"
                                               << "...........uuu................."
                                               << "                    │■│■│■│■│■│"
                                               << "\n 2)   5/ 5";
        QTest::newRow("n = 0 fills none") << false << 3 << 0 << 2 //
                                          << "     3)    ___      _____"
                                          << "...........uuu..........."
                                          << "                    │ │ │"
                                          << "\n 3)   0/ 2";
    }
    void workedExamples()
    {
        QFETCH(bool, colorIn);
        QFETCH(int, number);
        QFETCH(int, n);
        QFETCH(int, d);
        QFETCH(QString, labelRow);
        QFETCH(QString, labelUnderlines);
        QFETCH(QString, stripRow);
        QFETCH(QString, answer);

        StripsSheet sheet(colorIn);
        sheet.context.canvas.width = 75;
        sheet.context.canvas.row = 2;
        sheet.context.canvas.column = 5;
        writeStripProblem(sheet.context, colorIn ? StripVariant::ColorIn : StripVariant::WriteFraction,
                          number, n, d);

        const QList<Line> lines = readLines(sheet.quiz);
        QCOMPARE(lines.size(), 6); // empty row, label row, strip row, three empty rows
        for (const Line &line : lines)
            QCOMPARE(line.cells.size(), 75);
        QCOMPARE(lines[1].text().trimmed(), labelRow.trimmed());
        QCOMPARE(lines[1].text().left(labelRow.size()), labelRow);
        QCOMPARE(underlines(lines[1], 1, int(labelRow.size())), labelUnderlines);
        QCOMPARE(lines[2].text().left(stripRow.size()), stripRow);
        QCOMPARE(lines[2].text().mid(stripRow.size()).trimmed(), QString());
        // The strip and its bottom edge are underlined, and nothing else on that row.
        QCOMPARE(underlines(lines[2], 1, 75),
                 QString(20, u'.') + QString(2 * d + 1, u'u') + QString(75 - 21 - 2 * d, u'.'));
        for (int row : {0, 3, 4, 5})
            QCOMPARE(lines[row].text().trimmed(), QString());
        QCOMPARE(keyText(sheet.key), answer);
    }

    void bandPerProblemAndSevenBlankLinesAtTheEnd_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("labelRows");
        QTest::addColumn<int>("lineCount");
        QTest::newRow("none: nothing at all") << 0 << QList<int>{} << 0;
        QTest::newRow("one: six lines and seven blank ones") << 1 << QList<int>{1} << 13;
        QTest::newRow("three: 6 + 7 + 7 lines and seven blank ones") << 3 << QList<int>{1, 8, 15} << 27;
    }
    void bandPerProblemAndSevenBlankLinesAtTheEnd()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, labelRows);
        QFETCH(int, lineCount);

        for (bool colorIn : {false, true}) {
            StripsSheet sheet(colorIn);
            sheet.settings.questionCount = std::int16_t(count);
            const CompositionResult result = composeWorksheet(sheet.context);
            QVERIFY(result.complete);
            const QList<Line> all = readLines(sheet.quiz);
            const QList<Line> lines = all.mid(problemLinesStart(all));
            QCOMPARE(lines.size(), lineCount);
            int number = 1;
            for (int row = 0; row < lines.size(); ++row) {
                QCOMPARE(lines[row].cells.size(), 75);
                if (labelRows.contains(row)) {
                    QCOMPARE(columns(lines[row], 6, 7), QString::number(number++) + ")");
                    // Strips are drawn in "Terminal": its box-drawing line and black square.
                    QCOMPARE(lines[row + 1].at(21).ch, QChar(u'\u2502'));
                    QCOMPARE(lines[row + 1].at(21).font, QStringLiteral("Terminal"));
                } else if (!labelRows.contains(row - 1)) {
                    QCOMPARE(lines[row].text().trimmed(), QString());
                }
            }
            if (count > 0) {
                for (int row = lineCount - 7; row < lineCount; ++row)
                    QCOMPARE(lines[row].text().trimmed(), QString());
            }
            QCOMPARE(answerLines(sheet.key).size(), count + 1); // an empty line, then one per problem
        }
    }

    // Reads whole worksheets back and checks every strip against the fraction and the key.
    void everyAnswerIsRight_data()
    {
        QTest::addColumn<bool>("colorIn");
        QTest::addColumn<int>("numeratorMin");
        QTest::addColumn<int>("numeratorMax");
        QTest::addColumn<int>("denominatorMin");
        QTest::addColumn<int>("denominatorMax");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("sheets");
        // Every strip of the ranges, each once: 190 proper fractions from 1 to 19.
        QTest::newRow("write the fraction, wizard defaults") << false << 1 << 20 << 1 << 20 << 190 << 10;
        QTest::newRow("colour in, wizard defaults") << true << 1 << 20 << 1 << 20 << 190 << 10;
        QTest::newRow("colour in, a few") << true << 1 << 20 << 1 << 20 << 20 << 10;
        QTest::newRow("write, numerators from 0") << false << 0 << 6 << 1 << 8 << 32 << 5;
        QTest::newRow("colour in, single values") << true << 3 << 3 << 7 << 7 << 1 << 2;
        QTest::newRow("write, only 5/5 possible") << false << 5 << 10 << 1 << 6 << 1 << 2;
    }
    void everyAnswerIsRight()
    {
        QFETCH(bool, colorIn);
        QFETCH(int, numeratorMin);
        QFETCH(int, numeratorMax);
        QFETCH(int, denominatorMin);
        QFETCH(int, denominatorMax);
        QFETCH(int, count);
        QFETCH(int, sheets);

        static const QRegularExpression label(QStringLiteral(R"(^ {5}(\d+)\) +(___|_(\d+)_) +(_+) *$)"));
        static const QRegularExpression writeAnswer(QStringLiteral(R"(^ (\d+)\)   (\d+)/ (\d+)$)"));
        static const QRegularExpression colorAnswer(
            QStringLiteral(R"(^ (\d+)\)   (\d+) out of  (\d+) boxes should be filled in\.$)"));
        const auto drawable = [](int low, int high) { return high > low ? high - 1 : low; };

        for (int seed = 1; seed <= sheets; ++seed) {
            StripsSheet sheet(colorIn, std::uint64_t(seed));
            sheet.settings.numeratorMin = numeratorMin;
            sheet.settings.numeratorMax = numeratorMax;
            sheet.settings.denominatorMin = denominatorMin;
            sheet.settings.denominatorMax = std::int16_t(denominatorMax);
            sheet.settings.questionCount = std::int16_t(count);
            const CompositionResult result = composeWorksheet(sheet.context);
            QVERIFY2(result.complete, qPrintable(result.failure));

            const QList<Line> all = readLines(sheet.quiz);
            const QList<Line> lines = all.mid(problemLinesStart(all));
            QCOMPARE(lines.size(), 6 + 7 * (count - 1) + 7);
            const QStringList key = answerLines(sheet.key);
            QCOMPARE(key.size(), count + 1);
            QSet<QPair<int, int>> shown;
            for (int i = 1; i <= count; ++i) {
                const QString where = QStringLiteral("seed %1, strip %2").arg(seed).arg(i);
                const int row =
                    i == 1 ? 1 : 6 + 7 * (i - 2) + 2; // the first band has one blank row, later ones two
                const auto m = label.match(lines[row].text());
                QVERIFY2(m.hasMatch(), qPrintable(where + ": " + lines[row].text()));
                QCOMPARE(m.captured(1).toInt(), i);
                QCOMPARE(m.hasCaptured(3), colorIn);

                // The strip: d boxes between d + 1 lines, under a top edge of its own length.
                const int start = int(m.capturedStart(4)) + 1;
                const int length = int(m.capturedLength(4));
                const QString strip = columns(lines[row + 1], start, start + length - 1);
                QVERIFY2(length % 2 == 1, qPrintable(where));
                QCOMPARE(lines[row + 1].text().mid(start + length - 1).trimmed(), QString());
                const int d = length / 2;
                int filled = 0;
                for (int c = 0; c < length; ++c) {
                    const QChar ch = strip[c];
                    if (c % 2 == 0) {
                        QVERIFY2(ch == u'\u2502', qPrintable(where));
                    } else if (ch == u'\u25A0') {
                        QVERIFY2(filled == (c - 1) / 2,
                                 qPrintable(where + ": filled boxes not at the start"));
                        ++filled;
                    } else {
                        QVERIFY2(ch == u' ', qPrintable(where));
                    }
                    QVERIFY(lines[row + 1].at(start + c).underlined);
                }

                const auto answer = (colorIn ? colorAnswer : writeAnswer).match(key[i]);
                QVERIFY2(answer.hasMatch(), qPrintable(key[i]));
                QCOMPARE(answer.captured(1).toInt(), i);
                const int n = answer.captured(2).toInt();
                QCOMPARE(answer.captured(3).toInt(), d);
                if (colorIn) {
                    QCOMPARE(filled, 0);
                    QCOMPARE(m.captured(3).toInt(), n);
                    const auto denominator = numberUnder(lines[row + 1], 12, 12 + int(m.capturedLength(3)));
                    QVERIFY2(denominator && *denominator == d, qPrintable(where));
                } else {
                    QCOMPARE(filled, n);
                }
                QVERIFY2(n <= d, qPrintable(where));
                QVERIFY2(!shown.contains({n, d}), qPrintable(where + ": a strip seen before"));
                shown.insert({n, d});
                QVERIFY2(n >= numeratorMin && n <= drawable(numeratorMin, numeratorMax), qPrintable(where));
                QVERIFY2(d >= denominatorMin && d <= drawable(denominatorMin, denominatorMax),
                         qPrintable(where));
            }
        }
    }

    void feasibility_data()
    {
        QTest::addColumn<int>("numeratorMin");
        QTest::addColumn<int>("numeratorMax");
        QTest::addColumn<int>("denominatorMin");
        QTest::addColumn<int>("denominatorMax");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");

        // The ranges as typed, saying that the maximum is not used.
        const QString noStrip = QStringLiteral(
            "Every numerator from %1 is greater than every denominator from %2, so no fraction strip can be "
            "made. Please choose lower numerators or higher denominators.");
        const QString unused = QStringLiteral(" (the maximum itself is not used)");
        QTest::newRow("wizard defaults") << 1 << 20 << 1 << 20 << 20 << QString();
        QTest::newRow("numerators above the denominators")
            << 10 << 20 << 1 << 5 << 20 << noStrip.arg("10 through 20" + unused, "1 through 5" + unused);
        QTest::newRow("the highest denominator is never drawn")
            << 5 << 10 << 1 << 5 << 20 << noStrip.arg("5 through 10" + unused, "1 through 5" + unused);
        QTest::newRow("a single numerator")
            << 5 << 5 << 1 << 5 << 1 << noStrip.arg("5 through 5", "1 through 5" + unused);
        QTest::newRow("5/5 is enough for one") << 5 << 10 << 5 << 6 << 1 << QString();
        QTest::newRow("but only for one")
            << 5 << 10 << 5 << 6 << 2
            << "These number ranges give only one problem, and the worksheet asks for 2. Please choose fewer "
               "problems or wider number ranges.";
        QTest::newRow("190 proper strips from 1 to 19")
            << 1 << 20 << 1 << 20 << 191
            << "These number ranges give only 190 different problems, and the worksheet asks for 191. Please "
               "choose fewer problems or wider number ranges.";
        QTest::newRow("no problems asked for") << 10 << 20 << 1 << 5 << 0 << QString();
    }
    void feasibility()
    {
        QFETCH(int, numeratorMin);
        QFETCH(int, numeratorMax);
        QFETCH(int, denominatorMin);
        QFETCH(int, denominatorMax);
        QFETCH(int, count);
        QFETCH(QString, message);

        for (bool colorIn : {false, true}) {
            StripsSheet sheet(colorIn);
            sheet.settings.numeratorMin = numeratorMin;
            sheet.settings.numeratorMax = numeratorMax;
            sheet.settings.denominatorMin = denominatorMin;
            sheet.settings.denominatorMax = std::int16_t(denominatorMax);
            sheet.settings.questionCount = std::int16_t(count);
            QCOMPARE(checkFeasibility(sheet.settings).value_or(QString()), message);

            // Composition refuses the same settings before drawing: no strip is written and the key stays
            // empty, and the failure carries the message.
            const CompositionResult result = composeWorksheet(sheet.context);
            QCOMPARE(result.complete, message.isEmpty());
            QCOMPARE(result.failure, message);
            if (!message.isEmpty()) {
                QVERIFY(!sheet.quiz.text().contains(u'\u2502'));
                QCOMPARE(answerLines(sheet.key), QStringList{QString()});
            }
        }
    }
};

QTEST_MAIN(TestFractionStrips)
#include "tst_fractionstrips.moc"
