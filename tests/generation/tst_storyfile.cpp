// The story file of the word problems: the delivered file reads; every fault a teacher's edit can make is
// reported with its line and what is wrong, and nothing is taken from a damaged file; the file is looked
// for where the settings file lives, then in the program folder, and the delivered stories stand in when
// neither has one.

#include "generation/Activities.h"
#include "generation/Feasibility.h"
#include "generation/generators/StoryFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace {

// An open that fails gives empty bytes and no failure of its own; goodFilesRead() is where it
// would show, since it asks for at least four stories of every kind.
QByteArray deliveredStories()
{
    QFile file(QStringLiteral(":/stories/stories.txt")); // assets/stories.txt, built in
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small good file to spoil one line of.
const QByteArray Good = "names | Maya, Sam\n"
                        "add | cup, cups, of a cup | {name} had {a} of a cup and got {b} of a cup more.\n"
                        "of | apple, apples | {name} has {whole} apples and eats {a} of them.\n";

// QVERIFY and QCOMPARE leave only the function they stand in, so after a failed write the test is
// marked as failed but the caller goes on. Truncate lets a second call on the same path replace
// the earlier text, and the file is closed on return, so the bytes can be read back at once.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Starts from the kind's own settings and lays the activity's default ranges and question count
// over them. The id has to be a known one, because what batchKind() returns is dereferenced at
// once.
ActivitySettings wordProblemSettings()
{
    const BatchKind &kind = *batchKind(u"word-problems");
    ActivitySettings s = kind.startSettings();
    const RangeDefaults &ranges = kind.activity->ranges;
    // The four boxes are read in the order numerator from, numerator to, denominator from,
    // denominator to.
    s.numeratorMin = ranges.boxes[0];
    s.numeratorMax = ranges.boxes[1];
    s.denominatorMin = ranges.boxes[2];
    s.denominatorMax = std::int16_t(ranges.boxes[3]);
    s.questionCount = std::int16_t(kind.activity->defaultCount);
    return s;
}

} // namespace

class TestStoryFile : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other tests. On Linux the user's data folder follows XDG_DATA_HOME, so
    // it is pointed into the temporary folder before any test asks for a path.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("share"))));
    }

    // The delivered file holds stories of every kind and names; a file with another line end, a byte-order
    // mark, comments and a name twice reads the same way.
    void goodFilesRead()
    {
        const StoryFileResult delivered = readStories(deliveredStories());
        QVERIFY2(delivered.book, qPrintable(delivered.error));
        for (const StoryKind kind : {StoryKind::Add, StoryKind::Subtract, StoryKind::Multiply,
                                     StoryKind::Divide, StoryKind::FractionOf})
            QVERIFY(delivered.book->storiesOf(kind).size() >= 4);
        QVERIFY(delivered.book->names.size() >= 20);

        // The lines are ended with \n first and turned into \r\n together, so the comment and the
        // blank line get the new line end as well.
        QByteArray dressed = "\xEF\xBB\xBF# my stories\n\n" + Good;
        dressed.replace("\n", "\r\n");
        // Added after the replacement because it has its own \r\n, which would otherwise become
        // \r\r\n. It is a second names line with blanks around its parts: Leo joins the names of
        // the first line, and the repeated Maya is dropped, which leaves Maya, Sam, Leo in order
        // of first appearance.
        dressed += "   names |  Maya ,Leo  \r\n";
        const StoryFileResult result = readStories(dressed);
        QVERIFY2(result.book, qPrintable(result.error));
        QCOMPARE(result.book->names, (QStringList{"Maya", "Sam", "Leo"}));
        QCOMPARE(result.book->stories.size(), 2);
        const Story &add = result.book->stories[0];
        QCOMPARE(add.kind, StoryKind::Add);
        QCOMPARE(add.unit.one, QStringLiteral("cup"));
        QCOMPARE(add.unit.many, QStringLiteral("cups"));
        QCOMPARE(add.unit.partOfOne, QStringLiteral("of a cup"));
        QCOMPARE(add.line, 4);
        // An "of" story gives two words of unit, so the third stays empty.
        QCOMPARE(result.book->stories[1].unit.partOfOne, QString());
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        const QByteArray names = "names | Maya, Sam\n";
        // The bytes FF and FE occur nowhere in UTF-8, so the file fails as text before its lines
        // matter.
        QTest::newRow("not text") << QByteArray("names | Ma\xff\xfeya\n") << "not plain text";
        QTest::newRow("no bar") << names + "add the two\n"
                                << "line 2: a line starts with its kind";
        QTest::newRow("unknown kind") << names + "sum | cup, cups, of a cup | {a} {b}\n"
                                      << "line 2: \"sum\" is no kind";
        QTest::newRow("two parts") << names + "add | {a} and {b}\n"
                                   << "three parts";
        QTest::newRow("two words of unit for add") << names + "add | cup, cups | {a} and {b}\n"
                                                   << "three words";
        // Splitting at the commas gives three parts here, but the middle one is blank; it is
        // refused with the same message as a missing word.
        QTest::newRow("empty word of unit") << names + "add | cup, , of a cup | {a} and {b}\n"
                                            << "three words";
        QTest::newRow("three words of unit for of")
            << names + "of | apple, apples, of an apple | {a} of {whole}\n"
            << "two words";
        QTest::newRow("no {b}") << names + "add | cup, cups, of a cup | {a} and more\n"
                                << "must hold {b} once, and holds it 0 times";
        QTest::newRow("{a} twice") << names + "add | cup, cups, of a cup | {a}, {a} and {b}\n"
                                   << "must hold {a} once, and holds it 2 times";
        QTest::newRow("{whole} in add") << names + "add | cup, cups, of a cup | {a}, {b} of {whole}\n"
                                        << "only an \"of\" story has a {whole}";
        QTest::newRow("{b} in of") << names + "of | apple, apples | {a} and {b} of {whole}\n"
                                   << "no {b}";
        QTest::newRow("unknown place") << names + "add | cup, cups, of a cup | {a}, {b} and {c}\n"
                                       << "{c} is no place";
        QTest::newRow("open brace") << names + "add | cup, cups, of a cup | {a}, {b} and {name\n"
                                    << "a { has no }";
        QTest::newRow("underscore") << names + "add | cup, cups, of a cup | {a} and {b} or ___\n"
                                    << "may not hold a _";
        QTest::newRow("no text") << names + "add | cup, cups, of a cup |   \n"
                                 << "no text";
        // The text is 308 characters: 8 for the two places with their blanks, and 300 letters.
        QTest::newRow("too long") << names + "add | cup, cups, of a cup | {a} {b} " + QByteArray(300, 'x') +
                                         "\n"
                                  << "characters long";
        // The text itself is only 175 characters, but it holds {name} 24 times. With a name of 20
        // letters and a blank for each, that is 504 characters on the sheet, so the lines have to
        // be reckoned with the names filled in.
        QTest::newRow("too many lines with long names")
            << QByteArray("names | Bartholomew-Maximili\nadd | cup, cups, of a cup | {a} {b}") +
                   QByteArray(" {name} {name} {name}").repeated(8) + "\n"
            << "line 2: the story takes more than 6 lines";
        QTest::newRow("empty name") << "names | Maya, , Sam\n" + Good << "line 1: a name is missing";
        QTest::newRow("long name") << "names | Maya, Bartholomew Maximilian Jones\n" + Good << "is no name";
        QTest::newRow("names with two bars") << "names | Maya | Sam\n" + Good << "a names line is";
        QTest::newRow("no stories") << names + "# none yet\n"
                                    << "holds no story";
        // Everything up to the first line end is cut off, which leaves the two stories without
        // their names.
        QTest::newRow("no names") << Good.mid(Good.indexOf('\n') + 1) << "holds no names line";
        QTest::newRow("a second person and one name")
            << QByteArray("names | Maya\nadd | cup, cups, of a cup | {name} and {other} had {a} and {b}.\n")
            << "only one name";
        QTest::newRow("the line counted after comments")
            << "# one\n# two\n\n" + Good + "divide | bag, bags | {a} in bags of {b}\n"
            << "line 7: the unit";
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        const StoryFileResult result = readStories(bytes);
        QVERIFY(!result.book);
        QVERIFY2(result.error.contains(says), qPrintable(result.error));
    }

    // The program folder's file is the one read; a copy where the settings file lives comes first; without
    // either the delivered stories stand in. A damaged file is named, with its line, by the activity's
    // check, which is what the wizard and the batch tool show.
    void theFileIsFoundWhereTheTeacherKeepsIt()
    {
        // The steps build on each other: no file at all, then one in the program folder, then a
        // second one beside the settings. The first two files exist together from then on, so the
        // later checks show which one wins.
        QTemporaryDir program;
        setProgramFolder(program.path(), FolderAccess::ReadOnly);
        const QString own = QDir(settingsFolder()).filePath(QStringLiteral("stories.txt"));
        // QFile creates a file but not the folders above it, so write() needs the settings folder
        // to be there.
        QVERIFY(QDir().mkpath(settingsFolder()));
        QFile::remove(own);

        // An empty path means that no file was found, and loading succeeds all the same. The
        // number of stories is compared with the built-in file to show where they came from.
        QCOMPARE(storyFilePath(), QString());
        StoryFileResult result = loadStories();
        QVERIFY2(result.book, qPrintable(result.error));
        QCOMPARE(result.book->stories.size(), readStories(deliveredStories()).book->stories.size());

        const QString shipped = QDir(program.path()).filePath(QStringLiteral("stories.txt"));
        write(shipped, Good);
        QCOMPARE(storyFilePath(), shipped);
        result = loadStories();
        QVERIFY2(result.book, qPrintable(result.error));
        QCOMPARE(result.book->stories.size(), 2);

        // This file differs from the shipped one in its names and has three stories instead of
        // two, so a mix-up of the two would show in either check.
        write(own,
              "names | Zoe\n" + Good.mid(Good.indexOf('\n') + 1) + "of | pear, pears | {a} of {whole}\n");
        QCOMPARE(storyFilePath(), own);
        result = loadStories();
        QVERIFY2(result.book, qPrintable(result.error));
        QCOMPARE(result.book->names, QStringList{"Zoe"});
        QCOMPARE(result.book->stories.size(), 3);

        write(own, Good + "add | cup | {a} {b}\n");
        ActivitySettings s = wordProblemSettings();
        std::optional<QString> problem = checkFeasibility(s);
        QVERIFY(problem);
        // The message shows the path with the separators of the system, so the expected path is
        // converted before the search.
        QVERIFY2(problem->contains(QDir::toNativeSeparators(own)) &&
                     problem->contains(QLatin1String("line 4")),
                 qPrintable(*problem));

        // A folder in the file's place cannot be read; it is not taken for "no file".
        QFile::remove(own);
        // The file had to go first, since a folder cannot be made under a name already taken.
        QVERIFY(QDir().mkdir(own));
        problem = checkFeasibility(s);
        QVERIFY2(problem && problem->contains(QLatin1String("cannot be read")),
                 qPrintable(problem.value_or("")));
        // With the folder gone, the shipped file is the one found again. It has stories for adding
        // and for a fraction of a quantity, and subtracting is the first of the missing kinds to
        // be named.
        QDir().rmdir(own);

        // The small file has no stories for three of the kinds the activity starts with.
        problem = checkFeasibility(s);
        QVERIFY2(problem && problem->contains(QLatin1String("no stories for subtracting")),
                 qPrintable(problem.value_or("")));
        // The temporary program folder is deleted when this function returns, so the setting must
        // not go on pointing to it.
        setProgramFolder({});
    }

private:
    // A member, so that the folder lasts as long as the test object and is removed with it.
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestStoryFile)
#include "tst_storyfile.moc"
