#include "WizardWindows.h"

#include "ChooseHeading.h"
#include "ChooseHowMany.h"
#include "ChooseMinMax.h"
#include "GetBlanks.h"
#include "OptionScreen.h"
#include "PleaseWait.h"
#include "TickScreen.h"
#include "WizBack.h"
#include "WizardFlow.h"
#include "WizardScreen.h"

#include "platform/WindowChain.h"

namespace tw {

namespace {

// The window that shows a screen of each kind.
WindowChain::Factory factoryFor(Screen screen)
{
    switch (screen.kind) {
    case ScreenKind::Options:
        return [screen] { return new OptionScreen(screen); };
    case ScreenKind::Ticks:
        return [screen] { return new TickScreen(screen); };
    case ScreenKind::Ranges:
        return [] { return new ChooseMinMax; };
    case ScreenKind::Count:
        return [] { return new ChooseHowMany; };
    case ScreenKind::Heading:
        return [] { return new ChooseHeading; };
    case ScreenKind::Blanks:
        return [] { return new GetBlanks; };
    case ScreenKind::Wait:
        return [] { return new PleaseWait; };
    case ScreenKind::Menu:
        break;
    }
    return {};
}

} // namespace

void registerWizardWindows(WindowChain &chain)
{
    // The click on the main menu that starts a pass comes before any screen exists.
    watchMouseReleases();
    chain.registerWindow(WizardFlow::backdropName(), [] { return new WizBack; });
    for (const Screen &screen : wizardScreens())
        if (WindowChain::Factory factory = factoryFor(screen))
            chain.registerWindow(WizardFlow::windowName(screen), std::move(factory));
}

} // namespace tw
