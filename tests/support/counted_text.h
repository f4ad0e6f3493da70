// Counted strings to and from std::string for tests.
#pragma once

#include <string>

#include "common/counted_string.h"

using namespace common;

inline CountedString Counted(const std::string& s) {
    CountedString c;
    c.Length = 0;
    AppendBytes(c, s.data(), static_cast<uint16_t>(s.size()));
    return c;
}

inline std::string Text(const CountedString& c) {
    return std::string(c.Text, c.Length);
}
