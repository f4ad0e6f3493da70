#include "programs/host/heap_record_store.h"

#include <cstdlib>
#include <new>

corescan::BlockRecord* HeapRecordStore::Allocate() {
    // Never freed: the records live until the program ends.
    void* storage = std::malloc(sizeof(corescan::BlockRecord));
    return storage != nullptr ? new (storage) corescan::BlockRecord() : nullptr;
}
