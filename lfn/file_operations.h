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
void CurrentDir(CountedString& result);
void GetShortName(const CountedString& path, CountedString& result);
