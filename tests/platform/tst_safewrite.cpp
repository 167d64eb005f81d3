// The one path every file of the program is written through, and the check every opened file passes.

#include "SmallDisk.h"
#include "WriteFaultScope.h"

#include "platform/SafeWrite.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tw;

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A streaming writer as the PDF writer is one: many small writes.
StreamWriter inPieces(const QByteArray &content, qsizetype piece = 7)
{
    return [content, piece](QIODevice &device, QString *) {
        for (qsizetype at = 0; at < content.size(); at += piece)
            device.write(content.mid(at, piece));
        return true;
    };
}

// More than the stream device buffers, so that some of it reaches the disk while the writer still writes.
const QByteArray Large = QByteArray("0123456789abcdef").repeated(20'000);

// A named socket in the file system, as a running program would leave one.
bool makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || std::size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// Runs `work` in a child process that the faults it sets may kill; true when it was killed.
bool killedWhile(const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Sets a file's change time to an hour ago, as a file an ended run of the program left.
void makeOld(const QString &path)
{
    const struct timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

WriteFaults failing(SystemCall call, int nth, int error = EIO)
{
    WriteFaults faults;
    faults.failure = CallFailure{call, nth, error};
    return faults;
}

} // namespace

class TestSafeWrite : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QTemporaryDir copies;

    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase() { setRewriteCopiesFolder(copies.path()); }

    void init()
    {
        QVERIFY(dir.isValid());
        for (const QString &name : entriesIn(dir.path()))
            QVERIFY(QFileInfo(path(name)).isDir() ? QDir(path(name)).removeRecursively()
                                                  : QFile::remove(path(name)));
    }

    void writesNewAndReplacedFiles_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("streamed");
        QTest::newRow("new, whole") << false << false;
        QTest::newRow("new, streamed") << false << true;
        QTest::newRow("replaced, whole") << true << false;
        QTest::newRow("replaced, streamed") << true << true;
    }

    void writesNewAndReplacedFiles()
    {
        QFETCH(bool, existing);
        QFETCH(bool, streamed);
        const QString target = path(QStringLiteral("sheet.rtf"));
        if (existing) {
            writePlain(target, QByteArray(Large.size() * 2, 'o')); // longer: nothing of it may remain
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        }
        const WriteResult result =
            streamed ? writeFileSafely(target, inPieces(Large)) : writeFileSafely(target, Large);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(!result.inPlace);
        QCOMPARE(contentsOf(target), Large);
        QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("sheet.rtf")});
        if (existing) // a replaced file keeps its permissions
            QCOMPARE(QFile::permissions(target), QFile::ReadOwner | QFile::ReadUser | QFile::WriteOwner |
                                                     QFile::WriteUser | QFile::ReadOther);
        else // a new one gets what any new file gets: nobody but the teacher would be left out
            QVERIFY(QFile::permissions(target) & QFile::ReadOther);
    }

    void writesThroughASymbolicLink()
    {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        writePlain(path(QStringLiteral("real/sheet.rtf")), "old");
        QVERIFY(QFile::link(path(QStringLiteral("real/sheet.rtf")), path(QStringLiteral("link.rtf"))));
        QVERIFY(writeFileSafely(path(QStringLiteral("link.rtf")), QByteArray("new")).ok);
        QVERIFY(QFileInfo(path(QStringLiteral("link.rtf"))).isSymLink());
        QCOMPARE(contentsOf(path(QStringLiteral("real/sheet.rtf"))), QByteArray("new"));
        QCOMPARE(entriesIn(path(QStringLiteral("real"))), QStringList{QStringLiteral("sheet.rtf")});
    }

    // A full disk, a short write, a failed sync or rename: the old file stays byte for byte, no temporary
    // file is left, and the reason is the system's own.
    void faultsKeepTheOldFile_data()
    {
        QTest::addColumn<WriteFaults>("faults");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("streamed");
        for (const WriteFaultCase &fault : writeFaultCases()) {
            QTest::addRow("%s, whole", fault.name) << fault.faults << fault.reason << false;
            QTest::addRow("%s, streamed", fault.name) << fault.faults << fault.reason << true;
        }
    }

    void faultsKeepTheOldFile()
    {
        QFETCH(WriteFaults, faults);
        QFETCH(QString, reason);
        QFETCH(bool, streamed);
        const QString target = path(QStringLiteral("sheet.rtf"));
        const QByteArray old = "{\\rtf1 the teacher's worksheet}";
        writePlain(target, old);

        WriteResult result;
        {
            const WriteFaultScope scope(faults);
            result = streamed ? writeFileSafely(target, inPieces(Large)) : writeFileSafely(target, Large);
        }
        QVERIFY(!result.ok);
        QCOMPARE(result.error, reason);
        QCOMPARE(contentsOf(target), old);
        QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("sheet.rtf")});
    }

    // A writer that gives up (a PDF page that cannot be set up) keeps the old file too, with its reason.
    void writerFailureKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("reason");
        QTest::newRow("with a reason") << "The page could not be set up."
                                       << "The page could not be set up.";
        QTest::newRow("without") << ""
                                 << "The file could not be made.";
    }

    void writerFailureKeepsTheOldFile()
    {
        QFETCH(QString, own);
        QFETCH(QString, reason);
        const QString target = path(QStringLiteral("sheet.pdf"));
        writePlain(target, "old");
        const WriteResult result = writeFileSafely(target, [&](QIODevice &device, QString *error) {
            device.write(Large);
            if (!own.isEmpty())
                *error = own;
            return false;
        });
        QVERIFY(!result.ok);
        QCOMPARE(result.error, reason);
        QCOMPARE(contentsOf(target), QByteArray("old"));
        QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("sheet.pdf")});
    }

    // What is no file is neither replaced nor opened: writing would put a regular file in place of a device
    // (as root, even of /dev/null), reading a named pipe would wait forever for a writer.
    void nonRegularFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "It is a folder, not a file.";
        QTest::newRow("named pipe") << "fifo"
                                    << "It is a named pipe, not a file.";
        QTest::newRow("socket") << "socket"
                                << "It is a socket, not a file.";
        QTest::newRow("device") << "device"
                                << "It is a device, not a file.";
    }

    void nonRegularFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString target = path(QStringLiteral("node"));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("node")));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
        else if (kind == QLatin1String("socket"))
            QVERIFY(makeSocket(target));
        else
            target = QStringLiteral("/dev/null");
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

        const WriteResult whole = writeFileSafely(target, QByteArray("data"));
        QVERIFY(!whole.ok);
        QCOMPARE(whole.error, reason);
        const WriteResult streamed = writeFileSafely(target, inPieces("data"));
        QCOMPARE(streamed.error, reason);

        QFile file;
        QString error;
        QVERIFY(!openRegularFileForReading(file, target, &error)); // returns at once, even for the pipe
        QCOMPARE(error, reason);
        QVERIFY(!file.isOpen());

        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        if (target.startsWith(dir.path()))
            QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("node")});
    }

    void readsRegularFiles()
    {
        writePlain(path(QStringLiteral("a.rtf")), "{\\rtf1 a}");
        QVERIFY(QFile::link(path(QStringLiteral("a.rtf")), path(QStringLiteral("link.rtf"))));
        for (const QString &name : {QStringLiteral("a.rtf"), QStringLiteral("link.rtf")}) {
            QFile file;
            QString error;
            QVERIFY2(openRegularFileForReading(file, path(name), &error), qPrintable(error));
            QCOMPARE(file.readAll(), QByteArray("{\\rtf1 a}"));
        }
        QFile missing;
        QString error;
        QVERIFY(!openRegularFileForReading(missing, path(QStringLiteral("none.rtf")), &error));
        QCOMPARE(error, QStringLiteral("No such file or directory."));
    }

    void readOnlyFileIsKept()
    {
        if (::geteuid() == 0)
            QSKIP("the administrator may write any file");
        const QString target = path(QStringLiteral("sheet.rtf"));
        writePlain(target, "kept");
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
        const WriteResult result = writeFileSafely(target, QByteArray("new"));
        QCOMPARE(result.error, QStringLiteral("Permission denied."));
        QCOMPARE(contentsOf(target), QByteArray("kept"));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    }

    // The same for real, where the user is not the administrator (who may write into any folder).
    void readOnlyFolderForReal()
    {
        if (::geteuid() == 0)
            QSKIP("the administrator may write into any folder");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        const QString target = path(QStringLiteral("locked/twfdata.dat"));
        writePlain(target, "old line\r\n");
        QVERIFY(QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
        const WriteResult result = writeFileSafely(target, QByteArray("new\r\n"));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("locked")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(result.inPlace);
        QCOMPARE(contentsOf(target), QByteArray("new\r\n"));
        QCOMPARE(entriesIn(path(QStringLiteral("locked"))), QStringList{QStringLiteral("twfdata.dat")});
    }

    void missingFolderIsReported()
    {
        const WriteResult result =
            writeFileSafely(path(QStringLiteral("no folder/sheet.rtf")), QByteArray("x"));
        QVERIFY(!result.ok);
        QCOMPARE(result.error, QStringLiteral("No such file or directory."));
    }

    // A folder that takes no new file, holding a file that may be written: the only way left is in place.
    // The space is claimed first, so a disk without room still leaves the old content whole.
    void readOnlyFolderWritesInPlace_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<qint64>("room");
        QTest::newRow("whole") << false << qint64(-1);
        QTest::newRow("streamed") << true << qint64(-1);
        QTest::newRow("no room") << false << qint64(10);
    }

    void readOnlyFolderWritesInPlace()
    {
        QFETCH(bool, streamed);
        QFETCH(qint64, room);
        const QString target = path(QStringLiteral("twfdata.dat"));
        const QByteArray old(Large.size() + 500, 'o'); // longer than the new content: the rest must go
        writePlain(target, old);
        WriteFaults faults;
        faults.refuseNewFiles = true;
        faults.bytesUntilFull = room;
        WriteResult result;
        {
            const WriteFaultScope scope(faults);
            result = streamed ? writeFileSafely(target, inPieces(Large)) : writeFileSafely(target, Large);
        }
        QVERIFY(result.inPlace);
        QCOMPARE(result.ok, room < 0);
        QCOMPARE(contentsOf(target), room < 0 ? Large : old);
        if (room >= 0)
            QCOMPARE(result.error, QStringLiteral("No space left on device."));

        // Without a file to write in place, the folder's refusal is the answer.
        const WriteFaultScope scope(faults);
        const WriteResult fresh = writeFileSafely(path(QStringLiteral("new.rtf")), Large);
        QVERIFY(!fresh.ok && !fresh.inPlace);
        QCOMPARE(fresh.error, QStringLiteral("Permission denied."));
    }

    // Files written together: a failure at any call of any of them leaves every one as it was, new ones
    // are not left half made, and no temporary file stays.
    void groupIsWrittenWholeOrNotAtAll_data()
    {
        QTest::addColumn<WriteFaults>("faults");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("failed"); // which of the two is reported
        for (const bool existing : {true, false}) {
            const char *old = existing ? "over old files" : "new files";
            QTest::addRow("second file's write, %s", old) << failing(SystemCall::Write, 2) << existing << 1;
            QTest::addRow("second file's sync, %s", old) << failing(SystemCall::Sync, 2) << existing << 1;
            QTest::addRow("first rename, %s", old) << failing(SystemCall::Rename, 1) << existing << 0;
            // The first file has its new name already: it gets its old content back.
            QTest::addRow("second rename, %s", old) << failing(SystemCall::Rename, 2) << existing << 1;
        }
    }

    void groupIsWrittenWholeOrNotAtAll()
    {
        QFETCH(WriteFaults, faults);
        QFETCH(bool, existing);
        QFETCH(int, failed);
        const QStringList names{QStringLiteral("x.rtf"), QStringLiteral("x(Answer Key).rtf")};
        if (existing) {
            writePlain(path(names[0]), "old sheet");
            writePlain(path(names[1]), "old key");
        }
        const QStringList before = entriesIn(dir.path());
        WriteResult result;
        {
            const WriteFaultScope scope(faults);
            result =
                writeFilesSafely({{path(names[0]), Large, {}}, {path(names[1]), {}, inPieces("new key")}});
        }
        QVERIFY(!result.ok);
        QCOMPARE(result.error, QStringLiteral("Input/output error."));
        QCOMPARE(result.failedPath, path(names[failed]));
        QCOMPARE(entriesIn(dir.path()), before);
        if (existing) {
            QCOMPARE(contentsOf(path(names[0])), QByteArray("old sheet"));
            QCOMPARE(contentsOf(path(names[1])), QByteArray("old key"));
        }

        QVERIFY(writeFilesSafely({{path(names[0]), "new sheet", {}}, {path(names[1]), "new key", {}}}).ok);
        QCOMPARE(contentsOf(path(names[0])), QByteArray("new sheet"));
        QCOMPARE(contentsOf(path(names[1])), QByteArray("new key"));
        QCOMPARE(entriesIn(dir.path()).size(), 2); // no temporary file or lock is left
    }

    // A crash at any call of a group's write: each file is its old or its new self, whole. Only between
    // the renames may the first be new and the second old.
    void crashLeavesOldOrNewFiles_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("nth");
        QTest::addColumn<bool>("sheetNew");
        QTest::newRow("first write") << int(SystemCall::Write) << 1 << false;
        QTest::newRow("second file's write") << int(SystemCall::Write) << 3 << false;
        QTest::newRow("first sync") << int(SystemCall::Sync) << 1 << false;
        QTest::newRow("first rename") << int(SystemCall::Rename) << 1 << false;
        QTest::newRow("between the renames") << int(SystemCall::Rename) << 2 << true;
    }

    void crashLeavesOldOrNewFiles()
    {
        QFETCH(int, call);
        QFETCH(int, nth);
        QFETCH(bool, sheetNew);
        const QString sheet = path(QStringLiteral("x.rtf"));
        const QString key = path(QStringLiteral("x(Answer Key).rtf"));
        writePlain(sheet, "old sheet");
        writePlain(key, "old key");
        const QByteArray newSheet = Large + Large + Large + Large; // more than one write of a megabyte
        WriteFaults faults;
        faults.failure = CallFailure{SystemCall(call), nth, 0, true};
        QVERIFY(killedWhile([&] {
            setWriteFaults(&faults);
            writeFilesSafely({{sheet, newSheet, {}}, {key, "new key", {}}});
        }));
        QCOMPARE(contentsOf(sheet), sheetNew ? newSheet : QByteArray("old sheet"));
        QCOMPARE(contentsOf(key), QByteArray("old key"));
    }

    // Temporary files and locks that ended runs of the program left beside a target go at the next write
    // there; a writer's that is at work (locked), one made since this run started, and a teacher's own
    // file of a similar name stay.
    void staleTemporariesAreRemoved()
    {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const auto in = [this](const char *name) {
            return path(QStringLiteral("folder/") + QLatin1String(name));
        };
        const QStringList stale{".x.rtf.tallyworks-4242-3k2j1l.tmp", ".x.rtf.tallyworks-lock",
                                ".x(Answer Key).rtf.1a2b3c4d5e6f7.tmp"};
        const QStringList kept{".x.rtf.tallyworks-4243-zz.tmp", ".young.rtf.tallyworks-1-a.tmp",
                               ".notes.old.tmp", ".x.rtf.backup.tmp", "x.rtf"};
        for (const QString &name : stale + kept) {
            writePlain(in(qPrintable(name)), "left over");
            if (name != QLatin1String(".young.rtf.tallyworks-1-a.tmp"))
                makeOld(in(qPrintable(name)));
        }
        QFile atWork(in(".x.rtf.tallyworks-4243-zz.tmp"));
        QVERIFY(atWork.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(atWork.handle(), LOCK_EX | LOCK_NB), 0);

        QVERIFY(writeFileSafely(in("other.rtf"), QByteArray("new")).ok);
        QStringList expected = kept + QStringList{QStringLiteral("other.rtf")};
        expected.sort();
        QCOMPARE(entriesIn(path(QStringLiteral("folder"))), expected);
    }

    // Two writers of one name take turns: the second waits while the first holds the lock, and gives up
    // with a reason when that takes too long.
    void writersOfOneNameTakeTurns()
    {
        const QString target = path(QStringLiteral("x.rtf"));
        const QString lockFile = path(QStringLiteral(".x.rtf.tallyworks-lock"));
        const int other = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CREAT, 0644);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX), 0);

        bool told = false;
        const WriteLock refused(target, std::chrono::milliseconds(700), [&] { told = true; });
        QVERIFY(!refused.isHeld());
        QVERIFY(told);
        QCOMPARE(
            refused.error(),
            QStringLiteral("Another program is writing this file just now. Try again when it has finished."));

        // The other writer finishes while this one waits: this one goes on.
        QThread *release = QThread::create([&] {
            QThread::msleep(300);
            ::unlink(QFile::encodeName(lockFile).constData());
            ::close(other);
        });
        release->start();
        QElapsedTimer waited;
        waited.start();
        const WriteResult result = writeFileSafely(target, QByteArray("mine"));
        release->wait();
        delete release;
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(waited.elapsed() >= 250);
        QCOMPARE(contentsOf(target), QByteArray("mine"));
        QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("x.rtf")});

        // Inside a lock of its own, the program's writes of the name do not wait for it.
        const WriteLock held(target);
        QVERIFY(held.isHeld());
        QVERIFY(writeFileSafely(target, QByteArray("again")).ok);
    }

    // A rewrite in place that a crash cut short leaves a blend of new and old bytes; the next start puts
    // the old file back whole. One that finished is kept.
    void interruptedRewriteIsUndone_data()
    {
        QTest::addColumn<bool>("finished");
        QTest::newRow("cut short") << false;
        QTest::newRow("finished before the crash") << true;
    }

    void interruptedRewriteIsUndone()
    {
        QFETCH(bool, finished);
        const QString target = path(QStringLiteral("twfdata.dat"));
        const QByteArray old = QByteArray("old ").repeated(1 << 19); // two megabytes
        const QByteArray fresh = QByteArray("new!").repeated(1 << 19);
        writePlain(target, old);
        WriteFaults faults;
        faults.refuseNewFiles = true;
        faults.failure =
            finished ? CallFailure{SystemCall::Sync, 1, 0, true} : CallFailure{SystemCall::Write, 2, 0, true};
        QVERIFY(killedWhile([&] {
            setWriteFaults(&faults);
            writeFileSafely(target, fresh);
        }));
        const QByteArray left = contentsOf(target);
        QVERIFY(finished ? left == fresh : left != old && left != fresh);

        recoverInterruptedRewrites();
        QCOMPARE(contentsOf(target), finished ? fresh : old);
        QCOMPARE(entriesIn(copies.path()).join(","), QString());
    }

    // The real thing, where the machine lets the test mount a tiny file system: a full disk.
    void fullDisk()
    {
        const SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP("cannot mount a tmpfs here (needs root outside a locked-down container)");
        const QString target = disk.filePath(QStringLiteral("old.rtf"));
        writePlain(target, "{\\rtf1 the old worksheet}");
        QVERIFY(disk.fill());
        const QStringList before = entriesIn(disk.path());

        const WriteResult whole = writeFileSafely(target, Large);
        QCOMPARE(whole.error, QStringLiteral("No space left on device."));
        const WriteResult streamed = writeFileSafely(target, inPieces(Large, 4096));
        QCOMPARE(streamed.error, QStringLiteral("No space left on device."));
        QCOMPARE(contentsOf(target), QByteArray("{\\rtf1 the old worksheet}"));
        QCOMPARE(entriesIn(disk.path()), before);

        QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
        QVERIFY(writeFileSafely(target, Large.left(30'000)).ok);
        QCOMPARE(contentsOf(target), Large.left(30'000));
    }
};

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
