#include "corescan/record_store.h"

#include "common/runtime_error.h"

namespace corescan {

using namespace common;

namespace {
RecordStore* Store;
constexpr uint16_t kHeapOverflow = 203;
} // namespace

void UseRecordStore(RecordStore& store) {
    Store = &store;
}

BlockRecord* NewBlockRecord() {
    BlockRecord* record = Store->Allocate();
    if (record == nullptr) RunTimeError(kHeapOverflow, kSiteHeap);
    return record;
}

} // namespace corescan
