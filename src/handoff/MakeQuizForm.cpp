#include "MakeQuizForm.h"

#include "generation/WizardRoads.h"

#include "generation/ActivitySettings.h"
#include "generation/Levels.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "generation/WorksheetHost.h"
#include "generation/WorksheetPage.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/WindowChain.h"
#include "platform/WindowNames.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <exception>
#include <thread>

namespace tw {

// A copy of the worksheet and its key, handed from the composing thread to the window's.
struct ComposedPair {
    std::unique_ptr<QTextDocument> quiz;
    std::unique_ptr<QTextDocument> key;
};

// A long worksheet composed beside the window. The thread has its own copies of everything composition
// reads or writes (settings, random numbers, clipboard, documents); the window's thread reads the results
// only after it has joined the thread.
struct MakeQuizForm::Background {
    Background(const ActivitySettings &settings, const AppSettings &app, Random random)
        : settings(settings)
        , app(app)
        , random(std::move(random))
    {
    }

    ActivitySettings settings;
    AppSettings app;
    Random random;
    std::atomic<bool> stop{false};
    std::thread thread;
    // Written by the thread, read after the join.
    std::unique_ptr<RichTextDocument> quiz;
    std::unique_ptr<RichTextDocument> key;
    CompositionResult result;
    bool stopped = false;
};

namespace {

// Thrown between two bands when the worksheet is no longer wanted; composition does not catch it.
struct CompositionStopped {};

} // namespace

MakeQuizForm::MakeQuizForm(QObject *parent)
    : QObject(parent)
{
}

MakeQuizForm::~MakeQuizForm()
{
    joinComposition();
}

void MakeQuizForm::start()
{
    start(Options{});
}

void MakeQuizForm::start(const Options &options)
{
    WindowChain &chain = windowChain();
    if (!chain.ensureAvailable({WindowName::QuizForm}))
        return;
    const ActivitySettings &settings = activitySettings();
    const int levels = levelCount(settings);
    // The higher levels' windows carry on under names of their own, so that each level gets its window
    // and the first level's keeps the worksheet window's name.
    QList<QPointer<QWidget>> windows;
    for (int level = levels; level >= 1; --level) {
        QWidget *window = chain.load(WindowName::QuizForm);
        if (!dynamic_cast<WorksheetHost *>(window))
            return; // the program is ending
        windows.prepend(window);
        if (level > 1)
            chain.detach(WindowName::QuizForm);
    }

    // Lives until the hand-off (for a long sheet, until its composition is over); the application takes it
    // along should the program end before.
    auto *maker = new MakeQuizForm(QCoreApplication::instance());
    maker->m_windows = windows;

    // Before composition: the fraction-operations generator writes the operation it drew into the settings.
    static std::uint64_t sets = 0;
    const LevelPlace place{0, levels > 1 ? levels : 0, levels > 1 ? ++sets : 0};
    QList<LevelDocuments> documents;
    for (int k = 0; k < windows.size(); ++k) {
        auto *host = dynamic_cast<WorksheetHost *>(windows[k].data());
        host->setMadeWith(settings, appSettings(), {place.levels > 0 ? k + 1 : 0, place.levels, place.set});
        documents.append(LevelDocuments{&host->quizBox(), &host->answerBox()});
    }
    Random random = options.seed ? Random(*options.seed) : Random();
    SystemClipboard systemClipboard;
    Clipboard &clipboard = options.clipboard ? *options.clipboard : systemClipboard;
    if (levels == 1 && settings.questionCount > BackgroundProblems) {
        // The clipboard is the window thread's: it gets here what composition leaves on it.
        if (appSettings().autoClipartEnabled)
            putAutoClipartOnClipboard(appSettings(), clipboard);
        maker->composeBeside(settings, random, options.holdRest);
        return;
    }
    if (levels > 1) {
        maker->m_result = composeWorksheetSet(settings, appSettings(), documents, clipboard, random);
    } else {
        auto *host = dynamic_cast<WorksheetHost *>(windows.constFirst().data());
        GenerationContext context{
            activitySettings(), appSettings(), host->quizBox(), host->answerBox(), clipboard, random, {}};
        maker->m_result = composeWorksheet(context);
    }

    QTimer::singleShot(1, maker, &MakeQuizForm::showWorksheet);
}

void MakeQuizForm::showWorksheet()
{
    showWindows();
    finish();
}

void MakeQuizForm::showWindows()
{
    m_shown = true;
    WindowChain &chain = windowChain();
    // The higher levels first, so that the first level's window comes out in front.
    for (qsizetype k = m_windows.size() - 1; k >= 0; --k) {
        auto *host = dynamic_cast<WorksheetHost *>(m_windows[k].data());
        if (!host)
            continue;
        host->quizBox().setSelectionStart(0);
        host->answerBox().setSelectionStart(0);
        if (k == 0)
            chain.show(WindowName::QuizForm);
        else
            m_windows[k]->show();
    }
    chain.close(WindowName::WizBack);
    if (chain.isShowing(Screen::PleaseWait.name))
        chain.close(Screen::PleaseWait.name);
}

void MakeQuizForm::finish()
{
    deleteLater();

    // The wizard's checks let no setting through that cannot be met; should one slip past them, the teacher
    // learns that the sheet is short instead of handing it out unawares.
    QWidget *front = m_windows.value(0).data();
    if (!m_result.complete && front && front->isVisible()) {
        static const QString shortSheet = QStringLiteral(
            "Not every problem of this worksheet could be made with the numbers you chose, so it holds "
            "fewer problems than you asked for. Go back to the main screen and choose wider number ranges or "
            "fewer problems for a full worksheet.\n\n(%1)");
        dialogs().message(front, shortSheet.arg(m_result.failure), {}, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning);
    }
}

void MakeQuizForm::composeBeside(const ActivitySettings &settings, Random random, QSemaphore *holdRest)
{
    m_background = std::make_unique<Background>(settings, appSettings(), std::move(random));
    // Facts composition looks up once and keeps are looked up here, in the window's thread.
    worksheetPage();
    // Closing the window, or ending the program, stops the composition at its next band.
    connect(m_windows.constFirst().data(), &QObject::destroyed, this, &MakeQuizForm::stopComposing);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &MakeQuizForm::stopComposing);

    Background &job = *m_background;
    QThread *window = thread();
    job.thread = std::thread([this, &job, window, holdRest] {
        job.quiz = std::make_unique<RichTextDocument>(RichTextDocument::WorksheetBase);
        job.key = std::make_unique<RichTextDocument>(RichTextDocument::AnswerKeyBase);
        MemoryClipboard clipboard;
        GenerationContext context{job.settings, job.app, *job.quiz, *job.key, clipboard, job.random, {}};
        bool startSent = false;
        context.afterBand = [&] {
            if (job.stop.load())
                throw CompositionStopped{};
            if (startSent || job.quiz->document()->blockCount() < PreviewParagraphs)
                return;
            // The start of the sheet goes to the window as copies: the documents themselves are still
            // being written.
            startSent = true;
            auto start = std::make_shared<ComposedPair>();
            start->quiz.reset(job.quiz->document()->clone());
            start->key.reset(job.key->document()->clone());
            start->quiz->moveToThread(window);
            start->key->moveToThread(window);
            QMetaObject::invokeMethod(
                this, [this, start] { takeStart(start); }, Qt::QueuedConnection);
        };
        try {
            job.result = composeWorksheet(context);
        } catch (const CompositionStopped &) {
            job.stopped = true;
        } catch (const std::exception &error) {
            job.result = {false, QString::fromLocal8Bit(error.what())};
        }
        job.quiz->document()->moveToThread(window);
        job.key->document()->moveToThread(window);
        QMetaObject::invokeMethod(this, &MakeQuizForm::takeFinished, Qt::QueuedConnection);
    });
}

void MakeQuizForm::takeStart(const std::shared_ptr<ComposedPair> &start)
{
    auto *host = dynamic_cast<WorksheetHost *>(m_windows.value(0).data());
    if (!host || !m_background || m_background->stop.load())
        return;
    host->showComposed(std::move(start->quiz), std::move(start->key), true);
    showWindows();
}

void MakeQuizForm::takeFinished()
{
    if (!m_background)
        return;
    if (m_background->thread.joinable())
        m_background->thread.join();
    Background &job = *m_background;
    auto *host = dynamic_cast<WorksheetHost *>(m_windows.value(0).data());
    if (host && !job.stopped) {
        host->showComposed(job.quiz->exchangeDocument(std::make_unique<QTextDocument>()),
                           job.key->exchangeDocument(std::make_unique<QTextDocument>()), false);
        // As composition in place leaves them: the fraction-operations generator writes the operation it
        // drew into its settings.
        activitySettings() = job.settings;
        m_result = job.result;
        if (!m_shown)
            showWindows();
    }
    m_background.reset();
    finish();
}

void MakeQuizForm::stopComposing()
{
    if (!m_background)
        return;
    joinComposition();
    m_background.reset();
    deleteLater();
}

void MakeQuizForm::joinComposition()
{
    // The thread notices at its next band, a moment away.
    if (!m_background || !m_background->thread.joinable())
        return;
    m_background->stop = true;
    m_background->thread.join();
}

} // namespace tw
