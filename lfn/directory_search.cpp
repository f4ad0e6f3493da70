#include "lfn/directory_search.h"

#include "platform/dos_requests.h"

namespace lfn {

namespace {

constexpr uint16_t kDosDateForm = 0x0001; // SI=0001h: times in the packed DOS form
constexpr uint16_t kShortPatternMax = 79;

uint8_t* RecordBytes(FindRecord& record) {
    return reinterpret_cast<uint8_t*>(&record);
}

// Moves count bytes at from one byte up, starting from the end so that nothing is overwritten
// before it is moved.
void MoveOneUp(uint8_t* from, uint16_t count) {
    for (uint16_t i = count; i > 0; --i)
        from[i] = from[i - 1];
}

// The name of the transfer area, written NUL-terminated by the system, made a counted string.
void FixShortName(ShortSearchRecord& shortRecord) {
    MoveOneUp(shortRecord.Name, 12);
    shortRecord.Name[0] = AsciizLength(shortRecord.Name, 12);
}

DosAnswer ShortFindFirst(const CountedString& pattern, uint8_t mask, ShortSearchRecord& shortRecord,
                         FindRecord& record) {
    ZText z(pattern);
    if (pattern.Length > kShortPatternMax) z.Text[kShortPatternMax] = 0;
    DosSetTransferArea(&shortRecord);
    const DosAnswer a = DosFindFirst(z, mask);
    if (!a.Failed()) {
        FixShortName(shortRecord);
        CopyShortResult(shortRecord, record);
    }
    return a;
}

} // namespace

uint8_t AsciizLength(const uint8_t* lengthByte, uint8_t limit) {
    uint8_t n = 0;
    while (n < limit && lengthByte[1 + n] != 0)
        ++n;
    return n;
}

void FixFindNames(FindRecord& record) {
    uint8_t* bytes = RecordBytes(record);
    MoveOneUp(bytes + kFindLongNameOffset, 255);
    bytes[kFindLongNameOffset] = AsciizLength(bytes + kFindLongNameOffset, 255);
    MoveOneUp(bytes + kFindShortNameOffset, 13);
    bytes[kFindShortNameOffset] = AsciizLength(bytes + kFindShortNameOffset, 13);
}

DosAnswer LfnFindFirst(const CountedString& pattern, uint8_t required, uint8_t allowed,
                       FindRecord& record) {
    const ZText z(pattern);
    uint16_t flags = 0;
    const DosAnswer a = DosLfnFindFirst(z, required, allowed, kDosDateForm, &record, flags);
    if (a.Failed()) return a;
    WriteLe16(record.NameFlags, flags);
    WriteLe16(record.SearchHandle, a.Value());
    FixFindNames(record);
    return a;
}

DosAnswer LfnFindNext(FindRecord& record) {
    RecordBytes(record)[kFindShortNameOffset] = 0;
    uint16_t flags = 0;
    const DosAnswer a = DosLfnFindNext(SearchHandleOf(record), kDosDateForm, &record, flags);
    if (a.Failed()) return a;
    WriteLe16(record.NameFlags, flags);
    FixFindNames(record);
    return a;
}

DosAnswer LfnFindClose(uint16_t searchHandle) {
    return DosLfnFindClose(searchHandle);
}

void CopyShortResult(const ShortSearchRecord& shortRecord, FindRecord& record) {
    uint8_t* bytes = RecordBytes(record);
    for (uint16_t i = 0; i < sizeof(FindRecord); ++i)
        bytes[i] = 0;
    record.Attributes[0] = shortRecord.Attr;
    for (uint8_t i = 0; i < 4; ++i) {
        record.ModifyTime[i] = shortRecord.Time[i];
        record.SizeLow[i] = shortRecord.Size[i];
    }
    uint8_t length = shortRecord.Name[0];
    if (length > 12) length = 12;
    record.LongName.Length = length;
    record.ShortName.Length = length;
    for (uint8_t i = 0; i < length; ++i) {
        record.LongName.Text[i] = static_cast<char>(shortRecord.Name[1 + i]);
        record.ShortName.Text[i] = static_cast<char>(shortRecord.Name[1 + i]);
    }
}

namespace {

// A hidden or system file is no text to convert and a hidden or system directory no place to
// walk, and a volume label is no file: the searches never ask for them. DOS passes them over
// when the mask leaves them out, but not every system does (DOSBox-X answers them to 4Eh and
// 714Eh whatever the mask), so every answer is checked and one that carries them is skipped.
constexpr uint8_t kNeverAskedFor = kAttrHidden | kAttrSystem | kAttrVolume;

// The next answer of a search, whatever its attributes.
DosAnswer NextAnswer(FindRecord& record, ShortSearchRecord& shortRecord) {
    const uint16_t handle = SearchHandleOf(record);
    if (handle == kSearchEnded) return FailedWith(kNoMoreFiles);
    if (handle != 0) {
        const DosAnswer a = LfnFindNext(record);
        if (a.Failed()) {
            // The system keeps a long-name search open until it is closed: give the handle
            // back now, so that a walk over a large tree never runs out of them.
            (void)LfnFindClose(handle);
            WriteLe16(record.SearchHandle, kSearchEnded);
        }
        return a;
    }
    DosSetTransferArea(&shortRecord);
    const DosAnswer a = DosFindNext();
    if (!a.Failed()) {
        FixShortName(shortRecord);
        CopyShortResult(shortRecord, record);
    }
    return a;
}

DosAnswer SkipUnasked(DosAnswer a, FindRecord& record, ShortSearchRecord& shortRecord) {
    while (!a.Failed() && (record.Attributes[0] & kNeverAskedFor) != 0)
        a = NextAnswer(record, shortRecord);
    return a;
}

// required: attributes every entry must have, where the long-name search can ask for them;
// the short-name search cannot and delivers the others too.
DosAnswer FindFirst(const CountedString& pattern, uint8_t required, uint8_t mask,
                    FindRecord& record, ShortSearchRecord& shortRecord) {
    DosAnswer a = LfnFindFirst(pattern, required, mask, record);
    // Small codes (file or path not found, no more files) are the search's real answer.
    if (static_cast<int16_t>(a.Error()) <= 255) {
        // No search was opened: nothing for EndSearch to give back.
        if (a.Failed()) WriteLe16(record.SearchHandle, kSearchEnded);
    } else {
        WriteLe16(record.SearchHandle, 0);
        a = ShortFindFirst(pattern, mask, shortRecord, record);
    }
    return SkipUnasked(a, record, shortRecord);
}

} // namespace

DosAnswer FindFirstEntry(const CountedString& pattern, uint8_t mask, FindRecord& record,
                         ShortSearchRecord& shortRecord) {
    return FindFirst(pattern, 0, mask, record, shortRecord);
}

DosAnswer FindFirstDirectory(const CountedString& pattern, uint8_t mask, FindRecord& record,
                             ShortSearchRecord& shortRecord) {
    return FindFirst(pattern, kAttrDirectory, mask | kAttrDirectory, record, shortRecord);
}

DosAnswer FindNextEntry(FindRecord& record, ShortSearchRecord& shortRecord) {
    return SkipUnasked(NextAnswer(record, shortRecord), record, shortRecord);
}

void EndSearch(FindRecord& record) {
    const uint16_t handle = SearchHandleOf(record);
    if (handle == 0 || handle == kSearchEnded) return;
    (void)LfnFindClose(handle);
    WriteLe16(record.SearchHandle, kSearchEnded);
}

} // namespace lfn
