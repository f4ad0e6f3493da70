#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "common/string_routines.h"
#include "common/upcase.h"
#include "tests/support/counted_text.h"

using namespace common;

namespace {

TEST(Trim, RemovesControlsAndBlanksAtBothEndsOnly) {
    struct Case {
        std::string in, trimmed, trailing;
    } cases[] = {
        {" \t a b \r\x01", "a b", " \t a b"},
        {std::string("\0 \x1f", 3), "", ""},
        {"\xff x \xff", "\xff x \xff", "\xff x \xff"}, // 255 is never a blank
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CountedString s = Counted(c.in);
        Trim(s);
        EXPECT_EQ(Text(s), c.trimmed);
        s = Counted(c.in);
        TrimTrailing(s);
        EXPECT_EQ(Text(s), c.trailing);
    }
}

TEST(ExpandTabs, StopsEveryWidthAndNeverPast255) {
    struct Case {
        std::string in;
        uint8_t width;
        std::string out;
    } cases[] = {
        {"ab\tz", 8, "ab      z"},
        {"ab\tz", 0, ""},
        {"", 8, ""},
        {"\t\t", 4, "        "},
        {std::string(250, 'x') + "\tq", 8, std::string(250, 'x')},
        {std::string(247, 'x') + "\tq", 8, std::string(247, 'x') + " q"},
        {std::string(255, 'x'), 8, std::string(255, 'x')},
    };
    for (const Case& c : cases) {
        CountedString out;
        ExpandTabs(Counted(c.in), c.width, out);
        EXPECT_EQ(Text(out), c.out) << c.in.size();
    }
}

TEST(HexWord, FourUpperCaseDigitsWithLeadingZeros) {
    const std::pair<uint16_t, const char*> cases[] = {
        {0, "0000"}, {0xA001, "A001"}, {0x9fff, "9FFF"}, {0x00ff, "00FF"}};
    for (const auto& [v, text] : cases) {
        CountedString out;
        HexWord(v, out);
        EXPECT_EQ(Text(out), text);
    }
}

TEST(AppendDecimal, RightAlignedDigitsThatWidenTheirField) {
    struct Case {
        uint32_t value;
        uint8_t width;
        const char* out;
    } cases[] = {{0, 0, "0"},
                 {512, 6, "   512"},
                 {1234567, 6, "1234567"},
                 {4294967295u, 0, "4294967295"},
                 {7, 1, "7"}};
    for (const Case& c : cases) {
        CountedString s = Counted("x");
        AppendDecimal(s, c.value, c.width);
        EXPECT_EQ(Text(s), std::string("x") + c.out);
    }
}

TEST(FileNameParts, LastComponentAfterBackslashColonOrNul) {
    struct Case {
        std::string path, file, name;
    } cases[] = {
        {"C:\\UTIL\\SK.COM", "SK.COM", "SK"},
        {"C:SK.COM", "SK.COM", "SK"},
        {"C:\\UTIL\\", "", ""},
        {"A/B.TXT", "A/B.TXT", "A/B"},
        {std::string("X\0PLIX.BAT", 10), "PLIX.BAT", "PLIX"},
        {"A.B.C", "A.B.C", "A"},
        {".PROFILE", ".PROFILE", ""},
        {std::string(70, 'N'), std::string(64, 'N'), std::string(64, 'N')},
    };
    for (const Case& c : cases) {
        CountedString out;
        JustFileName(Counted(c.path), out);
        EXPECT_EQ(Text(out), c.file);
        JustName(Counted(c.path), out);
        EXPECT_EQ(Text(out), c.name);
    }
}

TEST(Upcase, DefaultTableForCodePage437) {
    InitUpcaseTable(); // the host offers no case map: the default table
    const std::pair<uint8_t, uint8_t> cases[] = {{0x84, 0x8E}, {0xA0, 0x41}, {0xA6, 0xA6},
                                                 {0x7B, 0x7B}, {'a', 'A'},   {'z', 'Z'},
                                                 {'A', 'A'},   {0x82, 0x45}, {0xFF, 0xFF}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(static_cast<uint8_t>(UpcaseChar(static_cast<char>(in))), out) << int(in);
    CountedString s = Counted("m\x81nchen.txt");
    UpcaseString(s);
    EXPECT_EQ(Text(s), "M\x9aNCHEN.TXT");
}

TEST(Upcase, EveryCodePage437LetterFrom80hToA5h) {
    InitUpcaseTable(); // the host offers no case map: the default table
    struct Group {
        const char* what;
        uint8_t capital;
        std::vector<uint8_t> codes;
    } groups[] = {
        {"u umlaut", 0x9A, {0x81}},
        {"a umlaut", 0x8E, {0x84}},
        {"a ring", 0x8F, {0x86}},
        {"c cedilla", 0x80, {0x87}},
        {"ae", 0x92, {0x91}},
        {"o umlaut", 0x99, {0x94}},
        {"n tilde", 0xA5, {0xA4}},
        {"accented e", 'E', {0x82, 0x88, 0x89, 0x8A}},
        {"accented a", 'A', {0x83, 0x85, 0xA0}},
        {"accented i", 'I', {0x8B, 0x8C, 0x8D, 0xA1}},
        {"accented o", 'O', {0x93, 0x95, 0xA2}},
        {"accented u", 'U', {0x96, 0x97, 0xA3}},
        {"y umlaut", 'Y', {0x98}},
    };
    // Capitals and the currency signs stay as they are.
    const uint8_t themselves[] = {0x80, 0x8E, 0x8F, 0x90, 0x92, 0x99, 0x9A,
                                  0xA5, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F};
    std::vector<int> seen(256, 0);
    for (const Group& g : groups)
        for (const uint8_t code : g.codes) {
            ++seen[code];
            EXPECT_EQ(static_cast<uint8_t>(UpcaseChar(static_cast<char>(code))), g.capital)
                << g.what << " " << std::hex << int(code);
        }
    for (const uint8_t code : themselves) {
        ++seen[code];
        EXPECT_EQ(static_cast<uint8_t>(UpcaseChar(static_cast<char>(code))), code)
            << std::hex << int(code);
    }
    for (int code = 0x80; code <= 0xA5; ++code)
        EXPECT_EQ(seen[code], 1) << "each code once: " << std::hex << code;
}

TEST(Upcase, AStringChangesOnlyWithinItsLength) {
    // The bytes past the length are not the string's: they keep their letter case.
    for (const uint8_t length : {0, 1, 5, 254}) {
        CountedString s;
        std::fill(std::begin(s.Text), std::end(s.Text), 'q');
        s.Length = length;
        UpcaseString(s);
        EXPECT_EQ(std::string(s.Text, length), std::string(length, 'Q')) << int(length);
        EXPECT_EQ(std::string(s.Text + length, 255 - length), std::string(255 - length, 'q'))
            << int(length);
    }
}

} // namespace
