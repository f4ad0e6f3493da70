// The memory tool's version, as the title line of its help screen gives it; the host's
// --version prints the same text.
#pragma once

#define CORESCAN_VERSION "1.6"
