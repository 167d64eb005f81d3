/*
 * Reads word-problem stories from text, checks them, and fills their places with a problem's
 * numbers and names. loadStories takes the path from storyFilePath, or the built-in stories when
 * there is none, and hands the bytes to readStories, which gives back either a complete book or
 * the first fault it meets. Each line is checked by itself as it is read; what depends on the
 * whole file, such as whether there are names enough, waits until the last line is in. The fit
 * check runs filledStory and wrapWords on the widest values, so a change to either one also
 * changes which stories are accepted.
 */
#include "generators/StoryFile.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace tw {

namespace {

constexpr QLatin1StringView FileName("stories.txt");
// Far more than any teacher writes; a larger file is some other file under this name.
constexpr qint64 LargestFile = 1 << 20;
// Counted in UTF-16 units, as QString::size does.
constexpr qsizetype LongestName = 20;

// The word must be in lower case, because readStories lowers the typed word before it is compared.
// "names" is not in the table: readStories deals with that line itself.
struct KindName {
    QLatin1StringView word;
    StoryKind kind;
};
constexpr KindName KindNames[] = {
    {QLatin1StringView("add"), StoryKind::Add},
    {QLatin1StringView("subtract"), StoryKind::Subtract},
    {QLatin1StringView("multiply"), StoryKind::Multiply},
    {QLatin1StringView("divide"), StoryKind::Divide},
    {QLatin1StringView("of"), StoryKind::FractionOf},
};

// The text goes in last, so a "%1" that the story's writer typed is not taken for a place to fill.
QString lineError(int line, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

// What is wrong with the places of a story's text, or nothing.
std::optional<QString> placesProblem(StoryKind kind, const QString &text)
{
    // Matches anything between two braces, even nothing, so that a misspelt place such as {nme} is
    // reported by its name.
    static const QRegularExpression place(QStringLiteral("\\{([^{}]*)\\}"));
    const QStringList known{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("whole"),
                            QStringLiteral("name"), QStringLiteral("other")};
    QMap<QString, int> counts;
    for (auto it = place.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!known.contains(name))
            return QStringLiteral("{%1} is no place the program fills in (they are {a}, {b}, {whole}, {name} "
                                  "and {other}).")
                .arg(name);
        ++counts[name];
    }
    QString outside = text;
    // With the closed places gone, a brace that is left has no partner: "{a} and b}" leaves " and
    // b}".
    outside.remove(place);
    if (outside.contains(u'{') || outside.contains(u'}'))
        return QStringLiteral("a { has no } to close it, or a } no { to open it.");
    // The two numbers a story needs: {a} and {whole} for "of", {a} and {b} for the other kinds.
    // {name} and {other} may be absent or come more than once.
    const bool of = kind == StoryKind::FractionOf;
    const QString second = of ? QStringLiteral("whole") : QStringLiteral("b");
    for (const QString &needed : {QStringLiteral("a"), second})
        if (counts.value(needed) != 1)
            return QStringLiteral("the story must hold {%1} once, and holds it %2 times.")
                .arg(needed)
                .arg(counts.value(needed));
    const QString foreign = of ? QStringLiteral("b") : QStringLiteral("whole");
    // The lookups with value() above add no keys to the map, so a key is here only if the text
    // holds that place.
    if (counts.contains(foreign))
        return of ? QStringLiteral("an \"of\" story has one fraction, {a}, and no {b}.")
                  : QStringLiteral("only an \"of\" story has a {whole}.");
    return std::nullopt;
}

// Returns the fault, or nothing once the story is in the book. The story is appended after the
// last check, so a refused line leaves the book as it was.
std::optional<QString> readStoryLine(const QString &kindWord, const QStringList &parts, int line,
                                     StoryBook &book)
{
    const auto kind = std::find_if(std::begin(KindNames), std::end(KindNames),
                                   [&kindWord](const KindName &k) { return k.word == kindWord; });
    if (kind == std::end(KindNames))
        return lineError(line, QStringLiteral("\"%1\" is no kind of line; a line starts with names, add, "
                                              "subtract, multiply, divide or of, and a |.")
                                   .arg(kindWord));
    // The line was split at every |, so a | inside the story's text makes a fourth part and is
    // refused here.
    if (parts.size() != 3)
        return lineError(line,
                         QStringLiteral("a story has three parts, each after a |: its kind, the unit of "
                                        "its answer and its text; this line has %1.")
                             .arg(parts.size()));
    // The line number stays with the story because the fit check comes after the whole file is
    // read and must still name the line.
    Story story{kind->kind, {}, parts[2].trimmed(), line};
    QStringList unit;
    // Commas part the unit's forms, so a form may hold spaces but no comma: "cup, cups, of a cup"
    // gives three.
    for (const QString &word : parts[1].split(u','))
        unit << word.trimmed();
    const bool of = kind->kind == StoryKind::FractionOf;
    const qsizetype words = of ? 2 : 3;
    if (unit.size() != words ||
        std::any_of(unit.begin(), unit.end(), [](const QString &w) { return w.isEmpty(); }))
        return lineError(line,
                         of ? QStringLiteral("the unit of an \"of\" story is two words, for one and for "
                                             "more, such as \"apple, apples\".")
                            : QStringLiteral("the unit of a story is three words or phrases, for one, for "
                                             "more and for less than one, such as \"cup, cups, of a "
                                             "cup\"."));
    // An "of" story has no form for less than one; its third form stays empty.
    story.unit = {unit[0], unit[1], of ? QString() : unit[2]};
    if (story.text.isEmpty())
        return lineError(line, QStringLiteral("the story has no text."));
    if (story.text.size() > LongestStory)
        return lineError(line, QStringLiteral("the story is %1 characters long; a worksheet takes stories of "
                                              "up to %2.")
                                   .arg(story.text.size())
                                   .arg(LongestStory));
    if (story.text.contains(u'_'))
        return lineError(line,
                         QStringLiteral("a story may not hold a _: the worksheet draws its fraction bars "
                                        "with it."));
    if (const auto problem = placesProblem(story.kind, story.text))
        return lineError(line, *problem);
    book.stories.append(story);
    return std::nullopt;
}

// Whether the story fits in its band with the longest names and the widest numbers it can get.
bool fitsOnTheSheet(const Story &story, const StoryBook &book)
{
    // Starts at 1 for a book without names.
    qsizetype longest = 1;
    for (const QString &name : book.names)
        longest = std::max(longest, name.size());
    // Only the lengths count here: each number has two digits, so {a} and {b} take four characters
    // with their underscores, as in "_98_", and both names are as long as the longest in the book.
    StoryNumbers widest{98, 99, 98, 99, 99, QString(longest, u'x'), QString(longest, u'x')};
    // Two spaces in a row would otherwise give an empty word, which wrapWords would count as a
    // column.
    const QStringList words = filledStory(story.text, widest).split(u' ', Qt::SkipEmptyParts);
    return wrapWords(words, StoryLineWidth).size() <= MostStoryLines;
}

} // namespace

// The pointers lead into this book's own list: they hold only while the book lives and its stories
// are not changed.
QList<const Story *> StoryBook::storiesOf(StoryKind kind) const
{
    QList<const Story *> found;
    for (const Story &story : stories)
        if (story.kind == kind)
            found.append(&story);
    return found;
}

bool StoryBook::usesOther() const
{
    return std::any_of(stories.begin(), stories.end(),
                       [](const Story &s) { return s.text.contains(QLatin1String("{other}")); });
}

StoryFileResult readStories(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return {std::nullopt, QStringLiteral("it is not plain text (UTF-8).")};

    StoryBook book;
    // "\r\n" stands first so that it counts as one line end; taken as two, it would put the line
    // numbers in the messages wrong.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const int line = int(k) + 1;
        QString content = lines[k].trimmed();
        // A byte order mark is no blank to trimmed(), so one left by the decoder would stick to
        // the first word and make its kind unknown.
        if (k == 0 && content.startsWith(QChar(0xFEFF)))
            content = content.mid(1).trimmed();
        // Skipped lines still count, since the number comes from the position in the list.
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        const QStringList parts = content.split(u'|');
        // split gives at least one part even without a |, so parts[0] exists before the size is
        // checked.
        const QString kindWord = parts[0].trimmed().toLower();
        if (parts.size() < 2)
            return {std::nullopt,
                    lineError(line, QStringLiteral("a line starts with its kind (names, add, "
                                                   "subtract, multiply, divide or of) and a |."))};
        // Several names lines add up, and they may stand before or after the stories that use
        // them.
        if (kindWord == QLatin1String("names")) {
            if (parts.size() != 2)
                return {std::nullopt, lineError(line, QStringLiteral("a names line is the word names, a | "
                                                                     "and names separated by commas."))};
            for (const QString &name : parts[1].split(u',')) {
                const QString trimmed = name.trimmed();
                if (trimmed.isEmpty())
                    return {std::nullopt, lineError(line, QStringLiteral("a name is missing between two "
                                                                         "commas."))};
                if (trimmed.size() > LongestName || trimmed.contains(u'{') || trimmed.contains(u'}') ||
                    trimmed.contains(u'_'))
                    return {std::nullopt,
                            lineError(
                                line,
                                QStringLiteral("\"%1\" is no name (at most %2 letters, without braces or _).")
                                    .arg(trimmed)
                                    .arg(LongestName))};
                // A repeated name is dropped, so the size of the list is the number of different
                // names, which the check for {other} relies on.
                if (!book.names.contains(trimmed))
                    book.names << trimmed;
            }
            continue;
        }
        if (const auto problem = readStoryLine(kindWord, parts, line, book))
            return {std::nullopt, *problem};
    }
    if (book.stories.isEmpty())
        return {std::nullopt, QStringLiteral("it holds no story.")};
    const bool named = std::any_of(book.stories.begin(), book.stories.end(), [](const Story &s) {
        return s.text.contains(QLatin1String("{name}")) || s.text.contains(QLatin1String("{other}"));
    });
    if (named && book.names.isEmpty())
        return {std::nullopt, QStringLiteral("its stories name people, and it holds no names line.")};
    if (book.usesOther() && book.names.size() < 2)
        return {std::nullopt, QStringLiteral("a story names a second person ({other}), and the file holds "
                                             "only one name.")};
    // Needs the full list of names: a long name on the last line can make a story near the top too
    // long.
    for (const Story &story : book.stories)
        if (!fitsOnTheSheet(story, book))
            return {std::nullopt,
                    lineError(story.line, QStringLiteral("the story takes more than %1 lines of the "
                                                         "worksheet; please make it shorter.")
                                              .arg(MostStoryLines))};
    return {book, {}};
}

// Fills each line as far as it goes. With width 10, words of 4, 5 and 3 letters give two lines: 4
// + 1 + 5 = 10 still fits, 10 + 1 + 3 = 14 does not. A word longer than the width gets a line of
// its own, uncut; no words give no lines.
QList<QStringList> wrapWords(const QStringList &words, int width)
{
    QList<QStringList> lines;
    qsizetype used = 0;
    for (const QString &word : words) {
        if (lines.isEmpty() || used + 1 + word.size() > width) {
            lines.append(QStringList{word});
            used = word.size();
        } else {
            lines.last() << word;
            used += 1 + word.size();
        }
    }
    return lines;
}

// Goes through the text once, so what is filled in is not searched for places again. The
// denominators are appended in the order of the places: a text with {b} before {a} gives bOver,
// then aOver.
QString filledStory(const QString &text, const StoryNumbers &numbers, QList<std::int64_t> *denominators)
{
    static const QRegularExpression place(QStringLiteral("\\{(a|b|whole|name|other)\\}"));
    QString out;
    qsizetype from = 0;
    for (auto it = place.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const QString which = match.captured(1);
        if (which == QLatin1String("a") || which == QLatin1String("b")) {
            const bool first = which == QLatin1String("a");
            // The underscores are the ends of the fraction bar: 3 becomes "_3_".
            out += QLatin1Char('_') + QString::number(first ? numbers.a : numbers.b) + QLatin1Char('_');
            if (denominators)
                denominators->append(first ? numbers.aOver : numbers.bOver);
        } else if (which == QLatin1String("whole")) {
            out += QString::number(numbers.whole);
        } else {
            out += which == QLatin1String("name") ? numbers.name : numbers.other;
        }
    }
    return out + text.mid(from);
}

QString storyFilePath()
{
    // The order decides: a file in the settings folder hides one in the program folder.
    for (const QString &folder : {settingsFolder(), programFolder()}) {
        const QString path = QDir(folder).filePath(FileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

StoryFileResult loadStories()
{
    const QString path = storyFilePath();
    QByteArray bytes;
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty()) {
        QFile delivered(QStringLiteral(":/stories/stories.txt"));
        if (!delivered.open(QIODevice::ReadOnly))
            return {std::nullopt,
                    QStringLiteral("The word problems' stories cannot be found: there is no file "
                                   "stories.txt in the program folder.")};
        bytes = delivered.readAll();
    } else {
        QFile file;
        QString why;
        if (!openRegularFileForReading(file, path, &why))
            return {std::nullopt, QStringLiteral("The story file %1 cannot be read: %2").arg(shown, why)};
        // Asked before reading, so that an oversized file is not loaded into memory. A file of
        // exactly 1048576 bytes still passes.
        if (file.size() > LargestFile)
            return {std::nullopt,
                    QStringLiteral("The story file %1 is too large to be a story file (%2 bytes; "
                                   "it may be at most %3).")
                        .arg(shown)
                        .arg(file.size())
                        .arg(LargestFile)};
        bytes = file.readAll();
        // readAll reports no failure itself and returns what it got; without this check a file cut
        // short could pass as one with fewer stories.
        if (file.error() != QFileDevice::NoError)
            return {std::nullopt,
                    QStringLiteral("The story file %1 cannot be read: %2").arg(shown, file.errorString())};
    }
    StoryFileResult result = readStories(bytes);
    // Puts the file's name around the reader's message. Both texts go in with one arg call, so a
    // "%2" within the path is left alone.
    if (!result.book)
        result.error =
            QStringLiteral("The story file %1 cannot be used: %2 Please correct it, or delete it to "
                           "use the stories that come with the program.")
                .arg(path.isEmpty() ? QStringLiteral("that comes with the program") : shown, result.error);
    return result;
}

} // namespace tw
