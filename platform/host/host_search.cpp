// Directory searches and canonical names. Not offered yet: every search finds nothing.
#include "platform/host/host_state.h"

void DosSetTransferArea(void*) {}
DosAnswer DosFindFirst(const char*, uint16_t) {
    return Fail(18);
}
DosAnswer DosFindNext() {
    return Fail(18);
}
DosAnswer DosLfnFindFirst(const char*, uint8_t, uint8_t, uint16_t, void*, uint16_t&) {
    return Fail(0x7100);
}
DosAnswer DosLfnFindNext(uint16_t, uint16_t, void*, uint16_t&) {
    return Fail(0x7100);
}
DosAnswer DosLfnFindClose(uint16_t) {
    return Fail(0x7100);
}
uint8_t DosTrueName(const char*, char*) {
    return 3;
}
bool DosWildcardMatch(const char*, const char*) {
    return false;
}
