#include "corescan/block_list.h"

#include "corescan/arena_access.h"
#include "corescan/classify_block.h"
#include "corescan/dos_structures.h"
#include "corescan/record_store.h"
#include "corescan/upper_memory.h"

namespace corescan {

BlockRecord* BlockListHead;
BlockRecord* BlockListLast;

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

void AppendRecordOf(uint16_t mcb) {
    BlockRecord* record = NewBlockRecord();
    BuildBlockRecord(*record, mcb);
    BlockListLast->Next = record;
    record->Prev = BlockListLast;
    BlockListLast = record;
}

void WalkChain() {
    while (WalkGoesOn(*BlockListLast))
        AppendNextBlock();
}

BlockRecord* RecordOfMcb(uint16_t mcb) {
    for (BlockRecord* r = BlockListHead; r != nullptr; r = r->Next)
        if (McbSegmentOf(*r) == mcb) return r;
    return nullptr;
}

} // namespace

void BuildBlockRecord(BlockRecord& record, uint16_t mcb) {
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
    ClassifyBlock(record);
}

void StartBlockList() {
    ArenaAccess& arena = Arena();
    BlockRecord* head = NewBlockRecord();
    const FarPointer list = arena.GetListOfLists();
    const uint16_t first =
        arena.ReadWord(list.Segment, static_cast<uint16_t>(list.Offset - kListFirstMcb));
    BuildBlockRecord(*head, first);
    BlockListHead = head;
    BlockListLast = head;
}

void AppendNextBlock() {
    AppendRecordOf(NextMcb(*BlockListLast));
}

void BuildBlockList() {
    StartBlockList();
    WalkChain();
    const uint16_t u = FindUpperStart();
    if (u < 2) return;
    // With upper memory already linked, the walk above went on into the upper chain: the
    // separator then stands before the first block of it, and nothing is appended again.
    if (BlockRecord* upper = RecordOfMcb(u)) {
        if (upper->Prev != nullptr) upper->Prev->UpperFollows = true;
        return;
    }
    BlockListLast->UpperFollows = true;
    AppendRecordOf(u);
    WalkChain();
}

} // namespace corescan
