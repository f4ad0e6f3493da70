// The keyboard pause of help screens and long listings.
#pragma once

namespace common {

// "Press any key ... ", a key, and the prompt erased; skipped for a help screen that is
// redirected (helpScreen: the page is the help screen's).
void PauseForKey(bool helpScreen);

} // namespace common
