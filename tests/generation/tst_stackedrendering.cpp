// How a stacked fraction's numerator line is drawn: lowered blanks must not pull the fraction bar down.

#include "generation/RichTextDocument.h"
#include "platform/Fonts.h"
#include "platform/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace tw;

namespace {

constexpr double Scale = 4;

struct Piece {
    QString text;
    bool underlined;
    bool lowered;
};

void write(RichTextDocument &doc, const QList<Piece> &pieces)
{
    doc.setFontName(QStringLiteral("Courier New"));
    doc.setFontSize(11);
    doc.setBold(true);
    for (const Piece &piece : pieces) {
        doc.setUnderline(piece.underlined);
        doc.setBaselineOffset(piece.lowered ? -80 : 0);
        doc.insertText(piece.text);
    }
}

// The lowest dark pixel row under the character at `position` of the first line: its underline.
int underlineRow(const RichTextDocument &doc, int position)
{
    QTextDocument *document = doc.document();
    const QSizeF size = document->documentLayout()->documentSize();
    QImage image(int(size.width() * Scale) + 4, int(size.height() * Scale) + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(Scale, Scale);
    document->drawContents(&painter);
    painter.end();

    const QTextBlock block = document->begin();
    const QTextLine line = block.layout()->lineAt(0);
    const int left = int(line.cursorToX(position) * Scale) + 2;
    const int right = int(line.cursorToX(position + 1) * Scale) - 2;
    int lowest = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < right; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                lowest = y;
    return lowest;
}

} // namespace

Q_DECLARE_METATYPE(Piece)

class TestStackedRendering : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void loweredBlankKeepsTheBarInPlace_data()
    {
        QTest::addColumn<QList<Piece>>("pieces");
        QTest::addColumn<int>("digit"); // position of a numerator digit
        // Reducing fractions write " =" over the closing underscore of a three-digit numerator: the blank
        // is underlined and lowered.
        QTest::newRow("blank after the numerator")
            << QList<Piece>{{"_100", true, false}, {" ", true, true}, {"=", false, true}} << 1;
        QTest::newRow("blank and lowered operator")
            << QList<Piece>{{" ", false, true}, {"_7_", true, false}, {" ", true, true}, {"+", false, true}}
            << 2;
    }

    void loweredBlankKeepsTheBarInPlace()
    {
        QFETCH(QList<Piece>, pieces);
        QFETCH(int, digit);
        RichTextDocument drawn(RichTextDocument::WorksheetBase);
        write(drawn, pieces);

        // The same line with every underlined blank as an ordinary underscore on the baseline.
        QList<Piece> plain = pieces;
        for (Piece &piece : plain)
            if (piece.underlined && piece.lowered) {
                piece.text = QStringLiteral("_");
                piece.lowered = false;
            }
        RichTextDocument reference(RichTextDocument::WorksheetBase);
        write(reference, plain);

        const int expected = underlineRow(reference, digit);
        QVERIFY(expected > 0);
        QVERIFY(qAbs(underlineRow(drawn, digit) - expected) <= 1);
    }

    void blanksKeepTheirExactOffset()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        write(doc, {{"_100", true, false}, {" ", true, true}, {"=", false, true}});
        doc.setSelectionStart(4);
        doc.setSelectionLength(1);
        QCOMPARE(doc.baselineOffset(), std::optional<int>(-80));

        // Formatting a selection keeps the blank on the baseline and the "=" lowered.
        doc.setSelectionStart(0);
        doc.setSelectionLength(6);
        doc.setFontSize(14);
        QCOMPARE(doc.selectedText(), QStringLiteral("_100 ="));
        QTextCursor probe(doc.document());
        probe.setPosition(5);
        QVERIFY(!probe.charFormat().hasProperty(QTextFormat::TextBaselineOffset));
        QCOMPARE(baselineTwips(probe.charFormat()), -80);
        probe.setPosition(6);
        QVERIFY(probe.charFormat().baselineOffset() < 0);
        QCOMPARE(baselineTwips(probe.charFormat()), -80);
    }
};

QTEST_MAIN(TestStackedRendering)
#include "tst_stackedrendering.moc"
