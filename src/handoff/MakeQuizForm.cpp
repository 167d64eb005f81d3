#include "MakeQuizForm.h"

#include "generation/WizardRoads.h"

#include "generation/ActivitySettings.h"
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
    QWidget *window = chain.load(WindowName::QuizForm);
    auto *host = dynamic_cast<WorksheetHost *>(window);
    if (!host)
        return; // the program is ending

    // Lives until the hand-off; the application takes it along should the program end before.
    auto *maker = new MakeQuizForm(QCoreApplication::instance());
    maker->m_window = window;

    // Before composition: the fraction-operations generator writes the operation it drew into the settings.
    host->setMadeWith(activitySettings(), appSettings());
    Random random = options.seed ? Random(*options.seed) : Random();
    SystemClipboard systemClipboard;
    Clipboard &clipboard = options.clipboard ? *options.clipboard : systemClipboard;
    GenerationContext context{
        activitySettings(), appSettings(), host->quizBox(), host->answerBox(), clipboard, random, {}};
    maker->m_result = composeWorksheet(context);

    QTimer::singleShot(1, maker, &MakeQuizForm::showWorksheet);
}

void MakeQuizForm::showWorksheet()
{
    WindowChain &chain = windowChain();
    if (auto *host = dynamic_cast<WorksheetHost *>(m_window.data())) {
        host->quizBox().setSelectionStart(0);
        host->answerBox().setSelectionStart(0);
        chain.show(WindowName::QuizForm);
    }
    chain.close(WindowName::WizBack);
    if (chain.isShowing(Screen::PleaseWait.name))
        chain.close(Screen::PleaseWait.name);
    deleteLater();

    // The wizard's checks let no setting through that cannot be met; should one slip past them, the teacher
    // learns that the sheet is short instead of handing it out unawares.
    if (!m_result.complete && m_window && m_window->isVisible()) {
        static const QString shortSheet = QStringLiteral(
            "Not every problem of this worksheet could be made with the numbers you chose, so it holds "
            "fewer problems than you asked for. Go back to the main screen and choose wider number ranges or "
            "fewer problems for a full worksheet.\n\n(%1)");
        dialogs().message(m_window, shortSheet.arg(m_result.failure), {}, Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning);
    }
}

} // namespace tw
