#include "ImageBytes.h"
#include "WmfBuilder.h"
#include "generation/WorksheetPage.h"

#include "generation/ActivitySettings.h"
#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/Paper.h"
#include "platform/TextFormats.h"
#include "platform/pictures/Picture.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace tw;

Q_DECLARE_METATYPE(tw::Paper)

namespace {

QString rtfOf(const RichTextDocument &doc)
{
    return QString::fromLatin1(rtf::writeRtf(*doc.document(), worksheetPage()));
}

// The body after the header, where the runs are.
QString bodyOf(const QString &rtf)
{
    const qsizetype start = rtf.indexOf(QLatin1String("\\margb720"));
    return start < 0 ? QString() : rtf.mid(start + 9);
}

// Every group that opens closes, ignoring escaped braces: a reader would otherwise drop the rest.
bool groupsBalance(const QString &rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == u'\\') {
            ++i;
            continue;
        }
        if (rtf[i] == u'{')
            ++depth;
        else if (rtf[i] == u'}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

QImage testImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < width; ++x)
        image.setPixel(x, x * height / width, qRgb(200, 0, 0));
    return image;
}

void applyAttribute(RichTextDocument &doc, const QString &attribute, const QVariant &value)
{
    if (attribute == QLatin1String("font"))
        doc.setFontName(value.toString());
    else if (attribute == QLatin1String("size"))
        doc.setFontSize(value.toDouble());
    else if (attribute == QLatin1String("bold"))
        doc.setBold(value.toBool());
    else if (attribute == QLatin1String("italic"))
        doc.setItalic(value.toBool());
    else if (attribute == QLatin1String("underline"))
        doc.setUnderline(value.toBool());
    else if (attribute == QLatin1String("color"))
        doc.setColor(value.toUInt());
    else if (attribute == QLatin1String("offset"))
        doc.setBaselineOffset(value.toInt());
    else
        QFAIL("unknown attribute");
}

// The value each attribute has in the worksheet's base formatting.
QVariant baseValue(const QString &attribute)
{
    if (attribute == QLatin1String("font"))
        return QStringLiteral("Courier New");
    if (attribute == QLatin1String("size"))
        return 12.0;
    if (attribute == QLatin1String("color"))
        return 0u;
    if (attribute == QLatin1String("offset"))
        return 0;
    return false;
}

} // namespace

class TestRtfWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setWorksheetPaper(Paper::Letter); }
    void cleanup() { setWorksheetPaper(Paper::Letter); }

    // The page is the paper of the run with the worksheet's margins, a quarter inch at the sides.
    void headerAndPage_data()
    {
        QTest::addColumn<Paper>("paper");
        QTest::addColumn<QString>("page");
        QTest::newRow("Letter") << Paper::Letter
                                << "\\paperw12240\\paperh15840\\margl360\\margr360\\margt720\\margb720\n";
        QTest::newRow("A4") << Paper::A4
                            << "\\paperw11906\\paperh16838\\margl360\\margr360\\margt720\\margb720\n";
    }
    void headerAndPage()
    {
        QFETCH(Paper, paper);
        QFETCH(QString, page);
        setWorksheetPaper(paper);
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"x");
        const QString rtf = rtfOf(doc);
        QVERIFY(rtf.startsWith(QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0")));
        QVERIFY(rtf.contains(QLatin1String("{\\f0\\fmodern\\fcharset0\\fprq1 Courier New;}")));
        QVERIFY(rtf.contains(QLatin1String("{\\colortbl;}")));
        QVERIFY2(rtf.contains(page), qPrintable(rtf));
        QVERIFY(bodyOf(rtf).contains(QLatin1String("\\f0\\fs24")));
        QVERIFY(rtf.endsWith(QLatin1String("}\n")));
        QVERIFY(groupsBalance(rtf));
    }

    // The writer writes the page it is given: a landscape page has its width and height swapped and says
    // so, with the margins as they are.
    void pageItIsGiven()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"x");
        const PageSetup page{Paper::A4, {100, 200, 300, 400}, QPageLayout::Landscape};
        const QString rtf = QString::fromLatin1(rtf::writeRtf(*doc.document(), page));
        QVERIFY2(rtf.contains(QLatin1String(
                     "\\paperw16838\\paperh11906\\margl100\\margr200\\margt300\\margb400\\landscape\n")),
                 qPrintable(rtf));
    }

    // On A4, 85 columns of 11-point Courier New need their characters a little closer to fit between the
    // margins in word processors: fixed-pitch text gets \expndtw-4, other text none. Letter needs none.
    void fixedPitchTextFitsA4_data()
    {
        QTest::addColumn<Paper>("paper");
        QTest::addColumn<QString>("body");
        QTest::newRow("A4") << Paper::A4
                            << "\\f0\\fs22\\expndtw-4 1)\\f1\\expndtw0  "
                               "Name\\f2\\expndtw-4\\u9474\\'b3\\u9632\\'fe\\u9474\\'b3";
        QTest::newRow("Letter") << Paper::Letter
                                << "\\f0\\fs22 1)\\f1  Name\\f2\\u9474\\'b3\\u9632\\'fe\\u9474\\'b3";
    }
    void fixedPitchTextFitsA4()
    {
        QFETCH(Paper, paper);
        QFETCH(QString, body);
        setWorksheetPaper(paper);
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontSize(11);
        doc.insertText(u"1)");
        doc.setFontName(QStringLiteral("Times New Roman"));
        doc.insertText(u" Name");
        doc.setFontName(QStringLiteral("Terminal"));
        doc.insertText(QString::fromUtf16(u"\u2502\u25a0\u2502"));
        const QString rtf = rtfOf(doc);
        QVERIFY2(bodyOf(rtf).contains(body), qPrintable(rtf));
    }

    // The rows of a band keep with the next paragraph (\keepn), and a file read back keeps them so.
    void keepWithNextRoundTrips()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"blank\n");
        doc.setKeepWithNext(true);
        doc.insertText(u"numerators\n");
        doc.setKeepWithNext(false);
        doc.insertText(u"denominators\nafter");
        const QString body = bodyOf(rtfOf(doc));
        QVERIFY2(
            body.contains(QLatin1String("\\pard\\ql\\keepn numerators\\par\n\\pard\\ql denominators\\par\n"
                                        "after}")),
            qPrintable(body));

        const QByteArray rtf = rtf::writeRtf(*doc.document(), worksheetPage());
        QTextDocument back;
        QVERIFY(rtf::readRtf(rtf, back));
        QList<bool> kept;
        for (QTextBlock block = back.begin(); block.isValid(); block = block.next())
            kept << keepsWithNext(block.blockFormat());
        QCOMPARE(kept, (QList<bool>{false, true, false, false}));
    }

    // A paragraph with raised or lowered characters gets an exact line spacing from its largest size, so
    // that word processors do not make its line taller and fraction bars stay close to their denominators.
    // Other paragraphs, and those with pictures, keep the word processor's own spacing.
    void exactSpacingWhereCharactersAreLowered()
    {
        MemoryClipboard clipboard;
        clipboard.setPicture({testImage(20, 20), {}});
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontSize(11);
        doc.insertText(u"_3_ ");
        doc.setBaselineOffset(-80);
        doc.insertText(u"+");
        doc.setBaselineOffset(0);
        doc.insertText(u"\n 4\n");
        doc.setBaselineOffset(-80);
        doc.insertText(u"=");
        doc.setBaselineOffset(0);
        doc.pasteFromClipboard(clipboard);
        const QString body = bodyOf(rtfOf(doc));
        QVERIFY2(body.startsWith(QLatin1String("\n\\pard\\ql\\sl-249\\slmult0\\f0\\fs22 _3_ \\dn8 +\\par\n"
                                               "\\pard\\ql\\dn0  4\\par\n")),
                 qPrintable(body));
        QCOMPARE(body.count(QLatin1String("\\slmult0")), 1);
    }

    // A document "a" + attribute set + "Bc" + attribute back + "d": the run must carry the attribute's
    // control words where it changes, and nothing else.
    void characterAttributes_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("header");

        QTest::newRow("bold") << "bold" << QVariant(true) << "a\\b Bc\\b0 d"
                              << "";
        QTest::newRow("italic") << "italic" << QVariant(true) << "a\\i Bc\\i0 d"
                                << "";
        QTest::newRow("underline") << "underline" << QVariant(true) << "a\\ul Bc\\ulnone d"
                                   << "";
        QTest::newRow("lowered 80 twips: ended as lowered") << "offset" << QVariant(-80) << "a\\dn8 Bc\\dn0 d"
                                                            << "";
        QTest::newRow("raised 60 twips") << "offset" << QVariant(60) << "a\\up6 Bc\\up0 d"
                                         << "";
        QTest::newRow("whole points") << "size" << QVariant(18.0) << "a\\fs36 Bc\\fs24 d"
                                      << "";
        QTest::newRow("half point") << "size" << QVariant(10.5) << "a\\fs21 Bc\\fs24 d"
                                    << "";
        QTest::newRow("answer key size")
            << "size" << QVariant(14.25) << "a\\fs29{\\*\\twfontsize1425}Bc\\fs24 d"
            << "";
        QTest::newRow("three quarters round up")
            << "size" << QVariant(14.75) << "a\\fs30{\\*\\twfontsize1475}Bc\\fs24 d"
            << "";
        QTest::newRow("font") << "font" << QVariant(QStringLiteral("Times New Roman")) << "a\\f1 Bc\\f0 d"
                              << "{\\f1\\froman\\fcharset0\\fprq2 Times New Roman;}";
        QTest::newRow("unknown font") << "font" << QVariant(QStringLiteral("Nonesuch")) << "a\\f1 Bc\\f0 d"
                                      << "{\\f1\\fnil\\fcharset0 Nonesuch;}";
        QTest::newRow("red") << "color" << QVariant(255u) << "a\\cf1 Bc\\cf2 d"
                             << "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}";
        QTest::newRow("blue") << "color" << QVariant(16711680u) << "a\\cf1 Bc\\cf2 d"
                              << "{\\colortbl;\\red0\\green0\\blue255;\\red0\\green0\\blue0;}";
    }
    void characterAttributes()
    {
        QFETCH(QString, attribute);
        QFETCH(QVariant, value);
        QFETCH(QString, run);
        QFETCH(QString, header);

        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"a");
        applyAttribute(doc, attribute, value);
        doc.insertText(u"Bc");
        // A colour cannot be unset through the document: black set explicitly is a colour entry of its own.
        applyAttribute(doc, attribute, baseValue(attribute));
        doc.insertText(u"d");

        const QString rtf = rtfOf(doc);
        QVERIFY2(bodyOf(rtf).contains(QLatin1String("\\f0\\fs24 ") + run), qPrintable(rtf));
        if (!header.isEmpty())
            QVERIFY2(rtf.contains(header), qPrintable(rtf));
        QVERIFY(groupsBalance(rtf));
    }

    // The canvas sets underline and offset before every character; unchanged values must not show up.
    void onlyChangesAreWritten()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        const bool underline[] = {false, true, true, true, false, false, false};
        const bool lowered[] = {false, false, false, false, false, true, false};
        const char16_t text[] = u"a_3_ +b";
        for (int i = 0; i < 7; ++i) {
            doc.setUnderline(underline[i]);
            doc.setBaselineOffset(lowered[i] ? -80 : 0);
            doc.insertText(QStringView(&text[i], 1));
        }
        QCOMPARE(bodyOf(rtfOf(doc)).trimmed(),
                 QStringLiteral("\\pard\\ql\\sl-272\\slmult0\\f0\\fs24 a\\ul _3_\\ulnone  \\dn8 +\\dn0 b}"));
    }

    // Tables too long for the room kept in front of the body take another path to the front of the file.
    void longFontAndColourTables()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        for (int i = 1; i <= 150; ++i) {
            doc.setFontName(QStringLiteral("Font %1").arg(i));
            doc.setColor(quint32(i));
            doc.insertText(QStringLiteral("w%1 ").arg(i));
        }
        const QString rtf = rtfOf(doc);
        QVERIFY(rtf.startsWith(QLatin1String("{\\rtf1\\ansi")));
        QVERIFY(rtf.contains(QLatin1String("{\\f150\\fnil\\fcharset0 Font 150;}}")));
        QVERIFY(rtf.contains(QLatin1String("\\red150\\green0\\blue0;}")));
        QVERIFY(bodyOf(rtf).contains(QLatin1String("\\f150\\cf150 w150 }")));
        QVERIFY(groupsBalance(rtf));
    }

    void codePages_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");

        QTest::newRow("strip in Terminal") << "Terminal" << QString::fromUtf16(u"\u2502\u25a0\u2502 \u2502")
                                           << "\\u9474\\'b3\\u9632\\'fe\\u9474\\'b3 \\u9474\\'b3";
        // Readers that pass over the OEM code page take the Unicode, the others the OEM byte.
        QTest::newRow("accent in Terminal") << "Terminal" << QString::fromUtf16(u"\u00e9") << "\\u233\\'82";
        QTest::newRow("euro not in 437") << "Terminal" << QString::fromUtf16(u"\u20ac") << "\\u8364?";
        QTest::newRow("accent in ANSI") << "Courier New" << QString::fromUtf16(u"\u00e9") << "\\'e9";
        QTest::newRow("euro in 1252") << "Courier New" << QString::fromUtf16(u"\u20ac") << "\\'80";
        QTest::newRow("division sign") << "Courier New" << QString::fromUtf16(u"\u00f7") << "\\'f7";
        QTest::newRow("box line not in 1252") << "Courier New" << QString::fromUtf16(u"\u2502") << "\\u9474?";
        QTest::newRow("Greek") << "Times New Roman" << QString::fromUtf16(u"\u03a9") << "\\u937?";
        QTest::newRow("above 32767") << "Times New Roman" << QString::fromUtf16(u"\uf900") << "\\u-1792?";
        QTest::newRow("surrogate pair")
            << "Times New Roman" << QString::fromUtf16(u"\U0001F600") << "\\u-10179?\\u-8704?";
    }
    void codePages()
    {
        QFETCH(QString, font);
        QFETCH(QString, text);
        QFETCH(QString, written);

        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontName(font);
        doc.insertText(text);
        const QString rtf = rtfOf(doc);
        QVERIFY2(bodyOf(rtf).contains(written), qPrintable(rtf));
        if (font == QLatin1String("Terminal"))
            QVERIFY(rtf.contains(QLatin1String(
                "{\\f1\\fmodern\\fcharset255\\fprq1\\cpg437{\\*\\falt DejaVu Sans Mono} Terminal;}")));
        for (const QChar c : rtf) // everything outside ASCII is escaped
            QVERIFY(c.unicode() < 0x80);
    }

    void escapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");

        QTest::newRow("braces and backslash") << "{a\\b}"
                                              << "\\{a\\\\b\\}";
        QTest::newRow("tab") << "a\tb"
                             << "a\\tab b";
        QTest::newRow("line break") << QString::fromUtf16(u"a\u2028b") << "a\\line b";
        QTest::newRow("no-break space") << QString::fromUtf16(u"a\u00a0b") << "a\\~b";
        QTest::newRow("control character dropped") << QString::fromUtf16(u"a\u0001b") << " ab}";
        QTest::newRow("blank after control word") << " a"
                                                  << "\\fs24  a";
    }
    void escapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);

        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(text);
        const QString rtf = rtfOf(doc);
        QVERIFY2(bodyOf(rtf).contains(written), qPrintable(rtf));
        QVERIFY(groupsBalance(rtf));
    }

    // Long paragraphs are broken into lines of the file before a blank; readers drop bare line breaks, so the
    // text must come back whole without them.
    void longParagraphsStayReadable()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        for (int i = 0; i < 300; ++i) {
            doc.setBold(i % 7 == 0);
            doc.insertText(u"ab ");
        }
        const QString rtf = rtfOf(doc);
        for (const QString &line : rtf.split(u'\n'))
            QVERIFY2(line.size() <= 210, qPrintable(line));
        QString body = bodyOf(rtf);
        body.remove(u'\n');
        QVERIFY(body.contains(QLatin1String("\\fs24\\b ab \\b0 ab ab ab ab ab ab \\b ab \\b0 ab ")));
        QCOMPARE(body.count(QLatin1String("ab ")), 300);
    }

    void paragraphCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one") << "a";
        QTest::newRow("two") << "a\nb";
        QTest::newRow("trailing breaks") << "a\n\n";
        QTest::newRow("only breaks") << "\n\n\n";
    }
    void paragraphCount()
    {
        QFETCH(QString, text);
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(text);
        const QString rtf = rtfOf(doc);
        static const QRegularExpression par(QStringLiteral("\\\\par(?![a-z])"));
        QCOMPARE(rtf.count(par), doc.document()->blockCount() - 1);
        QCOMPARE(rtf.count(QLatin1String("\\pard")), 1);
    }

    void alignmentAndTabStops()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setAlignment(TextAlignment::Center);
        doc.setTabStops({0, 15, 30, 45});
        doc.insertText(u"title\nsecond\n");
        doc.setAlignment(TextAlignment::Right);
        doc.insertText(u"right\n");
        doc.setAlignment(TextAlignment::Left);
        doc.setTabStops({});
        doc.insertText(u"left");
        const QString body = bodyOf(rtfOf(doc));
        QVERIFY2(body.contains(
                     QLatin1String("\\pard\\qc\\tx0\\tx15\\tx30\\tx45\\f0\\fs24 title\\par\nsecond\\par\n"
                                   "\\pard\\qr\\tx0\\tx15\\tx30\\tx45 right\\par\n\\pard\\ql left")),
                 qPrintable(body));
    }

    // An empty paragraph is as high as its mark: its size goes before its \par even when no text follows.
    void emptyParagraphKeepsItsSize()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontSize(20);
        doc.insertText(u"a");
        doc.setFontSize(10);
        doc.insertText(u"\n");
        doc.setFontSize(20);
        doc.insertText(u"\nb");
        QVERIFY(bodyOf(rtfOf(doc)).contains(QLatin1String("\\fs40 a\\par\n\\fs20\\par\n\\fs40 b")));
    }

    void pictures_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("blip");
        QTest::addColumn<bool>("sameBytes");
        QTest::newRow("PNG") << QByteArray("PNG") << "\\pngblip" << true;
        QTest::newRow("JPEG") << QByteArray("JPEG") << "\\jpegblip" << true;
        QTest::newRow("BMP as PNG") << QByteArray("BMP") << "\\pngblip" << false;
        QTest::newRow("ICO as PNG") << QByteArray("ICO") << "\\pngblip" << false;
    }
    void pictures()
    {
        QFETCH(QByteArray, format);
        QFETCH(QString, blip);
        QFETCH(bool, sameBytes);

        const QImage image = testImage(40, 20);
        Clipboard::Picture picture;
        picture.image = image.scaled(80, 30); // shown larger than its pixels: the goal size says so
        picture.encoded = encoded(image, format.constData());
        MemoryClipboard clipboard;
        clipboard.setPicture(picture);
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"a");
        doc.pasteFromClipboard(clipboard);
        doc.insertText(u"b");

        const QString rtf = rtfOf(doc);
        const QString head =
            QStringLiteral("{\\pict%1\\picw40\\pich20\\picwgoal1200\\pichgoal450\n").arg(blip);
        const qsizetype start = rtf.indexOf(head);
        QVERIFY2(start >= 0, qPrintable(rtf.left(600)));
        const qsizetype end = rtf.indexOf(u'}', start);
        const QStringList lines = rtf.mid(start + head.size(), end - start - head.size()).split(u'\n');
        for (const QString &line : lines)
            QVERIFY(line.size() <= 128 && line.size() % 2 == 0);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines[i].size(), 128);
        const QByteArray bytes = QByteArray::fromHex(lines.join(QString()).toLatin1());
        if (sameBytes)
            QCOMPARE(bytes, picture.encoded);
        else
            QVERIFY(bytes.startsWith("\x89PNG"));
        QCOMPARE(QImage::fromData(bytes).size(), QSize(40, 20));
        QVERIFY(rtf.mid(end).startsWith(QLatin1String("}\nb}")));
        QVERIFY(groupsBalance(rtf));
    }

    // A picture's description goes with it, as Word writes it, every character in a form any reader takes;
    // reading the file gives the same description and the same picture, and writing again the same group.
    void pictureDescriptionsGoWithThem()
    {
        const QByteArray png = encoded(QImage(8, 8, QImage::Format_RGB32), "PNG");
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.insertText(u"a");
        QVERIFY(doc.insertPicture({png, {}, QStringLiteral(u"circle {3} \\ caf\u00e9 \u20ac \u263a")}));
        doc.insertText(u"b");
        QVERIFY(doc.insertPicture({png, {}, QString()}));
        const QString rtf = rtfOf(doc);
        const QString described =
            QStringLiteral("{\\pict\\pngblip\\picw8\\pich8\\picwgoal120\\pichgoal120{\\*\\picprop{\\sp{\\sn "
                           "wzDescription}{\\sv circle \\{3\\} \\\\ caf\\'e9 \\'80 \\u9786?}}}\n");
        QVERIFY2(rtf.contains(described), qPrintable(rtf));
        QCOMPARE(rtf.count(QLatin1String("picprop")), 1); // none for the picture without a description

        QTextDocument read;
        QString error;
        QVERIFY2(rtf::readRtf(rtf.toLatin1(), read, &error), qPrintable(error));
        QList<QTextImageFormat> pictures;
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    pictures << it.fragment().charFormat().toImageFormat();
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictureDescription(pictures[0]), QStringLiteral(u"circle {3} \\ caf\u00e9 \u20ac \u263a"));
        QCOMPARE(pictureDescription(pictures[1]), QString());
        QCOMPARE(pictureBytes(read, pictures[0]), png);
        const QString again = QString::fromLatin1(rtf::writeRtf(read, worksheetPage()));
        QVERIFY(again.contains(described));
        QCOMPARE(again.count(QLatin1String("picprop")), 1);
    }

    // A metafile file carries its frame in a placeable header, which RTF does without: the frame goes into
    // records of the metafile's own, so every word processor shows the same part of the drawing, and the
    // drawing's records follow unchanged.
    void metafileFileLosesOnlyItsPlaceableHeader()
    {
        WmfBuilder builder(QRect(0, 0, 1440, 720), 1440);
        builder.brush(0, Qt::blue).select(0).rectangle(200, 100, 1240, 620);
        const QByteArray file = builder.bytes();
        QTextDocument document;
        QTextCursor cursor(&document);
        QVERIFY(insertPicture(cursor, {file, {}}));
        const QByteArray written = rtf::writeRtf(document, worksheetPage());
        const QByteArray head = "{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720\n";
        const qsizetype start = written.indexOf(head);
        QVERIFY2(start >= 0, written.constData());
        const qsizetype end = written.indexOf('}', start);
        const QByteArray data =
            QByteArray::fromHex(written.mid(start + head.size(), end - start - head.size()));

        const QByteArray records = file.mid(22 + 18);
        QVERIFY(data.endsWith(records));
        QCOMPARE(data.size(), 18 + 28 + records.size()); // header, map mode, window origin and extent
        const auto drawn = [](const QByteArray &bytes) {
            return Picture::fromBytes(bytes)->shownAt({96, 48}).image({96, 48});
        };
        QCOMPARE(drawn(data), drawn(file));
    }

    // The batch tool's --seed promises the same bytes; picture resource names differ between documents and
    // must not leak into the file.
    // What a file that was opened shows is written with the control words word processors know, where it
    // stands.
    void formattingOfOpenedFiles_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("written");
        const QByteArray head = R"({\rtf1{\fonttbl{\f0 Times New Roman;}{\f1\fcharset2 Symbol;}}{\colortbl;)"
                                R"(\red255\green255\blue0;\red0\green0\blue255;})";
        QTest::newRow("strike") << head + R"(a{\strike b}c})" << QStringList{R"(a\strike b\strike0 c)"};
        QTest::newRow("highlight") << head + R"(a{\highlight1 b}c})"
                                   << QStringList{R"(a\highlight1 b\highlight0 c)"};
        QTest::newRow("superscript") << head + R"(a{\super 2}c})" << QStringList{R"(a\super 2\nosupersub c)"};
        QTest::newRow("subscript") << head + R"(a{\sub 2}c})" << QStringList{R"(a\sub 2\nosupersub c)"};
        QTest::newRow("capitals") << head + R"(a{\caps b}c})" << QStringList{R"(a\caps b\caps0 c)"};
        QTest::newRow("small capitals") << head + R"(a{\scaps b}c})" << QStringList{R"(a\scaps b\scaps0 c)"};
        QTest::newRow("page break") << head + R"(a\page b\par c\page d})"
                                    << QStringList{"a\\par\n\\pard\\ql\\pagebb b\\par\n\\pard\\ql c\\par\n"
                                                   "\\pard\\ql\\pagebb d}"};
        QTest::newRow("tab kinds") << head + R"(\pard\tqr\tx4000\tqc\tx6000\tqdec\tx8000\tx9000 a})"
                                   << QStringList{R"(\pard\ql\tqr\tx4000\tqc\tx6000\tqdec\tx8000\tx9000)"};
        QTest::newRow("indents and spacing") << head + R"(\pard\li1440\ri720\fi-360\sb240\sa120 a})"
                                             << QStringList{R"(\pard\ql\li1440\ri720\fi-360\sb240\sa120)"};
        QTest::newRow("symbol font") << head + R"({\f1\'b7 a\'b9}})"
                                     << QStringList{R"(\fcharset2 Symbol;})", R"(\'b7 a\'b9)"};
        QTest::newRow("table row")
            << head + R"(\trowd\trgaph108\trleft-108\clbrdrt\brdrs\brdrw10\clcbpat1\cellx2000\cellx4000)"
                      R"(\intbl a\cell b\cell\row\pard})"
            << QStringList{
                   "\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clcbpat2\\cellx2000"
                   "\\cellx4000\n\\pard\\ql\\intbl",
                   "a\\cell\nb\\cell\n\\row\n"};
        QTest::newRow("cells joined down")
            << head +
                   R"(\trowd\clvmgf\cellx1000\intbl a\cell\row\trowd\clvmrg\cellx1000\intbl\cell\row\pard})"
            << QStringList{"\\trowd\\trgaph0\\trleft0\\clvmgf\\cellx1000\n", "a\\cell\n\\row\n",
                           "\\trowd\\trgaph0\\trleft0\\clvmrg\\cellx1000\n\\cell\n\\row\n"};
        QTest::newRow("table in a table")
            << head + R"(\trowd\cellx4000\intbl\itap2 x\nestcell{\*\nesttableprops\trowd\cellx1000\nestrow})"
                      R"(\pard\intbl\itap1\cell\row\pard})"
            << QStringList{"\\pard\\ql\\intbl\\itap2",
                           "x\\nestcell\n{\\*\\nesttableprops\\trowd\\trgaph0\\trleft0\\cellx1000\\nestrow}"
                           "{\\nonesttables\\par}\n\\pard\\ql\\intbl\\cell\n\\row\n"};
    }
    void formattingOfOpenedFiles()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, written);
        QTextDocument document;
        QVERIFY(rtf::readRtf(rtf, document));
        const QString out = QString::fromLatin1(rtf::writeRtf(document, worksheetPage()));
        for (const QString &part : written)
            QVERIFY2(out.contains(part), qPrintable(part + QLatin1String("\nnot in\n") + out));
        QVERIFY(groupsBalance(out));
    }

    void sameDocumentSameBytes()
    {
        QTemporaryDir dir;
        const QString clipart = dir.filePath(QStringLiteral("clip.png"));
        QVERIFY(testImage(30, 30).save(clipart));

        const auto compose = [&] {
            ActivitySettings settings;
            settings.startPass(ActivityType::GreatestCommonFactor);
            settings.numeratorMin = 1;
            settings.numeratorMax = 100;
            settings.questionCount = 30;
            settings.heading = QStringLiteral("GCF");
            settings.blankName = settings.blankDate = true;
            AppSettings app{true, clipart};
            RichTextDocument quiz(RichTextDocument::WorksheetBase);
            RichTextDocument answer(RichTextDocument::AnswerKeyBase);
            MemoryClipboard clipboard;
            Random random(7);
            GenerationContext context{settings, app, quiz, answer, clipboard, random, {}};
            composeWorksheet(context);
            return rtf::writeRtf(*quiz.document(), worksheetPage()) +
                   rtf::writeRtf(*answer.document(), worksheetPage());
        };
        const QByteArray first = compose();
        QCOMPARE(compose(), first);
        QVERIFY(first.contains("\\pngblip"));
        QVERIFY(!first.contains("twpic"));
    }
};

QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
