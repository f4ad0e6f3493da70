// The file the program holds as unfinished.
#pragma once

// Closes and erases the file held by DosHoldNewFile, if any: safe inside a signal handler.
void HostDiscardHeldFile();
