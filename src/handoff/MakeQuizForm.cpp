#include "MakeQuizForm.h"

#include "generation/WizardRoads.h"

#include "generation/ActivitySettings.h"
#include "generation/Levels.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "generation/WorksheetHost.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/WindowChain.h"
#include "platform/WindowNames.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace tw {

MakeQuizForm::MakeQuizForm(QObject *parent)
    : QObject(parent)
{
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

    // Lives until the hand-off; the application takes it along should the program end before.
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

} // namespace tw
