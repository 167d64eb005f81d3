#pragma once

#include "ActivitySettings.h"
#include "AnswerKey.h"
#include "ProblemCanvas.h"

#include <QList>
#include <QString>

#include <functional>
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

    // A worksheet made at several levels (Levels.h): which level this is, from 1, of how many; 0 of 0 for a
    // worksheet of one level.
    int level = 0;
    int levels = 0;
    // The settings of every level of the sheet: the layout holds the widest numbers of any of them, so
    // that every level is laid out alike. Empty for a worksheet of one level.
    QList<ActivitySettings> layoutLevels{};
    // The directions every level shares (the highest level's); empty: the settings' own.
    QString sharedDirections{};
    // The answers follow those of the level before in one answer key: composition adds this level's part
    // instead of starting the key afresh.
    bool keyContinues = false;

    // The settings whose numbers the layout must hold: every level's, or the worksheet's own.
    QList<ActivitySettings> layoutSettings() const;

    // Writes the canvas band into the worksheet; the next band starts on the activity's row (row 3; row 2
    // for value matching, whose lines follow each other closely), or on `nextRow` when it is given.
    void flushCanvas(int nextRow = 0);
    // Hands an answer to the key, which writes it in the form the settings choose (AnswerKey.h).
    void answer(const KeyAnswer &answer);
    // Whether the key shows the working: without it a generator need not work it out.
    bool showsWorking();
    // Writes what the key's form holds back until every answer is in (the compact columns), then the
    // lines the key ends with.
    void finishAnswers();

    AnswerKeyWriter answerKey{};
    std::optional<KeyForm> keyForm{}; // read from the settings at the first answer
    // Where tests collect the answers as they are handed over, working and all.
    QList<KeyAnswer> *answersSeen = nullptr;
    // Called after each band of problems has gone into the worksheet: a composition beside the window hands
    // over the start of the sheet from here, and stops here when it is no longer wanted.
    std::function<void()> afterBand{};
    // What the key ends with after every answer, whatever its form: a heading line, then lines of the
    // key's 12-point bold (a multiple-choice key's table of errors). Empty for most keys.
    QStringList keyEnd{};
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
// The automatic clip art goes through the clipboard: this is what the clipboard holds after composition
// (nothing when the picture cannot be read).
void putAutoClipartOnClipboard(const AppSettings &app, Clipboard &clipboard);
void writeDirections(GenerationContext &context);

// The header every answer key starts with: heading, "Answer Key", an empty line, centred and bold; then
// left-aligned 12 points for the answers, still bold. Empties the answer key first. A level's key says
// which level it is; in one key of several levels, each level's answers start with a line of their own.
void writeAnswerKeyHeader(GenerationContext &context);

// The documents of one level of a worksheet made at several.
struct LevelDocuments {
    RichTextDocument *quiz;
    RichTextDocument *key;
};

// Composes every level of the teacher's settings (levelSettings) into its documents, one pair for each
// level, the easiest first. With one key for all levels, the answers of every level go into the first
// level's key, and the other levels' keys get a copy of it. The result is incomplete as soon as a level
// is.
CompositionResult composeWorksheetSet(const ActivitySettings &teacher, const AppSettings &app,
                                      const QList<LevelDocuments> &documents, Clipboard &clipboard,
                                      Random &random);

// What a level's answer key says of it: "Level 1 (circle)".
QString levelName(int level);

} // namespace tw
