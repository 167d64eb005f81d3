// Command-line file names keep their bytes, also where they are not UTF-8.

#include "RawNames.h"

#include "platform/ArgumentFiles.h"
#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tw;

namespace {

// As the program's writers write: through the safe-write path.
bool writeBytes(const QByteArray &content, const QString &path, QString *error)
{
    const WriteResult written = writeFileSafely(path, content);
    *error = written.error;
    return written.ok;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestArgumentFiles : public QObject {
    Q_OBJECT

private slots:
    void bytesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ASCII") << QByteArray("sheet 1.rtf") << true;
        QTest::newRow("UTF-8 accents and an emoji") << QByteArray("caf\xc3\xa9 \xf0\x9f\x8d\x95.rtf") << true;
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.rtf") << false;
        QTest::newRow("stray continuation byte") << QByteArray("a\x80z") << false;
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("cut-off sequence at the end") << QByteArray("x\xe2\x82") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("valid next to foreign") << QByteArray("\xc3\xa9\xe9\xc3\xa9") << false;
    }
    void bytesRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        const QString argument = argumentFromBytes(bytes);
        QCOMPARE(bytesOfArgument(argument), bytes);
        QCOMPARE(hasForeignBytes(argument), !utf8);
        // As text, the argument reads as Qt reads it.
        QCOMPARE(argumentAsText(argument), QString::fromUtf8(bytes));
        if (utf8)
            QCOMPARE(argument, QString::fromUtf8(bytes));
    }

    // A name that is not UTF-8 is written and read under its own bytes, in a folder whose name is not
    // UTF-8 either, and nothing else is left in the folder.
    void writesAndReadsUnderTheExactName()
    {
        RawTemporaryDir dir;
        const QByteArray base = dir.rawPath();
        QVERIFY(::mkdir((base + "/d\xe9").constData(), 0700) == 0);
        for (const QByteArray &name : {QByteArray("/plain.rtf"), QByteArray("/caf\xe9.rtf"),
                                       QByteArray("/d\xe9/caf\xe9.rtf"), QByteArray("/d\xe9/plain.rtf")}) {
            QString error;
            ArgumentFile file(argumentFromBytes(base + name));
            QVERIFY2(file.write([&](const QString &path, QString *e) { return writeBytes(name, path, e); },
                                &error),
                     qPrintable(error));
            ArgumentFile again(argumentFromBytes(base + name));
            const std::optional<QString> path = again.readablePath(&error);
            QVERIFY2(path, qPrintable(error));
            QCOMPARE(readAll(*path), name);
            QVERIFY(again.isFile());
        }
        QCOMPARE(rawNames(base), (QList<QByteArray>{"caf\xe9.rtf", "d\xe9", "d\xe9/caf\xe9.rtf",
                                                    "d\xe9/plain.rtf", "plain.rtf"}));
    }

    // A name Qt cannot spell gets every check a plain one gets: a link is written through and stays a link,
    // a replaced file keeps its permissions, a read-only one is kept (for an ordinary user).
    void foreignNamesTakeTheSafePath_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("plain");
        QTest::newRow("not UTF-8") << QByteArray("bad\xff");
    }
    void foreignNamesTakeTheSafePath()
    {
        QFETCH(QByteArray, name);
        RawTemporaryDir dir;
        const QByteArray base = dir.rawPath() + '/';
        const auto writeThrough = [](const QByteArray &path, const QByteArray &content) {
            QString error;
            const bool written =
                ArgumentFile(argumentFromBytes(path))
                    .write([&](const QString &p, QString *e) { return writeBytes(content, p, e); }, &error);
            return written ? QString() : error;
        };
        QCOMPARE(writeThrough(base + name + ".rtf", "first"), QString());
        QVERIFY(::chmod((base + name + ".rtf").constData(), 0604) == 0);
        QVERIFY(::symlink((base + name + ".rtf").constData(), (base + name + "-link.rtf").constData()) == 0);
        QCOMPARE(writeThrough(base + name + "-link.rtf", "second"), QString());
        struct stat info {};
        QVERIFY(::lstat((base + name + "-link.rtf").constData(), &info) == 0 && S_ISLNK(info.st_mode));
        QVERIFY(::stat((base + name + ".rtf").constData(), &info) == 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0604));
        ArgumentFile written(argumentFromBytes(base + name + ".rtf"));
        QCOMPARE(readAll(written.readablePath().value_or(QString())), QByteArray("second"));

        if (::geteuid() != 0) {
            QVERIFY(::chmod((base + name + ".rtf").constData(), 0444) == 0);
            QCOMPARE(writeThrough(base + name + ".rtf", "third"), QStringLiteral("Permission denied."));
            QCOMPARE(readAll(written.readablePath().value_or(QString())), QByteArray("second"));
        }
        QCOMPARE(rawNames(dir.rawPath()), (QList<QByteArray>{name + "-link.rtf", name + ".rtf"}));
    }

    // A writer that fails leaves the old file as it was and no stand-in behind; a missing folder and a
    // target that is no regular file are reported.
    void failuresKeepWhatWasThere()
    {
        RawTemporaryDir dir;
        const QByteArray base = dir.rawPath();
        const QByteArray name = base + "/old\xe9.rtf";
        QString error;
        QVERIFY(
            ArgumentFile(argumentFromBytes(name))
                .write([](const QString &path, QString *e) { return writeBytes("old", path, e); }, &error));
        QVERIFY(!ArgumentFile(argumentFromBytes(name))
                     .write(
                         [](const QString &path, QString *e) {
                             const WriteResult written =
                                 writeFileSafely(path, [](QIODevice &device, QString *reason) {
                                     device.write("half");
                                     *reason = QStringLiteral("disk full");
                                     return false;
                                 });
                             *e = written.error;
                             return written.ok;
                         },
                         &error));
        QCOMPARE(error, QStringLiteral("disk full"));
        QCOMPARE(rawNames(base), QList<QByteArray>{"old\xe9.rtf"});
        ArgumentFile old(argumentFromBytes(name));
        QCOMPARE(readAll(old.readablePath().value_or(QString())), QByteArray("old"));

        const auto writeSomething = [](const QString &path, QString *e) { return writeBytes("x", path, e); };
        error.clear();
        QVERIFY(!ArgumentFile(argumentFromBytes(base + "/no\xe9/s.rtf")).write(writeSomething, &error));
        QVERIFY(!error.isEmpty());
        ArgumentFile missing(argumentFromBytes(base + "/none\xe9.rtf"));
        QVERIFY(!missing.readablePath());
        QVERIFY(!missing.isFile());

        const QByteArray fifo = base + "/pipe\xe9";
        QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
        error.clear();
        QVERIFY(!ArgumentFile(argumentFromBytes(fifo)).write(writeSomething, &error));
        QVERIFY(!error.isEmpty());
        struct stat info {};
        QVERIFY(::lstat(fifo.constData(), &info) == 0 && S_ISFIFO(info.st_mode));
        QVERIFY(!ArgumentFile(argumentFromBytes(fifo)).isFile());
    }
};

QTEST_GUILESS_MAIN(TestArgumentFiles)
#include "tst_argumentfiles.moc"
