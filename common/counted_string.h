// A byte string of at most 255 bytes with its length kept beside it. Every routine that builds
// one cuts it at 255 bytes.
#pragma once

#include <cstdint>

namespace common {

struct CountedString {
    uint8_t Length;
    char Text[255];
};

constexpr uint16_t kCountedMax = 255;

void Assign(CountedString& s, const char* text);
void AssignString(CountedString& s, const CountedString& from);
void Append(CountedString& s, char c);
void AppendText(CountedString& s, const char* text);
void AppendString(CountedString& s, const CountedString& tail);
void AppendBytes(CountedString& s, const char* bytes, uint16_t count);
// Deletes count characters from the 1-based position; out-of-range parts are ignored.
void Delete(CountedString& s, uint16_t position, uint16_t count);
// Inserts text before the 1-based position, cutting the result at 255 bytes.
void InsertText(CountedString& s, uint16_t position, const char* text);
// The 1-based position of the first occurrence of needle, 0 when there is none.
uint8_t Find(const CountedString& s, const char* needle);
uint8_t FindChar(const CountedString& s, char c);
bool Equal(const CountedString& a, const CountedString& b);
bool EqualText(const CountedString& a, const char* text);
// Copies s with a terminating NUL into out, which holds at least 256 bytes.
void ToZ(const CountedString& s, char* out);
// A counted string as the NUL-terminated text that the DOS requests take, in storage of its
// own: DosOpen(ZText(name), mode).
struct ZText {
    char Text[256];
    explicit ZText(const CountedString& s) { ToZ(s, Text); }
    operator const char*() const { return Text; }
};
uint16_t TextLength(const char* text);

} // namespace common
