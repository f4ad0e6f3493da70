// The keyboard pause of help screens and long listings.
#pragma once

// "Press any key ... ", a key, and the prompt erased; skipped for a redirected help screen.
void PauseForKey();
