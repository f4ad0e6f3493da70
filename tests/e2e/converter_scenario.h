// One run of the converter in a fresh directory, described as data: the files before, the
// command line and streams, and everything that must hold afterwards (both output streams,
// the exit code, and the complete contents of the directory).
#pragma once

#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "program_runner.h"

using Files = std::map<std::string, std::string>; // name -> bytes

struct Scenario {
    const char* name;
    std::vector<std::string> args = {};
    StdinKind in = StdinKind::Console;
    StdoutKind out = StdoutKind::Console;
    std::string input = ""; // standard input bytes, or what is typed at the console
    Files before = {};
    std::string expectOut = ""; // standard output, byte for byte
    std::string expectErr = ""; // standard error, byte for byte
    int exitCode = 0;
    Files after = {}; // the directory afterwards, every file in it
    std::string keys = "";
    std::vector<std::pair<std::string, std::string>> env = {};
};

// The command line and the streams handed over as DOS hands them over: the names table, in
// which redirected streams take the place of names, runs as it does on DOS.
inline const std::pair<std::string, std::string> kDosCommandLine{"DOSHOST_COMMAND_LINE", "dos"};
inline Scenario AsOnDos(Scenario s) {
    s.env.push_back(kDosCommandLine);
    return s;
}
// The same for a shell line.
inline const std::string kAsOnDos = "export DOSHOST_COMMAND_LINE=dos; ";

using Prepare = std::function<void(const TempDir&)>;

// Runs the converter in dir as the scenario says (dir must be empty; the files are made, then
// `prepare` runs).
RunResult RunScenarioIn(const TempDir& dir, const Scenario& s, const Prepare& prepare = {});

// Runs the scenario in a fresh directory and checks everything it expects; `prepare` runs
// after the files are made, before the converter starts.
void CheckScenario(const Scenario& s, const Prepare& prepare = {});

// Every regular file of a directory with its bytes.
Files DirectoryFiles(const std::string& path);

// The converter started by the shell, for redirections the runner does not offer itself:
// `line` may use "$LT" for the converter's path.
RunResult RunShellLine(const TempDir& dir, const std::string& line, StdinKind in = StdinKind::Null,
                       StdoutKind out = StdoutKind::File);

// The converter run in cwd with args, standard input empty and standard output a file, the
// variables of env added, under a time limit of its own.
RunResult RunConverter(const std::string& cwd, const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env = {},
                       int timeoutSeconds = 10);

// Where a symbolic link points ("(no link)" where path is none).
std::string LinkOf(const std::string& path);

// Modification times at full precision.
void SetModified(const std::string& path, time_t seconds, long nanoseconds);
timespec Modified(const std::string& path);
bool SameTime(const timespec& a, const timespec& b);

// The texts the converter writes, with the line end of its messages.
std::string Lines(const std::vector<std::string>& lines);
inline const std::string kStartLine = "\r\n";
