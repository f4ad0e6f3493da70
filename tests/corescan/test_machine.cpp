#include "test_machine.h"

#include "common/upcase.h"
#include "corescan/arena_access.h"
#include "corescan/tool_state.h"

RecordingArena::RecordingArena(const MemoryImageBuilder& memory)
    : ImageBytes{memory.Image()},
      ImageArena(bytes.data(), static_cast<uint32_t>(bytes.size()), memory.Answers()) {}

uint8_t RecordingArena::ReadByte(uint16_t segment, uint16_t offset) {
    const uint32_t at = static_cast<uint32_t>(segment) * 16u + offset;
    if (at >= fenceFrom && at < fenceTo) ++fenceReads;
    return ImageArena::ReadByte(segment, offset);
}

uint16_t RecordingArena::SetUmbLinkState(uint16_t link) {
    linkRequests.push_back(link);
    return ImageArena::SetUmbLinkState(link);
}

DosAnswer RecordingArena::ReleaseBlock(uint16_t segment) {
    releases.push_back(segment);
    return ImageArena::ReleaseBlock(segment);
}

uint8_t RecordingArena::XmsRequestUmb(uint16_t paragraphs, uint16_t& segment, uint16_t& size) {
    umbRequests.push_back(paragraphs);
    return ImageArena::XmsRequestUmb(paragraphs, segment, size);
}

corescan::BlockRecord* PoolRecordStore::Allocate() {
    if (records_.size() >= limit_) return nullptr;
    records_.push_back(std::make_unique<corescan::BlockRecord>());
    return records_.back().get();
}

TestMachine::TestMachine(const MemoryImageBuilder& memory)
    : arena_(std::make_unique<RecordingArena>(memory)) {
    InitUpcaseTable(); // as the start-up does
    corescan::UseArena(*arena_);
    corescan::UseRecordStore(store_);
    const uint16_t ax = memory.Answers().DosVersionAx;
    corescan::DosVersion = static_cast<uint16_t>((ax & 0xFF) << 8 | ax >> 8);
    corescan::BlockListHead = nullptr;
    corescan::BlockListLast = nullptr;
}

std::vector<corescan::BlockRecord*> TestMachine::BuildList() {
    arena_->XmsDetect();
    corescan::BuildBlockList();
    return ListRecords();
}

std::vector<corescan::BlockRecord*> ListRecords() {
    std::vector<corescan::BlockRecord*> list;
    for (corescan::BlockRecord* r = corescan::BlockListHead; r != nullptr; r = r->Next)
        list.push_back(r);
    return list;
}

std::string NameOf(const corescan::BlockRecord& r) {
    return std::string(r.ProgramName.Text, r.ProgramName.Length);
}
std::string TypeOf(const corescan::BlockRecord& r) {
    return std::string(r.BlockType.Text, r.BlockType.Length);
}
std::string CommandLineOf(const corescan::BlockRecord& r) {
    return std::string(r.CommandLine.Text, r.CommandLine.Length);
}
