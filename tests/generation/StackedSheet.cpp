#include "StackedSheet.h"

#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "platform/TextFormats.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <numeric>

namespace tw::test {

Rational::Rational(std::int64_t n, std::int64_t d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const std::int64_t g = std::gcd(n, d);
    num = g == 0 ? n : n / g;
    den = g == 0 ? d : d / g;
}

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The end (exclusive) of the digit run starting at i.
qsizetype digitRunEnd(const QString &line, qsizetype i)
{
    while (i < line.size() && isDigit(line[i]))
        ++i;
    return i;
}

struct DigitRun {
    qsizetype from;
    qsizetype to; // exclusive
    bool used = false;
};

QList<DigitRun> digitRuns(const QString &line)
{
    QList<DigitRun> runs;
    for (qsizetype i = 0; i < line.size();) {
        if (isDigit(line[i])) {
            const qsizetype end = digitRunEnd(line, i);
            runs.append({i, end});
            i = end;
        } else {
            ++i;
        }
    }
    return runs;
}

void fail(const QString &message)
{
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

} // namespace

QList<ReadProblem> readProblems(const QString &worksheetText)
{
    static const QRegularExpression label(QStringLiteral("\\d+\\)"));
    const QStringList textLines = worksheetText.split(QStringLiteral("\r\n"));
    qsizetype start = 0;
    for (qsizetype k = 0; k < textLines.size(); ++k)
        if (textLines[k].startsWith(QLatin1String("Directions:")))
            start = k + 1;

    QList<ReadProblem> problems;
    for (qsizetype k = start; k < textLines.size(); ++k) {
        const QString &top = textLines[k];
        if (!label.match(top).hasMatch())
            continue;
        const QString bottom = k + 1 < textLines.size() ? textLines[k + 1] : QString();
        QList<DigitRun> denominators = digitRuns(bottom);
        std::int64_t pendingWhole = 0;
        for (qsizetype i = 0; i < top.size();) {
            const QChar c = top[i];
            if (isDigit(c)) {
                const qsizetype end = digitRunEnd(top, i);
                const std::int64_t value = top.mid(i, end - i).toLongLong();
                if (end < top.size() && top[end] == u')') {
                    ReadProblem problem;
                    problem.label = int(value);
                    problem.labelColumn = int(i) + 1;
                    problem.line = int(k);
                    problems.append(problem);
                    i = end + 1;
                } else if (end + 1 < top.size() && top[end] == u' ' && top[end + 1] == u'_') {
                    pendingWhole = value;
                    i = end;
                } else {
                    fail(QStringLiteral("stray digits at line %1, column %2: %3").arg(k).arg(i + 1).arg(top));
                    return problems;
                }
            } else if (c == u'_') {
                const qsizetype digitsEnd = digitRunEnd(top, i + 1);
                if (digitsEnd == i + 1 || problems.isEmpty()) {
                    fail(QStringLiteral("a bar without numerator or label at line %1: %2").arg(k).arg(top));
                    return problems;
                }
                const qsizetype barEnd =
                    digitsEnd < top.size() && top[digitsEnd] == u'_' ? digitsEnd : digitsEnd - 1;
                ReadOperand operand;
                operand.whole = pendingWhole;
                operand.numerator = top.mid(i + 1, digitsEnd - i - 1).toLongLong();
                operand.barColumn = int(i) + 1;
                int found = 0;
                for (DigitRun &run : denominators) {
                    if (run.to <= i || run.from > barEnd)
                        continue;
                    ++found;
                    run.used = true;
                    operand.denominator = bottom.mid(run.from, run.to - run.from).toLongLong();
                }
                if (found != 1) {
                    fail(QStringLiteral("%1 denominators under the bar at line %2, column %3")
                             .arg(found)
                             .arg(k + 1)
                             .arg(i + 1));
                    return problems;
                }
                problems.last().operands.append(operand);
                pendingWhole = 0;
                i = barEnd + 1;
            } else if (c == u' ') {
                ++i;
            } else if (QStringLiteral("+-x\u00F7=").contains(c) && !problems.isEmpty()) {
                problems.last().operators += c;
                ++i;
            } else {
                fail(QStringLiteral("unexpected '%1' at line %2, column %3").arg(c).arg(k + 1).arg(i + 1));
                return problems;
            }
        }
        for (const DigitRun &run : denominators)
            if (!run.used)
                fail(QStringLiteral("a number under no bar at line %1, column %2")
                         .arg(k + 2)
                         .arg(run.from + 1));
        ++k; // the denominator line
    }
    return problems;
}

QList<ReadOperand> fractionsOnLine(const QString &top, const QString &bottom, QList<int> *barEnd)
{
    static const QRegularExpression bar(QStringLiteral("(?:(\\d+) )?_(\\d+)_"));
    const QList<DigitRun> under = digitRuns(bottom);
    QList<ReadOperand> found;
    for (auto it = bar.globalMatch(top); it.hasNext();) {
        const auto match = it.next();
        ReadOperand operand;
        operand.whole = match.captured(1).toLongLong();
        operand.numerator = match.captured(2).toLongLong();
        const qsizetype first = match.capturedStart(2) - 1; // the bar's "_"
        const qsizetype last = match.capturedEnd(2);
        operand.barColumn = int(first) + 1;
        int numbers = 0;
        for (const DigitRun &run : under) {
            if (run.to <= first || run.from > last)
                continue;
            ++numbers;
            operand.denominator = bottom.mid(run.from, run.to - run.from).toLongLong();
        }
        if (numbers != 1) {
            fail(QStringLiteral("%1 numbers under the bar at column %2 of \"%3\"")
                     .arg(numbers)
                     .arg(first + 1)
                     .arg(top));
            return found;
        }
        found.append(operand);
        if (barEnd)
            barEnd->append(int(last) + 1);
    }
    return found;
}

QList<ReadAnswer> readAnswers(const QString &answerKeyText)
{
    static const QRegularExpression line(QStringLiteral("^ (\\d+)\\)  (.*)$"));
    QList<ReadAnswer> answers;
    for (const QString &text : answerKeyText.split(QStringLiteral("\r\n"))) {
        const auto match = line.match(text);
        if (match.hasMatch())
            answers.append({match.captured(1).toInt(), match.captured(2)});
    }
    return answers;
}

std::optional<Rational> answerValue(const QString &text)
{
    if (text == QLatin1String("0"))
        return Rational(0);
    static const QRegularExpression whole(QStringLiteral("^ (\\d+)$"));
    static const QRegularExpression mixed(QStringLiteral("^ (\\d+)   (\\d+)/(\\d+)$"));
    static const QRegularExpression fraction(QStringLiteral("^ (\\d+)/(\\d+)$"));
    std::int64_t w = 0;
    std::int64_t n = 0;
    std::int64_t d = 1;
    if (const auto m = whole.match(text); m.hasMatch()) {
        w = m.captured(1).toLongLong();
    } else if (const auto m2 = mixed.match(text); m2.hasMatch()) {
        w = m2.captured(1).toLongLong();
        n = m2.captured(2).toLongLong();
        d = m2.captured(3).toLongLong();
        if (n == 0)
            return std::nullopt;
    } else if (const auto m3 = fraction.match(text); m3.hasMatch()) {
        n = m3.captured(1).toLongLong();
        d = m3.captured(2).toLongLong();
    } else {
        return std::nullopt;
    }
    if (d <= 0 || n >= d || std::gcd(n, d) != 1)
        return std::nullopt;
    return Rational(w) + Rational(n, d);
}

ComposedSheet compose(const ActivitySettings &settings, std::uint64_t seed)
{
    ComposedSheet sheet;
    sheet.settings = settings;
    sheet.quiz = std::make_unique<RichTextDocument>(RichTextDocument::WorksheetBase);
    sheet.answers = std::make_unique<RichTextDocument>(RichTextDocument::AnswerKeyBase);
    AppSettings app;
    MemoryClipboard clipboard;
    Random random(seed);
    GenerationContext context{sheet.settings, app, *sheet.quiz, *sheet.answers, clipboard, random, {}};
    context.answersSeen = &sheet.handedOver;
    sheet.result = composeWorksheet(context);
    return sheet;
}

void addOneTooManyRow(ActivitySettings settings, std::int64_t held)
{
    settings.questionCount = std::int16_t(held + 1);
    QTest::addRow("%d for %d", int(held + 1), int(held))
        << settings << QStringLiteral("only %1 different problems").arg(held);
}

void checkRefusal(ActivitySettings settings, const QString &says)
{
    const std::optional<QString> problem = checkFeasibility(settings);
    QVERIFY2(problem && problem->contains(says), qPrintable(problem.value_or(QStringLiteral("nothing"))));
    if (!says.startsWith(QLatin1String("only")) || settings.questionCount <= 1)
        return;
    settings.questionCount = std::int16_t(settings.questionCount - 1);
    QCOMPARE(checkFeasibility(settings), std::optional<QString>());
    const ComposedSheet sheet = compose(settings, 4);
    QVERIFY2(sheet.result.complete, qPrintable(sheet.result.failure));
}

QString sizedText(const RichTextDocument &document, int block)
{
    QString out;
    bool small = false;
    const QTextBlock b = document.document()->findBlockByNumber(block);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const bool isSmall = fragment.charFormat().fontPointSize() == 8;
        if (isSmall != small)
            out += isSmall ? u'{' : u'}';
        small = isSmall;
        out += fragment.text();
    }
    if (small)
        out += u'}';
    return out;
}

QString flagText(const RichTextDocument &document, int block)
{
    QString out;
    const QTextBlock b = document.document()->findBlockByNumber(block);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        const bool lowered = baselineTwips(format) == -80;
        const bool underlined = format.fontUnderline();
        const QChar flag = lowered && underlined ? u'B' : lowered ? u'L' : underlined ? u'U' : u'.';
        out += QString(it.fragment().length(), flag);
    }
    return out;
}

QString answerLine(const RichTextDocument &answerKey, int label)
{
    const QString prefix = numberText(label) + QLatin1String(")  ");
    const QTextDocument *key = answerKey.document();
    for (QTextBlock block = key->begin(); block.isValid(); block = block.next())
        if (block.text().startsWith(prefix))
            return sizedText(answerKey, block.blockNumber());
    return {};
}

QStringList lines(const RichTextDocument &document)
{
    return document.text().split(QStringLiteral("\r\n"));
}

QString describe(const ReadProblem &problem)
{
    QStringList parts;
    for (qsizetype k = 0; k < problem.operands.size(); ++k) {
        const ReadOperand &o = problem.operands[k];
        QString text = QStringLiteral("%1/%2").arg(o.numerator).arg(o.denominator);
        if (o.whole > 0)
            text.prepend(QString::number(o.whole) + u' ');
        parts << text;
        if (k < problem.operators.size())
            parts << problem.operators.mid(k, 1);
    }
    return parts.join(u' ');
}

std::optional<FoundProblem> findProblem(const ActivitySettings &settings, const QString &description,
                                        int sheets)
{
    for (int seed = 1; seed <= sheets; ++seed) {
        const ComposedSheet sheet = compose(settings, std::uint64_t(seed));
        for (const ReadProblem &problem : readProblems(sheet.quiz->text())) {
            if (describe(problem) != description)
                continue;
            const QString prefix = numberText(problem.label) + QLatin1String(")  ");
            return FoundProblem{problem, answerLine(*sheet.answers, problem.label).mid(prefix.size())};
        }
    }
    return std::nullopt;
}

void checkAnswerExample(const ActivitySettings &settings, const QString &problem, const QString &answer,
                        int sheets)
{
    const auto found = findProblem(settings, problem, sheets);
    QVERIFY2(found, qPrintable(problem + QLatin1String(" was never drawn")));
    QCOMPARE(found->answer, answer);
}

QStringList canvasLines(const RichTextDocument &worksheet)
{
    const QStringList all = lines(worksheet);
    qsizetype start = 0;
    for (qsizetype k = 0; k < all.size(); ++k)
        if (all[k].startsWith(QLatin1String("Directions:")))
            start = k + 2;
    return all.mid(start, all.size() - start - 1);
}

namespace {

ActivitySettings baseSettings(ActivityType type, const QString &family, int numMin, int numMax, int denMin,
                              int denMax)
{
    ActivitySettings s;
    s.startPass(type, family);
    s.numeratorMin = numMin;
    s.numeratorMax = numMax;
    s.denominatorMin = denMin;
    s.denominatorMax = std::int16_t(denMax);
    s.questionCount = 20;
    s.heading = QStringLiteral("Test Sheet");
    return s;
}

} // namespace

ActivitySettings reducingSettings(int numMin, int numMax, int denMin, int denMax, bool improper)
{
    ActivitySettings s =
        baseSettings(ActivityType::ReducingFractions, QString(), numMin, numMax, denMin, denMax);
    s.includeImproper = improper;
    return s;
}

ActivitySettings operationSettings(int operation, int numMin, int numMax, int denMin, int denMax)
{
    const bool adding = operation == Add || operation == Subtract || operation == BothOperations;
    ActivitySettings s =
        baseSettings(ActivityType::FractionOperations,
                     adding ? QStringLiteral("Add") : QStringLiteral("Mult"), numMin, numMax, denMin, denMax);
    s.operation = std::int16_t(operation);
    if (operation == BothOperations) {
        s.bothOperations = true;
        s.enabledOperations[Add] = s.enabledOperations[Subtract] = true;
    } else {
        s.enabledOperations[operation] = true;
    }
    return s;
}

ActivitySettings comparisonSettings(int numMin, int numMax, int denMin, int denMax)
{
    return baseSettings(ActivityType::GreaterLessThan, QString(), numMin, numMax, denMin, denMax);
}

} // namespace tw::test
