// The batch tool's files against real faults: killed at random moments, a failing or killing system call
// injected at each call of the write path (strace), two runs writing the same worksheet at once. After each,
// the worksheet and its key are both the old ones or both the new ones; only a kill between the two renames
// may leave a new worksheet beside the old key, and that key does not pass for its key.

#include "BatchTool.h"
#include "ExternalPrograms.h"

#include "generation/WorksheetPair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace tw;

namespace {

struct Pair {
    QByteArray sheet;
    QByteArray key;
};

QStringList jobArguments(int seed, const QString &out, bool pdf = false)
{
    QStringList arguments{"--activity",          "add",   "--count", "3000", "--seed",
                          QString::number(seed), "--out", out};
    if (pdf)
        arguments << QStringLiteral("--pdf");
    return arguments;
}

enum class State {
    Old,
    New,
    NewSheetBesideOldKey, // a kill between the renames; the key does not pass for the sheet's
    Mixed,                // a wrong key that passes for the sheet's: must never be
    Broken,               // a file that is neither version whole
};

const char *nameOf(State state)
{
    switch (state) {
    case State::Old:
        return "old pair";
    case State::New:
        return "new pair";
    case State::NewSheetBesideOldKey:
        return "new sheet beside the old key, told apart";
    case State::Mixed:
        return "mixed pair";
    case State::Broken:
        return "broken file";
    }
    return "";
}

State stateOf(const QString &sheet, const QString &key, const Pair &old, const Pair &fresh)
{
    const QByteArray s = contentsOf(sheet);
    const QByteArray k = contentsOf(key);
    if (s == old.sheet && k == old.key)
        return State::Old;
    if (s == fresh.sheet && k == fresh.key)
        return State::New;
    if ((s == fresh.sheet && k == old.key) || (s == old.sheet && k == fresh.key))
        return keyBelongsToSheet(key, sheet) == KeyBelonging::Foreign ? State::NewSheetBesideOldKey
                                                                      : State::Mixed;
    return State::Broken;
}

// What is left in the folder besides the files the tool names.
QStringList hiddenEntries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

bool wholePdf(const QString &path)
{
    const QByteArray pdf = contentsOf(path);
    return pdf.isEmpty() || (pdf.startsWith("%PDF") && pdf.trimmed().endsWith("%%EOF"));
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    Pair versions[2];

    QString sheetPath() const { return dir.filePath(QStringLiteral("x.rtf")); }
    QString keyPath() const { return dir.filePath(QStringLiteral("x(Answer Key).rtf")); }

    // The old pair in place, of the other seed.
    void writeVersion(int which)
    {
        QFile::remove(sheetPath());
        QFile::remove(keyPath());
        QFile sheet(sheetPath()), key(keyPath());
        QVERIFY(sheet.open(QIODevice::WriteOnly) && key.open(QIODevice::WriteOnly));
        sheet.write(versions[which].sheet);
        key.write(versions[which].key);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QTemporaryDir reference;
        for (int which = 0; which < 2; ++which) {
            const QString out = reference.filePath(QStringLiteral("r%1.rtf").arg(which));
            QCOMPARE(runTool(jobArguments(which + 1, out)).exitCode, 0);
            versions[which] = {contentsOf(out), contentsOf(reference.filePath(
                                                    QStringLiteral("r%1(Answer Key).rtf").arg(which)))};
            QVERIFY(!versions[which].sheet.isEmpty() && !versions[which].key.isEmpty());
        }
        QVERIFY(versions[0].sheet != versions[1].sheet);
    }

    // kill -9 at random moments of runs that replace each other's worksheets (with PDFs, so that a kill
    // lands in every part of the run). Bounded in time.
    void killedAtRandomMoments()
    {
        writeVersion(0);
        QElapsedTimer clock;
        clock.start();
        QProcess timing;
        timing.start(QStringLiteral(TW_BATCH_EXE), jobArguments(2, dir.filePath("timing.rtf"), true));
        QVERIFY(timing.waitForFinished(60000));
        const int runMs = std::max<int>(50, int(clock.elapsed()));

        int current = 0, kills = 0, finished = 0, toldApart = 0;
        QMap<State, int> seen;
        clock.restart();
        for (int round = 0; round < 400 && clock.elapsed() < 60000; ++round) {
            const int next = 1 - current;
            QProcess run;
            run.start(QStringLiteral(TW_BATCH_EXE), jobArguments(next + 1, sheetPath(), true));
            QVERIFY(run.waitForStarted());
            QThread::msleep(QRandomGenerator::global()->bounded(runMs + runMs / 4));
            const bool killed = run.state() == QProcess::Running;
            if (killed)
                ::kill(pid_t(run.processId()), SIGKILL);
            run.waitForFinished(60000);
            kills += killed;
            finished += !killed;
            const State state = stateOf(sheetPath(), keyPath(), versions[current], versions[next]);
            ++seen[state];
            QVERIFY2(state != State::Mixed && state != State::Broken,
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(nameOf(state))));
            QVERIFY(wholePdf(dir.filePath("x.pdf")) && wholePdf(dir.filePath("x(Answer Key).pdf")));
            if (state == State::NewSheetBesideOldKey) {
                ++toldApart;
                writeVersion(next); // the next round starts from a whole pair again
            }
            if (state != State::Old)
                current = next;
        }
        qInfo(
            "%d runs killed, %d finished; %d old pairs kept, %d new pairs, %d new sheets beside the old key "
            "(told apart), %d mixed pairs, %d broken files",
            kills, finished, seen.value(State::Old), seen.value(State::New), toldApart,
            seen.value(State::Mixed), seen.value(State::Broken));
        QVERIFY(kills > 0);

        // The temporary files of the killed runs go at the next write there.
        QThread::msleep(3100); // older than the next run by a margin for the file system's clock
        QCOMPARE(runTool(jobArguments(1, sheetPath())).exitCode, 0);
        QCOMPARE(hiddenEntries(dir.path()).join(QLatin1Char(',')), QString());
    }

    // Two runs writing the same worksheet at once take turns: the pair is one run's, whole.
    void twoWritersAtOnce()
    {
        int mixed = 0, rounds = 0;
        QElapsedTimer clock;
        clock.start();
        for (; rounds < 40 && clock.elapsed() < 30000; ++rounds) {
            QProcess a, b;
            a.start(QStringLiteral(TW_BATCH_EXE), jobArguments(1, sheetPath()));
            b.start(QStringLiteral(TW_BATCH_EXE), jobArguments(2, sheetPath()));
            QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
            QCOMPARE(a.exitCode(), 0);
            QCOMPARE(b.exitCode(), 0);
            const State state = stateOf(sheetPath(), keyPath(), versions[0], versions[1]);
            mixed += state != State::Old && state != State::New;
        }
        qInfo("%d rounds of two runs at once, %d mixed pairs", rounds, mixed);
        QCOMPARE(mixed, 0);
        QCOMPARE(hiddenEntries(dir.path()), QStringList());
    }

    // strace makes each system call of the write path fail, or kills the run there, in turn.
    void injectedAtEachSystemCall()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            TW_SKIP_WITHOUT("strace injects the faults");
        const QStringList calls{"openat", "write", "fsync", "close", "rename", "renameat2", "unlink"};
        const QStringList small{"--activity", "add", "--count", "60", "--seed"};
        const auto job = [&](int seed) {
            return small + QStringList{QString::number(seed), "--out", sheetPath()};
        };
        // The pair of a small run of each seed, for the states.
        Pair smallVersions[2];
        for (int which = 0; which < 2; ++which) {
            QCOMPARE(runTool(job(which + 1)).exitCode, 0);
            smallVersions[which] = {contentsOf(sheetPath()), contentsOf(keyPath())};
        }

        // Which calls of the run's main thread touch the folder: their numbers among calls of their kind.
        const QString log = dir.filePath(QStringLiteral("trace.log"));
        QProcess traced;
        traced.start(strace, QStringList{"-f", "-qq", "-y", "-e", "trace=" + calls.join(','), "-o", log,
                                         QStringLiteral(TW_BATCH_EXE)} +
                                 job(2));
        QVERIFY(traced.waitForFinished(60000));
        QCOMPARE(traced.exitCode(), 0);
        QList<QPair<QString, int>> points;
        QMap<QString, int> counts;
        QString mainThread;
        const QRegularExpression line(QStringLiteral(R"(^(\d+)\s+(\w+)\((.*)$)"));
        for (const QByteArray &raw : contentsOf(log).split('\n')) {
            const auto m = line.match(QString::fromUtf8(raw));
            if (!m.hasMatch() || !calls.contains(m.captured(2)))
                continue;
            if (mainThread.isEmpty())
                mainThread = m.captured(1);
            if (m.captured(1) != mainThread)
                continue;
            const int nth = ++counts[m.captured(2)];
            if (m.captured(3).contains(dir.path()))
                points << qMakePair(m.captured(2), nth);
        }
        QFile::remove(log);
        QVERIFY2(points.size() >= 8, qPrintable(QString::number(points.size())));

        int errors = 0, kills = 0, toldApart = 0;
        for (const auto &[call, nth] : points) {
            for (const bool kill : {false, true}) {
                // The old pair is seed 1's; the run writes seed 2's. What a killed run before left goes
                // first, so that what is left is this run's.
                for (const QString &left : hiddenEntries(dir.path()))
                    QFile::remove(dir.filePath(left));
                QCOMPARE(runTool(job(1)).exitCode, 0);
                const QString fault = kill ? QStringLiteral("signal=SIGKILL") : QStringLiteral("error=EIO");
                QProcess run;
                run.start(strace,
                          QStringList{"-qq", "-o", "/dev/null", "-e",
                                      QStringLiteral("inject=%1:%2:when=%3").arg(call, fault).arg(nth),
                                      QStringLiteral(TW_BATCH_EXE)} +
                              job(2));
                QVERIFY(run.waitForFinished(60000));
                const State state = stateOf(sheetPath(), keyPath(), smallVersions[0], smallVersions[1]);
                const QString where = QStringLiteral("%1 #%2, %3: %4, exit %5: %6")
                                          .arg(call)
                                          .arg(nth)
                                          .arg(fault, QLatin1String(nameOf(state)))
                                          .arg(run.exitCode())
                                          .arg(QString::fromUtf8(run.readAllStandardError()).trimmed());
                QVERIFY2(state != State::Mixed && state != State::Broken, qPrintable(where));
                if (!kill) {
                    ++errors;
                    // A failure is told, and leaves the old pair and nothing else; one the run can do without
                    // (removing the old file's copy after the rename) leaves the new pair, and at most a
                    // temporary file for the next write there.
                    if (run.exitCode() != 0) {
                        QVERIFY2(state == State::Old, qPrintable(where));
                        QVERIFY2(hiddenEntries(dir.path()).isEmpty(),
                                 qPrintable(where + hiddenEntries(dir.path()).join(',')));
                    } else {
                        QVERIFY2(state == State::New, qPrintable(where));
                    }
                } else {
                    ++kills;
                    toldApart += state == State::NewSheetBesideOldKey;
                }
            }
        }
        qInfo(
            "%d system calls of the write path: %d failed, %d killed (%d between the renames, the new sheet "
            "beside an old key that does not pass for its key); no mixed pair, no broken file",
            int(points.size()), errors, kills, toldApart);
        QVERIFY(toldApart > 0); // the kill between the two renames was met
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
