// Block records from the host heap, until it runs out.
#pragma once

#include "corescan/record_store.h"

using namespace common;

class HeapRecordStore : public corescan::RecordStore {
  public:
    corescan::BlockRecord* Allocate() override;
};
