// Every batch kind, with a handful of seeds and options, makes exactly the files it made when the golden
// record was taken: refactoring the catalogue, the generators or the writer must not change a byte of a
// worksheet or its key. A change that is meant to show in the files is taken into the record on purpose:
// TW_UPDATE_GOLDEN=1 rewrites tests/batch/golden-sheets.txt, and its diff goes with the change.

#include "BatchTool.h"

#include "generation/Activities.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tw;

namespace {

const QString RecordPath = QStringLiteral(TW_GOLDEN_RECORD);

struct Line {
    QString arguments; // after --activity ... --out, without --paper (every line gives it)
    QByteArray sheet;  // SHA-256 of the worksheet, hex
    QByteArray key;
};

// The record: "ARGUMENTS | SHEET-HASH | KEY-HASH" lines; '#' lines and empty lines are comments.
QList<Line> readRecord(QStringList &comments)
{
    QList<Line> lines;
    QFile file(RecordPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) {
            comments << text;
            continue;
        }
        const QStringList parts = text.split(QLatin1Char('|'));
        lines.append({parts.value(0).trimmed(), parts.value(1).trimmed().toLatin1(),
                      parts.value(2).trimmed().toLatin1()});
    }
    return lines;
}

QByteArray hashOf(const QString &path)
{
    return QCryptographicHash::hash(contentsOf(path), QCryptographicHash::Sha256).toHex();
}

// One file's hash; for several, the hash of their hashes one after the other.
QByteArray hashOfAll(const QStringList &paths)
{
    if (paths.size() == 1)
        return hashOf(paths.first());
    QByteArray hashes;
    for (const QString &path : paths)
        hashes += hashOf(path);
    return QCryptographicHash::hash(hashes, QCryptographicHash::Sha256).toHex();
}

} // namespace

class TestGolden : public QObject {
    Q_OBJECT

private slots:
    void filesAreUnchanged()
    {
        QStringList comments;
        QList<Line> lines = readRecord(comments);
        QVERIFY2(!lines.isEmpty(), qPrintable(QStringLiteral("no golden record at ") + RecordPath));
        const bool update = qEnvironmentVariableIsSet("TW_UPDATE_GOLDEN");
        // A new kind gets its lines when the record is taken again: two seeds with its defaults.
        if (update)
            for (const BatchKind &kind : batchKinds())
                if (std::none_of(lines.begin(), lines.end(), [&kind](const Line &line) {
                        return line.arguments.startsWith(QStringLiteral("--activity %1 ").arg(kind.name));
                    }))
                    for (const int seed : {1, 29})
                        lines.append(
                            {QStringLiteral("--activity %1 --seed %2 --paper a4").arg(kind.name).arg(seed),
                             {},
                             {}});

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Kept on a mismatch, so that the changed files can be read beside older ones.
        dir.setAutoRemove(false);
        QStringList changed;
        QSet<QString> kindsSeen;
        const QString clipart = QStringLiteral(TW_SOURCE_ASSETS) + QStringLiteral("/images/pic2.jpg");
        for (qsizetype n = 0; n < lines.size(); ++n) {
            Line &line = lines[n];
            QString argumentText = line.arguments;
            argumentText.replace(QStringLiteral("@CLIPART@"), clipart);
            const QStringList arguments = QProcess::splitCommand(argumentText);
            kindsSeen.insert(arguments.value(arguments.indexOf(QStringLiteral("--activity")) + 1));
            const QString sheet = dir.filePath(QStringLiteral("sheet%1.rtf").arg(n + 1));
            const Run run = runTool(arguments + QStringList{QStringLiteral("--out"), sheet});
            QVERIFY2(run.exitCode == 0, qPrintable(line.arguments + QStringLiteral(": ") + run.err));
            // A sheet of several levels writes several worksheets and keys: each hash then covers them all,
            // in the order the tool lists them.
            QStringList sheets;
            QStringList keys;
            for (const QString &written : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                (written.contains(QLatin1String("(Answer Key)")) ? keys : sheets) << written;
            QVERIFY2(!sheets.isEmpty() && !keys.isEmpty(), qPrintable(line.arguments));
            const QByteArray sheetHash = hashOfAll(sheets);
            const QByteArray keyHash = hashOfAll(keys);
            if (sheetHash != line.sheet || keyHash != line.key)
                changed << QStringLiteral("%1 (sheet%2.rtf)").arg(line.arguments).arg(n + 1);
            line.sheet = sheetHash;
            line.key = keyHash;
        }
        for (const BatchKind &kind : batchKinds())
            QVERIFY2(
                kindsSeen.contains(kind.name),
                qPrintable(QStringLiteral("the golden record has no line for --activity %1: take it with "
                                          "TW_UPDATE_GOLDEN=1")
                               .arg(kind.name)));

        if (update) {
            QFile file(RecordPath);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate));
            for (const QString &comment : comments)
                if (!comment.isEmpty())
                    file.write(comment.toUtf8() + '\n');
            for (const Line &line : lines)
                file.write(line.arguments.toUtf8() + " | " + line.sheet + " | " + line.key + '\n');
            dir.setAutoRemove(true);
            return;
        }
        if (changed.isEmpty())
            dir.setAutoRemove(true);
        QVERIFY2(changed.isEmpty(),
                 qPrintable(QStringLiteral("files differ from the golden record (kept in %1):\n  %2")
                                .arg(dir.path(), changed.join(QStringLiteral("\n  ")))));
    }
};

QTEST_MAIN(TestGolden)
#include "tst_golden.moc"
