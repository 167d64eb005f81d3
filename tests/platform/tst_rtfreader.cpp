#include "ImageBytes.h"
#include "WmfBuilder.h"

#include "DocumentDescription.h"

#include "platform/TextFormats.h"
#include "platform/pictures/Picture.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using namespace tw;
using namespace tw::rtf;

namespace {

struct Loaded {
    bool ok = false;
    QString error;
    QString warning;
    std::unique_ptr<QTextDocument> document = std::make_unique<QTextDocument>();
};

Loaded load(const QByteArray &rtf, const ReadLimits &limits = {})
{
    Loaded loaded;
    loaded.ok = readRtf(rtf, *loaded.document, &loaded.error, &loaded.warning, limits);
    return loaded;
}

// Paragraphs joined by line feeds; line breaks, tabs and special spaces as they are in the document.
QString textOf(const QTextDocument &document)
{
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    return paragraphs.join(u'\n');
}

// The format of the character at `position` (0-based, paragraph breaks counting one).
QTextCharFormat formatAt(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position >= fragment.position() && position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    return block.charFormat();
}

QList<QTextImageFormat> picturesOf(const QTextDocument &document)
{
    QList<QTextImageFormat> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures << it.fragment().charFormat().toImageFormat();
    return pictures;
}

QImage testImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 40));
    image.setPixel(0, 0, qRgb(0, 0, 255));
    return image;
}

QByteArray pictGroup(const QByteArray &head, const QByteArray &data)
{
    return "{\\rtf1{\\pict" + head + " " + data.toHex() + "}}";
}

// A packed device-independent bitmap (BITMAPINFOHEADER and 24-bit bottom-up rows) of one colour.
QByteArray dib24(int width, int height, QRgb color)
{
    QByteArray dib;
    const auto le32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            dib.append(char((v >> (8 * i)) & 0xff));
    };
    const auto le16 = [&](quint16 v) { dib.append(char(v & 0xff)).append(char(v >> 8)); };
    le32(40);
    le32(quint32(width));
    le32(quint32(height));
    le16(1);
    le16(24);
    for (int i = 0; i < 6; ++i)
        le32(0);
    const int stride = (width * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            row[3 * x] = char(qBlue(color));
            row[3 * x + 1] = char(qGreen(color));
            row[3 * x + 2] = char(qRed(color));
        }
        dib += row;
    }
    return dib;
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT

private slots:
    // One small file per construct: what the document's text becomes.
    void constructs_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");

        QTest::newRow("plain text") << QByteArray(R"({\rtf1 Hello})") << QStringLiteral("Hello");
        QTest::newRow("space ends a control word")
            << QByteArray(R"({\rtf1\b bold\b0  plain})") << QStringLiteral("bold plain");
        QTest::newRow("number ends a control word")
            << QByteArray(R"({\rtf1\fs24x\fs-3y})") << QStringLiteral("xy");
        QTest::newRow("paragraphs") << QByteArray(R"({\rtf1 a\par\par b\par})") << QStringLiteral("a\n\nb\n");
        QTest::newRow("line breaks in the file are ignored")
            << QByteArray("{\\rtf1 a\r\nb\nc\rd}") << QStringLiteral("abcd");
        QTest::newRow("backslash before a line break is a paragraph")
            << QByteArray("{\\rtf1 a\\\r\nb}") << QStringLiteral("a\nb");
        QTest::newRow("escaped braces and backslash")
            << QByteArray(R"({\rtf1 \{x\} \\})") << QStringLiteral("{x} \\");
        QTest::newRow("section and page breaks end paragraphs")
            << QByteArray(R"({\rtf1 a\sect b\page c})") << QStringLiteral("a\nb\nc");
        QTest::newRow("line, tab and special spaces") << QByteArray(R"({\rtf1 a\line b\tab c\~d\-e\_f})")
                                                      << QStringLiteral("a\u2028b\tc\u00a0d\u00ade\u2011f");
        QTest::newRow("quotes, dashes, bullet")
            << QByteArray(R"({\rtf1\lquote\rquote\ldblquote\rdblquote\emdash\endash\bullet})")
            << QStringLiteral("\u2018\u2019\u201c\u201d\u2014\u2013\u2022");
        QTest::newRow("text after the document is not read")
            << QByteArray("{\\rtf1 a}\r\n\0junk}{", 18) << QStringLiteral("a");
        QTest::newRow("byte order mark and white space before")
            << QByteArray("\xef\xbb\xbf \r\n{\\rtf1 a}") << QStringLiteral("a");
        QTest::newRow("unknown control words are ignored")
            << QByteArray(R"({\rtf1\foo\bar12 a\baz-3 b})") << QStringLiteral("ab");
        QTest::newRow("broken hex escape stands for nothing")
            << QByteArray(R"({\rtf1 a\'zzb\'4})") << QStringLiteral("azzb4");

        // Character sets
        QTest::newRow("hex in the ANSI code page")
            << QByteArray(R"({\rtf1\ansi \'e9\'80\'93})") << QStringLiteral("\u00e9\u20ac\u201c");
        QTest::newRow("8-bit text bytes")
            << QByteArray("{\\rtf1\\ansi caf\xe9}") << QStringLiteral("caf\u00e9");
        QTest::newRow("ansicpg 1250")
            << QByteArray(R"({\rtf1\ansi\ansicpg1250 \'b9})") << QStringLiteral("\u0105");
        QTest::newRow("ansicpg 1251")
            << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'c0})") << QStringLiteral("\u0410");
        QTest::newRow("ansicpg 1253")
            << QByteArray(R"({\rtf1\ansi\ansicpg1253 \'e1})") << QStringLiteral("\u03b1");
        QTest::newRow("ansicpg 1254")
            << QByteArray(R"({\rtf1\ansi\ansicpg1254 \'fd})") << QStringLiteral("\u0131");
        QTest::newRow("ansicpg 1255")
            << QByteArray(R"({\rtf1\ansi\ansicpg1255 \'e0})") << QStringLiteral("\u05d0");
        QTest::newRow("ansicpg 1256")
            << QByteArray(R"({\rtf1\ansi\ansicpg1256 \'c7})") << QStringLiteral("\u0627");
        QTest::newRow("ansicpg 1257")
            << QByteArray(R"({\rtf1\ansi\ansicpg1257 \'e0})") << QStringLiteral("\u0105");
        QTest::newRow("ansicpg 1258")
            << QByteArray(R"({\rtf1\ansi\ansicpg1258 \'e0})") << QStringLiteral("\u00e0");
        QTest::newRow("ansicpg 874") << QByteArray(R"({\rtf1\ansi\ansicpg874 \'a1})")
                                     << QStringLiteral("\u0e01");
        QTest::newRow("Mac Roman") << QByteArray(R"({\rtf1\mac \'8e})") << QStringLiteral("\u00e9");
        QTest::newRow("PC 437") << QByteArray(R"({\rtf1\pc \'b3})") << QStringLiteral("\u2502");
        QTest::newRow("PC 850") << QByteArray(R"({\rtf1\pca \'82})") << QStringLiteral("\u00e9");
        QTest::newRow("unknown code page reads as 1252")
            << QByteArray(R"({\rtf1\ansi\ansicpg12345 \'e9})") << QStringLiteral("\u00e9");
        QTest::newRow("charset of the font")
            << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset204 Arial Cyr;}})"
                          R"(\f0\'e9\f1\'e9})")
            << QStringLiteral("\u00e9\u0439");
        QTest::newRow("Terminal is OEM 437")
            << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0\fmodern\fcharset255 Terminal;}}\f0\'b3\'fe})")
            << QStringLiteral("\u2502\u25a0");
        QTest::newRow("cpg overrides the charset")
            << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0\fcharset0\cpg1253 X;}}\f0\'e1})")
            << QStringLiteral("\u03b1");
        QTest::newRow("font without charset takes the document's")
            << QByteArray(R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0 Tahoma;}}\f0\'c0})")
            << QStringLiteral("\u0410");
        // Symbol and Wingdings bytes are pictures of those fonts: their Unicode characters, whatever the form
        // of the byte; other symbol fonts keep the ANSI reading.
        QTest::newRow("Symbol bullet")
            << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}}\f0\'b7})") << QStringLiteral("\u2022");
        QTest::newRow("Symbol letters are Greek")
            << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}}\f0 abp=\'b9 1})")
            << QStringLiteral("\u03b1\u03b2\u03c0=\u2260 1");
        QTest::newRow("Symbol byte as private-use Unicode")
            << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}}\f0\u-3913?\u61623\'b7})")
            << QStringLiteral("\u2022\u2022");
        QTest::newRow("Wingdings")
            << QByteArray(R"({\rtf1{\fonttbl{\f0\fnil\fcharset2 Wingdings;}}\f0\'9f\'a7\'fc J\'b7})")
            << QStringLiteral("\u2022\u25aa\u2713 \u263a\U0001F550");
        QTest::newRow("Symbol with the ANSI charset")
            << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset0 Symbol;}}\f0 a\'b7})")
            << QStringLiteral("\u03b1\u2022");
        QTest::newRow("Symbol with a charset of its own")
            << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset161 Symbol;}}\f0 a\'e1})")
            << QStringLiteral("a\u03b1");
        QTest::newRow("other symbol font")
            << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset2 Marlett;}}\f0\'b7})") << QStringLiteral("\u00b7");
        QTest::newRow("Shift_JIS from two escapes")
            << QByteArray(R"({\rtf1\ansi\ansicpg932 \'82\'a0})") << QStringLiteral("\u3042");
        QTest::newRow("Shift_JIS trail byte as plain text")
            << QByteArray(R"({\rtf1\ansi\ansicpg932 \'83A\'87\'40})") << QStringLiteral("\u30a2\u2460");
        QTest::newRow("Shift_JIS from the font charset")
            << QByteArray(R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0 \'82\'a0})")
            << QStringLiteral("\u3042");
        QTest::newRow("GBK") << QByteArray(R"({\rtf1\ansi\ansicpg936 \'c4\'e3})") << QStringLiteral("\u4f60");
        QTest::newRow("Big5") << QByteArray(R"({\rtf1\ansi\ansicpg950 \'a7A})") << QStringLiteral("\u4f60");
        QTest::newRow("Korean") << QByteArray(R"({\rtf1\ansi\ansicpg949 \'c7\'d1})")
                                << QStringLiteral("\ud55c");
        QTest::newRow("incomplete double-byte character is dropped")
            << QByteArray(R"({\rtf1\ansi\ansicpg932 \'82\par x})") << QStringLiteral("\nx");

        // Unicode
        QTest::newRow("u with fallback") << QByteArray(R"({\rtf1 \u233?x})") << QStringLiteral("\u00e9x");
        QTest::newRow("negative u") << QByteArray(R"({\rtf1 \u-3913?})") << QStringLiteral("\uf0b7");
        QTest::newRow("surrogate pair")
            << QByteArray(R"({\rtf1 \u-10179?\u-8704?})") << QStringLiteral("\U0001F600");
        QTest::newRow("whole code point in one u")
            << QByteArray(R"({\rtf1 \u128512?})") << QStringLiteral("\U0001F600");
        QTest::newRow("u beyond Unicode")
            << QByteArray(R"({\rtf1 \u2000000?x})") << QStringLiteral("\ufffdx");
        QTest::newRow("lone surrogate is replaced")
            << QByteArray(R"({\rtf1 \u-10179?x})") << QStringLiteral("\ufffdx");
        QTest::newRow("fallback skip runs across a hex escape")
            << QByteArray(R"({\rtf1 \u8212\'97x})") << QStringLiteral("\u2014x");
        QTest::newRow("uc2 skips two escapes")
            << QByteArray(R"({\rtf1\ansicpg932\uc2\u12354\'82\'a0 x})") << QStringLiteral("\u3042 x");
        QTest::newRow("uc0 skips nothing")
            << QByteArray(R"({\rtf1\uc0\u8212 x})") << QStringLiteral("\u2014x");
        QTest::newRow("skip ends at a group boundary")
            << QByteArray(R"({\rtf1\uc3\u8212{\b ab}c})") << QStringLiteral("\u2014abc");
        QTest::newRow("uc is kept per group")
            << QByteArray(R"({\rtf1{\uc0\u8212}\u8212?})") << QStringLiteral("\u2014\u2014");
        QTest::newRow("upr shows the Unicode alternative")
            << QByteArray(R"({\rtf1{\upr{ansi text}{\*\ud{unicode \u8212?}}}})")
            << QStringLiteral("unicode \u2014");
        QTest::newRow("characters that must not enter the document")
            << QByteArray(R"({\rtf1 a\u10?\u8233?\u-1?\u-560?\u65532?\'01b})") << QStringLiteral("ab");

        // Destinations
        QTest::newRow("field shows its result")
            << QByteArray(
                   "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt {\\ul link}}} now}")
            << QStringLiteral("see link now");
        QTest::newRow("field instruction without star")
            << QByteArray(R"({\rtf1{\field{\fldinst PAGE}{\fldrslt 3}}})") << QStringLiteral("3");
        QTest::newRow("object shows its result")
            << QByteArray(R"({\rtf1{\object\objemb{\*\objclass Eq}{\*\objdata 0102}{\result shown}}})")
            << QStringLiteral("shown");
        QTest::newRow("shape shows its result")
            << QByteArray(R"({\rtf1{\shp{\*\shpinst{\sp{\sn x}{\sv 1}}}{\shprslt fallback}}})")
            << QStringLiteral("fallback");
        QTest::newRow("list text shows")
            << QByteArray(R"({\rtf1{\listtext\pard\plain \'b7\tab}Item\par{\pntext 2.\tab}Next})")
            << QStringLiteral("\u00b7\tItem\n2.\tNext");
        // Word 6 numbering: the paragraphs it applies to start with their bullet or number, unless the file
        // wrote that out itself (\pntext).
        QTest::newRow("old list bullets")
            << QByteArray(
                   R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f0)"
                   R"(\pard{\*\pn\pnlvlblt\pnf1\pnindent360{\pntxtb\'b7}}\fi-360\li720 One\par Two\par)"
                   R"(\pard Plain})")
            << QStringLiteral("\u2022\tOne\n\u2022\tTwo\nPlain");
        QTest::newRow("old list numbers")
            << QByteArray(R"({\rtf1\pard{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}One\par)"
                          R"({\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}Two\par\pard Plain\par)"
                          R"({\*\pn\pnlvlbody\pnucrm\pnstart3{\pntxtb (}{\pntxta )}}Three\par)"
                          R"(\pard{\pn\pnlvlbody\pnlcltr\pnstart28{\pntxta .}}Four})")
            << QStringLiteral("1.\tOne\n2.\tTwo\nPlain\n(III)\tThree\nbb.\tFour");
        QTest::newRow("old list with its text written out")
            << QByteArray(R"({\rtf1{\pntext\pard 1.\tab}\pard{\*\pn\pnlvlbody\pndec{\pntxta .}}One\par)"
                          R"({\pntext\pard 2.\tab}{\*\pn\pnlvlbody\pndec{\pntxta .}}Two})")
            << QStringLiteral("1.\tOne\n2.\tTwo");
        QTest::newRow("footnote marks stay, notes do not show")
            << QByteArray(R"({\rtf1 See{\super\chftn}{\footnote\pard{\super\chftn} The note.} and)"
                          R"({\super\chftn}{\footnote Another.}.})")
            << QStringLiteral("See1 and2.");
        QTest::newRow("text in nested table properties")
            << QByteArray(R"({\rtf1 a{\*\nesttableprops b}c})") << QStringLiteral("abc");
        QTest::newRow("skipped destinations")
            << QByteArray(R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}{\header H})"
                          R"({\footer F}a{\footnote note}{\*\bkmkstart b}{\*\generator W;}b})")
            << QStringLiteral("ab");
        QTest::newRow("unknown optional destination is skipped")
            << QByteArray(R"({\rtf1 a{\*\mystery {nested} text \par}b})") << QStringLiteral("ab");
        QTest::newRow("binary data with braces in a skipped group")
            << QByteArray("{\\rtf1 a{\\*\\mystery \\bin4 }{\\}}b}") << QStringLiteral("ab");
        QTest::newRow("hidden text") << QByteArray(R"({\rtf1 a{\v hidden}b})") << QStringLiteral("ab");
        QTest::newRow("destination word in the document's own group is ignored")
            << QByteArray(R"({\rtf1\info a})") << QStringLiteral("a");
    }
    void constructs()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        const Loaded loaded = load(rtf);
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        QCOMPARE(textOf(*loaded.document), text);
    }

    // Character formatting of the first character of `x`-marked text.
    void characterFormats_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("font");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<int>("color"); // -1: no colour of its own
        QTest::addColumn<int>("baseline");

        const QByteArray head =
            R"({\rtf1\ansi\deff0{\fonttbl{\f0\fmodern\fcharset0 Courier New;})"
            R"({\f1\froman\fcharset0 Times New Roman;}{\f2\fmodern\fcharset255 Terminal;}})"
            R"({\colortbl ;\red255\green0\blue0;\red0\green0\blue0;\red0\green128\blue255;})";
        QTest::newRow("defaults") << head + "x}"
                                  << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("font and size") << head + R"(\f1\fs36 x})"
                                       << "Times New Roman" << 18.0 << false << false << false << -1 << 0;
        QTest::newRow("Terminal") << head + R"(\f2\fs18 x})"
                                  << "Terminal" << 9.0 << false << false << false << -1 << 0;
        QTest::newRow("exact size from twfontsize")
            << head + R"(\f1\fs29{\*\twfontsize1425} x})"
            << "Times New Roman" << 14.25 << false << false << false << -1 << 0;
        QTest::newRow("twfontsize stays in its group")
            << head + R"({\fs29{\*\twfontsize1425} a}x})"
            << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("bold italic underline") << head + R"(\b\i\ul x})"
                                               << "Courier New" << 12.0 << true << true << true << -1 << 0;
        QTest::newRow("toggles off") << head + R"(\b\i\ul\b0\i0\ulnone x})"
                                     << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("ul0 ends underline") << head + R"(\ul\ul0 x})"
                                            << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("other underline kinds") << head + R"(\uldb x})"
                                               << "Courier New" << 12.0 << false << false << true << -1 << 0;
        QTest::newRow("colour") << head + R"(\cf1 x})"
                                << "Courier New" << 12.0 << false << false << false << 255 << 0;
        QTest::newRow("explicit black") << head + R"(\cf2 x})"
                                        << "Courier New" << 12.0 << false << false << false << 0 << 0;
        QTest::newRow("blue-ish colour") << head + R"(\cf3 x})"
                                         << "Courier New" << 12.0 << false << false << false << 0xff8000 << 0;
        QTest::newRow("cf0 is automatic") << head + R"(\cf1\cf0 x})"
                                          << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("colour beyond the table")
            << head + R"(\cf9 x})"
            << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("lowered") << head + R"(\dn8 x})"
                                 << "Courier New" << 12.0 << false << false << false << -1 << -80;
        QTest::newRow("raised") << head + R"(\up6 x})"
                                << "Courier New" << 12.0 << false << false << false << -1 << 60;
        QTest::newRow("up0 ends it") << head + R"(\dn8\up0 x})"
                                     << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("group restores") << head + R"({\f1\fs40\b\cf1\dn8 a}x})"
                                        << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("plain resets") << head + R"(\f1\fs40\b\i\ul\cf1\dn8\plain x})"
                                      << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("undefined font falls back to the default")
            << head + R"(\f7 x})"
            << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("size zero is the default size")
            << head + R"(\fs0 x})"
            << "Courier New" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("font table without groups")
            << QByteArray(R"({\rtf1{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1\fnil Menlo;}\f1 x})")
            << "Menlo" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("font name is not its alternatives")
            << QByteArray(
                   R"({\rtf1{\fonttbl{\f0\fnil\fcharset0{\*\panose 0203}Georgia{\*\falt Geo};}}\f0 x})")
            << "Georgia" << 12.0 << false << false << false << -1 << 0;
        QTest::newRow("font name in a double-byte code page")
            << QByteArray(
                   R"({\rtf1\ansicpg949{\fonttbl{\f0\fcharset129 \'b8\'bc\'c0\'ba \'b0\'ed\'b5\'f1;}}\f0 x})")
            << QStringLiteral("\ub9d1\uc740 \uace0\ub515") << 12.0 << false << false << false << -1 << 0;
    }
    void characterFormats()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, font);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(int, color);
        QFETCH(int, baseline);
        const Loaded loaded = load(rtf);
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        const int x = int(textOf(*loaded.document).indexOf(u'x'));
        QVERIFY(x >= 0);
        const QTextCharFormat f = formatAt(*loaded.document, x);
        QCOMPARE(fontName(f), font);
        QCOMPARE(f.fontPointSize(), size);
        QCOMPARE(f.fontWeight() >= QFont::DemiBold, bold);
        QCOMPARE(f.fontItalic(), italic);
        QCOMPARE(f.fontUnderline(), underline);
        QCOMPARE(f.hasProperty(QTextFormat::ForegroundBrush), color >= 0);
        if (color >= 0)
            QCOMPARE(colorValue(f), quint32(color));
        QCOMPARE(baselineTwips(f), baseline);
        if (baseline) // rendered as a percentage of the font size
            QCOMPARE(f.baselineOffset(), 100.0 * baseline / (size * 20));
    }

    void paragraphFormats()
    {
        const Loaded loaded = load(R"({\rtf1\pard\qc\tx0\tx15\tx30\tx45 centred\par second\par)"
                                   R"(\pard\qr right\par\pard left\par\ql\tqr\tx2000\tx3000 tabs})");
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        const QTextDocument &doc = *loaded.document;
        QCOMPARE(doc.blockCount(), 5);
        const auto block = [&](int n) { return doc.findBlockByNumber(n).blockFormat(); };
        QCOMPARE(block(0).alignment(), Qt::AlignHCenter);
        QCOMPARE(tabStopsTwips(block(0)), (QList<int>{0, 15, 30, 45}));
        QCOMPARE(block(1).alignment(), Qt::AlignHCenter); // paragraph formatting lasts until \pard
        QCOMPARE(tabStopsTwips(block(1)), (QList<int>{0, 15, 30, 45}));
        QCOMPARE(block(2).alignment(), Qt::AlignRight);
        QVERIFY(tabStopsTwips(block(2)).isEmpty());
        QCOMPARE(block(3).alignment(), Qt::AlignLeft);
        QCOMPARE(tabStopsTwips(block(4)), (QList<int>{2000, 3000}));
        QCOMPARE(block(4).tabPositions().first().type, QTextOption::RightTab);
        QCOMPARE(block(4).tabPositions().last().type, QTextOption::LeftTab);
    }

    // A paragraph mark carries the formatting in force at its \par (or at the end of the document); the
    // block takes it as its own char format, which sizes an empty paragraph.
    void paragraphMarkFormats()
    {
        const Loaded loaded =
            load(R"({\rtf1{\fonttbl{\f0 Courier New;}}\f0 a\b\fs36\par\b0\fs24 b\par\fs48})");
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        const QTextDocument &doc = *loaded.document;
        QCOMPARE(doc.blockCount(), 3);
        QCOMPARE(doc.findBlockByNumber(0).charFormat().fontPointSize(), 18.0);
        QVERIFY(doc.findBlockByNumber(0).charFormat().fontWeight() == QFont::Bold);
        QCOMPARE(formatAt(doc, 0).fontPointSize(), 12.0);
        QCOMPARE(doc.findBlockByNumber(1).charFormat().fontPointSize(), 12.0);
        QVERIFY(doc.findBlockByNumber(1).charFormat().fontWeight() == QFont::Normal);
        QCOMPARE(doc.findBlockByNumber(2).charFormat().fontPointSize(), 24.0);
    }

    void pageBreakStartsTheNextParagraphOnANewPage()
    {
        const Loaded loaded = load(R"({\rtf1 a\page b\par c})");
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        const auto policy = [&](int n) {
            return loaded.document->findBlockByNumber(n).blockFormat().pageBreakPolicy();
        };
        QCOMPARE(policy(0), QTextFormat::PageBreak_Auto);
        QCOMPARE(policy(1), QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(policy(2), QTextFormat::PageBreak_Auto);
    }

    void picturesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("blip");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("binary");
        QTest::newRow("png hex") << QByteArray("\\pngblip") << QByteArray("PNG") << false;
        QTest::newRow("jpeg hex") << QByteArray("\\jpegblip") << QByteArray("JPEG") << false;
        QTest::newRow("png bin") << QByteArray("\\pngblip") << QByteArray("PNG") << true;
    }
    void picturesKeepTheirBytes()
    {
        QFETCH(QByteArray, blip);
        QFETCH(QByteArray, format);
        QFETCH(bool, binary);
        const QByteArray bytes = encoded(testImage(40, 30), format.constData());
        const QByteArray head = blip + "\\picw40\\pich30\\picwgoal900\\pichgoal450";
        const QByteArray rtf = binary ? "{\\rtf1 a{\\pict" + head + "\\bin" +
                                            QByteArray::number(bytes.size()) + " " + bytes + "}b}"
                                      : "{\\rtf1 a{\\pict" + head + "\n" + bytes.toHex() + "\n}b}";
        const Loaded loaded = load(rtf);
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        QCOMPARE(textOf(*loaded.document), QStringLiteral("a\ufffcb"));
        const auto pictures = picturesOf(*loaded.document);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictureBytes(*loaded.document, pictures[0]), bytes);
        QCOMPARE(pictures[0].width(), 60.0); // goal twips / 15
        QCOMPARE(pictures[0].height(), 30.0);
    }

    // Pictures of every kind RTF carries: kept as they came where the program can show them (to be written
    // back unchanged), converted where they have no file of their own, and an empty frame of their size
    // where they cannot be shown; none is dropped from the layout.
    void otherPictures_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("kept"); // the picture's data, kept unchanged; empty: converted
        QTest::addColumn<bool>("shown");      // the picture's own pixels, not a frame

        const QByteArray dib = dib24(8, 4, qRgb(10, 200, 30));
        QImage green(8, 4, QImage::Format_RGB32);
        green.fill(qRgb(10, 200, 30));
        const QByteArray bitmapWmf =
            WmfBuilder().record(0x0103, {8}).windowExt(8, 4).stretchDib(green, {0, 0, 8, 4}).bytes(false);
        const QByteArray vectorWmf = WmfBuilder()
                                         .record(0x0103, {8})
                                         .windowExt(200, 100)
                                         .brush(0, Qt::blue)
                                         .select(0)
                                         .rectangle(0, 0, 200, 100)
                                         .stretchDib(green, {0, 0, 100, 50})
                                         .bytes(false);
        const QByteArray emf = EmfBuilder().rectangle({0, 0, 10, 10}).bytes();

        QTest::newRow("dibitmap") << pictGroup("\\dibitmap0\\picw8\\pich4", dib) << QSize(8, 4) << dib
                                  << true;
        QTest::newRow("dibitmap scaled")
            << pictGroup("\\dibitmap0\\picscalex200\\picscaley50", dib) << QSize(16, 2) << dib << true;
        QTest::newRow("wbitmap monochrome")
            << pictGroup("\\wbitmap0\\picw16\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2",
                         QByteArray::fromHex("ff0000ff"))
            << QSize(16, 2) << QByteArray() << true;
        QTest::newRow("metafile of one bitmap")
            << pictGroup("\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720", bitmapWmf)
            << QSize(96, 48) << bitmapWmf << true;
        QTest::newRow("metafile with drawing")
            << pictGroup("\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720", vectorWmf)
            << QSize(96, 48) << vectorWmf << true;
        QTest::newRow("metafile sized by picw in 0.01 mm")
            << pictGroup("\\wmetafile8\\picw2540\\pich1270", vectorWmf) << QSize(96, 48) << vectorWmf << true;
        QTest::newRow("enhanced metafile, kept though not shown")
            << pictGroup("\\emfblip\\picwgoal300\\pichgoal150", emf) << QSize(20, 10) << emf << false;
        QTest::newRow("not an enhanced metafile")
            << pictGroup("\\emfblip\\picwgoal300\\pichgoal150", QByteArray("not an emf")) << QSize(20, 10)
            << QByteArray() << false;
        QTest::newRow("damaged png") << pictGroup("\\pngblip\\picwgoal300\\pichgoal150",
                                                  QByteArray("\x89PNG broken"))
                                     << QSize(20, 10) << QByteArray() << false;
        QByteArray bomb =
            dib24(1, 1, 0); // header reused: 6000 x 6000, 8 bits, run-length coded, two bytes of data
        bomb.truncate(40);
        bomb.replace(4, 8, QByteArray::fromHex("7017000070170000"));
        bomb.replace(14, 6, QByteArray::fromHex("080001000000"));
        bomb += QByteArray(256 * 4, '\0') + QByteArray::fromHex("0001");
        QTest::newRow("bitmap that unpacks to too many pixels")
            << pictGroup("\\dibitmap0\\picwgoal300\\pichgoal300", bomb) << QSize(20, 20) << QByteArray()
            << false;
        QTest::newRow("mac picture") << pictGroup("\\macpict\\picwgoal150\\pichgoal150", QByteArray(16, 'x'))
                                     << QSize(10, 10) << QByteArray() << false;
        QTest::newRow("huge goal is clamped")
            << pictGroup("\\pngblip\\picwgoal99999999\\pichgoal-5", QByteArray("x")) << QSize(2000, 96)
            << QByteArray() << false;
    }
    void otherPictures()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QSize, size);
        QFETCH(QByteArray, kept);
        QFETCH(bool, shown);
        const Loaded loaded = load(rtf);
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        const auto pictures = picturesOf(*loaded.document);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(QSize(int(pictures[0].width()), int(pictures[0].height())), size);
        const QByteArray bytes = pictureBytes(*loaded.document, pictures[0]);
        if (!kept.isEmpty())
            QCOMPARE(bytes, kept);
        const auto picture = Picture::fromBytes(bytes);
        QVERIFY(picture);
        const QImage image = picture->image();
        if (picture->format() == PictureFormat::Emf) {
            QVERIFY(image.isNull()); // drawn as a frame by the views
            return;
        }
        QVERIFY(!image.isNull());
        const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
        if (shown)
            QCOMPARE(qAlpha(centre), 255);
        else // an empty frame is clear inside
            QCOMPARE(qAlpha(centre), 0);
    }

    // Frames cost their area to draw: a file of many huge pictures gets small frames, stretched, once the
    // document's budget is spent; the layout keeps every picture's size.
    void framesPastTheBudgetAreDrawnSmall()
    {
        const Loaded loaded = load(
            "{\\rtf1 " + QByteArray("{\\pict\\macpict\\picwgoal30000\\pichgoal30000 00}").repeated(30) + "}");
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        const auto pictures = picturesOf(*loaded.document);
        QCOMPARE(pictures.size(), 30);
        for (const QTextImageFormat &picture : pictures)
            QCOMPARE(QSizeF(picture.width(), picture.height()), QSizeF(2000, 2000));
        const auto imageSize = [&](const QTextImageFormat &picture) {
            return QImage::fromData(pictureBytes(*loaded.document, picture)).size();
        };
        QCOMPARE(imageSize(pictures.first()), QSize(2000, 2000));
        QCOMPARE(imageSize(pictures.last()), QSize(64, 64));
    }

    // A picture shape shows its picture (\sp named pib) once: the rendering in its \shprslt is the same
    // picture again. A shape without one shows its \shprslt.
    void pictureShapes()
    {
        const QByteArray png = encoded(testImage(4, 4), "PNG");
        const Loaded framed =
            load("{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 75}}"
                 "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " +
                 png.toHex() + "}}}}{\\shprslt{\\*\\do\\dobxcolumn}{\\pict\\wmetafile8 0100}}}b}");
        QVERIFY2(framed.ok, qPrintable(framed.error));
        QCOMPARE(textOf(*framed.document), QStringLiteral("a\ufffcb"));
        QCOMPARE(pictureBytes(*framed.document, picturesOf(*framed.document).value(0)), png);

        const Loaded result = load("{\\rtf1{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}}"
                                   "{\\shprslt{\\pict\\pngblip " +
                                   png.toHex() + "}}}}");
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(pictureBytes(*result.document, picturesOf(*result.document).value(0)), png);
        QCOMPARE(picturesOf(*result.document).size(), 1);
    }

    // What a picture shows, as Word and this program write it in {\*\picprop}: kept with the picture, in
    // any of RTF's ways of writing characters; other shape properties, and a picprop outside a picture,
    // show nothing.
    void pictureDescriptions_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<QString>("description");
        QTest::newRow("as written here")
            << QByteArray("{\\*\\picprop{\\sp{\\sn wzDescription}{\\sv circle in 8 "
                          "equal parts, 3 shaded}}}")
            << "circle in 8 equal parts, 3 shaded";
        QTest::newRow("as Word writes it")
            << QByteArray(
                   "{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fFlipH}{\\sv 0}}"
                   "{\\sp{\\sn wzDescription}{\\sv A bar}}{\\sp{\\sn wzName}{\\sv Picture 1}}}")
            << "A bar";
        QTest::newRow("escaped") << QByteArray("{\\*\\picprop{\\sp{\\sn wzDescription}{\\sv caf\\'e9 \\{1\\} "
                                               "\\\\ \\u8364?\\u-3?}}}")
                                 << QStringLiteral(u"caf\u00e9 {1} \\ \u20ac\ufffd");
        QTest::newRow("name only") << QByteArray("{\\*\\picprop{\\sp{\\sn wzName}{\\sv Picture 1}}}") << "";
        QTest::newRow("none") << QByteArray() << "";
    }
    void pictureDescriptions()
    {
        QFETCH(QByteArray, properties);
        QFETCH(QString, description);
        const QByteArray png = encoded(testImage(4, 4), "PNG");
        const Loaded loaded = load("{\\rtf1 a{\\pict" + properties + "\\pngblip\\picwgoal60\\pichgoal60 " +
                                   png.toHex() + "}b{\\*\\picprop{\\sp{\\sn wzDescription}{\\sv stray}}}c}");
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        QCOMPARE(textOf(*loaded.document), QStringLiteral("a\ufffcbc"));
        const QList<QTextImageFormat> pictures = picturesOf(*loaded.document);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictureBytes(*loaded.document, pictures[0]), png);
        QCOMPARE(pictureDescription(pictures[0]), description);
        // The letters after the picture carry nothing of it.
        QVERIFY(!formatAt(*loaded.document, 3).hasProperty(TextProperty::PictureDescription));
    }

    // Tables are tables: their columns are the edges of all their rows, cells keep their paragraphs.
    void tables_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("outline");

        QTest::newRow("two by two")
            << QByteArray(R"({\rtf1 before\par\trowd\trgaph108\trleft-108\cellx2000\cellx5000)"
                          R"(\pard\intbl A1\cell B1\par second\cell\row)"
                          R"(\trowd\trgaph108\trleft-108\cellx2000\cellx5000\pard\intbl A2\cell\cell\row)"
                          R"(\pard after})")
            << QStringLiteral("before/<-108 2000 5000: A1|B1/second;A2|>/after");
        QTest::newRow("starts the document")
            << QByteArray(R"({\rtf1\trowd\cellx1000\pard\intbl x\cell\row\pard y})")
            << QStringLiteral("/<0 1000: x>/y");
        QTest::newRow("row defined after its cells")
            << QByteArray(
                   R"({\rtf1\pard\intbl a\cell b\cell\pard\intbl{\trowd\cellx1500\cellx3000\row}\pard z})")
            << QStringLiteral("/<0 1500 3000: a|b>/z");
        QTest::newRow("rows of different widths")
            << QByteArray(R"({\rtf1\trowd\cellx1000\cellx3000\intbl a\cell b\cell\row)"
                          R"(\trowd\cellx2000\intbl c\cell\row\pard})")
            << QStringLiteral("/<0 1000 2000 3000: a|b>2;c>2|->/");
        QTest::newRow("cells joined across")
            << QByteArray(
                   R"({\rtf1\trowd\clmgf\cellx1000\clmrg\cellx2000\cellx3000\intbl a\cell\cell b\cell\row)"
                   R"(\trowd\cellx1000\cellx2000\cellx3000\intbl c\cell d\cell e\cell\row\pard})")
            << QStringLiteral("/<0 1000 2000 3000: a>2|b;c|d|e>/");
        QTest::newRow("cells joined down")
            << QByteArray(R"({\rtf1\trowd\clvmgf\cellx1000\cellx2000\intbl a\cell b\cell\row)"
                          R"(\trowd\clvmrg\cellx1000\cellx2000\intbl\cell c\cell\row)"
                          R"(\trowd\clvmrg\cellx1000\cellx2000\intbl\cell d\cell\row\pard})")
            << QStringLiteral("/<0 1000 2000: a^3|b;c;d>/");
        QTest::newRow("a cell's paragraphs")
            << QByteArray(R"({\rtf1\trowd\cellx1000\intbl one\par two\par\par three\cell\row\pard})")
            << QStringLiteral("/<0 1000: one/two//three>/");
        QTest::newRow("more cells than defined, and fewer")
            << QByteArray(R"({\rtf1\trowd\cellx1000\intbl a\cell b\cell\row)"
                          R"(\trowd\cellx1000\cellx2000\cellx4000\intbl c\cell\row\pard})")
            << QStringLiteral("/<0 1000 2000 4000: a|b|-;c||>/");
        QTest::newRow("cells without intbl")
            << QByteArray(R"({\rtf1\trowd\cellx1000\cellx2000 a\cell b\cell\row\pard after})")
            << QStringLiteral("/<0 1000 2000: a|b>/after");
        QTest::newRow("table in a table")
            << QByteArray(R"({\rtf1\trowd\cellx4000\pard\intbl outer\par\itap2 x\nestcell y\nestcell)"
                          R"({\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables\par})"
                          R"(\pard\intbl\itap1\cell\row\pard})")
            << QStringLiteral("/<0 4000: outer/<0 1000 2000: x|y>/>/");
        QTest::newRow("too many cells in a row")
            << "{\\rtf1\\trowd\\cellx500\\intbl " + QByteArray("x\\cell ").repeated(70) + "\\row\\pard}"
            << QStringLiteral("/<%1: %2>/")
                   .arg([] {
                       QStringList edges;
                       for (int i = 0; i <= 64; ++i)
                           edges << QString::number(500 * i);
                       return edges.join(u' ');
                   }())
                   .arg(QStringList(63, QStringLiteral("x")).join(u'|') + u'|' +
                        QStringList(7, QStringLiteral("x")).join(u'/'));
    }
    void tables()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, outline);
        const Loaded loaded = load(rtf);
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        QCOMPARE(tw::testing::outline(*loaded.document), outline);
    }

    // What a cell looks like: widths, borders, shading, padding, alignment.
    void tableFormats()
    {
        const Loaded loaded = load(
            R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
            R"(\trowd\trgaph100\trleft-100\trqc\trhdr\trbrdrt\brdrs\brdrw10\trbrdrv\brdrdb\brdrw20)"
            R"(\clbrdrl\brdrdot\brdrw30\brdrcf2\clcbpat1\clvertalc\cellx2000\clvertalb\cellx4000)"
            R"(\intbl a\cell b\cell\row\trowd\trgaph100\trleft-100\cellx2000\cellx4000\intbl c\cell d\cell\row\pard})");
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        const QString description = tw::testing::describe(*loaded.document);
        QVERIFY2(description.contains(QLatin1String("table 2x2 edges -100 2000 4000 header 1 align 4\n")),
                 qPrintable(description));
        // The row's borders where the cell has none of its own.
        QVERIFY2(description.contains(QLatin1String(
                     " cell 0,0 span 1x1 padding 0 100 0 100 top 10/3/0 left 30/1/16711680 right 20/4/0"
                     " shading 255 valign 3\n")),
                 qPrintable(description));
        QVERIFY2(description.contains(QLatin1String(
                     " cell 0,1 span 1x1 padding 0 100 0 100 top 10/3/0 left 20/4/0 valign 5\n")),
                 qPrintable(description));
        QVERIFY2(description.contains(QLatin1String(" cell 1,0 span 1x1 padding 0 100 0 100\n")),
                 qPrintable(description));

        // Highlighted text that opens a cell leaves the cell unshaded (Qt paints a cell in its first mark's
        // background), and its highlight survives saving.
        const Loaded marked = load(R"({\rtf1{\colortbl;\red255\green255\blue0;}\highlight1 before\par)"
                                   R"(\trowd\cellx2000\intbl a\cell\row\pard\highlight0 after})");
        QVERIFY2(marked.ok, qPrintable(marked.error));
        const QString markedDescription = tw::testing::describe(*marked.document);
        QVERIFY2(!markedDescription.contains(QLatin1String("shading")), qPrintable(markedDescription));
        QVERIFY2(markedDescription.contains(QLatin1String("highlight 65535")), qPrintable(markedDescription));
        QVERIFY(!tw::rtf::writeRtf(*marked.document, tw::PageSetup{}).contains("\\clcbpat"));
    }

    void shapePictureIsReadAndItsFallbackSkipped()
    {
        const QByteArray png = encoded(testImage(4, 4), "PNG");
        const Loaded loaded = load("{\\rtf1{\\*\\shppict{\\pict\\pngblip " + png.toHex() +
                                   "}}{\\nonshppict{\\pict\\wmetafile8 0100}}}");
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        const auto pictures = picturesOf(*loaded.document);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictureBytes(*loaded.document, pictures[0]), png);
    }

    // Damage that word processors read past: the text around it is kept, and only a file that ends early
    // says so.
    void damagedFilesAreReadAsFarAsTheyGo_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("endsEarly");

        QTest::newRow("nested at the limit")
            << "{\\rtf1" + QByteArray(999, '{') + "x" + QByteArray(1000, '}') << QStringLiteral("x") << false;
        QTest::newRow("nested far beyond the limit")
            << "{\\rtf1 a" + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "b}"
            << QStringLiteral("axb") << false;
        QTest::newRow("destinations beyond the limit")
            << "{\\rtf1" + QByteArray(1200, '{') + "{\\*\\x skipped}{\\fldrslt shown}{\\info{\\title no}}" +
                   QByteArray(1200, '}') + "}"
            << QStringLiteral("shown") << false;
        QTest::newRow("11-digit parameter") << QByteArray("{\\rtf1 Visible text \\sl12345678901 more\\par}")
                                            << QStringLiteral("Visible text more\n") << false;
        QTest::newRow("control word longer than 64 letters")
            << "{\\rtf1 a\\" + QByteArray(100, 'q') + "123 b\\" + QByteArray(5000, 'z') + " c}"
            << QStringLiteral("abc") << false;
        QTest::newRow("final brace missing")
            << QByteArray("{\\rtf1 Hello\\par World") << QStringLiteral("Hello\nWorld") << true;
        QTest::newRow("ends inside a group")
            << QByteArray("{\\rtf1{\\b bold") << QStringLiteral("bold") << true;
        QTest::newRow("ends in a skipped group")
            << QByteArray("{\\rtf1 a{\\*\\x abc") << QStringLiteral("a") << true;
        QTest::newRow("ends in a fallback skip")
            << QByteArray("{\\rtf1 \\uc5\\u8212\\'97") << QStringLiteral("\u2014") << true;
        QTest::newRow("ends in a table")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b")
            << QStringLiteral("\na\nb\n") << true;
        QTest::newRow("binary data cut short")
            << QByteArray("{\\rtf1 a{\\*\\x\\bin2147483647 abc}}") << QStringLiteral("a") << true;
        QTest::newRow("picture cut short")
            << "{\\rtf1 a{\\pict\\macpict " + QByteArray(1000, '0') << QStringLiteral("a\ufffc") << true;
    }
    void damagedFilesAreReadAsFarAsTheyGo()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QFETCH(bool, endsEarly);
        const Loaded loaded = load(rtf);
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        QCOMPARE(textOf(*loaded.document), text);
        QCOMPARE(loaded.warning, endsEarly ? endsEarlyWarning() : QString());
    }

    // Groups too deep to keep are read with the formatting of the deepest group kept, which comes back
    // when each of them closes.
    void formattingBeyondTheDepthLimit()
    {
        const Loaded loaded = load("{\\rtf1" + QByteArray(998, '{') + "{\\b deep{\\i er}{\\ul est} bold}" +
                                   QByteArray(998, '}') + " plain}");
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        const QString text = textOf(*loaded.document);
        QCOMPARE(text, QStringLiteral("deeperest bold plain"));
        const auto at = [&](const QString &part) {
            return formatAt(*loaded.document, int(text.indexOf(part)));
        };
        QVERIFY(at("deep").fontWeight() == QFont::Bold);
        QVERIFY(at("er").fontItalic() && at("er").fontWeight() == QFont::Bold);
        QVERIFY(at("est").fontUnderline() && !at("est").fontItalic());
        QVERIFY(!at(" bold").fontUnderline() && at(" bold").fontWeight() == QFont::Bold);
        QVERIFY(at("plain").fontWeight() == QFont::Normal);
    }

    void numbersBeyond32BitsAreClamped()
    {
        const Loaded loaded = load("{\\rtf1\\fs99999999999 x\\fs24\\dn-99999999999 y}");
        QVERIFY2(loaded.ok, qPrintable(loaded.error));
        QCOMPARE(formatAt(*loaded.document, 0).fontPointSize(), 1638.0);
        QCOMPARE(baselineTwips(formatAt(*loaded.document, 1)), 32760);
    }

    void notRtf_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain text") << QByteArray("Hello");
        QTest::newRow("rtf word misspelt") << QByteArray("{\\rtfx1 a}");
        QTest::newRow("no brace") << QByteArray("\\rtf1 a}");
        QTest::newRow("png") << encoded(testImage(2, 2), "PNG");
    }
    void notRtf()
    {
        QFETCH(QByteArray, data);
        const Loaded loaded = load(data);
        QVERIFY(!loaded.ok);
        QCOMPARE(loaded.error, QStringLiteral("The file is not an RTF document."));
    }

    // What the caps defend against, and damage: each is refused with a message, and the document that was
    // to receive the file keeps its content, pictures included.
    void refusedFilesLeaveTheDocumentAlone_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("messagePart");

        QByteArray fonts = "{\\rtf1{\\fonttbl";
        for (int i = 0; i < 5000; ++i)
            fonts += "{\\f" + QByteArray::number(i) + " F;}";
        QTest::newRow("too many fonts") << fonts + "}x}"
                                        << "more than 4096 fonts";
        QTest::newRow("too many colours")
            << "{\\rtf1{\\colortbl;" + QByteArray("\\red1\\green2\\blue3;").repeated(5000) + "}x}"
            << "more than 4096 colours";
    }
    void refusedFilesLeaveTheDocumentAlone()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, messagePart);
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("Original"));
        const QByteArray png = encoded(testImage(3, 3), "PNG");
        QVERIFY(insertPicture(cursor, {png, QSize(3, 3)}));
        document.setModified(false);
        const QString html = document.toHtml();

        QString error;
        QVERIFY(!readRtf(rtf, document, &error));
        QVERIFY2(error.contains(messagePart), qPrintable(error));
        QCOMPARE(document.toHtml(), html);
        QCOMPARE(pictureBytes(document, picturesOf(document).value(0)), png);
        QVERIFY(!document.isModified());
    }

    // The limits on the document built, with small limits so the files stay small.
    void sizeLimits_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("characters") << "{\\rtf1 " + QByteArray(101, 'x') + "}"
                                    << "more than 100 characters";
        QTest::newRow("characters from escapes") << "{\\rtf1 " + QByteArray("\\'41").repeated(101) + "}"
                                                 << "more than 100 characters";
        QTest::newRow("double-byte characters")
            << "{\\rtf1\\ansicpg932 " + QByteArray("\\'82\\'a0").repeated(120) + "}"
            << "more than 100 characters";
        QTest::newRow("paragraphs") << "{\\rtf1 " + QByteArray("\\par ").repeated(60) + "}"
                                    << "more than 50 paragraphs";
        QTest::newRow("format changes") << "{\\rtf1 " + QByteArray("\\b a\\b0 a").repeated(30) + "}"
                                        << "more than 40 changes of formatting";
        QByteArray sizes;
        QByteArray indents;
        for (int i = 2; i < 40; ++i) {
            sizes += "\\fs" + QByteArray::number(i) + " x";
            indents += "\\li" + QByteArray::number(i) + "\\par ";
        }
        QTest::newRow("character formats") << "{\\rtf1 " + sizes + "}"
                                           << "more than 30 different character formats";
        QTest::newRow("paragraph formats") << "{\\rtf1 " + indents + "}"
                                           << "more than 30 different paragraph formats";
        QTest::newRow("pictures") << "{\\rtf1 " + QByteArray("{\\pict\\pngblip 00}").repeated(6) + "}"
                                  << "more than 5 pictures";
        QTest::newRow("table cells") << "{\\rtf1\\trowd\\cellx1\\cellx2\\cellx3\\cellx4\\intbl" +
                                            QByteArray("\\cell\\cell\\cell\\cell\\row").repeated(3) + "}"
                                     << "more than 10 table cells";
        QTest::newRow("picture bytes") << "{\\rtf1{\\pict\\pngblip " + QByteArray(2100, 'a') + "}}"
                                       << "picture of more than";
        QTest::newRow("picture bytes in binary")
            << "{\\rtf1{\\pict\\pngblip\\bin1100 " + QByteArray(1100, 'a') + "}}"
            << "picture of more than";
        QTest::newRow("file size") << "{\\rtf1 " + QByteArray(9000, ' ') + "}"
                                   << "larger than";
    }
    void sizeLimits()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, messagePart);
        ReadLimits limits;
        limits.characters = 100;
        limits.paragraphs = 50;
        limits.formatRuns = 40;
        limits.formats = 30;
        limits.pictures = 5;
        limits.pictureBytes = 1000;
        limits.inputBytes = 8192;
        limits.tableCells = 10;
        const Loaded loaded = load(rtf, limits);
        QVERIFY(!loaded.ok);
        QVERIFY2(loaded.error.contains(messagePart), qPrintable(loaded.error));
    }

    // Qt lays a paragraph out whole, so a very long one (a word of a million letters) would freeze the
    // window: it is refused. Many paragraphs within the limit are read.
    void paragraphLengthLimit()
    {
        ReadLimits limits;
        limits.paragraphCharacters = 20;
        const QByteArray twenty(20, 'x');
        const Loaded within =
            load("{\\rtf1 " + (twenty + "\\par ").repeated(30) + "{\\b " + twenty + "}}", limits);
        QVERIFY2(within.ok, qPrintable(within.error));
        for (const QByteArray &rtf : {"{\\rtf1 " + twenty + "y}", "{\\rtf1 a\\par " + twenty + "{\\b y}}",
                                      "{\\rtf1 " + twenty + "{\\pict\\pngblip 00}}"}) {
            const Loaded loaded = load(rtf, limits);
            QVERIFY(!loaded.ok);
            QCOMPARE(
                loaded.error,
                QStringLiteral("The file is too large to open: a paragraph of more than 20 characters."));
        }
    }

    // Inputs the fuzzer reported (timeouts on a loaded machine, while frames were drawn at full size for
    // every picture): each must be read or refused, and what is read must lay out.
    void fuzzFindings_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(qEnvironmentVariable("TW_SOURCE_DIR") +
                       QLatin1String("/tests/platform/fuzz-findings"));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        if (files.isEmpty())
            QTest::newRow("findings missing") << QString(); // run outside CTest, without TW_SOURCE_DIR
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << dir.filePath(file);
    }
    void fuzzFindings()
    {
        QFETCH(QString, path);
        if (path.isEmpty())
            QSKIP("TW_SOURCE_DIR does not lead to the fuzz findings.");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument document;
        QString error;
        if (readRtf(file.readAll(), document, &error))
            QVERIFY(document.documentLayout()->documentSize().isValid());
        else
            QVERIFY(!error.isEmpty());
    }

    void readingReplacesTheWholeDocument()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("old text"));
        QVERIFY(insertPicture(cursor, {encoded(testImage(3, 3), "PNG"), QSize(3, 3)}));
        const QString oldName = picturesOf(document).value(0).name();
        document.setUndoRedoEnabled(true);
        QString error;
        QVERIFY2(readRtf("{\\rtf1 new}", document, &error), qPrintable(error));
        QCOMPARE(textOf(document), QStringLiteral("new"));
        QVERIFY(picturesOf(document).isEmpty());
        QVERIFY(!document.resource(QTextDocument::ImageResource, QUrl(oldName)).isValid());
        QVERIFY(!document.isUndoAvailable());
        QVERIFY(document.isUndoRedoEnabled());
    }
};

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
