// The line engine end to end: every mix of line ends in, one line end out, through standard
// input as a pipe (which cannot seek back) and as a regular file.
#include <gtest/gtest.h>

#include "program_runner.h"

namespace {

struct EngineCase {
    const char* name;
    std::string input;
    std::string lines; // the lines delivered, each ended by LF here
    std::vector<std::string> args = {};
};

std::string WithEnds(const std::string& lfLines, const std::string& end) {
    std::string out;
    for (char c : lfLines) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    return out;
}

const std::string kCR = "\r", kLF = "\n", kNUL = std::string(1, '\0'), kEOF = "\x1a";

std::vector<EngineCase> Cases() {
    return {
        {"CrLf", "a\r\nb\r\n", "a\nb\n"},
        {"Lf", "a\nb\n", "a\nb\n"},
        {"Cr", "a\rb\r", "a\nb\n"},
        {"LfCr", "a\n\rb\n\r", "a\nb\n"},
        {"CrCrLf", "a\r\r\nb\r\r\n", "a\nb\n"},
        {"CrLfCrLf", "a\r\n\r\nb", "a\n\nb\n"},
        {"CrCr", "a\r\rb", "a\n\nb\n"},
        {"CrCrCr", "a\r\r\rb", "a\n\n\nb\n"},
        {"LfLf", "a\n\nb", "a\n\nb\n"},
        {"LfCrLfCr", "a\n\r\n\rb", "a\n\nb\n"},
        {"LfCrCr", "a\n\r\rb", "a\nb\n"},
        {"CrCrCrLf", "a\r\r\r\nb", "a\nb\n"},
        {"NoLineEnd", "a", "a\n"},
        {"CrThenLastLine", "a\rb", "a\nb\n"},
        {"CrCrAtEnd", "a\r\r", "a\n\n"},
        {"CrAtEnd", "a\r", "a\n"},
        {"OnlyCrs", "\r\r\r", "\n\n\n"},
        {"Empty", "", ""},
        {"EndMarkStopsInput", "a\r\n" + kEOF + "b\r\n", "a\n"},
        {"EndMarkFirst", kEOF + "a", ""},
        {"NulDropped", "a" + kNUL + "b", "ab\n"},
        {"TrailingBlanksTrimmed", "a  \t\r\n", "a\n"},
        {"LfCrAtVeryEnd", "a\n\r", "a\n"},
        {"LfCrCrAtVeryEnd", "a\n\r\r", "a\n"},
        // The strip makes 8Dh a CR, so a soft return ends the line; 9Ah becomes ^Z, which does
        // not end the input: copied inside a line, trimmed at its end.
        {"StripSoftReturn", "\xC1\x8D\n", "A\n", {"/7"}},
        {"NoStripKeepsHighBytes", "\xC1\x8D\n", "\xC1\x8D\n"},
        {"StripEndMarkInside",
         "a\x9A"
         "b\x9A\n",
         "a\x1A"
         "b\n",
         {"/7"}},
        {"WrapAtBlank", "aaaa bbbbbbbbb\r\n", "aaaa\nbbbbbbbbb\n", {"/W:10"}},
        {"WrapBlankWinsOverLaterGreater", "xp a>bcdefghij", "xp\na>\nbcdefghij\n", {"/W:10"}},
        {"WrapAtSemicolonThenHardCut", "abc;defghijklm", "abc;\ndefghijklm\n", {"/W:10"}},
        {"HardCuts",
         std::string(25, 'z'),
         std::string(10, 'z') + "\n" + std::string(10, 'z') + "\n" + std::string(5, 'z') + "\n",
         {"/W:10"}},
        {"WrapCountsNulsAfterBreak", "aaaa bb" + kNUL + "bbbbbbb", "aaaa\nbbbbbbbbb\n", {"/W:10"}},
        {"LineOfExactWidthSplitsAtBlank", "abcd efghi\n", "abcd\nefghi\n", {"/W:10"}},
        {"ExactWidthWithoutBreakOwesEmptyLine", "abcdefghij\nk", "abcdefghij\n\nk\n", {"/W:10"}},
        {"TabExpanded", "a\tb", "a       b\n", {"/T"}},
        {"TrailingTabTrimmedBeforeExpansion", "a\t\n", "a\n", {"/T"}},
        {"ExpansionPast255ColumnsKeepsEverything",
         std::string(40, '\t') + "x\ty",
         std::string(320, ' ') + "x       y\n",
         {"/T"}},
        {"TabCountsAsOneForWrap", "a\tbcdefghijkl", "a\tbcdefghi\njkl\n", {"/W:10"}},
        // Runs of CRs longer than a 16-bit count owe every one of their lines.
        {"RunOf65536Crs", std::string(65536, '\r'), std::string(65536, '\n')},
        {"RunOf100000Crs", std::string(100000, '\r'), std::string(100000, '\n')},
        {"RunOf65536CrsBetweenLines", "x" + std::string(65536, '\r') + "y",
         "x" + std::string(65536, '\n') + "y\n"},
    };
}

class LineEngine : public ::testing::TestWithParam<StdinKind> {};

TEST_P(LineEngine, DeliversEachLineWithTheChosenEnd) {
    for (const EngineCase& c : Cases()) {
        for (const auto& [mode, end] : std::vector<std::pair<std::string, std::string>>{
                 {"", "\r\n"}, {"/U", "\n"}, {"/M", "\r"}}) {
            TempDir dir;
            RunRequest r;
            r.program = LinetidyPath();
            r.cwd = dir.path();
            r.args = c.args;
            if (!mode.empty()) r.args.push_back(mode);
            r.input = c.input;
            r.in = GetParam();
            r.out = StdoutKind::File;
            RunResult got = RunProgram(r);
            SCOPED_TRACE(std::string(c.name) + " " + mode);
            EXPECT_EQ(got.exitCode, 0);
            EXPECT_EQ(got.err, "");
            EXPECT_EQ(got.out, WithEnds(c.lines, end));
        }
    }
}

// A long line wrapped across the input buffer's refill still loses nothing, whether or not
// the input can seek back.
TEST_P(LineEngine, WrapsAcrossBufferRefills) {
    std::string input, expected;
    for (int i = 0; i < 3000; ++i) {
        input += "word" + std::to_string(i % 97) + " ";
        if (i % 50 == 49) input += "\n";
    }
    TempDir dir;
    RunRequest r;
    r.program = LinetidyPath();
    r.cwd = dir.path();
    r.args = {"/W:37", "/U"};
    r.input = input;
    r.in = GetParam();
    RunResult got = RunProgram(r);
    ASSERT_EQ(got.exitCode, 0);
    // Every word arrives once, in order, and no line is longer than the width.
    std::string words, line;
    for (char c : got.out) {
        if (c == '\n') {
            EXPECT_LE(line.size(), 37u);
            words += line + " ";
            line.clear();
        } else {
            line += c;
        }
    }
    std::string original;
    for (char c : input)
        original += c == '\n' ? ' ' : c;
    auto squeeze = [](const std::string& s) {
        std::string o;
        for (char c : s)
            if (c != ' ' || (!o.empty() && o.back() != ' ')) o += c;
        while (!o.empty() && o.back() == ' ')
            o.pop_back();
        return o;
    };
    EXPECT_EQ(squeeze(words), squeeze(original));
}

// Lines of 99 characters and one shorter, so that what follows starts at offset `at`.
std::string LinesUpTo(size_t at) {
    std::string s;
    while (s.size() + 101 <= at)
        s += std::string(99, 'a') + "\n";
    return s + std::string(at - s.size() - 1, 'c') + "\n";
}

// Every line end, and a wrap, straddling the end of the host's 256 KB input block (from a
// pipe, wherever its reads happen to end), at several offsets of their bytes.
TEST_P(LineEngine, LineEndsAcrossTheBlockEnd) {
    const size_t block = 256 * 1024;
    const std::vector<std::pair<std::string, std::string>> ends = {
        {"\r\n", "\n"},      {"\r", "\n"},         {"\r\r\n", "\n"}, {"\n\r", "\n"},
        {"\r\r", "\n\n"},    {"\r\r\r", "\n\n\n"}, {"\n\n", "\n\n"}, {"\n\r\r", "\n"},
        {"\r" + kNUL, "\n"}, {kNUL + "\r\n", "\n"}};
    for (size_t shift = 0; shift < 4; ++shift) {
        const size_t at = block - shift;
        std::vector<std::pair<std::string, std::string>> cases;
        for (const auto& [end, lines] : ends)
            cases.push_back({LinesUpTo(at - 3) + "bbb" + end + "tail\r\n",
                             LinesUpTo(at - 3) + "bbb" + lines + "tail\n"});
        // The blank that a wrap breaks at lies at the block's end; the line's last character
        // (the 255th) comes after it.
        cases.push_back({LinesUpTo(at - 253) + std::string(253, 'd') + " tail\n",
                         LinesUpTo(at - 253) + std::string(253, 'd') + "\ntail\n"});
        for (size_t i = 0; i < cases.size(); ++i) {
            TempDir dir;
            RunRequest r;
            r.program = LinetidyPath();
            r.cwd = dir.path();
            r.args = {"/U"};
            r.input = cases[i].first;
            r.in = GetParam();
            RunResult got = RunProgram(r);
            SCOPED_TRACE("case " + std::to_string(i) + ", shift " + std::to_string(shift));
            ASSERT_EQ(got.exitCode, 0);
            ASSERT_EQ(got.out, cases[i].second);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StandardInput, LineEngine,
                         ::testing::Values(StdinKind::Pipe, StdinKind::File), [](const auto& info) {
                             return info.param == StdinKind::Pipe ? std::string("Pipe")
                                                                  : std::string("File");
                         });

} // namespace
