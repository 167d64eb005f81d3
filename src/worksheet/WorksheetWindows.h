#pragma once

namespace tw {

class WindowChain;

// Registers the worksheet window and the picture picker it opens under their names.
void registerWorksheetWindows(WindowChain &chain);

} // namespace tw
