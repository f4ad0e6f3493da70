// The line end the converter writes: DOS's CR LF, Unix's LF (/U) or the Macintosh's CR (/M).
#pragma once

#include <cstdint>

namespace linetidy {

enum class LineEnd : uint8_t { CrLf = 0, Lf = 1, Cr = 2 };

} // namespace linetidy
