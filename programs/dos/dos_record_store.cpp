#include "programs/dos/dos_record_store.h"

#include "platform/dos/dos_memory.h"

namespace {
// What the listing and FREE still need below the records: the deepest call chain after the
// list is built, with room to spare.
constexpr uint16_t kStackKeptFree = 0x2000;
} // namespace

corescan::BlockRecord* DosRecordStore::Allocate() {
    return static_cast<corescan::BlockRecord*>(
        DosHeapAllocate(sizeof(corescan::BlockRecord), kStackKeptFree));
}
