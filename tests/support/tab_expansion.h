// What /T makes of a line, for the tests' models of the converter: tabs become blanks up to
// each next multiple of eight columns.
#pragma once

#include <string>

inline std::string ExpandTabsModel(const std::string& line) {
    std::string out;
    for (char c : line) {
        if (c == '\t')
            out.append(8 - out.size() % 8, ' ');
        else
            out += c;
    }
    return out;
}
