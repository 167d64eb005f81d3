#include "MakeQuizForm.h"

#include "platform/WindowChain.h"

namespace tw {

void MakeQuizForm::start()
{
    // The worksheet window arrives in its own change; until then this says so and the wizard stays.
    windowChain().ensureAvailable({QStringLiteral("QuizForm")});
}

} // namespace tw
