#include "corescan/residency_search.h"

#include "common/command_tail.h"
#include "common/message.h"
#include "common/string_routines.h"
#include "common/upcase.h"
#include "corescan/arena_access.h"
#include "corescan/dos_structures.h"
#include "corescan/help_screen.h"

namespace corescan {

using namespace common;

namespace {

uint32_t LinearOf(const FarPointer& p) {
    return static_cast<uint32_t>(p.Segment) * 16u + p.Offset;
}

} // namespace

bool FindDeviceDriver(const CountedString& name) {
    ArenaAccess& arena = Arena();
    const FarPointer list = arena.GetListOfLists();
    FarPointer h{list.Segment, static_cast<uint16_t>(list.Offset + kListNulDevice)};
    // A chain that runs back into itself ends once every header on the loop has been seen
    // (Brent's cycle test on the headers' linear addresses).
    uint32_t mark = LinearOf(h);
    uint32_t power = 1;
    uint32_t steps = 0;
    for (;;) {
        if ((arena.ReadWord(h.Segment, static_cast<uint16_t>(h.Offset + kDeviceAttribute)) &
             kCharacterDevice) != 0) {
            uint8_t bytes[kDeviceNameLength];
            arena.ReadBytes(h.Segment, static_cast<uint16_t>(h.Offset + kDeviceName),
                            kDeviceNameLength, bytes);
            CountedString device;
            device.Length = 0;
            AppendBytes(device, reinterpret_cast<const char*>(bytes), kDeviceNameLength);
            Trim(device);
            if (Equal(device, name)) return true;
        }
        // The next header's far pointer: offset word, then segment word.
        const FarPointer next{
            arena.ReadWord(h.Segment, static_cast<uint16_t>(h.Offset + kDeviceNext + 2)),
            arena.ReadWord(h.Segment, static_cast<uint16_t>(h.Offset + kDeviceNext))};
        if (next.Offset == kDeviceChainEnd) return false;
        h = next;
        if (LinearOf(h) == mark) return false;
        if (++steps == power) {
            mark = LinearOf(h);
            power *= 2;
            steps = 0;
        }
    }
}

void ResidencyTest(CountedString& name, const BlockList& list, const ToolState& tool,
                   bool helpRequested) {
    UpcaseString(name);
    CountedString wanted;
    JustName(name, wanted);
    if (wanted.Length == 0 || FindChar(wanted, '/') > 0 || helpRequested) ShowHelpAndExit(tool);
    CountedString stored;
    CountedString stem;
    for (const BlockRecord* r = list.Head; r != nullptr; r = r->Next) {
        LoadField(stored, r->ProgramName);
        JustName(stored, stem);
        if (Equal(stem, wanted)) EndProgram(1);
    }
    EndProgram(FindDeviceDriver(wanted) ? 1 : 0);
}

} // namespace corescan
