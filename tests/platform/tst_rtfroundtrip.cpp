// Worksheets and answer keys of every activity through RTF and back: what the writer writes, the reader
// reads back without loss, so that writing the result again gives the same bytes.

#include "DocumentDescription.h"
#include "ImageBytes.h"
#include "WmfBuilder.h"
#include "generation/WorksheetPage.h"

#include "batch/BatchOptions.h"
#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/TextFormats.h"
#include "platform/pictures/Picture.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <utility>

using namespace tw;

namespace {

// Everything the document model gives a character, as plain values.
struct CharAttributes {
    QChar character;
    QString font;
    double size;
    bool bold;
    bool italic;
    bool underline;
    bool hasColor;
    quint32 color;
    int baseline;
    QByteArray picture; // the encoded bytes of a picture
    QSizeF pictureSize;

    bool operator==(const CharAttributes &) const = default;
};

CharAttributes attributesOf(const QTextDocument &document, QChar c, const QTextCharFormat &format)
{
    CharAttributes a{c,
                     fontName(format),
                     format.fontPointSize(),
                     format.fontWeight() >= QFont::DemiBold,
                     format.fontItalic(),
                     format.fontUnderline(),
                     format.hasProperty(QTextFormat::ForegroundBrush),
                     colorValue(format),
                     baselineTwips(format),
                     {},
                     {}};
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        a.picture = pictureBytes(document, image);
        a.pictureSize = QSizeF(image.width(), image.height());
    }
    return a;
}

struct Paragraph {
    Qt::Alignment alignment;
    QList<int> tabStops;
    std::optional<CharAttributes> emptyMark; // the mark of an empty paragraph gives its height
    QList<CharAttributes> characters;

    bool operator==(const Paragraph &) const = default;
};

QList<Paragraph> contentOf(const QTextDocument &document)
{
    QList<Paragraph> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph p{block.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                    tabStopsTwips(block.blockFormat()),
                    {},
                    {}};
        if (block.length() <= 1)
            p.emptyMark = attributesOf(document, QChar(), block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (const QChar c : fragment.text())
                p.characters << attributesOf(document, c, fragment.charFormat());
        }
        paragraphs << p;
    }
    return paragraphs;
}

// Names the first difference, so a failure says where the round trip lost something.
QString firstDifference(const QList<Paragraph> &a, const QList<Paragraph> &b)
{
    if (a.size() != b.size())
        return QStringLiteral("%1 paragraphs became %2").arg(a.size()).arg(b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].alignment != b[i].alignment || a[i].tabStops != b[i].tabStops)
            return QStringLiteral("paragraph %1: alignment or tab stops").arg(i);
        if (a[i].emptyMark != b[i].emptyMark)
            return QStringLiteral("paragraph %1: the mark of the empty paragraph").arg(i);
        if (a[i].characters.size() != b[i].characters.size())
            return QStringLiteral("paragraph %1: %2 characters became %3")
                .arg(i)
                .arg(a[i].characters.size())
                .arg(b[i].characters.size());
        for (qsizetype j = 0; j < a[i].characters.size(); ++j)
            if (a[i].characters[j] != b[i].characters[j])
                return QStringLiteral("paragraph %1, character %2 ('%3')")
                    .arg(i)
                    .arg(j)
                    .arg(a[i].characters[j].character);
    }
    return {};
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgba(30, 120, 200, 255));
    return encoded(image, "PNG");
}

} // namespace

class TestRtfRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void worksheetsAndAnswerKeys_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QStringList kinds{
            "strips-color", "strips-write",    "reducing", "add",      "subtract", "add-subtract", "multiply",
            "divide",       "multiply-divide", "compare",  "matching", "fill-in",  "gcf",          "lcm"};
        for (const QString &kind : kinds)
            QTest::newRow(qPrintable(kind)) << QStringList{"--activity", kind};
        QTest::newRow("add, unlike denominators, improper, whole numbers")
            << QStringList{"--activity", "add", "--unlike-denominators", "--improper", "--whole-numbers"};
        QTest::newRow("compare, improper") << QStringList{"--activity", "compare", "--improper"};

        const QString clipart = m_dir.filePath(QStringLiteral("clipart.png"));
        QFile file(clipart);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png(48, 32));
        file.close();
        QTest::newRow("gcf with clip art") << QStringList{"--activity", "gcf", "--clipart", clipart};
        QTest::newRow("all blanks, own heading")
            << QStringList{"--activity", "lcm",
                           "--blanks",   "name,date,class,period",
                           "--heading",  QStringLiteral("Caf\u00e9 \u2014 {Fractions} \\ 1/2")};
    }
    void worksheetsAndAnswerKeys()
    {
        QFETCH(QStringList, arguments);
        const batch::ParseResult parsed = batch::parseArguments(
            arguments + QStringList{"--out", m_dir.filePath(QStringLiteral("unused.rtf"))});
        QVERIFY2(parsed.request, qPrintable(parsed.error));

        ActivitySettings settings = parsed.request->settings;
        AppSettings app;
        if (!parsed.request->clipart.isEmpty()) {
            app.autoClipartEnabled = true;
            app.autoClipartPath = parsed.request->clipart;
        }
        MemoryClipboard clipboard;
        Random random(20240601);
        RichTextDocument quiz(RichTextDocument::WorksheetBase);
        RichTextDocument answer(RichTextDocument::AnswerKeyBase);
        GenerationContext context{settings, app, quiz, answer, clipboard, random, {}};
        composeWorksheet(context);

        const struct {
            const char *name;
            RichTextDocument &document;
            const RichTextDocument::BaseFormat &base;
        } documents[] = {{"worksheet", quiz, RichTextDocument::WorksheetBase},
                         {"answer key", answer, RichTextDocument::AnswerKeyBase}};
        for (const auto &[name, original, base] : documents) {
            const QString path = m_dir.filePath(QStringLiteral("%1.rtf").arg(QLatin1String(name)));
            QString error;
            QVERIFY2(original.saveRtf(path, &error), qPrintable(error));
            RichTextDocument loaded(base);
            loaded.setText(QStringLiteral("to be replaced"));
            QVERIFY2(loaded.loadRtf(path, &error), qPrintable(error));

            const QString difference =
                firstDifference(contentOf(*original.document()), contentOf(*loaded.document()));
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), difference)));
            QCOMPARE(loaded.text(), original.text());
            QCOMPARE(rtf::writeRtf(*loaded.document(), worksheetPage()),
                     rtf::writeRtf(*original.document(), worksheetPage()));
        }
    }

    // The characters the fraction strips are drawn with, in the OEM font, and the division sign.
    void stripCharactersSurviveSaveAndLoad()
    {
        RichTextDocument doc(RichTextDocument::WorksheetBase);
        doc.setFontName(QStringLiteral("Terminal"));
        doc.insertText(u"\u2502\u25a0\u2502\n");
        doc.setFontName(QStringLiteral("Courier New"));
        doc.insertText(u"3 \u00f7 4");
        const QString path = m_dir.filePath(QStringLiteral("strips.rtf"));
        QVERIFY(doc.saveRtf(path));
        RichTextDocument loaded(RichTextDocument::WorksheetBase);
        QVERIFY(loaded.loadRtf(path));
        QCOMPARE(loaded.text(), QStringLiteral("\u2502\u25a0\u2502\r\n3 \u00f7 4"));
        QCOMPARE(firstDifference(contentOf(*doc.document()), contentOf(*loaded.document())), QString());
    }

    // A picture read from an RTF file is written back in the form it came in, its data unchanged; only a
    // device-dependent bitmap, which has no file of its own, becomes PNG.
    void picturesKeepTheirForm_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("writtenKind");
        QTest::addColumn<bool>("sameData");

        QImage photo(30, 20, QImage::Format_RGB32);
        photo.fill(qRgb(200, 120, 30));
        const QByteArray metafile = WmfBuilder()
                                        .record(0x0103, {8})
                                        .windowExt(200, 100)
                                        .brush(0, Qt::red)
                                        .select(0)
                                        .rectangle(0, 0, 100, 100)
                                        .ellipse(100, 0, 200, 100)
                                        .bytes(false);
        QTest::newRow("Windows metafile") << QByteArray("\\wmetafile8\\picw5080\\pich2540") << metafile
                                          << QByteArray("\\wmetafile8") << true;
        QTest::newRow("JPEG") << QByteArray("\\jpegblip\\picw30\\pich20") << encoded(photo, "JPEG")
                              << QByteArray("\\jpegblip") << true;
        QTest::newRow("PNG") << QByteArray("\\pngblip\\picw30\\pich20") << png(30, 20)
                             << QByteArray("\\pngblip") << true;
        QTest::newRow("device-independent bitmap")
            << QByteArray("\\dibitmap0\\picw30\\pich20") << WmfBuilder::dib(photo)
            << QByteArray("\\dibitmap0") << true;
        QTest::newRow("enhanced metafile")
            << QByteArray("\\emfblip\\picw2540\\pich1270") << EmfBuilder().rectangle({0, 0, 50, 50}).bytes()
            << QByteArray("\\emfblip") << true;
        QTest::newRow("device-dependent bitmap")
            << QByteArray("\\wbitmap0\\picw16\\pich2\\wbmbitspixel1\\wbmwidthbytes2")
            << QByteArray::fromHex("ff0000ff") << QByteArray("\\pngblip") << false;
    }
    void picturesKeepTheirForm()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, writtenKind);
        QFETCH(bool, sameData);

        const QByteArray file =
            "{\\rtf1\\ansi a{\\pict" + kind + "\\picwgoal1440\\pichgoal720\n" + data.toHex() + "}b\\par}";
        QTextDocument document;
        QString error;
        QVERIFY2(rtf::readRtf(file, document, &error), qPrintable(error));
        const QByteArray written = rtf::writeRtf(document, worksheetPage());

        const qsizetype start = written.indexOf("{\\pict");
        QVERIFY2(start >= 0, written.constData());
        const qsizetype end = written.indexOf('}', start);
        const QByteArray group = written.mid(start, end - start);
        QVERIFY2(group.startsWith("{\\pict" + writtenKind + "\\picw"), group.left(80).constData());
        QVERIFY(group.contains("\\picwgoal1440\\pichgoal720"));
        const QByteArray hex = group.mid(group.indexOf('\n'));
        const QByteArray writtenData = QByteArray::fromHex(hex);
        if (sameData)
            QCOMPARE(writtenData, data);
        else
            QVERIFY(Picture::fromBytes(writtenData).has_value());

        // Read again, the picture is the same.
        QTextDocument again;
        QVERIFY2(rtf::readRtf(written, again, &error), qPrintable(error));
        QCOMPARE(rtf::writeRtf(again, worksheetPage()), written);
    }

    // Every construct the reader turns into formatting: read, written and read again it is the same
    // document, and writing that gives the same file.
    void everyConstructSurvivesWritingAndReading_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        const QByteArray head =
            R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;})"
            R"({\f2\froman Garamond Premier;}{\f3\fcharset2 Symbol;}{\f4\fcharset2 Wingdings;})"
            R"({\f5\fmodern\fcharset255 Terminal;}})"
            R"({\colortbl;\red255\green255\blue0;\red0\green0\blue255;\red200\green10\blue10;})";
        const auto add = [&](const char *name, const QByteArray &body) {
            QTest::newRow(name) << head + body + "}";
        };
        add("character formats",
            R"(\f0\fs24 plain {\b bold}{\i italic}{\ul under}{\uldb double}{\strike struck}{\highlight1 marked})"
            R"({\cf3 red}{\super sup}{\sub sub}{\caps caps}{\scaps Small Caps}{\dn8 low}{\up6 high}{\fs29 size})"
            R"({\f2 Garamond}{\f1 Arial}{\f5\'b3\'fe})");
        add("paragraph formats",
            R"(\pard\qc centre\par\pard\qr right\par\pard\qj justified\par)"
            R"(\pard\li1440\ri720\fi-360\sb240\sa120 indented\par)"
            R"(\pard\tqr\tx4000\tqc\tx6000\tqdec\tx8000\tx9000\tab a\tab b\tab 1.5\tab c\par)"
            R"(\pard\fi-360\li720\tab hanging\par\pard\li1440\tx2880\tab indented tab)");
        add("page breaks", R"(one\page two\par\pard\pagebb three\par four)");
        // Blank lines at the end go into a group of their own: the last one's tab stops, and the colour a
        // mark has after them, come back.
        add("blank lines at the end, the last with tabs of its own",
            R"(text\par    \par\pard\tx566\tx1133 \tab)");
        add("blank lines at the end after a table, in colour",
            R"(\trowd\cellx2000\pard\intbl 1\cell\row\pard\cf2\par  \cf0\par)");
        add("breaks and special characters",
            R"(a\line b\tab c\~d\-e\_f\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote \u8364?\u12354?)");
        add("symbol fonts", R"({\f3\'b7 abp\'b9}{\f4\'9f\'fc\'fe\'b7 J})");
        add("footnote marks and old lists",
            R"(Text{\super\chftn}{\footnote note}\par\pard{\*\pn\pnlvlblt\pnf3{\pntxtb\'b7}}\fi-360\li720 item\par)"
            R"({\*\pn\pnlvlbody\pndec{\pntxta .}}step\par\pard end)");
        add("table",
            R"(before\par\trowd\trgaph108\trleft-108\trqc\trhdr\clbrdrt\brdrs\brdrw10\clbrdrl\brdrdb\brdrw30\brdrcf2)"
            R"(\clcbpat1\clvertalc\cellx2000\clbrdrb\brdrdot\brdrw15\clvertalb\cellx5000)"
            R"(\pard\intbl\qc A1\cell B1\par second\cell\row)"
            R"(\trowd\trgaph108\trleft-108\trpaddt40\trpaddft3\cellx5000\pard\intbl wide\cell\row\pard after)");
        add("table merges",
            R"(\trowd\clvmgf\cellx1000\clmgf\cellx2000\clmrg\cellx3000\intbl a\cell b\cell\cell\row)"
            R"(\trowd\clvmrg\cellx1000\cellx2000\cellx3000\intbl\cell c\cell d\cell\row)"
            R"(\trowd\trleft1000\cellx2000\intbl e\cell\row\pard)");
        add("table in a table",
            R"(\trowd\cellx4000\pard\intbl outer\par\itap2 x\nestcell y\nestcell)"
            R"({\*\nesttableprops\trowd\cellx1000\clbrdrt\brdrs\cellx2000\nestrow}{\nonesttables\par})"
            R"(\pard\intbl\itap1 after\cell\row\pard)");
        add("tables one after another",
            R"(\trowd\cellx1000\intbl a\cell\row\pard\par\trowd\cellx3000\intbl b\cell\row)");
        add("damage read past", "{" + QByteArray(1200, '{') + "\\b deep " + QByteArray(1200, '}') +
                                    "} \\sl12345678901 x\\" + QByteArray(80, 'w') + " y");
    }
    void everyConstructSurvivesWritingAndReading()
    {
        QFETCH(QByteArray, rtf);
        QTextDocument read;
        QString error;
        QVERIFY2(rtf::readRtf(rtf, read, &error), qPrintable(error));
        const QByteArray written = rtf::writeRtf(read, worksheetPage());
        QTextDocument again;
        QVERIFY2(rtf::readRtf(written, again, &error), qPrintable(error));
        QCOMPARE(testing::describe(again), testing::describe(read));
        QCOMPARE(rtf::writeRtf(again, worksheetPage()), written);
    }

    // The small files of what teachers met, the same way; and the inputs the fuzzer found, as the fuzzer
    // holds them: what is read is saved, and saved again, as the same text and the same file.
    void samplesSurviveWritingAndReading_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sameDocument");
        bool any = false;
        for (const auto &[folder, sameDocument] :
             {std::pair{"/tests/rtf-samples", true}, std::pair{"/tests/platform/fuzz-findings", false}}) {
            const QDir dir(qEnvironmentVariable("TW_SOURCE_DIR") + QLatin1String(folder));
            for (const QString &file : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
                QTest::newRow(qPrintable(file)) << dir.filePath(file) << sameDocument;
                any = true;
            }
        }
        if (!any)
            QTest::newRow("samples missing") << QString() << false;
    }
    void samplesSurviveWritingAndReading()
    {
        QFETCH(QString, path);
        QFETCH(bool, sameDocument);
        if (path.isEmpty())
            QSKIP("TW_SOURCE_DIR does not lead to the samples.");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument read;
        if (!rtf::readRtf(file.readAll(), read)) {
            QVERIFY(!sameDocument); // a finding may be refused; a sample is read
            return;
        }
        const QByteArray written = rtf::writeRtf(read, worksheetPage());
        QTextDocument again;
        QVERIFY(rtf::readRtf(written, again));
        if (sameDocument)
            QCOMPARE(testing::describe(again), testing::describe(read));
        else
            QCOMPARE(again.toRawText(), read.toRawText());
        QCOMPARE(rtf::writeRtf(again, worksheetPage()), written);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
