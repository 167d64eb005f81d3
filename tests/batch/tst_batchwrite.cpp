// The batch tool's writing: a file that cannot be written is told with the reason and exit status 1, the
// file that was there keeps every byte, and only the files really written are listed.

#include "BatchTool.h"
#include "SmallDisk.h"
#include "WriteFaultScope.h"

#include "batch/BatchOptions.h"
#include "batch/BatchRunner.h"
#include "platform/Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tw;
using namespace tw::batch;

namespace {

const QByteArray OldBytes = "the teacher's older file, which must survive";

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

struct InProcessRun {
    int status = -1;
    QString out;
    QString err;
};

InProcessRun runInProcess(const QStringList &arguments)
{
    InProcessRun run;
    const ParseResult parsed = parseArguments(arguments);
    if (!parsed.request) {
        run.err = parsed.error;
        return run;
    }
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = runBatch(*parsed.request, out, err);
    out.flush();
    err.flush();
    return run;
}

// What the tool itself said on standard error: Qt's own notes about the environment are left out.
QString toolErrors(const Run &run)
{
    QStringList lines = run.err.split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("QStandardPaths:")); });
    return lines.join(QLatin1Char('\n'));
}

struct NodeState {
    mode_t mode = 0;
    ino_t inode = 0;
};

NodeState stateOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_mode, info.st_ino};
}

} // namespace

class TestBatchWrite : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // A small worksheet as RTF, to convert.
    QString sample()
    {
        const QString in = path(QStringLiteral("in.rtf"));
        writeBytes(in, "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0 Fractions\\par 1/2 + 1/4\\par}");
        return in;
    }

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void init()
    {
        QVERIFY(dir.isValid());
        for (const QString &name : entriesIn(dir.path()))
            QVERIFY(QFileInfo(path(name)).isDir() ? QDir(path(name)).removeRecursively()
                                                  : QFile::remove(path(name)));
    }

    // Every writer of the tool meets every fault: the worksheet, the text and RTF of --convert, its PDF.
    void faultsExitOneAndKeepTheOldFile_data()
    {
        QTest::addColumn<WriteFaults>("faults");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("job");
        for (const WriteFaultCase &fault : writeFaultCases())
            for (const char *job : {"sheet.rtf", "convert.txt", "convert.rtf", "convert.pdf"})
                QTest::addRow("%s, %s", job, fault.name)
                    << fault.faults << fault.reason << QString::fromLatin1(job);
    }

    void faultsExitOneAndKeepTheOldFile()
    {
        QFETCH(WriteFaults, faults);
        QFETCH(QString, reason);
        QFETCH(QString, job);
        const QString target = path(job);
        const QStringList arguments =
            job.startsWith(QLatin1String("sheet"))
                ? QStringList{"--activity", "gcf", "--count", "5", "--seed", "3", "--out", target}
                : QStringList{"--convert", sample(), target};
        writeBytes(target, OldBytes);
        const QStringList before = entriesIn(dir.path());

        InProcessRun run;
        {
            const WriteFaultScope scope(faults);
            run = runInProcess(arguments);
        }
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QStringLiteral("Cannot write \"%1\": %2\n").arg(target, reason));
        QCOMPARE(run.out, QString()); // nothing was written, so nothing is listed
        QCOMPARE(contentsOf(target), OldBytes);
        QCOMPARE(entriesIn(dir.path()), before);
    }

    // The disk fills up in the middle of a run: what was written before is listed, the rest is not.
    void diskFillingUpListsOnlyWhatWasWritten()
    {
        const QStringList arguments{"--activity", "gcf",    "--count",
                                    "5",          "--seed", "3",
                                    "--pdf",      "--out",  path(QStringLiteral("sheet.rtf"))};
        QCOMPARE(runInProcess(arguments).status, 0);
        const qint64 rtfBytes = QFileInfo(path(QStringLiteral("sheet.rtf"))).size() +
                                QFileInfo(path(QStringLiteral("sheet(Answer Key).rtf"))).size();
        writeBytes(path(QStringLiteral("sheet.pdf")), OldBytes);

        WriteFaults faults;
        faults.bytesUntilFull = rtfBytes + 100; // room for the same two RTF files again, not for the PDF
        InProcessRun run;
        {
            const WriteFaultScope scope(faults);
            run = runInProcess(arguments);
        }
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, path(QStringLiteral("sheet.rtf")) + '\n' +
                              path(QStringLiteral("sheet(Answer Key).rtf")) + '\n');
        QCOMPARE(run.err, QStringLiteral("Cannot write \"%1\": No space left on device.\n")
                              .arg(path(QStringLiteral("sheet.pdf"))));
        QCOMPARE(contentsOf(path(QStringLiteral("sheet.pdf"))), OldBytes);
    }

    // A device node, a named pipe or a folder named as the output stays what it is (as root, --out
    // /dev/null once replaced the system's /dev/null with a file).
    void nonRegularOutputsAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QString>("reason");
        for (const bool convert : {false, true}) {
            const char *how = convert ? "--convert" : "--out";
            QTest::addRow("%s named pipe", how) << "fifo" << convert << "It is a named pipe, not a file.";
            QTest::addRow("%s device", how) << "device" << convert << "It is a device, not a file.";
            QTest::addRow("%s folder", how) << "folder" << convert << "It is a folder, not a file.";
        }
    }

    void nonRegularOutputsAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, convert);
        QFETCH(QString, reason);
        const QString node = path(QStringLiteral("node.rtf"));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(node).constData(), 0644), 0);
        } else if (kind == QLatin1String("device")) {
            // The same device as /dev/null, made here so that no fault of the tool can touch the system's.
            if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("making a device node needs root");
        } else {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("node.rtf")));
        }
        const NodeState before = stateOf(node);
        const QStringList arguments = convert
                                          ? QStringList{"--convert", sample(), node}
                                          : QStringList{"--activity", "gcf", "--count", "5", "--out", node};
        const Run run = runTool(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(toolErrors(run), QStringLiteral("Cannot write \"%1\": %2\n").arg(node, reason));
        QCOMPARE(run.out, QString());
        const NodeState after = stateOf(node);
        QCOMPARE(after.mode, before.mode);
        QCOMPARE(after.inode, before.inode);
    }

    // Reading a named pipe would wait for a writer that never comes.
    void convertingANamedPipeReturnsAtOnce()
    {
        const QString pipe = path(QStringLiteral("pipe.rtf"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        const Run run = runTool({"--convert", pipe, path(QStringLiteral("out.txt"))});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(toolErrors(run),
                 QStringLiteral("Cannot read \"%1\": It is a named pipe, not a file.\n").arg(pipe));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out.txt"))));
    }

    // A disk with room for the new worksheet but not for its key: the old worksheet and its key both stay,
    // never the new sheet beside the old key.
    void roomForTheSheetButNotTheKey()
    {
        const SmallDisk disk(256);
        if (!disk.isMounted())
            QSKIP("cannot mount a tmpfs here (needs root outside a locked-down container)");
        const QStringList newJob{"--activity", "add", "--count", "150", "--seed", "5"};
        QCOMPARE(runTool(newJob + QStringList{"--out", path(QStringLiteral("new.rtf"))}).exitCode, 0);
        const qint64 sheetBytes = QFileInfo(path(QStringLiteral("new.rtf"))).size();
        const qint64 keyBytes = QFileInfo(path(QStringLiteral("new(Answer Key).rtf"))).size();
        QVERIFY(keyBytes > 4096); // more than one page

        const QString sheet = disk.filePath(QStringLiteral("x.rtf"));
        const QString key = disk.filePath(QStringLiteral("x(Answer Key).rtf"));
        QCOMPARE(runTool({"--activity", "gcf", "--count", "1", "--seed", "5", "--out", sheet}).exitCode, 0);
        const QByteArray oldSheet = contentsOf(sheet);
        const QByteArray oldKey = contentsOf(key);
        QVERIFY(disk.fill());
        // Free the new sheet's pages (one more at most, where the filler's last page was part used): not
        // enough for the key as well.
        QFile filler(disk.filePath(QStringLiteral("filler")));
        QVERIFY(filler.resize(filler.size() - (sheetBytes + 4095) / 4096 * 4096));
        const QStringList before = entriesIn(disk.path());

        const Run run = runTool(newJob + QStringList{"--out", sheet});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(toolErrors(run), QStringLiteral("Cannot write \"%1\": No space left on device.\n").arg(key));
        QCOMPARE(run.out, QString());
        QCOMPARE(contentsOf(sheet), oldSheet);
        QCOMPARE(contentsOf(key), oldKey);
        QCOMPARE(entriesIn(disk.path()), before);
    }

    // The real thing where the machine allows mounting: every writer of the tool on a full disk.
    void fullDisk_data()
    {
        QTest::addColumn<QStringList>("arguments"); // OUT stands for the old file on the full disk
        QTest::newRow("worksheet") << QStringList{"--activity", "gcf", "--count", "5", "--out", "OUT"};
        QTest::newRow("bigger worksheet")
            << QStringList{"--activity", "strips-color", "--count", "200", "--out", "OUT"};
        QTest::newRow("convert to rtf") << QStringList{"--convert", "IN", "OUT"};
        QTest::newRow("convert to txt") << QStringList{"--convert", "IN", "OUT.txt"};
        QTest::newRow("convert to pdf") << QStringList{"--convert", "IN", "OUT.pdf"};
    }

    void fullDisk()
    {
        QFETCH(QStringList, arguments);
        const SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP("cannot mount a tmpfs here (needs root outside a locked-down container)");
        const QString in = sample();
        QString target;
        for (QString &argument : arguments) {
            if (argument == QLatin1String("IN")) {
                argument = in;
            } else if (argument.startsWith(QLatin1String("OUT"))) {
                QString name = QStringLiteral("old") + argument.mid(3);
                if (!name.contains(QLatin1Char('.')))
                    name += QStringLiteral(".rtf");
                target = argument = disk.filePath(name);
            }
        }
        writeBytes(target, OldBytes);
        QVERIFY(disk.fill());
        const QStringList before = entriesIn(disk.path());

        const Run run = runTool(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(toolErrors(run),
                 QStringLiteral("Cannot write \"%1\": No space left on device.\n").arg(target));
        QCOMPARE(run.out, QString());
        QCOMPARE(contentsOf(target), OldBytes);
        QCOMPARE(entriesIn(disk.path()), before);
    }
};

QTEST_MAIN(TestBatchWrite)
#include "tst_batchwrite.moc"
