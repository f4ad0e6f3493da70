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

// The help screen waits at its first pause with the keys taken one by one, and the keyboard read
// as standard input has the suspend key turned off; the signal that ends either puts the
// settings back.
TEST(Terminal, SettingsArePutBackWhenASignalEndsTheProgram) {
    struct Case {
        const char* name;
        std::string command; // run as the shell's foreground job
        std::string changed; // what stty -a shows once the program has changed the settings
    };
    const std::vector<Case> cases = {
        // /? escaped: the shell would expand it to the names of the root's one-letter entries.
        {"AtAPause", "\"$LT\" /\\?", "-icanon"},
        {"ReadingTheKeyboard", "\"$LT\" /U >out.txt", "susp = <undef>"},
    };
    for (const Case& c : cases)
        for (const auto& [signal, code] : std::vector<std::pair<std::string, std::string>>{
                 {"INT", "130"}, {"TERM", "143"}, {"HUP", "129"}}) {
            SCOPED_TRACE(std::string(c.name) + " " + signal);
            TempDir dir;
            const RunResult got =
                RunAtTerminal(dir, "stty -g >before; (until stty -a </dev/tty | grep -q -- '" +
                                       c.changed + "'; do sleep 0.05; done; kill -" + signal +
                                       " $(cat pid)) & sh -c 'echo $$ >pid; exec " + c.command +
                                       "'; echo $? >rc; wait; stty -g >after");
            EXPECT_FALSE(got.timedOut);
            EXPECT_EQ(ReadFileBytes(dir / "rc"), code + "\n");
            EXPECT_EQ(ReadFileBytes(dir / "after"), ReadFileBytes(dir / "before"));
        }
}

} // namespace
