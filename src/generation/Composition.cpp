#include "Composition.h"

#include "Activities.h"
#include "NumberHelpers.h"
#include "RichTextDocument.h"
#include "platform/Clipboard.h"
#include "platform/pictures/Picture.h"

namespace tw {

namespace {

const QString TimesNewRoman = QStringLiteral("Times New Roman");
const QList<int> WorksheetTabStops{0, 15, 30, 45};

// The automatic clip art goes through the clipboard: a picture that cannot be read leaves it empty, so
// both pastes insert nothing and the heading stands alone.
void putClipartOnClipboard(GenerationContext &context)
{
    context.clipboard.clear();
    if (const auto picture = Picture::fromFile(context.app.autoClipartPath))
        context.clipboard.setPicture(worksheetClipboardPicture(*picture));
}

} // namespace

void GenerationContext::flushCanvas()
{
    const Activity *activity = activityFor(settings);
    canvas.flush(quizBox, activity ? activity->nextBandRow : 3);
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
    const QString text = directionsText(context.settings);
    if (text.isEmpty())
        return;
    context.quizBox.insertText(QLatin1Char('\n') + text + QLatin1String("\n\n"));
}

void writeAnswerKeyHeader(GenerationContext &context)
{
    RichTextDocument &answer = context.answerBox;
    answer.setText(QString());
    context.answerKey = AnswerKeyWriter{};
    context.keyForm.reset();
    answer.setAlignment(TextAlignment::Center);
    answer.setBold(true);
    answer.insertText(context.settings.heading + QLatin1String("\nAnswer Key\n\n"));
    answer.setAlignment(TextAlignment::Left);
    answer.setFontSize(12);
}

CompositionResult composeWorksheet(GenerationContext &context)
{
    RichTextDocument &quiz = context.quizBox;
    const ActivitySettings &s = context.settings;
    RichTextDocument::Batch quizBatch(quiz);
    RichTextDocument::Batch answerBatch(context.answerBox);

    context.answerBox.setText(QString());
    quiz.setText(QString());
    context.canvas.clear();
    quiz.setTabStops(WorksheetTabStops);
    quiz.setFontSize(14);
    quiz.setBold(false);
    quiz.setAlignment(TextAlignment::Center);
    quiz.setFontName(TimesNewRoman);

    writeHeading(context);

    quiz.setFontSize(18);
    quiz.setBold(true);
    quiz.setFontName(TimesNewRoman);
    quiz.setAlignment(TextAlignment::Center);

    const QString headingText = QLatin1String("  ") + s.heading + QLatin1String("  ");
    if (context.app.autoClipartEnabled) {
        putClipartOnClipboard(context);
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
