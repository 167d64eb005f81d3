#include "WorksheetWindows.h"

#include "AddPic.h"
#include "QuizForm.h"

#include "platform/WindowChain.h"

namespace tw {

void registerWorksheetWindows(WindowChain &chain)
{
    chain.registerWindow(
        QStringLiteral("QuizForm"), [] { return new QuizForm; }, WindowChain::Role::Main);
    chain.registerWindow(QStringLiteral("AddPic"), [] { return new AddPic; });
}

} // namespace tw
