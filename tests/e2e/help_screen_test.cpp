// The help screen: when it is shown, its exact text, and its two pauses at the console.
#include <gtest/gtest.h>

#include "converter_scenario.h"

namespace {

const std::vector<std::string> kFirstPage = {
    "",
    "Quillon Linetidy * Version 2.02 * Release Date: 04-03-99",
    "This program converts text files between DOS, UNIX, and",
    "MACINTOSH formats and is used to clean up files. Linetidy",
    "reads all text file formats and can output text for different",
    "operating system text file formats. DOS files use CR,LF. UNIX",
    "uses only LF, and some MAC programs use only CR. Some strange",
    "programs reverse the CR and the LF confusing standard editors.",
    "Linetidy is designed to clean up these files so you can work",
    "with them.",
    "",
    "This program is useful where you would download several hundred",
    "web pages from a Unix web server for mas conversion. However,",
    "your software does not like Unix text files. Linetidy can",
    "convert your web pages to Dos format, allow you to process",
    "them, and then convert them back for uploading.",
    "",
};
const std::vector<std::string> kSecondPage = {
    "Linetidy also removes double CR characters left by Netscape",
    "when saving a web page source. It also wraps long lines at 255",
    "or less characters and breaks the lines at spaces or HTML",
    "tags. This is handy for web pages that put everything on one",
    "long line. It also removes trailing spaces at the end of",
    "lines. A switch is provided to strip the high bit on text",
    "files to convert old Wordstar files to raw text. Linetidy",
    "removes the ^Z from the end of DOS text files. Linetidy",
    "preserves the date and time stamps on a file.",
    "",
    "Wildcards are supported to convert all files in the directory.",
    "",
    "When this program is run under an operating system that",
    "supports long file names, this program will use long names.",
    "Currently Windows 95/98 works with long names. Windows NT4.x",
    "does not.",
    "",
};
const std::vector<std::string> kThirdPage = {
    " Usage:",
    "   LINETIDY <NAME> <OPTIONS>",
    "   LINETIDY <INPUT> <OUTPUT> <OPTIONS>",
    "",
    " Option Switches:",
    "    /U Output to Unix format (LineFeed Only)",
    "    /M Output to Macintosh format (CR Only)",
    "    /W:N Wrap long lines at N characters.",
    "    /7 Strip High Bit (Old Wordstar Files)",
    "    /T Expand Tabs to Spaces",
    "    /S Include all Subdirectories",
    "    /Q Quite Mode - No Messages on Screen",
    "",
    " Example:",
    "   LINETIDY C:\\ZORB\\*.HTM /S/W:80",
    "",
    "If only one filename is given then the input and output files",
    "are the same. You can also use dos pipes with Linetidy. The",
    "date and time of the output file is set to match the input file.",
};

// The prompt, and after the key the carriage return, 17 blanks and a carriage return that
// leave the cursor at the start of the erased line.
const std::string kPause = "Press any key ... \r                 \r";

const std::string kPaused =
    Lines(kFirstPage) + kPause + Lines(kSecondPage) + kPause + Lines(kThirdPage);
const std::string kUnpaused = Lines(kFirstPage) + Lines(kSecondPage) + Lines(kThirdPage);

const Files kOneFile = {{"A.TXT", "a\n"}};

std::vector<Scenario> Cases() {
    return {
        // Two keys typed ahead: one for each pause.
        {"NoNamesAtTheConsole",
         {},
         StdinKind::Console,
         StdoutKind::Console,
         "",
         {},
         kPaused,
         "",
         0,
         {},
         "xy"},
        {"HelpBeforeNames",
         {"/?", "A.TXT", "/U"},
         StdinKind::Console,
         StdoutKind::Console,
         "",
         kOneFile,
         kPaused,
         "",
         0,
         kOneFile,
         "  "},
        {"HelpAtThirdPosition",
         {" /?"},
         StdinKind::Console,
         StdoutKind::Console,
         "",
         {},
         kPaused,
         "",
         0,
         {},
         "\r\r"},
        {"HelpGluedToAName",
         {"/?a.txt"},
         StdinKind::Console,
         StdoutKind::Console,
         "",
         kOneFile,
         kPaused,
         "",
         0,
         kOneFile,
         "ab"},
        // Asked for and written into a file: no prompts and no wait.
        {"RedirectedIntoAFile", {"/?"}, StdinKind::Console, StdoutKind::File, "", {}, kUnpaused},
        {"RedirectedIntoAPipe",
         {"/?", "A.TXT"},
         StdinKind::Pipe,
         StdoutKind::Pipe,
         "x\n",
         kOneFile,
         kUnpaused,
         "",
         0,
         kOneFile},
        {"HelpGluedAtThirdPosition",
         {"A/?"},
         StdinKind::Console,
         StdoutKind::Console,
         "",
         {{"A", "a\n"}},
         kPaused,
         "",
         0,
         {{"A", "a\n"}},
         "\x1b[Bz"},
        // A /? that begins at the fourth position is no help request but a name.
        {"HelpAtFourthPositionIsAName",
         {"A", "/?"},
         StdinKind::Console,
         StdoutKind::File,
         "",
         {{"A", "a\n"}},
         "a\r\n",
         "",
         0,
         {{"A", "a\n"}}},
        {"HelpAfterANameIsAName",
         {"A.TXT", "/?"},
         StdinKind::Console,
         StdoutKind::File,
         "",
         kOneFile,
         "a\r\n",
         "",
         0,
         kOneFile},
    };
}

TEST(HelpScreen, ShownWhenAskedOrNothingToDo) {
    for (const Scenario& s : Cases())
        CheckScenario(AsOnDos(s));
}

} // namespace
