#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tw {

// The stories of the word problems, read from a plain text file a teacher may extend (assets/stories.txt,
// whose head says how it is written): names, and stories of five kinds, each with the unit its answer
// counts.
enum class StoryKind { Add, Subtract, Multiply, Divide, FractionOf };

struct StoryUnit {
    QString one;       // "cup"
    QString many;      // "cups"
    QString partOfOne; // "of a cup"; empty for an "of" story, whose answers are whole numbers
};

struct Story {
    StoryKind kind;
    StoryUnit unit;
    QString text; // with its places: {a}, {b}, {whole}, {name}, {other}
    int line = 0; // in the file
};

struct StoryBook {
    QStringList names;
    QList<Story> stories;

    QList<const Story *> storiesOf(StoryKind kind) const;
    bool usesOther() const; // some story names a second person
};

// The book, or why the file cannot be used: "line 12: ...". Reads UTF-8 text of any line ends.
struct StoryFileResult {
    std::optional<StoryBook> book;
    QString error;
};
StoryFileResult readStories(const QByteArray &bytes);

// The file the activity reads: the teacher's own copy beside the settings file when there is one (an
// installed program's folder may be read-only), else the one in the program folder; empty when neither
// exists.
QString storyFilePath();

// The stories of the file storyFilePath() names, or, without such a file, those delivered with the program
// (the same file, built in). A file that cannot be read or is damaged gives a message for the teacher
// that names it and says what is wrong.
StoryFileResult loadStories();

// The longest story text, in characters.
inline constexpr int LongestStory = 300;

// A story on the worksheet: its lines take this many columns at most, and it takes this many lines at most
// with the longest names and numbers, so that it stays within one band of the worksheet.
inline constexpr int StoryLineWidth = 74;
inline constexpr int MostStoryLines = 6;

// The lines of words parted by single blanks set on lines of `width` columns: each line takes the words
// that fit; a word wider than a line stands alone on its line.
QList<QStringList> wrapWords(const QStringList &words, int width);

// The story's text with its places filled in: {a} and {b} by fraction bars "_3_" over nothing (the
// denominators go below them), {whole} by its digits, {name} and {other} by the names. `fractions` gets
// the fractions in the order they stand.
struct StoryNumbers {
    std::int64_t a = 0, aOver = 1; // {a} = a / aOver
    std::int64_t b = 0, bOver = 1;
    std::int64_t whole = 0;
    QString name;
    QString other;
};
QString filledStory(const QString &text, const StoryNumbers &numbers,
                    QList<std::int64_t> *denominators = nullptr);

} // namespace tw
