// Host start-up: hand the process over as DOS would, then run the program.
#include <csignal>

#include "platform/dos.h"

void HostStartProcess(int argc, char** argv);

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe is a failed write, as on DOS
    HostStartProcess(argc, argv);
    ProgramMain();
    DosExit(0);
}
