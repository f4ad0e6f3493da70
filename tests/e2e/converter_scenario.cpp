#include "converter_scenario.h"

#include <fcntl.h>
#include <gtest/gtest.h>

RunResult RunScenarioIn(const TempDir& dir, const Scenario& s, const Prepare& prepare) {
    for (const auto& [name, bytes] : s.before)
        WriteFileBytes(dir / name, bytes);
    if (prepare) prepare(dir);
    RunRequest r;
    r.program = LinetidyPath();
    r.cwd = dir.path();
    r.args = s.args;
    r.in = s.in;
    r.out = s.out;
    r.input = s.input;
    r.keys = s.keys;
    r.env = s.env;
    r.timeoutSeconds = 10;
    return RunProgram(r);
}

void CheckScenario(const Scenario& s, const Prepare& prepare) {
    SCOPED_TRACE(s.name);
    TempDir dir;
    const RunResult got = RunScenarioIn(dir, s, prepare);
    EXPECT_FALSE(got.timedOut);
    EXPECT_EQ(got.out, s.expectOut);
    EXPECT_EQ(got.err, s.expectErr);
    EXPECT_EQ(got.exitCode, s.exitCode);
    EXPECT_EQ(DirectoryFiles(dir.path()), s.after);
}

Files DirectoryFiles(const std::string& path) {
    Files files;
    for (const std::string& name : ListDirectory(path)) {
        struct stat st;
        const std::string full = path + "/" + name;
        if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files[name] = ReadFileBytes(full);
    }
    return files;
}

RunResult RunShellLine(const TempDir& dir, const std::string& line, StdinKind in, StdoutKind out) {
    RunRequest r;
    r.program = "/bin/sh";
    r.args = {"-c", line};
    r.cwd = dir.path();
    r.env = {{"LT", LinetidyPath()}};
    r.in = in;
    r.out = out;
    r.timeoutSeconds = 10;
    return RunProgram(r);
}

RunResult RunConverter(const std::string& cwd, const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env,
                       int timeoutSeconds) {
    RunRequest r;
    r.program = LinetidyPath();
    r.cwd = cwd;
    r.args = args;
    r.in = StdinKind::Null;
    r.out = StdoutKind::File;
    r.env = env;
    r.timeoutSeconds = timeoutSeconds;
    return RunProgram(r);
}

std::string LinkOf(const std::string& path) {
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? "(no link)" : std::string(buffer, static_cast<size_t>(n));
}

void SetModified(const std::string& path, time_t seconds, long nanoseconds) {
    timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

timespec Modified(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtim;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines)
        s += line + "\r\n";
    return s;
}
