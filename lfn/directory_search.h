// Directory searches that return long names where the system offers them and short 8.3 names
// elsewhere. Each answers done when an entry is in the record; a failure ends the search
// (kNoMoreFiles at its end).
#pragma once

#include "common/counted_string.h"
#include "lfn/find_record.h"
#include "platform/dos_requests.h"

namespace lfn {

using namespace common;

// A long-name search that has been closed: its handle is given back, and a further
// FindNextEntry answers "no more files" without asking the system again. The system never hands
// out FFFFh as a search handle.
constexpr uint16_t kSearchEnded = 0xFFFF;

// mask: the attributes asked for besides those of plain files (kAttrDirectory or none). No
// search delivers a hidden or system entry or a volume label, even where the system's does.
DosAnswer FindFirstEntry(const CountedString& pattern, uint8_t mask, FindRecord& record,
                         ShortSearchRecord& shortRecord);
// The same for the directories among the entries: the long-name search is asked for them
// alone, the short-name search delivers files too (the caller looks at each entry's kind).
DosAnswer FindFirstDirectory(const CountedString& pattern, uint8_t mask, FindRecord& record,
                             ShortSearchRecord& shortRecord);
// A long-name search is closed as soon as it has delivered its last entry.
DosAnswer FindNextEntry(FindRecord& record, ShortSearchRecord& shortRecord);
// Gives back the handle of a long-name search that is left before its end; a search that has
// ended, and a short-name search, hold none.
void EndSearch(FindRecord& record);
void CopyShortResult(const ShortSearchRecord& shortRecord, FindRecord& record);

// Raw long-name requests, with the answer the request leaves.
DosAnswer LfnFindFirst(const CountedString& pattern, uint8_t required, uint8_t allowed,
                       FindRecord& record);
DosAnswer LfnFindNext(FindRecord& record);
DosAnswer LfnFindClose(uint16_t searchHandle);

void FixFindNames(FindRecord& record);
uint8_t AsciizLength(const uint8_t* lengthByte, uint8_t limit);

} // namespace lfn
