#include "ImageBytes.h"
#include "WmfBuilder.h"

#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/TextFormats.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace tw;

namespace {

struct Sheet {
    ActivitySettings settings;
    AppSettings app;
    RichTextDocument quiz{RichTextDocument::WorksheetBase};
    RichTextDocument answer{RichTextDocument::AnswerKeyBase};
    MemoryClipboard clipboard;
    Random random{1};

    Sheet()
    {
        settings.startPass(ActivityType::GreatestCommonFactor);
        settings.numeratorMin = 1;
        settings.numeratorMax = 100;
        settings.denominatorMin = 1;
        settings.denominatorMax = 100;
        settings.questionCount = 3;
        settings.heading = QStringLiteral("Greatest Common Factor Worksheet");
        settings.blankName = settings.blankDate = true;
    }

    CompositionResult compose()
    {
        GenerationContext context{settings, app, quiz, answer, clipboard, random, {}};
        return composeWorksheet(context);
    }

    QStringList quizLines() const { return quiz.text().split(QStringLiteral("\r\n")); }
    QStringList answerLines() const { return answer.text().split(QStringLiteral("\r\n")); }
};

QTextBlock block(const RichTextDocument &doc, int number)
{
    return doc.document()->findBlockByNumber(number);
}

// The format of the first character of a paragraph.
QTextCharFormat firstFormat(const RichTextDocument &doc, int blockNumber)
{
    return block(doc, blockNumber).begin().fragment().charFormat();
}

int blockOf(const RichTextDocument &doc, const QString &startsWith)
{
    for (QTextBlock b = doc.document()->begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(startsWith))
            return b.blockNumber();
    return -1;
}

QString picturePath(const QTemporaryDir &dir)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(QStringLiteral("pic1.jpg"));
    image.save(path, "JPEG");
    return path;
}

int pictureCount(const QTextBlock &b)
{
    int pictures = 0;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            pictures += it.fragment().length();
    return pictures;
}

const QString NameBlank =
    QStringLiteral("Name______________________________________                            ");
const QString DateBlank = QStringLiteral("Date_____________________");
const QString ClassBlank =
    QStringLiteral("Class_____________________________                                    ");
const QString PeriodBlank = QStringLiteral("Period_____________________");

} // namespace

class TestComposition : public QObject {
    Q_OBJECT

private slots:
    void blanks_data()
    {
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("klass");
        QTest::addColumn<bool>("period");
        QTest::addColumn<QStringList>("linesBeforeHeading");
        QTest::newRow("none") << false << false << false << false << QStringList{"", ""};
        QTest::newRow("name and date")
            << true << true << false << false << QStringList{NameBlank + DateBlank, ""};
        QTest::newRow("date only") << false << true << false << false << QStringList{DateBlank, ""};
        QTest::newRow("all four") << true << true << true << true
                                  << QStringList{NameBlank + DateBlank, "", ClassBlank + PeriodBlank, ""};
        QTest::newRow("period only") << false << false << false << true
                                     << QStringList{"", "", PeriodBlank, ""};
    }
    void blanks()
    {
        QFETCH(bool, name);
        QFETCH(bool, date);
        QFETCH(bool, klass);
        QFETCH(bool, period);
        QFETCH(QStringList, linesBeforeHeading);
        Sheet sheet;
        sheet.settings.blankName = name;
        sheet.settings.blankDate = date;
        sheet.settings.blankClass = klass;
        sheet.settings.blankPeriod = period;
        sheet.compose();
        const QStringList lines = sheet.quizLines();
        QCOMPARE(lines.mid(0, linesBeforeHeading.size()), linesBeforeHeading);
        QCOMPARE(lines.value(linesBeforeHeading.size()),
                 QStringLiteral("  Greatest Common Factor Worksheet  "));
        for (int b = 0; b < linesBeforeHeading.size(); ++b)
            QVERIFY(block(sheet.quiz, b).blockFormat().alignment() & Qt::AlignHCenter);
    }

    void blockFormats()
    {
        Sheet sheet;
        sheet.compose();
        struct Expected {
            QString startsWith;
            QString font;
            double size;
            bool bold;
            bool italic;
            bool centred;
        };
        const Expected blocks[] = {
            {"Name", "Times New Roman", 10, false, false, true},
            {"  Greatest Common Factor Worksheet", "Times New Roman", 18, true, false, true},
            {"Directions: Find the greatest common factor", "Times New Roman", 10, true, true, true},
            {"  1)  ____", "Courier New", 11, true, false, false},
        };
        for (const Expected &e : blocks) {
            const int b = blockOf(sheet.quiz, e.startsWith);
            QVERIFY2(b >= 0, qPrintable(e.startsWith));
            const QTextCharFormat f = firstFormat(sheet.quiz, b);
            QCOMPARE(fontName(f), e.font);
            QCOMPARE(f.fontPointSize(), e.size);
            QCOMPARE(f.fontWeight() == QFont::Bold, e.bold);
            QCOMPARE(f.fontItalic(), e.italic);
            QCOMPARE(bool(block(sheet.quiz, b).blockFormat().alignment() & Qt::AlignHCenter), e.centred);
        }
        // The directions stand on their own line between empty lines.
        const QStringList lines = sheet.quizLines();
        const int d = int(lines.indexOf(
            QStringLiteral("Directions: Find the greatest common factor of each number pair below.")));
        QCOMPARE(lines.value(d - 1), QString());
        QCOMPARE(lines.value(d + 1), QString());
        QCOMPARE(tabStopsTwips(block(sheet.quiz, 0).blockFormat()), (QList<int>{0, 15, 30, 45}));
    }

    void answerKeyHeaderOnceThenAnswers()
    {
        Sheet sheet;
        sheet.compose();
        const QStringList lines = sheet.answerLines();
        QCOMPARE(lines.mid(0, 4), (QStringList{"Greatest Common Factor Worksheet", "Answer Key", "", ""}));
        QCOMPARE(sheet.answer.text().count(QStringLiteral("Answer Key")), 1);
        QVERIFY(lines.value(4).startsWith(QStringLiteral(" 1)  Greatest Common Factor= ")));
        const QTextCharFormat header = firstFormat(sheet.answer, 0);
        QCOMPARE(fontName(header), QStringLiteral("Times New Roman"));
        QCOMPARE(header.fontPointSize(), 14.25);
        QVERIFY(header.fontWeight() == QFont::Bold);
        QVERIFY(block(sheet.answer, 0).blockFormat().alignment() & Qt::AlignHCenter);
        const QTextCharFormat answer = firstFormat(sheet.answer, 4);
        QCOMPARE(answer.fontPointSize(), 12.0);
        QVERIFY(answer.fontWeight() == QFont::Bold);
        QVERIFY(!(block(sheet.answer, 4).blockFormat().alignment() & Qt::AlignHCenter));
    }

    void emptyHeadingAndNoProblems()
    {
        Sheet sheet;
        sheet.settings.heading.clear();
        sheet.settings.questionCount = 0;
        QVERIFY(sheet.compose().complete);
        const QStringList lines = sheet.quizLines();
        QVERIFY(lines.contains(QStringLiteral("    ")));
        QVERIFY(lines.last().isEmpty()); // nothing after the directions' two line feeds
        QCOMPARE(sheet.answer.text(), QStringLiteral("\r\nAnswer Key\r\n\r\n"));
    }

    void automaticClipart()
    {
        QTemporaryDir dir;
        Sheet sheet;
        sheet.app.autoClipartEnabled = true;
        sheet.app.autoClipartPath = picturePath(dir);
        sheet.compose();
        const int h = blockOf(sheet.quiz, QString(QChar::ObjectReplacementCharacter));
        const QTextBlock heading = block(sheet.quiz, h);
        QCOMPARE(pictureCount(heading), 2);
        // picture, "  heading  ", picture
        QVERIFY(heading.begin().fragment().charFormat().isImageFormat());
        QCOMPARE(heading.text(), QString(QChar::ObjectReplacementCharacter) +
                                     "  Greatest Common Factor Worksheet  " +
                                     QChar::ObjectReplacementCharacter);
        QVERIFY(sheet.clipboard.picture().has_value()); // the picture stays on the clipboard

        Sheet missing;
        missing.app.autoClipartEnabled = true;
        missing.app.autoClipartPath = dir.filePath(QStringLiteral("no-such-picture.jpg"));
        missing.clipboard.setText(QStringLiteral("teacher's text"));
        QVERIFY(missing.compose().complete);
        const QTextBlock plain = block(missing.quiz, blockOf(missing.quiz, QStringLiteral("  Greatest")));
        QCOMPARE(pictureCount(plain), 0);
        QCOMPARE(plain.text(), QStringLiteral("  Greatest Common Factor Worksheet  "));
        QVERIFY(!missing.clipboard.picture().has_value());
        QVERIFY(missing.clipboard.text().isEmpty());
    }

    // The automatic clip art is read as the picker reads pictures: every kind it accepts, kept as the file
    // is, at its size on a worksheet; a picture it refuses leaves the heading alone.
    void automaticClipartOfEveryKind_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QSize>("size"); // on the worksheet; empty: no picture

        QImage photo(4000, 3000, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        QImage small(10, 7, QImage::Format_RGB32);
        small.fill(Qt::cyan);
        QTest::newRow("metafile") << WmfBuilder(QRect(0, 0, 1440, 720), 1440)
                                         .brush(0, Qt::blue)
                                         .select(0)
                                         .ellipse(0, 0, 1440, 720)
                                         .bytes()
                                  << QSize(96, 48);
        QTest::newRow("device-independent bitmap") << WmfBuilder::dib(small) << QSize(10, 7);
        QTest::newRow("photograph, made to fit the page") << encoded(photo, "JPEG") << QSize(720, 540);
        QTest::newRow("damaged photograph")
            << QByteArray("\xff\xd8\xff\xe0") + QByteArray(2000, '\x33') << QSize();
    }
    void automaticClipartOfEveryKind()
    {
        QFETCH(QByteArray, file);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clip.pic"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();

        Sheet sheet;
        sheet.app.autoClipartEnabled = true;
        sheet.app.autoClipartPath = path;
        QVERIFY(sheet.compose().complete);
        QList<QTextImageFormat> pictures;
        for (QTextBlock b = sheet.quiz.document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    pictures << it.fragment().charFormat().toImageFormat();
        if (size.isEmpty()) {
            QVERIFY(pictures.isEmpty());
            return;
        }
        QCOMPARE(pictures.size(), 2);
        for (const QTextImageFormat &picture : pictures) {
            QCOMPARE(QSizeF(picture.width(), picture.height()), QSizeF(size));
            QCOMPARE(pictureBytes(*sheet.quiz.document(), picture), file);
        }
    }

    void unknownActivityWritesNoDirectionsAndNoProblems()
    {
        Sheet sheet;
        sheet.settings.activityType = static_cast<ActivityType>(4);
        sheet.settings.heading = QStringLiteral("H");
        sheet.settings.blankName = sheet.settings.blankDate = false;
        sheet.compose();
        QCOMPARE(sheet.quiz.text(), QStringLiteral("\r\n\r\n  H  \r\n"));
        QCOMPARE(sheet.answer.text(), QStringLiteral("H\r\nAnswer Key\r\n\r\n"));
    }
};

QTEST_MAIN(TestComposition)
#include "tst_composition.moc"
