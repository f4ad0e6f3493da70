// How the host forms a DOS command tail from the separate words of a Linux command line. The
// tail is blank-separated and "/" starts a switch anywhere in it, so words that could not pass
// through it unchanged are mapped (host paths) or refused before anything is opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CommandRules {
    const char* Program;  // how messages name the program: "linetidy: ..."
    const char* Switches; // the switch characters the program knows, upper case, "?" aside
    char ValueSwitch;     // the switch whose value follows it in the same word ("/W:80"), or 0
    // Words are file names (the converter): host paths are mapped, an empty word and a word
    // holding any control character are refused, and the names left are counted.
    bool WordsAreNames;
    uint8_t MaxNames;
    // The code a refused command line ends with.
    uint8_t RefusalCode;
    // Whether a word names an existing directory as the host's file services resolve it.
    bool (*IsDirectory)(const std::string& dosPath);
    // How many names the program reads from a tail, its switches taken off as it takes them.
    uint8_t (*CountNames)(const std::string& tail);
    // What --version prints for the program started under a DOS program path: its name and
    // the version its help screen gives.
    std::string (*VersionLine)(const std::string& dosProgramPath);
    // Whether --check asks the program to check its files and write nothing.
    bool TakesCheck;
};

struct HostCommandLine {
    std::string Tail;     // with its leading blank, as DOS passes it
    bool Help = false;    // a help request, which the tail carries as a leading "/?"
    bool Version = false; // --version: the program's name and version, and nothing else
    bool Check = false;   // --check: the files are checked, and nothing is written
    uint8_t Names = 0;    // names left once the switches are off
    std::string Refusal;  // not empty: the one line that refuses the command line
};

// The tail holds at most this many bytes on the host.
constexpr size_t kTailLimit = 255;

HostCommandLine FormCommandLine(const CommandRules& rules, const std::vector<std::string>& words);

// The program path as DOS gives it: upper case, so that a link named resfind is RESFIND.
std::string DosProgramPath(const std::string& argv0);

// Whether a DOS path names an existing directory ("C:" alone is its root).
bool DosDirectoryExists(const std::string& dosPath);

// The rules of the program being built: linetidy_rules.cpp or corescan_program.cpp.
extern const CommandRules kProgramRules;
