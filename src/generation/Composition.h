#pragma once

#include "ActivitySettings.h"
#include "AnswerKey.h"
#include "ProblemCanvas.h"

#include <QString>

#include <optional>

namespace tw {

class Clipboard;
class Random;
class RichTextDocument;

// Everything one composition works with. The canvas lives as long as one worksheet.
//
// The answer key: composition writes its header (writeAnswerKeyHeader) before the generator runs, the
// generator hands over each answer in the order of the problems (answer), with its working when the key
// shows it, and composition finishes the key after the generator (finishAnswers).
struct GenerationContext {
    ActivitySettings &settings;
    const AppSettings &app;
    RichTextDocument &quizBox;
    RichTextDocument &answerBox;
    Clipboard &clipboard;
    Random &random;
    ProblemCanvas canvas;

    // Writes the canvas band into the worksheet; the next band starts on the activity's row (row 3; row 2
    // for value matching, whose lines follow each other closely).
    void flushCanvas();
    // Hands an answer to the key, which writes it in the form the settings choose (AnswerKey.h).
    void answer(const KeyAnswer &answer);
    // Whether the key shows the working: without it a generator need not work it out.
    bool showsWorking();
    // Writes what the key's form holds back until every answer is in (the compact columns).
    void finishAnswers();

    AnswerKeyWriter answerKey{};
    std::optional<KeyForm> keyForm{}; // read from the settings at the first answer
    // Where tests collect the answers as they are handed over, working and all.
    QList<KeyAnswer> *answersSeen = nullptr;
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

// The header every answer key starts with: heading, "Answer Key", an empty line, centred and bold; then
// left-aligned 12 points for the answers, still bold. Empties the answer key first.
void writeAnswerKeyHeader(GenerationContext &context);

} // namespace tw
