#include "platform/DocumentPrinting.h"
#include "platform/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace tw;

namespace {

// A document of `count` one-line paragraphs; those whose number `lowered` accepts hold a lowered "+".
template <typename Pred> void fill(QTextDocument &document, int count, Pred lowered)
{
    QTextCursor cursor(&document);
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            cursor.insertBlock();
        QTextCharFormat plain;
        cursor.insertText(QStringLiteral("line %1 ").arg(k), plain);
        if (lowered(k)) {
            QTextCharFormat down;
            setBaselineTwips(down, -80);
            cursor.insertText(QStringLiteral("+"), down);
        }
    }
    document.setTextWidth(400);
    document.documentLayout()->documentSize();
}

double top(const QTextDocument &document, int block)
{
    const QTextBlock b = document.findBlockByNumber(block);
    return b.layout()->position().y() + b.layout()->lineAt(0).y();
}

int blockAt(const QTextDocument &document, double y)
{
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        if (qAbs(top(document, b.blockNumber()) - y) < 0.01)
            return b.blockNumber();
    return -1;
}

} // namespace

class TestDocumentPrinting : public QObject {
    Q_OBJECT

private slots:
    void numeratorLinesStayWithTheLineBelow()
    {
        // Bands of three lines: blank, numerators (lowered operators), denominators.
        QTextDocument document;
        fill(document, 30, [](int k) { return k % 3 == 1; });
        const double lineHeight = top(document, 1) - top(document, 0);
        // Five lines a page: the first page would end with the numerator line 4.
        const std::vector<double> tops = pageTops(document, 5.5 * lineHeight);
        QCOMPARE(blockAt(document, tops[1]), 4);
        for (std::size_t page = 1; page + 1 < tops.size(); ++page) {
            const int first = blockAt(document, tops[page]);
            QVERIFY(first > 0);
            QVERIFY2(first % 3 != 2,
                     qPrintable(QStringLiteral("page %1 starts under its numerators").arg(page)));
            QVERIFY(tops[page + 1] - tops[page] <= 5.5 * lineHeight);
        }
        QCOMPARE(tops.back(), top(document, 29) + lineHeight);
    }

    void aPageOfLoweredLinesStillBreaks()
    {
        QTextDocument document;
        fill(document, 20, [](int) { return true; });
        const double lineHeight = top(document, 1) - top(document, 0);
        const std::vector<double> tops = pageTops(document, 4.5 * lineHeight);
        QCOMPARE(tops.size(), std::size_t(6)); // five pages of four lines, then the end
        for (std::size_t page = 0; page + 1 < tops.size(); ++page)
            QVERIFY(tops[page + 1] - tops[page] <= 4.5 * lineHeight);
    }

    void paragraphsAskingForANewPageStartOne()
    {
        QTextDocument document;
        fill(document, 10, [](int) { return false; });
        QTextCursor cursor(document.findBlockByNumber(3));
        QTextBlockFormat format;
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.mergeBlockFormat(format);
        document.documentLayout()->documentSize();
        const double lineHeight = top(document, 1) - top(document, 0);
        const std::vector<double> tops = pageTops(document, 100 * lineHeight);
        QCOMPARE(tops.size(), std::size_t(3));
        QCOMPARE(blockAt(document, tops[1]), 3);
    }
};

QTEST_MAIN(TestDocumentPrinting)
#include "tst_documentprinting.moc"
