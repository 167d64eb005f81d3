// Saved worksheets in word processors other than LibreOffice: AbiWord and pandoc read the fraction strips'
// characters as the program drew them, and the text after a lowered operator at its own size.

#include "BatchTool.h"
#include "ExternalPrograms.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a program prints on its standard output for `arguments`; empty when it fails.
QString outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString need(const char *program, const char *package)
{
    const QString path = QStandardPaths::findExecutable(QLatin1String(program));
    if (path.isEmpty())
        qWarning("%s (package %s) is not installed", program, package);
    return path;
}

// The lines of fraction strips in a text: runs of box lines with squares or blanks between them.
QStringList stripLines(const QString &text)
{
    static const QRegularExpression strip(QStringLiteral("\u2502(?:[\u25A0 ]\u2502)+"));
    QStringList lines;
    for (auto it = strip.globalMatch(text); it.hasNext();)
        lines << it.next().captured();
    return lines;
}

struct Word {
    QString text;
    double height;
};

// The words of a PDF with the heights of their boxes (pdftotext -bbox).
QList<Word> wordsOf(const QString &pdf)
{
    const QString html =
        outputOf(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(3), m.captured(2).toDouble() - m.captured(1).toDouble()});
    }
    return words;
}

} // namespace

class TestWordProcessors : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_strips;   // a fraction-strips sheet, both variants' characters
    QString m_reducing; // a sheet with a lowered "=" after every problem

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_strips = m_dir.filePath(QStringLiteral("strips.rtf"));
        m_reducing = m_dir.filePath(QStringLiteral("reducing.rtf"));
        for (const auto &[arguments, path] :
             {std::pair{QStringList{"--activity", "strips-write", "--count", "12", "--seed", "4"}, m_strips},
              {QStringList{"--activity", "reducing", "--count", "12", "--seed", "4"}, m_reducing}}) {
            const Run run = runTool(arguments + QStringList{"--out", path});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        }
    }

    // The strips' box line and black square are written in "Terminal", whose OEM code page has them as
    // bytes 179 and 254; readers that pass over the OEM character set would show "³" and "þ". Each strip
    // must come out as the worksheet has it.
    void stripsReadAsDrawn_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::newRow("pandoc") << "pandoc";
        QTest::newRow("AbiWord") << "abiword";
    }
    void stripsReadAsDrawn()
    {
        QFETCH(QString, reader);
        QString text;
        if (reader == QLatin1String("pandoc")) {
            const QString pandoc = need("pandoc", "pandoc");
            if (pandoc.isEmpty())
                TW_SKIP_WITHOUT("pandoc is not installed");
            text = outputOf(pandoc, {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                                     QStringLiteral("plain"), m_strips});
        } else {
            const QString abiword = need("abiword", "abiword");
            if (abiword.isEmpty())
                TW_SKIP_WITHOUT("AbiWord is not installed");
            const QString out = m_dir.filePath(QStringLiteral("strips-abiword.txt"));
            outputOf(abiword, {QStringLiteral("--to=txt"), QStringLiteral("-o"), out, m_strips});
            QFile file(out);
            QVERIFY2(file.open(QIODevice::ReadOnly), "AbiWord wrote no text");
            text = QString::fromUtf8(file.readAll());
        }
        QVERIFY2(!text.isEmpty(), qPrintable(reader + QStringLiteral(" read nothing")));
        QVERIFY2(!text.contains(u'\u00B3') && !text.contains(u'\u00FE'), qPrintable(text));
        // Twelve strips, each filled from its left: "│■│■│ │".
        const QStringList strips = stripLines(text);
        QCOMPARE(strips.size(), 12);
        static const QRegularExpression filledFromTheLeft(
            QStringLiteral("^\u2502(\u25A0\u2502)*( \u2502)*$"));
        for (const QString &strip : strips)
            QVERIFY2(filledFromTheLeft.match(strip).hasMatch(), qPrintable(strip));
    }

    // Reducing sheets lower every "=" to the level of the bar. AbiWord takes a lowered run for subscript,
    // which its own word must end: otherwise every label and fraction after the first "=" is set small.
    void textAfterALoweredOperatorKeepsItsSize()
    {
        const QString abiword = need("abiword", "abiword");
        if (abiword.isEmpty())
            TW_SKIP_WITHOUT("AbiWord is not installed");
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            TW_SKIP_WITHOUT("pdftotext (poppler-utils) reads AbiWord's PDF back");
        const QString pdf = m_dir.filePath(QStringLiteral("reducing-abiword.pdf"));
        outputOf(abiword, {QStringLiteral("--to=pdf"), QStringLiteral("-o"), pdf, m_reducing});
        const QList<Word> words = wordsOf(pdf);
        QVERIFY2(!words.isEmpty(), "AbiWord wrote no PDF");
        // The labels "1)" to "12)" are all of one size.
        static const QRegularExpression label(QStringLiteral("^\\d+\\)$"));
        QList<Word> labels;
        for (const Word &word : words)
            if (label.match(word.text).hasMatch())
                labels << word;
        QCOMPARE(labels.size(), 12);
        for (const Word &word : std::as_const(labels))
            QVERIFY2(qAbs(word.height - labels.first().height) < 0.5,
                     qPrintable(QStringLiteral("%1 is %2 high, 1) %3")
                                    .arg(word.text)
                                    .arg(word.height)
                                    .arg(labels.first().height)));
    }
};

QTEST_MAIN(TestWordProcessors)
#include "tst_wordprocessors.moc"
