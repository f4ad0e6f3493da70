#include "fuzz_exercise.h"

#include "common/message.h"
#include "common/upcase.h"
#include "corescan/arena_access.h"
#include "corescan/block_list.h"
#include "corescan/block_naming.h"
#include "corescan/dos_structures.h"
#include "corescan/free_environments.h"
#include "corescan/memory_map.h"
#include "corescan/residency_test.h"
#include "corescan/tool_state.h"
#include "test_machine.h"

void ExerciseImage(std::vector<uint8_t>& image, const corescan::MachineAnswers& answers) {
    corescan::ImageArena arena(image.data(), static_cast<uint32_t>(image.size()), answers);
    PoolRecordStore store;
    InitUpcaseTable();
    corescan::UseArena(arena);
    corescan::UseRecordStore(store);
    const uint16_t ax = answers.DosVersionAx;
    corescan::DosVersion = static_cast<uint16_t>((ax & 0xFF) << 8 | ax >> 8);
    arena.XmsDetect();
    corescan::BuildBlockList();
    CountedString name;
    for (corescan::BlockRecord* r = corescan::BlockListHead; r != nullptr; r = r->Next) {
        if (r->Parent != 0) {
            (void)corescan::IsPsp(r->Parent);
            (void)corescan::IsBatchBlock(r->Parent);
            corescan::ProgramNameFor(r->Parent, name);
        }
        corescan::ProgramNameFor(r->Owner, name);
    }
    Assign(name, "LPT3");
    (void)corescan::FindDeviceDriver(name);
    // The listing and FREE, with standard output sent nowhere by the caller; no pauses.
    arena.WriteWord(corescan::kBiosDataSegment, corescan::kBiosRowCount, 0);
    corescan::PrintMemoryMap();
    corescan::FreeEnvironments();
    FlushMessages();
}
