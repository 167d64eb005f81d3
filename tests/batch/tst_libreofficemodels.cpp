// The fraction models as a word processor and as this program print them: LibreOffice converts saved RTF
// files to PDF, and its pages must show the same shading as the program's own PDF of the same files, part
// by part (each model alone on a page, every part's inside looked at in both renderings), and the same
// amount of shading over whole sheets; the number lines' points and labels stand where they should; rows of
// two models one above the other stay on one page; and the program's PDF keeps the models' edges sharp at
// eight times their size.

#include "BatchTool.h"
#include "ExternalPrograms.h"
#include "MetafileShapes.h"
#include "SheetPages.h"

#include "generation/FractionModels.h"
#include "generation/RichTextDocument.h"
#include "generation/WorksheetPage.h"
#include "platform/Fonts.h"
#include "platform/PdfExport.h"

#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <numbers>

using namespace tw;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int Dpi = 150;

// One model alone in a document, and where the inside of each of its parts lies (in its twips) with
// whether it is shaded.
struct Probe {
    QPointF at;
    bool shaded;
};
struct Single {
    QString name;
    models::Model model;
    std::vector<Probe> probes;
};

std::vector<Probe> circleProbes(int parts, int shaded)
{
    const double r = models::CircleSize.width() * 7.5;
    std::vector<Probe> probes;
    for (int k = 0; k < parts; ++k) {
        const double angle = 2 * Pi * (k + 0.5) / parts;
        probes.push_back({QPointF(r + 0.6 * r * std::sin(angle), r - 0.6 * r * std::cos(angle)), k < shaded});
    }
    return probes;
}

std::vector<Probe> barProbes(int parts, int shaded)
{
    const QSizeF size = QSizeF(models::BarSize) * 15;
    std::vector<Probe> probes;
    for (int k = 0; k < parts; ++k)
        probes.push_back({QPointF(size.width() * (k + 0.5) / parts, size.height() / 2), k < shaded});
    return probes;
}

std::vector<Probe> setProbes(int count, int shaded)
{
    const int columns = models::setColumns(count);
    const double cell = models::SetCell * 15.0;
    std::vector<Probe> probes;
    for (int i = 0; i < count; ++i)
        probes.push_back({QPointF((i % columns + 0.5) * cell, (i / columns + 0.55) * cell), i < shaded});
    return probes;
}

std::vector<Probe> areaProbes(int columns, int rows, int a, int c)
{
    const QSizeF size = QSizeF(models::AreaSize) * 15;
    std::vector<Probe> probes;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            probes.push_back({QPointF(size.width() * (i + 0.5) / columns, size.height() * (j + 0.5) / rows),
                              i < a || j < c});
    return probes;
}

QList<Single> singles()
{
    return {
        {"circle", models::circle(8, 3), circleProbes(8, 3)},
        {"circle19", models::circle(19, 11), circleProbes(19, 11)},
        {"bar", models::bar(7, 4), barProbes(7, 4)},
        {"stars", models::set(9, 5, models::SetObject::Stars), setProbes(9, 5)},
        {"dots", models::set(4, 1, models::SetObject::Dots), setProbes(4, 1)},
        {"area", models::area(4, 3, 3, 2), areaProbes(4, 3, 3, 2)},
        {"line", models::numberLine(3, 4, 9, QStringLiteral("9/4"), 560), {}},
    };
}

// The page of a PDF as a grey image; with `crop`, only that part of it (pixels at the resolution).
QImage pageImage(const QString &pdf, int page, int dpi, const QString &stem, QRect crop = {})
{
    QStringList arguments{QStringLiteral("-r"),   QString::number(dpi),  QStringLiteral("-gray"),
                          QStringLiteral("-png"), QStringLiteral("-f"),  QString::number(page),
                          QStringLiteral("-l"),   QString::number(page), QStringLiteral("-singlefile")};
    if (!crop.isNull())
        arguments << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
                  << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
                  << QStringLiteral("-H") << QString::number(crop.height());
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), arguments << pdf << stem);
    process.waitForFinished(60000);
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

int pageCount(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(30000);
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// The smallest rectangle holding every dark pixel.
QRect inkBounds(const QImage &image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (line[x] < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where the drawing's lines and shapes reach, in its twips.
QRectF drawingBounds(const QByteArray &metafile)
{
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const MetafileShape &shape : readMetafile(metafile).shapes)
        if (shape.kind != MetafileShape::Kind::Text)
            for (const QPointF &p : shape.points) {
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
            }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Whether the inside of each part looks shaded in the rendering of a page that holds the model alone.
QList<bool> shadedParts(const QImage &page, const Single &single)
{
    const QRect ink = inkBounds(page);
    const QRectF drawn = drawingBounds(single.model.metafile);
    QList<bool> shaded;
    for (const Probe &probe : single.probes) {
        const QPointF at(ink.left() + (probe.at.x() - drawn.left()) * ink.width() / drawn.width(),
                         ink.top() + (probe.at.y() - drawn.top()) * ink.height() / drawn.height());
        int sum = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                sum += page.pixel(at.toPoint() + QPoint(dx, dy)) & 0xff;
        shaded << (sum / 25 < 235);
    }
    return shaded;
}

// The pixels of a page in the grey tone of shading (neither paper, nor black lines and text).
qint64 greyPixels(const QImage &page)
{
    qint64 count = 0;
    for (int y = 0; y < page.height(); ++y) {
        const uchar *line = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            count += line[x] >= 170 && line[x] <= 215;
    }
    return count;
}

QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

} // namespace

class TestLibreOfficeModels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        const QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (program.isEmpty())
            TW_SKIP_WITHOUT("LibreOffice (soffice, package libreoffice-writer-nogui) is not installed");
        if (!havePdfToTextTool() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            TW_SKIP_WITHOUT("poppler-utils (pdftoppm, pdftotext) read the PDFs back");
        QVERIFY(m_dir.isValid());
        setWorksheetPaper(Paper::A4);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("lo")));

        QStringList files;
        for (const Single &single : singles()) {
            RichTextDocument document(RichTextDocument::WorksheetBase);
            QVERIFY(document.insertPicture(single.model.data()));
            const QString rtf = m_dir.filePath(single.name + QStringLiteral(".rtf"));
            QVERIFY(document.saveRtf(rtf));
            files << rtf;
            // The program's own PDF, of the file as it reads it back.
            RichTextDocument read(RichTextDocument::WorksheetBase);
            QVERIFY(read.loadRtf(rtf));
            QVERIFY(writePdf(*read.document(), m_dir.filePath(single.name + QStringLiteral(".pdf")),
                             worksheetPage()));
        }
        for (const auto &[name, arguments] : sheetRuns()) {
            const QString rtf = m_dir.filePath(name + QStringLiteral(".rtf"));
            const Run run = runTool(arguments + QStringList{"--paper", "a4", "--pdf", "--out", rtf});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            files << rtf << m_dir.filePath(name + QStringLiteral("(Answer Key).rtf"));
        }

        QProcess soffice;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // LibreOffice's own Qt plugins must not see it
        soffice.setProcessEnvironment(environment);
        soffice.start(
            program,
            QStringList{QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                        QStringLiteral("--outdir"), m_dir.filePath(QStringLiteral("lo"))} +
                files);
        QVERIFY2(soffice.waitForFinished(240000),
                 "LibreOffice did not finish converting within four minutes");
        QVERIFY2(soffice.exitCode() == 0, soffice.readAllStandardError().constData());
    }

    // Each part of each model shaded, or not, alike in both renderings and as the numbers say.
    void sameShadingPartByPart_data()
    {
        QTest::addColumn<int>("index");
        const QList<Single> all = singles();
        for (qsizetype i = 0; i < all.size(); ++i)
            if (!all[i].probes.empty())
                QTest::newRow(qPrintable(all[i].name)) << int(i);
    }
    void sameShadingPartByPart()
    {
        QFETCH(int, index);
        const Single single = singles()[index];
        QList<bool> expected;
        for (const Probe &probe : single.probes)
            expected << probe.shaded;
        const QImage ours = pageImage(m_dir.filePath(single.name + QStringLiteral(".pdf")), 1, Dpi,
                                      m_dir.filePath(single.name + QStringLiteral("-ours")));
        const QImage theirs =
            pageImage(m_dir.filePath(QStringLiteral("lo/") + single.name + QStringLiteral(".pdf")), 1, Dpi,
                      m_dir.filePath(single.name + QStringLiteral("-lo")));
        QVERIFY(!ours.isNull() && !theirs.isNull());
        QCOMPARE(shadedParts(ours, single), expected);
        QCOMPARE(shadedParts(theirs, single), expected);
        // Both the same size on the page, within a pixel at 150 dpi.
        const QRect a = inkBounds(ours);
        const QRect b = inkBounds(theirs);
        QVERIFY2(std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1,
                 qPrintable(QStringLiteral("%1x%2 and %3x%4")
                                .arg(a.width())
                                .arg(a.height())
                                .arg(b.width())
                                .arg(b.height())));
    }

    // The number line's labels are text in both, and its point stands at 9/4 of its 0 to 3.
    void numberLinePointAndLabels()
    {
        for (const QString &pdf :
             {m_dir.filePath(QStringLiteral("line.pdf")), m_dir.filePath(QStringLiteral("lo/line.pdf"))}) {
            QCOMPARE(pdfText(pdf), QStringLiteral("0 1 2 3"));
            const QImage page = pageImage(pdf, 1, Dpi, m_dir.filePath(QStringLiteral("line-page")));
            const QRect ink = inkBounds(page);
            const QRectF drawn = drawingBounds(singles().last().model.metafile);
            const double scale = ink.width() / drawn.width();
            const int y = qRound(ink.top() + (models::NumberLineY - drawn.top()) * scale);
            // The widest run of columns dark from above the line to below it: ticks are thin.
            int first = -1, last = -1;
            for (int x = ink.left(), start = -1; x <= ink.right() + 1; ++x) {
                int dark = 0;
                for (int dy = -3; dy <= 3 && x <= ink.right(); ++dy)
                    dark += (page.pixel(x, y + dy) & 0xff) < 100;
                if (dark == 7 && start < 0)
                    start = x;
                if (dark < 7 && start >= 0) {
                    if (x - start > last - first) {
                        first = start;
                        last = x - 1;
                    }
                    start = -1;
                }
            }
            // The line's ends, on its own row: 0 and 3.
            int zero = -1, three = -1;
            for (int x = ink.left(); x <= ink.right(); ++x)
                if ((page.pixel(x, y) & 0xff) < 100) {
                    zero = zero < 0 ? x : zero;
                    three = x;
                }
            const double expected = zero + (three - zero) * (9.0 / 4) / 3;
            QVERIFY2(
                first >= 0 && std::abs((first + last) / 2.0 - expected) < 0.5 * Dpi / 25.4,
                qPrintable(
                    QStringLiteral("%1 at %2 to %3, not %4").arg(pdf).arg(first).arg(last).arg(expected)));
        }
    }

    // Whole sheets and keys: the same amount of grey over all their pages in both renderings.
    void sameShadingOverSheets_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto &[name, arguments] : sheetRuns()) {
            QTest::newRow(qPrintable(name)) << name;
            QTest::newRow(qPrintable(name + QStringLiteral(" key"))) << name + QStringLiteral("(Answer Key)");
        }
    }
    void sameShadingOverSheets()
    {
        QFETCH(QString, name);
        const QString ours = m_dir.filePath(name + QStringLiteral(".pdf"));
        const QString theirs = m_dir.filePath(QStringLiteral("lo/") + name + QStringLiteral(".pdf"));
        const auto grey = [this](const QString &pdf) {
            qint64 total = 0;
            for (int page = 1, pages = pageCount(pdf); page <= pages; ++page)
                total += greyPixels(pageImage(pdf, page, 100, m_dir.filePath(QStringLiteral("sheet-page"))));
            return total;
        };
        const qint64 a = grey(ours);
        const qint64 b = grey(theirs);
        QVERIFY(a > 0 || name == u"shade-circles");
        QVERIFY2(std::abs(double(a - b)) <= 0.04 * std::max(a, b) + 50,
                 qPrintable(QStringLiteral("%1 grey pixels here, %2 in LibreOffice").arg(a).arg(b)));
    }

    // Two models one above the other stay on one page, in LibreOffice and in the program's PDF: no page
    // ends after a row's upper line ("3) 1/2 ..."), whose lower line ("= ____/4 ...") follows it.
    void stackedRowsStayTogether()
    {
        for (const QString &pdf :
             {m_dir.filePath(QStringLiteral("equal.pdf")), m_dir.filePath(QStringLiteral("lo/equal.pdf"))}) {
            const QList<QStringList> pages = pageLines(pdf);
            QVERIFY2(pages.size() >= 2, qPrintable(pdf));
            for (qsizetype p = 0; p < pages.size(); ++p) {
                QVERIFY(!pages[p].isEmpty());
                if (p + 1 < pages.size())
                    QVERIFY2(pages[p].last().startsWith(u'='), qPrintable(pages[p].last()));
                if (p > 0)
                    QVERIFY2(!pages[p].first().startsWith(u'='), qPrintable(pages[p].first()));
            }
        }
    }

    // At 800 % the program's printed edges stay sharp: across a bar's divider the grey goes from paper to
    // ink within a pixel or two, as a shape does, where a picture of 300 dots per inch would blur over
    // several.
    void edgesStaySharpMagnified()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("bar.pdf"));
        // The bar stands at the top left of the page, inside its margins.
        const QImage page =
            pageImage(pdf, 1, 96 * 8, m_dir.filePath(QStringLiteral("bar-zoomed")), QRect(0, 0, 2600, 1200));
        QVERIFY(!page.isNull());
        const QRect ink = inkBounds(page);
        const int y = ink.top() + ink.height() / 3;
        // The right part of the bar is white: look across the divider between its last two parts.
        const int x0 = ink.left() + ink.width() * 5 / 7 + ink.width() / 14;
        const int x1 = ink.left() + ink.width() * 6 / 7 + ink.width() / 14;
        int between = 0;
        int dark = 0;
        for (int x = x0; x < x1; ++x) {
            const int grey = page.pixel(x, y) & 0xff;
            between += grey > 60 && grey < 200;
            dark += grey <= 60;
        }
        QVERIFY2(dark >= 4,
                 qPrintable(QString::number(dark))); // the divider, a quarter millimetre at 768 dpi
        QVERIFY2(between <= 4, qPrintable(QString::number(between)));
    }

private:
    static QList<std::pair<QString, QStringList>> sheetRuns()
    {
        return {
            {"shade-circles", {"--activity", "model-shade", "--circles", "--count", "30", "--seed", "3"}},
            {"name-mixed", {"--activity", "model-name", "--count", "40", "--seed", "4"}},
            {"area-sheet", {"--activity", "area-model", "--count", "12", "--seed", "5"}},
            {"equal", {"--activity", "model-equivalent", "--count", "26", "--seed", "6"}},
            {"lines", {"--activity", "number-line", "--mixed-numbers", "--count", "20", "--seed", "7"}},
        };
    }

    QTemporaryDir m_dir;
};

QTEST_MAIN(TestLibreOfficeModels)
#include "tst_libreofficemodels.moc"
