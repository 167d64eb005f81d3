#pragma once

#include "ActivitySettings.h"
#include "ProblemCanvas.h"

#include <QString>

namespace tw {

class Clipboard;
class Random;
class RichTextDocument;

// Everything one composition works with. The canvas and answerText live as long as one worksheet.
struct GenerationContext {
    ActivitySettings &settings;
    const AppSettings &app;
    RichTextDocument &quizBox;
    RichTextDocument &answerBox;
    Clipboard &clipboard;
    Random &random;
    ProblemCanvas canvas;
    QString answerText; // answer-key lines collected by the generators that writeAnswerKey writes

    // Writes the canvas band into the worksheet; the next band starts on row 3 (row 2 for value matching,
    // whose lines follow each other closely).
    void flushCanvas();
};

struct CompositionResult {
    bool complete = true; // false when a generator stopped early; `failure` says where
    QString failure;
};

// Writes the worksheet into quizBox and its answer key into answerBox: blanks, heading line (with the
// automatic clip art), directions, the activity's problems and the answer key. From the heading line on,
// a failing step is skipped and composition goes on; the result tells whether the problems are complete.
CompositionResult composeWorksheet(GenerationContext &context);

void writeHeading(GenerationContext &context);
void writeDirections(GenerationContext &context);
void writeAnswerKey(GenerationContext &context);

// The header every answer key starts with: heading, "Answer Key", an empty line, centred and bold; then
// left-aligned 12 points for the answers, still bold. Empties the answer key first.
void writeAnswerKeyHeader(GenerationContext &context);

} // namespace tw
