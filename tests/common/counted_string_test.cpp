// Editing counted strings near their 255-byte limit, where a cut in the wrong place overruns the
// text or drops the wrong end.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/counted_text.h"

using namespace common;

namespace {

struct InsertCase {
    const char* name;
    std::string before;
    uint16_t position;
    std::string text;
    std::string after;
};

TEST(InsertText, CutsTheResultAt255DroppingTheTail) {
    const std::string a250(250, 'a');
    const std::string a255(255, 'a');
    const InsertCase cases[] = {
        {"middle", "ace", 2, "b", "abce"},
        {"before the last byte", "ac", 2, "b", "abc"},
        {"at the end", "ab", 3, "c", "abc"},
        {"position 0 counts as 1", "bc", 0, "a", "abc"},
        {"past the end appends", "ab", 9, "c", "abc"},
        {"tail pushed past 255 is dropped", a250 + "zz", 1, "123456",
         "123456" + a250.substr(0, 249)},
        {"text itself cut at 255", a250, 251, "1234567", a250 + "12345"},
        {"full string keeps its head", a255, 1, "x", "x" + a255.substr(0, 254)},
        {"nothing fits after a full string", a255, 256, "x", a255},
    };
    for (const InsertCase& c : cases) {
        CountedString s = Counted(c.before);
        InsertText(s, c.position, c.text.c_str());
        EXPECT_EQ(Text(s), c.after) << c.name;
        EXPECT_LE(s.Length, 255) << c.name;
    }
}

TEST(InsertText, NeverWritesPastTheText) {
    // The bytes after Text[254] belong to whatever follows the record.
    struct Guarded {
        CountedString s;
        char canary[8];
    } g;
    g.s = Counted(std::string(254, 'a'));
    for (char& c : g.canary)
        c = '#';
    InsertText(g.s, 1, "0123456789");
    EXPECT_EQ(g.s.Length, 255);
    EXPECT_EQ(std::string(g.canary, 8), std::string(8, '#'));
}

TEST(Equal, EveryByteAndTheLengthCount) {
    struct Case {
        std::string a, b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"UMB", "UMB", true},
        {"UMB", "umb", false},
        {"XMB", "UMB", false},
        {"UMX", "UMB", false},
        {"UM", "UMB", false},
        {"UMB", "UM", false},
        {"A", "B", false},
        {std::string(255, 'z'), std::string(255, 'z'), true},
        {std::string(254, 'z') + "y", std::string(255, 'z'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualText(Counted(c.a), c.b.c_str()), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(Equal(Counted(c.a), Counted(c.b)), c.equal) << c.a << " / " << c.b;
    }
}

TEST(Delete, CountsOnlyWhatStandsFromThePosition) {
    struct Case {
        std::string before;
        uint16_t position;
        uint16_t count;
        std::string after;
    } cases[] = {
        {"abcde", 2, 2, "ade"}, {"abc", 2, 2, "a"},   {"abc", 2, 3, "a"},   {"abc", 2, 200, "a"},
        {"abc", 0, 1, "abc"},   {"abc", 4, 1, "abc"}, {"abc", 1, 0, "abc"}, {"abc", 3, 1, "ab"},
    };
    for (const Case& c : cases) {
        CountedString s = Counted(c.before);
        Delete(s, c.position, c.count);
        EXPECT_EQ(Text(s), c.after) << c.before << " " << c.position << " " << c.count;
    }
}

} // namespace
