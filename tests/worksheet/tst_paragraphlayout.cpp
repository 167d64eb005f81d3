// The views' paragraph layout must put every paragraph and line where Qt's own layout puts them, draw the
// same pixels and take a point to the same caret position, on every kind of worksheet and on opened files,
// also after edits, which it lays out without going through the whole document again.

#include "generation/SheetFixture.h"

#include "generation/RichTextDocument.h"
#include "platform/Fonts.h"
#include "platform/TextFormats.h"
#include "platform/pictures/PictureDrawing.h"
#include "worksheet/DocumentView.h"
#include "worksheet/ParagraphLayout.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <memory>

using namespace tw;

namespace {

// The view's page: the printed line width between the view's margins.
constexpr qreal PageWidth = 746;

struct Snapshot {
    QStringList blocks; // bounding rectangle of each paragraph, then its lines
    QSizeF size;
    QList<int> fuzzyHits;
    QList<int> exactHits;
    QImage picture;
};

QString describe(const QRectF &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x(), 0, 'g', 17)
        .arg(rect.y(), 0, 'g', 17)
        .arg(rect.width(), 0, 'g', 17)
        .arg(rect.height(), 0, 'g', 17);
}

// Shown as the worksheet views show a document.
void prepare(QTextDocument &document)
{
    document.setDocumentMargin(DocumentView::PageMargin);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    document.setDefaultTextOption(option);
    document.setPageSize(QSizeF(PageWidth, -1));
}

void useParagraphLayout(QTextDocument &document)
{
    document.setDocumentLayout(new ParagraphLayout(&document));
    PictureDrawing::install(document);
    document.setPageSize(document.pageSize());
}

void useQtLayout(QTextDocument &document)
{
    document.setDocumentLayout(nullptr);
    PictureDrawing::install(document); // pictures drawn alike by both
    document.setPageSize(document.pageSize());
    document.documentLayout()->documentSize(); // laid out to the end
}

Snapshot snapshot(QTextDocument &document, int selectionStart, int selectionEnd, int caret)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    Snapshot s;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString entry = describe(layout->blockBoundingRect(block));
        const QTextLayout *lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            entry += QLatin1String(" | ") + describe(QRectF(lines->position() + line.position(),
                                                            QSizeF(line.naturalTextWidth(), line.height())));
        }
        s.blocks << entry;
    }
    s.size = layout->documentSize();

    for (qreal y = -20; y < s.size.height() + 20; y += y < 700 ? 3 : 29) {
        for (qreal x = -10; x < s.size.width() + 10; x += 17) {
            s.fuzzyHits << layout->hitTest(QPointF(x, y), Qt::FuzzyHit);
            s.exactHits << layout->hitTest(QPointF(x, y), Qt::ExactHit);
        }
    }

    s.picture = QImage(s.size.toSize().boundedTo(QSize(1200, 9000)), QImage::Format_RGB32);
    s.picture.fill(Qt::white);
    QPainter painter(&s.picture);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, 0), s.picture.size());
    context.cursorPosition = caret;
    QTextCursor selected(&document);
    selected.setPosition(selectionStart);
    selected.setPosition(selectionEnd, QTextCursor::KeepAnchor);
    QTextCharFormat highlight;
    highlight.setBackground(QColor(0x33, 0x66, 0xcc));
    highlight.setForeground(Qt::white);
    context.selections.append({selected, highlight});
    layout->draw(&painter, context);
    return s;
}

void compare(const Snapshot &ours, const Snapshot &qts)
{
    QCOMPARE(ours.blocks.size(), qts.blocks.size());
    for (qsizetype i = 0; i < ours.blocks.size(); ++i)
        QVERIFY2(
            ours.blocks[i] == qts.blocks[i],
            qPrintable(
                QStringLiteral("paragraph %1: %2 instead of %3").arg(i).arg(ours.blocks[i], qts.blocks[i])));
    QCOMPARE(ours.size, qts.size);
    QCOMPARE(ours.fuzzyHits, qts.fuzzyHits);
    QCOMPARE(ours.exactHits, qts.exactHits);
    QCOMPARE(ours.picture.size(), qts.picture.size());
    for (int y = 0; y < ours.picture.height(); ++y)
        for (int x = 0; x < ours.picture.width(); ++x)
            QVERIFY2(ours.picture.pixel(x, y) == qts.picture.pixel(x, y),
                     qPrintable(QStringLiteral("the pixel at %1,%2 differs").arg(x).arg(y)));
}

QByteArray pictureBytes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xcc, 0x88, 0x22));
    QPainter(&image).fillRect(QRect(QPoint(4, 4), size / 2), Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Paragraph formatting beyond what composition writes, as opened files bring it.
std::unique_ptr<QTextDocument> formattedParagraphs()
{
    auto document = std::make_unique<QTextDocument>();
    QFont base(QStringLiteral("Times New Roman"));
    base.setPointSizeF(12);
    document->setDefaultFont(base);
    QTextCursor cursor(document.get());
    const auto paragraph = [&](const std::function<void(QTextBlockFormat &)> &shape, const QString &text,
                               double points = 12, int baselineTwips = 0) {
        QTextBlockFormat block;
        shape(block);
        if (!document->isEmpty())
            cursor.insertBlock(block);
        else
            cursor.setBlockFormat(block);
        QTextCharFormat characters;
        characters.setFontPointSize(points);
        setBaselineTwips(characters, baselineTwips);
        cursor.insertText(text, characters);
    };
    const QString words =
        QStringLiteral("Fractions are parts of a whole, and a worksheet holds many of them. ");
    paragraph([](QTextBlockFormat &) {}, words + words + words);
    paragraph(
        [](QTextBlockFormat &f) {
            f.setAlignment(Qt::AlignHCenter);
            f.setTopMargin(9);
        },
        words, 18);
    paragraph(
        [](QTextBlockFormat &f) {
            f.setAlignment(Qt::AlignRight);
            f.setBottomMargin(14.5);
        },
        words + words);
    paragraph(
        [](QTextBlockFormat &f) {
            f.setAlignment(Qt::AlignJustify);
            f.setTopMargin(4);
        },
        words + words + words);
    paragraph(
        [](QTextBlockFormat &f) {
            f.setLeftMargin(40);
            f.setRightMargin(25.5);
            f.setTextIndent(-15);
        },
        words + words);
    paragraph([](QTextBlockFormat &f) { f.setIndent(2); }, words, 9.5);
    paragraph([](QTextBlockFormat &f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); },
              words + words);
    paragraph([](QTextBlockFormat &f) { f.setLineHeight(30, QTextBlockFormat::FixedHeight); }, words + words);
    paragraph([](QTextBlockFormat &f) { f.setLineHeight(22, QTextBlockFormat::MinimumHeight); },
              words + words);
    paragraph([](QTextBlockFormat &f) { f.setLineHeight(6, QTextBlockFormat::LineDistanceHeight); },
              words + words);
    paragraph(
        [](QTextBlockFormat &f) {
            setTabStopsTwips(f, {720, 2880, 5040});
        },
        QStringLiteral("1)\t3/4\t=\t___"));
    paragraph([](QTextBlockFormat &) {}, QString(900, QLatin1Char('w')) + QLatin1String(" and on"));
    paragraph([](QTextBlockFormat &) {}, QString());
    paragraph([](QTextBlockFormat &f) { f.setNonBreakableLines(true); }, words + words);
    paragraph([](QTextBlockFormat &) {}, QStringLiteral("lowered = sign"), 11, -80);
    paragraph([](QTextBlockFormat &) {}, QStringLiteral("raised"), 14, 60);
    cursor.insertText(QStringLiteral(" picture: "));
    insertPicture(cursor, {pictureBytes({90, 60}), {}});
    cursor.insertText(QStringLiteral(" and a wide one "));
    insertPicture(cursor, {pictureBytes({40, 30}), {900, 40}});
    paragraph(
        [](QTextBlockFormat &f) {
            f.setTopMargin(20);
            f.setBottomMargin(30);
        },
        words);
    paragraph([](QTextBlockFormat &) {}, QString());
    return document;
}

// A composed worksheet (or its answer key) of the activity, as the window shows it.
std::unique_ptr<QTextDocument>
composed(ActivityType type, const std::function<void(ActivitySettings &)> &choose, bool key = false)
{
    test::Sheet sheet(type, 11);
    sheet.settings.questionCount = 24;
    sheet.settings.blankName = sheet.settings.blankDate = sheet.settings.blankClass = true;
    choose(sheet.settings);
    composeWorksheet(sheet.context);
    return std::unique_ptr<QTextDocument>((key ? sheet.key : sheet.quiz).document()->clone());
}

std::unique_ptr<QTextDocument> opened(const QString &name)
{
    RichTextDocument document(RichTextDocument::WorksheetBase);
    const QString path = qEnvironmentVariable("TW_SOURCE_DIR") + QLatin1String("/fuzz/seeds/") + name;
    if (!document.loadRtf(path))
        return nullptr;
    return std::unique_ptr<QTextDocument>(document.document()->clone());
}

std::unique_ptr<QTextDocument> make(const QString &name)
{
    if (name == QLatin1String("strips"))
        return composed(ActivityType::FractionStrips,
                        [](ActivitySettings &s) { s.studentsColorStrips = true; });
    if (name == QLatin1String("adding, mixed numbers"))
        return composed(ActivityType::FractionOperations, [](ActivitySettings &s) {
            s.operation = Add;
            s.enabledOperations[Add] = true;
            s.includeWholeNumbers = s.includeImproper = true;
        });
    if (name == QLatin1String("adding, answer key"))
        return composed(
            ActivityType::FractionOperations,
            [](ActivitySettings &s) {
                s.operation = Add;
                s.enabledOperations[Add] = true;
            },
            true);
    if (name == QLatin1String("greatest common factor"))
        return composed(ActivityType::GreatestCommonFactor, [](ActivitySettings &) {});
    if (name == QLatin1String("value matching"))
        return composed(ActivityType::ValueMatching, [](ActivitySettings &) {});
    if (name == QLatin1String("greater or less"))
        return composed(ActivityType::GreaterLessThan, [](ActivitySettings &) {});
    if (name == QLatin1String("paragraph formats"))
        return formattedParagraphs();
    return opened(name);
}

} // namespace

class TestParagraphLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void drawsAsQtsOwnLayout_data()
    {
        QTest::addColumn<QString>("document");
        for (const char *name :
             {"strips", "adding, mixed numbers", "adding, answer key", "greatest common factor",
              "value matching", "greater or less", "paragraph formats", "worksheet-style.rtf", "pictures.rtf",
              "codepages.rtf", "skips.rtf"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void drawsAsQtsOwnLayout()
    {
        QFETCH(QString, document);
        const std::unique_ptr<QTextDocument> doc = make(document);
        QVERIFY(doc);
        QVERIFY(ParagraphLayout::canLayOut(*doc));
        prepare(*doc);
        const int end = doc->characterCount() - 1;
        const int selection[] = {end / 7, end / 3, end / 5};

        useParagraphLayout(*doc);
        const Snapshot ours = snapshot(*doc, selection[0], selection[1], selection[2]);
        useQtLayout(*doc);
        const Snapshot qts = snapshot(*doc, selection[0], selection[1], selection[2]);
        compare(ours, qts);
    }

    // Edits laid out one by one must leave the document as a fresh layout of it: typing, breaking and
    // joining paragraphs, formatting over several paragraphs, paragraph spacing, a long paste, deleting
    // across paragraphs, a picture.
    void editsLeaveWhatAFreshLayoutGives_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("adding, mixed numbers") << QStringLiteral("adding, mixed numbers");
        QTest::newRow("paragraph formats") << QStringLiteral("paragraph formats");
    }
    void editsLeaveWhatAFreshLayoutGives()
    {
        QFETCH(QString, document);
        const std::unique_ptr<QTextDocument> doc = make(document);
        QVERIFY(doc);
        prepare(*doc);
        useParagraphLayout(*doc);
        auto *layout = qobject_cast<ParagraphLayout *>(doc->documentLayout());
        QVERIFY(layout);
        layout->blockBoundingRect(doc->lastBlock()); // all laid out

        QTextCursor cursor(doc.get());
        const auto at = [&](int position) {
            cursor.setPosition(std::clamp(position, 0, doc->characterCount() - 1));
            return cursor;
        };
        const auto select = [&](int from, int to) {
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            return cursor;
        };
        QTextCharFormat big;
        big.setFontPointSize(20);
        QTextBlockFormat spaced;
        spaced.setTopMargin(12);
        spaced.setBottomMargin(7);
        QString pasted;
        for (int i = 0; i < 300; ++i)
            pasted += QStringLiteral("pasted line %1\n").arg(i);

        const QList<std::pair<const char *, std::function<void()>>> edits{
            {"a letter near the top", [&] { at(4).insertText(QStringLiteral("x")); }},
            {"a paragraph break", [&] { at(doc->characterCount() / 3).insertText(QStringLiteral("\n")); }},
            {"paragraphs joined",
             [&] {
                 const QTextBlock block = doc->findBlockByNumber(6);
                 at(block.position() + block.length() - 1).deleteChar();
             }},
            {"a larger font over three paragraphs",
             [&] {
                 const QTextBlock block = doc->findBlockByNumber(8);
                 select(block.position() + 1, block.next().next().position() + 2).mergeCharFormat(big);
             }},
            {"paragraph spacing",
             [&] { at(doc->findBlockByNumber(10).position()).mergeBlockFormat(spaced); }},
            {"a long paste", [&] { at(doc->findBlockByNumber(12).position() + 1).insertText(pasted); }},
            {"deleting across paragraphs",
             [&] {
                 select(doc->findBlockByNumber(5).position() + 2, doc->findBlockByNumber(40).position() + 3)
                     .removeSelectedText();
             }},
            {"a picture",
             [&] {
                 QTextCursor place = at(doc->characterCount() / 2);
                 insertPicture(place, {pictureBytes({50, 70}), {}});
             }},
            {"everything replaced",
             [&] { select(0, doc->characterCount() - 1).insertText(QStringLiteral("new")); }},
        };
        for (const auto &[name, edit] : edits) {
            edit();
            const std::unique_ptr<QTextDocument> fresh(doc->clone());
            prepare(*fresh);
            useQtLayout(*fresh);
            const int end = doc->characterCount() - 1;
            const Snapshot ours = snapshot(*doc, 0, end / 4, end / 2);
            const Snapshot qts = snapshot(*fresh, 0, end / 4, end / 2);
            qInfo() << "after" << name;
            compare(ours, qts);
        }
    }

    // Tables and lists are Qt's to lay out: such a document keeps Qt's layout in the view, also when a
    // table comes into a shown worksheet later.
    void tablesAndListsKeepQtsLayout()
    {
        QTextDocument tables;
        QTextCursor(&tables).insertTable(2, 3);
        QVERIFY(!ParagraphLayout::canLayOut(tables));
        QTextDocument list;
        QTextCursor(&list).insertList(QTextListFormat::ListDisc);
        QVERIFY(!ParagraphLayout::canLayOut(list));

        RichTextDocument sheet(RichTextDocument::WorksheetBase);
        sheet.insertText(u"Name\nDate\n");
        DocumentView view(sheet);
        view.setLineWidth(int(PageWidth) - 2 * DocumentView::PageMargin);
        view.resize(800, 600);
        view.show();
        QVERIFY(qobject_cast<ParagraphLayout *>(sheet.document()->documentLayout()));
        QTextCursor cursor(sheet.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertTable(2, 2);
        QTRY_VERIFY(!qobject_cast<ParagraphLayout *>(sheet.document()->documentLayout()));
        QVERIFY(sheet.document()->documentLayout()->documentSize().height() > 40);
        QVERIFY(!view.cursorRect().isNull());
    }

    // A long sheet is not laid out whole before it is shown: what is seen is laid out at once, the rest
    // in the background, after which the document's height is exact.
    void longSheetsAreLaidOutInTheBackground()
    {
        test::Sheet sheet(ActivityType::FractionStrips, 3);
        sheet.settings.questionCount = 1500;
        composeWorksheet(sheet.context);
        sheet.quiz.setSelectionStart(0); // as the hand-off leaves it
        DocumentView view(sheet.quiz);
        view.setLineWidth(int(PageWidth) - 2 * DocumentView::PageMargin);
        view.resize(800, 600);
        view.show();
        QPointer<ParagraphLayout> layout = qobject_cast<ParagraphLayout *>(view.document()->documentLayout());
        QVERIFY(layout);
        QVERIFY(!layout->isComplete());
        QTRY_VERIFY_WITH_TIMEOUT(layout->isComplete(), 60000);
        const qreal height = layout->documentSize().height();
        const QRectF last = layout->blockBoundingRect(view.document()->lastBlock());
        QCOMPARE(height, last.bottom() + DocumentView::PageMargin);
        QTRY_COMPARE(view.verticalScrollBar()->maximum(), qRound(height) - view.viewport()->height());
    }

    // The end of a long sheet is reached at once, without laying out what lies above it: each row counts as
    // high as the rows of its shape laid out before it, so the last row is already where the whole layout
    // puts it.
    void theEndIsReachedAtOnce_data()
    {
        QTest::addColumn<ActivityType>("type");
        QTest::newRow("strips") << ActivityType::FractionStrips;
        QTest::newRow("reducing") << ActivityType::ReducingFractions;
        QTest::newRow("operations") << ActivityType::FractionOperations;
        QTest::newRow("gcf") << ActivityType::GreatestCommonFactor;
    }
    void theEndIsReachedAtOnce()
    {
        QFETCH(ActivityType, type);
        test::Sheet sheet(type, 5);
        sheet.settings.questionCount = 3000;
        if (type == ActivityType::FractionOperations)
            sheet.settings.chooseOperations({Add, Subtract});
        QVERIFY(composeWorksheet(sheet.context).complete);
        sheet.quiz.setSelectionStart(0);
        DocumentView view(sheet.quiz);
        view.setLineWidth(int(PageWidth) - 2 * DocumentView::PageMargin);
        view.resize(800, 600);
        view.show();
        QPointer<ParagraphLayout> layout = qobject_cast<ParagraphLayout *>(view.document()->documentLayout());
        QVERIFY(layout);
        QCoreApplication::processEvents();

        QTest::keyClick(view.viewport(), Qt::Key_End, Qt::ControlModifier);
        QVERIFY(!layout->isComplete());
        const QRectF early = layout->blockBoundingRect(view.document()->lastBlock());
        const qreal earlyHeight = layout->documentSize().height();
        QCOMPARE(view.textCursor().position(), view.document()->characterCount() - 1);
        QVERIFY(view.viewport()->rect().contains(view.cursorRect()));
        const int scrolled = view.verticalScrollBar()->value();
        const QRect caret = view.cursorRect();

        // Nothing moves once the rest is laid out.
        QTRY_VERIFY_WITH_TIMEOUT(layout->isComplete(), 60000);
        QCOMPARE(layout->blockBoundingRect(view.document()->lastBlock()), early);
        QCOMPARE(layout->documentSize().height(), earlyHeight);
        QCOMPARE(view.verticalScrollBar()->value(), scrolled);
        QCOMPARE(view.cursorRect(), caret);
    }
};

QTEST_MAIN(TestParagraphLayout)
#include "tst_paragraphlayout.moc"
