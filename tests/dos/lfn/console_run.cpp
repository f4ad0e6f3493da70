// console_run DIR OUT-FILE ERR-FILE PROGRAM ARGS...
// Runs PROGRAM in DIR with the terminal as its standard input and output, as a program started
// at the DOS prompt has the console, and its standard error apart. Writes what it showed on
// the terminal and what it wrote to standard error into the two files, and ends with its exit
// code (124 when it did not end in time).
#include <cstdio>
#include <string>

#include "tests/e2e/program_runner.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: console_run DIR OUT-FILE ERR-FILE PROGRAM ARGS...\n");
        return 2;
    }
    RunRequest request;
    request.cwd = argv[1];
    request.program = argv[4];
    for (int i = 5; i < argc; ++i)
        request.args.push_back(argv[i]);
    request.in = StdinKind::Console;
    request.out = StdoutKind::Console;
    request.timeoutSeconds = 20;
    const RunResult result = RunProgram(request);
    WriteFileBytes(argv[2], result.out);
    WriteFileBytes(argv[3], result.err);
    return result.timedOut ? 124 : result.exitCode;
}
