// The converter's version, as the title line of its help screen gives it; the host's --version
// prints the same text.
#pragma once

#define LINETIDY_VERSION "2.02"
