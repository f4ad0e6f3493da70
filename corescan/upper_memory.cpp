#include "corescan/upper_memory.h"

#include "corescan/arena_access.h"
#include "corescan/dos_structures.h"

namespace corescan {

namespace {

// One bit per paragraph: a chain already followed from here to its failure. The outcome from a
// paragraph never changes during a scan, so each chain is followed once and the scan stays
// linear even over memory where every paragraph looks like an 'M' block.
uint8_t FailedFrom[0x10000 / 8];

bool HasFailed(uint16_t s) {
    return (FailedFrom[s >> 3] & (1u << (s & 7))) != 0;
}
void MarkFailed(uint16_t s) {
    FailedFrom[s >> 3] = static_cast<uint8_t>(FailedFrom[s >> 3] | (1u << (s & 7)));
}

// Follows 'M' blocks from k; true when a 'Z' block ends them below the 1 MB boundary.
bool ChainEndsInUpperMemory(uint16_t k) {
    ArenaAccess& arena = Arena();
    uint16_t s = k;
    for (;;) {
        if (HasFailed(s)) break;
        MarkFailed(s);
        const uint8_t signature = arena.ReadByte(s, kMcbSignature);
        if (signature == kMcbLast) return s != k; // a lone 'Z' block is no chain
        if (signature != kMcbMiddle) break;
        const uint32_t next = static_cast<uint32_t>(s) + arena.ReadWord(s, kMcbSize) + 1u;
        if (next > 0xFFFFu) break; // runs past the 1 MB boundary
        s = static_cast<uint16_t>(next);
    }
    return false;
}

} // namespace

void XmsDetect() {
    Arena().XmsDetect();
}

uint16_t FirstMcb() {
    ArenaAccess& arena = Arena();
    const FarPointer list = arena.GetListOfLists();
    return arena.ReadWord(list.Segment, static_cast<uint16_t>(list.Offset - kListFirstMcb));
}

uint16_t FindLinkedUpperStart(uint16_t firstMcb) {
    ArenaAccess& arena = Arena();
    uint16_t s = firstMcb;
    for (;;) {
        // Tested before the signature: the first MCB above 9FFFh counts whatever it holds.
        if (s > kLastConventionalMcb) return s;
        if (arena.ReadByte(s, kMcbSignature) == kMcbLast) return 0;
        const uint16_t next = static_cast<uint16_t>(s + arena.ReadWord(s, kMcbSize) + 1);
        if (next <= s) return 0; // a chain that does not climb ends the walk
        s = next;
    }
}

uint16_t ScanForUpperChain() {
    for (uint16_t i = 0; i < sizeof FailedFrom; ++i)
        FailedFrom[i] = 0;
    ArenaAccess& arena = Arena();
    for (uint16_t k = arena.ConventionalTop();; ++k) {
        if (!HasFailed(k) && arena.ReadByte(k, kMcbSignature) == kMcbMiddle &&
            ChainEndsInUpperMemory(k))
            return k;
        if (k == 0xFFFF) return 0;
    }
}

uint16_t FindUpperStart() {
    ArenaAccess& arena = Arena();
    const uint16_t first = FirstMcb();
    uint16_t u = 0;
    if (arena.GetUmbLinkState() != 0) {
        u = FindLinkedUpperStart(first);
    } else if (!arena.SetUmbLinkState(1).Failed()) {
        u = FindLinkedUpperStart(first);
        (void)arena.SetUmbLinkState(0); // left unlinked, as it was found
    }
    if (u != 0) return u;
    if (arena.XmsPresent()) {
        // A request for FFFFh paragraphs only probes: no provider grants that much.
        uint16_t segment = 0;
        uint16_t size = 0;
        const uint8_t r = arena.XmsRequestUmb(0xFFFF, segment, size);
        if (r == kXmsSmallerUmbOnly || r == kXmsNoUmb) return ScanForUpperChain();
    }
    return 0;
}

} // namespace corescan
