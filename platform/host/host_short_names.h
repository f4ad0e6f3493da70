// The 8.3 names of the host's DOS machine: which host names a FAT directory could hold as they
// are, their upper-case form, and DOS's own matching of such a name against a pattern. The
// short-name search, the long-name search's alias field and canonical names share them.
#pragma once

#include <string>

// DOS upper-cases the ASCII letters alone.
inline char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
std::string UpperName(const std::string& name);

// 1 to 8 characters, optionally a dot and 1 to 3 more, no blank and nothing DOS forbids.
bool IsValidShortName(const std::string& name);

// DOS's match: pattern and name in their 11-byte blank-padded form, "*" filling its field with
// "?", "?" matching any character or the padding.
bool ShortMatch(const std::string& pattern, const std::string& name);
