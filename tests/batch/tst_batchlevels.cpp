// The batch tool's levels and multiple choice: the files a set of levels is written to, with a key for
// each level or one for all, their PDFs, the set written as one (all files, or none), and the flags'
// refusals.

#include "BatchTool.h"
#include "WriteFaultScope.h"

#include "batch/BatchOptions.h"
#include "batch/BatchRunner.h"
#include "generation/WorksheetPair.h"
#include "platform/Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace tw::batch;

namespace {

struct InProcessRun {
    int status = -1;
    QStringList written; // the files the run listed
    QString err;
};

InProcessRun runInProcess(const QStringList &arguments)
{
    InProcessRun run;
    const ParseResult parsed = parseArguments(arguments);
    if (!parsed.request) {
        run.status = 2;
        run.err = parsed.error;
        return run;
    }
    QString out;
    QTextStream outStream(&out);
    QTextStream errStream(&run.err);
    run.status = runBatch(*parsed.request, outStream, errStream);
    outStream.flush();
    errStream.flush();
    run.written = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

QStringList names(const QString &folder)
{
    QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return entries;
}

} // namespace

class TestBatchLevels : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void init()
    {
        for (const QString &name : names(dir.path()))
            QVERIFY(QFile::remove(path(name)));
    }

    // The files of each form of the set, as the run lists them: the worksheets in level order, then the
    // keys; every key carries the identity of the worksheet it is written with.
    void filesOfASet_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("three levels") << QStringList{"--tiers", "3"}
                                      << QStringList{"s-level1.rtf",
                                                     "s-level2.rtf",
                                                     "s-level3.rtf",
                                                     "s-level1(Answer Key).rtf",
                                                     "s-level2(Answer Key).rtf",
                                                     "s-level3(Answer Key).rtf"};
        QTest::newRow("two levels, one key")
            << QStringList{"--tiers", "2", "--one-key"}
            << QStringList{"s-level1.rtf", "s-level2.rtf", "s(Answer Key).rtf"};
        QTest::newRow("versions of two levels")
            << QStringList{"--tiers", "2", "--versions", "2"} << QStringList{"s-1-level1.rtf",
                                                                             "s-1-level2.rtf",
                                                                             "s-1-level1(Answer Key).rtf",
                                                                             "s-1-level2(Answer Key).rtf",
                                                                             "s-2-level1.rtf",
                                                                             "s-2-level2.rtf",
                                                                             "s-2-level1(Answer Key).rtf",
                                                                             "s-2-level2(Answer Key).rtf"};
        QTest::newRow("PDFs of each level")
            << QStringList{"--tiers", "2", "--pdf"}
            << QStringList{
                   "s-level1.rtf", "s-level2.rtf", "s-level1(Answer Key).rtf", "s-level2(Answer Key).rtf",
                   "s-level1.pdf", "s-level2.pdf", "s-level1(Answer Key).pdf", "s-level2(Answer Key).pdf"};
        QTest::newRow("one PDF of each level with its key")
            << QStringList{"--tiers", "2", "--pdf", "--one-pdf"}
            << QStringList{
                   "s-level1.rtf", "s-level2.rtf", "s-level1(Answer Key).rtf", "s-level2(Answer Key).rtf",
                   "s-level1.pdf", "s-level2.pdf"};
        QTest::newRow("one PDF of every level and the one key")
            << QStringList{"--tiers", "3", "--one-key", "--pdf", "--one-pdf"}
            << QStringList{"s-level1.rtf", "s-level2.rtf", "s-level3.rtf", "s(Answer Key).rtf", "s.pdf"};
        QTest::newRow("multiple choice")
            << QStringList{"--choices", "4"} << QStringList{"s.rtf", "s(Answer Key).rtf"};
    }

    void filesOfASet()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, files);
        const InProcessRun run = runInProcess(
            QStringList{"--activity", "add", "--count", "6", "--seed", "9", "--out", path("s.rtf")} +
            options);
        QCOMPARE(run.status, 0);
        QStringList expected;
        for (const QString &file : files)
            expected << path(file);
        QCOMPARE(run.written, expected);
        QStringList sorted = files;
        sorted.sort();
        QCOMPARE(names(dir.path()).filter(QStringLiteral(".")).filter(QRegularExpression("^[^.]")), sorted);
        for (const QString &file : run.written) {
            if (!file.endsWith(QLatin1String("(Answer Key).rtf")))
                continue;
            // A level's key is its worksheet's; the one key of all levels passes for no worksheet's key.
            const QString sheet = QString(file).replace(QLatin1String("(Answer Key)"), QString());
            if (QFileInfo::exists(sheet))
                QCOMPARE(keyBelongsToSheet(file, sheet), KeyBelonging::Belongs);
            else
                QCOMPARE(keyBelongsToSheet(file, path("s-level1.rtf")), KeyBelonging::Belongs);
        }
    }

    // The same seed makes the same set, byte for byte, and the levels differ from each other.
    void reproducible()
    {
        const QStringList arguments{"--activity", "compare", "--tiers", "3",
                                    "--seed",     "4",       "--out",   path("a.rtf")};
        QCOMPARE(runInProcess(arguments).status, 0);
        QList<QByteArray> first;
        for (int k = 1; k <= 3; ++k)
            first << contentsOf(path(QStringLiteral("a-level%1.rtf").arg(k)));
        QCOMPARE(runInProcess(arguments).status, 0);
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(contentsOf(path(QStringLiteral("a-level%1.rtf").arg(k))), first[k - 1]);
        QVERIFY(first[0] != first[1] && first[1] != first[2]);
    }

    // A failure anywhere in writing a set leaves every old file as it was and lists nothing: the last
    // key's rename failing puts back the worksheets renamed before it.
    void aSetIsWrittenAsOne_data()
    {
        QTest::addColumn<WriteFaults>("faults");
        for (const WriteFaultCase &fault : writeFaultCases())
            QTest::newRow(fault.name) << fault.faults;
        WriteFaults lastRename;
        lastRename.failure = CallFailure{SystemCall::Rename, 6, EIO};
        QTest::newRow("the last of six renames") << lastRename;
    }

    void aSetIsWrittenAsOne()
    {
        QFETCH(WriteFaults, faults);
        const QStringList arguments{"--activity", "gcf", "--count", "5",
                                    "--tiers",    "3",   "--out",   path("g.rtf")};
        QCOMPARE(runInProcess(arguments + QStringList{"--seed", "1"}).status, 0);
        QMap<QString, QByteArray> before;
        for (const QString &name : names(dir.path()))
            before.insert(name, contentsOf(path(name)));
        InProcessRun run;
        {
            const WriteFaultScope scope(faults);
            run = runInProcess(arguments + QStringList{"--seed", "2"});
        }
        QCOMPARE(run.status, 1);
        QVERIFY(run.written.isEmpty());
        QVERIFY2(run.err.startsWith(QLatin1String("Cannot write")), qPrintable(run.err));
        QMap<QString, QByteArray> after;
        for (const QString &name : names(dir.path()))
            after.insert(name, contentsOf(path(name)));
        QCOMPARE(after, before);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("one key alone")
            << QStringList{"--activity", "add", "--one-key"} << "--one-key goes with --tiers.";
        QTest::newRow("four levels") << QStringList{"--activity", "add", "--tiers", "4"}
                                     << "--tiers takes 2 or 3, not \"4\".";
        QTest::newRow("one level") << QStringList{"--activity", "add", "--tiers", "1"}
                                   << "--tiers takes 2 or 3, not \"1\".";
        QTest::newRow("three options")
            << QStringList{"--activity", "add", "--choices", "3"} << "--choices takes 4, not \"3\".";
        QTest::newRow("choices of a comparison") << QStringList{"--activity", "compare", "--choices", "4"}
                                                 << "--choices does not apply to compare worksheets.";
        QTest::newRow("no problem offers four answers")
            << QStringList{"--activity", "add", "--choices", "4", "--numerators", "0-1", "--count", "9"}
            << "With these numbers no problem can offer four different answers to choose from";
        QTest::newRow("levels given twice")
            << QStringList{"--activity", "add", "--tiers", "2", "--tiers", "3"}
            << "--tiers is given more than once.";
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const InProcessRun run = runInProcess(arguments + QStringList{"--out", path("x.rtf")});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
        QVERIFY(names(dir.path()).isEmpty());
    }
};

QTEST_MAIN(TestBatchLevels)
#include "tst_batchlevels.moc"
