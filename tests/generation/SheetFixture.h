#pragma once

// A generator's surroundings for tests: settings, both documents and a seeded random source, and a way to
// read the worksheet back cell by cell as the canvas wrote it.

#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/TextFormats.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>
#include <optional>

namespace tw::test {

struct Sheet {
    explicit Sheet(ActivityType type, std::uint64_t seed = 1)
        : random(seed)
    {
        settings.startPass(type);
        settings.numeratorMin = 1;
        settings.numeratorMax = 20;
        settings.denominatorMin = 1;
        settings.denominatorMax = 20;
        settings.questionCount = 20;
        settings.heading = defaultHeading(settings);
    }

    ActivitySettings settings;
    AppSettings app;
    RichTextDocument quiz{RichTextDocument::WorksheetBase};
    RichTextDocument key{RichTextDocument::AnswerKeyBase};
    MemoryClipboard clipboard;
    Random random;
    GenerationContext context{settings, app, quiz, key, clipboard, random, {}};
};

// One character of a written canvas row with the two flags the canvas gives it.
struct Cell {
    QChar ch;
    bool underlined = false;
    int baselineTwips = 0;
    QString font;
};

// A paragraph of the worksheet as cells; column c of the canvas is cells[c - 1].
struct Line {
    QList<Cell> cells;

    QString text() const
    {
        QString s;
        for (const Cell &cell : cells)
            s += cell.ch;
        return s;
    }
    // Canvas column c (1-based), or a blank beyond the line's end.
    Cell at(int column) const
    {
        return column >= 1 && column <= cells.size() ? cells[column - 1] : Cell{u' ', false, 0, {}};
    }
};

// Every paragraph of the document from paragraph `first` on, except the empty one after the last break.
inline QList<Line> readLines(const RichTextDocument &document, int first = 0)
{
    QList<Line> lines;
    const QTextDocument *doc = document.document();
    for (QTextBlock block = doc->findBlockByNumber(first); block.isValid(); block = block.next()) {
        if (!block.next().isValid() && block.length() <= 1)
            break;
        Line line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            for (const QChar ch : fragment.text())
                line.cells.append({ch, format.fontUnderline(), baselineTwips(format), fontName(format)});
        }
        lines.append(line);
    }
    return lines;
}

// The text of canvas columns [from, to] (1-based, inclusive).
inline QString columns(const Line &line, int from, int to)
{
    QString s;
    for (int c = from; c <= to; ++c)
        s += line.at(c).ch;
    return s;
}

// The flags of canvas columns 1 to count as a string: 'l' lowered, 'u' underlined, '.' neither.
inline QString flagsOf(const Line &line, int count)
{
    QString flags;
    for (int c = 1; c <= count; ++c) {
        const Cell cell = line.at(c);
        flags += cell.baselineTwips == ProblemCanvas::LoweredTwips ? u'l' : cell.underlined ? u'u' : u'.';
    }
    return flags;
}

// Where the problems start: two lines below the directions.
inline int problemLinesStart(const QList<Line> &lines)
{
    int first = 0;
    while (first < lines.size() && !lines[first].text().startsWith(QLatin1String("Directions:")))
        ++first;
    return first + 2;
}

// What the generator wrote into the answer key, paragraphs ended by "\n" (the tests run a generator without
// the composition that writes the header first).
inline QString keyText(const RichTextDocument &key)
{
    return key.document()->toPlainText();
}

// The answer key's lines after its header ("heading", "Answer Key", an empty line).
inline QStringList answerLines(const RichTextDocument &key)
{
    QStringList lines = key.text().split(QStringLiteral("\r\n"));
    return lines.mid(3);
}

// A fraction as a student reads it; equal fractions compare equal.
struct Fraction {
    qint64 numerator;
    qint64 denominator;
    bool operator==(const Fraction &other) const
    {
        return numerator * other.denominator == other.numerator * denominator;
    }
};

// A number written on a denominator row, with the canvas column of its last digit.
struct Placed {
    qint64 value;
    int lastColumn;
};

inline QList<Placed> numbersOn(const Line &line)
{
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QList<Placed> found;
    const QString text = line.text();
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        found.append({match.captured().toLongLong(), int(match.capturedEnd())});
    }
    return found;
}

// The number on `line` whose last digit lies in columns [from, to], if exactly one does.
inline std::optional<qint64> numberUnder(const Line &line, int from, int to)
{
    std::optional<qint64> result;
    for (const Placed &p : numbersOn(line)) {
        if (p.lastColumn < from || p.lastColumn > to)
            continue;
        if (result)
            return std::nullopt;
        result = p.value;
    }
    return result;
}

} // namespace tw::test
