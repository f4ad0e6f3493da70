// The block list: one record per MCB, the conventional chain first, then the upper chain.
#pragma once

#include <cstdint>

#include "corescan/block_record.h"

namespace corescan {

// The run owns the list; it is built once and only read afterwards.
struct BlockList {
    BlockRecord* Head;
    BlockRecord* Last;
};

// Fills the record from the MCB at mcb and classifies it, whatever its signature. The DOS
// version decides whether MCB names are read.
void BuildBlockRecord(BlockRecord& record, uint16_t mcb, uint16_t dosVersion);
void StartBlockList(BlockList& list, uint16_t dosVersion);
void AppendNextBlock(BlockList& list, uint16_t dosVersion);
// Builds the whole list once, at start-up. Every block appears once, and every chain walk ends.
void BuildBlockList(BlockList& list, uint16_t dosVersion);

} // namespace corescan
