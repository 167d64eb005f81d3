// The batch tool's strips, fill-in and value-matching kinds, from the arguments to the files.

#include "BatchTool.h"

#include "batch/BatchOptions.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tw;
using namespace tw::batch;

class TestBatchStripsAndPairs : public QObject {
    Q_OBJECT

private slots:
    void wizardDefaults_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("colorStrips");
        QTest::addColumn<bool>("wholeNumbers");
        QTest::addColumn<QString>("heading");
        QTest::newRow("strips-write")
            << "--activity strips-write" << 1 << false << false << "Fraction Strips Worksheet";
        QTest::newRow("strips-color")
            << "--activity strips-color" << 1 << true << false << "Fraction Strips Worksheet";
        QTest::newRow("fill-in") << "--activity fill-in" << 8 << false << false
                                 << "Fraction Fill-In Worksheet";
        QTest::newRow("fill-in, whole numbers")
            << "--activity fill-in --whole-numbers" << 8 << false << true << "Fraction Fill-In Worksheet";
        QTest::newRow("matching") << "--activity matching" << 6 << false << false
                                  << "Value-Matching Worksheet";
        QTest::newRow("matching, whole numbers")
            << "--activity matching --whole-numbers" << 6 << false << true << "Value-Matching Worksheet";
    }
    void wizardDefaults()
    {
        QFETCH(QString, line);
        QFETCH(int, type);
        QFETCH(bool, colorStrips);
        QFETCH(bool, wholeNumbers);
        QFETCH(QString, heading);
        const ParseResult result = parseArguments(QProcess::splitCommand(line + " --out a.rtf"));
        QVERIFY2(result.request, qPrintable(result.error));
        const ActivitySettings &s = result.request->settings;
        QCOMPARE(int(s.activityType), type);
        QCOMPARE(s.studentsColorStrips, colorStrips);
        QCOMPARE(s.includeWholeNumbers, wholeNumbers);
        QVERIFY(!s.includeImproper); // the one box sets whole numbers only
        QCOMPARE((QList<double>{s.numeratorMin, s.numeratorMax, s.denominatorMin, double(s.denominatorMax)}),
                 (QList<double>{1, 20, 1, 20}));
        QCOMPARE(s.questionCount, std::int16_t(20));
        QCOMPARE(s.heading, heading);
    }

    void refusedSettings_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("strips have no whole-numbers box")
            << "--activity strips-write --whole-numbers"
            << "--whole-numbers does not apply to strips-write worksheets.";
        QTest::newRow("fill-in has no improper box") << "--activity fill-in --improper"
                                                     << "--improper does not apply to fill-in worksheets.";
        QTest::newRow("strips: numerators above the denominators")
            << "--activity strips-color --numerators 10-20 --denominators 1-5"
            << "Every numerator from 10 through 20 (the maximum itself is not used) is greater than every "
               "denominator from 1 through 5 (the maximum itself is not used), so no fraction strip can be "
               "made. Please choose lower numerators or higher denominators.";
        QTest::newRow("fill-in: no multiplier fits") << "--activity fill-in --numerators 5-20"
                                                     << "Each problem multiplies its first fraction by at "
                                                        "least 5, and with first numerators from 5 to 12 "
                                                        "every second numerator would be greater than 21. "
                                                        "Please lower the lowest numerator or raise the "
                                                        "highest numerator.";
        QTest::newRow("matching: numerators of 0 only")
            << "--activity matching --numerators 0-2"
            << "The first fraction of each problem takes its numerator from the lower half of the numerator "
               "range, and from 0 to 2 that holds only 0. Please raise the highest numerator.";
        QTest::newRow("fill-in: too few values")
            << "--activity fill-in --numerators 1-4 --denominators 1-4 --count 3"
            << "These number ranges give only 2 first fractions of different value, and the worksheet asks "
               "for 3 "
               "problems. Please choose fewer problems or wider number ranges.";
        QTest::newRow("matching: 26 lines") << "--activity matching --count 26"
                                            << "There is a limit of 25 problems for a this worksheet.";
    }
    void refusedSettings()
    {
        QFETCH(QString, line);
        QFETCH(QString, message);
        const ParseResult result = parseArguments(QProcess::splitCommand(line + " --out a.rtf"));
        QVERIFY(!result.request);
        QCOMPARE(result.error, message);
    }

    void everyKindWritesItsWorksheet_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("directions");
        QTest::newRow("strips-write")
            << QStringList{"--activity", "strips-write", "--count", "190"}
            << "Directions: Write the fraction represented by each fraction strip below.";
        QTest::newRow("strips-color")
            << QStringList{"--activity", "strips-color", "--count", "190"}
            << "Directions: Fill in each fraction strip so it matches the fraction to its left.";
        QTest::newRow("fill-in") << QStringList{"--activity", "fill-in", "--count", "25", "--whole-numbers"}
                                 << "Directions: Fill in the missing number in each fraction pair.";
        QTest::newRow("matching") << QStringList{"--activity",     "matching", "--count",        "25",
                                                 "--numerators",   "0-100",    "--denominators", "1-100",
                                                 "--whole-numbers"}
                                  << "Directions: Match the fractions that have an equal value.";
    }
    void everyKindWritesItsWorksheet()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, directions);
        QTemporaryDir dir;
        const QString sheet = dir.filePath("sheet.rtf");
        const QString key = dir.filePath("sheet(Answer Key).rtf");
        const Run run = runTool(arguments + QStringList{"--seed", "3", "--out", sheet});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, sheet + "\n" + key + "\n");
        QVERIFY(contentsOf(sheet).contains(directions.toLatin1()));
        QVERIFY(contentsOf(key).contains("Answer Key"));
    }

    // Word processors know the strips' characters in the OEM code page of "Terminal", 179 the box-drawing
    // line and 254 the black square, or, those that pass over that code page, as Unicode: each is written
    // as both, the Unicode first.
    void stripsAreWrittenForEveryReader()
    {
        QTemporaryDir dir;
        const QString sheet = dir.filePath("strips.rtf");
        const Run run = runTool({"--activity", "strips-write", "--numerators", "2-3", "--denominators", "3-4",
                                 "--count", "1", "--blanks", "none", "--seed", "1", "--out", sheet});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QByteArray rtf = contentsOf(sheet);
        QVERIFY2(rtf.contains("\\fcharset255\\fprq1\\cpg437{\\*\\falt DejaVu Sans Mono} Terminal;"),
                 rtf.constData());
        // 2/3: line, square, line, square, line, blank, line; underlined, in the font "Terminal".
        QVERIFY2(rtf.contains("\\u9474\\'b3\\u9632\\'fe\\u9474\\'b3\\u9632\\'fe\\u9474\\'b3 \\u9474\\'b3"),
                 rtf.constData());

        const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty())
            QSKIP("LibreOffice is not installed: its reading of the strips was not checked");
        QProcess convert;
        convert.start(
            office, {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                     "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", dir.path(), sheet});
        QVERIFY(convert.waitForFinished(180000));
        const QString text = QString::fromUtf8(contentsOf(dir.filePath("strips.txt")));
        QVERIFY2(text.contains(QStringLiteral("\u2502\u25A0\u2502\u25A0\u2502 \u2502")), qPrintable(text));
    }

    void settingsWithoutAWorksheetWriteNothing()
    {
        QTemporaryDir dir;
        const Run run =
            runTool({"--activity", "fill-in", "--numerators", "5-20", "--out", dir.filePath("s.rtf")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("multiplies its first fraction by at least 5"), qPrintable(run.err));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

QTEST_MAIN(TestBatchStripsAndPairs)
#include "tst_batch_stripsandpairs.moc"
