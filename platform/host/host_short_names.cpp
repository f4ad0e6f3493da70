// The host keeps no 8.3 aliases: a name is short when a FAT directory could hold it as it is,
// and a short search shows it upper-cased, as such a directory holds it.
#include "platform/host/host_short_names.h"

#include <cstring>

#include "platform/dos_requests.h"

namespace {

bool ValidShortChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 32 && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

// A pattern or a name in the 11-byte form of a directory entry.
std::string FcbForm(const std::string& text, bool pattern) {
    if (!pattern && (text == "." || text == "..")) return text + std::string(11 - text.size(), ' ');
    std::string form(11, ' ');
    size_t i = 0;
    auto field = [&](size_t start, size_t width) {
        size_t k = 0;
        while (i < text.size() && text[i] != '.') {
            if (k < width) {
                if (pattern && text[i] == '*') {
                    while (k < width)
                        form[start + k++] = '?';
                } else {
                    form[start + k++] = UpperAscii(text[i]);
                }
            }
            ++i;
        }
    };
    field(0, 8);
    if (i < text.size() && text[i] == '.') ++i;
    field(8, 3);
    return form;
}

} // namespace

std::string UpperName(const std::string& name) {
    std::string u = name;
    for (char& c : u)
        c = UpperAscii(c);
    return u;
}

bool IsValidShortName(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char c : base)
        if (!ValidShortChar(c)) return false;
    for (char c : ext)
        if (!ValidShortChar(c)) return false;
    return true;
}

bool ShortMatch(const std::string& pattern, const std::string& name) {
    const std::string p = FcbForm(pattern, true);
    const std::string n = FcbForm(name, false);
    for (size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}
