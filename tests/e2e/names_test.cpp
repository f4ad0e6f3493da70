// Which names the converter uses, by whether standard input and output are the console, and
// what it writes around the conversion: the empty line of start-up, the progress lines and
// the summary.
#include <gtest/gtest.h>

#include <algorithm>

#include "converter_scenario.h"

namespace {

const std::string kText = "a\nb";
const std::string kConverted = "a\r\nb\r\n";
const Files kA = {{"A.TXT", kText}};

std::vector<Scenario> Cases() {
    return {
        {"ConsoleBothOneNameInPlace",
         {"A.TXT"},
         StdinKind::Console,
         StdoutKind::Console,
         "",
         kA,
         kStartLine + "Converting A.TXT\r\n",
         "",
         0,
         {{"A.TXT", kConverted}}},
        {"ConsoleBothTwoNames",
         {"A.TXT", "B.TXT"},
         StdinKind::Console,
         StdoutKind::Console,
         "",
         kA,
         kStartLine + "Converting A.TXT to B.TXT\r\n",
         "",
         0,
         {{"A.TXT", kText}, {"B.TXT", kConverted}}},
        // Standard output redirected: it holds the converted text and nothing else, and a
        // second name is ignored.
        {"IntoRedirectedFile",
         {"A.TXT", "B.TXT"},
         StdinKind::Console,
         StdoutKind::File,
         "",
         kA,
         kConverted,
         "",
         0,
         kA},
        {"IntoPipe",
         {"A.TXT", "/U"},
         StdinKind::Console,
         StdoutKind::Pipe,
         "",
         kA,
         "a\nb\n",
         "",
         0,
         kA},
        // No names: the keyboard is converted until ^Z is typed.
        {"KeyboardIntoRedirectedOutput",
         {},
         StdinKind::Console,
         StdoutKind::File,
         "ab \rcd\x1a"
         "ef\r",
         {},
         "ab\r\ncd\r\n"},
        // Standard input redirected, the console as output: the progress line names no
        // input, and the converted text follows it on the screen.
        {"PipeOntoConsole",
         {},
         StdinKind::Pipe,
         StdoutKind::Console,
         kText,
         {},
         kStartLine + "Converting \r\n" + kConverted},
        {"FileOntoConsole",
         {"/M"},
         StdinKind::File,
         StdoutKind::Console,
         kText,
         {},
         kStartLine + "Converting \r\na\rb\r"},
        // ... and one name given is the output file.
        {"PipeIntoNamedFile",
         {"B.TXT"},
         StdinKind::Pipe,
         StdoutKind::Console,
         kText,
         {},
         kStartLine + "Converting  to B.TXT\r\n",
         "",
         0,
         {{"B.TXT", kConverted}}},
        {"FileIntoNamedFileOverOld",
         {"B.TXT"},
         StdinKind::File,
         StdoutKind::Console,
         kText,
         {{"B.TXT", "old text that is longer\r\n"}},
         kStartLine + "Converting  to B.TXT\r\n",
         "",
         0,
         {{"B.TXT", kConverted}}},
        // Both redirected: every name is ignored.
        {"BothRedirected",
         {"A.TXT", "B.TXT"},
         StdinKind::Pipe,
         StdoutKind::File,
         kText,
         kA,
         kConverted,
         "",
         0,
         kA},
        {"BothRedirectedFromFile",
         {"A.TXT"},
         StdinKind::File,
         StdoutKind::Pipe,
         kText,
         kA,
         kConverted,
         "",
         0,
         kA},
        // Quiet: no progress line, but the empty line of start-up is still written.
        {"QuietAtTheConsole",
         {"A.TXT", "/Q"},
         StdinKind::Console,
         StdoutKind::Console,
         "",
         kA,
         kStartLine,
         "",
         0,
         {{"A.TXT", kConverted}}},
        {"QuietTwoNames",
         {"/q", "A.TXT", "B.TXT"},
         StdinKind::Console,
         StdoutKind::Console,
         "",
         kA,
         kStartLine,
         "",
         0,
         {{"A.TXT", kText}, {"B.TXT", kConverted}}},
        // An empty input: nothing at all is written, not even a line end.
        {"EmptyPipeOntoConsole",
         {},
         StdinKind::Pipe,
         StdoutKind::Console,
         "",
         {},
         kStartLine + "Converting \r\n"},
        {"EmptyFileIntoRedirected",
         {"A.TXT"},
         StdinKind::Console,
         StdoutKind::File,
         "",
         {{"A.TXT", ""}},
         "",
         "",
         0,
         {{"A.TXT", ""}}},
    };
}

// The summary: only when more than one file was converted, and never with /Q. Standard
// output is redirected, so that no progress lines stand before it.
std::vector<Scenario> SummaryCases() {
    const Files three = {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}, {"D.DOC", "d"}};
    const Files threeConverted = {
        {"A.TXT", "a\r\n"}, {"B.TXT", "b\r\n"}, {"C.TXT", "c\r\n"}, {"D.DOC", "d"}};
    return {
        {"ThreeFiles",
         {"*.TXT"},
         StdinKind::Console,
         StdoutKind::File,
         "",
         three,
         kStartLine + "\r\n3 Files Converted\r\n",
         "",
         0,
         threeConverted},
        {"ThreeFilesQuiet",
         {"*.TXT", "/Q"},
         StdinKind::Console,
         StdoutKind::File,
         "",
         three,
         kStartLine,
         "",
         0,
         threeConverted},
        {"OneFile",
         {"*.DOC"},
         StdinKind::Console,
         StdoutKind::File,
         "",
         three,
         kStartLine,
         "",
         0,
         {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}, {"D.DOC", "d\r\n"}}},
        {"NoFile",
         {"*.HTM"},
         StdinKind::Console,
         StdoutKind::File,
         "",
         three,
         kStartLine,
         "",
         0,
         three},
    };
}

TEST(Names, SummaryAfterSeveralFiles) {
    for (const Scenario& s : SummaryCases())
        CheckScenario(AsOnDos(s));
}

// At the console each file has its progress line, in the order the directory gives them.
TEST(Names, ProgressLinesBeforeTheSummary) {
    TempDir dir;
    Scenario s{"ThreeFilesAtTheConsole", {"*.TXT"}};
    s.before = {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}};
    const RunResult got = RunScenarioIn(dir, s);
    EXPECT_EQ(got.exitCode, 0);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = got.out.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(got.out.substr(at, end - at));
    ASSERT_EQ(lines.size(), 6u) << got.out;
    EXPECT_EQ(lines[0], "");
    std::vector<std::string> progress(lines.begin() + 1, lines.begin() + 4);
    std::sort(progress.begin(), progress.end());
    EXPECT_EQ(progress, (std::vector<std::string>{"Converting A.TXT", "Converting B.TXT",
                                                  "Converting C.TXT"}));
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "3 Files Converted");
}

TEST(Names, ChosenByWhatTheStreamsAre) {
    for (const Scenario& s : Cases())
        CheckScenario(AsOnDos(s));
}

} // namespace

namespace {

// The keyboard as a shell leaves the terminal: ^Z typed there is the end of the input, as on
// DOS, not the terminal's suspend key; the line ends typed are the terminal's own. The
// terminal's own end key (^D at the start of a line) ends the input at once: the end is taken as
// read, never asked for again, which would leave the program waiting for more ends.
TEST(Names, KeyboardEndsAtControlZOrAtTheTerminalsEndKeyPressedOnce) {
    struct Case {
        const char* name;
        std::string typed;
        std::string out;
    } cases[] = {
        {"ControlZ", "ab \rcd\x1a\r", "ab\r\ncd\r\n"},
        {"EndKeyOnce", "ab\r\x04", "ab\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RunRequest r;
        r.program = LinetidyPath();
        r.cwd = dir.path();
        r.in = StdinKind::Console;
        r.out = StdoutKind::File;
        r.input = c.typed;
        r.cookedTerminal = true;
        r.timeoutSeconds = 10;
        const RunResult got = RunProgram(r);
        EXPECT_FALSE(got.timedOut) << c.name;
        EXPECT_EQ(got.out, c.out) << c.name;
        EXPECT_EQ(got.err, "") << c.name;
        EXPECT_EQ(got.exitCode, 0) << c.name;
    }
}

} // namespace
