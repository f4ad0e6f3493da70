// The process as DOS hands it over: command tail, program path, environment, version, exit.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos_requests.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_new_file.h"
#include "platform/host/host_start.h"
#include "platform/host/host_terminal.h"

extern char** environ;

namespace {
uint8_t Tail[1 + 255 + 1];
std::string Program;
std::string Environment;
bool StreamsAsConsole;
bool ChecksOnly;
} // namespace

bool HostCommandLineIsDos() {
    const char* v = std::getenv("DOSHOST_COMMAND_LINE");
    return v != nullptr && strcasecmp(v, "dos") == 0;
}

namespace {

// DOS starts every program with handles 3 and 4 (AUX and PRN) open, and the converter never
// closes a handle below 5. A process started with only the standard streams would hand its
// first files those numbers, and they would stay open to the end: the two are taken first.
void ReserveDeviceHandles() {
    for (int fd = 3; fd <= 4; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null < 0) return;
        if (null != fd) {
            (void)dup3(null, fd, O_CLOEXEC);
            close(null);
        }
    }
}

} // namespace

void HostOpenClosedStandardHandles() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: fd itself, with the handles below it open.
        const int null = open("/dev/null", O_RDWR);
        if (null < 0) return; // nothing to open them on: they stay closed, as they came
        if (null != fd) {
            (void)dup2(null, fd);
            close(null);
        }
    }
}

void HostStartProcess(const HostStart& start) {
    ReserveDeviceHandles();
    const size_t length = start.Tail.size() > 255 ? 255 : start.Tail.size();
    Tail[0] = static_cast<uint8_t>(length);
    std::memcpy(Tail + 1, start.Tail.data(), length);
    Tail[1 + length] = '\r';
    Program = start.ProgramPath;
    StreamsAsConsole = start.StreamsCountAsConsole;
    ChecksOnly = start.ChecksOnly;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        Environment += *e;
        Environment += '\0';
    }
    Environment += '\0';
    if (start.ReadsStandardInput) HostPrepareTerminal();
}

bool HostStreamCountsAsConsole(uint16_t handle) {
    return StreamsAsConsole && handle <= 1;
}

bool ProcessChecksOnly() {
    return ChecksOnly;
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
    return Fail(kInvalidFunction);
} // the host offers no country case map
uint8_t CallCaseMap(uint32_t, uint8_t character) {
    return character;
}

// Standard error, like the error reports: a converted text on standard output is never mixed
// with the stop's line, and a log or terminal still shows it when standard output fails.
uint16_t StopMessageHandle() {
    return kStandardError;
}

void DosExit(uint8_t code) {
    HostDiscardHeldFile();
    HostRestoreTerminal();
    _exit(code);
}
