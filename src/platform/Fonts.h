#pragma once

namespace tw {

// Documents keep the Windows font names, so saved files look right in word processors; on screen these
// map to installed fonts of the same metrics. Call once after the application object exists.
void installFontSubstitutions();

} // namespace tw
