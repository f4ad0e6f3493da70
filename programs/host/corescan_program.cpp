// The host program: DOS memory comes from the snapshot that CORESCAN_SNAPSHOT names. The
// variable belongs to the host, like a mounted drive; the command line stays the tool's own.
#include <cstdlib>
#include <string>

#include "common/command_tail.h"
#include "common/message.h"
#include "corescan/arena_access.h"
#include "corescan/corescan_start.h"
#include "corescan/image_arena.h"
#include "corescan/record_store.h"
#include "corescan/version.h"
#include "platform/dos_requests.h"
#include "programs/host/command_words.h"
#include "programs/host/heap_record_store.h"
#include "programs/host/snapshot_file.h"

using namespace common;

namespace {

// Neither 0 nor 1, which the residency test gives its meaning, nor any SIZE answer (0 to 104).
constexpr uint8_t kNoSnapshot = 255;

[[noreturn]] void Refuse(const std::string& message) {
    WriteErrorText((message + "\r\n").c_str());
    EndProgram(kNoSnapshot);
}

// The tool's help request, found in the tail as the tool's start-up will find it.
bool HelpRequestedInTail() {
    const uint8_t* psp = ProcessCommandTail();
    CountedString tail;
    tail.Length = 0;
    AppendBytes(tail, reinterpret_cast<const char*>(psp + 1), psp[0]);
    return FindSwitch(tail, '?');
}

// Named as the start-up names it: a path holding RESFIND is the residency test.
std::string VersionLine(const std::string& dosProgramPath) {
    const bool residency = dosProgramPath.find("RESFIND") != std::string::npos;
    return std::string(residency ? "RESFIND" : "corescan") + " " CORESCAN_VERSION;
}

} // namespace

// The tool knows no switch but /?; its words are keywords and program names.
const CommandRules kProgramRules = {"corescan",  "",      0,       false,       255,
                                    kNoSnapshot, nullptr, nullptr, VersionLine, false};

void ProgramMain() {
    static HeapRecordStore store;
    corescan::UseRecordStore(store);
    // The help screen shows nothing of memory: it runs over an empty machine, so that it needs
    // no snapshot.
    if (HelpRequestedInTail()) {
        static corescan::ImageArena empty(nullptr, 0, corescan::MachineAnswers{});
        corescan::UseArena(empty);
        corescan::RunCorescan();
    }
    const char* path = std::getenv("CORESCAN_SNAPSHOT");
    if (path == nullptr || *path == 0)
        Refuse("corescan: CORESCAN_SNAPSHOT is not set: it must name a DOS memory snapshot file");
    static LoadedSnapshot snapshot;
    std::string message;
    if (!LoadSnapshotFile(path, snapshot, message)) Refuse(message);
    // A short image is said once, before the listing, which still shows what it reads.
    if (!snapshot.Warning.empty()) WriteErrorText((snapshot.Warning + "\r\n").c_str());
    static corescan::ImageArena arena(
        snapshot.Image.data(), static_cast<uint32_t>(snapshot.Image.size()), snapshot.Answers);
    corescan::UseArena(arena);
    corescan::RunCorescan();
}
