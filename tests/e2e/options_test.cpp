// The switches as the command line writes them. The keyboard is standard input and standard
// output is redirected, so the first name is converted into standard output and the width
// shows in how a long line comes out.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <random>

#include "converter_scenario.h"

namespace {

const std::string kLongLine = std::string(301, 'x') + "\r\n";

// The long line cut into pieces of the width (it holds no place to break at).
std::string CutAt(size_t width) {
    std::string out;
    for (size_t at = 0; at < 301; at += width)
        out += std::string(std::min(width, 301 - at), 'x') + "\r\n";
    return out;
}

struct OptionCase {
    const char* name;
    std::vector<std::string> args;
    std::string file; // FILE.TXT
    std::string expectOut;
};

std::vector<OptionCase> Cases() {
    const std::string high = "\xC1" + std::string(99, 'x') + "\n";
    return {
        {"WidthWithColon", {"FILE.TXT", "/W:80"}, kLongLine, CutAt(80)},
        {"LowerCaseWithEquals", {"FILE.TXT", "/w=60"}, kLongLine, CutAt(60)},
        {"ValueAfterBlank", {"FILE.TXT", "/W", "60"}, kLongLine, CutAt(60)},
        {"SwitchGluedToName", {"FILE.TXT/W:80"}, kLongLine, CutAt(80)},
        {"SwitchBeforeName", {"/W:40", "FILE.TXT"}, kLongLine, CutAt(40)},
        {"NoSeparatorTakesFirstDigitAsOne", {"FILE.TXT", "/W80"}, kLongLine, CutAt(255)},
        {"BelowTen", {"FILE.TXT", "/W:9"}, kLongLine, CutAt(255)},
        {"AboveMaximum", {"FILE.TXT", "/W:256"}, kLongLine, CutAt(255)},
        {"Negative", {"FILE.TXT", "/W:-5"}, kLongLine, CutAt(255)},
        {"NotANumber", {"FILE.TXT", "/W:abc"}, kLongLine, CutAt(255)},
        {"NoValue", {"FILE.TXT", "/W:"}, kLongLine, CutAt(255)},
        {"Minimum", {"FILE.TXT", "/W:10"}, kLongLine, CutAt(10)},
        {"Maximum", {"FILE.TXT", "/W:255"}, kLongLine, CutAt(255)},
        {"Hexadecimal", {"FILE.TXT", "/W:$40"}, kLongLine, CutAt(64)},
        {"HexadecimalCapitalLetters", {"FILE.TXT", "/W:$AF"}, kLongLine, CutAt(175)},
        {"HexadecimalSmallLetters", {"FILE.TXT", "/W:$af"}, kLongLine, CutAt(175)},
        {"HexadecimalLettersOnly", {"FILE.TXT", "/W:$Fa"}, kLongLine, CutAt(250)},
        {"NoHexadecimalDigitAfterF", {"FILE.TXT", "/W:$4g"}, kLongLine, CutAt(255)},
        {"NoHexadecimalWithoutDollar", {"FILE.TXT", "/W:4A"}, kLongLine, CutAt(255)},
        {"PlusSign", {"FILE.TXT", "/W:+40"}, kLongLine, CutAt(40)},
        // A number too large for any width is no width, however its low bits read.
        {"DecimalBeyond32Bits", {"FILE.TXT", "/W:4294967376"}, kLongLine, CutAt(255)},
        {"HexadecimalBeyond32Bits", {"FILE.TXT", "/W:$100000050"}, kLongLine, CutAt(255)},
        {"DecimalBeyond31Bits", {"FILE.TXT", "/W:2147483728"}, kLongLine, CutAt(255)},
        {"StripAndWidth",
         {"FILE.TXT", "/7", "/W:40"},
         high,
         "A" + std::string(39, 'x') + "\r\n" + std::string(40, 'x') + "\r\n" +
             std::string(20, 'x') + "\r\n"},
        {"WidthAloneLeavesHighBit",
         {"FILE.TXT", "/W:40"},
         high,
         "\xC1" + std::string(39, 'x') + "\r\n" + std::string(40, 'x') + "\r\n" +
             std::string(20, 'x') + "\r\n"},
        {"UnixThenMac", {"FILE.TXT", "/U", "/M"}, "a\r\nb\n", "a\rb\r"},
        {"MacThenUnix", {"/M", "FILE.TXT", "/U"}, "a\r\nb\n", "a\rb\r"},
        // The expansion of tabs is never cut short, also beyond 255 columns.
        {"TabsExpandedBeyondTheWidth",
         {"FILE.TXT", "/T"},
         std::string(40, '\t') + "x\n",
         std::string(320, ' ') + "x\r\n"},
        {"RunTogether",
         {"FILE.TXT", "/u/T/w:12"},
         "a\tb c d e f g h\n",
         "a       b c d e f\ng h\n"},
    };
}

TEST(Options, ShapeTheConvertedText) {
    for (const OptionCase& c : Cases()) {
        Scenario s{c.name, c.args, StdinKind::Console, StdoutKind::File};
        s.before = {{"FILE.TXT", c.file}};
        s.expectOut = c.expectOut;
        s.after = s.before;
        CheckScenario(AsOnDos(s));
    }
}

// The same words on the host, where the name is a file whatever the streams are: FILE.TXT is
// converted in place, and the switches reach the converter as on DOS.
TEST(Options, ShapeTheFileConvertedOnTheHost) {
    for (const OptionCase& c : Cases()) {
        Scenario s{c.name, c.args, StdinKind::Null, StdoutKind::File};
        s.before = {{"FILE.TXT", c.file}};
        s.expectOut = kStartLine + "Converting FILE.TXT\r\n";
        s.after = {{"FILE.TXT", c.expectOut}};
        CheckScenario(s);
    }
}

// A switch the converter does not know stays on the command line as a name.
// A name in the root directory that nothing there answers to in any letter case, new for each
// run, with no switch of the converter as its first letter: on DOS an unknown switch such as
// /X names a file in the root, and in DOS mode C:\ is the machine's root, where /X may well
// exist.
std::string AbsentRootName() {
    std::mt19937 random(std::random_device{}());
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (;;) {
        std::string name = "X";
        for (int i = 0; i < 7; ++i)
            name += letters[random() % letters.size()];
        const std::vector<std::string> root = ListDirectory("/");
        if (std::none_of(root.begin(), root.end(), [&](const std::string& entry) {
                return strcasecmp(entry.c_str(), name.c_str()) == 0;
            }))
            return "/" + name;
    }
}

TEST(Options, UnknownSwitchIsAName) {
    const std::string unknown = AbsentRootName();
    Scenario s = AsOnDos({"UnknownSwitch", {unknown, "/U"}, StdinKind::Console, StdoutKind::File});
    s.expectOut = kStartLine;
    s.expectErr = "\r\nError: File not Found while Opening " + unknown + "\r\n";
    s.exitCode = 2;
    CheckScenario(s);
}

} // namespace
