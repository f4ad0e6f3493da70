// Real-mode memory outside the data segment, reached through FS. An offset wraps at 64 KB
// within its segment, as the processor's own addressing does.
#pragma once

#include <cstdint>

inline uint8_t FarReadByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(value) : "r"(segment), "b"(offset));
    return value;
}

inline uint16_t FarReadWord(uint16_t segment, uint16_t offset) {
    return static_cast<uint16_t>(FarReadByte(segment, offset) |
                                 FarReadByte(segment, static_cast<uint16_t>(offset + 1)) << 8);
}

inline void FarWriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)"
                 :
                 : "r"(segment), "b"(offset), "q"(value)
                 : "memory");
}

inline void FarWriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
    FarWriteByte(segment, offset, static_cast<uint8_t>(value));
    FarWriteByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

// Copies count bytes from segment:offset into the data segment; the source offset wraps.
inline void FarCopyIn(uint16_t segment, uint16_t offset, uint16_t count, void* out) {
    uint32_t destination = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(out));
    while (count != 0) {
        // The string instruction may address through ESI: no run may cross the 64 KB boundary.
        const uint32_t room = 0x10000u - offset;
        uint32_t run = count < room ? count : room;
        uint32_t source = offset;
        count = static_cast<uint16_t>(count - run);
        offset = static_cast<uint16_t>(offset + run);
        asm volatile("pushw %%ds\n\tmovw %3, %%ds\n\trep movsb\n\tpopw %%ds"
                     : "+S"(source), "+D"(destination), "+c"(run)
                     : "r"(segment)
                     : "memory");
    }
}
