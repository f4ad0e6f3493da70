#include "common/string_routines.h"

namespace common {

void TrimTrailing(CountedString& s) {
    while (s.Length > 0 && IsBlankCode(s.Text[s.Length - 1]))
        --s.Length;
}

void Trim(CountedString& s) {
    TrimTrailing(s);
    uint16_t lead = 0;
    while (lead < s.Length && IsBlankCode(s.Text[lead]))
        ++lead;
    Delete(s, 1, lead);
}

void ExpandTabs(const CountedString& s, uint8_t width, CountedString& out) {
    out.Length = 0;
    if (width == 0) return;
    for (uint16_t i = 0; i < s.Length; ++i) {
        if (s.Text[i] != '\t') {
            out.Text[out.Length++] = s.Text[i];
            if (out.Length == kCountedMax) return;
            continue;
        }
        uint16_t stop = static_cast<uint16_t>((out.Length / width + 1) * width);
        if (stop > kCountedMax) return; // the TAB and what follows it are dropped
        while (out.Length < stop)
            out.Text[out.Length++] = ' ';
        if (out.Length == kCountedMax) return;
    }
}

void HexWord(uint16_t value, CountedString& out) {
    static const char kDigits[] = "0123456789ABCDEF";
    out.Length = 4;
    for (uint8_t i = 0; i < 4; ++i)
        out.Text[i] = kDigits[(value >> (12 - 4 * i)) & 0xF];
}

void AppendDecimal(CountedString& s, uint32_t value, uint8_t width) {
    char digits[10];
    uint8_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (uint8_t pad = n; pad < width; ++pad)
        Append(s, ' ');
    while (n > 0)
        Append(s, digits[--n]);
}

uint16_t LastPartStart(const CountedString& path) {
    uint16_t start = 0;
    for (uint16_t i = 0; i < path.Length; ++i) {
        const char c = path.Text[i];
        if (c == '\\' || c == '/' || c == ':') start = static_cast<uint16_t>(i + 1);
    }
    return start;
}

void JustFileName(const CountedString& path, CountedString& out) {
    uint16_t start = path.Length;
    while (start > 0) {
        char c = path.Text[start - 1];
        if (c == 0 || c == ':' || c == '\\') break;
        --start;
    }
    uint16_t n = static_cast<uint16_t>(path.Length - start);
    if (n > 64) n = 64;
    out.Length = 0;
    AppendBytes(out, path.Text + start, n);
}

void JustName(const CountedString& path, CountedString& out) {
    JustFileName(path, out);
    uint8_t dot = FindChar(out, '.');
    if (dot > 0) out.Length = static_cast<uint8_t>(dot - 1);
}

} // namespace common
