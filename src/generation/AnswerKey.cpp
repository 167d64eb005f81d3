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
            key.insertText(u"\n");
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
    key.insertText(answer.before);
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
