// Where block records come from: the program's own heap on DOS, malloc or a pool on the host.
// The records are the tool's only heap use; they live until the program ends.
#pragma once

#include "corescan/block_record.h"

namespace corescan {

class RecordStore {
  public:
    // Storage for one record, or null when the heap is exhausted.
    virtual BlockRecord* Allocate() = 0;

  protected:
    ~RecordStore() = default;
};

void UseRecordStore(RecordStore& store);
// A record from the store; an exhausted heap ends the program with the heap-overflow stop.
BlockRecord* NewBlockRecord();

} // namespace corescan
