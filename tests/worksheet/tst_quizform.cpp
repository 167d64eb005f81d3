#include "WmfBuilder.h"
#include "WorksheetFixture.h"

#include "platform/ScreenInfo.h"
#include "platform/Twips.h"
#include "platform/pictures/PictureDrawing.h"
#include "support/FakeScreenInfo.h"
#include "support/ScriptedDialogs.h"
#include "worksheet/AddPic.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

#include <optional>

using namespace tw;

class TestQuizForm : public QObject {
    Q_OBJECT

private:
    std::optional<WorksheetFixture> f;

    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }

    static void verifySaveQuestion(const ScriptedDialogs::Request &request)
    {
        QCOMPARE(request.kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(request.text, QStringLiteral("Do you want to save the changes to this worksheet?"));
        QCOMPARE(request.title, QStringLiteral("Tallyworks"));
        QCOMPARE(request.buttons, Dialogs::Buttons::SaveDontSaveCancel);
    }

    // Leaves the window the way the teacher does: a File item, the toolbar, the close box or Ctrl+Q.
    static void leave(QuizForm *form, const QString &how)
    {
        if (how == QLatin1String("close")) {
            form->close();
        } else if (how == QLatin1String("QuitButton")) {
            QTest::mouseClick(WorksheetFixture::find<QToolButton>(how), Qt::LeftButton);
        } else if (how == QLatin1String("Ctrl+Q")) {
            QApplication::setActiveWindow(form);
            QVERIFY(QTest::qWaitForWindowActive(form));
            QTest::keyClick(form, Qt::Key_Q, Qt::ControlModifier);
        } else {
            WorksheetFixture::trigger(how);
        }
    }

    // Selects `length` characters from `start` in QuizBox the way the teacher does: with the keyboard.
    static void selectInView(int start, int length)
    {
        DocumentView *view = WorksheetFixture::quizView();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < start; ++i)
            QTest::keyClick(view, Qt::Key_Right);
        for (int i = 0; i < length; ++i)
            QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    }

    // "3+" and a line end: an underlined numerator and an operator lowered to the bar, as in a fraction.
    static void writeUnderlinedThreeAndLoweredPlus(QuizForm &form)
    {
        RichTextDocument &quiz = form.quizBox();
        quiz.setText({});
        quiz.setUnderline(true);
        quiz.insertText(u"3");
        quiz.setUnderline(false);
        quiz.setBaselineOffset(-80);
        quiz.insertText(u"+");
        quiz.setBaselineOffset(0);
        quiz.insertText(u"\n");
        form.showDocumentSelections();
    }

private slots:
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }

    // --- After generation --------------------------------------------------------------------------------

    void handOffShowsTheGeneratedSheet()
    {
        windowChain().show(QStringLiteral("WizBack"));
        windowChain().show(QStringLiteral("PleaseWait"));
        QuizForm *form = f->generate(12, QStringLiteral("Factor Practice"));
        QVERIFY(form);

        // The window is named after the sheet's heading until it has a file.
        QCOMPARE(form->windowTitle(), QStringLiteral("Factor Practice[*] \u2013 Tallyworks"));
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        QVERIFY(f->quizView()->isVisible());
        QVERIFY(!f->answerView()->isVisible());
        QCOMPARE(f->toggle()->text(), QStringLiteral("Answers"));
        QVERIFY(f->toggle()->isEnabled());
        QVERIFY(!f->toggle()->isChecked());
        QVERIFY(f->editMenu()->isEnabled());
        // The documents are the window's own, shown in its views, with both carets at the start.
        QVERIFY(form->quizBox().text().contains(QStringLiteral("Factor Practice")));
        QVERIFY(form->quizBox().text().contains(QStringLiteral("12)")));
        QVERIFY(form->answerBox().text().contains(QStringLiteral("Answer Key")));
        QCOMPARE(f->quizView()->document(), form->quizBox().document());
        QCOMPARE(f->answerView()->document(), form->answerBox().document());
        QCOMPARE(form->quizBox().selectionStart(), 0);
        QCOMPARE(form->answerBox().selectionStart(), 0);
        QCOMPARE(f->quizView()->textCursor().position(), 0);
        // The wizard's backdrop, the wait screen and the generation object are gone.
        f->settle();
        QCOMPARE(windowChain().openWindows(), QStringList{QStringLiteral("QuizForm")});
        QVERIFY(qApp->findChildren<MakeQuizForm *>().isEmpty());
        QVERIFY(f->dialogs.requests().isEmpty());
    }

    // Whatever the program wrote before the window first shows, the views show the documents' own carets.
    void firstShowTakesTheDocumentsSelections()
    {
        auto *form = qobject_cast<QuizForm *>(windowChain().load(QStringLiteral("QuizForm")));
        QVERIFY(form);
        form->quizBox().insertText(u"Hello\nworld");
        form->quizBox().setSelectionStart(3);
        form->quizBox().setSelectionLength(4);
        form->answerBox().insertText(u"Key");
        form->answerBox().setSelectionStart(2);
        QVERIFY(windowChain().show(QStringLiteral("QuizForm")));

        QCOMPARE(f->quizView()->textCursor().selectionStart(), 3);
        QCOMPARE(f->quizView()->textCursor().selectionEnd(), 7);
        QCOMPARE(form->quizBox().selectionStart(), 3);
        QCOMPARE(form->quizBox().selectionLength(), 4);
        QCOMPARE(f->answerView()->textCursor().position(), 2);
        QCOMPARE(form->answerBox().selectionStart(), 2);
        QVERIFY(f->find(QStringLiteral("mnuCopy"))->isEnabled());
    }

    // A fresh sheet shows its top: the scroll bar's thumb stands at the top, and it is the dark part of the
    // bar (a long light thumb over a short grey track reads as a thumb at the bottom). Beside the page the
    // view is as white as the page, as in the answer view.
    void freshSheetShowsItsTopPlainly()
    {
        QuizForm *form = f->generate(40);
        QVERIFY(form);
        form->showNormal();
        form->resize(1200, 800);
        QTRY_COMPARE(form->size(), QSize(1200, 800));
        QScrollBar *bar = f->quizView()->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
        QVERIFY(bar->maximum() > 0);

        const QImage track = bar->grab().toImage();
        const auto lightness = [&](int y) { return track.pixelColor(track.width() / 2, y).lightness(); };
        const int arrow = bar->width(); // the arrow buttons at both ends
        QVERIFY2(lightness(arrow + 8) + 40 < lightness(track.height() - arrow - 8),
                 "the thumb at the top is not the dark part of the scroll bar");

        const QImage page = f->quizView()->viewport()->grab().toImage();
        QVERIFY(page.width() > f->quizView()->lineWrapColumnOrWidth() + 60);
        const QColor white = f->quizView()->palette().color(QPalette::Base);
        for (int x = f->quizView()->lineWrapColumnOrWidth(); x < page.width(); x += 7)
            for (int y = 0; y < page.height(); y += 50)
                QCOMPARE(page.pixelColor(x, y), white);
    }

    // Settings the wizard should have refused (no pair in 1 to 2 has a common factor above 1): the sheet
    // still opens, and the teacher is told that it is short.
    void aShortSheetIsTold()
    {
        ActivitySettings &s = activitySettings();
        s.startPass(ActivityType::GreatestCommonFactor);
        s.numeratorMin = 1;
        s.numeratorMax = 2;
        s.questionCount = 5;
        s.heading = QStringLiteral("Short");
        MemoryClipboard clipboard;
        MakeQuizForm::start({1, &clipboard});
        QTRY_VERIFY(f->form() && f->form()->isVisible());
        QVERIFY(f->form()->quizBox().text().contains(QStringLiteral("Short")));
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.contains(QStringLiteral("fewer problems than you asked for")));
        QCOMPARE(messages[0].parent, f->form());
    }

    void toolbarButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("clip art") << "ClipartButton"
                                  << "Clipart"
                                  << "Add Clipart";
        QTest::newRow("word processor") << "QuickWordButton"
                                        << "QuickWord"
                                        << "Open in Your Word Processor";
        QTest::newRow("answer toggle") << "AnswersButton"
                                       << "Answers"
                                       << "View Answer Sheet/Worksheet";
        QTest::newRow("new version") << "NewVersion"
                                     << "New Version"
                                     << "A new worksheet and answer key with the same settings and new "
                                        "problems";
        QTest::newRow("quit") << "QuitButton"
                              << "Quit"
                              << "Quit";
    }

    void toolbarButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        QVERIFY(f->generate());
        QAction *action = f->find(name);
        QVERIFY(action);
        QCOMPARE(action->iconText(), caption);
        QCOMPARE(action->toolTip(), tooltip);
        QVERIFY(action->isEnabled());
        QVERIFY(!action->icon().isNull());
        auto *toolbar = f->find<QToolBar>(QStringLiteral("Toolbar1"));
        QVERIFY(toolbar);
        QVERIFY(toolbar->actions().contains(action));
        QCOMPARE(toolbar->height(), screenPixels(870));
    }

    void menus_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items"); // objectName=caption, "-" for a separator
        // Every menu and item has the letter Alt chooses it by; the toolbar's commands are here too.
        QTest::newRow("File") << "Go"
                              << "&File"
                              << QStringList{"NewVersion=&New Version",
                                             "-",
                                             "OP=&Open File",
                                             "SA=&Save File",
                                             "SaveAs=Save &As...",
                                             "SavePdf=Save as P&DF...",
                                             "QuickWordItem=Open in Your &Word Processor",
                                             "-",
                                             "PR=&Print",
                                             "-",
                                             "Back=&Back to Main Screen",
                                             "Quit=&Quit"};
        QTest::newRow("Edit") << "mnuEdit"
                              << "&Edit"
                              << QStringList{"mnuUndo=&Undo",
                                             "mnuRedo=&Redo",
                                             "-",
                                             "mnuCut=Cu&t",
                                             "mnuCopy=&Copy",
                                             "mnuPaste=&Paste",
                                             "mnuDelete=&Delete",
                                             "-",
                                             "mnuSelectAll=Select &All",
                                             "-",
                                             "mnuClipart=Add C&lipart..."};
        QTest::newRow("View") << "mnuView"
                              << "&View"
                              << QStringList{"ViewWorksheet=&Worksheet", "ViewAnswers=&Answer Key"};
        QTest::newRow("Help") << "Help"
                              << "&Help" << QStringList{"About=&About This Program"};
    }

    void menus()
    {
        QFETCH(QString, menu);
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        QVERIFY(f->generate());
        auto *qmenu = f->find<QMenu>(menu);
        QVERIFY(qmenu);
        QCOMPARE(qmenu->title(), title);
        QVERIFY(f->form()->menuBar()->actions().contains(qmenu->menuAction()));
        QStringList shown;
        for (const QAction *action : qmenu->actions())
            shown << (action->isSeparator() ? QStringLiteral("-")
                                            : action->objectName() + '=' + action->text());
        QCOMPARE(shown, items);
    }

    // --- The answer toggle ------------------------------------------------------------------------------

    void toggleSwitchesViewsAndBack()
    {
        QVERIFY(f->generate());
        auto *button = f->find<QToolButton>(QStringLiteral("AnswersButton"));
        QVERIFY(button);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(f->answerView()->isVisible());
        QVERIFY(!f->quizView()->isVisible());
        QCOMPARE(f->toggle()->text(), QStringLiteral("Worksheet"));
        QVERIFY(f->toggle()->isChecked());
        QVERIFY(!f->editMenu()->isEnabled());
        QVERIFY(!f->editMenu()->menuAction()->isEnabled());
        QCOMPARE(f->answerView()->geometry(), f->quizView()->geometry());

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(f->quizView()->isVisible());
        QVERIFY(!f->answerView()->isVisible());
        QCOMPARE(f->toggle()->text(), QStringLiteral("Answers"));
        QVERIFY(!f->toggle()->isChecked());
        QVERIFY(f->editMenu()->isEnabled());
    }

    // --- Resizing ---------------------------------------------------------------------------------------

    void resizeRule_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("expected");
        const QSize current(5000, 4000);
        QTest::newRow("usual window") << QSize(15360, 11520) << QSize(15260, 11520 - 870 - 600);
        QTest::newRow("exactly 100 wide") << QSize(100, 11520) << QSize(current.width(), 10050);
        QTest::newRow("101 wide") << QSize(101, 11520) << QSize(1, 10050);
        QTest::newRow("exactly 600 high") << QSize(15360, 600) << QSize(15260, current.height());
        QTest::newRow("too low for the toolbar") << QSize(15360, 1000) << QSize(15260, 0);
        QTest::newRow("tiny") << QSize(50, 300) << current;
    }

    void resizeRule()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, expected);
        QCOMPARE(QuizForm::quizBoxTwips(window, 870, QSize(5000, 4000)), expected);
    }

    void resizeWhileTheKeyIsShownMovesOnlyTheWorksheet()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        form->showNormal();
        form->resize(900, 700);
        QTRY_COMPARE(form->size(), QSize(900, 700));
        const QRect before = f->quizView()->geometry();
        QCOMPARE(before.width(), 900 - pixelsFromTwips(100));

        f->toggle()->trigger(); // answer view
        QCOMPARE(f->answerView()->geometry(), before);
        form->resize(800, 600);
        QTRY_COMPARE(form->size(), QSize(800, 600));
        QCOMPARE(f->quizView()->width(), 800 - pixelsFromTwips(100));
        QCOMPARE(f->answerView()->geometry(), before);

        f->toggle()->trigger();
        f->toggle()->trigger();
        QCOMPARE(f->answerView()->geometry(), f->quizView()->geometry());
        QVERIFY(f->quizView()->geometry().bottom() < form->centralWidget()->height());
    }

    // Every control of the toolbar is there at 800 pixels, the width the program accepts without a word:
    // the formatting controls take a row of their own when they and the buttons do not fit side by side.
    void everyToolbarControlIsThere_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("twoRows");
        QTest::newRow("800 pixels") << 800 << true;
        QTest::newRow("1280 pixels") << 1280 << false;
    }

    void everyToolbarControlIsThere()
    {
        QFETCH(int, width);
        QFETCH(bool, twoRows);
        QuizForm *form = f->generate();
        QVERIFY(form);
        form->showNormal();
        form->resize(width, 600);
        QTRY_COMPARE(form->size(), QSize(width, 600));
        auto *buttons = f->find<QToolBar>(QStringLiteral("Toolbar1"));
        auto *formatting = f->find<QToolBar>(QStringLiteral("FormattingToolbar"));
        QVERIFY(buttons && formatting);
        QTRY_COMPARE(formatting->y() > buttons->y(), twoRows);
        for (const char *name : {"ClipartButton", "QuickWordButton", "AnswersButton", "NewVersionButton",
                                 "QuitButton", "cmbFontColor", "cmbFontName", "cmbFontSize", "BoldButton",
                                 "ItalicButton", "UnderlineButton", "Command3", "Command2", "Command1"}) {
            auto *control = form->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(control && control->isVisible(), name);
            const QRect where(control->mapTo(form, QPoint(0, 0)), control->size());
            QVERIFY2(form->rect().contains(where), name);
        }
        for (QToolBar *bar : {buttons, formatting})
            for (const QWidget *more : bar->findChildren<QWidget *>(QStringLiteral("qt_toolbar_ext_button")))
                QVERIFY(!more->isVisible());
        QVERIFY(f->quizView()->mapTo(form, QPoint(0, 0)).y() > formatting->mapTo(form, QPoint(0, 0)).y());
    }

    // --- Edit menu --------------------------------------------------------------------------------------

    void editItemsFollowTheSelection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("caret, empty clipboard") << 0 << "" << false << QStringList{"mnuSelectAll"};
        QTest::newRow("caret, text on the clipboard")
            << 0 << "3/4" << false << QStringList{"mnuPaste", "mnuSelectAll"};
        QTest::newRow("selection") << 5 << "" << false
                                   << QStringList{"mnuCut", "mnuCopy", "mnuDelete", "mnuSelectAll"};
        QTest::newRow("empty worksheet") << 0 << "x" << true << QStringList{"mnuPaste"};
    }

    void editItemsFollowTheSelection()
    {
        QFETCH(int, selected);
        QFETCH(QString, clipboard);
        QFETCH(bool, empty);
        QFETCH(QStringList, enabled);
        QuizForm *form = f->generate();
        QVERIFY(form);
        QGuiApplication::clipboard()->setText(clipboard);
        if (empty) {
            selectInView(0, 0);
            f->trigger(QStringLiteral("mnuSelectAll"));
            f->trigger(QStringLiteral("mnuDelete"));
        }
        selectInView(empty ? 0 : 2, selected);
        QCOMPARE(form->quizBox().selectionLength(), selected);
        QStringList shown;
        for (const char *name : {"mnuCut", "mnuCopy", "mnuPaste", "mnuDelete", "mnuSelectAll"})
            if (f->find(QLatin1String(name))->isEnabled())
                shown << QLatin1String(name);
        QCOMPARE(shown, enabled);
    }

    void editOperations_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("clipboardAfter");
        QTest::addColumn<int>("selectionAfter");
        // "abcdef" with "cd" selected; "XY" on the clipboard before.
        QTest::newRow("cut") << "mnuCut"
                             << "abef"
                             << "cd" << 0;
        QTest::newRow("copy") << "mnuCopy"
                              << "abcdef"
                              << "cd" << 2;
        QTest::newRow("paste") << "mnuPaste"
                               << "abXYef"
                               << "XY" << 0;
        QTest::newRow("delete") << "mnuDelete"
                                << "abef"
                                << "XY" << 0;
        QTest::newRow("select all") << "mnuSelectAll"
                                    << "abcdef"
                                    << "XY" << 6;
    }

    void editOperations()
    {
        QFETCH(QString, item);
        QFETCH(QString, textAfter);
        QFETCH(QString, clipboardAfter);
        QFETCH(int, selectionAfter);
        QuizForm *form = f->generate();
        QVERIFY(form);
        form->quizBox().setText(QStringLiteral("abcdef"));
        form->showDocumentSelections();
        QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
        selectInView(2, 2);

        f->trigger(item);
        QCOMPARE(form->quizBox().text(), textAfter);
        QCOMPARE(clipboardText(), clipboardAfter);
        QCOMPARE(form->quizBox().selectionLength(), selectionAfter);
        // The view shows what the document did.
        QCOMPARE(f->quizView()->toPlainText(), textAfter);
        QCOMPARE(f->quizView()->textCursor().selectionStart(), form->quizBox().selectionStart());
        QCOMPARE(f->quizView()->textCursor().selectionEnd(),
                 form->quizBox().selectionStart() + form->quizBox().selectionLength());
    }

    void pasteInsertsPlainTextInTheCaretsFormatting()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        RichTextDocument &quiz = form->quizBox();
        quiz.setText({});
        quiz.setBold(true);
        quiz.insertText(u"ab");
        form->showDocumentSelections();
        auto *rich = new QMimeData;
        rich->setHtml(QStringLiteral("<i>XY</i>"));
        rich->setText(QStringLiteral("XY"));
        QGuiApplication::clipboard()->setMimeData(rich);
        selectInView(1, 0);
        f->trigger(QStringLiteral("mnuPaste"));
        QCOMPARE(quiz.text(), QStringLiteral("aXYb"));
        quiz.setSelectionStart(1);
        quiz.setSelectionLength(2);
        QCOMPARE(quiz.isBold(), std::optional<bool>(true));
        QCOMPARE(quiz.isItalic(), std::optional<bool>(false));
    }

    // Paste takes text only: with nothing but a picture on the clipboard it is not offered.
    void pasteIsNotOfferedForAPicture()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        form->quizBox().setText(QStringLiteral("abcdef"));
        form->showDocumentSelections();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        selectInView(1, 3);
        QVERIFY(!f->find(QStringLiteral("mnuPaste"))->isEnabled());
        f->trigger(QStringLiteral("mnuPaste"));
        QCOMPARE(form->quizBox().text(), QStringLiteral("abcdef"));
    }

    // Copy and paste by keyboard within the sheet keep the fraction formatting; text from elsewhere comes
    // in plain.
    void keyboardCopyKeepsFormattingWithinTheSheet()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        RichTextDocument &quiz = form->quizBox();
        writeUnderlinedThreeAndLoweredPlus(*form);
        DocumentView *view = f->quizView();
        view->setFocus();
        selectInView(0, 2);
        QTest::keySequence(view, QKeySequence::Copy);
        selectInView(3, 0);
        QTest::keySequence(view, QKeySequence::Paste);
        QCOMPARE(quiz.text(), QStringLiteral("3+\r\n3+"));
        quiz.setSelectionStart(3);
        quiz.setSelectionLength(1);
        QCOMPARE(quiz.isUnderline(), std::optional<bool>(true));
        quiz.setSelectionStart(4);
        quiz.setSelectionLength(1);
        QCOMPARE(quiz.baselineOffset(), std::optional<int>(-80));

        auto *foreign = new QMimeData;
        foreign->setHtml(QStringLiteral("<table><tr><td><u>Z</u></td></tr></table>"));
        foreign->setText(QStringLiteral("Z\r\nW"));
        QGuiApplication::clipboard()->setMimeData(foreign);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QTest::keySequence(view, QKeySequence::Paste);
        QCOMPARE(quiz.text(), QStringLiteral("3+\r\n3+Z\r\nW"));
        // It takes the formatting at the caret (the lowered "+"), not the underline and table it came with.
        quiz.setSelectionStart(5);
        quiz.setSelectionLength(3);
        QCOMPARE(quiz.isUnderline(), std::optional<bool>(false));
        QCOMPARE(quiz.baselineOffset(), std::optional<int>(-80));
        QTextCursor probe(quiz.document());
        probe.setPosition(6);
        QVERIFY(!probe.currentTable());
    }

    // The Edit menu's Copy and Paste keep a fraction's formatting within the sheet, as the keys do (they
    // once turned an underlined numerator into plain text).
    void menuCopyKeepsFormattingWithinTheSheet()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        RichTextDocument &quiz = form->quizBox();
        writeUnderlinedThreeAndLoweredPlus(*form);
        selectInView(0, 2);
        f->trigger(QStringLiteral("mnuCopy"));
        QCOMPARE(clipboardText(), QStringLiteral("3+")); // other programs get the plain text
        selectInView(3, 0);
        f->trigger(QStringLiteral("mnuPaste"));
        QCOMPARE(quiz.text(), QStringLiteral("3+\r\n3+"));
        quiz.setSelectionStart(3);
        quiz.setSelectionLength(1);
        QCOMPARE(quiz.isUnderline(), std::optional<bool>(true));
        quiz.setSelectionStart(4);
        quiz.setSelectionLength(1);
        QCOMPARE(quiz.baselineOffset(), std::optional<int>(-80));
        // Cut takes the piece along too, and the document's caret follows.
        form->showDocumentSelections();
        selectInView(0, 2);
        f->trigger(QStringLiteral("mnuCut"));
        QCOMPARE(quiz.text(), QStringLiteral("\r\n3+"));
        QCOMPARE(quiz.selectionStart(), 0);
        f->trigger(QStringLiteral("mnuPaste"));
        quiz.setSelectionStart(0);
        quiz.setSelectionLength(1);
        QCOMPARE(quiz.isUnderline(), std::optional<bool>(true));
    }

    // Undo and Redo are in the Edit menu, greyed while there is nothing to undo or redo.
    void undoAndRedoInTheEditMenu()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        QAction *undo = f->find(QStringLiteral("mnuUndo"));
        QAction *redo = f->find(QStringLiteral("mnuRedo"));
        QVERIFY(undo && redo);
        QVERIFY(undo->shortcuts().contains(QKeySequence(QKeySequence::Undo)));
        QVERIFY(!undo->isEnabled()); // making the sheet is nothing to undo
        QVERIFY(!redo->isEnabled());
        const QString before = form->quizBox().text();
        f->quizView()->setFocus();
        QTest::keyClicks(f->quizView(), QStringLiteral("xy"));
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QCOMPARE(form->quizBox().text(), before);
        QCOMPARE(form->quizBox().selectionStart(), f->quizView()->textCursor().position());
        QVERIFY(redo->isEnabled());
        redo->trigger();
        QVERIFY(form->quizBox().text().startsWith(QStringLiteral("xy")));
        QVERIFY(!redo->isEnabled());
    }

    // Ctrl+Tab leaves the sheet (Tab is a tab in it); Tab then goes through the formatting bar and the
    // toolbar's buttons and back to the sheet. The View menu switches the views as the toggle does.
    void keyboardLeavesTheSheetAndReachesTheToolbar()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_VERIFY(f->form()->findChild<QWidget *>(QStringLiteral("QuitButton"))->isVisible()); // laid out
        DocumentView *sheet = f->quizView();
        sheet->setFocus();
        QTest::keyClick(sheet, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sheet); // a tab character
        QTest::keyClick(sheet, Qt::Key_Tab, Qt::ControlModifier);
        QStringList order;
        for (int i = 0; i < 20 && QApplication::focusWidget() != sheet; ++i) {
            QWidget *at = QApplication::focusWidget();
            QVERIFY(at);
            order << (at->accessibleName().isEmpty() ? at->objectName() : at->accessibleName());
            QTest::keyClick(at, Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"Text color", "Font", "Font size", "Bold", "Italic", "Underline",
                                     "Align Left", "Center", "Align Right", "ClipartButton",
                                     "QuickWordButton", "AnswersButton", "NewVersionButton", "QuitButton"}));
        QCOMPARE(QApplication::focusWidget(), sheet);
        QTest::keyClick(sheet, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != sheet);

        f->trigger(QStringLiteral("ViewAnswers"));
        QVERIFY(form->isAnswerView());
        QVERIFY(f->toggle()->isChecked());
        f->trigger(QStringLiteral("ViewWorksheet"));
        QVERIFY(!form->isAnswerView());
    }

    // Both documents open at their top left, however narrow the window: the answer key was once shown
    // scrolled to the end of its lines, where only its heading is.
    void viewsOpenAtTheTopLeft()
    {
        f->screen = tw::FakeScreenInfo({800, 600}, 24, 96.0);
        QuizForm *form = f->generate(40);
        QVERIFY(form);
        form->resize(800, 600);
        f->toggle()->trigger();
        QTRY_VERIFY(f->answerView()->isVisible());
        QCOMPARE(f->answerView()->horizontalScrollBar()->value(), 0);
        QCOMPARE(f->answerView()->verticalScrollBar()->value(), 0);
        QVERIFY(f->answerView()->horizontalScrollBar()->maximum() > 0); // the key is wider than the window
        f->toggle()->trigger();
        QCOMPARE(f->quizView()->horizontalScrollBar()->value(), 0);
    }

    // Under a large desktop font the toolbar grows with its captions instead of cutting them.
    void toolbarFitsALargeFont()
    {
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSizeF(16);
        QApplication::setFont(large);
        QuizForm *form = f->generate();
        QApplication::setFont(before);
        QVERIFY(form);
        auto *toolbar = f->find<QToolBar>(QStringLiteral("Toolbar1"));
        for (QAction *action : toolbar->actions())
            if (QWidget *button = toolbar->widgetForAction(action))
                QVERIFY2(button->sizeHint().height() <= toolbar->height(), qPrintable(action->iconText()));
        QVERIFY(toolbar->height() > screenPixels(870));
    }

    // What the teacher selects in the view is the document's selection, and typing goes into the document.
    void viewAndDocumentSelectionsFollowEachOther()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        RichTextDocument &quiz = form->quizBox();
        DocumentView *view = f->quizView();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(quiz.selectionStart(), 0);
        QCOMPARE(quiz.selectionLength(), 2);
        QVERIFY(f->find(QStringLiteral("mnuCopy"))->isEnabled());
        QTest::keyClicks(view, QStringLiteral("Hi"));
        QVERIFY(quiz.text().startsWith(QStringLiteral("Hi")));
        QCOMPARE(quiz.selectionStart(), 2);
        QVERIFY(!f->find(QStringLiteral("mnuCopy"))->isEnabled());

        quiz.setSelectionStart(5);
        quiz.setSelectionLength(3);
        form->showDocumentSelections();
        QCOMPARE(view->textCursor().selectionStart(), 5);
        QCOMPARE(view->textCursor().selectionEnd(), 8);
    }

    void rightClickOpensTheEditMenuOverTheWorksheetOnly()
    {
        QVERIFY(f->generate());
        QMenu *menu = f->editMenu();
        QWidget *quizViewport = f->quizView()->viewport();
        QTest::mouseRelease(quizViewport, Qt::RightButton, {}, QPoint(40, 40));
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        QVERIFY(!menu->isVisible());

        f->toggle()->trigger();
        QWidget *answerViewport = f->answerView()->viewport();
        QTest::mouseRelease(answerViewport, Qt::RightButton, {}, QPoint(40, 40));
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 40),
                                answerViewport->mapToGlobal(QPoint(40, 40)));
        QCoreApplication::sendEvent(answerViewport, &event);
        QTest::qWait(20);
        QVERIFY(!menu->isVisible());
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }

    // --- Leaving ---------------------------------------------------------------------------------------

    void leaving_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("clearsClipboard");
        QTest::newRow("Back to Main Screen") << "Back" << false << false;
        QTest::newRow("File > Quit") << "Quit" << true << false;
        QTest::newRow("toolbar Quit") << "QuitButton" << true << true;
        QTest::newRow("close box") << "close" << true << true;
    }

    void leaving()
    {
        QFETCH(QString, how);
        QFETCH(bool, ends);
        QFETCH(bool, clearsClipboard);
        QuizForm *form = f->generate();
        QVERIFY(form);
        QGuiApplication::clipboard()->setText(QStringLiteral("kept?"));
        QPointer<QuizForm> guard(form);

        f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);
        leave(form, how);
        f->settle();

        QCOMPARE(f->quitCount, ends ? 1 : 0);
        QCOMPARE(clipboardText(), clearsClipboard ? QString() : QStringLiteral("kept?"));
        QVERIFY(!guard); // the window and its documents are gone either way
        QCOMPARE(windowChain().isShowing(QStringLiteral("Title")), !ends);
        // A generated sheet is in no file: the teacher was asked before it went.
        QCOMPARE(f->dialogs.requests().size(), 1);
        verifySaveQuestion(f->dialogs.requests()[0]);
    }

    // --- Unsaved work ---------------------------------------------------------------------------------

    // Every way out asks about unsaved work first. Cancel, or a save dialog cancelled, keeps everything as
    // it was; Save saves the sheet and its key as File > Save does and then goes on.
    void everyWayOutAsksFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        for (const char *how : {"Quit", "QuitButton", "Ctrl+Q", "close", "Back", "OP"})
            for (const char *answer : {"cancel", "save cancelled", "save"})
                QTest::addRow("%s, %s", how, answer)
                    << QString::fromLatin1(how) << QString::fromLatin1(answer);
    }

    void everyWayOutAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(QString, answer);
        QuizForm *form = f->generate();
        QVERIFY(form);
        const QString sheet = form->quizBox().text();
        QPointer<QuizForm> guard(form);
        const QString chosen = f->path(QStringLiteral("kept.rtf"));
        if (answer == QLatin1String("cancel")) {
            f->dialogs.answerNextMessage(Dialogs::Answer::Cancel);
        } else {
            f->dialogs.answerNextMessage(Dialogs::Answer::Save);
            f->dialogs.answerNextFile(answer == QLatin1String("save") ? std::optional<QString>(chosen)
                                                                      : std::nullopt);
        }

        leave(form, how);
        f->settle();

        const auto requests = f->dialogs.requests();
        QVERIFY(!requests.isEmpty());
        verifySaveQuestion(requests[0]);
        if (answer == QLatin1String("cancel")) {
            QCOMPARE(requests.size(), 1);
        } else {
            QVERIFY(requests.size() >= 2);
            QCOMPARE(requests[1].kind, ScriptedDialogs::Kind::SaveFile);
            QCOMPARE(requests[1].title, QStringLiteral("Save Worksheet"));
        }
        const bool goesOn = answer == QLatin1String("save");
        QCOMPARE(QFileInfo::exists(chosen), goesOn);
        QCOMPARE(QFileInfo::exists(f->path(QStringLiteral("kept(Answer Key).rtf"))), goesOn);

        const bool quits = how != QLatin1String("Back") && how != QLatin1String("OP");
        QCOMPARE(f->quitCount, goesOn && quits ? 1 : 0);
        QCOMPARE(windowChain().isShowing(QStringLiteral("Title")), goesOn && how == QLatin1String("Back"));
        if (how == QLatin1String("OP") && goesOn) {
            QCOMPARE(requests.size(), 3); // then the open dialog, cancelled here: the saved sheet stays
            QCOMPARE(requests[2].kind, ScriptedDialogs::Kind::OpenFile);
        }
        if (!goesOn || how == QLatin1String("OP")) {
            QVERIFY(guard);
            QVERIFY(form->isVisible());
            QCOMPARE(form->quizBox().text(), sheet);
            QVERIFY(form->answersAvailable());
            QCOMPARE(form->hasUnsavedWork(), !goesOn);
        }
    }

    // What counts as unsaved: a generated sheet or key in no file, and any change after an open or a save.
    // The title bar shows it with the usual mark.
    void unsavedWorkIsKnownAndMarked()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Factor Practice[*] \u2013 Tallyworks"));
        QVERIFY(form->hasUnsavedWork());
        QVERIFY(form->isWindowModified());

        f->dialogs.answerNextFile(f->path(QStringLiteral("Quiz.rtf")));
        f->trigger(QStringLiteral("SA"));
        QVERIFY(!form->hasUnsavedWork());
        QVERIFY(!form->isWindowModified());
        QCOMPARE(form->windowTitle(), QStringLiteral("Quiz.rtf[*] \u2013 Tallyworks"));

        // A change to the answer key counts as much as one to the sheet.
        f->toggle()->trigger();
        f->answerView()->setFocus();
        QTest::keyClick(f->answerView(), Qt::Key_Z);
        QVERIFY(form->hasUnsavedWork());
        QVERIFY(form->isWindowModified());
        // Saved once, the sheet goes back into its file without a dialog.
        f->dialogs.clear();
        f->trigger(QStringLiteral("SA"));
        QVERIFY(f->dialogs.requests().isEmpty());
        QVERIFY(!form->hasUnsavedWork());

        f->toggle()->trigger();
        f->quizView()->setFocus();
        QTest::keyClick(f->quizView(), Qt::Key_Z);
        QVERIFY(form->isWindowModified());

        // Nothing unsaved: the way out needs no question.
        f->dialogs.clear();
        f->trigger(QStringLiteral("SA"));
        f->trigger(QStringLiteral("Quit"));
        QCOMPARE(f->quitCount, 1);
        QCOMPARE(f->dialogs.messages().size(), 0);
    }

    void openedSheetIsSavedUntilChanged()
    {
        QuizForm *form = f->openSaved(f->writeWorksheetFile());
        QVERIFY(form);
        f->settle();
        QVERIFY(!form->hasUnsavedWork());
        QVERIFY(!form->isWindowModified());
        QCOMPARE(form->windowTitle(), QStringLiteral("saved.rtf[*] \u2013 Tallyworks"));

        f->quizView()->setFocus();
        QTest::keyClicks(f->quizView(), QStringLiteral("more"));
        QVERIFY(form->hasUnsavedWork());
        QVERIFY(form->isWindowModified());
        f->trigger(QStringLiteral("Quit")); // unscripted: the cautious answer, Cancel
        QCOMPARE(f->quitCount, 0);
        QCOMPARE(f->dialogs.messages().size(), 1);
        verifySaveQuestion(f->dialogs.messages()[0]);
    }

    // --- Loaded mode --------------------------------------------------------------------------------------

    void savedWorksheetOpensInLoadedMode()
    {
        const QString file = f->writeWorksheetFile();
        QuizForm *form = f->openSaved(file);
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        QCOMPARE(form->windowTitle(), QStringLiteral("saved.rtf[*] \u2013 Tallyworks"));
        QCOMPARE(form->quizBox().text(), QStringLiteral("Saved sheet\r\n1)  3/4 = ___"));
        QVERIFY(!f->toggle()->isEnabled());
        QVERIFY(!form->answersAvailable());
        QCOMPARE(form->quizBox().selectionStart(), 1);
        QCOMPARE(f->quizView()->textCursor().position(), 1);
        // The formatting controls show the formatting at the caret.
        QCOMPARE(f->find<QComboBox>(QStringLiteral("cmbFontName"))->currentText(),
                 QStringLiteral("Times New Roman"));
        QCOMPARE(f->find<QComboBox>(QStringLiteral("cmbFontColor"))->currentText(), QStringLiteral("Black"));
        QVERIFY(f->find(QStringLiteral("mnuSelectAll"))->isEnabled());
        QVERIFY(!f->find(QStringLiteral("mnuCut"))->isEnabled());
        QVERIFY(f->dialogs.requests().isEmpty());
    }

    // The window draws a sheet's pictures with the program's own picture drawing, in both views: it draws
    // metafiles, which Qt cannot, and keeps each picture drawn at its size, so a photograph beside the text
    // does not slow typing down.
    void picturesOfAnOpenedSheetAreDrawn()
    {
        const QByteArray metafile = WmfBuilder()
                                        .record(0x0103, {8})
                                        .windowExt(100, 100)
                                        .pen(5, 0, Qt::black)
                                        .brush(0, Qt::red)
                                        .select(0)
                                        .select(1)
                                        .rectangle(0, 0, 100, 100)
                                        .bytes(false);
        const QString file = f->path(QStringLiteral("shapes.rtf"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("{\\rtf1\\ansi {\\pict\\wmetafile8\\picw2540\\pich2540\\picwgoal1440\\pichgoal1440\n" +
                  metafile.toHex() + "}\\par A red square.}");
        out.close();

        QuizForm *form = f->openSaved(file);
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(PictureDrawing::isInstalled(*f->quizView()->document()));
        const QImage shown = f->quizView()->viewport()->grab().toImage();
        int red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
            }
        QVERIFY2(red > 90 * 90, qPrintable(QString::number(red))); // the 96-pixel square
    }

    void everyViewInstallsThePictureDrawing()
    {
        QVERIFY(f->generate());
        QVERIFY(PictureDrawing::isInstalled(*f->quizView()->document()));
        f->trigger(QStringLiteral("AnswersButton"));
        QVERIFY(f->answerView()->isVisible());
        QVERIFY(PictureDrawing::isInstalled(*f->answerView()->document()));
    }

    // Opened from the main menu, a file that ends early shows what it holds; the warning comes once the
    // window is on the screen.
    void savedWorksheetThatEndsEarlyOpensWithAWarning()
    {
        windowChain().show(QStringLiteral("Title"));
        f->writeFile(QStringLiteral("cut.rtf"), "{\\rtf1 Saved sheet\\par 1)  3/4 =");
        QuizForm *form = f->openSaved(f->path(QStringLiteral("cut.rtf")));
        QVERIFY(form);
        QCOMPARE(form->quizBox().text(), QStringLiteral("Saved sheet\r\n1)  3/4 ="));
        f->settle();
        QVERIFY(form->isVisible());
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.contains(QStringLiteral("cut.rtf")));
        QVERIFY(messages[0].text.contains(
            QStringLiteral("The file ends early; the part that could be read is shown.")));
    }

    // A run of letters without a break, far longer than a line: Qt would scan the rest of it for a word
    // boundary on every line (minutes for this one); lines break anywhere instead, and the text is kept.
    void longUnbrokenRunsBreakAnywhere()
    {
        const QString word(200'000, QLatin1Char('x'));
        f->writeFile(QStringLiteral("word.rtf"), "{\\rtf1\\ansi Heading\\par " + word.toLatin1() + "}");
        QuizForm *form = f->openSaved(f->path(QStringLiteral("word.rtf")));
        QVERIFY(form);
        QCOMPARE(f->quizView()->wordWrapMode(), QTextOption::WrapAnywhere);
        // (The view lays out what it does not show in the background.)
        QTRY_VERIFY(f->quizView()->document()->documentLayout()->documentSize().height() > 1000);
        QCOMPARE(form->quizBox().text(), QStringLiteral("Heading\r\n") + word);
        QVERIFY(!form->hasUnsavedWork());

        // An ordinary sheet breaks lines between words.
        f->dialogs.answerNextFile(f->writeWorksheetFile());
        f->trigger(QStringLiteral("OP"));
        QCOMPARE(f->quizView()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    void unreadableSavedWorksheetKeepsTheMainMenu_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("not RTF") << QByteArray("Dear parents, ...");
        QTest::newRow("missing") << QByteArray();
    }

    void unreadableSavedWorksheetKeepsTheMainMenu()
    {
        QFETCH(QByteArray, content);
        windowChain().show(QStringLiteral("Title"));
        if (!content.isEmpty())
            f->writeFile(QStringLiteral("letter.rtf"), content);
        QVERIFY(!f->openSaved(f->path(QStringLiteral("letter.rtf"))));
        f->settle();
        QVERIFY(windowChain().isShowing(QStringLiteral("Title")));
        QVERIFY(!f->form());
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.startsWith(QStringLiteral("This file could not be opened as a worksheet:")));
        QVERIFY(messages[0].text.contains(QStringLiteral("letter.rtf")));
        QCOMPARE(messages[0].title, QStringLiteral("Tallyworks"));
        QCOMPARE(f->quitCount, 0);
    }

    void clipartAndAboutOpenBesideTheWindow()
    {
        QVERIFY(f->generate());
        f->registerStubs({QStringLiteral("AboutForm")});
        windowChain().registerWindow(QStringLiteral("AddPic"), [] { return new AddPic; });
        f->trigger(QStringLiteral("About"));
        QVERIFY(windowChain().isShowing(QStringLiteral("AboutForm")));
        QVERIFY(windowChain().isShowing(QStringLiteral("QuizForm")));

        // The answer key takes no pictures: the picker stays shut.
        f->toggle()->trigger();
        f->trigger(QStringLiteral("ClipartButton"));
        const auto messages = f->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("You cannot add clipart to the answer key!"));
        QVERIFY(!windowChain().isShowing(QStringLiteral("AddPic")));

        f->toggle()->trigger();
        f->trigger(QStringLiteral("ClipartButton"));
        QCOMPARE(f->dialogs.messages().size(), 1);
        QVERIFY(windowChain().isShowing(QStringLiteral("AddPic")));
        QVERIFY(windowChain().isShowing(QStringLiteral("QuizForm")));

        // The picker goes with the window that holds its worksheet.
        f->dialogs.answerNextMessage(Dialogs::Answer::DontSave);
        f->trigger(QStringLiteral("Back"));
        QTRY_VERIFY(!windowChain().isShowing(QStringLiteral("AddPic")));
    }

    void formattingControlsActOnTheDocumentInView()
    {
        QuizForm *form = f->generate();
        QVERIFY(form);
        auto *size = f->find<QComboBox>(QStringLiteral("cmbFontSize"));
        auto *name = f->find<QComboBox>(QStringLiteral("cmbFontName"));
        auto *italic = f->find<QPushButton>(QStringLiteral("ItalicButton"));
        QVERIFY(size && name && italic);

        // The boxes follow the worksheet's caret: the heading is larger than the problems.
        selectInView(1, 0);
        const QString headingSize = size->currentText();
        QCOMPARE(headingSize, QString::number(*form->quizBox().fontSize()));
        const int problem = int(form->quizBox().text().indexOf(QStringLiteral("1)")));
        QVERIFY(problem > 0);
        selectInView(problem + 1, 0);
        QCOMPARE(size->currentText(), QString::number(*form->quizBox().fontSize()));
        QVERIFY(size->currentText() != headingSize);
        QCOMPARE(name->currentText(), *form->quizBox().fontName());

        // In the answer view the controls format the answer key and leave the worksheet alone.
        f->toggle()->trigger();
        RichTextDocument &key = form->answerBox();
        key.setSelectionStart(0);
        key.setSelectionLength(int(key.text().size()));
        f->answerView()->showDocumentSelection();
        QVERIFY(!key.isItalic().value_or(false));
        italic->click();
        QCOMPARE(key.isItalic(), std::optional<bool>(true));
        form->quizBox().setSelectionStart(0);
        form->quizBox().setSelectionLength(int(form->quizBox().text().size()));
        QVERIFY(form->quizBox().isItalic() != std::optional<bool>(true));
    }
};

QTEST_MAIN(TestQuizForm)
#include "tst_quizform.moc"
