// New Version: a new worksheet and key in the same window, from the settings the shown one was made with.

#include "WorksheetFixture.h"

#include "generation/Activities.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolButton>

#include <optional>

Q_DECLARE_METATYPE(tw::ActivitySettings)
Q_DECLARE_METATYPE(tw::Dialogs::Answer)

using namespace tw;

namespace {

// The worksheet in two parts: what every version shares (blanks, heading, directions) and the problems.
struct SheetParts {
    QStringList fixed;
    QStringList problems;
};

SheetParts partsOf(const RichTextDocument &quiz)
{
    const QStringList lines = quiz.text().split(QStringLiteral("\r\n"));
    qsizetype directions = 0;
    while (directions < lines.size() && !lines[directions].startsWith(QLatin1String("Directions:")))
        ++directions;
    return {lines.mid(0, directions + 1), lines.mid(directions + 1)};
}

// The problem numbers as they stand on the sheet: "1)", "2)", ...
int labelCount(const QStringList &problemLines)
{
    static const QRegularExpression label(QStringLiteral("(^|\\s)\\d+\\)"));
    int count = 0;
    for (const QString &line : problemLines)
        for (auto it = label.globalMatch(line); it.hasNext(); it.next())
            ++count;
    return count;
}

int pictureCount(const RichTextDocument &document)
{
    int pictures = 0;
    for (QTextBlock block = document.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures += int(it.fragment().length());
    return pictures;
}

// The answer key's form: whether it shows working (indented lines), columns (tabs) and a page break.
QString keyForm(const RichTextDocument &key)
{
    bool working = false;
    bool pageBreak = false;
    for (QTextBlock block = key.document()->begin(); block.isValid(); block = block.next()) {
        working = working || block.blockFormat().leftMargin() > 0;
        pageBreak =
            pageBreak || (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    }
    return QStringLiteral("working %1, columns %2, page break %3")
        .arg(working)
        .arg(key.text().contains(u'\t'))
        .arg(pageBreak);
}

QString answerKeyHeader(const RichTextDocument &key)
{
    return key.text().split(QStringLiteral("\r\n")).mid(0, 3).join(u'|');
}

} // namespace

class TestNewVersion : public QObject {
    Q_OBJECT

private:
    std::optional<WorksheetFixture> f;

    // A worksheet made the way the wait screen makes it, from `settings`.
    QuizForm *generate(const ActivitySettings &settings)
    {
        activitySettings() = settings;
        MemoryClipboard clipboard;
        MakeQuizForm::start({11, &clipboard});
        return QTest::qWaitFor([] { return f_form() && f_form()->isVisible(); }, 5000) ? f_form() : nullptr;
    }
    static QuizForm *f_form() { return WorksheetFixture::form(); }

    static ActivitySettings gcfSettings()
    {
        ActivitySettings s;
        s.startPass(ActivityType::GreatestCommonFactor);
        s.numeratorMin = 2;
        s.numeratorMax = 60;
        s.denominatorMin = 1;
        s.denominatorMax = 100;
        s.questionCount = 12;
        s.heading = QStringLiteral("Factors for Friday");
        s.blankClass = s.blankPeriod = true;
        return s;
    }

private slots:
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    // Every setting stays: the blanks, the heading and its clip art, the directions, the number of problems
    // and the answer key's header and form; the problems are drawn afresh. Fraction operations with both
    // operations show that the generator's writing of the drawn operation into its settings does not stick.
    void keepsEverySettingWithNewProblems_data()
    {
        QTest::addColumn<ActivitySettings>("settings");
        QTest::addColumn<bool>("clipart");
        QTest::addColumn<QStringList>("operators"); // each appears in the new version's problems

        QTest::newRow("gcf, class and period blanks, clip art") << gcfSettings() << true << QStringList{};

        ActivitySettings both;
        both.startPass(ActivityType::FractionOperations, QStringLiteral("Add"));
        both.operation = BothOperations;
        both.enabledOperations = {false, true, true};
        both.bothOperations = true;
        both.sameDenominators = true;
        both.includeWholeNumbers = true;
        both.numeratorMin = 1;
        both.numeratorMax = 10;
        both.denominatorMin = 2;
        both.denominatorMax = 10;
        both.questionCount = 30;
        both.heading = defaultHeading(both);
        both.blankName = true;
        QTest::newRow("adding and subtracting mixed numbers") << both << false << QStringList{"+", "-"};

        ActivitySettings reducing;
        reducing.startPass(ActivityType::ReducingFractions);
        reducing.numeratorMin = 1;
        reducing.numeratorMax = 100;
        reducing.denominatorMin = 1;
        reducing.denominatorMax = 100;
        reducing.includeImproper = true;
        reducing.questionCount = 9;
        reducing.heading = QString(); // an empty heading stays empty
        reducing.blankDate = true;
        workedKeyChoice().setIn(reducing, 1);
        compactKeyChoice().setIn(reducing, 1);
        QTest::newRow("reducing, empty heading, compact and worked key")
            << reducing << false << QStringList{"="};

        // An activity's own choices stay too: percents only, a blank with its sign in every problem.
        ActivitySettings percents;
        percents.startPass(activityNamed(u"decimals")->type);
        percents.choices = {{QStringLiteral("notation"), 2}, {QStringLiteral("conversionWay"), 1}};
        percents.numeratorMin = 1;
        percents.numeratorMax = 100;
        percents.denominatorMin = 2;
        percents.denominatorMax = 21;
        percents.questionCount = 12;
        percents.heading = defaultHeading(percents);
        QTest::newRow("fractions to percents") << percents << false << QStringList{"______ %"};

        // Stories of a fraction of a quantity only, from the stories that come with the program.
        ActivitySettings stories;
        stories.startPass(activityNamed(u"word-problems")->type);
        for (const char *kind : {"storiesAdd", "storiesSubtract", "storiesMultiply", "storiesDivide"})
            stories.choices.insert(QLatin1String(kind), 0);
        stories.numeratorMin = 1;
        stories.numeratorMax = 10;
        stories.denominatorMin = 2;
        stories.denominatorMax = 13;
        stories.questionCount = 6;
        stories.heading = defaultHeading(stories);
        QTest::newRow("word problems of a fraction of a quantity")
            << stories << false << QStringList{"How many"};
    }

    void keepsEverySettingWithNewProblems()
    {
        QFETCH(ActivitySettings, settings);
        QFETCH(bool, clipart);
        QFETCH(QStringList, operators);
        if (clipart) {
            appSettings().autoClipartEnabled = true;
            appSettings().autoClipartPath = f->path(QStringLiteral("images/pic1.jpg"));
        }
        QuizForm *form = generate(settings);
        QVERIFY(form);
        const SheetParts before = partsOf(form->quizBox());
        const QString keyBefore = form->answerBox().text();
        const QString formBefore = keyForm(form->answerBox());
        const int pictures = pictureCount(form->quizBox());
        QCOMPARE(pictures, clipart ? 2 : 0);
        // The teacher's clipboard is no carrier for the new version's clip art.
        QGuiApplication::clipboard()->setText(QStringLiteral("the teacher's own"));
        // What the main menu or another pass does meanwhile does not change what this sheet is made of.
        activitySettings().startPass(ActivityType::FractionStrips);
        appSettings() = {};
        f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);

        f->trigger(QStringLiteral("NewVersion"));

        const SheetParts after = partsOf(form->quizBox());
        QCOMPARE(after.fixed, before.fixed);
        QCOMPARE(labelCount(after.problems), int(settings.questionCount));
        QVERIFY2(after.problems != before.problems, "the problems are drawn afresh");
        for (const QString &op : operators)
            QVERIFY2(after.problems.join(u'\n').contains(op), qPrintable(op));
        QCOMPARE(pictureCount(form->quizBox()), pictures);
        QCOMPARE(answerKeyHeader(form->answerBox()), settings.heading + "|Answer Key|");
        QVERIFY(form->answerBox().text() != keyBefore);
        QCOMPARE(keyForm(form->answerBox()), formBefore);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the teacher's own"));
        // Both documents are shown from their start, and a second version is as good as the first.
        QCOMPARE(form->quizBox().selectionStart(), 0);
        QCOMPARE(f->quizView()->document(), form->quizBox().document());
        QCOMPARE(f->quizView()->textCursor().position(), 0);
        QCOMPARE(f->answerView()->document(), form->answerBox().document());
        form->makeNewVersion();
        QCOMPARE(partsOf(form->quizBox()).fixed, before.fixed);
        QVERIFY(f->dialogs.messages().size() <= 2); // only the save questions, no short-sheet message
        for (const auto &message : f->dialogs.messages())
            QCOMPARE(message.buttons, Dialogs::Buttons::SaveDontSaveCancel);
    }

    // Unsaved work goes through the save question: Cancel keeps the sheet, Don't Save lets it go, Save
    // saves it first; a cancelled save dialog keeps it too.
    void asksAboutUnsavedWork_data()
    {
        QTest::addColumn<Dialogs::Answer>("answer");
        QTest::addColumn<bool>("saveDialogChoosesAFile");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("cancel") << Dialogs::Answer::Cancel << false << false;
        QTest::newRow("don't save") << Dialogs::Answer::DontSave << false << true;
        QTest::newRow("save") << Dialogs::Answer::Save << true << true;
        QTest::newRow("save, dialog cancelled") << Dialogs::Answer::Save << false << false;
    }

    void asksAboutUnsavedWork()
    {
        QFETCH(Dialogs::Answer, answer);
        QFETCH(bool, saveDialogChoosesAFile);
        QFETCH(bool, replaced);
        QuizForm *form = generate(gcfSettings());
        QVERIFY(form);
        const QString before = form->quizBox().text();
        const QString saved = f->path(QStringLiteral("first.rtf"));
        f->dialogs.answerNextMessage(answer);
        f->dialogs.answerNextFile(saveDialogChoosesAFile ? std::optional(saved) : std::nullopt);

        form->makeNewVersion();

        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("Do you want to save the changes to this worksheet?"));
        QCOMPARE(form->quizBox().text() != before, replaced);
        QCOMPARE(QFileInfo::exists(saved), saveDialogChoosesAFile);
        QCOMPARE(QFileInfo::exists(f->path(QStringLiteral("first(Answer Key).rtf"))), saveDialogChoosesAFile);
        if (saveDialogChoosesAFile) {
            RichTextDocument written(RichTextDocument::WorksheetBase);
            QVERIFY(written.loadRtf(saved));
            QCOMPARE(written.text(), before);
        }
        QCOMPARE(form->hasUnsavedWork(), true); // the new version, or the old one not saved
    }

    // The new version is in no file: nothing asks before it when the last one was saved; Save suggests
    // the heading again in the folder of the last file and writes the sheet and its key there, while the
    // earlier files stay as they were.
    void theNewVersionIsANewFile()
    {
        QuizForm *form = generate(gcfSettings());
        QVERIFY(form);
        const QString first = f->path(QStringLiteral("week1.rtf"));
        f->dialogs.answerNextFile(first);
        f->trigger(QStringLiteral("SA"));
        QVERIFY(!form->hasUnsavedWork());
        const QByteArray firstBytes = f->readFile(QStringLiteral("week1.rtf"));

        f->dialogs.clear();
        f->trigger(QStringLiteral("NewVersion"));
        QVERIFY(f->dialogs.requests().isEmpty()); // nothing unsaved to ask about
        QVERIFY(form->hasUnsavedWork());
        QVERIFY(form->isWindowModified());
        QCOMPARE(form->windowTitle(), QStringLiteral("Factors for Friday[*] \u2013 Tallyworks"));
        QVERIFY(form->fileName().isEmpty());
        QVERIFY(f->find(QStringLiteral("AnswersButton"))->isEnabled());

        const QString second = f->path(QStringLiteral("week2.rtf"));
        f->dialogs.answerNextFile(second);
        f->trigger(QStringLiteral("SA"));
        const auto requests = f->dialogs.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].file.fileName, QStringLiteral("Factors for Friday.rtf"));
        QCOMPARE(QFileInfo(requests[0].file.directory).canonicalFilePath(),
                 QFileInfo(f->folder.path()).canonicalFilePath());
        QCOMPARE(f->readFile(QStringLiteral("week1.rtf")), firstBytes);
        RichTextDocument key(RichTextDocument::AnswerKeyBase);
        QVERIFY(key.loadRtf(f->path(QStringLiteral("week2(Answer Key).rtf"))));
        QCOMPARE(key.text(), form->answerBox().text());
        QVERIFY(!form->hasUnsavedWork());
    }

    // Ctrl+N makes the new version, from either view; the view stays.
    void controlNFromTheAnswerView()
    {
        QuizForm *form = generate(gcfSettings());
        QVERIFY(form);
        f->toggle()->trigger();
        const QString keyBefore = form->answerBox().text();
        f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(form->answerBox().text() != keyBefore);
        QVERIFY(f->answerView()->isVisible());
        QVERIFY(f->toggle()->isChecked());
    }

    // A worksheet opened from a file does not carry its settings: New Version is greyed, and the tooltip
    // says why, whether the file was opened from the main menu or in a window that had made a sheet.
    void notForAnOpenedFile_data()
    {
        QTest::addColumn<bool>("openedFromMainMenu");
        QTest::newRow("from the main menu") << true;
        QTest::newRow("File > Open in a generated sheet's window") << false;
    }

    void notForAnOpenedFile()
    {
        QFETCH(bool, openedFromMainMenu);
        const QString file = f->writeWorksheetFile();
        QuizForm *form = nullptr;
        if (openedFromMainMenu) {
            form = f->openSaved(file);
        } else {
            form = generate(gcfSettings());
            QVERIFY(form);
            f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);
            f->dialogs.answerNextFile(file);
            f->trigger(QStringLiteral("OP"));
        }
        QVERIFY(form);
        QCOMPARE(form->fileName(), file);
        QAction *newVersion = f->find(QStringLiteral("NewVersion"));
        QVERIFY(!newVersion->isEnabled());
        QVERIFY(newVersion->toolTip().contains(QStringLiteral("opened from a file")));
        auto *button = f->find<QToolButton>(QStringLiteral("NewVersionButton"));
        QVERIFY(button && !button->isEnabled());
        QCOMPARE(button->toolTip(), newVersion->toolTip());

        f->dialogs.clear();
        const QString text = form->quizBox().text();
        form->makeNewVersion();
        QCOMPARE(form->quizBox().text(), text);
        QVERIFY(f->dialogs.requests().isEmpty());
    }

    // A sheet marked saved as soon as it is composed (the batch tool's preview of the files it wrote) is
    // still saved once the window is on the screen: showing it is no change to ask about.
    void markedSavedBeforeItIsShown()
    {
        activitySettings() = gcfSettings();
        MemoryClipboard clipboard;
        MakeQuizForm::start({3, &clipboard});
        auto *form = f_form();
        QVERIFY(form);
        form->markSaved(f->path(QStringLiteral("batch.rtf")), true);
        QTRY_VERIFY(form->isVisible());
        f->settle();
        QVERIFY(!form->hasUnsavedWork());
        QVERIFY(!form->isWindowModified());
        form->close();
        QVERIFY(f->dialogs.requests().isEmpty());
        QCOMPARE(f->quitCount, 1);
    }
};

QTEST_MAIN(TestNewVersion)
#include "tst_newversion.moc"
