#pragma once

namespace tw {

class WindowChain;

// Registers the backdrop, every screen of the wizard and the wait screen under their names.
void registerWizardWindows(WindowChain &chain);

} // namespace tw
