#include "common/counted_string.h"

namespace common {

uint16_t TextLength(const char* text) {
    uint16_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

void Assign(CountedString& s, const char* text) {
    s.Length = 0;
    AppendText(s, text);
}

void AssignString(CountedString& s, const CountedString& from) {
    s.Length = from.Length;
    for (uint16_t i = 0; i < from.Length; ++i)
        s.Text[i] = from.Text[i];
}

void Append(CountedString& s, char c) {
    if (s.Length < kCountedMax) s.Text[s.Length++] = c;
}

void AppendText(CountedString& s, const char* text) {
    for (uint16_t i = 0; text[i] != 0 && s.Length < kCountedMax; ++i)
        s.Text[s.Length++] = text[i];
}

void AppendBytes(CountedString& s, const char* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count && s.Length < kCountedMax; ++i)
        s.Text[s.Length++] = bytes[i];
}

void AppendString(CountedString& s, const CountedString& tail) {
    AppendBytes(s, tail.Text, tail.Length);
}

void Delete(CountedString& s, uint16_t position, uint16_t count) {
    if (position < 1 || position > s.Length || count == 0) return;
    uint16_t start = position - 1;
    if (count > s.Length - start) count = s.Length - start;
    for (uint16_t i = start; i + count < s.Length; ++i)
        s.Text[i] = s.Text[i + count];
    s.Length = static_cast<uint8_t>(s.Length - count);
}

void InsertText(CountedString& s, uint16_t position, const char* text) {
    if (position < 1) position = 1;
    if (position > s.Length + 1) position = s.Length + 1;
    uint16_t add = TextLength(text);
    uint16_t start = position - 1;
    uint16_t total = s.Length + add;
    if (total > kCountedMax) total = kCountedMax;
    // Move the tail right from its end, dropping what falls past 255.
    for (int32_t i = static_cast<int32_t>(total) - 1; i >= static_cast<int32_t>(start + add); --i)
        s.Text[i] = s.Text[i - add];
    for (uint16_t i = 0; i < add && start + i < total; ++i)
        s.Text[start + i] = text[i];
    s.Length = static_cast<uint8_t>(total);
}

uint8_t Find(const CountedString& s, const char* needle) {
    uint16_t n = TextLength(needle);
    if (n == 0 || n > s.Length) return 0;
    for (uint16_t i = 0; i + n <= s.Length; ++i) {
        uint16_t j = 0;
        while (j < n && s.Text[i + j] == needle[j])
            ++j;
        if (j == n) return static_cast<uint8_t>(i + 1);
    }
    return 0;
}

uint8_t FindChar(const CountedString& s, char c) {
    for (uint16_t i = 0; i < s.Length; ++i)
        if (s.Text[i] == c) return static_cast<uint8_t>(i + 1);
    return 0;
}

bool Equal(const CountedString& a, const CountedString& b) {
    if (a.Length != b.Length) return false;
    for (uint16_t i = 0; i < a.Length; ++i)
        if (a.Text[i] != b.Text[i]) return false;
    return true;
}

bool EqualText(const CountedString& a, const char* text) {
    uint16_t n = TextLength(text);
    if (n != a.Length) return false;
    for (uint16_t i = 0; i < n; ++i)
        if (a.Text[i] != text[i]) return false;
    return true;
}

void ToZ(const CountedString& s, char* out) {
    for (uint16_t i = 0; i < s.Length; ++i)
        out[i] = s.Text[i];
    out[s.Length] = 0;
}

} // namespace common
