// Printing through a real print system: the worksheet window's File > Print sends the worksheet and its
// answer key to a CUPS queue of printer-driver-cups-pdf, and the PDFs that queue makes are read back.

#include "ExternalPrograms.h"
#include "PdfText.h"
#include "WorksheetFixture.h"
#include "generation/WorksheetPage.h"

#include "platform/Paper.h"
#include "platform/PdfExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <optional>

using namespace tw;

namespace {

// A queue that has a job must turn it into a PDF well within this; one that takes longer is not delivering.
constexpr int JobWaitMs = 20000;

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A queue whose device is cups-pdf, on a running scheduler.
QString cupsPdfQueue()
{
    if (QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty() ||
        !output(QStringLiteral("lpstat"), {QStringLiteral("-r")}).contains(QLatin1String("is running")))
        return {};
    static const QRegularExpression device(QStringLiteral("^device for ([^:]+): cups-pdf:"),
                                           QRegularExpression::MultilineOption);
    return device.match(output(QStringLiteral("lpstat"), {QStringLiteral("-v")})).captured(1);
}

// Where cups-pdf puts the files of this user's jobs: its "Out" setting.
QString cupsPdfFolder()
{
    QFile config(QStringLiteral("/etc/cups/cups-pdf.conf"));
    QString folder = QStringLiteral("/var/spool/cups-pdf/${USER}");
    if (config.open(QIODevice::ReadOnly)) {
        for (const QByteArray &raw : config.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1String("Out ")))
                folder = line.mid(4).trimmed();
        }
    }
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QDir::home().dirName();
    folder.replace(QLatin1String("${HOME}"), QDir::homePath());
    folder.replace(QLatin1String("${USER}"), user);
    return folder;
}

// The PDF cups-pdf made of the job with this title, once it is complete.
std::optional<QString> waitForJob(const QString &folder, const QString &title, const QString &notTitle)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < JobWaitMs) {
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QFileInfo &file : files) {
            if (!file.fileName().contains(title) ||
                (!notTitle.isEmpty() && file.fileName().contains(notTitle)))
                continue;
            if (!readPdf(file.filePath()).isEmpty()) // written to the end
                return file.filePath();
        }
        QTest::qWait(250);
    }
    return std::nullopt;
}

struct PrintedPage {
    QSizeF size;        // points
    int characters = 0; // drawn glyphs, whatever letters they stand for
    int across = 0;     // words written along the page
    int down = 0;       // and glyphs turned on it (landscape on upright paper)
};

QList<PrintedPage> printedPages(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.]+)\" "
                       "yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PrintedPage> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble())});
            continue;
        }
        if (pages.isEmpty())
            continue;
        PrintedPage &page = pages.last();
        const QString word = m.captured(7)
                                 .replace(QLatin1String("&amp;"), QLatin1String("&"))
                                 .replace(QLatin1String("&lt;"), QLatin1String("<"))
                                 .replace(QLatin1String("&gt;"), QLatin1String(">"));
        page.characters += int(word.toUcs4().size());
        // Words along the page are wider than high; poppler gives glyphs turned on the page a box without
        // width.
        const double width = m.captured(5).toDouble() - m.captured(3).toDouble();
        const double height = m.captured(6).toDouble() - m.captured(4).toDouble();
        if (word.size() >= 3 && width > height)
            ++page.across;
        else if (height > 0 && width < height / 100)
            ++page.down;
    }
    return pages;
}

} // namespace

class TestCupsPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_queue = cupsPdfQueue();
        if (m_queue.isEmpty())
            TW_SKIP_WITHOUT("no CUPS scheduler with a cups-pdf queue is running (packages cups, "
                            "printer-driver-cups-pdf)");
        if (!havePdfToText())
            TW_SKIP_WITHOUT("pdftotext (poppler-utils) reads the printed pages");
        // A queue can be there and deliver nothing (a stopped scheduler's backlog, a driver without its
        // output folder): a one-page job of its own shows whether jobs really come out.
        QTemporaryDir dir;
        const QString probe = dir.filePath(QStringLiteral("probe.pdf"));
        QTextDocument page;
        page.setPlainText(QStringLiteral("Tallyworks print check"));
        QVERIFY(writePdf(page, probe, worksheetPage(QPageLayout::Portrait)));
        const QString title = QStringLiteral("CupsProbe%1x%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
        output(QStringLiteral("lp"), {QStringLiteral("-d"), m_queue, QStringLiteral("-t"), title, probe});
        const std::optional<QString> delivered = waitForJob(cupsPdfFolder(), title, {});
        if (!delivered)
            TW_SKIP_WITHOUT("the print queue delivered no job within 20 seconds");
        QFile::remove(*delivered);
    }

    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    // File > Print with the queue chosen both times: the worksheet prints upright with every band of
    // problems on one page, the key prints across, and both carry their text.
    void worksheetAndKeyReachTheQueue()
    {
        setWorksheetPaper(Paper::A4);
        // The job title names the files cups-pdf writes; a title of its own finds this run's files.
        const QString title = QStringLiteral("CupsCheck%1x%2")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
        QuizForm *form = f->generate(60, title);
        QVERIFY(form);

        const auto queuePrinter = [this] {
            auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
            printer->setPrinterName(m_queue);
            printer->setPageSize(pageSizeOf(Paper::A4));
            return printer;
        };
        f->dialogs.answerNextPrint(Dialogs::PrintChoice{queuePrinter(), false});
        f->dialogs.answerNextMessage(Dialogs::Answer::Yes);
        f->dialogs.answerNextPrint(Dialogs::PrintChoice{queuePrinter(), false});
        f->trigger(QStringLiteral("PR"));
        QCOMPARE(f->dialogs.messages().last().text,
                 QStringLiteral("This activity has been sent to your printer."));

        const QString folder = cupsPdfFolder();
        const std::optional<QString> sheetPdf = waitForJob(folder, title, QStringLiteral("Answer"));
        QVERIFY2(sheetPdf, qPrintable(QStringLiteral("no PDF of the worksheet appeared in ") + folder));
        const std::optional<QString> keyPdf = waitForJob(folder, title + QStringLiteral("_Answer"), {});
        QVERIFY2(keyPdf, qPrintable(QStringLiteral("no PDF of the answer key appeared in ") + folder));

        // The queue turns the job into PostScript and back into PDF, which keeps every glyph where it was
        // but not which letter it is: the pages are compared with the program's own PDF of the same
        // document on the same page (this queue's A4 has no unprintable margin), page by page.
        QTemporaryDir dir;
        const QString ownSheet = dir.filePath(QStringLiteral("sheet.pdf"));
        const QString ownKey = dir.filePath(QStringLiteral("key.pdf"));
        QVERIFY(writePdf(*form->quizBox().document(), ownSheet, worksheetPage(QPageLayout::Portrait)));
        QVERIFY(writePdf(*form->answerBox().document(), ownKey, worksheetPage(QPageLayout::Landscape)));

        const QList<PrintedPage> sheet = printedPages(*sheetPdf);
        const QList<PrintedPage> ownSheetPages = printedPages(ownSheet);
        QVERIFY(ownSheetPages.size() >= 2); // 60 problems
        QCOMPARE(sheet.size(), ownSheetPages.size());
        for (qsizetype p = 0; p < sheet.size(); ++p) {
            QVERIFY(sheet[p].size.height() > sheet[p].size.width());
            QVERIFY(sheet[p].across > sheet[p].down); // text runs along the short side: upright
            QVERIFY2(qAbs(sheet[p].characters - ownSheetPages[p].characters) <=
                         2 + ownSheetPages[p].characters / 100,
                     qPrintable(QStringLiteral("page %1: %2 characters printed, %3 in the PDF")
                                    .arg(p + 1)
                                    .arg(sheet[p].characters)
                                    .arg(ownSheetPages[p].characters)));
        }

        const QList<PrintedPage> key = printedPages(*keyPdf);
        const QList<PrintedPage> ownKeyPages = printedPages(ownKey);
        QCOMPARE(key.size(), ownKeyPages.size());
        for (qsizetype p = 0; p < key.size(); ++p) {
            // Landscape: the text runs along the long side of the paper, whichever way the paper is given.
            const bool pageAcross = key[p].size.width() > key[p].size.height();
            QVERIFY2(pageAcross ? key[p].across > key[p].down : key[p].down > key[p].across,
                     qPrintable(QStringLiteral("key page %1 is not landscape").arg(p + 1)));
            QVERIFY(qAbs(key[p].characters - ownKeyPages[p].characters) <=
                    2 + ownKeyPages[p].characters / 100);
        }
        QVERIFY(key.first().characters > 100);

        QFile::remove(*sheetPdf);
        QFile::remove(*keyPdf);
    }

private:
    std::optional<WorksheetFixture> f;
    QString m_queue;
};

QTEST_MAIN(TestCupsPrint)
#include "tst_cupsprint.moc"
