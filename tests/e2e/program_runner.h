// Runs a built program the way a user would: in a directory of its own, with standard input
// from a pipe, a file, nothing or the console, and captures both output streams and the exit.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum class StdinKind {
    Pipe,    // the bytes arrive through a pipe that cannot seek
    File,    // the bytes are a regular file
    Null,    // /dev/null: a character device that is not the console
    Console, // the terminal; bytes are typed at it
};

enum class StdoutKind {
    File,    // redirected into a regular file
    Pipe,    // redirected into a pipe
    Console, // the terminal (what the program writes there is captured exactly)
};

struct RunRequest {
    std::string program; // full path of the executable
    std::vector<std::string> args;
    std::string argv0; // empty: the program path
    std::string cwd;
    std::string input; // standard input bytes (or typed keys for StdinKind::Console)
    StdinKind in = StdinKind::Pipe;
    StdoutKind out = StdoutKind::File;
    // Keys typed at the terminal, when there is one (for pauses).
    std::string keys;
    std::vector<std::pair<std::string, std::string>> env;
    int timeoutSeconds = 30;
    // The terminal as a shell leaves it (line editing, echo, its signal keys) instead of raw;
    // what is typed then comes after a moment, as a person types after the program started.
    bool cookedTerminal = false;
};

struct RunResult {
    std::string out;
    std::string err;
    int exitCode = -1;
    bool timedOut = false;
};

RunResult RunProgram(const RunRequest& request);

// The converter and the memory tool as the build made them.
std::string LinetidyPath();
std::string CorescanPath();

// A fresh directory that is removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
std::vector<std::string> ListDirectory(const std::string& path); // sorted names
