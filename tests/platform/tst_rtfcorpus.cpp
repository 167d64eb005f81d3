// Real-world RTF files written by Word, WordPad, LibreOffice, TextEdit, Google Docs and report generators.
// They live outside the project (see the shared rtf-corpus folder's SOURCES.md); the tests skip when the
// folder is absent, so a plain clone still runs its test suite.

#include "platform/TextFormats.h"
#include "platform/rtf/RtfReader.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace tw;

namespace {

QString corpusDir()
{
    QStringList candidates;
    if (const QString env = qEnvironmentVariable("TW_RTF_CORPUS"); !env.isEmpty())
        candidates << env;
    if (const QString source = qEnvironmentVariable("TW_SOURCE_DIR"); !source.isEmpty())
        candidates << source + QLatin1String("/../shared/rtf-corpus");
    candidates << QStringLiteral("/work/shared/rtf-corpus");
    for (const QString &dir : candidates)
        if (QDir(dir).exists())
            return QDir(dir).canonicalPath();
    return {};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document as plain text: a line per paragraph, line breaks (\line) as new lines, pictures left out.
QString plainText(const QTextDocument &document)
{
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    QString text = paragraphs.join(u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

// Lines without trailing white space, blank lines dropped: the reference differs from us in both.
QStringList lines(const QString &text)
{
    QStringList result;
    for (QString line : text.split(u'\n')) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (!line.isEmpty())
            result << line;
    }
    return result;
}

// Differences between the reference renderings and a word processor's view of the same file.
enum Difference {
    None = 0,
    Cells = 1,       // the reference ends every table cell with '|' and breaks lines inside cells its own way
    LinkTargets = 2, // the reference appends ("target") to a hyperlink's text
    SecondDocument = 4, // the file holds a second RTF document after the first, which no word processor shows
    NbspSpace = 8,      // the reference follows a non-breaking space with an extra space
};

int differencesOf(const QString &name)
{
    static const QHash<QString, int> known{
        {"BVWGT_20241227_W258_2227269_1_00_01", Cells},
        {"Speiseplan_KW_32-33_Eybl", Cells},
        {"calcium_score", Cells},
        {"issue_29_bad", Cells},
        {"issue_29_good", Cells},
        {"issue_38", Cells},
        {"nested_table", Cells},
        {"simple_table", Cells},
        {"hyperlink", LinkTargets},
        {"hyperlinks", LinkTargets},
        {"mac_textedit_hyperlink", LinkTargets},
        {"encoding", SecondDocument},
        {"nbsp", NbspSpace},
        {"specialchars", NbspSpace},
    };
    return known.value(name, None);
}

QStringList words(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s|\\x{00a0}]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace

class TestRtfCorpus : public QObject {
    Q_OBJECT

private slots:
    void everyFileLoads_data()
    {
        QTest::addColumn<QString>("path");
        const QString dir = corpusDir();
        if (dir.isEmpty()) {
            QTest::newRow("corpus missing") << QString();
            return;
        }
        for (const QString &folder : {QStringLiteral("striprtf"), QStringLiteral("rtfparserkit")})
            for (const QString &file :
                 QDir(dir + u'/' + folder).entryList({"*.rtf"}, QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(folder + u'/' + file)) << dir + u'/' + folder + u'/' + file;
    }
    void everyFileLoads()
    {
        QFETCH(QString, path);
        if (path.isEmpty())
            QSKIP("The shared RTF corpus is not there.");
        QTextDocument document;
        QString error;
        QVERIFY2(rtf::readRtf(readFile(path), document, &error), qPrintable(error));
        const QString text = plainText(document);
        QVERIFY(!text.trimmed().isEmpty());
        QVERIFY2(!text.contains(QChar::ReplacementCharacter), qPrintable(text.left(200)));
    }

    // The striprtf files come with that package's plain-text rendering.
    void textMatchesTheReference_data()
    {
        QTest::addColumn<QString>("rtfPath");
        QTest::addColumn<QString>("referencePath");
        const QString dir = corpusDir();
        if (dir.isEmpty()) {
            QTest::newRow("corpus missing") << QString() << QString();
            return;
        }
        const QDir expected(dir + QLatin1String("/striprtf/expected-text"));
        for (const QString &file : expected.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
            const QString name = file.chopped(4);
            QTest::newRow(qPrintable(name))
                << dir + QLatin1String("/striprtf/") + name + QLatin1String(".rtf")
                << expected.filePath(file);
        }
    }
    void textMatchesTheReference()
    {
        QFETCH(QString, rtfPath);
        QFETCH(QString, referencePath);
        if (rtfPath.isEmpty())
            QSKIP("The shared RTF corpus is not there.");
        QTextDocument document;
        QString error;
        QVERIFY2(rtf::readRtf(readFile(rtfPath), document, &error), qPrintable(error));
        const QString ours = plainText(document);
        QString reference = QString::fromUtf8(readFile(referencePath));
        reference.replace(QLatin1String("\r\n"), QLatin1String("\n"));

        const int differences = differencesOf(QFileInfo(rtfPath).completeBaseName());
        if (differences & LinkTargets)
            reference.remove(QRegularExpression(QStringLiteral("\\(\"[^\"]*\"\\)")));
        if (differences & SecondDocument)
            reference.truncate(reference.indexOf(QLatin1String("Text2:")));
        if (differences & NbspSpace)
            reference.replace(QStringLiteral("\u00a0 "), QStringLiteral("\u00a0"));
        if (differences & Cells)
            QCOMPARE(words(ours), words(reference));
        else
            QCOMPARE(lines(ours), lines(reference));
    }

    // The rtfparserkit files exercise code pages; each holds a known piece of text.
    void codePages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("part");
        QTest::newRow("Mac Japanese") << "test10001Encoding.rtf" << QStringLiteral("お読みください");
        QTest::newRow("Mac Cyrillic") << "test10007Encoding.rtf" << QStringLiteral("Комманда разработчиков");
        QTest::newRow("Big5 document") << "test950Encoding.rtf" << QStringLiteral("Copyright © 2004-2013");
        QTest::newRow("Greek font") << "testGreekEncoding.rtf" << QStringLiteral("Unicode €Ω");
        QTest::newRow("Shift_JIS font") << "testJapaneseJisEncoding.rtf" << QStringLiteral("中國");
        QTest::newRow("Shift_JIS hex") << "testMultiByteHex.rtf" << QStringLiteral("お元気ですか？");
        QTest::newRow("NEC extensions of 932") << "testNecCharacters.rtf" << QStringLiteral("表層10㎜ほど");
        QTest::newRow("Unicode") << "testUnicode.rtf" << QStringLiteral("Johann Strauß");
        QTest::newRow("Unicode CJK") << "testUnicode.rtf" << QStringLiteral("中国\nČeská republika");
        QTest::newRow("negative u") << "testNegativeUnicode.rtf" << QStringLiteral("\uf700");
        QTest::newRow("upr") << "testUpr.rtf" << QStringLiteral("End User License Agreement");
        QTest::newRow("special characters")
            << "testSpecialChars.rtf" << QStringLiteral("Emdash: —\nEndash: –");
    }
    void codePages()
    {
        QFETCH(QString, file);
        QFETCH(QString, part);
        const QString dir = corpusDir();
        if (dir.isEmpty())
            QSKIP("The shared RTF corpus is not there.");
        QTextDocument document;
        QString error;
        QVERIFY2(rtf::readRtf(readFile(dir + QLatin1String("/rtfparserkit/") + file), document, &error),
                 qPrintable(error));
        const QString text = plainText(document);
        QVERIFY2(text.contains(part), qPrintable(text.left(300)));
    }

    void fontNameInTheDocumentsCodePage()
    {
        const QString dir = corpusDir();
        if (dir.isEmpty())
            QSKIP("The shared RTF corpus is not there.");
        QTextDocument document;
        QVERIFY(
            rtf::readRtf(readFile(dir + QLatin1String("/rtfparserkit/testKoreanEncoding.rtf")), document));
        QCOMPARE(fontName(document.begin().begin().fragment().charFormat()), QStringLiteral("맑은 고딕"));
    }
};

QTEST_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
