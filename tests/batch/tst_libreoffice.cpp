// Saved worksheets in a real word processor: LibreOffice converts a handful of sheets to PDF, and every row
// must stay on one line, no page may end inside a band of problems, the pages must be the paper the file
// asks for, and the fraction strips must be drawn in the font the file names for "Terminal". The same for
// answer keys: a worked key's answers stay on one page with their working, a compact key's rows whole.

#include "BatchTool.h"
#include "ExternalPrograms.h"
#include "SheetPages.h"
#include "worksheet/PdfText.h"

#include "batch/BatchOptions.h"
#include "generation/Activities.h"
#include "generation/Feasibility.h"
#include "generation/RichTextDocument.h"
#include "platform/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// LibreOffice converts the files in `folder`, a few dozen to a run (it stops taking files after a few
// hundred); false, with the reason, when it does not finish.
bool convertWithLibreOffice(const QStringList &files, const QString &folder, const QString &profile,
                            const QProcessEnvironment &environment, QString *error)
{
    constexpr qsizetype PerRun = 50;
    for (qsizetype from = 0; from < files.size(); from += PerRun) {
        QProcess soffice;
        soffice.setProcessEnvironment(environment);
        soffice.start(
            QStandardPaths::findExecutable(QStringLiteral("soffice")),
            QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                        QStringLiteral("--outdir"), folder} +
                files.mid(from, PerRun));
        if (!soffice.waitForFinished(240000)) {
            *error = QStringLiteral("LibreOffice did not finish converting within four minutes");
            return false;
        }
        if (soffice.exitCode() != 0) {
            *error = QString::fromUtf8(soffice.readAllStandardError());
            return false;
        }
    }
    return true;
}

// LibreOffice without the test's own QT_QPA_PLATFORM, which its Qt plugins must not see.
QProcessEnvironment libreOfficeEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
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

        QProcessEnvironment environment = libreOfficeEnvironment();
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
        QString error;
        QVERIFY2(convertWithLibreOffice(files, m_dir.path(), m_dir.filePath(QStringLiteral("profile")),
                                        environment, &error),
                 qPrintable(error));
    }

    // No sheet or key of any kind, on either paper, ends in LibreOffice with a page that shows nothing (the
    // blank rows that close a sheet once started a page after a band that ended near the foot of one), and
    // keys are laid out across, on as many pages as the program prints. A sample of every kind with
    // varied counts and blanks; TW_LIBREOFFICE_SHEETS=400 measures more.
    void noPageShowsNothing()
    {
        const int count = std::max(60, qEnvironmentVariableIntValue("TW_LIBREOFFICE_SHEETS"));
        QTemporaryDir dir;
        QStringList files;
        QStringList ourPdfs;
        const QList<tw::BatchKind> &kinds = tw::batchKinds();
        const QStringList blanks{"none", "name", "name,date", "name,date,class,period", "class,period"};
        for (int i = 0; i < count; ++i) {
            const tw::BatchKind &kind = kinds[i % kinds.size()];
            const QString paper =
                (i / kinds.size()) % 2 == 0 ? QStringLiteral("a4") : QStringLiteral("letter");
            // Counts across the band positions, within each kind's limit and ranges.
            int problems = 5 + (i * 37) % 56;
            if (kind.activity->countLimit)
                problems = std::min(problems, kind.activity->countLimit->most);
            QStringList arguments{"--activity", kind.name,
                                  "--count",    QString::number(problems),
                                  "--blanks",   blanks[i % blanks.size()],
                                  "--seed",     QString::number(i + 1),
                                  "--paper",    paper,
                                  "--pdf"};
            if (kind.name == QLatin1String("reducing"))
                arguments << "--numerators"
                          << "0-100"
                          << "--denominators"
                          << "1-100"
                          << "--improper";
            else if (kind.name.startsWith(QLatin1String("multiply")) || kind.name == QLatin1String("divide"))
                arguments << "--numerators"
                          << "1-100"
                          << "--denominators"
                          << "1-100";
            const QString sheet = dir.filePath(QStringLiteral("s%1.rtf").arg(i));
            // No more problems than the kind's ranges hold.
            QStringList one = arguments;
            one[3] = QStringLiteral("1");
            const tw::batch::ParseResult parsed =
                tw::batch::parseArguments(one + QStringList{"--out", sheet});
            QVERIFY2(parsed.request, qPrintable(parsed.error));
            tw::ActivitySettings settings = parsed.request->settings;
            settings.questionCount = std::int16_t(problems);
            while (settings.questionCount > 1 && tw::checkFeasibility(settings))
                --settings.questionCount;
            arguments[3] = QString::number(settings.questionCount);
            const Run run = runTool(arguments + QStringList{"--out", sheet});
            QVERIFY2(run.exitCode == 0, qPrintable(kind.name + u' ' + run.err));
            files << sheet << dir.filePath(QStringLiteral("s%1(Answer Key).rtf").arg(i));
        }
        const QString converted = dir.filePath(QStringLiteral("libreoffice"));
        QVERIFY(QDir().mkpath(converted));
        QString error;
        QVERIFY2(convertWithLibreOffice(files, converted, dir.filePath(QStringLiteral("profile")),
                                        libreOfficeEnvironment(), &error),
                 qPrintable(error));

        QStringList empty;
        for (const QString &file : std::as_const(files)) {
            const QString name = QFileInfo(file).completeBaseName();
            const QList<QStringList> pages =
                pageLines(converted + QLatin1Char('/') + name + QStringLiteral(".pdf"));
            QVERIFY2(!pages.isEmpty(), qPrintable(name + QStringLiteral(": LibreOffice wrote no PDF")));
            for (qsizetype p = 0; p < pages.size(); ++p)
                if (pages[p].join(QString()).trimmed().isEmpty())
                    empty << QStringLiteral("%1, page %2 of %3").arg(name).arg(p + 1).arg(pages.size());
            if (!name.endsWith(QLatin1String("(Answer Key)")))
                continue;
            const QList<PdfPage> keyPages =
                readPdf(converted + QLatin1Char('/') + name + QStringLiteral(".pdf"));
            const QList<PdfPage> ours = readPdf(dir.filePath(name + QStringLiteral(".pdf")));
            QVERIFY(!keyPages.isEmpty());
            QVERIFY2(keyPages.first().width > keyPages.first().height,
                     qPrintable(name + QStringLiteral(" upright")));
            QVERIFY2(keyPages.size() == ours.size(),
                     qPrintable(QStringLiteral("%1: %2 pages in LibreOffice, %3 printed")
                                    .arg(name)
                                    .arg(keyPages.size())
                                    .arg(ours.size())));
        }
        qInfo("%d sheets and their keys, %lld with a page that shows nothing", count,
              qsizetype(empty.size()));
        QVERIFY2(empty.isEmpty(), qPrintable(empty.join(QStringLiteral("; "))));
    }

    // The program's pages and LibreOffice's agree: every label of a sheet stands at the same place across
    // the page, on A4 too, where fixed-pitch text is set closer.
    void columnsStandWhereLibreOfficePutsThem_data()
    {
        QTest::addColumn<QStringList>("arguments");
        for (const char *paper : {"a4", "letter"}) {
            QTest::addRow("reducing, %s", paper)
                << QStringList{"--activity", "reducing", "--count", "16", "--seed", "3", "--paper", paper};
            QTest::addRow("adding mixed numbers, %s", paper)
                << QStringList{"--activity", "add", "--whole-numbers", "--improper", "--count", "12",
                               "--seed",     "3",   "--paper",         paper};
        }
    }
    void columnsStandWhereLibreOfficePutsThem()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("sheet.rtf"));
        const Run run = runTool(arguments + QStringList{"--pdf", "--out", sheet});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString converted = dir.filePath(QStringLiteral("libreoffice"));
        QString error;
        QVERIFY2(convertWithLibreOffice({sheet}, converted, dir.filePath(QStringLiteral("profile")),
                                        libreOfficeEnvironment(), &error),
                 qPrintable(error));
        // The labels "1)" ... of the first page, left to right and top to bottom, and where they start.
        const auto labels = [](const QString &pdf) {
            static const QRegularExpression label(QStringLiteral("^\\d+\\)$"));
            QList<double> lefts;
            const QList<PdfPage> pages = readPdf(pdf);
            if (pages.isEmpty())
                return lefts;
            for (qsizetype k = 0; k < pages.first().words.size(); ++k)
                if (label.match(pages.first().words[k]).hasMatch())
                    lefts << pages.first().lefts[k];
            return lefts;
        };
        const QList<double> ours = labels(dir.filePath(QStringLiteral("sheet.pdf")));
        const QList<double> theirs = labels(converted + QStringLiteral("/sheet.pdf"));
        QVERIFY(ours.size() >= 6);
        QCOMPARE(theirs.size(), ours.size());
        for (qsizetype k = 0; k < ours.size(); ++k)
            QVERIFY2(qAbs(ours[k] - theirs[k]) < 1.5,
                     qPrintable(QStringLiteral("label %1 at %2 pt here, %3 pt in LibreOffice")
                                    .arg(k + 1)
                                    .arg(ours[k])
                                    .arg(theirs[k])));
    }

    void rowsWholeAndBandsTogether_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("across"); // an answer key, laid out across the paper
        for (const Sheet &sheet : sheets())
            QTest::newRow(qPrintable(sheet.name)) << sheet.name << sheet.file({}) << sheet.paper << sheet.key;
    }
    void rowsWholeAndBandsTogether()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QString, paper);
        QFETCH(bool, across);
        const QString pdf = m_dir.filePath(file + QStringLiteral(".pdf"));
        QVERIFY2(QFileInfo::exists(pdf), "LibreOffice wrote no PDF");

        const QList<PdfPage> pages = readPdf(pdf);
        QVERIFY(!pages.isEmpty());
        QSizeF expected = paper == QLatin1String("a4") ? QSizeF(595.3, 841.9) : QSizeF(612, 792);
        if (across)
            expected.transpose();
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
