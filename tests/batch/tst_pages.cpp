// The pages the batch tool makes: the paper of the RTF and PDF files, and PDF pages that never end inside a
// band of problems.

#include "BatchTool.h"
#include "SheetPages.h"
#include "worksheet/PdfText.h"

#include "generation/RichTextDocument.h"
#include "platform/Fonts.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class TestPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tw::installFontSubstitutions(); }

    // --paper sets the page of every file of the run: the RTF's \paperw/\paperh, the worksheet's PDF
    // upright and the key's across, its RTF across too (\landscape), as it prints. A file converted keeps
    // the paper it was written for, whatever paper the machine would choose; --paper still overrides it.
    void paperOfTheFiles_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<QString>("rtfPage");
        QTest::addColumn<QString>("rtfKeyPage");
        QTest::addColumn<QString>("otherPaper"); // the machine's, as the locale gives it without a printer
        QTest::addColumn<QString>("otherLocale");
        QTest::newRow("a4") << "a4" << QSizeF(595.28, 841.89) << "\\paperw11906\\paperh16838"
                            << "\\paperw16838\\paperh11906"
                            << "letter"
                            << "en_US.UTF-8";
        QTest::newRow("Letter") << "Letter" << QSizeF(612, 792) << "\\paperw12240\\paperh15840"
                                << "\\paperw15840\\paperh12240"
                                << "a4"
                                << "de_DE.UTF-8";
    }
    void paperOfTheFiles()
    {
        QFETCH(QString, paper);
        QFETCH(QSizeF, points);
        QFETCH(QString, rtfPage);
        QFETCH(QString, rtfKeyPage);
        QFETCH(QString, otherPaper);
        QFETCH(QString, otherLocale);
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("sheet.rtf"));
        const QString key = dir.filePath(QStringLiteral("sheet(Answer Key).rtf"));
        const Run run = runTool({"--activity", "compare", "--count", "50", "--seed", "1", "--pdf", "--paper",
                                 paper, "--out", sheet});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(contentsOf(sheet).contains(rtfPage.toLatin1()));
        QVERIFY(!contentsOf(sheet).contains("\\landscape"));
        QVERIFY(contentsOf(key).contains(rtfKeyPage.toLatin1() + "\\margl"));
        QVERIFY(contentsOf(key).contains("\\landscape"));

        const auto near = [](const PdfPage &page, const QSizeF &size) {
            return qAbs(page.width - size.width()) < 0.5 && qAbs(page.height - size.height()) < 0.5;
        };
        const auto allNear = [&near](const QList<PdfPage> &pages, const QSizeF &size) {
            return !pages.isEmpty() && std::all_of(pages.begin(), pages.end(),
                                                   [&](const PdfPage &page) { return near(page, size); });
        };
        const QList<PdfPage> pages = readPdf(dir.filePath(QStringLiteral("sheet.pdf")));
        QVERIFY(pages.size() >= 2);
        QVERIFY(allNear(pages, points));
        const QList<PdfPage> keyPages = readPdf(dir.filePath(QStringLiteral("sheet(Answer Key).pdf")));
        QVERIFY(allNear(keyPages, points.transposed()));

        // A machine whose paper is the other one: no printer, the locale's paper.
        QProcessEnvironment elsewhere = QProcessEnvironment::systemEnvironment();
        elsewhere.insert(QStringLiteral("CUPS_SERVER"), dir.filePath(QStringLiteral("no-cups")));
        elsewhere.remove(QStringLiteral("LC_ALL"));
        elsewhere.insert(QStringLiteral("LC_PAPER"), otherLocale);
        elsewhere.insert(QStringLiteral("LANG"), otherLocale);
        const QString converted = dir.filePath(QStringLiteral("converted.pdf"));
        const QString convertedKey = dir.filePath(QStringLiteral("converted key.pdf"));
        const QString rewritten = dir.filePath(QStringLiteral("rewritten.rtf"));
        for (const auto &[from, to] :
             {std::pair{sheet, converted}, {key, convertedKey}, {sheet, rewritten}}) {
            const Run convert = runTool({"--convert", from, to}, elsewhere);
            QVERIFY2(convert.exitCode == 0, qPrintable(convert.err));
        }
        QVERIFY(allNear(readPdf(converted), points));
        QVERIFY(allNear(readPdf(convertedKey), points.transposed()));
        QVERIFY(contentsOf(rewritten).contains(rtfPage.toLatin1()));
        QCOMPARE(readPdf(converted).size(), pages.size());
        QCOMPARE(readPdf(convertedKey).size(), keyPages.size());

        // --paper says otherwise.
        const Run convert = runTool({"--convert", sheet, converted, "--paper", otherPaper});
        QVERIFY2(convert.exitCode == 0, qPrintable(convert.err));
        const QSizeF otherPoints =
            otherPaper == QLatin1String("letter") ? QSizeF(612, 792) : QSizeF(595.28, 841.89);
        QVERIFY(allNear(readPdf(converted), otherPoints));
    }

    // A fraction bar ("_6_") and a strip's answer blank ("___") are underscores that are also underlined;
    // each prints as one line, the same across its length, not as the underscores' line beside the
    // underline (which read like "=" and showed steps at the bar's ends).
    void barsPrintAsOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("bar"); // the words that are bars
        QTest::newRow("strips' answer blanks")
            << QStringList{"--activity", "strips-write", "--count", "4"} << "^___$";
        QTest::newRow("fraction bars") << QStringList{"--activity", "reducing", "--count", "8"} << "^_\\d+_$";
    }
    void barsPrintAsOneLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, bar);
        if (!havePdfToText() || !havePopplerTool("pdftoppm"))
            QSKIP("pdftotext and pdftoppm (poppler-utils) read the PDF back");
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("sheet.rtf"));
        const Run run =
            runTool(arguments + QStringList{"--seed", "2", "--paper", "a4", "--pdf", "--out", sheet});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));

        constexpr int Dpi = 300; // fine enough to part lines a point apart, within the image reader's limit
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-gray"),
                      QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                      QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
        const QImage page(dir.filePath(QStringLiteral("page.pgm")));
        QVERIFY(!page.isNull());
        const double scale = Dpi / 72.0;

        QProcess words;
        words.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                     QStringLiteral("1"), pdf, QStringLiteral("-")});
        QVERIFY(words.waitForFinished(30000));
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                           "yMax=\"([0-9.]+)\">([^<]*)</word>"));
        const QRegularExpression isBar(bar);
        int bars = 0;
        for (auto it = word.globalMatch(QString::fromUtf8(words.readAllStandardOutput())); it.hasNext();) {
            const auto m = it.next();
            if (!isBar.match(m.captured(5)).hasMatch())
                continue;
            ++bars;
            const double left = m.captured(1).toDouble();
            const double right = m.captured(3).toDouble();
            // The foot of the characters' box, where the line is: above it the numerator's digits, below it
            // the denominator's.
            const double top = m.captured(4).toDouble() - 3;
            const double bottom = m.captured(4).toDouble() + 1.5;
            // The dark runs down a column: across the bar, from its first character to its last, one run,
            // at the same height.
            std::optional<QPair<int, int>> line;
            for (const double x : {left + 1.5, (left + right) / 2, right - 1.5}) {
                QList<QPair<int, int>> runs;
                const int column = int(x * scale);
                for (int y = int(top * scale); y < int(bottom * scale) && y < page.height(); ++y) {
                    const bool dark = qGray(page.pixel(column, y)) < 128;
                    if (dark && (runs.isEmpty() || runs.last().second != y - 1))
                        runs.append({y, y});
                    else if (dark)
                        runs.last().second = y;
                }
                QVERIFY2(
                    runs.size() == 1,
                    qPrintable(
                        QStringLiteral("%1 at %2 pt: %3 lines").arg(m.captured(5)).arg(x).arg(runs.size())));
                if (line)
                    QVERIFY2(qAbs(runs.first().first - line->first) <= 1 &&
                                 qAbs(runs.first().second - line->second) <= 1,
                             qPrintable(QStringLiteral("%1: a step at %2 pt").arg(m.captured(5)).arg(x)));
                line = runs.first();
            }
        }
        QVERIFY(bars >= 4);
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

    // The largest sheet, 32,767 problems of two mixed numbers on about 1,900 pages, makes its PDF, every
    // row whole and no band cut: such heights once ran Qt's layout past what it reaches, and the PDF never
    // came.
    void largestSheetMakesItsPdf()
    {
        if (!havePdfToTextTool())
            QSKIP("pdftotext (poppler-utils) reads the PDF back");
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("sheet.rtf"));
        QProcess process;
        process.start(QStringLiteral(TW_BATCH_EXE),
                      {"--activity", "multiply", "--improper", "--whole-numbers", "--numerators", "0-100",
                       "--denominators", "1-100", "--count", "32767", "--seed", "1", "--pdf", "--out",
                       sheet});
        QVERIFY(process.waitForFinished(600000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

        tw::RichTextDocument document(tw::RichTextDocument::WorksheetBase);
        QVERIFY(document.loadRtf(sheet));
        const QList<QStringList> pages = pageLines(dir.filePath(QStringLiteral("sheet.pdf")));
        QVERIFY(pages.size() > 1800);
        const QString problem = pageProblems(sheetLines(*document.document()), pages);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
