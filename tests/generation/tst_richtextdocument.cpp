#include "WriteFaultScope.h"

#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/TextFormats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <sys/stat.h>

using namespace tw;

namespace {

// The formats of the paragraph that holds `position`, resolved the way the document reads them.
TextAlignment alignmentOfBlock(const RichTextDocument &doc, int blockNumber)
{
    const auto a = doc.document()->findBlockByNumber(blockNumber).blockFormat().alignment();
    return (a & Qt::AlignHCenter) ? TextAlignment::Center
           : (a & Qt::AlignRight) ? TextAlignment::Right
                                  : TextAlignment::Left;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QTextCharFormat formatAt(const RichTextDocument &doc, int position)
{
    QTextCursor c(doc.document());
    c.setPosition(position + 1);
    return c.charFormat();
}

// Every paragraph as the RTF writer walks it: the weight its break carries, then its pieces of text with
// their weights.
QStringList pieces(const QTextDocument &document)
{
    QStringList result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = QString::number(block.charFormat().fontWeight()) + QLatin1Char(':');
        for (auto it = block.begin(); !it.atEnd(); ++it)
            line += QStringLiteral("[%1|%2]")
                        .arg(it.fragment().text())
                        .arg(it.fragment().charFormat().fontWeight());
        result << line;
    }
    return result;
}

} // namespace

class TestRichTextDocument : public QObject {
    Q_OBJECT

private slots:
    // A view hears of every change at once and may read the document back right then.
    void readingInAChangeNotificationInsertsOnce()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        QString seen;
        QObject::connect(doc.document(), &QTextDocument::contentsChanged, [&] { seen = doc.text(); });
        doc.insertText(u"abc");
        doc.setBold(true);
        doc.insertText(u"def");
        QCOMPARE(doc.text(), QStringLiteral("abcdef"));
        QCOMPARE(seen, QStringLiteral("abcdef"));
    }

    void insertionFormattingStaysUntilChanged()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontSize(18);
        doc.setBold(true);
        doc.insertText(u"ab");
        doc.insertText(u"cd");
        doc.setBold(false);
        doc.insertText(u"ef");
        QCOMPARE(doc.text(), QStringLiteral("abcdef"));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(formatAt(doc, i).fontPointSize(), 18.0);
            QVERIFY(formatAt(doc, i).fontWeight() == QFont::Bold);
        }
        QVERIFY(formatAt(doc, 4).fontWeight() == QFont::Normal);
        QCOMPARE(formatAt(doc, 5).fontPointSize(), 18.0);
    }

    void baseFormats_data()
    {
        QTest::addColumn<bool>("answerKey");
        QTest::addColumn<QString>("font");
        QTest::addColumn<double>("size");
        QTest::newRow("worksheet") << false << "Courier New" << 12.0;
        QTest::newRow("answer key") << true << "Times New Roman" << 14.25;
    }
    void baseFormats()
    {
        QFETCH(bool, answerKey);
        QFETCH(QString, font);
        QFETCH(double, size);
        RichTextDocument doc(answerKey ? RichTextDocument::AnswerKeyBase : RichTextDocument::WorksheetBase);
        doc.setFontSize(30);
        doc.insertText(u"xyz");
        doc.setText(QStringLiteral("plain"));
        QCOMPARE(doc.fontName(), std::optional<QString>(font));
        QCOMPARE(doc.fontSize(), std::optional<double>(size));
        QCOMPARE(doc.isBold(), std::optional<bool>(false));
        QCOMPARE(doc.selectionStart(), 0);
        QCOMPARE(fontName(formatAt(doc, 2)), font);
        QCOMPARE(formatAt(doc, 2).fontPointSize(), size);
    }

    void alignmentIsInheritedByNewParagraphs()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setAlignment(TextAlignment::Center);
        doc.insertText(u"one\ntwo\nthree");
        QCOMPARE(doc.document()->blockCount(), 3);
        doc.moveCaretToEnd();
        doc.setAlignment(TextAlignment::Left);
        QCOMPARE(alignmentOfBlock(doc, 0), TextAlignment::Center);
        QCOMPARE(alignmentOfBlock(doc, 1), TextAlignment::Center);
        QCOMPARE(alignmentOfBlock(doc, 2), TextAlignment::Left);
        doc.setSelectionStart(0);
        doc.setSelectionLength(doc.endPosition());
        QCOMPARE(doc.alignment(), std::nullopt); // mixed
    }

    void tabStopsAreInheritedAndExact()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setTabStops({0, 15, 30, 45});
        doc.insertText(u"a\nb");
        for (int b = 0; b < 2; ++b)
            QCOMPARE(tabStopsTwips(doc.document()->findBlockByNumber(b).blockFormat()),
                     (QList<int>{0, 15, 30, 45}));
    }

    // The paragraph attributes the answer key sets: on the caret's paragraph even while text with breaks
    // waits to go in, taken over by the paragraphs split from it, on every paragraph of a selection, and
    // kept through a saved file.
    void paragraphAttributes_data()
    {
        QTest::addColumn<int>("attribute");
        QTest::newRow("keep with next") << 0;
        QTest::newRow("left indent") << 1;
        QTest::newRow("page break before") << 2;
    }
    void paragraphAttributes()
    {
        QFETCH(int, attribute);
        const auto set = [attribute](RichTextDocument &doc, bool on) {
            if (attribute == 0)
                doc.setKeepWithNext(on);
            else if (attribute == 1)
                doc.setLeftIndent(on ? 540 : 0);
            else
                doc.setPageBreakBefore(on);
        };
        const auto has = [attribute](const QTextBlockFormat &format) {
            if (attribute == 0)
                return keepsWithNext(format);
            if (attribute == 1)
                return qRound(format.leftMargin() * TwipsPerPixel) == 540;
            return bool(format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        };
        const auto pattern = [&has](const QTextDocument &document) {
            QString flags;
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
                flags += has(block.blockFormat()) ? u'+' : u'.';
            return flags;
        };

        RichTextDocument doc(RichTextDocument::AnswerKeyBase);
        doc.insertText(u"one\n");
        set(doc, true); // the second paragraph, though "one\n" has not gone in yet
        doc.insertText(u"two\nthree\n");
        set(doc, false);
        doc.insertText(u"four");
        QCOMPARE(pattern(*doc.document()), QStringLiteral(".++."));

        doc.setSelectionStart(0);
        doc.setSelectionLength(5); // "one" and a letter of "two"
        set(doc, true);
        QCOMPARE(pattern(*doc.document()), QStringLiteral("+++."));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("key.rtf"));
        QVERIFY(doc.saveRtf(path));
        RichTextDocument read(RichTextDocument::AnswerKeyBase);
        QVERIFY(read.loadRtf(path));
        QCOMPARE(pattern(*read.document()), QStringLiteral("+++."));
    }

    void caretTakesTheFormattingBeforeIt()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontSize(18);
        doc.setBold(true);
        doc.insertText(u"big\n");
        doc.setFontSize(10);
        doc.setBold(false);
        doc.insertText(u"small");
        // The break after "big" was inserted with 18-point bold: a caret placed after it carries that.
        doc.setSelectionStart(4);
        QCOMPARE(doc.fontSize(), std::optional<double>(18));
        QCOMPARE(doc.isBold(), std::optional<bool>(true));
        doc.setSelectionStart(0); // at the start: the first character's formatting
        QCOMPARE(doc.fontSize(), std::optional<double>(18));
        doc.moveCaretToEnd();
        QCOMPARE(doc.fontSize(), std::optional<double>(10));
        doc.setSelectionStart(1000); // past the end: at the end
        QCOMPARE(doc.selectionStart(), doc.endPosition());
    }

    void moveCaretToEndStaysAfterTrailingBreaks()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"line\n\n");
        doc.setSelectionStart(0);
        doc.moveCaretToEnd();
        doc.insertText(u"end");
        QCOMPARE(doc.text(), QStringLiteral("line\r\n\r\nend"));
    }

    void mixedSelectionsGiveNoValue()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"abc");
        doc.setBold(true);
        doc.setFontName(QStringLiteral("Times New Roman"));
        doc.setColor(255);
        doc.insertText(u"def");
        doc.setSelectionStart(1);
        doc.setSelectionLength(4);
        QCOMPARE(doc.selectedText(), QStringLiteral("bcde"));
        QCOMPARE(doc.isBold(), std::nullopt);
        QCOMPARE(doc.fontName(), std::nullopt);
        QCOMPARE(doc.color(), std::nullopt);
        QCOMPARE(doc.fontSize(), std::optional<double>(12));
        // Setting an attribute on the selection makes it uniform.
        doc.setBold(true);
        QCOMPARE(doc.isBold(), std::optional<bool>(true));
        doc.setSelectionStart(0);
        doc.setSelectionLength(1);
        QCOMPARE(doc.isBold(), std::optional<bool>(false));
    }

    void insertReplacesSelectionAndEmptyTextDeletes()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"Hello world");
        doc.setSelectionStart(6);
        doc.setSelectionLength(5);
        doc.insertText(u"class");
        QCOMPARE(doc.text(), QStringLiteral("Hello class"));
        doc.setSelectionStart(5);
        doc.setSelectionLength(100);
        QCOMPARE(doc.selectionLength(), 6);
        doc.insertText(u"");
        QCOMPARE(doc.text(), QStringLiteral("Hello"));
    }

    void baselineOffsetIsKeptInTwips()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontSize(11);
        doc.setBaselineOffset(-80);
        doc.insertText(u"=");
        doc.setBaselineOffset(0);
        doc.insertText(u"x");
        const QTextCharFormat lowered = formatAt(doc, 0);
        QCOMPARE(baselineTwips(lowered), -80);
        QVERIFY(lowered.baselineOffset() < 0);
        QCOMPARE(baselineTwips(formatAt(doc, 1)), 0);
        // Resizing keeps the offset at 4 points.
        doc.setSelectionStart(0);
        doc.setSelectionLength(1);
        doc.setFontSize(22);
        QCOMPARE(baselineTwips(formatAt(doc, 0)), -80);
        QCOMPARE(formatAt(doc, 0).baselineOffset(), lowered.baselineOffset() / 2);
    }

    void terminalBoxCharactersAreKept()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontName(QStringLiteral("Terminal"));
        doc.insertText(u"\u2502\u25a0\u2502 \u2502");
        QCOMPARE(doc.text(), QStringLiteral("\u2502\u25a0\u2502 \u2502"));
        QCOMPARE(fontName(formatAt(doc, 1)), QStringLiteral("Terminal"));
    }

    void pasteInsertsPictureOrTextOrNothing()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        MemoryClipboard clipboard;
        doc.insertText(u"ab");
        doc.pasteFromClipboard(clipboard); // empty: nothing
        QCOMPARE(doc.endPosition(), 2);

        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        clipboard.setPicture({image, {}});
        doc.setSelectionStart(1);
        doc.pasteFromClipboard(clipboard);
        QCOMPARE(doc.endPosition(), 3);
        QCOMPARE(doc.text(), QStringLiteral("ab")); // pictures are not text
        const QTextCharFormat picture = formatAt(doc, 1);
        QVERIFY(picture.isImageFormat());
        QCOMPARE(picture.toImageFormat().width(), 8.0);
        QVERIFY(!pictureBytes(*doc.document(), picture.toImageFormat()).isEmpty());
        // Text typed after the picture is text, not another picture.
        doc.insertText(u"X");
        QVERIFY(!formatAt(doc, 2).isImageFormat());
        QCOMPARE(doc.text(), QStringLiteral("aXb"));

        clipboard.setText(QStringLiteral("pasted"));
        doc.setSelectionStart(0);
        doc.setSelectionLength(1);
        doc.pasteFromClipboard(clipboard);
        QCOMPARE(doc.text(), QStringLiteral("pastedXb"));
    }

    // Steps: "B:text" inserts bold text, "N:text" regular text, "read" reads the document in between. Line
    // breaks wait in the runs; the paragraphs and pieces must be those of writing every piece and every break
    // into the document at once.
    void paragraphBreaksInRunsGiveThePiecesOfSeparateWrites_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("text after a break joins the next run") << QStringList{"N:ab\ncd", "read", "N:ef"};
        QTest::newRow("a trailing break, then more") << QStringList{"N:ab\n", "read", "N:cd", "N:\n\nef"};
        QTest::newRow("CR LF and lone CRs, also across calls") << QStringList{"N:ab\r", "N:\ncd\r\nef\rgh"};
        QTest::newRow("a break carries the formatting in force") << QStringList{"B:ab\n", "N:cd\n", "B:\n"};
        QTest::newRow("rows of a band") << QStringList{"N:  ", "B:_3_", "N: \n", "N:  \n  \n", "B:4", "N:\n"};
    }
    void paragraphBreaksInRunsGiveThePiecesOfSeparateWrites()
    {
        QFETCH(QStringList, steps);
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        QTextDocument direct;
        QTextCursor cursor(&direct);
        QTextCharFormat regular;
        regular.setFontWeight(QFont::Normal);
        cursor.setBlockCharFormat(regular);
        {
            RichTextDocument::Batch batch(doc);
            for (const QString &step : steps) {
                if (step == QLatin1String("read")) {
                    doc.text();
                    continue;
                }
                const bool bold = step.startsWith(QLatin1Char('B'));
                const QString text = step.mid(2);
                doc.setBold(bold);
                doc.insertText(text);

                QTextCharFormat format;
                format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
                QString piece;
                for (qsizetype i = 0; i < text.size(); ++i) {
                    if (text[i] != u'\n' && text[i] != u'\r') {
                        piece += text[i];
                        continue;
                    }
                    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                        ++i;
                    cursor.insertText(piece, format);
                    piece.clear();
                    cursor.insertBlock(cursor.blockFormat(), format);
                }
                if (!piece.isEmpty())
                    cursor.insertText(piece, format);
            }
        }
        QCOMPARE(pieces(*doc.document()), pieces(direct));
    }

    void coalescedWritingEqualsDirectWriting()
    {
        // Many one-character inserts with attribute changes between them must give exactly the runs that
        // separate inserts would give.
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        {
            RichTextDocument::Batch batch(doc);
            for (int i = 0; i < 30; ++i) {
                doc.setUnderline(i % 3 == 0);
                doc.setBaselineOffset(i % 5 == 0 ? -80 : 0);
                doc.insertText(QString(QChar(u'a' + i % 26)));
                if (i % 10 == 9)
                    doc.insertText(u"\n");
            }
        }
        int i = 0;
        int position = 0;
        for (QTextBlock block = doc.document()->begin(); block.isValid(); block = block.next()) {
            for (int k = 0; k < block.length() - 1; ++k, ++i, ++position) {
                const QTextCharFormat f = formatAt(doc, position);
                QCOMPARE(f.fontUnderline(), i % 3 == 0);
                QCOMPARE(baselineTwips(f), i % 5 == 0 ? -80 : 0);
            }
            ++position;
        }
        QCOMPARE(i, 30);
        QVERIFY(doc.document()->isUndoRedoEnabled());
    }

    // A save that cannot complete leaves the file that was there and says why.
    void saveFaultKeepsTheOldFile_data() { addWriteFaultRows(); }

    void saveFaultKeepsTheOldFile()
    {
        QFETCH(WriteFaults, faults);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.rtf"));
        writeBytes(path, "{\\rtf1 old}");
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(QString(5000, QLatin1Char('x')));
        QString error;
        {
            const WriteFaultScope scope(faults);
            QVERIFY(!doc.saveRtf(path, &error));
        }
        QCOMPARE(error, reason);
        QCOMPARE(contentsOf(path), QByteArray("{\\rtf1 old}"));
        QCOMPARE(entriesIn(dir.path()), QStringList{QStringLiteral("sheet.rtf")});
    }

    // What is no RTF file is refused from its first bytes or its kind, and the document stays as it was.
    void loadRefusesWhatIsNoWorksheet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("noise") << "noise"
                               << "The file is not an RTF document.";
        QTest::newRow("text") << "text"
                              << "The file is not an RTF document.";
        QTest::newRow("signature after a kilobyte") << "late"
                                                    << "The file is not an RTF document.";
        QTest::newRow("named pipe") << "fifo"
                                    << "It is a named pipe, not a file.";
        QTest::newRow("folder") << "folder"
                                << "It is a folder, not a file.";
        QTest::newRow("missing") << "missing"
                                 << "No such file or directory.";
    }

    void loadRefusesWhatIsNoWorksheet()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.rtf"));
        if (kind == QLatin1String("noise")) {
            QByteArray noise(200'000, '\0');
            for (qsizetype i = 0; i < noise.size(); ++i)
                noise[i] = char((i * 7919) % 251);
            writeBytes(path, noise);
        } else if (kind == QLatin1String("text")) {
            writeBytes(path, "Fractions: 1/2 3/4\n");
        } else if (kind == QLatin1String("late")) {
            writeBytes(path, QByteArray(2000, ' ') + "{\\rtf1 late}");
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in.rtf")));
        }
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"kept");
        QString error;
        QVERIFY(!doc.loadRtf(path, &error));
        QCOMPARE(error, reason);
        QCOMPARE(doc.text(), QStringLiteral("kept"));
    }

    void loadAcceptsAByteOrderMarkAndBlanksBeforeTheSignature()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.rtf"));
        writeBytes(path, "\xef\xbb\xbf\r\n  {\\rtf1\\ansi read}");
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        QString error;
        QVERIFY2(doc.loadRtf(path, &error), qPrintable(error));
        QCOMPARE(doc.text(), QStringLiteral("read"));
    }
};

QTEST_MAIN(TestRichTextDocument)
#include "tst_richtextdocument.moc"
