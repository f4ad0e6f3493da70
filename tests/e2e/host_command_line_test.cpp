// The converter as a Linux tool: a named file is converted whatever the standard streams are,
// host paths reach it whole, and words that a DOS command tail cannot carry are refused before
// anything is opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "converter_scenario.h"

namespace {

const std::string kText = "a\r\nb\r\n";
const std::string kUnix = "a\nb\n";

std::string Progress(const std::string& in, const std::string& out = "") {
    return "Converting " + in + (out.empty() ? "" : " to " + out) + "\r\n";
}

struct Streams {
    const char* name;
    StdinKind in;
    StdoutKind out;
};

const std::vector<Streams> kEveryStream = {
    {"TerminalBoth", StdinKind::Console, StdoutKind::Console},
    {"PipeIn", StdinKind::Pipe, StdoutKind::Console},
    {"FileIn", StdinKind::File, StdoutKind::Console},
    {"NullIn", StdinKind::Null, StdoutKind::Console},
    {"FileOut", StdinKind::Console, StdoutKind::File},
    {"PipeOut", StdinKind::Console, StdoutKind::Pipe},
    {"NullInFileOut", StdinKind::Null, StdoutKind::File},
    {"PipeInPipeOut", StdinKind::Pipe, StdoutKind::Pipe},
    {"FileInFileOut", StdinKind::File, StdoutKind::File},
};

// One name is converted in place and two are input and output, as at the terminal; the
// streams carry neither text in nor text out.
TEST(HostNames, AreFilesWhateverTheStreamsAre) {
    for (const Streams& st : kEveryStream) {
        SCOPED_TRACE(st.name);
        CheckScenario({"InPlace",
                       {"A.TXT", "/U"},
                       st.in,
                       st.out,
                       "stream text\n",
                       {{"A.TXT", kText}},
                       kStartLine + Progress("A.TXT"),
                       "",
                       0,
                       {{"A.TXT", kUnix}}});
        CheckScenario({"FileToFile",
                       {"A.TXT", "B.TXT", "/U"},
                       st.in,
                       st.out,
                       "stream text\n",
                       {{"A.TXT", kText}},
                       kStartLine + Progress("A.TXT", "B.TXT"),
                       "",
                       0,
                       {{"A.TXT", kText}, {"B.TXT", kUnix}}});
    }
}

// Without a name the streams carry the text, as the names table says.
TEST(HostNames, WithoutANameTheStreamsCarryTheText) {
    CheckScenario({"PipeToFile", {"/U"}, StdinKind::Pipe, StdoutKind::File, kText, {}, kUnix});
    CheckScenario({"FileToPipe", {}, StdinKind::File, StdoutKind::Pipe, kUnix, {}, kText});
    CheckScenario({"PipeToTerminal",
                   {"/U"},
                   StdinKind::Pipe,
                   StdoutKind::Console,
                   kText,
                   {},
                   kStartLine + Progress("") + kUnix});
}

// What scripts do: a loop reading names from a redirected list, find piped into one, xargs,
// a background job and a make-style log through tee.
TEST(HostNames, ScriptsConvertEveryNamedFile) {
    struct Case {
        const char* name;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"WhileReadFromAList", "while read f; do \"$LT\" \"$f\" /U /Q; done < list"},
        {"FindIntoWhileRead",
         "find . -name '*.txt' | sort | while read f; do \"$LT\" \"$f\" /U /Q; done"},
        {"Xargs", "xargs -n 1 \"$LT\" /U /Q < list"},
        // A shell without job control gives a background job /dev/null as standard input.
        {"BackgroundJobs", "for f in one.txt two.txt; do \"$LT\" $f /U /Q & wait; done"},
        {"LogThroughTee", "for f in one.txt two.txt; do \"$LT\" $f /U; done 2>&1 | tee log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes(dir / "one.txt", kText);
        WriteFileBytes(dir / "two.txt", kText);
        WriteFileBytes(dir / "list", "one.txt\ntwo.txt\n");
        const RunResult got = RunShellLine(dir, c.line);
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(ReadFileBytes(dir / "one.txt"), kUnix);
        EXPECT_EQ(ReadFileBytes(dir / "two.txt"), kUnix);
        EXPECT_EQ(ReadFileBytes(dir / "list"), "one.txt\ntwo.txt\n");
    }
}

// Host paths reach the converter whole: their slashes become backslashes when the part before
// the last one is a directory, so that no "/u" or "/t" inside them is taken for a switch.
TEST(HostPaths, ReachTheConverterWhole) {
    struct Case {
        const char* name;
        std::vector<std::string> args; // "@" stands for the directory's absolute path
        std::string progress;          // likewise
        std::string converted;         // the file that must be converted
    };
    const std::vector<Case> cases = {
        {"Absolute", {"@/docs/usage.txt", "/U"}, Progress("@\\docs\\usage.txt"), "docs/usage.txt"},
        {"WithDrive",
         {"C:@/docs/usage.txt", "/U"},
         Progress("C:@\\docs\\usage.txt"),
         "docs/usage.txt"},
        {"Relative", {"docs/q.txt", "/U"}, Progress("docs\\q.txt"), "docs/q.txt"},
        {"DirectoryInOtherCase", {"DOCS/q.txt", "/U"}, Progress("DOCS\\q.txt"), "docs/q.txt"},
        {"DotDirectory", {"./docs/q.txt", "/U"}, Progress(".\\docs\\q.txt"), "docs/q.txt"},
        {"SwitchGluedToAPath", {"docs/usage.txt/U"}, Progress("docs\\usage.txt"), "docs/usage.txt"},
        {"SwitchesRunTogether", {"docs/q.txt", "/U/Q"}, "", "docs/q.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        mkdir((dir / "docs").c_str(), 0755);
        // What the switch search would leave of the paths if it looked inside them.
        for (const char* decoy : {"docs/usage.txt", "docs/q.txt", "docssage.txt", "docs.txt"})
            WriteFileBytes(dir / decoy, kText);
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a.find('@') != std::string::npos) a.replace(a.find('@'), 1, dir.path());
        std::string progress = c.progress;
        std::string dosDir = dir.path();
        for (char& ch : dosDir)
            if (ch == '/') ch = '\\';
        if (progress.find('@') != std::string::npos)
            progress.replace(progress.find('@'), 1, dosDir);
        Scenario s{c.name, args, StdinKind::Null, StdoutKind::File};
        const RunResult got = RunScenarioIn(dir, s);
        EXPECT_EQ(got.out, kStartLine + progress);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.exitCode, 0);
        for (const char* f : {"docs/usage.txt", "docs/q.txt", "docssage.txt", "docs.txt"})
            EXPECT_EQ(ReadFileBytes(dir / f), f == c.converted ? kUnix : kText) << f;
    }
}

// A word with "/" that is no path of an existing directory keeps every "/" out of the switch
// search: the missing directory is reported, and the file the switch search would have left of
// the word (nodir.txt, ok.txtq) is not touched.
TEST(HostPaths, AMissingDirectoryIsReportedNotSearchedForSwitches) {
    struct Case {
        const char* name;
        std::string word;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"MissingDirectory", "nodir/q.txt", "nodir\\q.txt"},
        {"UnknownSwitchGluedToAName", "ok.txt/X", "ok.txt\\X"},
        {"KnownSwitchWithLettersGlued", "ok.txt/Uq", "ok.txt\\Uq"},
    };
    const Files before = {{"ok.txt", kText}, {"nodir.txt", kText}, {"ok.txtq", kText}};
    for (const Case& c : cases)
        CheckScenario({c.name,
                       {c.word},
                       StdinKind::Null,
                       StdoutKind::File,
                       "",
                       before,
                       kStartLine + Progress(c.shown),
                       "\r\nError: Directory not Found while Opening " + c.shown + "\r\n",
                       3,
                       before});
}

// Words that a DOS command tail cannot carry are refused with one line before anything is
// opened or created: the directory is left exactly as it was.
TEST(HostCommandLine, RefusesWhatTheTailCannotCarry) {
    const std::string tooLong(255, 'n');
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"UnknownSwitch", {"ok.txt", "/X"}, "linetidy: unknown switch /X"},
        {"UnknownLowerCaseSwitch", {"/x", "ok.txt"}, "linetidy: unknown switch /x"},
        {"SwitchWithLetterAfterIt", {"ok.txt", "/Uq"}, "linetidy: unknown switch /Uq"},
        {"RootDirectoryIsNoPath", {"ok.txt", "/tmp"}, "linetidy: unknown switch /tmp"},
        {"DashSwitch", {"ok.txt", "-u"}, "linetidy: unknown switch -u"},
        {"DoubleDash", {"--unix", "ok.txt"}, "linetidy: unknown switch --unix"},
        {"LoneDash", {"-"}, "linetidy: unknown switch -"},
        {"Blank",
         {"report final.txt", "/U"},
         "linetidy: \"report final.txt\" holds a blank, which the command line cannot pass; a "
         "wildcard matches it: report?final.txt"},
        {"Tab",
         {"ok.txt", "a\tb.txt"},
         "linetidy: \"a\tb.txt\" holds a blank, which the command line cannot pass; a wildcard "
         "matches it: a?b.txt"},
        {"EmptyName", {"", "ok.txt"}, "linetidy: an empty name names no file"},
        {"ExpandedWildcard",
         {"a.txt", "ok.txt", "z.txt"},
         "linetidy: more names than input and output (did the shell expand a wildcard?): quote "
         "the wildcard, as in linetidy '*.TXT', so that the program expands it"},
        {"TailOver255Bytes", {tooLong}, "linetidy: the command line is longer than 255 bytes"},
        {"TailOver255BytesWithSwitches",
         {std::string(200, 'n'), std::string(50, 'm'), "/U", "/Q"},
         "linetidy: the command line is longer than 255 bytes"},
    };
    const Files before = {{"ok.txt", kText}, {"a.txt", kText}, {"z.txt", kText}};
    for (const Case& c : cases)
        for (const Streams& st : {kEveryStream[0], kEveryStream[6]})
            CheckScenario(
                {c.name, c.args, st.in, st.out, "", before, "", c.err + "\r\n", 87, before});
}

// A tail of 255 bytes is whole; the names in it are not cut.
TEST(HostCommandLine, TakesATailOf255Bytes) {
    const std::string input = std::string(244, 'i') + ".txt"; // " ", it and " B.TXT": 255 bytes
    CheckScenario({"LongestInput",
                   {input, "B.TXT"},
                   StdinKind::Null,
                   StdoutKind::File,
                   "",
                   {{input, "x"}},
                   kStartLine + Progress(input, "B.TXT"),
                   "",
                   0,
                   {{input, "x"}, {"B.TXT", "x\r\n"}}});
    const std::string output(247, 'o'); // " ok.txt", " " and it: 255 bytes
    CheckScenario({"LongestOutput",
                   {"ok.txt", output},
                   StdinKind::Null,
                   StdoutKind::File,
                   "",
                   {{"ok.txt", "x"}},
                   kStartLine + Progress("ok.txt", output),
                   "",
                   0,
                   {{"ok.txt", "x"}, {output, "x\r\n"}}});
}

// --help, -h and -? ask for the help screen as /? does, wherever they stand; redirected into a
// file it comes without prompts, also when a name is given, and nothing is converted.
TEST(HostCommandLine, HelpWordsShowTheHelp) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"-?"}, {"/?"}, {"A.TXT", "--help"}, {"A.TXT", "-h", "/X"}}) {
        SCOPED_TRACE(args[0]);
        TempDir dir;
        Scenario s{"Help", args, StdinKind::Null, StdoutKind::File};
        s.before = {{"A.TXT", kText}};
        const RunResult got = RunScenarioIn(dir, s);
        EXPECT_FALSE(got.timedOut);
        EXPECT_EQ(got.out.rfind("\r\nQuillon Linetidy * Version 2.02", 0), 0u) << got.out;
        EXPECT_EQ(got.out.find("Press any key"), std::string::npos);
        EXPECT_EQ(got.err, "");
        EXPECT_EQ(got.exitCode, 0);
        EXPECT_EQ(DirectoryFiles(dir.path()), s.before);
    }
}

} // namespace
