#include "PdfText.h"
#include "SmallDisk.h"
#include "WorksheetFixture.h"
#include "WriteFaultScope.h"

#include "generation/WorksheetFileNames.h"
#include "generation/WorksheetPage.h"
#include "generation/WorksheetPair.h"
#include "platform/rtf/RtfWriter.h"
#include "support/ScriptedDialogs.h"
#include "worksheet/WorksheetFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <optional>

using namespace tw;

namespace {

const QString SentText = QStringLiteral("This activity has been sent to your printer.");
const QString AlsoKeyText = QStringLiteral("Also Print Answer Key?");

QByteArray contentsOfFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList messageTexts(const ScriptedDialogs &dialogs)
{
    QStringList texts;
    for (const ScriptedDialogs::Request &message : dialogs.messages())
        texts << message.text;
    return texts;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestWorksheetFiles : public QObject {
    Q_OBJECT

private:
    std::optional<WorksheetFixture> f;

    QString worksheetsFolder() const { return f->path(QStringLiteral("worksheets")); }

private slots:
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    // --- Save -------------------------------------------------------------------------------------------

    void saveWritesTheKeyBesideTheWorksheet_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("replaced"); // the older file is the one the save replaces
        QTest::newRow("with extension")
            << "Quiz.rtf"
            << "Quiz.rtf" << QStringList{"Quiz(Answer Key).rtf", "Quiz.rtf"} << true;
        QTest::newRow("capital extension")
            << "Quiz 1.RTF"
            << "Quiz 1.RTF" << QStringList{"Quiz 1(Answer Key).rtf", "Quiz 1.RTF"} << true;
        // A name typed without extension gets ".rtf", so that the Open dialog lists the sheet too; a file
        // of the name as typed is not the one chosen and stays.
        QTest::newRow("no extension")
            << "Fractions"
            << "Fractions.rtf" << QStringList{"Fractions", "Fractions(Answer Key).rtf", "Fractions.rtf"}
            << false;
        QTest::newRow("other extension")
            << "week3.doc"
            << "week3.doc" << QStringList{"week3.doc", "week3.doc(Answer Key).rtf"} << true;
    }

    void saveWritesTheKeyBesideTheWorksheet()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, sheet);
        QFETCH(QStringList, written);
        QFETCH(bool, replaced);
        QuizForm *form = f->generate();
        QVERIFY(form);
        QDir(f->folder.path()).mkdir(QStringLiteral("out"));
        const QString folder = f->path(QStringLiteral("out"));
        f->writeFile(QStringLiteral("out/") + chosen, "an older file, replaced after a question");
        f->dialogs.answerNextFile(folder + '/' + chosen);
        f->dialogs.answerNextMessage(Dialogs::Answer::Yes);

        f->trigger(QStringLiteral("SA"));
        QCOMPARE(filesIn(folder), written);
        const auto request = f->dialogs.requests().first();
        QCOMPARE(request.kind, ScriptedDialogs::Kind::SaveFile);
        QCOMPARE(request.title, QStringLiteral("Save Worksheet"));
        QCOMPARE(request.file.filter, QStringLiteral("Worksheets (*.rtf)|*.rtf"));
        QCOMPARE(request.file.defaultSuffix, QStringLiteral("rtf"));
        // The program asks about replacing, itself, naming the file: the dialog does not.
        QVERIFY(!request.file.askBeforeReplacing);
        const QStringList asked = replaced
                                      ? QStringList{QStringLiteral("%1/%2 already exists.\n\nDo you want to "
                                                                   "replace it?")
                                                        .arg(folder, chosen)}
                                      : QStringList{};
        QCOMPARE(messageTexts(f->dialogs), asked);

        // What was saved is the window's documents, as the writer writes them.
        QFile saved(folder + '/' + sheet);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("Factor Practice"));
        // The window is named after its file now.
        QCOMPARE(form->windowTitle(), QStringLiteral("%1[*] \u2013 Tallyworks").arg(sheet));
        QVERIFY(savedWorksheetPath().isEmpty());
        QCOMPARE(form->fileName(), folder + '/' + sheet);
        QVERIFY(!form->hasUnsavedWork());
    }

    // A typed name that is a device is that device, refused with the reason, never a new file beside it.
    void deviceTypedIsNotExtended_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::newRow("Save")
            << "SA"
            << "The worksheet could not be saved as\n/dev/full\n\nIt is a device, not a file.";
        QTest::newRow("Save as PDF")
            << "SavePdf"
            << "The PDF file could not be written:\n/dev/full\n\nIt is a device, not a file.";
    }
    void deviceTypedIsNotExtended()
    {
        QFETCH(QString, item);
        QFETCH(QString, message);
        QVERIFY(f->generate());
        f->dialogs.answerNextFile(QStringLiteral("/dev/full"));
        f->trigger(item);
        QCOMPARE(f->dialogs.messages().size(), 1);
        QCOMPARE(f->dialogs.messages()[0].text, message);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/dev/full.rtf")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/dev/full.pdf")));
    }

    void saveCancelledWritesNothing()
    {
        QVERIFY(f->generate());
        f->trigger(QStringLiteral("SA"));
        QCOMPARE(f->dialogs.requests().size(), 1);
        QVERIFY(filesIn(f->folder.path()).isEmpty());
    }

    void saveFailureIsReported_data()
    {
        QTest::addColumn<bool>("keyFails");
        QTest::newRow("worksheet") << false;
        QTest::newRow("answer key") << true;
    }

    // The worksheet and its key are saved together or not at all: a key that cannot be saved keeps the
    // worksheet from being saved too.
    void saveFailureIsReported()
    {
        QFETCH(bool, keyFails);
        QuizForm *form = f->generate();
        QVERIFY(form);
        QString chosen = f->path(QStringLiteral("no such folder/Quiz.rtf"));
        if (keyFails) {
            chosen = f->path(QStringLiteral("Quiz.rtf"));
            QVERIFY(QDir(f->folder.path()).mkdir(QStringLiteral("Quiz(Answer Key).rtf")));
        }
        f->dialogs.answerNextFile(chosen);
        f->trigger(QStringLiteral("SA"));
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QStringLiteral("Tallyworks"));
        QCOMPARE(messages[0].text,
                 keyFails
                     ? QStringLiteral("The worksheet has not been saved, because its answer key could not be "
                                      "saved as\n%1\n\nIt is a folder, not a file.")
                           .arg(f->path(QStringLiteral("Quiz(Answer Key).rtf")))
                     : QStringLiteral("The worksheet could not be saved as\n%1\n\nNo such file or directory.")
                           .arg(chosen));
        QVERIFY(!QFileInfo::exists(chosen));
        QVERIFY(form->hasUnsavedWork());
    }

    // Saving over a worksheet and its key: the question names every file the save replaces. A worksheet
    // that has no key (a QuickWord copy opened again) takes the old key away with it, so that reopening
    // it, or printing it, never brings the key of another worksheet; No goes back to the dialog.
    void replacingAPairNamesBothFiles_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<bool>("markedKey"); // the old key carries its worksheet's identity (saved since)
        QTest::addColumn<int>("answer");
        for (const bool withKey : {true, false})
            for (const bool marked : {true, false})
                for (const auto answer : {Dialogs::Answer::Yes, Dialogs::Answer::No})
                    QTest::addRow("%s, %s key, %s", withKey ? "sheet with key" : "sheet without key",
                                  marked ? "marked" : "older", answer == Dialogs::Answer::Yes ? "Yes" : "No")
                        << withKey << marked << int(answer);
    }
    void replacingAPairNamesBothFiles()
    {
        QFETCH(bool, withKey);
        QFETCH(bool, markedKey);
        QFETCH(int, answer);
        const QString sheet = f->path(QStringLiteral("unit5.rtf"));
        const QString key = f->path(QStringLiteral("unit5(Answer Key).rtf"));
        RichTextDocument oldSheet(RichTextDocument::WorksheetBase);
        oldSheet.insertText(u"Adding fractions");
        RichTextDocument oldKey(RichTextDocument::AnswerKeyBase);
        oldKey.insertText(u"Adding answers");
        if (markedKey) {
            QVERIFY(saveWorksheetPair(oldSheet, oldKey, sheet, key).ok);
        } else {
            QVERIFY(oldSheet.saveRtf(sheet));
            QVERIFY(oldKey.saveRtf(key));
        }
        const QByteArray sheetBefore = f->readFile(QStringLiteral("unit5.rtf"));
        const QByteArray keyBefore = f->readFile(QStringLiteral("unit5(Answer Key).rtf"));

        QuizForm *form =
            withKey ? f->generate() : f->openSaved(f->writeWorksheetFile(QStringLiteral("copy.rtf")));
        QVERIFY(form);
        f->settle();
        f->dialogs.clear();
        f->dialogs.answerNextFile(sheet);
        f->dialogs.answerNextMessage(Dialogs::Answer(answer));
        f->trigger(QStringLiteral("SaveAs"));

        const QList<ScriptedDialogs::Request> requests = f->dialogs.requests();
        QVERIFY(requests.size() >= 2);
        QCOMPARE(requests[1].kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(requests[1].title, QStringLiteral("Replace Files?"));
        QCOMPARE(requests[1].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(requests[1].text,
                 QStringLiteral("These files already exist:\n%1\n%2%3\n\nDo you want to replace them?")
                     .arg(sheet, key,
                          withKey ? QString()
                                  : QStringLiteral("\n\nThis worksheet has no answer key, so the answer key "
                                                   "saved under its name before is removed: it belongs to "
                                                   "another worksheet.")));
        if (answer == int(Dialogs::Answer::No)) {
            // Back to the dialog, at the name chosen; cancelled there, nothing has changed.
            QCOMPARE(requests.size(), 3);
            QCOMPARE(requests[2].kind, ScriptedDialogs::Kind::SaveFile);
            QCOMPARE(requests[2].file.fileName, QStringLiteral("unit5.rtf"));
            QCOMPARE(f->readFile(QStringLiteral("unit5.rtf")), sheetBefore);
            QCOMPARE(f->readFile(QStringLiteral("unit5(Answer Key).rtf")), keyBefore);
            QVERIFY(form->hasUnsavedWork() == withKey);
            return;
        }
        QCOMPARE(requests.size(), 2);
        QVERIFY(!form->hasUnsavedWork());
        QCOMPARE(QFileInfo::exists(key), withKey);

        // Opened again, the worksheet comes with its own key or none, and nothing is said about another's.
        f->dialogs.clear();
        QuizForm *again = f->openSaved(sheet);
        QVERIFY(again);
        f->settle();
        QVERIFY(f->dialogs.messages().isEmpty());
        QCOMPARE(again->answersAvailable(), withKey);
        if (withKey)
            QVERIFY(again->answerBox().text().contains(QStringLiteral("Answer Key")));
        else
            QVERIFY(again->quizBox().text().startsWith(QStringLiteral("Saved sheet")));
    }

    // A worksheet without a key saved back into its own file, beside which stands the key of another
    // worksheet (one it was not shown with): the save asks before it takes that key away; No keeps both
    // files as they were.
    void savingIntoItsOwnFileAsksAboutAKeyOfAnother_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(Dialogs::Answer::Yes);
        QTest::newRow("No") << int(Dialogs::Answer::No);
    }
    void savingIntoItsOwnFileAsksAboutAKeyOfAnother()
    {
        QFETCH(int, answer);
        const QString sheet = f->path(QStringLiteral("week2.rtf"));
        const QString key = f->path(QStringLiteral("week2(Answer Key).rtf"));
        RichTextDocument other(RichTextDocument::WorksheetBase);
        other.insertText(u"Another worksheet");
        RichTextDocument otherKey(RichTextDocument::AnswerKeyBase);
        otherKey.insertText(u"Its answers");
        QVERIFY(saveWorksheetPair(other, otherKey, sheet, key).ok);
        // The worksheet changed since (in a word processor): the key beside it is another's.
        f->writeFile(QStringLiteral("week2.rtf"), "{\\rtf1 This worksheet\\par}");
        const QByteArray keyBefore = f->readFile(QStringLiteral("week2(Answer Key).rtf"));
        QuizForm *form = f->openSaved(sheet);
        QVERIFY(form && !form->answersAvailable());
        f->settle();
        f->dialogs.clear();
        form->quizBox().insertText(u"An edit. ");

        f->dialogs.answerNextMessage(Dialogs::Answer(answer));
        f->trigger(QStringLiteral("SA"));
        const QList<ScriptedDialogs::Request> requests = f->dialogs.requests();
        QCOMPARE(requests.size(), 1); // no dialog: the worksheet has its file
        QCOMPARE(requests[0].title, QStringLiteral("Replace Files?"));
        QCOMPARE(
            requests[0].text,
            QStringLiteral("%1 already exists.\n\nThis worksheet has no answer key, so the answer key saved "
                           "under its name before is removed: it belongs to another worksheet.\n\nDo you "
                           "want to replace it?")
                .arg(key));
        const bool yes = answer == int(Dialogs::Answer::Yes);
        QCOMPARE(QFileInfo::exists(key), !yes);
        if (!yes)
            QCOMPARE(f->readFile(QStringLiteral("week2(Answer Key).rtf")), keyBefore);
        QCOMPARE(f->readFile(QStringLiteral("week2.rtf")).contains("An edit."), yes);
        QCOMPARE(form->hasUnsavedWork(), !yes);
    }

    // A full disk or a failing device while saving: the teacher is told why, the older file is kept whole,
    // and the work still counts as unsaved.
    void saveWriteFaultIsReported_data() { addWriteFaultRows(); }

    void saveWriteFaultIsReported()
    {
        QFETCH(WriteFaults, faults);
        QFETCH(QString, reason);
        QuizForm *form = f->generate();
        QVERIFY(form);
        f->writeFile(QStringLiteral("Quiz.rtf"), "{\\rtf1 last week's quiz}");
        f->dialogs.answerNextFile(f->path(QStringLiteral("Quiz.rtf")));
        f->dialogs.answerNextMessage(Dialogs::Answer::Yes); // replace it
        {
            const WriteFaultScope scope(faults);
            f->trigger(QStringLiteral("SA"));
        }
        auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.takeFirst().title, QStringLiteral("Replace Files?"));
        QCOMPARE(messages[0].text,
                 QStringLiteral("The worksheet could not be saved as\n%1\n\n%2")
                     .arg(QDir::toNativeSeparators(f->path(QStringLiteral("Quiz.rtf"))), reason));
        QCOMPARE(f->readFile(QStringLiteral("Quiz.rtf")), QByteArray("{\\rtf1 last week's quiz}"));
        QCOMPARE(QDir(f->folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quiz.rtf"});
        QVERIFY(form->hasUnsavedWork());
    }

    // The real thing where the machine allows mounting: the window's writers on a full disk. Each tells
    // the teacher, keeps the older file whole and leaves no temporary file.
    void fullDisk_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("Save") << "SA"
                              << "old.rtf"
                              << "The worksheet could not be saved as";
        QTest::newRow("Save as PDF") << "SavePdf"
                                     << "old.pdf"
                                     << "The PDF file could not be written:";
        QTest::newRow("QuickWord") << "QuickWordButton"
                                   << "worksheets/Factor Practice.rtf"
                                   << "The worksheet could not be saved for your word processor as";
    }

    void fullDisk()
    {
        QFETCH(QString, item);
        QFETCH(QString, file);
        QFETCH(QString, messageStart);
        const SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP("cannot mount a tmpfs here (needs root outside a locked-down container)");
        QVERIFY(f->generate());
        // The program folder's worksheets folder is on the full disk too, for the hand-off.
        setProgramFolder(disk.path());
        QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("worksheets")));
        const QString target = disk.filePath(file);
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the older file");
        }
        QVERIFY(disk.fill());
        const QStringList before = entriesIn(disk.path());
        f->dialogs.answerNextFile(target);
        f->dialogs.answerNextMessage(Dialogs::Answer::Yes); // replace it (the hand-off asks nothing)

        f->trigger(item);
        auto messages = f->dialogs.messages();
        if (item != QLatin1String("QuickWordButton"))
            QCOMPARE(messages.takeFirst().title, QStringLiteral("Replace Files?"));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.startsWith(messageStart), qPrintable(messages[0].text));
        QVERIFY2(messages[0].text.endsWith(QStringLiteral("No space left on device.")),
                 qPrintable(messages[0].text));
        QCOMPARE(contentsOfFile(target), QByteArray("the older file"));
        QCOMPARE(entriesIn(disk.path()), before);
        QCOMPARE(entriesIn(disk.filePath(QStringLiteral("worksheets"))),
                 file.startsWith(QLatin1String("worksheets")) ? QStringList{"Factor Practice.rtf"}
                                                              : QStringList{});
        setProgramFolder(f->folder.path());
    }

    // --- Open -------------------------------------------------------------------------------------------

    void openFromTheAnswerViewShowsTheFileInLoadedMode()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        const QString file = f->writeWorksheetFile();
        f->toggle()->trigger();
        QVERIFY(form->isAnswerView());
        f->dialogs.answerNextMessage(Dialogs::Answer::DontSave); // the generated sheet and key go
        f->dialogs.answerNextFile(file);

        f->trigger(QStringLiteral("OP"));
        QCOMPARE(f->dialogs.requests().size(), 2);
        QCOMPARE(f->dialogs.requests().first().kind, ScriptedDialogs::Kind::Message);
        const auto request = f->dialogs.requests()[1];
        QCOMPARE(request.kind, ScriptedDialogs::Kind::OpenFile);
        QCOMPARE(request.title, QStringLiteral("Open a Saved Worksheet"));
        QCOMPARE(request.file.filter, QStringLiteral("Worksheets (*.rtf)|*.rtf"));
        QVERIFY(!form->isAnswerView());
        QVERIFY(f->quizView()->isVisible());
        QVERIFY(f->editMenu()->isEnabled());
        QVERIFY(!f->toggle()->isEnabled());
        QCOMPARE(form->windowTitle(), QStringLiteral("saved.rtf[*] \u2013 Tallyworks"));
        QVERIFY(!form->hasUnsavedWork());
        QCOMPARE(form->quizBox().text(), QStringLiteral("Saved sheet\r\n1)  3/4 = ___"));
        QCOMPARE(form->quizBox().selectionStart(), 1);
        QCOMPARE(f->quizView()->document(), form->quizBox().document());
        QCOMPARE(f->quizView()->textCursor().position(), 1);
        QCOMPARE(savedWorksheetPath(), file);

        // Loaded mode for good: Save As writes the worksheet alone, Print does not ask for the key.
        f->dialogs.clear();
        f->dialogs.answerNextFile(f->path(QStringLiteral("again.rtf")));
        f->trigger(QStringLiteral("SaveAs"));
        QCOMPARE(filesIn(f->folder.path()), (QStringList{"again.rtf", "saved.rtf"}));
        f->dialogs.answerNextPrint(
            Dialogs::PrintChoice{WorksheetFixture::pdfPrinter(f->path(QStringLiteral("p.pdf"))), false});
        f->trigger(QStringLiteral("PR"));
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, SentText);
    }

    void openUnreadableFileLeavesTheWindowAsItWas()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        const QString before = form->quizBox().text();
        f->writeFile(QStringLiteral("notes.rtf"), "Dear parents, ...");
        f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);
        f->dialogs.answerNextFile(f->path(QStringLiteral("notes.rtf")));
        f->trigger(QStringLiteral("OP"));
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 2); // the save question, then why the file could not be opened
        QVERIFY(messages[1].text.contains(QStringLiteral("notes.rtf")));
        QCOMPARE(form->quizBox().text(), before);
        QCOMPARE(f->quizView()->document(), form->quizBox().document()); // the view shows it again
        QVERIFY(f->toggle()->isEnabled());
        QCOMPARE(form->windowTitle(), QStringLiteral("Factor Practice[*] \u2013 Tallyworks"));
        QVERIFY(savedWorksheetPath().isEmpty());
        QVERIFY(form->hasUnsavedWork());
    }

    // A worksheet saved with its key opens with its key again, whichever of the two files is opened; a key
    // without its worksheet opens alone, as a key; a worksheet without a readable key opens alone.
    void reopenedSheetBringsItsKey_data()
    {
        QTest::addColumn<QString>("opened");  // "sheet" or "key"
        QTest::addColumn<bool>("sheetThere"); // the worksheet file lies beside the key
        // The key file: "saved", "missing", "damaged", "foreign" (saved with another worksheet, as a crash
        // between the two files or a change of the worksheet in a word processor leaves it) or "unmarked"
        // (saved before keys named their worksheet).
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("answers");  // the answer toggle is enabled
        QTest::addColumn<bool>("keyShown"); // the window opens on the answer view
        QTest::addColumn<bool>("keyAlone"); // QuizBox holds the key, as a key
        QTest::addColumn<int>("messages");
        QTest::newRow("worksheet with its key") << "sheet" << true << "saved" << true << false << false << 0;
        QTest::newRow("the key file") << "key" << true << "saved" << true << true << false << 0;
        QTest::newRow("key without its worksheet")
            << "key" << false << "saved" << false << false << true << 0;
        QTest::newRow("worksheet without a key")
            << "sheet" << true << "missing" << false << false << false << 0;
        QTest::newRow("damaged key beside it")
            << "sheet" << true << "damaged" << false << false << false << 1;
        QTest::newRow("another worksheet's key beside it")
            << "sheet" << true << "foreign" << false << false << false << 1;
        QTest::newRow("another worksheet's key, opened")
            << "key" << true << "foreign" << false << false << true << 0;
        QTest::newRow("key saved before keys named their worksheet")
            << "sheet" << true << "unmarked" << true << false << false << 0;
    }

    void reopenedSheetBringsItsKey()
    {
        QFETCH(QString, opened);
        QFETCH(bool, sheetThere);
        QFETCH(QString, key);
        QFETCH(bool, answers);
        QFETCH(bool, keyShown);
        QFETCH(bool, keyAlone);
        QFETCH(int, messages);
        const QString sheetFile = f->path(QStringLiteral("Quiz 3.rtf"));
        const QString keyFile = f->path(QStringLiteral("Quiz 3(Answer Key).rtf"));
        QuizForm *form = f->generate(12, QStringLiteral("Factor Practice"));
        QVERIFY(form);
        f->dialogs.answerNextFile(sheetFile);
        f->trigger(QStringLiteral("SA"));
        const QString sheetText = form->quizBox().text();
        const QString keyText = form->answerBox().text();
        form->quizBox().setText(QStringLiteral("something else")); // the opened files must replace it
        form->answerBox().setText(QStringLiteral("something else"));
        form->markSaved(f->path(QStringLiteral("other.rtf")), true);
        if (!sheetThere)
            QVERIFY(QFile::remove(sheetFile));
        if (key == QLatin1String("missing"))
            QVERIFY(QFile::remove(keyFile));
        if (key == QLatin1String("damaged"))
            f->writeFile(QStringLiteral("Quiz 3(Answer Key).rtf"), "Answers: 3, 5, 8");
        if (key == QLatin1String("foreign") || key == QLatin1String("unmarked")) {
            QByteArray bytes = f->readFile(QStringLiteral("Quiz 3(Answer Key).rtf"));
            const qsizetype at = bytes.indexOf("{\\*\\twsheet ");
            QVERIFY(at > 0);
            const qsizetype end = bytes.indexOf("}\n", at) + 2;
            bytes.remove(at, end - at);
            if (key == QLatin1String("foreign"))
                bytes.insert(at, "{\\*\\twsheet " + QByteArray(64, 'a') + "}\n");
            f->writeFile(QStringLiteral("Quiz 3(Answer Key).rtf"), bytes);
        }
        f->dialogs.clear();

        // Opened with File > Open in the window that made it (closing the last window would end the run).
        f->dialogs.answerNextFile(opened == QLatin1String("key") ? keyFile : sheetFile);
        f->trigger(QStringLiteral("OP"));
        QCOMPARE(f->form(), form);
        QCOMPARE(f->dialogs.messages().size(), messages);
        if (messages)
            QVERIFY(f->dialogs.messages()[0].text.contains(QStringLiteral("Quiz 3(Answer Key).rtf")));
        QCOMPARE(form->quizBox().text(), keyAlone ? keyText : sheetText);
        QCOMPARE(form->answersAvailable(), answers);
        QCOMPARE(f->toggle()->isEnabled(), answers);
        QCOMPARE(form->isAnswerView(), keyShown);
        QCOMPARE(f->answerView()->isVisible(), keyShown);
        if (answers)
            QCOMPARE(form->answerBox().text(), keyText);
        QCOMPARE(form->showsAnswerKeyAlone(), keyAlone);
        QCOMPARE(form->windowTitle(), QStringLiteral("%1[*] \u2013 Tallyworks")
                                          .arg(keyAlone ? QStringLiteral("Quiz 3(Answer Key).rtf")
                                                        : QStringLiteral("Quiz 3.rtf")));
        QCOMPARE(form->fileName(), keyAlone ? keyFile : sheetFile);
        QVERIFY(!form->hasUnsavedWork());
        QVERIFY(!f->find(QStringLiteral("NewVersion"))->isEnabled());

        // Saving under another name takes the key along exactly when there is one.
        f->dialogs.clear();
        QDir(f->folder.path()).mkdir(QStringLiteral("copy"));
        f->dialogs.answerNextFile(f->path(QStringLiteral("copy/Quiz 4.rtf")));
        f->trigger(QStringLiteral("SaveAs"));
        const QStringList copied =
            answers ? QStringList{"Quiz 4(Answer Key).rtf", "Quiz 4.rtf"} : QStringList{"Quiz 4.rtf"};
        QCOMPARE(filesIn(f->path(QStringLiteral("copy"))), copied);

        // Printing asks for the key exactly when there is one, and prints a key across the page.
        if (!havePdfToText())
            return;
        f->dialogs.clear();
        const QString printed = f->path(QStringLiteral("printed.pdf"));
        f->dialogs.answerNextPrint(Dialogs::PrintChoice{WorksheetFixture::pdfPrinter(printed), false});
        f->trigger(QStringLiteral("PR"));
        QCOMPARE(f->dialogs.messages().first().text, answers ? AlsoKeyText : SentText);
        const QList<PdfPage> pages = readPdf(printed);
        QVERIFY(!pages.isEmpty());
        QCOMPARE(pages[0].width > pages[0].height, keyAlone);
    }

    // A file that ends early opens with what it holds, and the teacher is told that it is not all.
    void openFileThatEndsEarlyShowsWhatItHolds()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        f->writeFile(QStringLiteral("notes.rtf"), "{\\rtf1 Unfinished notes\\par{\\b cut off");
        f->dialogs.answerNextMessage(Dialogs::Answer::DontSave); // the generated sheet is not kept
        f->dialogs.answerNextFile(f->path(QStringLiteral("notes.rtf")));
        f->trigger(QStringLiteral("OP"));
        QCOMPARE(form->quizBox().text(), QStringLiteral("Unfinished notes\r\ncut off"));
        QVERIFY(form->windowTitle().startsWith(QStringLiteral("notes.rtf")));
        const auto messages = f->dialogs.messages();
        QVERIFY(!messages.isEmpty());
        QVERIFY(messages.last().text.contains(QStringLiteral("notes.rtf")));
        QVERIFY(messages.last().text.contains(
            QStringLiteral("The file ends early; the part that could be read is shown.")));
        QCOMPARE(messages.last().title, QStringLiteral("Tallyworks"));
    }

    // --- Print ------------------------------------------------------------------------------------------

    void printing_data()
    {
        QTest::addColumn<bool>("fromAnswerView");
        QTest::addColumn<bool>("selectionOnly");
        QTest::addColumn<QString>("key"); // "no", "yes", or "cancel" (Yes, then the second dialog cancelled)
        QTest::addColumn<bool>("sent");
        QTest::newRow("worksheet, no key") << false << false << "no" << true;
        QTest::newRow("worksheet and key") << false << false << "yes" << true;
        QTest::newRow("selection and key") << false << true << "yes" << true;
        QTest::newRow("key dialog cancelled") << false << false << "cancel" << false;
        QTest::newRow("from the answer view") << true << false << "no" << true;
    }

    void printing()
    {
        QFETCH(bool, fromAnswerView);
        QFETCH(bool, selectionOnly);
        QFETCH(QString, key);
        QFETCH(bool, sent);
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is needed to read the printed pages");
        QuizForm *form = f->generate(12, QStringLiteral("Factor Practice"));
        QVERIFY(form);
        RichTextDocument &quiz = form->quizBox();
        // "Factor Practice" is selected; the caret position stays whatever is printed.
        const int start = int(quiz.text().indexOf(QStringLiteral("Factor"))) - 2; // two CR LF before it
        quiz.setSelectionStart(start);
        quiz.setSelectionLength(15);
        QCOMPARE(quiz.selectedText(), QStringLiteral("Factor Practice"));
        // A selection in the answer key does not matter: the key always prints whole.
        form->answerBox().setSelectionStart(0);
        form->answerBox().setSelectionLength(6);
        form->showDocumentSelections();
        if (fromAnswerView)
            f->toggle()->trigger();

        const QString sheetPdf = f->path(QStringLiteral("sheet.pdf"));
        const QString keyPdf = f->path(QStringLiteral("key.pdf"));
        f->dialogs.answerNextPrint(
            Dialogs::PrintChoice{WorksheetFixture::pdfPrinter(sheetPdf), selectionOnly});
        f->dialogs.answerNextMessage(key == QLatin1String("no") ? Dialogs::Answer::No : Dialogs::Answer::Yes);
        if (key == QLatin1String("yes"))
            f->dialogs.answerNextPrint(Dialogs::PrintChoice{WorksheetFixture::pdfPrinter(keyPdf), false});
        bool keyShownWhileChoosing = false;
        int prints = 0;
        f->dialogs.onRequest([&](const ScriptedDialogs::Request &request) {
            if (request.kind == ScriptedDialogs::Kind::Print && ++prints == 2)
                keyShownWhileChoosing = f->answerView()->isVisible() && !f->quizView()->isVisible();
        });

        f->trigger(QStringLiteral("PR"));

        // The dialogs: the worksheet's with the selection option, the question, the key's without it.
        QList<ScriptedDialogs::Request> requests = f->dialogs.requests();
        QCOMPARE(requests[0].kind, ScriptedDialogs::Kind::Print);
        QVERIFY(requests[0].print.selectionOption);
        QCOMPARE(requests[0].print.copies, 1);
        QCOMPARE(requests[1].text, AlsoKeyText);
        QCOMPARE(requests[1].title, QStringLiteral("Print Answer Key?"));
        QCOMPARE(requests[1].buttons, Dialogs::Buttons::YesNo);
        if (key != QLatin1String("no")) {
            QCOMPARE(requests[2].kind, ScriptedDialogs::Kind::Print);
            QVERIFY(!requests[2].print.selectionOption);
            QCOMPARE(requests[2].print.copies, 1);
            QVERIFY(keyShownWhileChoosing);
        }
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.last().text == SentText, sent);
        if (sent)
            QCOMPARE(messages.last().title, QStringLiteral("Activity Printed"));

        // Always back in the worksheet view.
        QVERIFY(!form->isAnswerView());
        QVERIFY(f->quizView()->isVisible());
        QVERIFY(!f->answerView()->isVisible());
        QVERIFY(f->editMenu()->isEnabled());
        QCOMPARE(f->toggle()->text(), QStringLiteral("Answers"));
        QCOMPARE(quiz.selectionStart(), start);
        QCOMPARE(quiz.selectionLength(), selectionOnly ? 15 : 0);

        // The pages: the worksheet (or only its selection) upright, the key whole and landscape.
        const QList<PdfPage> sheet = readPdf(sheetPdf);
        QVERIFY(!sheet.isEmpty());
        QVERIFY(sheet[0].height > sheet[0].width);
        QVERIFY(sheet[0].text().contains(QStringLiteral("Factor Practice")));
        QCOMPARE(sheet[0].text().contains(QStringLiteral("Directions")), !selectionOnly);
        if (key == QLatin1String("yes")) {
            const QList<PdfPage> answers = readPdf(keyPdf);
            QVERIFY(!answers.isEmpty());
            QVERIFY(answers[0].width > answers[0].height);
            QVERIFY(answers[0].text().contains(QStringLiteral("Answer Key")));
            QVERIFY(answers[0].text().contains(QStringLiteral("1)")));
        }
        QVERIFY(!QFileInfo::exists(keyPdf) || key == QLatin1String("yes"));
    }

    void printCancelledStopsInTheWorksheetView()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        f->toggle()->trigger();
        f->trigger(QStringLiteral("PR"));
        QCOMPARE(f->dialogs.requests().size(), 1);
        QVERIFY(!form->isAnswerView());
        QVERIFY(f->editMenu()->isEnabled());
    }

    // A printer that fails is told, with the way out: the sheet and its key as PDF, when the teacher
    // says Yes.
    void printerFailureIsReported_data()
    {
        QTest::addColumn<bool>("pdfInstead");
        QTest::newRow("no") << false;
        QTest::newRow("yes: saved as PDF") << true;
    }

    void printerFailureIsReported()
    {
        QFETCH(bool, pdfInstead);
        QuizForm *form = f->generate();
        QVERIFY(form);
        // A printer that cannot start: its output file cannot be made.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        f->dialogs.answerNextPrint(Dialogs::PrintChoice{
            WorksheetFixture::pdfPrinter(f->path(QStringLiteral("no such folder/p.pdf"))), false});
        f->dialogs.answerNextMessage(pdfInstead ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        f->dialogs.answerNextFile(f->path(QStringLiteral("Instead.pdf")));
        f->trigger(QStringLiteral("PR"));
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), pdfInstead ? 2 : 1);
        QVERIFY(messages[0].text.startsWith(QStringLiteral("The worksheet could not be printed.")));
        QVERIFY(messages[0].text.endsWith(QStringLiteral("Save them as PDF now?")));
        QCOMPARE(messages[0].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(QFileInfo::exists(f->path(QStringLiteral("Instead.pdf"))), pdfInstead);
        QCOMPARE(QFileInfo::exists(f->path(QStringLiteral("Instead(Answer Key).pdf"))), pdfInstead);
        QVERIFY(!form->isAnswerView());
    }

    // --- PDF --------------------------------------------------------------------------------------------

    void saveAsPdf_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("onePdf");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("with extension")
            << "Quiz.pdf" << false << QStringList{"Quiz(Answer Key).pdf", "Quiz.pdf"};
        QTest::newRow("without") << "Quiz" << false << QStringList{"Quiz(Answer Key).pdf", "Quiz.pdf"};
        QTest::newRow("one file") << "Quiz" << true << QStringList{"Quiz.pdf"};
    }

    void saveAsPdf()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, onePdf);
        QFETCH(QStringList, written);
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is needed to read the pages");
        QVERIFY(f->generate());
        QDir(f->folder.path()).mkdir(QStringLiteral("out"));
        const QString folder = f->path(QStringLiteral("out"));
        f->dialogs.answerNextFile(folder + '/' + chosen);
        f->dialogs.answerNextCheckBox(onePdf);
        f->trigger(QStringLiteral("SavePdf"));
        QCOMPARE(f->dialogs.requests().size(), 2); // the dialog, then what was written where
        // The tick box is there, and starts unticked.
        QCOMPARE(f->dialogs.requests()[0].file.checkBox,
                 QStringLiteral("Worksheet and answer key in one PDF file"));
        QCOMPARE(filesIn(folder), written);
        const QString sheetFile = QDir::toNativeSeparators(folder + QStringLiteral("/Quiz.pdf"));
        const QString keyFile = QDir::toNativeSeparators(folder + QStringLiteral("/Quiz(Answer Key).pdf"));
        QCOMPARE(f->dialogs.messages().size(), 1);
        QCOMPARE(f->dialogs.messages()[0].title, QStringLiteral("Saved as PDF"));
        QCOMPARE(
            f->dialogs.messages()[0].text,
            onePdf
                ? QStringLiteral("The worksheet and its answer key are saved in one PDF file:\n") + sheetFile
                : QStringLiteral("The worksheet is saved as PDF:\n%1\n\nIts answer key is in a second PDF "
                                 "file beside it:\n%2")
                      .arg(sheetFile, keyFile));
        const QList<PdfPage> sheet = readPdf(folder + QStringLiteral("/Quiz.pdf"));
        QVERIFY(!sheet.isEmpty());
        QVERIFY(sheet[0].height > sheet[0].width);
        QVERIFY(sheet[0].text().contains(QStringLiteral("Factor Practice")));
        QVERIFY(!sheet[0].text().contains(QStringLiteral("Answer Key")));
        const QList<PdfPage> key =
            onePdf ? sheet.mid(1) : readPdf(folder + QStringLiteral("/Quiz(Answer Key).pdf"));
        QCOMPARE(key.size(), 1);
        QVERIFY(key[0].width > key[0].height);
        QVERIFY(key[0].text().startsWith(QStringLiteral("Factor Practice Answer Key")));
    }

    // An opened worksheet keeps the paper its file was written for, on a machine whose paper is the other
    // one: saved again, as PDF, and its key across on the same paper.
    void anOpenedFileKeepsItsPaper_data()
    {
        QTest::addColumn<int>("filePaper");
        QTest::addColumn<QByteArray>("sheetPage");
        QTest::addColumn<QByteArray>("keyPage");
        QTest::addColumn<QSizeF>("points");
        QTest::newRow("Letter on an A4 machine")
            << int(Paper::Letter) << QByteArray("\\paperw12240\\paperh15840")
            << QByteArray("\\paperw15840\\paperh12240") << QSizeF(612, 792);
        QTest::newRow("A4 on a Letter machine")
            << int(Paper::A4) << QByteArray("\\paperw11906\\paperh16838")
            << QByteArray("\\paperw16838\\paperh11906") << QSizeF(595.28, 841.89);
    }
    void anOpenedFileKeepsItsPaper()
    {
        QFETCH(int, filePaper);
        QFETCH(QByteArray, sheetPage);
        QFETCH(QByteArray, keyPage);
        QFETCH(QSizeF, points);
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is needed to read the pages");
        const Paper before = worksheetPaper();
        setWorksheetPaper(Paper(filePaper) == Paper::A4 ? Paper::Letter : Paper::A4);
        const auto restore = qScopeGuard([before] { setWorksheetPaper(before); });
        RichTextDocument sheet(RichTextDocument::WorksheetBase);
        sheet.insertText(u"A sheet of its own paper");
        sheet.setPage(PageSetup{Paper(filePaper), WorksheetMargins, QPageLayout::Portrait});
        RichTextDocument key(RichTextDocument::AnswerKeyBase);
        key.insertText(u"Its answers");
        key.setPage(PageSetup{Paper(filePaper), WorksheetMargins, QPageLayout::Landscape});
        const QString path = f->path(QStringLiteral("paper.rtf"));
        QVERIFY(saveWorksheetPair(sheet, key, path, answerKeyPath(path)).ok);
        QuizForm *form = f->openSaved(path);
        QVERIFY(form && form->answersAvailable());
        f->settle();

        f->dialogs.answerNextFile(f->path(QStringLiteral("again.rtf")));
        f->trigger(QStringLiteral("SaveAs"));
        QVERIFY(f->readFile(QStringLiteral("again.rtf")).contains(sheetPage + "\\margl"));
        QVERIFY(!f->readFile(QStringLiteral("again.rtf")).contains("\\landscape"));
        const QByteArray savedKey = f->readFile(QStringLiteral("again(Answer Key).rtf"));
        QVERIFY(savedKey.contains(keyPage + "\\margl"));
        QVERIFY(savedKey.contains("\\landscape"));

        f->dialogs.answerNextFile(f->path(QStringLiteral("again.pdf")));
        f->trigger(QStringLiteral("SavePdf"));
        const auto near = [](const PdfPage &page, QSizeF size) {
            return qAbs(page.width - size.width()) < 0.5 && qAbs(page.height - size.height()) < 0.5;
        };
        const QList<PdfPage> sheetPages = readPdf(f->path(QStringLiteral("again.pdf")));
        const QList<PdfPage> keyPages = readPdf(f->path(QStringLiteral("again(Answer Key).pdf")));
        QVERIFY(!sheetPages.isEmpty() && !keyPages.isEmpty());
        QVERIFY(near(sheetPages.first(), points));
        QVERIFY(near(keyPages.first(), points.transposed()));

        // The print dialog starts with the file's paper.
        f->dialogs.answerNextPrint(std::nullopt);
        f->trigger(QStringLiteral("PR"));
        QCOMPARE(f->dialogs.requests().last().kind, ScriptedDialogs::Kind::Print);
        QCOMPARE(int(f->dialogs.requests().last().print.paper), filePaper);
    }

    // Without an answer key there is nothing to join: the dialog has no tick box.
    void saveAsPdfOfASheetWithoutKey()
    {
        QuizForm *form = f->openSaved(f->writeWorksheetFile());
        QVERIFY(form);
        f->dialogs.answerNextFile(f->path(QStringLiteral("alone.pdf")));
        f->trigger(QStringLiteral("SavePdf"));
        QCOMPARE(f->dialogs.requests().size(), 2);
        QVERIFY(f->dialogs.requests()[0].file.checkBox.isEmpty());
        QCOMPARE(f->dialogs.messages()[0].text,
                 QStringLiteral("The worksheet is saved as PDF:\n") +
                     QDir::toNativeSeparators(f->path(QStringLiteral("alone.pdf"))));
        QVERIFY(QFileInfo::exists(f->path(QStringLiteral("alone.pdf"))));
        QVERIFY(!QFileInfo::exists(f->path(QStringLiteral("alone(Answer Key).pdf"))));
    }

    // --- Hand-off to the word processor -------------------------------------------------------------------

    void handOffFileNames_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Value-Matching Worksheet"
                               << "Value-Matching Worksheet.rtf";
        QTest::newRow("slash") << "Greater Than/Less Than Worksheet"
                               << "Greater Than-Less Than Worksheet.rtf";
        QTest::newRow("climbing out") << "../../etc/passwd"
                                      << "-.-etc-passwd.rtf";
        QTest::newRow("backslashes") << "..\\..\\Windows\\win.ini"
                                     << "-.-Windows-win.ini.rtf";
        QTest::newRow("characters Windows refuses") << "Fractions: <1> \"Part\" |a|?*"
                                                    << "Fractions- -1- -Part- -a---.rtf";
        QTest::newRow("line break") << "Week 3\nFractions"
                                    << "Week 3 Fractions.rtf";
        QTest::newRow("trailing dots and blanks") << "  Quiz...  "
                                                  << "Quiz.rtf";
        QTest::newRow("hidden file") << ".profile"
                                     << "profile.rtf";
        QTest::newRow("empty") << ""
                               << "Worksheet.rtf";
        QTest::newRow("only separators") << "//"
                                         << "--.rtf";
        QTest::newRow("only dots") << "..."
                                   << "Worksheet.rtf";
        QTest::newRow("device name") << "con"
                                     << "con_.rtf";
        QTest::newRow("device name with extension") << "LPT1.txt"
                                                    << "LPT1_.txt.rtf";
        QTest::newRow("not a device") << "Console"
                                      << "Console.rtf";
        QTest::newRow("accents") << "Fractions à l'école"
                                 << "Fractions à l'école.rtf";
        QTest::newRow("long") << QString(300, QChar(0x00e9)) << QString(80, QChar(0x00e9)) + ".rtf";
    }

    void handOffFileNames()
    {
        QFETCH(QString, heading);
        QFETCH(QString, name);
        QCOMPARE(WorksheetFiles::handOffFileName(heading), name);
        QVERIFY(name.toUtf8().size() <= 255);
    }

    void handOffSavesIntoTheWorksheetsFolderAndOpens_data()
    {
        QTest::addColumn<int>("answer"); // SystemShell::OpenResult
        QTest::addColumn<QString>("message");
        QTest::newRow("opened") << int(SystemShell::OpenResult::Opened) << "";
        QTest::newRow("no word processor")
            << int(SystemShell::OpenResult::NotFound) << "No default Word Processor found on this machine.";
        QTest::newRow("could not start")
            << int(SystemShell::OpenResult::Failed) << "The worksheet has been saved as";
    }

    void handOffSavesIntoTheWorksheetsFolderAndOpens()
    {
        QFETCH(int, answer);
        QFETCH(QString, message);
        QVERIFY(f->generate(12, QStringLiteral("Greater Than/Less Than Worksheet")));
        // The folder exists as "Worksheets", as copied from Windows. An older file of the name, perhaps
        // changed in the word processor since, is kept: this sheet goes beside it. A free name with the
        // answer key of another worksheet beside it is not taken: opened here, the copy would show that key.
        QVERIFY(QDir(f->folder.path()).mkdir(QStringLiteral("Worksheets")));
        const QString expected =
            f->path(QStringLiteral("Worksheets/Greater Than-Less Than Worksheet (3).rtf"));
        f->writeFile(QStringLiteral("Worksheets/Greater Than-Less Than Worksheet.rtf"), "old");
        f->writeFile(QStringLiteral("Worksheets/Greater Than-Less Than Worksheet (2)(Answer Key).rtf"),
                     "a key");
        f->shell.answerNext(SystemShell::OpenResult(answer));
        f->toggle()->trigger(); // works from the answer view too, and saves the worksheet all the same

        f->trigger(QStringLiteral("QuickWordButton"));
        QCOMPARE(f->shell.requests().size(), 1);
        QCOMPARE(QFileInfo(f->shell.requests()[0].target).absoluteFilePath(),
                 QFileInfo(expected).absoluteFilePath());
        QCOMPARE(filesIn(f->path(QStringLiteral("Worksheets"))),
                 (QStringList{"Greater Than-Less Than Worksheet (2)(Answer Key).rtf",
                              "Greater Than-Less Than Worksheet (3).rtf",
                              "Greater Than-Less Than Worksheet.rtf"}));
        QCOMPARE(f->readFile(QStringLiteral("Worksheets/Greater Than-Less Than Worksheet.rtf")),
                 QByteArray("old"));
        QFile saved(expected);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        QVERIFY(rtf.contains("Directions"));
        QVERIFY(!rtf.contains("Answer Key"));
        const auto messages = f->dialogs.messages();
        if (message.isEmpty()) {
            QVERIFY(messages.isEmpty());
        } else {
            QCOMPARE(messages.size(), 1);
            QVERIFY(messages[0].text.startsWith(message));
            QCOMPARE(messages[0].title, QStringLiteral("Tallyworks"));
            // Either way the teacher learns where the copy is.
            QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(expected)),
                     qPrintable(messages[0].text));
        }
    }

    void handOffWithoutAFolderIsReported_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("worksheets is a file") << "worksheets"
                                              << "folder could not be made";
        QTest::newRow("disk full") << ""
                                   << "could not be saved for your word processor as";
    }

    void handOffWithoutAFolderIsReported()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, messagePart);
        QuizForm *form = f->generate();
        QVERIFY(form);
        WriteFaults faults;
        if (blocker.isEmpty())
            faults.bytesUntilFull = 0;
        else
            f->writeFile(blocker, "not a folder");
        {
            const WriteFaultScope scope(faults);
            f->trigger(QStringLiteral("QuickWordButton"));
        }
        QVERIFY(f->shell.requests().isEmpty());
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.contains(messagePart), qPrintable(messages[0].text));
        if (blocker.isEmpty())
            QVERIFY(messages[0].text.endsWith(QStringLiteral("No space left on device.")));
        QVERIFY(form->isVisible());
        QVERIFY(f->quizView()->isEnabled());
    }

    // The hand-off never replaces a different sheet: a file of the name with other content (a sheet of the
    // same heading, or one the teacher changed in the word processor) is stepped around; one that holds
    // these very bytes is used again, so handing the same sheet off twice makes no copies.
    void handOffNeverReplacesOtherWork_data()
    {
        QTest::addColumn<QStringList>("present"); // "NAME" holds other content, "NAME/" is a folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{} << "Quiz.rtf";
        QTest::newRow("taken") << QStringList{"Quiz.rtf"} << "Quiz (2).rtf";
        QTest::newRow("taken twice") << QStringList{"Quiz.rtf", "Quiz (2).rtf"} << "Quiz (3).rtf";
        QTest::newRow("a gap") << QStringList{"Quiz.rtf", "Quiz (3).rtf"} << "Quiz (2).rtf";
        QTest::newRow("a folder of the name") << QStringList{"Quiz.rtf/"} << "Quiz (2).rtf";
        QTest::newRow("same sheet") << QStringList{"=Quiz.rtf"} << "Quiz.rtf";
        QTest::newRow("same sheet as a copy") << QStringList{"Quiz.rtf", "=Quiz (2).rtf"} << "Quiz (2).rtf";
    }

    void handOffNeverReplacesOtherWork()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        QuizForm *form = f->generate(5, QStringLiteral("Quiz"));
        QVERIFY(form);
        const QString folder = worksheetsFolder();
        QVERIFY(QDir().mkpath(folder));
        const QByteArray sheet = rtf::writeRtf(*form->quizBox().document(), worksheetPage());
        for (QString name : present) {
            if (name.endsWith('/'))
                QVERIFY(QDir(folder).mkdir(name.chopped(1)));
            else if (name.startsWith('='))
                f->writeFile(QStringLiteral("worksheets/") + name.mid(1), sheet);
            else
                f->writeFile(QStringLiteral("worksheets/") + name, "the teacher's own changes");
        }
        f->trigger(QStringLiteral("QuickWordButton"));
        QCOMPARE(f->shell.requests().size(), 1);
        QCOMPARE(f->shell.requests()[0].target, QDir(folder).filePath(expected));
        QCOMPARE(f->readFile(QStringLiteral("worksheets/") + expected), sheet);
        for (const QString &name : present)
            if (!name.endsWith('/') && !name.startsWith('='))
                QCOMPARE(f->readFile(QStringLiteral("worksheets/") + name),
                         QByteArray("the teacher's own changes"));
        QVERIFY(f->dialogs.messages().isEmpty());
    }

    // A sheet goes to the word processor under its own name: the file it was opened from or last saved as,
    // not the heading last used by the wizard.
    void handOffUsesTheSheetsOwnName()
    {
        QuizForm *form = f->generate(5, QStringLiteral("Factor Practice"));
        QVERIFY(form);
        f->dialogs.answerNextFile(f->path(QStringLiteral("Week 3 quiz.rtf")));
        f->trigger(QStringLiteral("SA"));
        f->trigger(QStringLiteral("QuickWordButton"));

        f->dialogs.answerNextFile(f->writeWorksheetFile(QStringLiteral("Homework 7.rtf")));
        f->trigger(QStringLiteral("OP"));
        QCOMPARE(form->fileName(), f->path(QStringLiteral("Homework 7.rtf")));
        f->trigger(QStringLiteral("QuickWordButton"));

        QCOMPARE(filesIn(worksheetsFolder()), (QStringList{"Homework 7.rtf", "Week 3 quiz.rtf"}));
        QCOMPARE(f->shell.requests().size(), 2);
        QVERIFY(f->shell.requests()[1].target.endsWith(QStringLiteral("/Homework 7.rtf")));
    }

    // The folder is made when it is missing.
    void handOffMakesTheWorksheetsFolder()
    {
        QVERIFY(f->generate(5, QStringLiteral("Value-Matching Worksheet")));
        f->trigger(QStringLiteral("QuickWordButton"));
        QCOMPARE(filesIn(worksheetsFolder()), QStringList{"Value-Matching Worksheet.rtf"});
        QVERIFY(f->dialogs.messages().isEmpty());
    }
};

QTEST_MAIN(TestWorksheetFiles)
#include "tst_worksheetfiles.moc"
