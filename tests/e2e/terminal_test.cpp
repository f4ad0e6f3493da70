// The terminal: its settings are changed only while a key is awaited (and, for the keyboard as
// standard input, while it is read), never by a process outside its foreground group, and
// they are put back also when a signal ends the program.
#include <gtest/gtest.h>

#include "converter_scenario.h"

namespace {

// A shell at a terminal as a person's shell leaves it, in the directory, with $LT the
// converter.
RunResult RunAtTerminal(const TempDir& dir, const std::string& line) {
    RunRequest r;
    r.program = "/bin/sh";
    r.args = {"-c", line};
    r.cwd = dir.path();
    r.env = {{"LT", LinetidyPath()}};
    r.in = StdinKind::Console;
    r.out = StdoutKind::Console;
    r.cookedTerminal = true;
    r.timeoutSeconds = 30;
    return RunProgram(r);
}

// Runs a job that the shell does not keep in the terminal's foreground group: it must run to
// its end (timeout's own limit is only a guard) and leave the settings as they were.
TEST(Terminal, BackgroundJobsRunAndLeaveTheSettingsAlone) {
    struct Case {
        const char* name;
        std::string job;
    };
    const std::vector<Case> cases = {
        {"UnderTimeout", "timeout 20 \"$LT\" A.TXT /U"},
        // Its pauses find a key at once: a key cannot be given to a background job.
        {"HelpWithItsPausesUnderTimeout", "timeout 20 \"$LT\""},
        {"BackgroundJob", "set -m; \"$LT\" A.TXT /U & wait $!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes(dir / "A.TXT", "a\r\nb\r\n");
        const RunResult got =
            RunAtTerminal(dir, "stty -g >before; " + c.job + "; echo $? >rc; stty -g >after");
        EXPECT_FALSE(got.timedOut);
        EXPECT_EQ(ReadFileBytes(dir / "rc"), "0\n");
        EXPECT_EQ(ReadFileBytes(dir / "after"), ReadFileBytes(dir / "before"));
        if (c.job.find("A.TXT") != std::string::npos) {
            EXPECT_EQ(ReadFileBytes(dir / "A.TXT"), "a\nb\n");
        }
    }
}

// The help screen waits at its first pause with the keyboard's settings changed; the signal
// that ends it puts them back.
TEST(Terminal, SettingsArePutBackWhenASignalEndsTheProgram) {
    for (const auto& [signal, code] : std::vector<std::pair<std::string, std::string>>{
             {"INT", "130"}, {"TERM", "143"}, {"HUP", "129"}}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const RunResult got = RunAtTerminal(
            dir, "stty -g >before; "
                 "(until stty -a </dev/tty | grep -q -- -icanon; do sleep 0.05; done; "
                 "kill -" +
                     signal +
                     " $(cat pid)) & "
                     "sh -c 'echo $$ >pid; exec \"$LT\" /?'; echo $? >rc; wait; "
                     "stty -g >after");
        EXPECT_FALSE(got.timedOut);
        EXPECT_EQ(ReadFileBytes(dir / "rc"), code + "\n");
        EXPECT_EQ(ReadFileBytes(dir / "after"), ReadFileBytes(dir / "before"));
    }
}

} // namespace
