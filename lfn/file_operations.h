// File operations that use long names where the system offers them and fall back to the
// short-name DOS requests elsewhere. Each answers what decided its outcome: done, or a DOS error
// code of platform/dos_types.h (kLfnNotOffered from a long-name request that the system lacks
// and that has no short-name fallback).
#pragma once

#include "common/counted_string.h"
#include "platform/dos_requests.h"

namespace lfn {

using namespace common;

bool IsShortName(const CountedString& path);
void SlashesToBackslashes(CountedString& s);
// The long-name request's answer; where it fails, the short-name request is made too, and its
// outcome is not looked at.
DosAnswer SetFileAttr(const CountedString& path, uint16_t attributes);
// The same for reading them: attributes are the short-name request's where the long one fails.
DosAnswer GetFileAttr(const CountedString& path, uint16_t& attributes);
DosAnswer EraseFile(const CountedString& path);
DosAnswer RenameStep(const CountedString& oldName, const CountedString& newName);
DosAnswer RenameFile(const CountedString& oldName, const CountedString& newName);
// Puts the file newFile (beside oldFile) in the place of oldFile: in one step where the system
// can, else by erasing oldFile and renaming newFile. Refused means that the system declined the
// replacement as a whole and both files are as they were; Failed that the erase and rename
// failed, so that the text is in newFile.
enum class ReplaceResult : uint8_t { Replaced, Refused, Failed };
struct [[nodiscard]] ReplaceAnswer {
    ReplaceResult Result;
    uint16_t Error; // 0 when replaced, else the DOS error code of the step that failed
};
ReplaceAnswer ReplaceFile(const CountedString& newFile, const CountedString& oldFile);
// Cannot fail: where the long path is not offered, the drive and AH=47h's directory (the root
// where even that fails).
void CurrentDir(CountedString& result);
// The longest full path of a directory that the system can name: 255 bytes where it offers
// long names, else the drive, ":\" and the 63 bytes that AH=47h holds.
uint16_t DirectoryPathRoom();
// The result is the path unchanged where there is no short form; the answer tells why.
DosAnswer GetShortName(const CountedString& path, CountedString& result);

} // namespace lfn
