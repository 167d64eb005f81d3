#pragma once

#include "FractionModels.h"
#include "WorkedSteps.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace tw {

class ModelRows;
class RichTextDocument;
struct ActivitySettings;

// The answer key: each generator hands over its answers, in the order of the problems, as KeyAnswers (the
// line the key prints, with the working behind it), and the key writes them in the form the teacher chose
// (keyFormFor): the short answers one under the other, the answers in columns, or each answer followed by
// its working.

// An answer as the key prints it: the key's 12-point bold text, with fractions in 8 points.
class AnswerText {
public:
    struct Run {
        QString text;
        bool small = false;  // 8 points
        bool barred = false; // digits with a bar over them: the repeating digits of a decimal
    };

    AnswerText() = default;
    AnswerText(const QString &text); // NOLINT: plain text is an answer of one run

    AnswerText &add(const QString &text);
    AnswerText &addSmall(const QString &text);
    // The key draws the bar on the line above the answer, over exactly these digits.
    AnswerText &addBarred(const QString &digits);
    bool hasBars() const;
    const QList<Run> &runs() const { return m_runs; }
    QString plainText() const;

private:
    QList<Run> m_runs;
};

// x/y (x >= 0, y > 0) as the stacked-fraction keys give it: a whole number alone; or the whole number, two
// blanks and the remaining fraction in lowest terms in 8 points; or, below 1, that fraction alone in 8
// points. Numbers and numerators carry their leading blank.
AnswerText fractionAnswer(std::int64_t x, std::int64_t y);

// One answer of the key.
struct KeyAnswer {
    QString label; // " 3)  ": the number and what follows it up to the answer
    AnswerText text;
    // How the answer was reached. Generators build it only when the key shows it (showsWorking).
    worked::Working working{};
    // What the working comes to when the answer is a number (the last value of its last equation).
    std::optional<worked::Rational> value{};
    // Lines under the answer in every form but the columns: what each wrong letter of a multiple-choice
    // answer reveals.
    QStringList notes{};
    // What the short key writes before and after the line: by default an empty line between answers.
    QString before = QStringLiteral("\n\n");
    QString after{};
    // A problem drawn with models: its completed models with their answers, which the short key lays out
    // in rows of cells as the worksheet does (ModelRows, with columns this wide for the models and the
    // texts beside them) in place of the line. The compact and worked keys give the line.
    ModelCell cell{};
    int cellModelWidth = 0;
    int cellTextWidth = 0;
};

// The key the teacher chose: the short answers one under the other; compact, the same answers in
// columns across the page; worked, each answer followed by its working, kept on one page with it. With
// both, the columns come first and the worked answers follow from the next page.
struct KeyForm {
    bool worked = false;
    bool compact = false;
};
KeyForm keyFormFor(const ActivitySettings &settings);

// The choices' keys, under which they are remembered (never change them).
inline constexpr QLatin1StringView WorkedKeyChoice("workedKey");
inline constexpr QLatin1StringView CompactKeyChoice("compactKey");

// Writes a key's answers as they come, after its header; the compact columns, which need every answer,
// at the end (finish).
class AnswerKeyWriter {
public:
    void add(RichTextDocument &key, KeyForm form, const KeyAnswer &answer);
    void finish(RichTextDocument &key, KeyForm form);

private:
    struct Line {
        QString label;
        AnswerText text;
    };
    void writeWorked(RichTextDocument &key, const KeyAnswer &answer);
    void writeColumns(RichTextDocument &key) const;

    bool m_started = false;
    int m_start = 0; // where the first answer went
    bool m_firstHasWorking = false;
    QList<Line> m_lines;               // for the columns
    std::shared_ptr<ModelRows> m_rows; // the short key's rows of models
};

// The size of the working's text and of a mixed number's fraction in it, and how far it is indented.
inline constexpr double WorkingPoints = 11;
inline constexpr double WorkingSmallPoints = 9;
inline constexpr int WorkingIndentTwips = 540;

} // namespace tw
