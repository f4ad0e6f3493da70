// The file the program holds as unfinished (DosHoldNewFile), erased by the program's exit.
#pragma once

// Closes and erases the held file, if any; called once by DosExit.
void DiscardHeldFile();
