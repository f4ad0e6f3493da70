// Block records from the program's own heap, which grows up towards the stack.
#pragma once

#include "corescan/record_store.h"

using namespace common;

class DosRecordStore : public corescan::RecordStore {
  public:
    corescan::BlockRecord* Allocate() override;
};
