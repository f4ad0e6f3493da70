// Host start-up: the Linux command line formed into a DOS command tail, then the program.
#include <unistd.h>

#include <csignal>

#include "common/message.h"
#include "platform/dos_requests.h"
#include "platform/host/host_start.h"
#include "programs/host/command_words.h"

using namespace common;

namespace {

// The words as DOS would pass them: joined by blanks and cut to what its command line holds.
HostStart DosStart(const std::vector<std::string>& words, const std::string& argv0) {
    HostStart start;
    for (const std::string& w : words)
        start.Tail += " " + w;
    if (start.Tail.size() > 126) start.Tail.resize(126);
    start.ProgramPath = argv0;
    const CommandRules& rules = kProgramRules;
    start.ReadsStandardInput = rules.CountNames != nullptr && rules.CountNames(start.Tail) == 0;
    return start;
}

} // namespace

int main(int argc, char** argv) {
    HostOpenClosedStandardHandles();
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe is a failed write, as on DOS
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string argv0 = argc > 0 ? argv[0] : "";
    HostStart start;
    if (HostCommandLineIsDos()) {
        start = DosStart(words, argv0);
    } else {
        const HostCommandLine line = FormCommandLine(kProgramRules, words);
        if (!line.Refusal.empty()) {
            const std::string text = line.Refusal + "\r\n";
            (void)!write(2, text.data(), text.size());
            _exit(kProgramRules.RefusalCode);
        }
        start.ProgramPath = DosProgramPath(argv0);
        if (line.Version) {
            // A message like any other: CR LF, and a failed write is the run-time error stop.
            HostStartProcess(start);
            WriteTextLine(kProgramRules.VersionLine(start.ProgramPath).c_str());
            EndProgram(0);
        }
        start.Tail = line.Tail;
        start.StreamsCountAsConsole = line.Names > 0;
        start.ChecksOnly = line.Check;
        start.ReadsStandardInput = kProgramRules.WordsAreNames && line.Names == 0 && !line.Help;
    }
    HostStartProcess(start);
    ProgramMain();
    DosExit(0);
}
