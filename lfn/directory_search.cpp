#include "lfn/directory_search.h"

#include "lfn/file_error.h"
#include "platform/dos_requests.h"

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

void ShortFindFirst(const CountedString& pattern, uint8_t mask, ShortSearchRecord& shortRecord,
                    FindRecord& record) {
    ZText z(pattern);
    if (pattern.Length > kShortPatternMax) z.Text[kShortPatternMax] = 0;
    DosSetTransferArea(&shortRecord);
    FileError = DosFindFirst(z, mask).Error();
    if (FileError == 0) {
        FixShortName(shortRecord);
        CopyShortResult(shortRecord, record);
    }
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

uint16_t LfnFindFirst(const CountedString& pattern, uint8_t required, uint8_t allowed,
                      FindRecord& record) {
    const ZText z(pattern);
    uint16_t flags = 0;
    const DosAnswer a = DosLfnFindFirst(z, required, allowed, kDosDateForm, &record, flags);
    if (a.Failed()) return a.Error();
    WriteLe16(record.NameFlags, flags);
    WriteLe16(record.SearchHandle, a.Value());
    FixFindNames(record);
    return 0;
}

uint16_t LfnFindNext(FindRecord& record) {
    RecordBytes(record)[kFindShortNameOffset] = 0;
    uint16_t flags = 0;
    const DosAnswer a = DosLfnFindNext(SearchHandleOf(record), kDosDateForm, &record, flags);
    if (a.Failed()) return a.Error();
    WriteLe16(record.NameFlags, flags);
    FixFindNames(record);
    return 0;
}

uint16_t LfnFindClose(uint16_t searchHandle) {
    return DosLfnFindClose(searchHandle).Error();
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
void NextAnswer(FindRecord& record, ShortSearchRecord& shortRecord) {
    const uint16_t handle = SearchHandleOf(record);
    if (handle == kSearchEnded) {
        FileError = kNoMoreFiles;
        return;
    }
    if (handle != 0) {
        FileError = LfnFindNext(record);
        if (FileError != 0) {
            // The system keeps a long-name search open until it is closed: give the handle
            // back now, so that a walk over a large tree never runs out of them.
            (void)LfnFindClose(handle);
            WriteLe16(record.SearchHandle, kSearchEnded);
        }
        return;
    }
    DosSetTransferArea(&shortRecord);
    FileError = DosFindNext().Error();
    if (FileError == 0) {
        FixShortName(shortRecord);
        CopyShortResult(shortRecord, record);
    }
}

void SkipUnasked(FindRecord& record, ShortSearchRecord& shortRecord) {
    while (FileError == 0 && (record.Attributes[0] & kNeverAskedFor) != 0)
        NextAnswer(record, shortRecord);
}

// required: attributes every entry must have, where the long-name search can ask for them;
// the short-name search cannot and delivers the others too.
void FindFirst(const CountedString& pattern, uint8_t required, uint8_t mask, FindRecord& record,
               ShortSearchRecord& shortRecord) {
    FileError = LfnFindFirst(pattern, required, mask, record);
    // Small codes (file or path not found, no more files) are the search's real answer.
    if (static_cast<int16_t>(FileError) <= 255) {
        // No search was opened: nothing for EndSearch to give back.
        if (FileError != 0) WriteLe16(record.SearchHandle, kSearchEnded);
    } else {
        WriteLe16(record.SearchHandle, 0);
        ShortFindFirst(pattern, mask, shortRecord, record);
    }
    SkipUnasked(record, shortRecord);
}

} // namespace

void FindFirstEntry(const CountedString& pattern, uint8_t mask, FindRecord& record,
                    ShortSearchRecord& shortRecord) {
    FindFirst(pattern, 0, mask, record, shortRecord);
}

void FindFirstDirectory(const CountedString& pattern, uint8_t mask, FindRecord& record,
                        ShortSearchRecord& shortRecord) {
    FindFirst(pattern, kAttrDirectory, mask | kAttrDirectory, record, shortRecord);
}

void FindNextEntry(FindRecord& record, ShortSearchRecord& shortRecord) {
    NextAnswer(record, shortRecord);
    SkipUnasked(record, shortRecord);
}

void EndSearch(FindRecord& record) {
    const uint16_t handle = SearchHandleOf(record);
    if (handle == 0 || handle == kSearchEnded) return;
    (void)LfnFindClose(handle);
    WriteLe16(record.SearchHandle, kSearchEnded);
}
