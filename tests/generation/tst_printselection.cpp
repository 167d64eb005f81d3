#include "generation/WorksheetPage.h"
#include "worksheet/PdfText.h"

#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/Fonts.h"
#include "platform/PdfExport.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace {

// A worksheet-like document: a centred heading, a bold line with a picture in it, a left-aligned line.
void writeSheet(RichTextDocument &doc)
{
    doc.setAlignment(TextAlignment::Center);
    doc.setFontName(QStringLiteral("Times New Roman"));
    doc.setFontSize(18);
    doc.insertText(u"Heading Line\n");
    doc.setFontSize(11);
    doc.setBold(true);
    doc.insertText(u"Picture ");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    MemoryClipboard clipboard;
    clipboard.setPicture({picture, {}});
    doc.pasteFromClipboard(clipboard);
    doc.insertText(u" here\n");
    doc.setAlignment(TextAlignment::Left);
    doc.setBold(false);
    doc.insertText(u"Last words");
}

int imageCount(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!process.waitForFinished(30000))
        return -1;
    return int(QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size()) - 2;
}

} // namespace

class TestPrintSelection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        if (!havePdfToText() || !havePopplerTool("pdfimages"))
            QSKIP("poppler-utils (pdftotext, pdfimages) are needed to read the printed pages");
    }

    void printsTheSelectionOrEverything_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<int>("pictures");
        QTest::newRow("caret: everything")
            << 5 << 0 << QStringList{"Heading", "Line", "Picture", "here", "Last", "words"} << 1;
        QTest::newRow("inside the heading") << 8 << 4 << QStringList{"Line"} << 0;
        QTest::newRow("across the picture") << 13 << 14 << QStringList{"Picture", "here"} << 1;
        QTest::newRow("last line") << 28 << 4 << QStringList{"Last"} << 0;
    }

    void printsTheSelectionOrEverything()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QStringList, printed);
        QFETCH(int, pictures);
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        writeSheet(doc);
        doc.setSelectionStart(start);
        doc.setSelectionLength(length);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        {
            QPdfWriter writer(path);
            writer.setPageLayout(pageLayoutOf(worksheetPage()));
            QString error;
            QVERIFY2(doc.printSelection(writer, &error), qPrintable(error));
        }
        const QList<PdfPage> pages = readPdf(path);
        QCOMPARE(pages.size(), 1);
        QStringList words = pages[0].words;
        words.sort();
        printed.sort();
        QCOMPARE(words, printed);
        QCOMPARE(imageCount(path), pictures);
        // The selection keeps its paragraph's alignment: "Line" is still centred on the page.
        if (words == QStringList{"Line"})
            QVERIFY(pages[0].lefts[0] > pages[0].width / 2 - 40);
        // Printing changes neither the document nor its selection.
        QCOMPARE(doc.selectionStart(), start);
        QCOMPARE(doc.selectionLength(), length);
        QCOMPARE(doc.text(), QStringLiteral("Heading Line\r\nPicture  here\r\nLast words"));
    }
};

QTEST_MAIN(TestPrintSelection)
#include "tst_printselection.moc"
