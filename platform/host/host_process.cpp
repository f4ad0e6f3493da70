// The process as DOS hands it over: command tail, program path, environment, version, exit.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/host_state.h"

extern char** environ;

namespace {
uint8_t Tail[129];
std::string Program;
std::string Environment;
} // namespace

// Forms the tail as DOS would pass it: the arguments joined with one blank, after a blank.
void HostStartProcess(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        tail += ' ';
        tail += argv[i];
    }
    if (tail.size() > 126) tail.resize(126);
    Tail[0] = static_cast<uint8_t>(tail.size());
    std::memcpy(Tail + 1, tail.data(), tail.size());
    Tail[1 + tail.size()] = '\r';
    Program = argc > 0 ? argv[0] : "";
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        Environment += *e;
        Environment += '\0';
    }
    Environment += '\0';
    HostPrepareTerminal();
}

const uint8_t* ProcessCommandTail() {
    return Tail;
}
const char* ProcessProgramPath() {
    return Program.c_str();
}
const char* ProcessEnvironment() {
    return Environment.c_str();
}

uint16_t DosVersion() {
    return 0x0A07;
} // 7.10, as the DOS of Windows 95 OSR2 reports
DosAnswer DosCountryInfo(uint8_t*) {
    return Fail(1);
} // the host offers no country case map
uint8_t CallCaseMap(uint32_t, uint8_t character) {
    return character;
}

void DosExit(uint8_t code) {
    HostRestoreTerminal();
    _exit(code);
}
