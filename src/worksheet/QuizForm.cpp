#include "QuizForm.h"

#include "AddPic.h"
#include "DocumentView.h"
#include "FormattingBar.h"
#include "WorksheetFiles.h"

#include "generation/ActivitySettings.h"
#include "generation/Composition.h"
#include "generation/NumberHelpers.h"
#include "generation/WorksheetFileNames.h"
#include "generation/WorksheetPair.h"
#include "platform/Dialogs.h"
#include "platform/SafeWrite.h"
#include "platform/ScreenInfo.h"
#include "platform/Twips.h"
#include "platform/WindowChain.h"
#include "platform/WindowKit.h"
#include "platform/WindowNames.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tw {

std::chrono::milliseconds &autosaveIntervalSetting();

namespace {

std::chrono::milliseconds autosaveInterval()
{
    return autosaveIntervalSetting();
}

constexpr int ToolbarTwips = 870;
constexpr int WidthAllowanceTwips = 100;
constexpr int HeightAllowanceTwips = 600;
const QList<int> WorksheetTabStops{0, 15, 30, 45};

const QString AnswersCaption = QStringLiteral("Answers");
const QString WorksheetCaption = QStringLiteral("Worksheet");
const QString ClipartCaption = QStringLiteral("Clipart");
const QString QuickWordCaption = QStringLiteral("QuickWord");
const QString QuitText = QStringLiteral("Quit");              // toolbar caption and tooltip
const QString NewVersionText = QStringLiteral("New Version"); // toolbar caption, File menu item
const QString NewVersionTip =
    QStringLiteral("A new worksheet and answer key with the same settings and new problems");
const QString NoNewVersionTip = QStringLiteral(
    "New Version needs the settings a worksheet was made with: a worksheet opened from a file does not "
    "carry them. Make a new worksheet from the main screen instead.");
const QString LeaveSheetHint =
    QStringLiteral("Tab types a tab; Ctrl+Tab goes on to the formatting controls and the toolbar.");
// Where the title bar shows the usual mark of unsaved work.
const QString ModifiedMark = QStringLiteral("[*]");

const char *const ToolbarStyle = R"(
QToolBar#Toolbar1, QToolBar#FormattingToolbar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e3ecf7);
    border: none;
    border-bottom: 1px solid #9fb6d6;
    spacing: 4px;
    padding: 1px 6px;
}
QToolBar#Toolbar1 QToolButton {
    color: #1b2f52;
    padding: 1px 6px;
    border: 1px solid transparent;
    border-radius: 6px;
}
QToolBar#Toolbar1 QToolButton:hover { background: rgba(255, 228, 154, 190); border-color: #c49a1c; }
QToolBar#Toolbar1 QToolButton:pressed { background: #ffd561; }
QToolBar#Toolbar1 QToolButton:checked { background: #ffe49a; border-color: #c49a1c; }
QToolBar#Toolbar1 QToolButton:disabled { color: #8a96a8; }
QToolBar#Toolbar1::separator { background: #b9cbe3; width: 1px; margin: 6px 4px; }
)";

// The widest line a worksheet row takes on the screen: the page's text width, or 85 columns of the problems'
// 11-point bold Courier New where that is wider (such rows print a little smaller than on the screen).
int worksheetLineWidth(QPaintDevice *device)
{
    const double dpi = screenInfo().logicalDpi();
    QFont problems(QStringLiteral("Courier New"));
    problems.setPointSizeF(11);
    problems.setBold(true);
    const double row = QFontMetricsF(problems, device).horizontalAdvance(QString(85, QLatin1Char('0')));
    return int(std::max(7.5 * dpi, row) + 2);
}

int answerKeyLineWidth()
{
    return int(10 * screenInfo().logicalDpi()); // landscape Letter between half-inch margins
}

bool hasText(const QTextDocument &document)
{
    if (document.blockCount() > 1)
        return true;
    const QString line = document.firstBlock().text();
    return std::any_of(line.begin(), line.end(),
                       [](QChar c) { return c != QChar::ObjectReplacementCharacter; });
}

// Answer keys are printed across the paper their file names, whatever orientation it gives (keys saved
// before keys were written as they print name none).
void printedAcross(RichTextDocument &key)
{
    const PageSetup page = key.page();
    key.setPage(PageSetup{page.paper, page.margins, QPageLayout::Landscape});
}

// One icon of each for every window: the pixmaps an icon draws are cached under its identity, so an icon
// made afresh for each window would leave another set in the cache every time a window opens.
QIcon toolbarIcon(const char *name)
{
    static QHash<QByteArray, QIcon> icons;
    auto icon = icons.find(name);
    if (icon == icons.end())
        icon = icons.insert(name, QIcon(QStringLiteral(":/worksheet/%1.png").arg(QLatin1String(name))));
    return *icon;
}

} // namespace

QuizForm::QuizForm(QWidget *parent)
    : QMainWindow(parent)
{
    updateTitle();
    buildToolbar();

    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("Page"));
    QPalette desk = m_page->palette();
    desk.setColor(QPalette::Window, QColor(0xdc, 0xe4, 0xef));
    m_page->setPalette(desk);
    m_page->setAutoFillBackground(true);
    m_page->installEventFilter(this);
    setCentralWidget(m_page);

    m_quizView = makeView(m_quiz, "QuizBox");
    m_quizView->setAccessibleName(QStringLiteral("Worksheet text"));
    m_quizView->setLineWidth(worksheetLineWidth(m_quizView));
    m_answerView = makeView(m_answer, "AnswerBox");
    m_answerView->setAccessibleName(QStringLiteral("Answer key text"));
    m_answerView->setLineWidth(answerKeyLineWidth());
    m_answerView->hide();
    connect(m_quizView, &DocumentView::selectionMoved, this, &QuizForm::followSelection);
    connect(m_quizView, &DocumentView::editMenuRequested, this,
            [this](const QPoint &position) { m_editMenu->popup(position); });

    m_quizView->setAccessibleDescription(LeaveSheetHint);
    m_answerView->setAccessibleDescription(LeaveSheetHint);
    // The keyboard goes from the sheet (Ctrl+Tab leaves it) through the formatting bar and the toolbar's
    // buttons, and back to the sheet.
    QList<QWidget *> order{m_quizView, m_answerView};
    order << m_formatBar->controls();
    for (QAction *action : m_toolbar->actions())
        if (QWidget *button = m_toolbar->widgetForAction(action))
            order << button;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    buildMenus();
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &QuizForm::updatePasteItem);
    updatePasteItem();
    connectDocuments();
    updateModifiedMark();
    m_autosaveTimer.setInterval(autosaveInterval());
    connect(&m_autosaveTimer, &QTimer::timeout, this, [this] {
        if (m_autosaveDue)
            autosaveNow();
    });
    m_autosaveTimer.start();

    m_quiz.setText({});
    m_answer.setText({});
    windowChain().close(WindowName::WizBack);
    // Ending the program from the main menu asks here too.
    windowChain().setQuitCheck(this, [this] { return mayDiscardWork(); });
    m_quiz.setTabStops(WorksheetTabStops);

    resize(screenInfo().sizePixels());
    move(0, 0);
    setWindowState(Qt::WindowMaximized);

    if (activitySettings().operationFamily == QLatin1String("Recovered")) {
        QString error;
        if (!loadRecovered(savedWorksheetPath(), &error)) {
            WorksheetFiles::reportUnreadable(nullptr, savedWorksheetPath(), error);
            windowChain().close(this);
        }
        return;
    }
    if (activitySettings().operationFamily != QLatin1String("Saved"))
        return; // composition writes the documents, then shows the window

    QString error;
    if (!loadWorksheet(savedWorksheetPath(), &error)) {
        WorksheetFiles::reportUnreadable(nullptr, savedWorksheetPath(), error);
        windowChain().close(this); // the main menu stays
    }
}

QuizForm::~QuizForm()
{
    // Work let go goes with the window; a program ended by the session keeps it for the next start.
    if (!AutoSave::recordsKeptOnExit())
        m_autosave.drop();
    // The views show documents that are members of this window: they go first.
    delete m_quizView;
    delete m_answerView;
}

void QuizForm::connectDocuments()
{
    for (RichTextDocument *document : {&m_quiz, &m_answer}) {
        connect(document->document(), &QTextDocument::modificationChanged, this,
                &QuizForm::updateModifiedMark, Qt::UniqueConnection);
        connect(document->document(), &QTextDocument::contentsChanged, this,
                [this] { m_autosaveDue = true; });
    }
    QTextDocument *sheet = m_quiz.document();
    m_undo->setEnabled(sheet->isUndoAvailable());
    m_redo->setEnabled(sheet->isRedoAvailable());
    connect(sheet, &QTextDocument::undoAvailable, m_undo, &QAction::setEnabled, Qt::UniqueConnection);
    connect(sheet, &QTextDocument::redoAvailable, m_redo, &QAction::setEnabled, Qt::UniqueConnection);
}

void QuizForm::showComposed(std::unique_ptr<QTextDocument> quiz, std::unique_ptr<QTextDocument> key,
                            bool partial)
{
    // The rest of a sheet comes in under the teacher's eyes: the caret, the selection and the scrolling
    // stay where they were in its start.
    struct Place {
        int start;
        int length;
        int across;
        int down;
    };
    const auto placeOf = [](RichTextDocument &document, DocumentView *view) {
        return Place{document.selectionStart(), document.selectionLength(),
                     view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()};
    };
    const Place sheetPlace = placeOf(m_quiz, m_quizView);
    const Place keyPlace = placeOf(m_answer, m_answerView);
    // Whether the documents are as saved is the window's to know (the batch tool marks the sheet saved
    // before it has come): the new ones take it over.
    const bool sheetModified = m_quiz.document()->isModified();
    const bool keyModified = m_answer.document()->isModified();
    m_quizView->beginReplacing();
    m_answerView->beginReplacing();
    // The documents shown until now go once the views have let go of them.
    const std::unique_ptr<QTextDocument> oldSheet = m_quiz.exchangeDocument(std::move(quiz));
    const std::unique_ptr<QTextDocument> oldKey = m_answer.exchangeDocument(std::move(key));
    for (RichTextDocument *document : {&m_quiz, &m_answer}) {
        document->document()->setDocumentMargin(DocumentView::PageMargin);
        document->document()->clearUndoRedoStacks(); // what the window came with is no edit
    }
    m_quiz.document()->setModified(sheetModified);
    m_answer.document()->setModified(keyModified);
    connectDocuments();
    const auto restore = [](RichTextDocument &document, DocumentView *view, const Place &place) {
        document.setSelectionStart(place.start);
        document.setSelectionLength(place.length);
        view->endReplacing();
        view->horizontalScrollBar()->setValue(place.across);
        view->verticalScrollBar()->setValue(place.down);
    };
    restore(m_answer, m_answerView, keyPlace);
    restore(m_quiz, m_quizView, sheetPlace);
    setMakingRest(partial);
    m_autosaveDue = !partial; // a sheet composed in place would have marked it so
    updateModifiedMark();
}

void QuizForm::setMakingRest(bool making)
{
    m_makingRest = making;
    // Only the start of the sheet is here: it is shown read only, and what would save, print, hand over,
    // change or replace the sheet waits until the rest is in.
    static const char *const wholeSheetItems[] = {
        "OP",        "SA", "SaveAs", "SavePdf", "QuickWordItem", "PR", "ClipartButton", "QuickWordButton",
        "mnuClipart"};
    for (const char *name : wholeSheetItems)
        if (QAction *action = findChild<QAction *>(QLatin1String(name)))
            action->setEnabled(!making);
    m_formatToolbar->setEnabled(!making);
    m_answersToggle->setEnabled(!making && m_answersAvailable);
    m_viewAnswers->setEnabled(!making && m_answersAvailable);
    for (DocumentView *view : {m_quizView, m_answerView}) {
        view->setReadOnly(making);
        view->viewport()->setCursor(making ? Qt::BusyCursor : Qt::IBeamCursor);
    }
    updateNewVersionItem();
    updateEditItems();
    if (making) {
        statusBar()->showMessage(QStringLiteral("Making the rest of the worksheet..."));
    } else if (QStatusBar *status = findChild<QStatusBar *>()) {
        status->clearMessage();
        setStatusBar(nullptr); // the sheet has its room back
    }
}

DocumentView *QuizForm::makeView(RichTextDocument &document, const char *name)
{
    auto *view = new DocumentView(document, m_page);
    view->setObjectName(QLatin1String(name));
    return view;
}

void QuizForm::buildToolbar()
{
    m_toolbar = makePictureToolbar(this, QString::fromLatin1(ToolbarStyle));
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    struct Tool {
        const char *objectName;
        const QString &caption;
        QString tooltip;
        const char *icon;
    };
    const Tool tools[] = {
        {"ClipartButton", ClipartCaption, QStringLiteral("Add Clipart"), "clipart"},
        {"QuickWordButton", QuickWordCaption, QStringLiteral("Open in Your Word Processor"), "quickword"},
        {"AnswersButton", AnswersCaption, QStringLiteral("View Answer Sheet/Worksheet"), "answers"},
        {"QuitButton", QuitText, QuitText, "quit"},
    };
    for (const Tool &tool : tools) {
        QAction *action = m_toolbar->addAction(toolbarIcon(tool.icon), tool.caption);
        action->setObjectName(QLatin1String(tool.objectName));
        action->setToolTip(tool.tooltip);
        if (QWidget *button = m_toolbar->widgetForAction(action)) {
            button->setObjectName(QLatin1String(tool.objectName));
            button->setCursor(Qt::PointingHandCursor);
        }
        // Clicks are told apart by the caption, which for the toggle changes with the view.
        connect(action, &QAction::triggered, this, [this, action] { toolbarClicked(action->text()); });
        if (tool.caption == AnswersCaption) {
            m_answersToggle = action;
            action->setCheckable(true);
        }
    }
    // New Version stands beside the answer toggle; the File menu has it too.
    m_newVersion = new QAction(toolbarIcon("newversion"), QStringLiteral("&") + NewVersionText, this);
    m_newVersion->setObjectName(QStringLiteral("NewVersion"));
    m_newVersion->setShortcut(QKeySequence::New);
    m_newVersion->setIconVisibleInMenu(false);
    connect(m_newVersion, &QAction::triggered, this, &QuizForm::makeNewVersion);
    m_toolbar->insertAction(m_toolbar->actions().constLast(), m_newVersion);
    if (QWidget *button = m_toolbar->widgetForAction(m_newVersion)) {
        button->setObjectName(QStringLiteral("NewVersionButton"));
        button->setCursor(Qt::PointingHandCursor);
    }
    updateNewVersionItem();

    // The toggle keeps its width when its caption changes, so the buttons after it stay where they are.
    if (QWidget *toggle = m_toolbar->widgetForAction(m_answersToggle)) {
        toggle->ensurePolished();
        m_answersToggle->setText(WorksheetCaption);
        const int wide = toggle->sizeHint().width();
        m_answersToggle->setText(AnswersCaption);
        toggle->setMinimumWidth(std::max(wide, toggle->sizeHint().width()));
    }

    // The formatting controls act on whichever document is on the screen. They have a toolbar of their own
    // beside the buttons, which goes to a row of its own when the window is too narrow for both.
    m_formatBar = new FormattingBar([this]() -> FormattingBar::Target {
        if (!m_quizView->isHidden())
            return {&m_quiz, m_quizView};
        if (!m_answerView->isHidden())
            return {&m_answer, m_answerView};
        return {};
    });
    m_formatBar->setObjectName(QStringLiteral("FormattingBar"));
    m_formatToolbar = new QToolBar(this);
    m_formatToolbar->setObjectName(QStringLiteral("FormattingToolbar"));
    m_formatToolbar->setStyleSheet(QString::fromLatin1(ToolbarStyle));
    m_formatToolbar->setMovable(false);
    m_formatToolbar->setFloatable(false);
    m_formatToolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_formatToolbar->addWidget(m_formatBar);
    addToolBar(Qt::TopToolBarArea, m_formatToolbar);
    // 870 twips high, or as high as the captions need under a larger desktop font.
    const auto tallest = [](const QToolBar *toolbar) {
        int height = 0;
        for (QAction *action : toolbar->actions())
            if (const QWidget *widget = toolbar->widgetForAction(action))
                height = std::max(height, widget->sizeHint().height());
        return height + 4; // the toolbar's own padding
    };
    const int height = std::max({screenPixels(ToolbarTwips), tallest(m_toolbar), tallest(m_formatToolbar)});
    m_toolbar->setFixedHeight(height);
    m_formatToolbar->setFixedHeight(height);
    letKeyboardReach(*m_toolbar);
    connect(m_formatBar, &FormattingBar::formatted, this, &QuizForm::showDocumentSelections);
}

void QuizForm::buildMenus()
{
    struct Item {
        const char *objectName;
        QString caption; // with the letter Alt chooses it by
        QList<QKeySequence> shortcuts;
        std::function<void()> run;
    };
    const auto addItems = [this](QMenu *menu, std::initializer_list<Item> items) {
        for (const Item &item : items) {
            if (!item.objectName) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(item.caption);
            action->setObjectName(QLatin1String(item.objectName));
            action->setShortcuts(item.shortcuts);
            connect(action, &QAction::triggered, this, item.run);
        }
    };
    const Item separator{nullptr, {}, {}, {}};
    const auto keys = [](QKeySequence::StandardKey key) { return QKeySequence::keyBindings(key); };
    const auto own = [this](void (QuizForm::*run)()) { return [this, run] { (this->*run)(); }; };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("Go"));
    file->setToolTipsVisible(true); // why New Version is greyed
    file->addAction(m_newVersion);
    file->addSeparator();
    addItems(file,
             {
                 {"OP", QStringLiteral("&Open File"), keys(QKeySequence::Open), [this] { m_files.open(); }},
                 {"SA", QStringLiteral("&Save File"), keys(QKeySequence::Save), [this] { m_files.save(); }},
                 {"SaveAs", QStringLiteral("Save &As..."), keys(QKeySequence::SaveAs),
                  [this] { m_files.saveAs(); }},
                 {"SavePdf", QStringLiteral("Save as P&DF..."), {}, [this] { m_files.saveAsPdf(); }},
                 {"QuickWordItem",
                  QStringLiteral("Open in Your &Word Processor"),
                  {},
                  [this] { m_files.handOff(); }},
                 separator,
                 {"PR", QStringLiteral("&Print"), keys(QKeySequence::Print), [this] { m_files.print(); }},
                 separator,
                 {"Back", QStringLiteral("&Back to Main Screen"), {}, own(&QuizForm::backToMainScreen)},
                 {"Quit", QStringLiteral("&Quit"), quitShortcuts(), own(&QuizForm::quitFromMenu)},
             });
    // Without the main menu (the batch tool's preview) there is nothing to go back to.
    if (QAction *back = file->findChild<QAction *>(QStringLiteral("Back")))
        back->setEnabled(windowChain().isRegistered(WindowName::Title));

    m_editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("mnuEdit"));
    addItems(m_editMenu,
             {
                 {"mnuUndo", QStringLiteral("&Undo"), keys(QKeySequence::Undo),
                  [this] { m_quizView->undoEdit(); }},
                 {"mnuRedo", QStringLiteral("&Redo"), keys(QKeySequence::Redo),
                  [this] { m_quizView->redoEdit(); }},
                 separator,
                 {"mnuCut", QStringLiteral("Cu&t"), keys(QKeySequence::Cut), own(&QuizForm::cut)},
                 {"mnuCopy", QStringLiteral("&Copy"), keys(QKeySequence::Copy), own(&QuizForm::copy)},
                 {"mnuPaste", QStringLiteral("&Paste"), keys(QKeySequence::Paste), own(&QuizForm::paste)},
                 {"mnuDelete", QStringLiteral("&Delete"), keys(QKeySequence::Delete),
                  own(&QuizForm::deleteSelection)},
                 separator,
                 {"mnuSelectAll", QStringLiteral("Select &All"), keys(QKeySequence::SelectAll),
                  own(&QuizForm::selectAll)},
                 separator,
                 {"mnuClipart", QStringLiteral("Add C&lipart..."), {}, own(&QuizForm::showClipart)},
             });
    m_undo = m_editMenu->findChild<QAction *>(QStringLiteral("mnuUndo"));
    m_redo = m_editMenu->findChild<QAction *>(QStringLiteral("mnuRedo"));
    m_cut = m_editMenu->findChild<QAction *>(QStringLiteral("mnuCut"));
    m_copy = m_editMenu->findChild<QAction *>(QStringLiteral("mnuCopy"));
    m_paste = m_editMenu->findChild<QAction *>(QStringLiteral("mnuPaste"));
    m_delete = m_editMenu->findChild<QAction *>(QStringLiteral("mnuDelete"));
    m_selectAll = m_editMenu->findChild<QAction *>(QStringLiteral("mnuSelectAll"));
    // The clipboard may have changed in another program since the last caret move.
    connect(m_editMenu, &QMenu::aboutToShow, this, &QuizForm::updatePasteItem);

    // The two views, as the toolbar's answer toggle switches them.
    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    auto *views = new QActionGroup(this);
    m_viewWorksheet = view->addAction(QStringLiteral("&Worksheet"));
    m_viewWorksheet->setObjectName(QStringLiteral("ViewWorksheet"));
    m_viewWorksheet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    m_viewAnswers = view->addAction(QStringLiteral("&Answer Key"));
    m_viewAnswers->setObjectName(QStringLiteral("ViewAnswers"));
    m_viewAnswers->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_2));
    for (QAction *action : {m_viewWorksheet, m_viewAnswers}) {
        action->setCheckable(true);
        views->addAction(action);
    }
    m_viewWorksheet->setChecked(true);
    connect(m_viewWorksheet, &QAction::triggered, this, [this] {
        if (isAnswerView())
            showWorksheetView();
    });
    connect(m_viewAnswers, &QAction::triggered, this, [this] {
        if (!isAnswerView())
            showAnswerView();
    });

    // The windows of the other levels of a set, one item each; the menu shows only for a set.
    m_levelsMenu = menuBar()->addMenu(QStringLiteral("&Levels"));
    m_levelsMenu->setObjectName(QStringLiteral("Levels"));
    m_levelsMenu->menuAction()->setVisible(false);
    connect(m_levelsMenu, &QMenu::aboutToShow, this, &QuizForm::updateLevelsMenu);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help"));
    addItems(help, {{"About", QStringLiteral("&About This Program"), keys(QKeySequence::HelpContents),
                     own(&QuizForm::showAbout)}});
}

void QuizForm::toolbarClicked(const QString &caption)
{
    if (caption == AnswersCaption)
        showAnswerView();
    else if (caption == WorksheetCaption)
        showWorksheetView();
    else if (caption == QuickWordCaption)
        m_files.handOff();
    else if (caption == QuitText)
        quitFromToolbar();
    else if (caption == ClipartCaption)
        showClipart();
}

bool QuizForm::isAnswerView() const
{
    return m_answersToggle->isChecked();
}

void QuizForm::showAnswerView()
{
    if (!m_answersAvailable) {
        m_answersToggle->setChecked(false);
        return;
    }
    m_answersToggle->setChecked(true);
    m_answersToggle->setText(WorksheetCaption);
    m_viewAnswers->setChecked(true);
    m_answerView->setGeometry(m_quizView->geometry());
    m_quizView->hide();
    m_answerView->show();
    m_answerView->setFocus();
    m_editMenu->setEnabled(false);
    m_editMenu->menuAction()->setEnabled(false);
}

void QuizForm::showWorksheetView()
{
    m_answersToggle->setChecked(false);
    m_answersToggle->setText(AnswersCaption);
    m_viewWorksheet->setChecked(true);
    m_quizView->show();
    m_answerView->hide();
    m_quizView->setFocus();
    m_editMenu->setEnabled(true);
    m_editMenu->menuAction()->setEnabled(true);
}

void QuizForm::showAnswerKeyWhilePrinting()
{
    m_answerView->setGeometry(m_quizView->geometry());
    m_quizView->hide();
    m_answerView->show();
}

void QuizForm::showDocumentSelections()
{
    m_answerView->showDocumentSelection();
    m_quizView->showDocumentSelection();
}

bool QuizForm::loadWorksheet(const QString &requested, QString *error)
{
    // A copy: the main menu and the command line hand over savedWorksheetPath() itself, which is set below
    // to the worksheet a key file belongs to.
    const QString path = requested;
    // A worksheet brings the answer key saved beside it; a key file brings the worksheet it belongs to and
    // is what the window shows. A key without its worksheet opens alone, as a key.
    // A key that was saved with another worksheet (a crash between the two files, or the worksheet changed
    // in a word processor since) is not shown as the worksheet's key.
    QString sheetPath = path;
    QString keyPath;
    QString foreignKey;
    bool keyAlone = false;
    if (const std::optional<QString> sheet = worksheetPathOfKey(path)) {
        if (isRegularFile(*sheet) && keyBelongsToSheet(path, *sheet) != KeyBelonging::Foreign) {
            sheetPath = *sheet;
            keyPath = path;
        } else {
            keyAlone = true;
        }
    } else if (const QString key = answerKeyPath(path); isRegularFile(key)) {
        if (keyBelongsToSheet(key, path) == KeyBelonging::Foreign)
            foreignKey = key;
        else
            keyPath = key;
    }

    m_quizView->beginReplacing();
    QString warning;
    if (!m_quiz.loadRtf(sheetPath, error, &warning)) {
        m_quizView->endReplacing();
        return false;
    }
    m_quiz.document()->setDocumentMargin(DocumentView::PageMargin);
    if (keyAlone)
        printedAcross(m_quiz);
    QString keyError;
    QString keyWarning;
    const bool keyLoaded = !keyPath.isEmpty() && loadAnswerKey(keyPath, &keyError, &keyWarning);
    savedWorksheetPath() = sheetPath;
    m_answersAvailable = keyLoaded;
    m_answersToggle->setEnabled(keyLoaded);
    m_viewAnswers->setEnabled(keyLoaded);
    forgetSettings();
    m_keyAlone = keyAlone;
    m_quizView->setLineWidth(keyAlone ? answerKeyLineWidth() : worksheetLineWidth(m_quizView));
    if (keyLoaded && sheetPath != path)
        showAnswerView();
    else
        showWorksheetView();
    m_quiz.setSelectionStart(1);
    m_formatBar->showBlack();
    m_quizView->endReplacing(); // shows the new caret: the formatting controls and Edit items follow it
    m_quizView->scrollToStartWhenShown();
    m_answerView->scrollToStartWhenShown();
    m_fileName = sheetPath;
    m_fileFolder = QFileInfo(sheetPath).absolutePath();
    m_recovered = false;
    updateTitle();
    m_sheetInFile = true;
    m_keyInFile = keyLoaded;
    m_quiz.document()->setModified(false);
    updateModifiedMark();

    // What was not all read is told once the window is on the screen (opened from the main menu, it is
    // shown after this).
    const auto tell = [this](const std::function<void()> &message) {
        if (isVisible())
            message();
        else
            QTimer::singleShot(0, this, message);
    };
    if (!warning.isEmpty())
        tell([this, sheetPath, warning] { WorksheetFiles::reportPartlyRead(this, sheetPath, warning); });
    if (!keyWarning.isEmpty())
        tell([this, keyPath, keyWarning] { WorksheetFiles::reportPartlyRead(this, keyPath, keyWarning); });
    if (!foreignKey.isEmpty()) {
        static const QString notItsKey = QStringLiteral(
            "The worksheet has been opened, but the answer key beside it was saved with another worksheet "
            "(or "
            "the worksheet was changed since), so it is not shown as this worksheet's key:\n%1\n\nOpen that "
            "file itself to see it.");
        tell([this, foreignKey] {
            dialogs().message(this, notItsKey.arg(QDir::toNativeSeparators(foreignKey)), {},
                              Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        });
    }
    if (!keyPath.isEmpty() && !keyLoaded) {
        static const QString keyUnreadable = QStringLiteral(
            "The worksheet has been opened, but the answer key beside it could not be read:\n%1\n\n%2");
        tell([this, keyPath, keyError] {
            dialogs().message(this, keyUnreadable.arg(QDir::toNativeSeparators(keyPath), keyError), {},
                              Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        });
    }
    return true;
}

bool QuizForm::loadAnswerKey(const QString &path, QString *error, QString *warning)
{
    m_answerView->beginReplacing();
    const bool loaded = m_answer.loadRtf(path, error, warning);
    if (loaded) {
        printedAcross(m_answer);
        m_answer.document()->setDocumentMargin(DocumentView::PageMargin);
        m_answer.setSelectionStart(0);
        m_answer.document()->setModified(false);
    }
    m_answerView->endReplacing();
    return loaded;
}

bool QuizForm::hasUnsavedWork() const
{
    const bool sheet = !m_sheetInFile || m_quiz.document()->isModified();
    const bool key = m_answersAvailable && (!m_keyInFile || m_answer.document()->isModified());
    return sheet || key;
}

bool QuizForm::mayDiscardWork()
{
    // A sheet still being made holds nothing of the teacher's yet: it is not worth a question.
    if (!hasUnsavedWork() || m_makingRest)
        return true;
    static const QString question = QStringLiteral("Do you want to save the changes to this worksheet?");
    switch (
        dialogs().message(this, question, {}, Dialogs::Buttons::SaveDontSaveCancel, Dialogs::Icon::Warning)) {
    case Dialogs::Answer::Save:
        return m_files.save();
    case Dialogs::Answer::DontSave:
        return true;
    default:
        return false;
    }
}

void QuizForm::markSaved(const QString &path, bool keySaved)
{
    m_fileName = path;
    m_fileFolder = QFileInfo(path).absolutePath();
    m_sheetInFile = true;
    m_recovered = false;
    m_quiz.document()->setModified(false);
    if (keySaved) {
        m_keyInFile = true;
        m_answer.document()->setModified(false);
    }
    updateTitle();
    updateModifiedMark();
}

void QuizForm::updateTitle()
{
    // The file the window holds, as every editor names it; a new sheet goes by its heading.
    static const QString unnamed = QStringLiteral("New Worksheet");
    QString name = unnamed;
    if (!m_fileName.isEmpty())
        name = QFileInfo(m_fileName).fileName();
    else if (m_madeWith && !m_madeWith->settings.heading.trimmed().isEmpty())
        name = m_madeWith->settings.heading.simplified();
    // Work offered back after a run that ended without saving it says so until it is saved.
    static const QString recovered = QStringLiteral("%1 (recovered)");
    if (m_recovered)
        name = recovered.arg(name);
    // The teacher's window names the level of a set; the students' page shows only its mark.
    static const QString level = QStringLiteral("%1 (Level %2 of %3)");
    if (m_place.levels > 1)
        name = level.arg(name).arg(m_place.level).arg(m_place.levels);
    name.replace(ModifiedMark, ModifiedMark + ModifiedMark); // a literal "[*]" in a heading stays one
    setWindowTitle(QStringLiteral("%1%2 \u2013 %3").arg(name, ModifiedMark, applicationTitle()));
}

void QuizForm::updateModifiedMark()
{
    const bool unsaved = hasUnsavedWork();
    setWindowModified(unsaved);
    if (!unsaved)
        m_autosave.drop();
}

void QuizForm::autosaveNow()
{
    m_autosaveDue = false;
    if (hasUnsavedWork() && !m_makingRest) // the start of a sheet is not worth keeping aside
        m_autosave.keep(m_quiz, m_answersAvailable ? &m_answer : nullptr, m_fileName);
}

std::chrono::milliseconds &autosaveIntervalSetting()
{
    static std::chrono::milliseconds interval{60'000};
    return interval;
}

void QuizForm::setAutosaveInterval(std::chrono::milliseconds interval)
{
    autosaveIntervalSetting() = interval;
}

bool QuizForm::loadRecovered(const QString &info, QString *error)
{
    const std::optional<AutoSave::Record> record = AutoSave::recordAt(info);
    if (!record) {
        if (error)
            *error = QStringLiteral("The work kept aside could not be read.");
        return false;
    }
    m_quizView->beginReplacing();
    const bool loaded = m_quiz.loadRtf(record->sheet, error);
    if (loaded)
        m_quiz.document()->setDocumentMargin(DocumentView::PageMargin);
    m_quizView->endReplacing();
    if (!loaded)
        return false;
    QString keyWarning;
    m_answersAvailable = !record->key.isEmpty() && loadAnswerKey(record->key, error, &keyWarning);
    m_answersToggle->setEnabled(m_answersAvailable);
    forgetSettings();
    showWorksheetView();
    m_quiz.setSelectionStart(0);
    // Saved under the name it had, in its folder; until then it is in no file.
    m_fileName = record->fileName;
    m_fileFolder = record->fileName.isEmpty() ? QString() : QFileInfo(record->fileName).absolutePath();
    m_sheetInFile = false;
    m_keyInFile = false;
    m_recovered = true;
    updateTitle();
    updateModifiedMark();
    // This run keeps it aside from now on; the ended run's record goes.
    autosaveNow();
    AutoSave::discard(*record);
    return true;
}

void QuizForm::setMadeWith(const ActivitySettings &settings, const AppSettings &app, const LevelPlace &place)
{
    m_madeWith = MadeWith{settings, app};
    m_place = place;
    m_levelsMenu->menuAction()->setVisible(m_place.levels > 1);
    updateNewVersionItem();
    updateTitle();
}

void QuizForm::forgetSettings()
{
    m_madeWith.reset();
    m_place = {};
    m_levelsMenu->menuAction()->setVisible(false);
    updateNewVersionItem();
}

QList<QuizForm *> QuizForm::levelWindows() const
{
    if (m_place.levels < 2)
        return {const_cast<QuizForm *>(this)};
    QList<QuizForm *> windows(m_place.levels, nullptr);
    for (QWidget *window : windowChain().windowsOf(WindowName::QuizForm)) {
        auto *form = qobject_cast<QuizForm *>(window);
        if (form && form->m_madeWith && form->m_place.set == m_place.set && form->m_place.level >= 1 &&
            form->m_place.level <= m_place.levels)
            windows[form->m_place.level - 1] = form;
    }
    return windows;
}

void QuizForm::updateLevelsMenu()
{
    m_levelsMenu->clear();
    const QList<QuizForm *> windows = levelWindows();
    for (qsizetype k = 0; k < windows.size(); ++k) {
        QAction *item = m_levelsMenu->addAction(levelName(int(k) + 1));
        item->setObjectName(QStringLiteral("Level%1").arg(k + 1));
        item->setCheckable(true);
        item->setChecked(windows[k] == this);
        // A level whose window was closed is gone until New Version makes the set again.
        item->setEnabled(windows[k] != nullptr);
        const QPointer<QuizForm> target = windows[k];
        connect(item, &QAction::triggered, this, [target] {
            if (!target)
                return;
            target->showNormal();
            target->setWindowState(Qt::WindowMaximized);
            target->raise();
            target->activateWindow();
        });
    }
}

void QuizForm::updateNewVersionItem()
{
    const bool possible = canMakeNewVersion();
    m_newVersion->setEnabled(possible && !m_makingRest);
    m_newVersion->setToolTip(possible ? NewVersionTip : NoNewVersionTip);
}

void QuizForm::beginNewVersion()
{
    m_quizView->beginReplacing();
    m_answerView->beginReplacing();
}

void QuizForm::endNewVersion()
{
    m_quiz.setSelectionStart(0);
    m_answer.setSelectionStart(0);
    m_answerView->endReplacing();
    m_quizView->endReplacing();
    m_quizView->scrollToStartWhenShown();
    m_answerView->scrollToStartWhenShown();
    m_quiz.document()->clearUndoRedoStacks();
    m_answer.document()->clearUndoRedoStacks();

    // The new version is in no file yet; Save suggests its heading again, in the folder of the last one.
    m_fileName.clear();
    m_sheetInFile = false;
    m_keyInFile = false;
    m_recovered = false;
    updateTitle();
    updateModifiedMark();
}

void QuizForm::makeNewVersion()
{
    if (!canMakeNewVersion())
        return;
    const QList<QuizForm *> set = levelWindows();
    for (QuizForm *window : set)
        if (window && !window->mayDiscardWork())
            return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A level whose window has closed is made again all the same, so that the others keep their layout.
    std::vector<std::unique_ptr<RichTextDocument>> spare;
    QList<LevelDocuments> documents;
    for (QuizForm *window : set) {
        if (window) {
            window->beginNewVersion();
            documents.append(LevelDocuments{&window->m_quiz, &window->m_answer});
            continue;
        }
        spare.push_back(std::make_unique<RichTextDocument>(RichTextDocument::WorksheetBase));
        spare.push_back(std::make_unique<RichTextDocument>(RichTextDocument::AnswerKeyBase));
        documents.append(LevelDocuments{spare[spare.size() - 2].get(), spare.back().get()});
    }
    Random random;
    // The clip art travels through a clipboard of its own: the teacher's keeps what it holds.
    MemoryClipboard clipboard;
    const CompositionResult result =
        composeWorksheetSet(m_madeWith->settings, m_madeWith->app, documents, clipboard, random);
    for (QuizForm *window : set)
        if (window)
            window->endNewVersion();
    QGuiApplication::restoreOverrideCursor();
    (isAnswerView() ? static_cast<QWidget *>(m_answerView) : m_quizView)->setFocus();

    // The settings made one complete worksheet already; should they not make another, the teacher is told.
    if (!result.complete) {
        static const QString shortSheet = QStringLiteral(
            "Not every problem of the new version could be made with these numbers, so it holds fewer "
            "problems than the worksheet asks for.\n\n(%1)");
        dialogs().message(this, shortSheet.arg(result.failure), {}, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning);
    }
}

QSize QuizForm::quizBoxTwips(QSize windowTwips, int toolbarTwips, QSize currentTwips)
{
    QSize box = currentTwips;
    if (windowTwips.width() > WidthAllowanceTwips)
        box.setWidth(windowTwips.width() - WidthAllowanceTwips);
    if (windowTwips.height() > HeightAllowanceTwips)
        box.setHeight(std::max(0, windowTwips.height() - toolbarTwips - HeightAllowanceTwips));
    return box;
}

void QuizForm::layOutBoxes()
{
    const double dpi = screenInfo().logicalDpi();
    const QSize box = quizBoxTwips(twipsFromPixels(size(), dpi), twipsFromPixels(m_toolbar->height(), dpi),
                                   twipsFromPixels(m_quizView->size(), dpi));
    QSize pixels = pixelsFromTwips(box, dpi);
    // The rule leaves room below for the window's frame; where the menu bar takes more than that, the box
    // still ends inside the window, so its scroll bar stays in reach.
    pixels.setHeight(std::min(pixels.height(), m_page->height()));
    m_quizView->setGeometry(QRect(QPoint(0, 0), pixels));
}

void QuizForm::placeFormattingBar()
{
    const int needed = m_toolbar->sizeHint().width() + m_formatToolbar->sizeHint().width();
    const bool ownRow = width() < needed;
    if (ownRow == toolBarBreak(m_formatToolbar))
        return;
    if (ownRow)
        insertToolBarBreak(m_formatToolbar);
    else
        removeToolBarBreak(m_formatToolbar);
}

void QuizForm::resizeEvent(QResizeEvent *event)
{
    placeFormattingBar();
    QMainWindow::resizeEvent(event);
    layOutBoxes();
}

bool QuizForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        layOutBoxes();
    return QMainWindow::eventFilter(watched, event);
}

void QuizForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    layOutBoxes();
    m_quizView->showDocument();
    m_answerView->showDocument();
    // What the window came with is no edit of the teacher's: Undo starts from here.
    m_quiz.document()->clearUndoRedoStacks();
    m_answer.document()->clearUndoRedoStacks();
    showDocumentSelections();
    // Both documents open at their top left, also where the caret stands in a centred line.
    m_quizView->scrollToStartWhenShown();
    m_answerView->scrollToStartWhenShown();
    (isAnswerView() ? m_answerView : m_quizView)->setFocus();
    // The window that ends a wizard pass, or opens a file, takes the keyboard at once.
    activateWindow();
}

void QuizForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The close box ends the program; the program closing the window (Back to Main Screen) does not.
    if (windowChain().isClosingByProgram(this))
        return;
    if (!mayDiscardWork()) {
        event->ignore();
        return;
    }
    // Beside other worksheets opened together with it, the close box closes this one only.
    if (windowChain().windowsOf(WindowName::QuizForm).size() > 1)
        return;
    m_quiz.setText({});
    m_clipboard.clear();
    windowChain().quit();
}

void QuizForm::followSelection()
{
    m_formatBar->followSelection(m_quiz);
    updateEditItems();
}

void QuizForm::updateEditItems()
{
    const bool selected = m_quiz.selectionLength() != 0;
    m_cut->setEnabled(selected && !m_makingRest);
    m_copy->setEnabled(selected);
    m_delete->setEnabled(selected && !m_makingRest);
    m_paste->setEnabled(m_clipboardHasText && !m_makingRest);
    m_selectAll->setEnabled(hasText(*m_quiz.document()));
}

void QuizForm::updatePasteItem()
{
    // Read once per change of the clipboard, not on every caret move: asking another program for its
    // clipboard takes a round trip.
    m_clipboardHasText = !m_clipboard.text().isEmpty();
    m_paste->setEnabled(m_clipboardHasText && !m_makingRest);
}

// Cut and Copy put on the clipboard what the keys do: the plain text for other programs, and the
// formatted piece of the sheet, so that a fraction pasted back into it keeps its bar and lowered signs.
void QuizForm::cut()
{
    m_quizView->showDocumentSelection();
    m_quizView->cutSelection();
}

void QuizForm::copy()
{
    m_quizView->showDocumentSelection();
    m_quizView->copySelection();
}

void QuizForm::paste()
{
    m_quizView->showDocumentSelection();
    if (m_quizView->pasteOwnPiece())
        return;
    // Anything else comes in as plain text in the formatting at the caret.
    const QString text = m_clipboard.text();
    m_quizView->prepareForText(text);
    m_quiz.insertText(u"");
    m_quiz.insertText(text);
    m_quizView->showDocumentSelection();
}

void QuizForm::deleteSelection()
{
    m_quiz.insertText(u"");
    m_quizView->showDocumentSelection();
}

void QuizForm::selectAll()
{
    m_quiz.setSelectionStart(0);
    m_quiz.setSelectionLength(int(m_quiz.text().size()));
    m_quizView->showDocumentSelection();
}

void QuizForm::showClipart()
{
    if (isAnswerView()) {
        static const QString noClipart = QStringLiteral("You cannot add clipart to the answer key!");
        dialogs().message(this, noClipart);
        return;
    }
    auto *picker = qobject_cast<AddPic *>(windowChain().show(WindowName::AddPic, this));
    if (!picker)
        return;
    // The picture goes into the worksheet even should the teacher flip to the answer key meanwhile.
    picker->setWorksheet(m_quiz, *this);
    connect(picker, &AddPic::pictureAdded, m_quizView, &DocumentView::showDocumentSelection,
            Qt::UniqueConnection);
}

void QuizForm::showAbout()
{
    windowChain().show(WindowName::AboutForm, this);
}

void QuizForm::backToMainScreen()
{
    if (!mayDiscardWork())
        return;
    // Another worksheet window stays open beside the menu.
    if (QWidget *other = windowChain().window(WindowName::QuizForm); other && other != this)
        windowChain().detach(WindowName::QuizForm);
    if (windowChain().show(WindowName::Title))
        windowChain().close(this);
}

bool QuizForm::everyWorksheetMayClose()
{
    if (!mayDiscardWork())
        return false;
    for (QWidget *window : windowChain().windowsOf(WindowName::QuizForm)) {
        auto *other = qobject_cast<QuizForm *>(window);
        if (other && other != this && !other->mayDiscardWork())
            return false;
    }
    return true;
}

void QuizForm::quitFromMenu()
{
    if (!everyWorksheetMayClose())
        return;
    m_quiz.setText({});
    windowChain().quit();
}

void QuizForm::quitFromToolbar()
{
    if (!everyWorksheetMayClose())
        return;
    m_quiz.setText({});
    m_clipboard.clear();
    windowChain().quit();
}

} // namespace tw
