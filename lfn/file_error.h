// FileError: the outcome of the last long-name file operation or directory search
// (lfn/file_operations.h, lfn/directory_search.h): 0 success, else a DOS error code of
// platform/dos_types.h (kNoMoreFiles at a search's end; kLfnNotOffered from a long-name request
// that the system lacks and that has no short-name fallback, as GetShortName's). The operations
// return nothing themselves; the converter copies this word into ErrorCode for its report.
#pragma once

#include <cstdint>

#include "platform/dos_types.h"

extern uint16_t FileError;
