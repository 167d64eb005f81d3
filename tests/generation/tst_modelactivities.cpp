// The four model activities: fraction models (name or shade), number lines, equal fractions with models
// and area models. Thousands of problems are read back from the sheet and its key as a student and a
// teacher meet them (the label, the picture with its description, the text beside it), the picture's
// drawing is held to its description, the numbers to the ranges and to arithmetic of the test's own; the
// rows lie as the page needs them; the checks refuse exactly the ranges that hold too few problems.

#include "MetafileShapes.h"
#include "StackedSheet.h"

#include "generation/Activities.h"
#include "generation/AnswerKey.h"
#include "generation/Feasibility.h"
#include "generation/FractionModels.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/Fonts.h"
#include "platform/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <map>
#include <numeric>
#include <set>
#include <tuple>

using namespace tw;
using namespace tw::test;

namespace {

// A picture as the document holds it.
struct ShownPicture {
    // The text that describes the picture, from which the tests read its numbers; drawsAsDescribed
    // then holds the drawing to it.
    QString description;
    // Empty means that there is no picture; the cell reader and the tests both rely on that.
    QByteArray bytes;
    // Rounded to whole pixels. drawsAsDescribed compares it with the extent of the drawing's
    // window.
    QSize size;
};

// One cell of a row's line: its label, its picture and the text after it.
struct ReadCell {
    QString label;
    ShownPicture picture; // no bytes: none
    QString text;
};

// One paragraph. An empty paragraph has no cells, and that is how readProblems finds the end of a
// row and of the models.
struct ReadLine {
    QList<ReadCell> cells;
    bool keepsWithNext = false;
    bool empty = false;
};

// Every paragraph of a document from the first line of models on (the first that holds a tab), split into
// cells: "label TAB picture TAB text" (or "label TAB text") for the first, each after it after a tab.
QList<ReadLine> readRows(const RichTextDocument &document)
{
    QList<ReadLine> lines;
    bool started = false;
    for (QTextBlock block = document.document()->begin(); block.isValid(); block = block.next()) {
        // The two lists grow together at each tab, so parts[k] and pictures[k] are the text and
        // the picture of the same slot. Both start with one entry for what stands before the first
        // tab.
        QStringList parts{QString()};
        QList<ShownPicture> pictures{ShownPicture{}};
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                const QTextImageFormat image = fragment.charFormat().toImageFormat();
                // The picture goes into its slot without adding a character to the text there. A
                // slot that holds just a picture therefore has an empty part, which the split into
                // cells below looks for.
                pictures.back() =
                    ShownPicture{pictureDescription(image), pictureBytes(*document.document(), image),
                                 QSize(qRound(image.width()), qRound(image.height()))};
                continue;
            }
            // A slot's text may be spread over several fragments, as each change of format starts
            // a new one, so the characters are gathered until the next tab.
            for (const QChar c : fragment.text()) {
                if (c == u'\t') {
                    parts << QString();
                    pictures << ShownPicture{};
                } else {
                    parts.back() += c;
                }
            }
        }
        // Skips the heading and the directions. Once the first line with a tab is met, everything
        // is kept, empty paragraphs included, because readProblems checks the gaps between rows.
        if (!started && parts.size() < 2)
            continue;
        started = true;
        ReadLine line;
        line.keepsWithNext = keepsWithNext(block.blockFormat());
        // Taken from the block's own text, in which a picture counts as one character, so a
        // paragraph holding a picture alone is not taken for an empty one.
        line.empty = block.text().isEmpty();
        // A cell: its label, then its picture alone (with its text after the next tab), or its text.
        for (qsizetype c = 0; !line.empty && c < parts.size();) {
            // "1) TAB picture TAB 3/4 TAB 2) TAB picture TAB 1/2" has six parts: c goes 0, 3, 6
            // and gives two cells. On a second line such as "TAB picture" the label is empty and
            // value() gives an empty text for the part that is not there.
            if (c + 1 < parts.size() && !pictures[c + 1].bytes.isEmpty() && parts[c + 1].isEmpty()) {
                line.cells << ReadCell{parts[c], pictures[c + 1], parts.value(c + 2)};
                c += 3;
            } else {
                // A cell without a picture takes two parts, not three, as the line with the
                // multiplication of an area model does.
                line.cells << ReadCell{parts[c], ShownPicture{}, parts.value(c + 1)};
                c += 2;
            }
        }
        lines << line;
    }
    return lines;
}

// The problems of a document: the cells of each row, line by line, with the rows' layout checked on the
// way: every line of a row but its last keeps with the next, an empty line follows each row, and every
// row but the last is full.
QList<QList<ReadCell>> readProblems(const RichTextDocument &document, int linesPerProblem, int perRow)
{
    // Any break of the layout gives back an empty list, so the caller sees it as 0 problems when
    // it compares the count with questionCount.
    const QList<ReadLine> lines = readRows(document);
    QList<QList<ReadCell>> problems;
    qsizetype i = 0;
    int rows = 0;
    while (i < lines.size() && !lines[i].cells.isEmpty()) {
        // Index of the row's first problem. The c-th cell of each line in this row belongs to
        // problem first + c, which joins the lines of a problem that stand one below the other.
        const qsizetype first = problems.size();
        for (int l = 0; l < linesPerProblem; ++l) {
            if (i >= lines.size())
                return {};
            const ReadLine &line = lines[i++];
            // With two lines to a problem the first must keep with the next and the second must
            // not; with one line it must not. A page break can then fall between rows but not
            // inside one.
            if (line.keepsWithNext != (l + 1 < linesPerProblem))
                return {};
            for (qsizetype c = 0; c < line.cells.size(); ++c) {
                // The row's first line creates its problems and the later lines add to them, so a
                // later line with more cells than the first is refused just below.
                if (l == 0)
                    problems << QList<ReadCell>{};
                if (first + c >= problems.size())
                    return {};
                problems[first + c] << line.cells[c];
            }
        }
        ++rows;
        // The empty line is required after the last row too. It must not keep with the next, or it
        // would tie its row to the following one.
        if (i >= lines.size() || !lines[i].empty || lines[i].keepsWithNext)
            return {};
        ++i;
        // A short row may only end the list: 25 problems at 2 to a row are 12 full rows and a row
        // of one. Anything with cells after a short row is an error.
        if (problems.size() - first != perRow && i < lines.size() && !lines[i].cells.isEmpty())
            return {}; // a row that is not full, before the last
    }
    return problems;
}

// Whether the cells' labels, models and texts stand in columns, laid out on a page's width: the label of
// the n-th cell of every line where that of the first line's, each model and each text after a model where
// those of the other lines. Empty when they do; otherwise where they do not.
QString columnsLineUp(const RichTextDocument &document)
{
    // Sets the width on the document itself, so the sheet stays laid out at that width afterwards;
    // the tests that follow read text, pictures and formats, not positions.
    QTextDocument *doc = document.document();
    doc->setTextWidth(745);                     // A4 between the worksheet's margins, pixels at 96 dpi
    std::map<std::pair<int, int>, double> seen; // (cell, what: 0 label, 1 model, 2 text) -> x
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (!block.text().contains(u'\t'))
            continue;
        doc->documentLayout()->blockBoundingRect(block); // lays the paragraph out
        const QTextLayout *layout = block.layout();
        // A line that wraps would put its later parts on a second line, where their x says nothing
        // about the columns, so it is reported before any position is compared.
        if (layout->lineCount() != 1)
            return QStringLiteral("\"%1\" takes %2 lines").arg(block.text()).arg(layout->lineCount());
        const QTextLine line = layout->lineAt(0);
        const QString text = block.text();
        // For "1) TAB picture TAB 3/4" the tabs are at 2 and 4, so the starts are 0, 3 and 5.
        QList<int> starts{0}; // where each tab-separated part starts
        for (int i = 0; i < text.size(); ++i)
            if (text[i] == u'\t')
                starts << i + 1;
        // The k-th part without its tab: it ends one before the next start, or at the end of the
        // text for the last part.
        const auto partText = [&](qsizetype k) {
            const int from = starts[k];
            const int to = k + 1 < starts.size() ? starts[k + 1] - 1 : int(text.size());
            return text.mid(from, to - from);
        };
        for (qsizetype k = 0, cell = 0; k < starts.size(); ++cell) {
            QList<std::pair<int, int>> columns{{0, starts[k]}}; // (what: 0 label, 1 model, 2 text), position
            // The same split into cells as in readRows, but by positions: here the picture shows
            // up as the object replacement character, alone in its part. A change to how cells are
            // laid out has to be made in both places.
            if (k + 1 < starts.size() && partText(k + 1) == QString(QChar::ObjectReplacementCharacter)) {
                columns << std::pair(1, starts[k + 1]);
                if (k + 2 < starts.size())
                    columns << std::pair(2, starts[k + 2]);
                k += 3;
            } else {
                // Only the label's position is kept for such a cell. Its text begins where a model
                // would, but is not compared with the models' column.
                k += 2; // a text where a model would be
            }
            for (const auto &[what, position] : columns) {
                const double x = line.cursorToX(position);
                // The first line that has this part of this cell sets the position, and later
                // lines are held to it within half a pixel. try_emplace leaves a known position
                // alone, so small differences cannot add up from line to line.
                const auto [known, fresh] = seen.try_emplace({int(cell), what}, x);
                if (!fresh && std::abs(known->second - x) > 0.5)
                    return QStringLiteral("in \"%1\" part %2 of cell %3 stands at %4, not %5")
                        .arg(text)
                        .arg(what)
                        .arg(cell + 1)
                        .arg(x)
                        .arg(known->second);
            }
        }
    }
    // No text means that the columns line up. The callers test isEmpty() and print whatever comes
    // back otherwise.
    return {};
}

// The values randomFrom draws from a range, as the test counts them.
std::vector<int> valuesOf(double low, double high)
{
    // The top value is left out unless it is all there is: 2 to 13 gives 2 through 12, 1 to 2
    // gives 1 alone, and 19 to 19 gives 19. The expected counts of checksCountExactly rest on this
    // rule.
    std::vector<int> values;
    if (high > low + 1)
        for (int v = int(low); v < int(high); ++v)
            values.push_back(v);
    else
        values.push_back(int(low));
    return values;
}

// Settings for one row of test data. Choices that the row does not name stay as startPass left
// them, so an empty list tests the activity with its own defaults.
ActivitySettings settingsFor(const char *key, QList<std::pair<QString, int>> choices, int nMin, int nMax,
                             int dMin, int dMax, int count)
{
    ActivitySettings s;
    // Before the choices and the ranges, so that the row's values are the ones that last.
    s.startPass(activityNamed(QString::fromLatin1(key))->type);
    for (const auto &[name, value] : choices)
        s.choices.insert(name, value);
    s.numeratorMin = nMin;
    s.numeratorMax = nMax;
    s.denominatorMin = dMin;
    s.denominatorMax = std::int16_t(dMax);
    s.questionCount = std::int16_t(count);
    s.heading = defaultHeading(s);
    return s;
}

// Kept unreduced on purpose: 2/4 and 1/2 are different problems here, and d must equal the number
// of ticks in each whole.
struct Fraction {
    std::int64_t n;
    std::int64_t d;
};

// "3/4", "1 3/4" (with `mixed`); nothing for any other text.
std::optional<Fraction> fractionOf(const QString &text, bool mixed = false)
{
    // Each call accepts one form only, so an improper fraction written where a mixed number was
    // chosen, or the reverse, comes back as nothing and fails the test.
    static const QRegularExpression plain(QStringLiteral(R"(^(\d+)/(\d+)$)"));
    static const QRegularExpression mixedForm(QStringLiteral(R"(^(\d+) (\d+)/(\d+)$)"));
    if (const auto m = plain.match(text); m.hasMatch() && !mixed)
        return Fraction{m.captured(1).toLongLong(), m.captured(2).toLongLong()};
    if (const auto m = mixedForm.match(text); m.hasMatch() && mixed) {
        // "1 3/4" becomes 1 * 4 + 3 = 7 over 4, the improper numerator that the settings' range
        // applies to.
        const std::int64_t d = m.captured(3).toLongLong();
        return Fraction{m.captured(1).toLongLong() * d + m.captured(2).toLongLong(), d};
    }
    return std::nullopt;
}

// What a model's description says: its kind, its parts and how many are shaded.
struct Described {
    // For a set this is the shape of its objects. The fraction models test puts the three shapes
    // together as one group.
    QString kind; // "circle", "bar", "dot", "star", "square"
    int parts = 0;
    int shaded = 0;
};
std::optional<Described> describedModel(const QString &description)
{
    // "circle in 4 equal parts, 3 shaded" gives circle, 4, 3, and "set of 12 stars, none shaded"
    // gives star, 12, 0. The whole description must match, so a change in its wording shows up
    // here as a failure.
    static const QRegularExpression partsForm(
        QStringLiteral(R"(^(circle|bar) in (\d+) equal parts, (none|\d+)( shaded)$)"));
    static const QRegularExpression setForm(
        QStringLiteral(R"(^set of (\d+) (dot|star|square)s, (none|\d+) shaded$)"));
    if (const auto m = partsForm.match(description); m.hasMatch())
        return Described{m.captured(1), m.captured(2).toInt(),
                         m.captured(3) == u"none" ? 0 : m.captured(3).toInt()};
    // The count comes before the kind in this form, so the first two captures are swapped compared
    // with the one above.
    if (const auto m = setForm.match(description); m.hasMatch())
        return Described{m.captured(2), m.captured(1).toInt(),
                         m.captured(3) == u"none" ? 0 : m.captured(3).toInt()};
    return std::nullopt;
}

// Whether the picture draws what its description says: as many shaded parts (grey fills), and for
// circles and bars as many boundaries.
bool drawsAsDescribed(const ShownPicture &picture, const Described &model)
{
    // Reads the drawing back from the picture's bytes, so a description that is right over a
    // drawing that is wrong still fails.
    const MetafileDrawing drawing = readMetafile(picture.bytes);
    // The window must be 15 times the size in pixels each way: a picture 100 pixels wide has a
    // window 1500 wide.
    if (!drawing.valid || QSizeF(picture.size * 15) != drawing.windowExtent)
        return false;
    // Every shaded part has to be a filled shape of its own; several parts merged into one fill
    // would count as one.
    if (int(drawing.filled(models::ShadeGrey).size()) != model.shaded)
        return false;
    int boundaries = 0;
    int outlines = 0; // the polygons drawn with a pen
    for (const MetafileShape &shape : drawing.shapes) {
        // The comparisons add 0 or 1. A line counts as a boundary only at the outline's width.
        boundaries += shape.kind == MetafileShape::Kind::Polyline && shape.penWidth == models::OutlineWidth;
        outlines += shape.kind == MetafileShape::Kind::Polygon && shape.pen;
    }
    // Cutting a circle into 4 takes 4 lines, cutting a bar into 4 takes 3, since its two ends
    // belong to the outline. Both have a single outline.
    if (model.kind == u"circle")
        return boundaries == model.parts && outlines == 1;
    if (model.kind == u"bar")
        return boundaries == model.parts - 1 && outlines == 1;
    // A set has no inner boundaries; each of its objects brings an outline of its own, shaded or
    // not.
    return outlines == model.parts;
}

} // namespace

// The four activity tests share one course: compose the sheet and its key for several seeds, check
// the columns of both, read both into problems, then compare the i-th problem with the i-th
// answer. The later slots check the key's working, the counts, the refusals and the directions.
class TestModelActivities : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions(); // as the program does: the columns are laid out in its fonts
    }

    void fractionModels_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<int>("perRow");
        // modelTask 1 names the shaded fraction and 2 shades it; models 1 is circles, 2 bars, 3
        // sets and 4 all of them. The last column is the number of problems expected in a full
        // row.
        QTest::newRow("name, all kinds")
            << settingsFor("fraction-models", {{"modelTask", 1}, {"models", 4}}, 1, 12, 2, 13, 40) << 2;
        QTest::newRow("shade, circles")
            << settingsFor("fraction-models", {{"modelTask", 2}, {"models", 1}}, 1, 12, 2, 13, 30) << 3;
        // The range from 0 to 20 takes in numerators of 0 and denominators of 0 and 1, which make
        // no model. What remains are 171 proper fractions, enough for the 100 asked.
        QTest::newRow("name, bars, widest")
            << settingsFor("fraction-models", {{"modelTask", 1}, {"models", 2}}, 0, 20, 0, 20, 100) << 2;
        // 25 problems at 2 to a row leave one alone in the last row, the one place where a short
        // row is allowed.
        QTest::newRow("shade, sets") << settingsFor("fraction-models", {{"modelTask", 2}, {"models", 3}}, 3,
                                                    9, 5, 20, 25)
                                     << 2;
        // Numerators 1 and 2 with denominators 2 and 3 give 1/2, 1/3 and 2/3. With three kinds
        // that makes 9 problems, as many as are asked, so none may be missed or repeated.
        QTest::newRow("every problem once")
            << settingsFor("fraction-models", {{"modelTask", 1}, {"models", 4}}, 1, 3, 2, 4, 9) << 2;
    }
    // Each problem: a model of d parts with n shaded (naming) or none (shading), and beside it a line to
    // write on or the fraction n/d; in the key the model shaded and n/d. n and d come from the ranges,
    // n < d, the kinds as chosen, no problem twice on a sheet.
    void fractionModels()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(int, perRow);
        QCOMPARE(checkFeasibility(settings), std::optional<QString>());
        const bool shade = settings.choices.value(QStringLiteral("modelTask")) == 2;
        const int kinds = settings.choices.value(QStringLiteral("models"));
        int checked = 0;
        // Gathered over all the seeds, as a single sheet need not show every kind.
        std::set<QString> kindsMet;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY(sheet.result.complete);
            for (const RichTextDocument *document : {sheet.quiz.get(), sheet.answers.get()}) {
                const QString columns = columnsLineUp(*document);
                QVERIFY2(columns.isEmpty(), qPrintable(columns));
            }
            const QList<QList<ReadCell>> problems = readProblems(*sheet.quiz, 1, perRow);
            const QList<QList<ReadCell>> answers = readProblems(*sheet.answers, 1, perRow);
            QCOMPARE(problems.size(), settings.questionCount);
            QCOMPARE(answers.size(), settings.questionCount);
            std::set<std::tuple<QString, int, int>> seen;
            for (qsizetype i = 0; i < problems.size(); ++i) {
                const ReadCell &problem = problems[i][0];
                const ReadCell &answer = answers[i][0];
                // Numbers go up in reading order, left to right and then down, which is the order
                // readProblems returns.
                const QString label = QString::number(i + 1) + u')';
                QCOMPARE(problem.label, label);
                QCOMPARE(answer.label, label);
                QVERIFY(!problem.picture.bytes.isEmpty() && !answer.picture.bytes.isEmpty());
                const auto onSheet = describedModel(problem.picture.description);
                const auto inKey = describedModel(answer.picture.description);
                QVERIFY2(onSheet && inKey, qPrintable(problem.picture.description));
                QVERIFY(drawsAsDescribed(problem.picture, *onSheet));
                QVERIFY(drawsAsDescribed(answer.picture, *inKey));
                QCOMPARE(onSheet->kind, inKey->kind);
                QCOMPARE(onSheet->parts, inKey->parts);
                // Read from the key, because on a sheet for shading the model is empty and its
                // picture cannot tell n.
                const int n = inKey->shaded;
                const int d = inKey->parts;
                QCOMPARE(onSheet->shaded, shade ? 0 : n);
                // When students shade, the fraction is printed for them; when they name it, there
                // is a line to write on. The key prints the fraction either way.
                QCOMPARE(problem.text,
                         shade ? QStringLiteral("%1/%2").arg(n).arg(d) : QStringLiteral("_______"));
                QCOMPARE(answer.text, QStringLiteral("%1/%2").arg(n).arg(d));
                QVERIFY(drawnFrom(n, settings.numeratorMin, settings.numeratorMax) && n >= 1 && n < d);
                QVERIFY(drawnFrom(d, settings.denominatorMin, settings.denominatorMax));
                // Dots, stars and squares count as one kind, so 3 of 5 dots and 3 of 5 stars on
                // one sheet would be the same problem twice. The count in checksCountExactly uses
                // the same three kinds.
                const QString group = onSheet->kind == u"circle" || onSheet->kind == u"bar"
                                          ? onSheet->kind
                                          : QStringLiteral("set");
                // The test for 4 comes first because the list has no entry 4. Its blank first
                // entry makes the positions agree with the choice's values 1 to 3.
                QVERIFY(kinds == 4 || group == (QStringList{"", "circle", "bar", "set"}[kinds]));
                kindsMet.insert(group);
                QVERIFY2(seen.insert({group, n, d}).second, "a problem came twice");
                ++checked;
            }
        }
        QVERIFY(checked >= 12 * settings.questionCount);
        // With all kinds chosen, each of the three must have appeared in the 12 sheets; otherwise
        // just the chosen one.
        QCOMPARE(int(kindsMet.size()), kinds == 4 ? 3 : 1);
    }

    void numberLines_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        // numberLineTask 1 has students write the fraction and 2 has them mark it.
        // numberLineNumbers 1 is proper fractions, 2 improper ones and 3 mixed numbers.
        QTest::newRow("write, proper") << settingsFor(
            "number-lines", {{"numberLineTask", 1}, {"numberLineNumbers", 1}}, 1, 12, 2, 13, 30);
        QTest::newRow("mark, improper") << settingsFor(
            "number-lines", {{"numberLineTask", 2}, {"numberLineNumbers", 2}}, 1, 20, 2, 13, 40);
        QTest::newRow("write, mixed") << settingsFor(
            "number-lines", {{"numberLineTask", 1}, {"numberLineNumbers", 3}}, 1, 20, 2, 20, 60);
        // Numerators 1 through 19 over denominators 2 through 19 give 153 fractions above 1. Of
        // these 23 are whole numbers, such as 6/3, and must be left out, which leaves 130 for the
        // 100 asked.
        QTest::newRow("mark, mixed, widest") << settingsFor(
            "number-lines", {{"numberLineTask", 2}, {"numberLineNumbers", 3}}, 0, 20, 0, 20, 100);
    }
    // Each line runs from 0 to the whole number at or after its fraction, with a tick at every 1/d; the
    // point sits at the fraction (on the sheet when students write it, in the key always), which is proper,
    // or above 1 and not whole, written improper or mixed as chosen.
    void numberLines()
    {
        QFETCH(ActivitySettings, settings);
        QCOMPARE(checkFeasibility(settings), std::optional<QString>());
        const bool mark = settings.choices.value(QStringLiteral("numberLineTask")) == 2;
        const int numbers = settings.choices.value(QStringLiteral("numberLineNumbers"));
        // Captures the line's end, its denominator and, fourth, the value at the point. The clause
        // with the point is optional; without it the fourth capture is empty, which is what a
        // sheet for marking must show.
        static const QRegularExpression line(QStringLiteral(
            R"(^number line from 0 to (\d+) with a tick at every 1/(\d+)(, a point at (.+))?$)"));
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY(sheet.result.complete);
            for (const RichTextDocument *document : {sheet.quiz.get(), sheet.answers.get()}) {
                const QString columns = columnsLineUp(*document);
                QVERIFY2(columns.isEmpty(), qPrintable(columns));
            }
            const QList<QList<ReadCell>> problems = readProblems(*sheet.quiz, 1, 1);
            const QList<QList<ReadCell>> answers = readProblems(*sheet.answers, 1, 1);
            QCOMPARE(problems.size(), settings.questionCount);
            QCOMPARE(answers.size(), settings.questionCount);
            std::set<std::pair<std::int64_t, std::int64_t>> seen;
            for (qsizetype i = 0; i < problems.size(); ++i) {
                const ReadCell &problem = problems[i][0];
                const ReadCell &answer = answers[i][0];
                QCOMPARE(problem.label, QString::number(i + 1) + u')');
                const auto key = line.match(answer.picture.description);
                const auto shown = line.match(problem.picture.description);
                QVERIFY2(key.hasMatch() && shown.hasMatch(), qPrintable(answer.picture.description));
                // The sheet and the key must show the same line, whether or not the point is drawn
                // on it.
                QCOMPARE(shown.captured(1), key.captured(1));
                QCOMPARE(shown.captured(2), key.captured(2));
                const QString value = key.captured(4);
                QCOMPARE(answer.text, value);
                QCOMPARE(problem.text, mark ? value : QStringLiteral("_______"));
                QCOMPARE(shown.captured(4), mark ? QString() : value);

                // Read in the form that was chosen, so that a right value in the wrong form fails.
                const auto f = fractionOf(value, numbers == 3);
                QVERIFY2(f, qPrintable(value));
                // The fraction has to keep the denominator of the ticks: on a line marked in
                // fourths the point reads 2/4, not 1/2.
                QCOMPARE(f->d, key.captured(2).toLongLong());
                // For a mixed number the range applies to the improper numerator: 1 3/4 is held to
                // the range with its 7.
                QVERIFY(drawnFrom(f->n, settings.numeratorMin, settings.numeratorMax));
                QVERIFY(drawnFrom(f->d, settings.denominatorMin, settings.denominatorMax) && f->d >= 2);
                // A proper fraction must lie strictly between 0 and 1. The other two choices need
                // a value above 1 that is not whole, since 8/4 would have no fraction part to
                // write.
                if (numbers == 1)
                    QVERIFY(f->n >= 1 && f->n < f->d);
                else
                    QVERIFY(f->n > f->d && f->n % f->d != 0);
                // Division rounded up: 7/4 gives (7 + 3) / 4 = 2 and 3/4 gives (3 + 3) / 4 = 1.
                // The line thus ends at the first whole number at or after the fraction.
                const std::int64_t wholes = (f->n + f->d - 1) / f->d;
                QCOMPARE(key.captured(1).toLongLong(), wholes);
                QVERIFY2(seen.insert({f->n, f->d}).second, "a fraction came twice");

                // The key's dot stands at the fraction.
                const MetafileDrawing drawing = readMetafile(answer.picture.bytes);
                const std::vector<MetafileShape> dots = drawing.filled(Qt::black);
                // The point must be the only shape filled in black. Another black fill in the
                // drawing would break this count and the one for the sheet below.
                QCOMPARE(int(dots.size()), 1);
                double x = 0;
                // The mean of the outline's points gives the dot's centre, each point adding its
                // share of x.
                for (const QPointF &p : dots[0].points)
                    x += p.x() / double(dots[0].points.size());
                // Allows a difference of less than 2 units of the drawing, as its coordinates may
                // be rounded. The right place comes from numberLineX for the line's length, the
                // picture's width and the fraction's value.
                QVERIFY(std::abs(x - models::numberLineX(int(wholes), answer.picture.size.width(),
                                                         double(f->n) / double(f->d))) < 2);
                // On a sheet for marking the answer must not be drawn; on one for writing the
                // point is the question.
                QCOMPARE(int(readMetafile(problem.picture.bytes).filled(Qt::black).size()), mark ? 0 : 1);
            }
        }
    }

    void equivalentModels_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<int>("perRow");
        QTest::newRow("bars") << settingsFor("equivalent-models", {{"equivalentModels", 2}}, 1, 12, 2, 13, 20)
                              << 2;
        // These ranges hold 26 problems for one kind: 5 with b = 2, 6 with 3, 6 with 4, 4 with 5
        // and 5 with 6. The row asks for all of them, and at 3 to a row the last row has two.
        QTest::newRow("circles") << settingsFor("equivalent-models", {{"equivalentModels", 1}}, 1, 12, 2, 13,
                                                26)
                                 << 3;
        // One kind alone would give 66 problems from these ranges, too few for 100; both kinds
        // together give 132.
        QTest::newRow("both, widest")
            << settingsFor("equivalent-models", {{"equivalentModels", 4}}, 0, 20, 0, 20, 100) << 2;
    }
    // Two models of one kind one above the other: a/b shaded above, d = m b parts below, empty on the
    // sheet with "= ____/d" beside it, shaded m a in the key with "= (m a)/d".
    void equivalentModels()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(int, perRow);
        QCOMPARE(checkFeasibility(settings), std::optional<QString>());
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY(sheet.result.complete);
            for (const RichTextDocument *document : {sheet.quiz.get(), sheet.answers.get()}) {
                const QString columns = columnsLineUp(*document);
                QVERIFY2(columns.isEmpty(), qPrintable(columns));
            }
            // Two lines to a problem: cell 0 of each problem is the upper model and cell 1 the
            // lower one.
            const QList<QList<ReadCell>> problems = readProblems(*sheet.quiz, 2, perRow);
            const QList<QList<ReadCell>> answers = readProblems(*sheet.answers, 2, perRow);
            QCOMPARE(problems.size(), settings.questionCount);
            QCOMPARE(answers.size(), settings.questionCount);
            std::set<std::tuple<QString, int, int, int>> seen;
            for (qsizetype i = 0; i < problems.size(); ++i) {
                const QList<ReadCell> &problem = problems[i];
                const QList<ReadCell> &answer = answers[i];
                QCOMPARE(problem[0].label, QString::number(i + 1) + u')');
                // The number stands beside the upper model only, so the lower line begins with an
                // empty label.
                QCOMPARE(problem[1].label, QString());
                const auto top = describedModel(problem[0].picture.description);
                const auto below = describedModel(problem[1].picture.description);
                const auto keyBelow = describedModel(answer[1].picture.description);
                QVERIFY(top && below && keyBelow);
                // The upper model is given, shaded, on the sheet and must be the same in the key.
                QCOMPARE(answer[0].picture.description, problem[0].picture.description);
                QCOMPARE(top->kind, below->kind);
                QCOMPARE(problem[0].picture.size, problem[1].picture.size); // the same whole
                QVERIFY(drawsAsDescribed(problem[0].picture, *top));
                QVERIFY(drawsAsDescribed(problem[1].picture, *below));
                QVERIFY(drawsAsDescribed(answer[1].picture, *keyBelow));
                const int a = top->shaded, b = top->parts, d = below->parts;
                QCOMPARE(problem[0].text, QStringLiteral("%1/%2").arg(a).arg(b));
                QCOMPARE(below->shaded, 0);
                // The new denominator is printed and only the numerator is left blank, so each
                // problem has a single answer.
                QCOMPARE(problem[1].text, QStringLiteral("= ____/%1").arg(d));
                QCOMPARE(keyBelow->parts, d);
                // For 2/3 and d = 12 the key shades 8 parts: 8 * 3 = 24 = 2 * 12. Multiplying
                // crosswise keeps the comparison in whole numbers.
                QCOMPARE(std::int64_t(keyBelow->shaded) * b, std::int64_t(a) * d); // the same amount shaded
                QCOMPARE(answer[1].text, QStringLiteral("= %1/%2").arg(keyBelow->shaded).arg(d));
                // d has to be at least twice b; with d = b the student would copy the fraction.
                QVERIFY(d % b == 0 && d / b >= 2 && a >= 1 && a < b);
                // The range is checked for a alone. The answer's numerator, m times a, may lie
                // outside it.
                QVERIFY(drawnFrom(a, settings.numeratorMin, settings.numeratorMax));
                QVERIFY(drawnFrom(b, settings.denominatorMin, settings.denominatorMax));
                QVERIFY(drawnFrom(d, settings.denominatorMin, settings.denominatorMax));
                // d is part of the problem: 1/2 in fourths and 1/2 in sixths may both stand on a
                // sheet.
                QVERIFY2(seen.insert({top->kind, a, b, d}).second, "a problem came twice");
            }
        }
    }

    void areaModels_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::newRow("shaded") << settingsFor("area-models", {{"areaShading", 1}}, 1, 10, 2, 11, 40);
        QTest::newRow("empty, widest") << settingsFor("area-models", {{"areaShading", 2}}, 0, 20, 0, 20, 100);
    }
    // "a/b x c/d = ________" over a square of b columns and d rows; a columns and c rows shaded on the
    // sheet or none; the key shaded, with the product a c / b d and its lowest terms when it reduces.
    void areaModels()
    {
        QFETCH(ActivitySettings, settings);
        QCOMPARE(checkFeasibility(settings), std::optional<QString>());
        const bool empty = settings.choices.value(QStringLiteral("areaShading")) == 2;
        static const QRegularExpression problemForm(
            QStringLiteral(u"^(\\d+)/(\\d+) \u00d7 (\\d+)/(\\d+) = (.*)$"));
        // Captures 4 to 6 are filled only in the shaded form. The third holds the whole clause and
        // tells the two forms apart.
        static const QRegularExpression squareForm(QStringLiteral(
            R"(^square in (\d+) columns and (\d+) rows, (none shaded|(\d+) columns shaded one way and (\d+) rows the other, (\d+) parts shaded twice)$)"));
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            const ComposedSheet sheet = compose(settings, seed);
            QVERIFY(sheet.result.complete);
            for (const RichTextDocument *document : {sheet.quiz.get(), sheet.answers.get()}) {
                const QString columns = columnsLineUp(*document);
                QVERIFY2(columns.isEmpty(), qPrintable(columns));
            }
            const QList<QList<ReadCell>> problems = readProblems(*sheet.quiz, 2, 2);
            const QList<QList<ReadCell>> answers = readProblems(*sheet.answers, 2, 2);
            QCOMPARE(problems.size(), settings.questionCount);
            QCOMPARE(answers.size(), settings.questionCount);
            std::set<std::tuple<int, int, int, int>> seen;
            for (qsizetype i = 0; i < problems.size(); ++i) {
                const auto asked = problemForm.match(problems[i][0].text);
                const auto answered = problemForm.match(answers[i][0].text);
                QVERIFY2(asked.hasMatch() && answered.hasMatch(), qPrintable(problems[i][0].text));
                QCOMPARE(asked.captured(5), QStringLiteral("________"));
                // The first line of a problem is text alone and the square stands on the line
                // below it, in the sheet as in the key.
                QVERIFY(problems[i][0].picture.bytes.isEmpty() && !problems[i][1].picture.bytes.isEmpty() &&
                        !answers[i][1].picture.bytes.isEmpty());
                const int a = asked.captured(1).toInt(), b = asked.captured(2).toInt();
                const int c = asked.captured(3).toInt(), d = asked.captured(4).toInt();
                // The key must repeat the problem's own four numbers before its product.
                for (int k = 1; k <= 4; ++k)
                    QCOMPARE(answered.captured(k), asked.captured(k));
                QVERIFY(a >= 1 && a < b && c >= 1 && c < d);
                for (int n : {a, c})
                    QVERIFY(drawnFrom(n, settings.numeratorMin, settings.numeratorMax));
                for (int n : {b, d})
                    QVERIFY(drawnFrom(n, settings.denominatorMin, settings.denominatorMax));
                // 2/3 times 3/4 is 6/12 with g = 6, so the key must read "6/12 = 1/2". For 1/2
                // times 1/3 g is 1 and "1/6" stands alone, with no second fraction.
                const int g = std::gcd(a * c, b * d);
                QString product = QStringLiteral("%1/%2").arg(a * c).arg(b * d);
                if (g > 1)
                    product += QStringLiteral(" = %1/%2").arg(a * c / g).arg(b * d / g);
                QCOMPARE(answered.captured(5), product);

                const auto square = squareForm.match(problems[i][1].picture.description);
                const auto keySquare = squareForm.match(answers[i][1].picture.description);
                QVERIFY(square.hasMatch() && keySquare.hasMatch());
                // The first fraction's denominator gives the columns and the second's gives the
                // rows. Swapping them would leave the product right but the picture would no
                // longer match the directions.
                for (const auto &m : {square, keySquare}) {
                    QCOMPARE(m.captured(1).toInt(), b);
                    QCOMPARE(m.captured(2).toInt(), d);
                }
                QCOMPARE(keySquare.captured(4).toInt(), a);
                QCOMPARE(keySquare.captured(5).toInt(), c);
                // The parts shaded twice are where a columns cross c rows. For 2/3 times 3/4 that
                // is 2 * 3 = 6 of the 12 parts, the product's numerator.
                QCOMPARE(keySquare.captured(6).toInt(), a * c);
                QCOMPARE(square.captured(3) == u"none shaded", empty);
                const MetafileDrawing drawn = readMetafile(answers[i][1].picture.bytes);
                // The overlap is one filled shape however many parts it covers, so the count is 1
                // and not a * c.
                QCOMPARE(int(drawn.filled(models::DoubleShadeGrey).size()), 1);
                QCOMPARE(
                    int(readMetafile(problems[i][1].picture.bytes).filled(models::DoubleShadeGrey).size()),
                    empty ? 0 : 1);
                // The order of the factors matters: 1/2 times 1/3 and 1/3 times 1/2 are two
                // problems, as the count in checksCountExactly has it.
                QVERIFY2(seen.insert({a, b, c, d}).second, "a problem came twice");
            }
        }
    }

    // The key's working: every equation holds, it comes to the answer's value, which is the problem's
    // fraction (the product, for area models), with the steps each activity takes. The short key shows
    // the completed models, the worked and the compact keys the answers' lines.
    void workedAnswers_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        // The steps a working may take. The first one listed has to come first in each working;
        // the others may be missing.
        QTest::addColumn<QList<int>>("rules");
        QTest::addColumn<int>("picturesEach");
        using worked::Rule;
        QTest::newRow("name") << settingsFor("fraction-models", {{"modelTask", 1}}, 1, 12, 2, 13, 30)
                              << QList<int>{int(Rule::Shaded)} << 1;
        QTest::newRow("shade sets") << settingsFor("fraction-models", {{"modelTask", 2}, {"models", 3}}, 1,
                                                   12, 2, 13, 30)
                                    << QList<int>{int(Rule::Shaded)} << 1;
        QTest::newRow("lines, mixed")
            << settingsFor("number-lines", {{"numberLineNumbers", 3}}, 1, 20, 2, 13, 30)
            << QList<int>{int(Rule::Shaded), int(Rule::ToMixed)} << 1;
        QTest::newRow("lines, improper")
            << settingsFor("number-lines", {{"numberLineNumbers", 2}}, 1, 20, 2, 13, 30)
            << QList<int>{int(Rule::Shaded)} << 1;
        QTest::newRow("equal") << settingsFor("equivalent-models", {{"equivalentModels", 4}}, 1, 12, 2, 13,
                                              26)
                               << QList<int>{int(Rule::Scale)} << 2;
        // Simplify is missing from a working whose product is already in lowest terms, as with 1/2
        // times 1/3.
        QTest::newRow("area") << settingsFor("area-models", {}, 1, 10, 2, 11, 30)
                              << QList<int>{int(Rule::MultiplyAcross), int(Rule::Simplify)} << 1;
    }
    void workedAnswers()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QList<int>, rules);
        QFETCH(int, picturesEach);
        // "7/4" fills captures 1 and 2, "1 3/4" fills 3 to 5. Anchored at the start only, it picks
        // the first fraction of a text that goes on after it.
        static const QRegularExpression fraction(QStringLiteral(R"(^(\d+)/(\d+)|^(\d+) (\d+)/(\d+))"));
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            for (int form = 0; form < 3; ++form) { // short, worked, compact
                ActivitySettings s = settings;
                // Both choices are set in each round, so at most one of them is on, and the short
                // key is the round with neither.
                s.choices.insert(QString(WorkedKeyChoice), form == 1);
                s.choices.insert(QString(CompactKeyChoice), form == 2);
                RichTextDocument quiz(RichTextDocument::WorksheetBase);
                RichTextDocument key(RichTextDocument::AnswerKeyBase);
                AppSettings app;
                MemoryClipboard clipboard;
                // A new generator from the same seed for each form, so all three start from the
                // same point.
                Random random(seed);
                QList<KeyAnswer> seen;
                GenerationContext context{s, app, quiz, key, clipboard, random, {}};
                // The composer puts each problem's answer and working into this list. The context
                // keeps its address, so the list has to live as long as the context does.
                context.answersSeen = &seen;
                QVERIFY(composeWorksheet(context).complete);
                QCOMPARE(seen.size(), s.questionCount);
                // In the raw text each picture is one object replacement character, so counting
                // these counts the models: two to a problem for equal fractions, one for the
                // others, and none in the worked and compact keys.
                const int pictures =
                    int(key.document()->toRawText().count(QChar::ObjectReplacementCharacter));
                QCOMPARE(pictures, form == 0 ? picturesEach * s.questionCount : 0);
                if (form == 1)
                    QVERIFY(key.text().contains(plainText(seen.first().working.steps.front().runs())));
                // What follows reads the collected answers and not the key's layout, and runs for
                // the short form alone.
                if (form > 0)
                    continue;
                for (qsizetype i = 0; i < seen.size(); ++i) {
                    const KeyAnswer &answer = seen[i];
                    QCOMPARE(answer.label, numberText(i + 1) + QStringLiteral(")  "));
                    QVERIFY(!answer.cell.empty() &&
                            answer.cell.front().label == QString::number(i + 1) + u')');
                    // Each rule once, in the order in which the working first uses it.
                    QList<int> taken;
                    for (const worked::Step &step : answer.working.steps) {
                        if (!taken.contains(int(step.rule)))
                            taken << int(step.rule);
                        for (const worked::Chain *chain : step.chains())
                            QVERIFY2(chain->holds(), qPrintable(chain->text()));
                    }
                    // The fraction named first: the model's, the point's, the first of a pair, the first
                    // factor, and what the working comes to.
                    const auto named = fraction.match(answer.text.plainText());
                    QVERIFY2(named.hasMatch(), qPrintable(answer.text.plainText()));
                    // A mixed number leaves the first capture empty and is turned into one
                    // fraction: 1 3/4 gives 1 * 4 + 3 = 7 over 4.
                    const worked::Rational first =
                        named.captured(1).isEmpty()
                            ? worked::Rational(named.captured(3).toLongLong() *
                                                       named.captured(5).toLongLong() +
                                                   named.captured(4).toLongLong(),
                                               named.captured(5).toLongLong())
                            : worked::Rational(named.captured(1).toLongLong(),
                                               named.captured(2).toLongLong());
                    QVERIFY(answer.value);
                    QVERIFY(answer.working.result());
                    QCOMPARE(answer.working.result()->value(), *answer.value);
                    // For area models the first fraction in the text is a factor and not the
                    // answer, so it is not compared. The rule for multiplying across marks that
                    // activity.
                    if (!rules.contains(int(worked::Rule::MultiplyAcross)))
                        QCOMPARE(*answer.value, first);
                    // Each activity's steps, those that may be left out (a fraction in lowest terms, a
                    // fraction below 1) aside.
                    QCOMPARE(taken.first(), rules.first());
                    for (int rule : taken)
                        QVERIFY(rules.contains(rule));
                }
            }
        }
    }

    // The checks count exactly the different problems the ranges hold (counted here by brute force) and
    // refuse one more; ranges that hold none get a reason of their own.
    void checksCountExactly_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<int>("distinct");
        QTest::addColumn<int>("picturesEach");
        // One row before its problems are counted: the choices and ranges go into the settings,
        // and the expected count is worked out from the same ranges.
        struct Case {
            const char *name;
            const char *key;
            QList<std::pair<QString, int>> choices;
            int nMin, nMax, dMin, dMax;
        };
        const QList<Case> cases{
            {"models, all kinds", "fraction-models", {{"models", 4}}, 1, 3, 2, 4},
            {"models, circles", "fraction-models", {{"models", 1}}, 2, 9, 3, 9},
            {"models, top alone", "fraction-models", {{"models", 2}}, 19, 19, 20, 20},
            {"lines, proper", "number-lines", {{"numberLineNumbers", 1}}, 1, 5, 2, 6},
            {"lines, improper", "number-lines", {{"numberLineNumbers", 2}}, 1, 20, 2, 20},
            {"lines, mixed", "number-lines", {{"numberLineNumbers", 3}}, 5, 9, 2, 5},
            {"equal, bars", "equivalent-models", {{"equivalentModels", 2}}, 1, 20, 2, 20},
            {"equal, both", "equivalent-models", {{"equivalentModels", 4}}, 1, 4, 3, 13},
            {"area", "area-models", {}, 1, 3, 2, 4},
            {"area, widest", "area-models", {}, 0, 20, 0, 20},
        };
        for (const Case &c : cases) {
            // The count of 1 is only there to fill the settings; checksCountExactly sets its own
            // counts.
            const ActivitySettings s = settingsFor(c.key, c.choices, c.nMin, c.nMax, c.dMin, c.dMax, 1);
            const auto value = [&s](const char *key) { return s.choices.value(QString::fromLatin1(key)); };
            const std::vector<int> ns = valuesOf(c.nMin, c.nMax);
            const std::vector<int> ds = valuesOf(c.dMin, c.dMax);
            int distinct = 0;
            const QString key = QString::fromLatin1(c.key);
            if (key == u"fraction-models") {
                // Each proper fraction counts once for each kind. The first row has 1/2, 1/3 and
                // 2/3 in three kinds, which makes 9; 19/20 in bars alone makes 1.
                for (int n : ns)
                    for (int d : ds)
                        distinct += n >= 1 && d >= 2 && n < d ? (value("models") == 4 ? 3 : 1) : 0;
            } else if (key == u"number-lines") {
                // Improper and mixed share one condition, as they differ in how the value is
                // written and not in which values are allowed. Numerators 1 through 4 with
                // denominators 2 through 5 give 1 + 2 + 3 + 4 = 10 proper fractions.
                for (int n : ns)
                    for (int d : ds)
                        if (n >= 1 && d >= 2)
                            distinct += value("numberLineNumbers") == 1 ? n < d : n > d && n % d != 0;
            } else if (key == u"equivalent-models") {
                // With a from 1 to 3 and denominators 3 to 12 there are 6 triples for b = 3, 6 for
                // 4, 3 for 5 and 3 for 6: 18, or 36 with both kinds.
                for (int a : ns)
                    for (int b : ds)
                        for (int d : ds)
                            distinct += a >= 1 && b >= 2 && a < b && d > b && d % b == 0
                                            ? (value("equivalentModels") == 4 ? 2 : 1)
                                            : 0;
            } else {
                int fractions = 0;
                for (int n : ns)
                    for (int d : ds)
                        fractions += n >= 1 && d >= 2 && n < d;
                // The two factors are chosen independently and in order, and may be equal: 3
                // proper fractions make 3 * 3 = 9 problems.
                distinct = fractions * fractions;
            }
            QTest::newRow(c.name) << s << distinct << (key == u"equivalent-models" ? 2 : 1);
        }
    }
    void checksCountExactly()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(int, distinct);
        QFETCH(int, picturesEach);
        QVERIFY(distinct > 0);
        ActivitySettings s = settings;
        // Asks for all there are, up to the limit of 100 for a worksheet. For the widest area
        // models 171 * 171 problems are cut down to 100.
        s.questionCount = std::int16_t(std::min(distinct, 100));
        QCOMPARE(checkFeasibility(s), std::optional<QString>());
        // Strictly below 100, so that asking for one more still stays within the limit and is
        // refused for the count. At exactly 100 the other message would come.
        if (distinct < 100) {
            // Exactly as many as there are: every one of them once.
            const ComposedSheet sheet = compose(s, 7);
            QVERIFY(sheet.result.complete);
            QCOMPARE(QString(sheet.answers->document()->toRawText()).count(QChar::ObjectReplacementCharacter),
                     distinct * picturesEach);
            s.questionCount = std::int16_t(distinct + 1);
            // The whole message is compared, so the number it names must be the count found here:
            // with 9 problems it says 9 and that 10 were asked for.
            QCOMPARE(
                checkFeasibility(s),
                std::optional(QStringLiteral("These number ranges give only %1 different problems, and the "
                                             "worksheet asks for %2. Please choose fewer problems or wider "
                                             "number ranges.")
                                  .arg(distinct)
                                  .arg(distinct + 1)));
        }
        // The limit takes precedence: even for ranges that hold a single problem, 101 is answered
        // with the limit and not with the count.
        s.questionCount = 101;
        QCOMPARE(checkFeasibility(s),
                 std::optional(QStringLiteral("There is a limit of 100 problems for this worksheet.")));
    }

    void rangesWithoutProblems_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("starts");
        // 1 to 2 draws the denominator 1 alone, which leaves nothing to divide; the number line's
        // row below has the same range.
        QTest::newRow("models of one part")
            << settingsFor("fraction-models", {}, 1, 5, 1, 2, 5) << "A model needs at least 2 equal parts";
        // The numerators drawn are 9, 10 and 11 and the largest denominator is 8, so no fraction
        // is below 1. The message names the range as entered, 12 included.
        QTest::newRow("models, numerators too large")
            << settingsFor("fraction-models", {}, 9, 12, 2, 9, 5) << "The numerators 9 through 12";
        QTest::newRow("lines of one part")
            << settingsFor("number-lines", {}, 1, 5, 1, 2, 5) << "A number line needs at least 2 parts";
        // Numerators up to 3 over denominators from 5 cannot pass 1, though they would do for
        // proper fractions.
        QTest::newRow("no improper fraction")
            << settingsFor("number-lines", {{"numberLineNumbers", 2}}, 1, 4, 5, 9, 5)
            << "The numerators 1 through 4";
        // The denominators drawn are 5 through 8, and twice the smallest is already 10, so there
        // is no second model to be had.
        QTest::newRow("no multiples")
            << settingsFor("equivalent-models", {}, 1, 12, 5, 9, 5) << "The denominators 5 through 9";
        QTest::newRow("area, no proper fraction")
            << settingsFor("area-models", {}, 5, 9, 2, 5, 5) << "The numerators 5 through 9";
    }
    void rangesWithoutProblems()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, starts);
        const std::optional<QString> message = checkFeasibility(settings);
        QVERIFY(message);
        // Only the beginning is fixed, enough to tell the reasons apart.
        QVERIFY2(message->startsWith(starts), qPrintable(*message));
    }

    // The directions say what the students do, as the teacher chose.
    void directions_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<QString>("directions");
        QTest::newRow("name") << settingsFor("fraction-models", {{"modelTask", 1}}, 1, 12, 2, 13, 5)
                              << "Directions: Write the fraction of each model that is shaded.";
        QTest::newRow("shade") << settingsFor("fraction-models", {{"modelTask", 2}}, 1, 12, 2, 13, 5)
                               << "Directions: Shade each model to show the fraction beside it.";
        // No choices are given, so this row also checks that the activity's defaults have students
        // write the fraction.
        QTest::newRow("write point")
            << settingsFor("number-lines", {}, 1, 12, 2, 13, 5)
            << "Directions: Write the fraction that the point on each number line shows.";
        QTest::newRow("mark mixed") << settingsFor("number-lines",
                                                   {{"numberLineTask", 2}, {"numberLineNumbers", 3}}, 1, 20,
                                                   2, 13, 5)
                                    << "Directions: Mark each mixed number with a point on its number line.";
        QTest::newRow("area, empty")
            << settingsFor("area-models", {{"areaShading", 2}}, 1, 10, 2, 11, 5)
            << "Directions: Shade columns for the first fraction and rows for the second; "
               "the parts shaded twice are the product. Write the product.";
    }
    void directions()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(QString, directions);
        QCOMPARE(directionsText(settings), directions);
        const ComposedSheet sheet = compose(settings, 1);
        // Looks for the directions on the sheet as well, since a student reads them there.
        QVERIFY(sheet.quiz->text().contains(directions));
    }
};

// Needs a GUI application, because columnsLineUp lays the documents out in real fonts.
QTEST_MAIN(TestModelActivities)
#include "tst_modelactivities.moc"
