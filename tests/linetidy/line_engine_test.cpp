// The line engine in-process: each case's input is read from an in-memory volume whose reads
// deliver 1, 2, 3 or 7 bytes at a time (and the whole input at once), so that every line end
// of two or more bytes, every run of CRs and every wrap point also falls across a block's
// end. The output must be the same bytes whatever the reads delivered.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "linetidy/line_engine.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"
#include "tests/support/counted_text.h"
#include "tests/support/dos_volume.h"
#include "tests/support/tab_expansion.h"

using namespace common;
using namespace linetidy;

namespace {

enum class End : uint8_t { CrLf, Lf, Cr };

struct Options {
    End end = End::CrLf;
    bool strip = false;   // /7
    uint16_t width = 255; // /W
    bool tabs = false;    // /T
};

struct EngineCase {
    const char* name;
    std::string input;
    std::string output;
    Options options = {};
};

struct CaseGroup {
    const char* name;
    std::vector<EngineCase> cases;
};

const std::string kNul(1, '\0');

Options Width(uint16_t w) {
    Options o;
    o.width = w;
    return o;
}
Options Ends(End e) {
    Options o;
    o.end = e;
    return o;
}
Options Strip() {
    Options o;
    o.strip = true;
    return o;
}
Options Tabs(uint16_t w = 255) {
    Options o;
    o.tabs = true;
    o.width = w;
    return o;
}
Options StripTabs() {
    Options o = Tabs();
    o.strip = true;
    return o;
}

// Tabs to blanks up to each next multiple of 8, as a line with /T is written.
std::string Expand(const std::string& line) {
    return ExpandTabsModel(line);
}

// The bytes A1h to FFh, each followed by a NUL, and a line end.
std::string HighBytesBesideNuls() {
    std::string in;
    for (int b = 0xA1; b <= 0xFF; ++b)
        in += std::string(1, static_cast<char>(b)) + kNul;
    return in + "\n";
}
// The bytes A1h to FFh under a mask.
std::string HighBytes(uint8_t mask) {
    std::string out;
    for (int b = 0xA1; b <= 0xFF; ++b)
        out += static_cast<char>(b & mask);
    return out;
}

// Lines with one or two tabs at every place of a machine word and at every column within a
// tab stop, each line long enough to go through the word-at-a-time copy; in and expanded out.
std::pair<std::string, std::string> TabsAtEveryPlace() {
    std::string in, out;
    for (size_t before = 0; before < 9; ++before) {
        for (size_t between = 0; between < 9; ++between) {
            const std::string line = std::string(before, 'a') + "\t" + std::string(between, 'b') +
                                     "\tcdefghijklmnopqrstu\tv";
            in += line + "\r\n";
            out += Expand(line) + "\r\n";
        }
    }
    return {in, out};
}

// Lines whose end lies in the second half of a window or beyond it (56 to 120 characters),
// each started at every place of a byte's eight marks by the short line before it, and each
// followed by an empty line and by a short one: the text in LF lines, with the end given.
std::string LongLinesAtEveryPlace() {
    std::string lines;
    for (size_t length = 56; length <= 120; length += 4) {
        for (size_t before = 0; before < 8; ++before)
            lines += std::string(before, 'a') + "\n" + std::string(length, 'b') + "\n\nc\n";
    }
    return lines;
}

// Lines of the text, each ended by "\n" there, with the given line end instead.
std::string With(const std::string& lfLines, const std::string& end) {
    std::string out;
    for (char c : lfLines)
        out += c == '\n' ? end : std::string(1, c);
    return out;
}
std::string CrLf(const std::string& lfLines) {
    return With(lfLines, "\r\n");
}

// A text of many short lines in every mix of line ends, longer than any read.
EngineCase Mixed() {
    const char* ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n", "\r\r\r\n", "\n\r\r"};
    std::string input, lines;
    for (int i = 0; i < 500; ++i) {
        input += "line " + std::to_string(i) + (i % 3 == 0 ? "  " : "") + ends[i % 7];
        lines += "line " + std::to_string(i) + "\n";
    }
    return {"ManyLinesInEveryMix", input, CrLf(lines)};
}

std::vector<CaseGroup> Groups() {
    return {
        {"LineEnds",
         {
             {"CrLf", "a\r\nb\r\n", CrLf("a\nb\n")},
             {"Lf", "a\nb\n", CrLf("a\nb\n")},
             {"Cr", "a\rb\r", CrLf("a\nb\n")},
             {"LfCr", "a\n\rb\n\r", CrLf("a\nb\n")},
             {"CrCrLf", "a\r\r\nb\r\r\n", CrLf("a\nb\n")},
             {"CrCrCrLf", "a\r\r\r\nb", CrLf("a\nb\n")},
             {"CrLfCrLf", "a\r\n\r\nb", CrLf("a\n\nb\n")},
             {"LfLf", "a\n\nb", CrLf("a\n\nb\n")},
             {"LfCrLfCr", "a\n\r\n\rb", CrLf("a\n\nb\n")},
             {"LfCrCr", "a\n\r\rb", CrLf("a\nb\n")},
             {"NoLineEnd", "a", CrLf("a\n")},
             {"CrThenLastLine", "a\rb", CrLf("a\nb\n")},
             {"CrAtEnd", "a\r", CrLf("a\n")},
             {"LfCrAtVeryEnd", "a\n\r", CrLf("a\n")},
             {"LfCrCrAtVeryEnd", "a\n\r\r", CrLf("a\n")},
             {"Empty", "", ""},
             {"LongerLines", "first line\r\nsecond\rthird one\n\rfourth\r\r\nfifth",
              CrLf("first line\nsecond\nthird one\nfourth\nfifth\n")},
             Mixed(),
         }},
        {"CrRuns",
         {
             {"CrCr", "a\r\rb", CrLf("a\n\nb\n")},
             {"CrCrCr", "a\r\r\rb", CrLf("a\n\n\nb\n")},
             {"CrCrAtEnd", "a\r\r", CrLf("a\n\n")},
             {"OnlyCrs", "\r\r\r", CrLf("\n\n\n")},
             {"RunThenCrLf", "a\r\r\r\r\nb\r\r\rc", CrLf("a\nb\n\n\nc\n")},
             // Runs longer than a 16-bit count owe every one of their lines.
             {"RunOf70000Crs", std::string(70000, '\r'), CrLf(std::string(70000, '\n'))},
             {"RunOf65536CrsBetweenLines", "x" + std::string(65536, '\r') + "y",
              CrLf("x" + std::string(65536, '\n') + "y\n")},
         }},
        {"EndMarksNulsAndBlanks",
         {
             {"EndMarkStopsInput",
              "a\r\n\x1a"
              "b\r\n",
              CrLf("a\n")},
             {"EndMarkFirst",
              "\x1a"
              "a",
              ""},
             {"EndMarkAfterCr",
              "a\r\x1a"
              "b",
              CrLf("a\n")},
             {"NulDropped", "a" + kNul + "b", CrLf("ab\n")},
             {"TrailingBlanksTrimmed", "a  \t\r\n", CrLf("a\n")},
             {"BlanksOnlyLine", "   \r\nb", CrLf("\nb\n")},
             {"BlanksBeforeACrRun", "a  \r\rb", CrLf("a\n\nb\n")},
             {"InnerBlanksKept", "a  b\n", CrLf("a  b\n")},
         }},
        {"HighBitStrip",
         {
             // The strip makes 8Dh a CR, so a soft return ends the line; 9Ah becomes ^Z, which
             // does not end the input: copied inside a line, trimmed at its end.
             {"SoftReturn", "\xC1\x8D\n", CrLf("A\n"), Strip()},
             {"NoStripKeepsHighBytes", "\xC1\x8D\n", CrLf("\xC1\x8D\n")},
             // Each byte beside a NUL, so that the byte rules read it: the last one, FFh, too.
             {"HighBytesBesideNuls", HighBytesBesideNuls(), CrLf(HighBytes(0xFF) + "\n")},
             {"StrippedHighBytesBesideNuls", HighBytesBesideNuls(), CrLf(HighBytes(0x7F) + "\n"),
              Strip()},
             {"EndMarkInside",
              "a\x9A"
              "b\x9A\n",
              CrLf("a\x1A"
                   "b\n"),
              Strip()},
             {"HighLineFeedEndsTheLine",
              "a\x8A"
              "b",
              CrLf("a\nb\n"), Strip()},
             {"HighNulDropped",
              "a\x80"
              "b",
              CrLf("ab\n"), Strip()},
         }},
        {"Wrap",
         {
             {"AtBlank", "aaaa bbbbbbbbb\r\n", CrLf("aaaa\nbbbbbbbbb\n"), Width(10)},
             {"BlankWinsOverLaterGreater", "xp a>bcdefghij", CrLf("xp\na>\nbcdefghij\n"),
              Width(10)},
             {"AtSemicolonThenHardCut", "abc;defghijklm", CrLf("abc;\ndefghijklm\n"), Width(10)},
             {"HardCuts", std::string(25, 'z'),
              CrLf(std::string(10, 'z') + "\n" + std::string(10, 'z') + "\n" + std::string(5, 'z') +
                   "\n"),
              Width(10)},
             {"CountsNulsAfterBreak", "aaaa bb" + kNul + "bbbbbbb", CrLf("aaaa\nbbbbbbbbb\n"),
              Width(10)},
             {"LineOfExactWidthSplitsAtBlank", "abcd efghi\n", CrLf("abcd\nefghi\n"), Width(10)},
             {"ExactWidthWithoutBreakOwesEmptyLine", "abcdefghij\nk", CrLf("abcdefghij\n\nk\n"),
              Width(10)},
             {"TabCountsAsOne", "a\tbcdefghijkl", CrLf("a\tbcdefghi\njkl\n"), Width(10)},
             // The line end after a full line still ends a line of its own, whatever its form.
             {"ExactWidthThenCrLf", "abcdefghij\r\nk", CrLf("abcdefghij\n\nk\n"), Width(10)},
             {"ExactWidthThenCrRun", "abcdefghij\r\rk", CrLf("abcdefghij\n\n\nk\n"), Width(10)},
             {"SplitBeforeCrCrLf", "abcd efghi\r\r\nk", CrLf("abcd\nefghi\nk\n"), Width(10)},
             {"WrapThenLfCr", "aaaa bbbbbbbbb\n\rc", CrLf("aaaa\nbbbbbbbbb\nc\n"), Width(10)},
             {"ManyWrapsInALongLine", "aa bb cc dd ee ff gg hh ii jj kk",
              CrLf("aa bb cc\ndd ee ff\ngg hh ii\njj kk\n"), Width(10)},
         }},
        {"Tabs",
         {
             {"Expanded", "a\tb", CrLf("a       b\n"), Tabs()},
             {"TrailingTabTrimmedBeforeExpansion", "a\t\n", CrLf("a\n"), Tabs()},
             {"ToTheNextStop", "abcdefgh\tx\r\n", CrLf("abcdefgh        x\n"), Tabs()},
             {"ExpandedAfterTheWrap", "a\tbcdefghijkl", CrLf("a       bcdefghi\njkl\n"), Tabs(10)},
             {"ExpansionPast255ColumnsKeepsEverything", std::string(40, '\t') + "x\ty",
              CrLf(std::string(320, ' ') + "x       y\n"), Tabs()},
             {"AtEveryPlaceOfAWord", TabsAtEveryPlace().first, TabsAtEveryPlace().second, Tabs()},
             {"LinesWithoutTabsAfterOnesWithTabs",
              "a\tb\r\nno tabs in here at all\r\nab\tc\r\nabcdefghijklm nop\r\n",
              CrLf("a       b\nno tabs\nin here\nat all\nab      c\nabcdefghij\nklm nop\n"),
              Tabs(10)},
             {"StrippedTabExpands",
              "a\x89"
              "bcdefghijklmnop\x89q\r\n",
              CrLf("a       bcdefghijklmnop q\n"), StripTabs()},
         }},
        {"LongLines",
         {
             {"CrLf", With(LongLinesAtEveryPlace(), "\r\n"), With(LongLinesAtEveryPlace(), "\r\n")},
             {"Lf", LongLinesAtEveryPlace(), With(LongLinesAtEveryPlace(), "\r\n")},
             {"LfOut", With(LongLinesAtEveryPlace(), "\r\n"), LongLinesAtEveryPlace(),
              Ends(End::Lf)},
         }},
        {"OtherLineEnds",
         {
             {"LfOut", "a\r\nb\rc\nd\n\re\r\r\nf", "a\nb\nc\nd\ne\nf\n", Ends(End::Lf)},
             {"CrOut", "a\r\nb\rc\nd\n\re\r\r\nf", "a\rb\rc\rd\re\rf\r", Ends(End::Cr)},
             {"LfOutOwesCrRuns", "a\r\r\rb", "a\n\n\nb\n", Ends(End::Lf)},
             {"CrOutOwesCrRuns", "a\r\r\rb", "a\r\r\rb\r", Ends(End::Cr)},
         }},
    };
}

// The converter's settings for one case.
Settings SettingsFor(const Options& o) {
    Settings settings = {};
    settings.LineEndMode = static_cast<LineEnd>(o.end);
    settings.StripHighBit = o.strip;
    settings.WrapWidth = o.width;
    settings.TabsToSpaces = o.tabs;
    return settings;
}

uint8_t In[kStreamBufferSize], Out[kOutputBufferSize];
// The engine in fixed memory, as the program holds it; the global record, not this suite's
// fixture of the same name.
::LineEngine Engine;

// Converts the case's input, read readSize bytes at a time (0: all at once), and counts the
// reads it took.
// IN.TXT of the mounted volume converted into OUT.TXT through the output buffer given: false
// when either could not be opened.
bool ConvertInToOut(const Settings& settings, uint8_t* outBuffer) {
    TextStream input = {}, output = {};
    input.Buffer = In;
    output.Buffer = outBuffer;
    (void)OpenInput(input, Counted("IN.TXT"));
    (void)CreateOutput(output, Counted("OUT.TXT"));
    if (input.Mode != StreamMode::Input || output.Mode != StreamMode::Output) return false;
    ResetLineEngine(Engine, settings, input, output);
    CountedString line;
    while (LinesRemain(Engine)) {
        ReadLine(Engine, line);
        WriteLine(Engine, line);
    }
    FlushOutput(output);
    CloseInput(input);
    (void)DosClose(output.Handle);
    return true;
}

std::string Convert(const EngineCase& c, uint32_t readSize, int& reads) {
    Volume& v = Mount(Volume().File("IN.TXT", c.input).ReadsOf(readSize));
    if (!ConvertInToOut(SettingsFor(c.options), Out)) return "(not opened)";
    reads = v.Asked(Op::Read);
    return v.Bytes("OUT.TXT");
}

void PrintTo(const CaseGroup& g, std::ostream* os) {
    *os << g.name;
}

class LineEngine : public ::testing::TestWithParam<CaseGroup> {};

TEST_P(LineEngine, SameOutputWhateverTheReadsDeliver) {
    for (const EngineCase& c : GetParam().cases) {
        for (uint32_t readSize : {1u, 2u, 3u, 7u, 0u}) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " +
                         (readSize == 0 ? std::string("all") : std::to_string(readSize)));
            int reads = 0;
            EXPECT_EQ(Convert(c, readSize, reads), c.output);
            // The input up to its end mark really came in pieces of that size.
            const size_t used = std::min(c.input.find('\x1a'), c.input.size());
            if (readSize != 0) {
                EXPECT_GE(reads, static_cast<int>(used / readSize));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEngine, ::testing::ValuesIn(Groups()),
                         [](const ::testing::TestParamInfo<CaseGroup>& info) {
                             return std::string(info.param.name);
                         });

// A line of tabs grows eightfold under /T (here one character short of the width, so that it
// does not wrap). Started at every distance from the end of the output buffer, it is written
// whole, and nothing is ever stored past the buffer's end.
// A read that ends just after a CR leaves the buffer beyond it as an earlier, longer read left
// it: an LF there is no part of the text. The line end is told by what the next read brings.
TEST(LineEngineBuffer, AReadThatEndsAfterACrIsNotJoinedToWhatTheBufferHoldsBeyondIt) {
    // Reads of 7 bytes: "aaaaaa\n", "b\nabcd\r", then what follows the CR.
    const EngineCase cases[] = {
        {"CrLf", "aaaaaa\nb\nabcd\r\nxyz\r\n", CrLf("aaaaaa\nb\nabcd\nxyz\n")},
        {"CrCr", "aaaaaa\nb\nabcd\r\rxyz\r\n", CrLf("aaaaaa\nb\nabcd\n\nxyz\n")},
        {"CrCrLfOut", "aaaaaa\nb\nabcd\r\rxyz\r\n", "aaaaaa\nb\nabcd\n\nxyz\n", Ends(End::Lf)},
    };
    // Read whole first, so that the buffer holds an LF just beyond the first 7 bytes.
    const EngineCase earlier = {"earlier", "1234567\n89\n", CrLf("1234567\n89\n")};
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        EXPECT_EQ(Convert(earlier, 0, reads), earlier.output);
        EXPECT_EQ(Convert(c, 7, reads), c.output);
    }
}

TEST(LineEngineBuffer, ALineThatGrowsEightfoldNeverRunsPastTheOutputBuffer) {
    struct Guarded {
        uint8_t Out[kOutputBufferSize];
        uint8_t Guard[4096];
    };
    static Guarded g;
    const std::string tabs = std::string(253, '\t') + "z\n";
    const std::string expanded = std::string(253 * 8, ' ') + "z\r\n";
    for (const uint32_t distance : {2400u, 2100u, 2027u, 2000u, 1900u, 1810u, 1700u, 1000u}) {
        // Lines of 98 characters and one shorter one fill the buffer up to the distance.
        const uint32_t before = kStreamBufferSize - distance;
        std::string in, expected;
        for (uint32_t i = 0; i < before / 100; ++i) {
            in += std::string(98, 'x') + "\n";
            expected += std::string(98, 'x') + "\r\n";
        }
        const std::string rest(before % 100 - 2, 'y');
        in += rest + "\n" + tabs + tabs;
        expected += rest + "\r\n" + expanded + expanded;
        ASSERT_EQ(expected.size(), before + 2 * expanded.size());
        std::fill(std::begin(g.Guard), std::end(g.Guard), 0xA5);
        Volume& v = Mount(Volume().File("IN.TXT", in));
        ASSERT_TRUE(ConvertInToOut(SettingsFor(Tabs()), g.Out)) << distance;
        EXPECT_TRUE(v.Bytes("OUT.TXT") == expected) << distance;
        EXPECT_EQ(std::count(std::begin(g.Guard), std::end(g.Guard), 0xA5), 4096) << distance;
    }
}

// The platform's search of the plain runs, against one byte at a time: for every run length up
// to a few blocks, a byte below 20h (after the mask) at every place or none, and either mask,
// it copies the masked bytes before that byte and answers their count; it writes nothing at
// or beyond the count it was given.
struct ScanCase {
    const char* name;
    uint8_t mask;
    uint8_t stop; // the byte placed where the search must stop
    uint8_t fill; // the bytes around it
};

TEST(CopyUntilControl, StopsAtTheFirstByteBelow20hAndWritesWithinTheCount) {
    const ScanCase cases[] = {
        {"LfInText", 0xFF, 0x0A, 'a'},         {"NulInHighBytes", 0xFF, 0x00, 0xE9},
        {"StrippedCrInText", 0x7F, 0x8D, 'z'}, {"StrippedHighBytesStayPlain", 0x7F, 0x1F, 0xA0},
        {"BlankIsPlain", 0xFF, 0x1A, ' '},
    };
    for (const ScanCase& c : cases) {
        for (uint32_t count = 0; count <= 70; ++count) {
            for (uint32_t at = 0; at <= count; ++at) {
                SCOPED_TRACE(std::string(c.name) + ", count " + std::to_string(count) +
                             ", stop at " + std::to_string(at));
                std::vector<uint8_t> from(count + 1, c.fill);
                if (at < count) from[at] = c.stop;
                std::vector<uint8_t> to(count + 16, 0x55);
                const StreamCount n = CopyUntilControl(to.data(), from.data(),
                                                       static_cast<StreamCount>(count), c.mask);
                ASSERT_EQ(n, at);
                for (uint32_t i = 0; i < at; ++i)
                    ASSERT_EQ(to[i], static_cast<uint8_t>(c.fill & c.mask)) << "byte " << i;
                for (uint32_t i = count; i < to.size(); ++i)
                    ASSERT_EQ(to[i], 0x55) << "byte " << i << " beyond the count";
            }
        }
    }
}

} // namespace
