// The memory tool on DOS: the live machine, with block records from the program's heap.
#include "corescan/arena_access.h"
#include "corescan/corescan_start.h"
#include "corescan/record_store.h"
#include "platform/dos_requests.h"
#include "programs/dos/dos_record_store.h"
#include "programs/dos/live_arena.h"

using namespace common;

void ProgramMain() {
    static LiveArena arena;
    static DosRecordStore store;
    corescan::UseArena(arena);
    corescan::UseRecordStore(store);
    corescan::RunCorescan();
}
