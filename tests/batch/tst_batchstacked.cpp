// The batch tool's stacked-fraction kinds: the wizard's defaults for each, and the tool itself run end to
// end.

#include "batch/BatchOptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace tw::batch;

namespace {

struct Expected {
    ActivityType type;
    int operation;
    std::array<bool, 5> enabled;
    bool both;
    bool same;
    bool improper;
    bool wholeNumbers;
    int numMax;
    int denMax;
    QString heading;
};

// The file's bytes without line breaks, which RTF readers ignore and writers may put anywhere.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
}

} // namespace

Q_DECLARE_METATYPE(Expected)

class TestBatchStacked : public QObject {
    Q_OBJECT

private slots:
    void kindDefaults_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Expected>("expected");
        using enum ActivityType;
        const std::array<bool, 5> none{};
        QTest::newRow("reducing") << QStringList{"--activity", "reducing"}
                                  << Expected{ReducingFractions,
                                              NoOperation,
                                              none,
                                              false,
                                              false,
                                              false,
                                              false,
                                              100,
                                              100,
                                              "Fraction Reducing Worksheet"};
        QTest::newRow("reducing, improper")
            << QStringList{"--activity", "reducing", "--improper"} << Expected{ReducingFractions,
                                                                               NoOperation,
                                                                               none,
                                                                               false,
                                                                               false,
                                                                               true,
                                                                               false,
                                                                               100,
                                                                               100,
                                                                               "Fraction Reducing Worksheet"};
        QTest::newRow("add") << QStringList{"--activity", "add"}
                             << Expected{FractionOperations,
                                         Add,
                                         {false, true},
                                         false,
                                         true,
                                         false,
                                         false,
                                         10,
                                         10,
                                         "Adding Fractions Quiz Worksheet"};
        QTest::newRow("subtract, unlike, whole numbers")
            << QStringList{"--activity", "subtract", "--unlike-denominators", "--whole-numbers"}
            << Expected{FractionOperations,
                        Subtract,
                        {false, false, true},
                        false,
                        false,
                        false,
                        true,
                        10,
                        10,
                        "Subtracting Fractions Quiz Worksheet"};
        QTest::newRow("add-subtract, improper") << QStringList{"--activity", "add-subtract", "--improper"}
                                                << Expected{FractionOperations,
                                                            BothOperations,
                                                            {false, true, true},
                                                            true,
                                                            true,
                                                            true,
                                                            false,
                                                            10,
                                                            10,
                                                            "Fractions Quiz Worksheet"};
        QTest::newRow("multiply") << QStringList{"--activity", "multiply"}
                                  << Expected{FractionOperations,
                                              Multiply,
                                              {false, false, false, true},
                                              false,
                                              false,
                                              false,
                                              false,
                                              10,
                                              10,
                                              "Multiplying Fractions  Quiz Worksheet"};
        QTest::newRow("divide") << QStringList{"--activity", "divide"}
                                << Expected{FractionOperations,
                                            Divide,
                                            {false, false, false, false, true},
                                            false,
                                            false,
                                            false,
                                            false,
                                            10,
                                            10,
                                            "Dividing Fractions Quiz Worksheet"};
        QTest::newRow("multiply-divide, whole numbers")
            << QStringList{"--activity", "multiply-divide", "--whole-numbers"}
            << Expected{FractionOperations,
                        BothOperations,
                        {false, false, false, true, true},
                        true,
                        false,
                        false,
                        true,
                        10,
                        10,
                        "Fractions Quiz Worksheet"};
        QTest::newRow("compare")
            << QStringList{"--activity", "compare"}
            << Expected{GreaterLessThan, NoOperation, none, false, false,
                        false,           false,       20,   20,    "Greater Than/Less Than Worksheet"};
        QTest::newRow("compare, same denominators")
            << QStringList{"--activity", "compare", "--same-denominators"}
            << Expected{GreaterLessThan, NoOperation, none, false, true,
                        false,           false,       20,   20,    "Greater Than/Less Than Worksheet"};
    }

    void kindDefaults()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Expected, expected);
        const ParseResult parsed = parseArguments(arguments + QStringList{"--out", "sheet.rtf"});
        QVERIFY2(parsed.request, qPrintable(parsed.error));
        const ActivitySettings &s = parsed.request->settings;
        QCOMPARE(s.activityType, expected.type);
        QCOMPARE(int(s.operation), expected.operation);
        QCOMPARE(s.enabledOperations, expected.enabled);
        QCOMPARE(s.bothOperations, expected.both);
        QCOMPARE(s.sameDenominators, expected.same);
        QCOMPARE(s.includeImproper, expected.improper);
        QCOMPARE(s.includeWholeNumbers, expected.wholeNumbers);
        QCOMPARE(s.numeratorMin, 1.0);
        QCOMPARE(s.numeratorMax, double(expected.numMax));
        QCOMPARE(s.denominatorMin, 1.0);
        QCOMPARE(int(s.denominatorMax), expected.denMax);
        QCOMPARE(int(s.questionCount), 20);
        QCOMPARE(s.heading, expected.heading);
        QVERIFY(s.blankName && s.blankDate && !s.blankClass && !s.blankPeriod);
    }

    void makesEveryKind_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("directions");
        const QString reduce = QStringLiteral("Directions: Reduce each fraction to its lowest form.");
        const QString solve = QStringLiteral(
            "Directions: Try to solve each problem below and give the answer in its lowest form.");
        const QString compare =
            QStringLiteral("Directions: For each fraction pair, decide whether the first is "
                           "greater than (>), less than (<) or equal to (=) the other.");
        QTest::newRow("reducing") << QStringList{"--activity", "reducing"} << reduce;
        QTest::newRow("reducing, improper") << QStringList{"--activity", "reducing", "--improper"} << reduce;
        QTest::newRow("add") << QStringList{"--activity", "add"} << solve;
        QTest::newRow("subtract, whole numbers")
            << QStringList{"--activity", "subtract", "--whole-numbers"} << solve;
        QTest::newRow("add-subtract, unlike, improper")
            << QStringList{"--activity", "add-subtract", "--unlike-denominators", "--improper"} << solve;
        QTest::newRow("multiply") << QStringList{"--activity", "multiply"} << solve;
        QTest::newRow("divide, whole numbers")
            << QStringList{"--activity", "divide", "--whole-numbers"} << solve;
        QTest::newRow("multiply-divide, 1 to 100, improper")
            << QStringList{"--activity", "multiply-divide", "--improper", "--numerators",
                           "1-100",      "--denominators",  "1-100"}
            << solve;
        QTest::newRow("compare") << QStringList{"--activity", "compare"} << compare;
        QTest::newRow("compare, whole numbers, same")
            << QStringList{"--activity", "compare", "--whole-numbers", "--same-denominators", "--count", "50"}
            << compare;
    }

    void makesEveryKind()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, directions);
        QTemporaryDir dir;
        const QString sheet = dir.filePath(QStringLiteral("sheet.rtf"));
        QProcess tool;
        tool.start(QStringLiteral(TW_BATCH_EXE),
                   arguments + QStringList{"--out", sheet, "--seed", "7", "--heading", "Batch Sheet"});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 0);
        const QByteArray worksheet = readAll(sheet);
        const QByteArray key = readAll(dir.filePath(QStringLiteral("sheet(Answer Key).rtf")));
        QVERIFY(worksheet.startsWith("{\\rtf1"));
        QVERIFY(worksheet.contains(directions.toLatin1()));
        QVERIFY(key.contains("Answer Key"));
        const int count = arguments.contains(QStringLiteral("--count")) ? 50 : 20;
        QVERIFY(key.contains(QByteArray(" ") + QByteArray::number(count) + ")  "));
        QVERIFY(!key.contains(QByteArray(" ") + QByteArray::number(count + 1) + ")  "));

        // The same seed makes the same worksheet.
        QProcess again;
        const QString second = dir.filePath(QStringLiteral("again.rtf"));
        again.start(QStringLiteral(TW_BATCH_EXE),
                    arguments + QStringList{"--out", second, "--seed", "7", "--heading", "Batch Sheet"});
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(readAll(second), worksheet);
    }

    void refusesSettingsWithoutProblems_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unlike denominators from one value")
            << QStringList{"--activity", "add", "--unlike-denominators", "--denominators", "5-6"}
            << "Unlike denominators need two different denominators";
        QTest::newRow("proper fractions impossible")
            << QStringList{"--activity", "compare", "--numerators", "30-40", "--denominators", "2-20"}
            << "Only proper fractions were chosen";
        QTest::newRow("no denominators with lcm below 100")
            << QStringList{"--activity", "add-subtract",   "--unlike-denominators",
                           "--improper", "--denominators", "60-100"}
            << "least common multiple below 100";
        QTest::newRow("nothing to reduce")
            << QStringList{"--activity", "reducing", "--numerators", "51-52", "--denominators", "52-53"}
            << "can be shown unreduced";
        QTest::newRow("dividing by zero")
            << QStringList{"--activity", "divide", "--numerators", "0-1"} << "cannot be divided by 0";
    }

    void refusesSettingsWithoutProblems()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QProcess tool;
        tool.start(QStringLiteral(TW_BATCH_EXE), arguments + QStringList{"--out", dir.filePath("sheet.rtf")});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 2);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

QTEST_MAIN(TestBatchStacked)
#include "tst_batchstacked.moc"
