#include "AnswerKey.h"

#include "Activities.h"
#include "NumberHelpers.h"
#include "RichTextDocument.h"
#include "generators/ModelRows.h"
#include "platform/Paper.h"

#include <algorithm>
#include <numeric>

namespace tw {

namespace {

constexpr double KeyPoints = 12;
constexpr double SmallPoints = 8;

} // namespace

AnswerText::AnswerText(const QString &text)
{
    add(text);
}

AnswerText &AnswerText::add(const QString &text)
{
    m_runs.append({text, false});
    return *this;
}

AnswerText &AnswerText::addSmall(const QString &text)
{
    m_runs.append({text, true});
    return *this;
}

AnswerText &AnswerText::addBarred(const QString &digits)
{
    m_runs.append({digits, false, true});
    return *this;
}

bool AnswerText::hasBars() const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [](const Run &run) { return run.barred; });
}

QString AnswerText::plainText() const
{
    QString text;
    for (const Run &run : m_runs)
        text += run.text;
    return text;
}

AnswerText fractionAnswer(std::int64_t x, std::int64_t y)
{
    AnswerText answer;
    std::int64_t numerator = x;
    if (x >= y) {
        answer.add(numberText(x / y));
        numerator = x % y;
        if (numerator == 0)
            return answer;
        answer.add(QStringLiteral("  "));
    }
    const std::int64_t g = gcd(double(numerator), double(y));
    answer.addSmall(numberText(numerator / g) + QLatin1Char('/') + digits(y / g));
    return answer;
}

KeyForm keyFormFor(const ActivitySettings &settings)
{
    return {choiceValue(settings, WorkedKeyChoice) != 0, choiceValue(settings, CompactKeyChoice) != 0};
}

namespace {

// The label and the answer in the key's formatting, at the caret.
void writeLine(RichTextDocument &key, const QString &label, const AnswerText &text)
{
    key.insertText(label);
    for (const AnswerText::Run &run : text.runs()) {
        if (run.small)
            key.setFontSize(SmallPoints);
        key.insertText(run.text);
        if (run.small)
            key.setFontSize(KeyPoints);
    }
}

void writeStep(RichTextDocument &key, const worked::Step &step)
{
    for (const worked::TextRun &run : step.runs()) {
        key.setItalic(run.style == worked::TextRun::Style::Words);
        key.setFontSize(run.style == worked::TextRun::Style::Small ? WorkingSmallPoints : WorkingPoints);
        key.insertText(run.text);
    }
}

// Thousandths of an em of the key's Times New Roman bold, for the characters its answers are made of;
// anything else counts as wide as an M. The columns are measured with them, so that the key comes out the
// same wherever it is made.
int boldWidth(QChar c)
{
    static constexpr short Upper[26] = {722, 667, 722, 722, 667, 611, 778, 778, 389, 500,  778, 667, 944,
                                        722, 778, 611, 778, 722, 556, 667, 722, 722, 1000, 722, 722, 667};
    static constexpr short Lower[26] = {500, 556, 444, 556, 444, 333, 500, 556, 278, 333, 556, 278, 833,
                                        556, 500, 556, 556, 444, 389, 333, 556, 500, 722, 500, 500, 444};
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return 500;
    if (u >= u'A' && u <= u'Z')
        return Upper[u - u'A'];
    if (u >= u'a' && u <= u'z')
        return Lower[u - u'a'];
    switch (u) {
    case u' ':
    case u'.':
    case u',':
        return 250;
    case u'(':
    case u')':
    case u'-':
        return 333;
    case u'/':
        return 278;
    case u'<':
    case u'=':
    case u'>':
        return 570;
    default:
        return 944;
    }
}

// How wide a line of the key is, in twips.
int lineTwips(const QString &label, const AnswerText &text)
{
    double thousandths = 0; // of a point
    const auto measure = [&thousandths](const QString &s, double points) {
        for (const QChar c : s)
            thousandths += boldWidth(c) * points;
    };
    measure(label, KeyPoints);
    for (const AnswerText::Run &run : text.runs())
        measure(run.text, run.small ? SmallPoints : KeyPoints);
    return int(std::ceil(thousandths * 20 / 1000));
}

// The bars over the barred runs of a line that starts `at` twips from the margin: where each starts, and
// its underscores. A "_" of the key's Times New Roman bold is as wide as a digit.
struct Bar {
    int twips;
    QString underscores;
};
void collectBars(QList<Bar> &bars, int at, const QString &label, const AnswerText &text)
{
    AnswerText before;
    for (const AnswerText::Run &run : text.runs()) {
        if (run.barred)
            bars.append({at + lineTwips(label, before), QString(run.text.size(), QLatin1Char('_'))});
        run.small ? before.addSmall(run.text) : before.add(run.text);
    }
}

// The paragraph of bars over the line that follows it, kept on the page with that line. Ends with the
// paragraph's end; the paragraph after it has no tab stops.
void writeBars(RichTextDocument &key, const QList<Bar> &bars)
{
    QList<int> stops;
    QString text;
    for (const Bar &bar : bars) {
        stops << bar.twips;
        text += QLatin1Char('\t') + bar.underscores;
    }
    key.setTabStops(stops);
    key.setKeepWithNext(true);
    key.insertText(text);
    key.insertText(u"\n");
    key.setTabStops({});
}

// The width a line may take on the narrower of the two papers, upright, between the worksheet margins:
// the same columns print on either paper, across or upright.
int pageWidthTwips()
{
    double narrowest = 1e9;
    for (const Paper paper : {Paper::A4, Paper::Letter})
        narrowest = std::min(narrowest, pageSizeOf(paper).sizePoints().width() * 20.0);
    return int(narrowest) - 720; // a quarter inch at either side (WorksheetPage.h)
}

constexpr int ColumnGapTwips = 360;
constexpr int MostColumns = 5; // a row of five reads at a glance: 1 to 5, 6 to 10, ...

} // namespace

void AnswerKeyWriter::add(RichTextDocument &key, KeyForm form, const KeyAnswer &answer)
{
    const bool first = !m_started;
    if (first) {
        m_started = true;
        m_start = key.endPosition();
        m_firstHasWorking = !answer.working.empty();
    }
    if (form.compact)
        m_lines.append({answer.label, answer.text});
    if (form.worked) {
        if (!first) { // an empty line between answers, where the page may break
            key.insertText(u"\n");
            key.setLeftIndent(0);
            key.setKeepWithNext(false);
            if (!answer.text.hasBars()) // the bars take the empty line's place
                key.insertText(u"\n");
        }
        if (answer.text.hasBars()) {
            QList<Bar> bars;
            collectBars(bars, 0, answer.label, answer.text);
            key.setLeftIndent(0);
            writeBars(key, bars);
        }
        writeWorked(key, answer);
        return;
    }
    if (form.compact)
        return;
    if (!answer.cell.empty()) {
        if (!m_rows)
            m_rows = std::make_shared<ModelRows>(key, answer.cellModelWidth, answer.cellTextWidth);
        m_rows->add(answer.cell);
        return;
    }
    if (answer.text.hasBars()) {
        // The bars take the place of the empty line between two answers, where there is one.
        QList<Bar> bars;
        collectBars(bars, 0, answer.label, answer.text);
        const bool emptyLine = answer.before.endsWith(QLatin1String("\n\n"));
        key.insertText(emptyLine ? answer.before.chopped(1) : answer.before);
        if (!emptyLine && !answer.before.endsWith(u'\n'))
            key.insertText(u"\n");
        writeBars(key, bars);
        key.setKeepWithNext(false);
    } else {
        key.insertText(answer.before);
    }
    writeLine(key, answer.label, answer.text);
    for (const QString &note : answer.notes)
        key.insertText(QLatin1String("\n          ") + note);
    key.insertText(answer.after);
}

void AnswerKeyWriter::writeWorked(RichTextDocument &key, const KeyAnswer &answer)
{
    // The line as the short key writes it, then the working below it, each line of it indented and on the
    // page of the next: no page break falls inside an answer and its working.
    const std::vector<worked::Step> &steps = answer.working.steps;
    key.setLeftIndent(0);
    key.setKeepWithNext(!steps.empty() || !answer.notes.isEmpty());
    writeLine(key, answer.label, answer.text);
    // The notes under the line, indented as the working is, upright.
    for (qsizetype i = 0; i < answer.notes.size(); ++i) {
        key.insertText(u"\n");
        key.setLeftIndent(WorkingIndentTwips);
        key.setKeepWithNext(i + 1 < answer.notes.size() || !steps.empty());
        key.insertText(answer.notes[i]);
    }
    if (steps.empty())
        return;
    key.setBold(false);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        key.insertText(u"\n");
        key.setLeftIndent(WorkingIndentTwips);
        key.setKeepWithNext(i + 1 < steps.size());
        writeStep(key, steps[i]);
    }
    key.setItalic(false);
    key.setBold(true);
    key.setFontSize(KeyPoints);
}

void AnswerKeyWriter::writeColumns(RichTextDocument &key) const
{
    int widest = 0;
    for (const Line &line : m_lines)
        widest = std::max(widest, lineTwips(line.label, line.text));
    const int columns =
        std::clamp((pageWidthTwips() + ColumnGapTwips) / (widest + ColumnGapTwips), 1, MostColumns);
    const int columnTwips = pageWidthTwips() / columns;
    QList<int> stops;
    for (int c = 1; c < columns; ++c)
        stops << c * columnTwips;

    key.setFontSize(KeyPoints);
    key.setBold(true);
    key.setItalic(false);
    key.setLeftIndent(0);
    key.setKeepWithNext(false);
    key.setPageBreakBefore(false);
    if (!stops.isEmpty())
        key.setTabStops(stops);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (i > 0)
            key.insertText(i % columns == 0 ? u"\n" : u"\t");
        if (i % columns == 0) {
            // A row with repeating decimals has their bars on a line of its own above it.
            QList<Bar> bars;
            for (qsizetype k = i; k < std::min(m_lines.size(), i + columns); ++k)
                collectBars(bars, int(k - i) * columnTwips, m_lines[k].label, m_lines[k].text);
            if (!bars.isEmpty()) {
                writeBars(key, bars);
                key.setKeepWithNext(false);
                if (!stops.isEmpty())
                    key.setTabStops(stops);
            }
        }
        writeLine(key, m_lines[i].label, m_lines[i].text);
    }
}

void AnswerKeyWriter::finish(RichTextDocument &key, KeyForm form)
{
    if (m_rows)
        m_rows->finish();
    if (!form.compact || m_lines.isEmpty())
        return;
    if (!form.worked) {
        writeColumns(key);
        return;
    }
    // The worked answers are written; the columns go in front of them, and the first worked answer starts
    // the next page.
    key.setSelectionStart(m_start);
    writeColumns(key);
    key.insertText(u"\n");
    key.setTabStops({});
    key.setKeepWithNext(m_firstHasWorking);
    key.setPageBreakBefore(true);
    key.moveCaretToEnd();
}

} // namespace tw
