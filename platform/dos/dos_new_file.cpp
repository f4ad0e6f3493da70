// Unfinished files on DOS: no file can exist without a name, so the one the program is writing
// is remembered by handle and name, and the exit closes and erases it.
#include "platform/dos/dos_new_file.h"
#include "platform/dos/dos_registers.h"
#include "platform/dos_requests.h"

namespace {

constexpr DosAnswer kNotOffered{true, kLfnNotOffered};
constexpr uint16_t kNameRoom = 256;

bool Held;
uint16_t HeldHandle;
char HeldName[kNameRoom];

} // namespace

DosAnswer DosCreateUnnamed(const char*) {
    return kNotOffered;
}

DosAnswer DosNameUnnamed(uint16_t, const char*, bool) {
    return kNotOffered;
}

void DosHoldNewFile(uint16_t handle, const char* name) {
    Held = name != nullptr;
    if (!Held) return;
    HeldHandle = handle;
    uint16_t i = 0;
    for (; i + 1 < kNameRoom && name[i] != 0; ++i)
        HeldName[i] = name[i];
    HeldName[i] = 0;
}

void DosReleaseNewFile() {
    Held = false;
}

void DiscardHeldFile() {
    if (!Held) return;
    Held = false;
    // Already closed when the stop came after its close: the second close then only fails.
    (void)DosClose(HeldHandle);
    // The name may hold long names (a temporary file beside a long-named output).
    if (DosLfnDelete(HeldName, 0, 0, 0).Is(kLfnNotOffered)) (void)DosDelete(HeldName);
}
