#include "test_machine.h"

#include "common/upcase.h"
#include "corescan/arena_access.h"

using namespace common;

RecordingArena::RecordingArena(const MemoryImageBuilder& memory)
    : ImageBytes{memory.Image()},
      ImageArena(bytes.data(), static_cast<uint32_t>(bytes.size()), memory.Answers()) {}

uint8_t RecordingArena::ReadByte(uint16_t segment, uint16_t offset) {
    const uint32_t at = static_cast<uint32_t>(segment) * 16u + offset;
    if (at >= fenceFrom && at < fenceTo) ++fenceReads;
    return ImageArena::ReadByte(segment, offset);
}

DosAnswer RecordingArena::SetUmbLinkState(uint16_t link) {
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
    dosVersion_ = DosVersionOf(memory.Answers());
}

std::vector<corescan::BlockRecord*> TestMachine::BuildList() {
    arena_->XmsDetect();
    corescan::BuildBlockList(list_, dosVersion_);
    return ListRecords(list_);
}

uint16_t DosVersionOf(const corescan::MachineAnswers& answers) {
    const uint16_t ax = answers.DosVersionAx;
    return static_cast<uint16_t>((ax & 0xFF) << 8 | ax >> 8);
}

std::vector<corescan::BlockRecord*> ListRecords(const corescan::BlockList& list) {
    std::vector<corescan::BlockRecord*> records;
    for (corescan::BlockRecord* r = list.Head; r != nullptr; r = r->Next)
        records.push_back(r);
    return records;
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
