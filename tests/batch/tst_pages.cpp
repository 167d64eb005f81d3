// The pages the batch tool makes: the paper of the RTF and PDF files, and PDF pages that never end inside a
// band of problems.

#include "BatchTool.h"
#include "SheetPages.h"
#include "worksheet/PdfText.h"

#include "generation/RichTextDocument.h"
#include "platform/Fonts.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tw::installFontSubstitutions(); }

    // --paper sets the page of every file of the run: the RTF's \paperw/\paperh, the worksheet's PDF
    // upright and the key's across.
    void paperOfTheFiles_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<QString>("rtfPage");
        QTest::newRow("a4") << "a4" << QSizeF(595.28, 841.89) << "\\paperw11906\\paperh16838";
        QTest::newRow("Letter") << "Letter" << QSizeF(612, 792) << "\\paperw12240\\paperh15840";
    }
    void paperOfTheFiles()
    {
        QFETCH(QString, paper);
        QFETCH(QSizeF, points);
        QFETCH(QString, rtfPage);
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("sheet.rtf"));
        const Run run = runTool({"--activity", "compare", "--count", "50", "--seed", "1", "--pdf", "--paper",
                                 paper, "--out", sheet});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(contentsOf(sheet).contains(rtfPage.toLatin1()));
        QVERIFY(
            contentsOf(dir.filePath(QStringLiteral("sheet(Answer Key).rtf"))).contains(rtfPage.toLatin1()));

        const auto near = [](const PdfPage &page, const QSizeF &size) {
            return qAbs(page.width - size.width()) < 0.5 && qAbs(page.height - size.height()) < 0.5;
        };
        const QList<PdfPage> pages = readPdf(dir.filePath(QStringLiteral("sheet.pdf")));
        QVERIFY(pages.size() >= 2);
        for (const PdfPage &page : pages)
            QVERIFY2(near(page, points),
                     qPrintable(QStringLiteral("%1 x %2").arg(page.width).arg(page.height)));
        const QList<PdfPage> key = readPdf(dir.filePath(QStringLiteral("sheet(Answer Key).pdf")));
        QVERIFY(!key.isEmpty());
        QVERIFY(near(key.first(), points.transposed()));

        const QString converted = dir.filePath(QStringLiteral("converted.pdf"));
        const Run convert = runTool({"--convert", sheet, converted, "--paper", paper});
        QVERIFY2(convert.exitCode == 0, qPrintable(convert.err));
        QVERIFY(near(readPdf(converted).first(), points));
    }

    void unknownPaperIsRefused()
    {
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("sheet.rtf"));
        const Run run = runTool({"--activity", "gcf", "--paper", "legal", "--out", sheet});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("--paper takes a4 or letter, not \"legal\".")),
                 qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(sheet));
    }

    // A page of the PDF never ends inside a band of problems, and every row is whole on its line, on both
    // papers: sheets whose plain layout cut problems across pages. The same for answer keys: a worked
    // answer stays on the page of its working, every row of a compact key is whole.
    void bandsStayTogether_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("file");
        const QStringList matching{"--activity", "matching", "--count", "20", "--seed", "1"};
        const QStringList compare{"--activity", "compare", "--count", "50", "--seed", "1"};
        const QStringList wholeNumbers{"--activity", "add", "--whole-numbers", "--count", "40",
                                       "--seed",     "3"};
        const QStringList widest{"--activity",
                                 "add",
                                 "--improper",
                                 "--whole-numbers",
                                 "--unlike-denominators",
                                 "--numerators",
                                 "10-99",
                                 "--denominators",
                                 "10-99",
                                 "--count",
                                 "25",
                                 "--seed",
                                 "1"};
        const QString sheet = QStringLiteral("sheet");
        const QString key = QStringLiteral("sheet(Answer Key)");
        const QStringList worked{"--worked"};
        for (const QString &paper : {QStringLiteral("letter"), QStringLiteral("a4")}) {
            QTest::addRow("matching 20, %s", qPrintable(paper)) << matching << paper << sheet;
            QTest::addRow("compare 50, %s", qPrintable(paper)) << compare << paper << sheet;
            QTest::addRow("add with whole numbers 40, %s", qPrintable(paper))
                << wholeNumbers << paper << sheet;
            QTest::addRow("widest add rows, %s", qPrintable(paper)) << widest << paper << sheet;
            QTest::addRow("worked key, widest add, %s", qPrintable(paper)) << widest + worked << paper << key;
            QTest::addRow("worked key, compare 50, %s", qPrintable(paper))
                << compare + QStringList{"--worked", "--whole-numbers"} << paper << key;
            QTest::addRow("compact and worked key, matching 20, %s", qPrintable(paper))
                << matching + QStringList{"--worked", "--compact-key", "--whole-numbers"} << paper << key;
        }
    }
    void bandsStayTogether()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, paper);
        QFETCH(QString, file);
        if (!havePdfToTextTool())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("sheet.rtf"));
        const Run run = runTool(arguments + QStringList{"--pdf", "--paper", paper, "--out", sheet});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));

        tw::RichTextDocument document(tw::RichTextDocument::WorksheetBase);
        QVERIFY(document.loadRtf(dir.filePath(file + QStringLiteral(".rtf"))));
        const QList<QStringList> pages = pageLines(dir.filePath(file + QStringLiteral(".pdf")));
        QVERIFY(pages.size() >= 2);
        const QString problem = pageProblems(sheetLines(*document.document()), pages);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The largest strips sheet, about 3,900 pages, makes its PDF, every row whole and no band cut: its
    // height once ran Qt's layout past what it reaches, and the PDF never came.
    void largestStripsSheetMakesItsPdf()
    {
        if (!havePdfToTextTool())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("sheet.rtf"));
        QProcess process;
        process.start(QStringLiteral(TW_BATCH_EXE), {"--activity", "strips-write", "--count", "32767",
                                                     "--seed", "1", "--pdf", "--out", sheet});
        QVERIFY(process.waitForFinished(600000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

        tw::RichTextDocument document(tw::RichTextDocument::WorksheetBase);
        QVERIFY(document.loadRtf(sheet));
        const QList<QStringList> pages = pageLines(dir.filePath(QStringLiteral("sheet.pdf")));
        QVERIFY(pages.size() > 3000);
        const QString problem = pageProblems(sheetLines(*document.document()), pages);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
