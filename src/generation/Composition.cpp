#include "Composition.h"

#include "Activities.h"
#include "Levels.h"
#include "NumberHelpers.h"
#include "RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/pictures/Picture.h"

namespace tw {

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QList<int> WorksheetTabStops{0, 15, 30, 45};

} // namespace

// A picture that cannot be read leaves the clipboard empty, so both pastes insert nothing and the heading
// stands alone.
void putAutoClipartOnClipboard(const AppSettings &app, Clipboard &clipboard)
{
    clipboard.clear();
    if (const auto picture = Picture::fromFile(app.autoClipartPath))
        clipboard.setPicture(worksheetClipboardPicture(*picture));
}

void GenerationContext::flushCanvas(int nextRow)
{
    const Activity *activity = activityFor(settings);
    canvas.flush(quizBox, nextRow > 0 ? nextRow : activity ? activity->nextBandRow : 3);
    if (afterBand)
        afterBand();
}

QList<ActivitySettings> GenerationContext::layoutSettings() const
{
    return layoutLevels.isEmpty() ? QList<ActivitySettings>{settings} : layoutLevels;
}

void GenerationContext::answer(const KeyAnswer &answer)
{
    if (answersSeen)
        answersSeen->append(answer);
    if (!keyForm)
        keyForm = keyFormFor(settings);
    answerKey.add(answerBox, *keyForm, answer);
}

bool GenerationContext::showsWorking()
{
    if (!keyForm)
        keyForm = keyFormFor(settings);
    return keyForm->worked || answersSeen;
}

void GenerationContext::finishAnswers()
{
    if (keyForm)
        answerKey.finish(answerBox, *keyForm);
    if (keyEnd.isEmpty())
        return;
    answerBox.moveCaretToEnd();
    answerBox.setLeftIndent(0);
    answerBox.setKeepWithNext(false);
    answerBox.setItalic(false);
    answerBox.setBold(true);
    answerBox.setFontSize(12);
    answerBox.insertText(QLatin1String("\n\n\n") + keyEnd.join(QLatin1Char('\n')));
}

void writeHeading(GenerationContext &context)
{
    RichTextDocument &quiz = context.quizBox;
    const ActivitySettings &s = context.settings;
    quiz.setFontSize(10);
    quiz.setFontName(TimesNewRoman);
    quiz.setAlignment(TextAlignment::Center);
    if (s.blankName)
        quiz.insertText(u"Name______________________________________                            ");
    if (s.blankDate)
        quiz.insertText(u"Date_____________________");
    quiz.insertText(u"\n\n");
    if (s.blankClass)
        quiz.insertText(u"Class_____________________________                                    ");
    if (s.blankPeriod)
        quiz.insertText(u"Period_____________________");
    if (s.blankClass || s.blankPeriod)
        quiz.insertText(u"\n\n");
}

void writeDirections(GenerationContext &context)
{
    const QString text =
        context.sharedDirections.isEmpty() ? directionsText(context.settings) : context.sharedDirections;
    if (text.isEmpty())
        return;
    context.quizBox.insertText(QLatin1Char('\n') + text + QLatin1String("\n\n"));
}

QString levelName(int level)
{
    return QStringLiteral("Level %1  %2").arg(level).arg(levelMark(level));
}

void writeAnswerKeyHeader(GenerationContext &context)
{
    RichTextDocument &answer = context.answerBox;
    const bool levels = context.levels > 1;
    const bool oneKey = levels && oneKeyForLevels(context.settings);
    if (context.keyContinues) {
        // The next level's part of one key: its name, then its answers as every key has them.
        answer.moveCaretToEnd();
        answer.setAlignment(TextAlignment::Left);
        answer.setLeftIndent(0);
        answer.setKeepWithNext(false);
        answer.setItalic(false);
        answer.setFontSize(12);
        answer.setBold(true);
        answer.insertText(QLatin1String("\n\n\n") + levelName(context.level));
        return;
    }
    answer.setText(QString());
    context.answerKey = AnswerKeyWriter{};
    context.keyForm.reset();
    answer.setAlignment(TextAlignment::Center);
    answer.setBold(true);
    QString header = context.settings.heading + QLatin1String("\nAnswer Key\n");
    if (levels && !oneKey)
        header += levelName(context.level) + QLatin1Char('\n');
    answer.insertText(header + QLatin1Char('\n'));
    answer.setAlignment(TextAlignment::Left);
    answer.setFontSize(12);
    if (oneKey)
        answer.insertText(levelName(context.level));
}

namespace {

// The teacher's mark of the level, small in the top right corner, above everything the students read.
void writeLevelMark(GenerationContext &context)
{
    RichTextDocument &quiz = context.quizBox;
    quiz.setAlignment(TextAlignment::Right);
    quiz.setFontSize(10);
    quiz.insertText(levelMark(context.level) + QLatin1Char('\n'));
}

} // namespace

CompositionResult composeWorksheetSet(const ActivitySettings &teacher, const AppSettings &app,
                                      const QList<LevelDocuments> &documents, Clipboard &clipboard,
                                      Random &random)
{
    const QList<ActivitySettings> levels = levelSettings(teacher);
    if (documents.size() < levels.size())
        return {false, QStringLiteral("fewer documents than levels")};
    const bool several = levels.size() > 1;
    const bool oneKey = oneKeyForLevels(teacher);
    CompositionResult result;
    for (qsizetype k = 0; k < levels.size(); ++k) {
        ActivitySettings settings = levels[k]; // the generators may write into it
        RichTextDocument &key = oneKey ? *documents[0].key : *documents[k].key;
        GenerationContext context{settings, app, *documents[k].quiz, key, clipboard, random, {}};
        if (several) {
            context.level = int(k) + 1;
            context.levels = int(levels.size());
            context.layoutLevels = levels;
            context.sharedDirections = directionsText(teacher);
            context.keyContinues = oneKey && k > 0;
        }
        const CompositionResult level = composeWorksheet(context);
        if (!level.complete && result.complete)
            result = level;
    }
    if (oneKey) {
        const QByteArray shared = documents[0].key->rtf();
        for (qsizetype k = 1; k < documents.size(); ++k)
            documents[k].key->readRtfBytes(shared);
    }
    return result;
}

CompositionResult composeWorksheet(GenerationContext &context)
{
    RichTextDocument &quiz = context.quizBox;
    const ActivitySettings &s = context.settings;
    RichTextDocument::Batch quizBatch(quiz);
    RichTextDocument::Batch answerBatch(context.answerBox);

    if (!context.keyContinues)
        context.answerBox.setText(QString());
    quiz.setText(QString());
    context.canvas.clear();
    quiz.setTabStops(WorksheetTabStops);
    quiz.setFontSize(14);
    quiz.setBold(false);
    quiz.setAlignment(TextAlignment::Center);
    quiz.setFontName(TimesNewRoman);

    if (context.levels > 1)
        writeLevelMark(context);
    writeHeading(context);

    quiz.setFontSize(18);
    quiz.setBold(true);
    quiz.setFontName(TimesNewRoman);
    quiz.setAlignment(TextAlignment::Center);

    const QString headingText = QLatin1String("  ") + s.heading + QLatin1String("  ");
    if (context.app.autoClipartEnabled) {
        putAutoClipartOnClipboard(context.app, context.clipboard);
        quiz.pasteFromClipboard(context.clipboard);
        quiz.setFontSize(18);
        quiz.setBold(true);
        quiz.setFontName(TimesNewRoman);
        quiz.insertText(headingText);
        quiz.pasteFromClipboard(context.clipboard);
        quiz.insertText(u"\n");
    } else {
        quiz.insertText(headingText);
        quiz.insertText(u"\n");
    }

    quiz.moveCaretToEnd();
    quiz.setFontName(TimesNewRoman);
    quiz.moveCaretToEnd();
    quiz.setFontSize(10);
    quiz.setBold(true);
    quiz.setItalic(true);

    writeDirections(context);

    quiz.moveCaretToEnd();
    quiz.setItalic(false);
    quiz.setFontSize(11);
    quiz.setAlignment(TextAlignment::Left);
    quiz.setFontName(QStringLiteral("Courier New"));
    const Activity *activity = activityFor(s);
    if (activity)
        quiz.setFontName(activity->problemFont);

    writeAnswerKeyHeader(context);
    CompositionResult result;
    try {
        if (activity)
            activity->problemsFor(s).generate(context);
    } catch (const GenerationError &error) {
        result.complete = false;
        result.failure = QString::fromStdString(error.what());
    }
    context.finishAnswers();
    return result;
}

} // namespace tw
