#include "WriteFaultScope.h"
#include "generation/WorksheetPage.h"

#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/Fonts.h"
#include "platform/Paper.h"
#include "platform/PdfExport.h"
#include "platform/rtf/RtfReader.h"

#include "SheetPages.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <utility>

using namespace tw;

Q_DECLARE_METATYPE(tw::Paper)

namespace {

struct Word {
    QString text;
    double x;
    double y;
    double height;
};

struct Page {
    double width;
    double height;
    QList<Word> words;
};

// The pages of a PDF with every word and its position in points, as poppler reads them.
QList<Page> readPdf(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Page> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty())
            pages.append({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        else if (!pages.isEmpty())
            pages.last().words.append({m.captured(6), m.captured(3).toDouble(), m.captured(4).toDouble(),
                                       m.captured(5).toDouble() - m.captured(4).toDouble()});
    }
    return pages;
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

const Word *findWord(const Page &page, const QString &text)
{
    for (const Word &word : page.words)
        if (word.text == text)
            return &word;
    return nullptr;
}

} // namespace

class TestPdfExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        setWorksheetPaper(Paper::Letter);
    }
    void cleanup() { setWorksheetPaper(Paper::Letter); }

    // The worksheet page on either paper: text starts at the margins, a quarter inch at the sides and half
    // an inch on top (no margin of Qt's own), and a worksheet line of 85 columns of 11-point Courier New
    // stays on one line.
    void layoutOnTheWorksheetPage_data()
    {
        QTest::addColumn<Paper>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("size"); // in points, upright
        QTest::newRow("Letter worksheet, portrait") << Paper::Letter << false << QSizeF(612, 792);
        QTest::newRow("Letter answer key, landscape") << Paper::Letter << true << QSizeF(612, 792);
        QTest::newRow("A4 worksheet, portrait") << Paper::A4 << false << QSizeF(595.28, 841.89);
        QTest::newRow("A4 answer key, landscape") << Paper::A4 << true << QSizeF(595.28, 841.89);
    }
    void layoutOnTheWorksheetPage()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QFETCH(Paper, paper);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, size);
        setWorksheetPaper(paper);
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontSize(11);
        doc.setBold(true);
        doc.insertText(u"first");
        doc.insertText(u"\n  1)  ");
        doc.setUnderline(true);
        doc.insertText(u"_3_");
        doc.setUnderline(false);
        doc.insertText(u"  ");
        doc.setBaselineOffset(-80);
        doc.insertText(u"+");
        doc.setBaselineOffset(0);
        doc.insertText(QString(58, u' ') + QStringLiteral("column78") + QString(7, u' ')); // columns 71 to 85

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        QString error;
        QVERIFY2(writePdf(*doc.document(), path,
                          worksheetPage(landscape ? QPageLayout::Landscape : QPageLayout::Portrait), &error),
                 qPrintable(error));

        const QList<Page> pages = readPdf(path);
        QCOMPARE(pages.size(), 1);
        const Page &page = pages.first();
        const QSizeF expected = landscape ? size.transposed() : size;
        QVERIFY2(qAbs(page.width - expected.width()) < 0.5 && qAbs(page.height - expected.height()) < 0.5,
                 qPrintable(QStringLiteral("page of %1 x %2").arg(page.width).arg(page.height)));
        const Word *first = findWord(page, QStringLiteral("first"));
        QVERIFY(first);
        QVERIFY2(qAbs(first->x - 18) < 1.5 && qAbs(first->y - 36) < 3,
                 qPrintable(QStringLiteral("first word at %1, %2").arg(first->x).arg(first->y)));
        const Word *label = findWord(page, QStringLiteral("1)"));
        const Word *end = findWord(page, QStringLiteral("column78"));
        QVERIFY(label && end);
        QVERIFY2(qAbs(end->y - label->y) < 1, "the 85-column line wrapped");
        QVERIFY(end->x > 400 && end->x < page.width - 18);
        const Word *plus = findWord(page, QStringLiteral("+"));
        QVERIFY(plus);
        QVERIFY2(plus->y > label->y + 2, "the lowered operator is not below the line's baseline");
    }

    // A long document goes onto several pages, each line whole on one of them and in order.
    void pagesBreakBetweenLines()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        RichTextDocument doc(RichTextDocument::AnswerKeyBase);
        const int lines = 150;
        for (int i = 1; i <= lines; ++i)
            doc.insertText(QStringLiteral("line%1 of the answers\n").arg(i));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("key.pdf"));
        QVERIFY(writePdf(*doc.document(), path, worksheetPage(QPageLayout::Landscape)));
        const QList<Page> pages = readPdf(path);
        QVERIFY(pages.size() >= 3);
        int expected = 1;
        for (const Page &page : pages) {
            double lastY = 0;
            for (const Word &word : page.words) {
                if (!word.text.startsWith(QLatin1String("line")))
                    continue;
                QCOMPARE(word.text, QStringLiteral("line%1").arg(expected++));
                QVERIFY(word.y > lastY && word.y > 30 && word.y < page.height - 36);
                lastY = word.y;
            }
        }
        QCOMPARE(expected, lines + 1);
    }

    // A document far longer than one of Qt's layouts reaches (past about 700 pages at the PDF's
    // resolution it never finished) prints whole: every line once, in order, and the pages full alike where
    // one layout of it gives way to the next; tables among the lines too, also where a layout starts.
    void documentsBeyondOneLayoutPrintWhole_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("tableEvery"); // a small table after every so many lines; 0: none
        QTest::addColumn<bool>("fixedLineHeight");
        QTest::newRow("lines") << 110000 << 0 << false;
        QTest::newRow("lines of a fixed height") << 60000 << 0 << true;
        QTest::newRow("lines and tables") << 40000 << 997 << false;
        QTest::newRow("a table after every line") << 6000 << 1 << false;
    }
    void documentsBeyondOneLayoutPrintWhole()
    {
        QFETCH(int, lines);
        QFETCH(int, tableEvery);
        QFETCH(bool, fixedLineHeight);
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        QTextBlockFormat paragraph;
        if (fixedLineHeight)
            paragraph.setLineHeight(40, QTextBlockFormat::FixedHeight);
        QTextCharFormat text;
        text.setFontFamilies({QStringLiteral("Liberation Serif")});
        text.setFontPointSize(fixedLineHeight ? 24 : 12);
        QTextCursor cursor(&doc);
        cursor.setBlockFormat(paragraph);
        cursor.setBlockCharFormat(text);
        QStringList expected;
        for (int i = 1; i <= lines; ++i) {
            if (i > 1)
                cursor.insertBlock(paragraph, text);
            cursor.insertText(QStringLiteral("line%1").arg(i), text);
            expected << QStringLiteral("line%1").arg(i);
            if (tableEvery > 0 && i % tableEvery == 0) {
                QTextTableFormat table;
                table.setBorder(1);
                QTextTable *inserted = cursor.insertTable(2, 2, table);
                for (int cell = 0; cell < 4; ++cell) {
                    QTextCursor in = inserted->cellAt(cell / 2, cell % 2).firstCursorPosition();
                    in.insertText(QStringLiteral("cell%1x%2").arg(i).arg(cell), text);
                    expected << QStringLiteral("cell%1x%2").arg(i).arg(cell);
                }
                cursor.movePosition(QTextCursor::End);
            }
        }

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.pdf"));
        QVERIFY(writePdf(doc, path, worksheetPage(QPageLayout::Portrait)));
        const QList<Page> pages = readPdf(path);
        QStringList printed;
        QMap<int, int> pagesOfLength; // lines on a page of lines only: how many pages hold that many
        for (qsizetype p = 0; p < pages.size(); ++p) {
            int count = 0;
            bool onlyLines = true;
            for (const Word &word : pages[p].words) {
                printed << word.text;
                ++count;
                onlyLines = onlyLines && word.text.startsWith(QLatin1String("line"));
            }
            if (onlyLines && p + 1 < pages.size())
                ++pagesOfLength[count];
        }
        QCOMPARE(printed.size(), expected.size());
        QCOMPARE(printed, expected);
        if (tableEvery == 0)
            QVERIFY2(pagesOfLength.size() == 1, "pages of lines alone hold different numbers of lines");
    }

    void picturesArePrinted()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        MemoryClipboard clipboard;
        clipboard.setPicture({image, {}});
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"before ");
        doc.pasteFromClipboard(clipboard);
        doc.insertText(u" after");

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.pdf"));
        QVERIFY(writePdf(*doc.document(), path, worksheetPage()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("/Subtype /Image"));
        const QList<Page> pages = readPdf(path);
        QCOMPARE(pages.size(), 1);
        const Word *before = findWord(pages.first(), QStringLiteral("before"));
        const Word *after = findWord(pages.first(), QStringLiteral("after"));
        QVERIFY(before && after);
        QVERIFY(after->x - before->x > 45); // the 60-pixel (45-point) picture stands between them
    }

    void unwritablePathFailsAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"text");
        QString error;
        QVERIFY(!writePdf(*doc.document(), dir.filePath(QStringLiteral("missing/sheet.pdf")), worksheetPage(),
                          &error));
        QVERIFY(!error.isEmpty());

        // A folder cannot be replaced by the file: the call fails and the folder stays.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.pdf")));
        error.clear();
        QVERIFY(!writePdf(*doc.document(), dir.filePath(QStringLiteral("taken.pdf")),
                          worksheetPage(QPageLayout::Portrait), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("taken.pdf"))).isDir());
    }

    // The PDF engine carries on after a failed write; the file it leaves must not count as written.
    void writeFaultKeepsTheOldFile_data() { addWriteFaultRows(); }

    void writeFaultKeepsTheOldFile()
    {
        QFETCH(WriteFaults, faults);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("%PDF-1.4 the old sheet");
        }
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        for (int line = 0; line < 200; ++line)
            doc.insertText(QStringLiteral("Line %1 of the worksheet\n").arg(line));
        QString error;
        {
            const WriteFaultScope scope(faults);
            QVERIFY(!writePdf(*doc.document(), path, worksheetPage(QPageLayout::Portrait), &error));
        }
        QCOMPARE(error, reason);
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("%PDF-1.4 the old sheet"));
        QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("sheet.pdf")});
    }

    // A word far longer than a line breaks anywhere on paper too (Qt's usual wrapping would take minutes
    // over it), and every letter is printed.
    void longUnbrokenRunPrintsWhole()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("word.pdf"));
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(QString(100'000, QLatin1Char('x')));
        QVERIFY(writePdf(*doc.document(), path, worksheetPage()));
        const QList<Page> pages = readPdf(path);
        QVERIFY(pages.size() > 1);
        qsizetype letters = 0;
        for (const Page &page : pages)
            for (const Word &word : page.words)
                letters += word.text.size();
        // A line cut by a page's edge is also in the text of the page it is drawn on.
        QVERIFY(letters >= 100'000);
    }

    // A worksheet row whose characters reach column 85 fits between the margins of Letter paper; on A4 its
    // characters are set 0.2 points closer, as the saved file asks word processors to set them. Either way it
    // stays on one line, with nothing cut off at the right.
    void fullWorksheetRowsDoNotWrap_data()
    {
        QTest::addColumn<Paper>("paper");
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<double>("scale"); // a column's width, relative to 11-point Courier's 6.6 points
        QTest::newRow("Letter") << Paper::Letter << 612.0 << 1.0;
        QTest::newRow("A4") << Paper::A4 << 595.28 << (6.6 - 0.2) / 6.6;
    }
    void fullWorksheetRowsDoNotWrap()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QFETCH(Paper, paper);
        QFETCH(double, pageWidth);
        QFETCH(double, scale);
        setWorksheetPaper(paper);
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontSize(11);
        doc.setBold(true);
        doc.insertText(QStringLiteral("  1)") + QString(73, u' ') + QStringLiteral("column85"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        QVERIFY(writePdf(*doc.document(), path, worksheetPage()));
        const QList<Page> pages = readPdf(path);
        QCOMPARE(pages.size(), 1);
        const Word *label = findWord(pages.first(), QStringLiteral("1)"));
        const Word *end = findWord(pages.first(), QStringLiteral("column85"));
        QVERIFY(label && end);
        QVERIFY2(qAbs(end->y - label->y) < 1, "the 85-column row wrapped");
        QVERIFY(qAbs(label->x - 18 - 2 * 6.6 * scale) < 0.5);
        QVERIFY(qAbs(end->x - 18 - 77 * 6.6 * scale) < 1);
        QVERIFY(end->x + 8 * 6.6 * scale < pageWidth - 18 + 0.5);
    }

    // A page never ends between the numerator line of stacked fractions (it has lowered characters) and
    // the denominator line under it.
    void numeratorLinesStayWithTheirDenominators()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontSize(11);
        const int bands = 60;
        for (int i = 1; i <= bands; ++i) {
            // Bands of varying height, so that the breaks of a plain layout fall everywhere.
            doc.insertText(QString(i % 5, u'\n') + QStringLiteral("top%1 ").arg(i));
            doc.setBaselineOffset(-80);
            doc.insertText(u"=");
            doc.setBaselineOffset(0);
            doc.insertText(QStringLiteral("\nbottom%1\n").arg(i));
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        QVERIFY(writePdf(*doc.document(), path, worksheetPage()));
        const QList<Page> pages = readPdf(path);
        QVERIFY(pages.size() >= 3);
        for (int i = 1; i <= bands; ++i) {
            int top = -1;
            int bottom = -1;
            for (qsizetype p = 0; p < pages.size(); ++p) {
                if (findWord(pages[p], QStringLiteral("top%1").arg(i)))
                    top = int(p);
                if (findWord(pages[p], QStringLiteral("bottom%1").arg(i)))
                    bottom = int(p);
            }
            QVERIFY(top >= 0);
            QVERIFY2(top == bottom, qPrintable(QStringLiteral("fraction %1 split across pages").arg(i)));
        }
    }

    // Bands of rows marked to keep with the next go onto one page whole, whatever their height and wherever
    // a plain layout would break; the blank rows between them may fall at a page's end.
    void bandsStayOnOnePage_data()
    {
        QTest::addColumn<Paper>("paper");
        QTest::newRow("Letter") << Paper::Letter;
        QTest::newRow("A4") << Paper::A4;
    }
    void bandsStayOnOnePage()
    {
        if (!havePdfToTextTool())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QFETCH(Paper, paper);
        setWorksheetPaper(paper);
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontSize(11);
        for (int band = 1; band <= 70; ++band) {
            doc.insertText(QString(1 + band % 3, u'\n'));
            const int rows = 2 + band % 4;
            for (int row = 1; row <= rows; ++row) {
                doc.insertText(QStringLiteral("band%1 row%2").arg(band).arg(row));
                doc.setKeepWithNext(row < rows);
                doc.insertText(u"\n");
            }
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bands.pdf"));
        QVERIFY(writePdf(*doc.document(), path, worksheetPage()));
        const QList<QStringList> pages = pageLines(path);
        QVERIFY(pages.size() >= 3);
        const QString problem = pageProblems(sheetLines(*doc.document()), pages);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The blank rows a worksheet ends with do not spill onto a sheet of paper of their own.
    void trailingBlankLinesMakeNoPage()
    {
        if (!havePdfToTextTool())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        for (int i = 1; i <= 50; ++i)
            doc.insertText(QStringLiteral("line%1\n").arg(i));
        doc.insertText(QString(40, u'\n') + QString(85, u' '));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("blank.pdf"));
        QVERIFY(writePdf(*doc.document(), path, worksheetPage()));
        QCOMPARE(pageLines(path).size(), 1);

        doc.setUnderline(true); // a blank to fill in shows
        doc.insertText(u"\n     ");
        QVERIFY(writePdf(*doc.document(), path, worksheetPage()));
        QCOMPARE(pageLines(path).size(), 2);
    }

    // A paragraph that asks for a new page starts one; a picture taller than a page is cut at the page's
    // height rather than holding up the pages after it.
    void pageBreaksAndTallPictures()
    {
        if (!havePdfToTextTool())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"before\nafter the break");
        QTextCursor cursor(doc.document()->lastBlock());
        QTextBlockFormat format = cursor.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
        doc.moveCaretToEnd();
        QImage tall(40, 2400, QImage::Format_RGB32); // 25 inches at 96 dpi
        tall.fill(Qt::blue);
        MemoryClipboard clipboard;
        clipboard.setPicture({tall, {}});
        doc.insertText(u"\n");
        doc.pasteFromClipboard(clipboard);
        doc.insertText(u"\nlast line");

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("breaks.pdf"));
        QVERIFY(writePdf(*doc.document(), path, worksheetPage()));
        const QList<QStringList> pages = pageLines(path);
        QVERIFY2(pages.size() >= 5, qPrintable(QString::number(pages.size())));
        QCOMPARE(pages[0], QStringList{QStringLiteral("before")});
        QCOMPARE(pages[1].value(0), QStringLiteral("after the break"));
        QCOMPARE(pages.last().value(0), QStringLiteral("last line"));
    }
    // An opened file prints where the screen shows it: indents and tab stops at their distance from the
    // margin (the printer's resolution used to shrink indents to a twelfth), a hanging indent's lines under
    // its own text, indents in table cells too.
    void openedFilesIndentAsOnScreen_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("from");    // the word whose left edge is zero, else the page's margin
        QTest::addColumn<double>("distance"); // points
        QTest::newRow("left indent") << QByteArray(R"(\pard\li2880 BBB\par)") << "BBB"
                                     << "" << 144.0;
        QTest::newRow("first-line indent") << QByteArray(R"(\pard\fi2880 CCC\par)") << "CCC"
                                           << "" << 144.0;
        QTest::newRow("tab stop") << QByteArray(R"(\pard\tx2880\tab DDD\par)") << "DDD"
                                  << "" << 144.0;
        const QByteArray hanging(R"(\pard\fi-720\li1440 Item\line Wrapped\par)");
        QTest::newRow("hanging indent, first line") << hanging << "Item"
                                                    << "" << 36.0;
        QTest::newRow("hanging indent, next line") << hanging << "Wrapped"
                                                   << "" << 72.0;
        QTest::newRow("indent in a table cell")
            << QByteArray(R"(\trowd\cellx6000\pard\intbl Plain\par\pard\intbl\li1440 Inset\cell\row)")
            << "Inset"
            << "Plain" << 72.0;
    }
    void openedFilesIndentAsOnScreen()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QFETCH(QByteArray, body);
        QFETCH(QString, word);
        QFETCH(QString, from);
        QFETCH(double, distance);
        QTextDocument document;
        QVERIFY(rtf::readRtf(R"({\rtf1\ansi{\fonttbl{\f0\froman Times New Roman;}}\f0\fs24 )" + body + "}",
                             document));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("indents.pdf"));
        QVERIFY(writePdf(document, path, worksheetPage()));
        const QList<Page> pages = readPdf(path);
        QCOMPARE(pages.size(), 1);
        const Word *found = findWord(pages.first(), word);
        QVERIFY(found);
        const Word *zero = from.isEmpty() ? nullptr : findWord(pages.first(), from);
        QVERIFY(from.isEmpty() || zero);
        const double x = found->x - (zero ? zero->x : 18.0);
        QVERIFY2(qAbs(x - distance) < 1.0, qPrintable(QStringLiteral("%1 at %2 pt").arg(word).arg(x)));
    }

    // Small capitals print as the screen shows them: capitals, the lower-case letters as smaller capitals
    // (they used to be a fraction of a point high).
    void smallCapitalsPrintAsOnScreen()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QTextDocument document;
        QVERIFY(
            rtf::readRtf(R"({\rtf1\ansi\fs24 {\scaps Small} Tall and {\scaps Caps Again}\par})", document));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("capitals.pdf"));
        QVERIFY(writePdf(document, path, worksheetPage()));
        const QList<Page> pages = readPdf(path);
        QCOMPARE(pages.size(), 1);
        for (const auto &[capital, small] : {std::pair{"S", "MALL"}, {"C", "APS"}, {"A", "GAIN"}}) {
            const Word *big = findWord(pages.first(), QLatin1String(capital));
            const Word *lower = findWord(pages.first(), QLatin1String(small));
            QVERIFY2(big && lower, capital);
            const double ratio = lower->height / big->height;
            QVERIFY2(ratio > 0.6 && ratio < 0.8, qPrintable(QStringLiteral("%1: %2").arg(small).arg(ratio)));
        }
    }
};

QTEST_MAIN(TestPdfExport)
#include "tst_pdfexport.moc"
