// The host program: DOS memory comes from the snapshot that CORESCAN_SNAPSHOT names. The
// variable belongs to the host, like a mounted drive; the command line stays the tool's own.
#include <cstdlib>
#include <string>

#include "common/message.h"
#include "corescan/arena_access.h"
#include "corescan/corescan_start.h"
#include "corescan/image_arena.h"
#include "corescan/record_store.h"
#include "platform/dos.h"
#include "programs/host/heap_record_store.h"
#include "programs/host/snapshot_file.h"

namespace {

// Neither 0 nor 1, which the residency test gives its meaning, nor any SIZE answer (0 to 104).
constexpr uint8_t kNoSnapshot = 255;

[[noreturn]] void Refuse(const std::string& message) {
    WriteErrorText((message + "\r\n").c_str());
    EndProgram(kNoSnapshot);
}

} // namespace

void ProgramMain() {
    const char* path = std::getenv("CORESCAN_SNAPSHOT");
    if (path == nullptr || *path == 0)
        Refuse("corescan: CORESCAN_SNAPSHOT is not set: it must name a DOS memory snapshot file");
    static LoadedSnapshot snapshot;
    std::string message;
    if (!LoadSnapshotFile(path, snapshot, message)) Refuse(message);
    static corescan::ImageArena arena(
        snapshot.Image.data(), static_cast<uint32_t>(snapshot.Image.size()), snapshot.Answers);
    static HeapRecordStore store;
    corescan::UseArena(arena);
    corescan::UseRecordStore(store);
    corescan::RunCorescan();
}
