#include "fuzz_exercise.h"

#include "common/message.h"
#include "common/upcase.h"
#include "corescan/arena_access.h"
#include "corescan/block_list.h"
#include "corescan/block_naming.h"
#include "corescan/dos_structures.h"
#include "corescan/free_environments.h"
#include "corescan/memory_map.h"
#include "corescan/residency_search.h"
#include "test_machine.h"

using namespace common;

void ExerciseImage(std::vector<uint8_t>& image, const corescan::MachineAnswers& answers) {
    corescan::ImageArena arena(image.data(), static_cast<uint32_t>(image.size()), answers);
    PoolRecordStore store;
    InitUpcaseTable();
    corescan::UseArena(arena);
    corescan::UseRecordStore(store);
    const uint16_t dosVersion = DosVersionOf(answers);
    arena.XmsDetect();
    corescan::BlockList list{};
    corescan::BuildBlockList(list, dosVersion);
    CountedString name;
    for (corescan::BlockRecord* r = list.Head; r != nullptr; r = r->Next) {
        if (r->Parent != 0) {
            (void)corescan::IsPsp(r->Parent);
            (void)corescan::IsBatchBlock(r->Parent);
            corescan::ProgramNameFor(r->Parent, dosVersion, name);
        }
        corescan::ProgramNameFor(r->Owner, dosVersion, name);
    }
    Assign(name, "LPT3");
    (void)corescan::FindDeviceDriver(name);
    // The listing and FREE, with standard output sent nowhere by the caller; no pauses.
    arena.WriteWord(corescan::kBiosDataSegment, corescan::kBiosRowCount, 0);
    corescan::PrintMemoryMap(list, dosVersion);
    corescan::FreeEnvironments(list, dosVersion);
    FlushMessages();
}
