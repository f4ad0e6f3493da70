// The words of a Linux command line formed into a DOS command tail, over a file system of two
// directories, "docs" and "/srv/x".
#include "programs/host/command_words.h"

#include <gtest/gtest.h>

namespace {

bool FakeDirectory(const std::string& path) {
    return path == "docs" || path == "DOCS" || path == "/srv/x" || path == "C:/srv/x" ||
           path == "." || path == "docs/sub";
}

uint8_t CountWords(const std::string& tail) {
    uint8_t n = 0;
    for (size_t i = 0; i < tail.size(); ++i)
        if (tail[i] != ' ' && (i == 0 || tail[i - 1] == ' ')) ++n;
    return n;
}

const CommandRules kNames = {"prog", "UMW",         'W',        true,    9,
                             87,     FakeDirectory, CountWords, nullptr, true};
const CommandRules kKeywords = {"tool", "", 0, false, 255, 255, nullptr, nullptr, nullptr, false};

struct Case {
    const char* name;
    const CommandRules* rules;
    std::vector<std::string> words;
    std::string tail;    // when accepted
    std::string refusal; // when refused
};

std::vector<Case> Cases() {
    return {
        {"Plain", &kNames, {"a.txt", "/U"}, " a.txt /U", ""},
        {"HostPath", &kNames, {"/srv/x/usage.txt"}, " \\srv\\x\\usage.txt", ""},
        {"HostPathWithDrive", &kNames, {"C:/srv/x/u.txt"}, " C:\\srv\\x\\u.txt", ""},
        {"RelativePath", &kNames, {"docs/sub/u.txt"}, " docs\\sub\\u.txt", ""},
        {"DirectoryInAnyCase", &kNames, {"DOCS/u.txt"}, " DOCS\\u.txt", ""},
        {"SwitchGluedToAName", &kNames, {"FILE.TXT/W:80"}, " FILE.TXT/W:80", ""},
        {"SwitchesGluedToAPath", &kNames, {"docs/u.txt/U/W:60"}, " docs\\u.txt/U/W:60", ""},
        {"SwitchesRunTogether", &kNames, {"/U/W:80"}, " /U/W:80", ""},
        {"LowerCaseSwitch", &kNames, {"/w=60"}, " /w=60", ""},
        // A missing directory, or a name with an unknown switch glued to it: every "/" is a
        // backslash, so that no switch is found inside it and the directory is reported.
        {"MissingDirectory", &kNames, {"nodir/u.txt"}, " nodir\\u.txt", ""},
        {"AbsoluteMissingDirectory", &kNames, {"/nodir/u.txt"}, " \\nodir\\u.txt", ""},
        {"UnknownSwitchGluedToAName", &kNames, {"ok.txt/X"}, " ok.txt\\X", ""},
        {"BlanksAroundAWord", &kNames, {" a.txt ", "   "}, " a.txt", ""},
        {"HelpWordAnywhere", &kNames, {"a.txt", "--help", "/X"}, " /?", ""},
        {"ShortHelp", &kNames, {"-h"}, " /?", ""},
        {"UnknownSwitch", &kNames, {"/X"}, "", "prog: unknown switch /X"},
        {"SwitchWithTrailingLetters", &kNames, {"/Ux"}, "", "prog: unknown switch /Ux"},
        {"RootIsNoPath", &kNames, {"/etc"}, "", "prog: unknown switch /etc"},
        {"UnknownFirstSwitchOfARun", &kNames, {"/X/nodir"}, "", "prog: unknown switch /X/nodir"},
        {"Dash", &kNames, {"-u"}, "", "prog: unknown switch -u"},
        {"EmptyName", &kNames, {""}, "", "prog: an empty name names no file"},
        {"ControlCharacter",
         &kNames,
         {"a\x01"
          "b"},
         "",
         "prog: \"a\x01"
         "b\" holds a blank, which the command line cannot pass; a wildcard "
         "matches it: a?b"},
        {"TooManyNames", &kNames, std::vector<std::string>(10, "n"), "",
         "prog: more names than input and output (did the shell expand a wildcard?): quote the "
         "wildcard, as in prog '*.TXT', so that the program expands it"},
        {"Exactly255Bytes", &kNames, {std::string(254, 'n')}, " " + std::string(254, 'n'), ""},
        {"Over255Bytes",
         &kNames,
         {std::string(255, 'n')},
         "",
         "prog: the command line is longer than 255 bytes"},
        // Keywords and program names: no paths, a tab belongs to the word, an empty word adds
        // nothing.
        {"KeywordWithTab", &kKeywords, {"RESFIND", "SK\tX"}, " RESFIND SK\tX", ""},
        {"KeywordSlashIsNoPath", &kKeywords, {"RESFIND", "/X"}, "", "tool: unknown switch /X"},
        {"KeywordEmpty", &kKeywords, {"", "FREE"}, " FREE", ""},
        {"KeywordBlank",
         &kKeywords,
         {"SK X"},
         "",
         "tool: \"SK X\" holds a blank, which the command line cannot pass; a wildcard matches "
         "it: SK?X"},
    };
}

TEST(CommandWords, FormTheTailOrRefuseTheLine) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const HostCommandLine line = FormCommandLine(*c.rules, c.words);
        EXPECT_EQ(line.Refusal, c.refusal);
        if (c.refusal.empty()) {
            EXPECT_EQ(line.Tail, c.tail);
        }
    }
}

// --version stands beside the help words: wherever it stands, the first of the two requests is
// answered and nothing else of the line is looked at (not even a word it would refuse).
TEST(CommandWords, TheFirstOfHelpAndVersionIsAnswered) {
    struct Request {
        const char* name;
        const CommandRules* rules;
        std::vector<std::string> words;
        bool help, version;
    };
    for (const Request& r : std::vector<Request>{
             {"VersionAlone", &kNames, {"--version"}, false, true},
             {"VersionAfterNames", &kNames, {"a.txt", "/U", "--version"}, false, true},
             {"VersionBeforeARefusedWord", &kNames, {"--version", "/X", "a b"}, false, true},
             {"VersionWithBlanksAround", &kNames, {" --version "}, false, true},
             {"VersionBeforeHelp", &kNames, {"--version", "--help"}, false, true},
             {"HelpBeforeVersion", &kNames, {"-h", "--version"}, true, false},
             {"KeywordsThenVersion", &kKeywords, {"RESFIND", "--version"}, false, true},
             {"NeitherIsAnAbbreviation", &kNames, {"--vers"}, false, false},
             {"NeitherInOtherCase", &kNames, {"--VERSION"}, false, false},
         }) {
        SCOPED_TRACE(r.name);
        const HostCommandLine line = FormCommandLine(*r.rules, r.words);
        EXPECT_EQ(line.Help, r.help);
        EXPECT_EQ(line.Version, r.version);
        if (r.help || r.version) {
            EXPECT_EQ(line.Refusal, "");
        } else {
            EXPECT_EQ(line.Refusal, "prog: unknown switch " + r.words[0]);
        }
    }
}

TEST(CommandWords, ProgramPathIsUpperCased) {
    EXPECT_EQ(DosProgramPath("/usr/bin/resfind"), "/USR/BIN/RESFIND");
    EXPECT_EQ(DosProgramPath("RESFIND"), "RESFIND");
}

} // namespace
