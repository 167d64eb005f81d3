// Saved worksheets in a real word processor: LibreOffice converts a handful of sheets to PDF, and every row
// must stay on one line, no page may end inside a band of problems, the pages must be the paper the file
// asks for, and the fraction strips must be drawn in the font the file names for "Terminal". The same for
// answer keys: a worked key's answers stay on one page with their working, a compact key's rows whole.

#include "BatchTool.h"
#include "ExternalPrograms.h"
#include "SheetPages.h"
#include "worksheet/PdfText.h"

#include "generation/RichTextDocument.h"
#include "platform/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

struct Sheet {
    QString name;
    QStringList arguments;
    QString paper;
    bool key = false; // the answer key is the file converted

    QString file(const QString &suffix) const
    {
        return name + (key ? QStringLiteral("(Answer Key)") : QString()) + suffix;
    }
};

QList<Sheet> sheets()
{
    const QString clipart = qEnvironmentVariable("TW_SOURCE_DIR") + QStringLiteral("/assets/images/pic1.jpg");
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
    return {
        {"widest-a4", widest, "a4"},
        {"widest-letter", widest, "letter"},
        {"compare-50", {"--activity", "compare", "--count", "50", "--seed", "1"}, "a4"},
        {"matching-20", {"--activity", "matching", "--count", "20", "--seed", "1"}, "letter"},
        {"whole-numbers-40", {"--activity", "add", "--whole-numbers", "--count", "40", "--seed", "3"}, "a4"},
        {"strips", {"--activity", "strips-write", "--count", "20", "--seed", "1"}, "letter"},
        {"clipart", {"--activity", "gcf", "--count", "30", "--seed", "2", "--clipart", clipart}, "a4"},
        {"worked-add",
         {"--activity", "add", "--whole-numbers", "--unlike-denominators", "--worked", "--count", "30",
          "--seed", "4"},
         "letter",
         true},
        {"worked-compare",
         {"--activity", "compare", "--whole-numbers", "--worked", "--count", "50", "--seed", "2"},
         "a4",
         true},
        {"compact-strips",
         {"--activity", "strips-color", "--compact-key", "--count", "60", "--seed", "3"},
         "letter",
         true},
    };
}

QString fontsOf(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdffonts"), {pdf});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestLibreOffice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        tw::installFontSubstitutions();
        const QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (program.isEmpty())
            TW_SKIP_WITHOUT("LibreOffice (soffice, package libreoffice-writer-nogui) is not installed");
        if (!havePdfToTextTool() || QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
            TW_SKIP_WITHOUT("poppler-utils (pdftotext, pdffonts) read LibreOffice's PDF back");
        QVERIFY(m_dir.isValid());

        QStringList files;
        for (const Sheet &sheet : sheets()) {
            const QString rtf = m_dir.filePath(sheet.name + QStringLiteral(".rtf"));
            const Run run = runTool(sheet.arguments + QStringList{"--paper", sheet.paper, "--out", rtf});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            files << m_dir.filePath(sheet.file(QStringLiteral(".rtf")));
        }

        // A system whose fontconfig gives "Terminal" a font without fitting box characters (the font
        // here has none at all): the font the file names as its alternative must be the one used.
        const QString fontConfig = m_dir.filePath(QStringLiteral("fonts.conf"));
        QFile config(fontConfig);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="family"><string>Terminal</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Liberation Serif</string></edit>
  </match>
</fontconfig>
)");
        config.close();

        QProcess soffice;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // LibreOffice's own Qt plugins must not see it
        soffice.setProcessEnvironment(environment);
        soffice.start(
            program,
            QStringList{QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                        QStringLiteral("--outdir"), m_dir.path()} +
                files);
        QVERIFY2(soffice.waitForFinished(240000),
                 "LibreOffice did not finish converting within four minutes");
        QVERIFY2(soffice.exitCode() == 0, soffice.readAllStandardError().constData());
    }

    void rowsWholeAndBandsTogether_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("paper");
        for (const Sheet &sheet : sheets())
            QTest::newRow(qPrintable(sheet.name)) << sheet.name << sheet.file({}) << sheet.paper;
    }
    void rowsWholeAndBandsTogether()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QString, paper);
        const QString pdf = m_dir.filePath(file + QStringLiteral(".pdf"));
        QVERIFY2(QFileInfo::exists(pdf), "LibreOffice wrote no PDF");

        const QList<PdfPage> pages = readPdf(pdf);
        QVERIFY(!pages.isEmpty());
        const QSizeF expected = paper == QLatin1String("a4") ? QSizeF(595.3, 841.9) : QSizeF(612, 792);
        QVERIFY2(qAbs(pages[0].width - expected.width()) < 1 && qAbs(pages[0].height - expected.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(pages[0].width).arg(pages[0].height)));

        tw::RichTextDocument document(tw::RichTextDocument::WorksheetBase);
        QVERIFY(document.loadRtf(m_dir.filePath(file + QStringLiteral(".rtf"))));
        const QString problem = pageProblems(sheetLines(*document.document()), pageLines(pdf));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        if (name == QLatin1String("strips")) {
            const QString fonts = fontsOf(pdf);
            QVERIFY2(fonts.contains(QLatin1String("DejaVuSansMono")), qPrintable(fonts));
        }
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestLibreOffice)
#include "tst_libreoffice.moc"
