// The block list: one record per MCB, the conventional chain first, then the upper chain.
#pragma once

#include <cstdint>

#include "corescan/block_record.h"

namespace corescan {

extern BlockRecord* BlockListHead;
extern BlockRecord* BlockListLast;

// Fills the record from the MCB at mcb and classifies it, whatever its signature.
void BuildBlockRecord(BlockRecord& record, uint16_t mcb);
void StartBlockList();
void AppendNextBlock();
// Builds the whole list once, at start-up. Every block appears once, and every chain walk ends.
void BuildBlockList();

} // namespace corescan
