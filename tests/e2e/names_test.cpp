// Which names the converter uses, by whether standard input and output are the console, and
// what it writes around the conversion: the empty line of start-up, the progress lines and
// the summary.
#include <gtest/gtest.h>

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

TEST(Names, ChosenByWhatTheStreamsAre) {
    for (const Scenario& s : Cases())
        CheckScenario(s);
}

} // namespace
