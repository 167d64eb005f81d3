#include "generation/FractionPlacement.h"
#include "generation/ProblemCanvas.h"

#include <QTest>

#include <memory>

using namespace tw;

namespace {

constexpr int Row = 2;
constexpr int Shown = 40; // columns 1 to 40 are compared

// Row r of the canvas from column 1, empty cells as blanks.
QString rowText(const ProblemCanvas &canvas, int r)
{
    QString text;
    for (int c = 1; c <= Shown; ++c)
        text += canvas.cells[r][c] == 0 ? QChar(u' ') : QChar(canvas.cells[r][c]);
    return text;
}

// One letter per cell of row r from column 1: 'L' lowered, 'U' underlined, 'B' both, '.' neither.
QString flagRow(const ProblemCanvas &canvas, int r)
{
    QString text;
    for (int c = 1; c <= Shown; ++c) {
        const bool low = canvas.lowered[r][c];
        const bool under = canvas.underlined[r][c];
        text += low && under ? u'B' : low ? u'L' : under ? u'U' : u'.';
    }
    return text;
}

// `text` placed at `column` in an otherwise blank row of Shown cells.
QString at(int column, const QString &text, QChar fill = u' ')
{
    QString row(Shown, fill);
    row.replace(column - 1, text.size(), text);
    return row;
}

} // namespace

class TestFractionPlacement : public QObject {
    Q_OBJECT

private slots:
    void placesAsWorkedExamples_data()
    {
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("numerator");
        QTest::addColumn<QString>("denominator");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("bottom");

        QTest::newRow("3/4 with an operator")
            << qint64(0) << 5 << "_3_ +"
            << "3"
            << "4" << at(5, " _3_ +") << at(5, "LUUU.L", u'.') << at(7, "4");
        QTest::newRow("2 11/12 before =")
            << qint64(2) << 20 << "_11_  ="
            << "11"
            << "12" << at(20, "2 _11_  =") << at(20, "L.UUUU..L", u'.') << at(23, "12");
        QTest::newRow("7/12: the longer denominator reaches left")
            << qint64(0) << 5 << "_7_  ="
            << "7"
            << "12" << at(5, " _7_  =") << at(5, "LUUU..L", u'.') << at(6, "12");
        QTest::newRow("three-digit numerator: under its middle digit")
            << qint64(0) << 5 << "_100_  ="
            << "100"
            << "7" << at(5, " _100_  =") << at(5, "LUUUUU..L", u'.') << at(8, "7");
        QTest::newRow("two-digit whole number, both digits lowered")
            << qint64(12) << 3 << "_5_ x"
            << "5"
            << "9" << at(3, "12 _5_ x") << at(3, "LL.UUU.L", u'.') << at(7, "9");
        QTest::newRow("three-digit whole number and denominator")
            << qint64(100) << 1 << "_99_ \u00F7"
            << "99"
            << "100" << at(1, "100 _99_ \u00F7") << at(1, "LLL.UUUU.L", u'.') << at(5, "100");
        QTest::newRow("no underscores: no bar, lead and last lowered")
            << qint64(0) << 1 << " ="
            << ""
            << "" << at(1, "  =") << at(1, "L.L", u'.') << at(1, "");
        QTest::newRow("a blank to fill in: the denominator ends under it")
            << qint64(0) << 10 << "___  ="
            << "_"
            << "8" << at(10, " ___  =") << at(10, "LUUU..L", u'.') << at(12, "8");
    }

    void placesAsWorkedExamples()
    {
        QFETCH(qint64, whole);
        QFETCH(int, column);
        QFETCH(QString, body);
        QFETCH(QString, numerator);
        QFETCH(QString, denominator);
        QFETCH(QString, top);
        QFETCH(QString, flags);
        QFETCH(QString, bottom);

        auto canvas = std::make_unique<ProblemCanvas>();
        placeFractionLine(*canvas, Row, column, whole, body);
        placeDenominator(*canvas, Row, column, whole, numerator, denominator);

        QCOMPARE(rowText(*canvas, Row), top);
        QCOMPARE(flagRow(*canvas, Row), flags);
        QCOMPARE(rowText(*canvas, Row + 1), bottom);
        QCOMPARE(flagRow(*canvas, Row + 1), QString(Shown, u'.')); // the denominator gets no flags
        QCOMPARE(rowText(*canvas, Row - 1), QString(Shown, u' '));
    }

    void flagsStayWhenCellsAreWrittenAgain()
    {
        auto canvas = std::make_unique<ProblemCanvas>();
        placeFractionLine(*canvas, Row, 5, 0, QStringLiteral("_3_ +"));   // flags LUUU.L from column 5
        placeFractionLine(*canvas, Row, 3, 0, QStringLiteral("_12_  =")); // flags LUUUU..L from column 3

        QCOMPARE(rowText(*canvas, Row), at(3, " _12_  ="));
        // Column 5 was the lowered lead and is now the underlined "1"; column 8 keeps the underline of
        // the first bar under a blank of the second body.
        QCOMPARE(flagRow(*canvas, Row), at(3, "LUBUUU.L", u'.'));

        canvas->clearLowered();
        canvas->clearUnderlined();
        QCOMPARE(flagRow(*canvas, Row), QString(Shown, u'.'));
    }
};

QTEST_MAIN(TestFractionPlacement)
#include "tst_fractionplacement.moc"
