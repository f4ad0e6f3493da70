#include "corescan/block_list.h"

#include "corescan/arena_access.h"
#include "corescan/classify_block.h"
#include "corescan/dos_structures.h"
#include "corescan/record_store.h"
#include "corescan/upper_memory.h"

namespace corescan {

namespace {

// The MCB after the last record's block, its size read again from memory; 16-bit arithmetic.
uint16_t NextMcb(const BlockRecord& last) {
    return static_cast<uint16_t>(last.Segment + Arena().ReadWord(McbSegmentOf(last), kMcbSize));
}

// The walk goes on past an 'M' block only while the chain climbs, so a size that wraps or
// points back ends it; the record that stopped it stays in the list, like a corrupt signature.
bool WalkGoesOn(const BlockRecord& last) {
    return last.Signature == kMcbMiddle && NextMcb(last) > McbSegmentOf(last);
}

void AppendRecordOf(BlockList& list, uint16_t mcb, uint16_t dosVersion) {
    BlockRecord* record = NewBlockRecord();
    BuildBlockRecord(*record, mcb, dosVersion);
    list.Last->Next = record;
    record->Prev = list.Last;
    list.Last = record;
}

void WalkChain(BlockList& list, uint16_t dosVersion) {
    while (WalkGoesOn(*list.Last))
        AppendNextBlock(list, dosVersion);
}

BlockRecord* RecordOfMcb(const BlockList& list, uint16_t mcb) {
    for (BlockRecord* r = list.Head; r != nullptr; r = r->Next)
        if (McbSegmentOf(*r) == mcb) return r;
    return nullptr;
}

} // namespace

void BuildBlockRecord(BlockRecord& record, uint16_t mcb, uint16_t dosVersion) {
    ArenaAccess& arena = Arena();
    record.Next = nullptr;
    record.Prev = nullptr;
    record.Segment = static_cast<uint16_t>(mcb + 1);
    record.Owner = arena.ReadWord(mcb, kMcbOwner);
    record.Paragraphs = arena.ReadWord(mcb, kMcbSize);
    record.Parent = 0;
    record.Signature = arena.ReadByte(mcb, kMcbSignature);
    record.ProgramName.Length = 0;
    record.CommandLine.Length = 0;
    record.BlockType.Length = 0;
    record.UpperFollows = false;
    ClassifyBlock(record, dosVersion);
}

void StartBlockList(BlockList& list, uint16_t dosVersion) {
    BlockRecord* head = NewBlockRecord();
    BuildBlockRecord(*head, FirstMcb(), dosVersion);
    list.Head = head;
    list.Last = head;
}

void AppendNextBlock(BlockList& list, uint16_t dosVersion) {
    AppendRecordOf(list, NextMcb(*list.Last), dosVersion);
}

void BuildBlockList(BlockList& list, uint16_t dosVersion) {
    StartBlockList(list, dosVersion);
    WalkChain(list, dosVersion);
    const uint16_t u = FindUpperStart();
    if (u < 2) return;
    // With upper memory already linked, the walk above went on into the upper chain: the
    // separator then stands before the first block of it, and nothing is appended again.
    if (BlockRecord* upper = RecordOfMcb(list, u)) {
        if (upper->Prev != nullptr) upper->Prev->UpperFollows = true;
        return;
    }
    list.Last->UpperFollows = true;
    AppendRecordOf(list, u, dosVersion);
    WalkChain(list, dosVersion);
}

} // namespace corescan
