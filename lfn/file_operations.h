// File operations that use long names where the system offers them and fall back to the
// short-name DOS requests elsewhere. Outcomes travel in FileError.
#pragma once

#include "common/counted_string.h"

bool IsShortName(const CountedString& path);
void SlashesToBackslashes(CountedString& s);
void SetFileAttr(const CountedString& path, uint16_t attributes);
uint16_t GetFileAttr(const CountedString& path);
void EraseFile(const CountedString& path);
void RenameStep(const CountedString& oldName, const CountedString& newName);
void RenameFile(const CountedString& oldName, const CountedString& newName);
// Puts the file newFile (beside oldFile) in the place of oldFile: in one step where the system
// can, else by erasing oldFile and renaming newFile. Refused means that the system declined the
// replacement as a whole and both files are as they were; Failed that the erase and rename
// failed, so that the text is in newFile.
enum class ReplaceResult : uint8_t { Replaced, Refused, Failed };
ReplaceResult ReplaceFile(const CountedString& newFile, const CountedString& oldFile);
void CurrentDir(CountedString& result);
// The longest full path of a directory that the system can name: 255 bytes where it offers
// long names, else the drive, ":\" and the 63 bytes that AH=47h holds.
uint16_t DirectoryPathRoom();
void GetShortName(const CountedString& path, CountedString& result);
