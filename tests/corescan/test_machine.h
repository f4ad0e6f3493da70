// A machine for the memory tool's logic in tests: an image arena over a built image that also
// records what the logic asked of the services, and a record store that can run out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "corescan/block_list.h"
#include "corescan/image_arena.h"
#include "corescan/record_store.h"
#include "memory_image_builder.h"

using namespace common;

struct ImageBytes {
    std::vector<uint8_t> bytes;
};

class RecordingArena : private ImageBytes, public corescan::ImageArena {
  public:
    explicit RecordingArena(const MemoryImageBuilder& memory);

    uint8_t ReadByte(uint16_t segment, uint16_t offset) override;
    DosAnswer SetUmbLinkState(uint16_t link) override;
    DosAnswer ReleaseBlock(uint16_t segment) override;
    uint8_t XmsRequestUmb(uint16_t paragraphs, uint16_t& segment, uint16_t& size) override;

    std::vector<uint16_t> linkRequests;
    std::vector<uint16_t> releases;
    std::vector<uint16_t> umbRequests;
    // Reads of linear addresses in [fenceFrom, fenceTo) are counted: memory a routine must not
    // touch.
    uint32_t fenceFrom = 0;
    uint32_t fenceTo = 0;
    uint32_t fenceReads = 0;
    const std::vector<uint8_t>& Image() const { return bytes; }
};

class PoolRecordStore : public corescan::RecordStore {
  public:
    explicit PoolRecordStore(size_t limit = 1u << 20) : limit_(limit) {}
    corescan::BlockRecord* Allocate() override;
    size_t Allocated() const { return records_.size(); }

  private:
    size_t limit_;
    std::vector<std::unique_ptr<corescan::BlockRecord>> records_;
};

// Installs the arena and the store as the tool's machine and takes the DOS version from the
// image's answer, as the start-up does where OS is not DRDOS.
class TestMachine {
  public:
    explicit TestMachine(const MemoryImageBuilder& memory);
    RecordingArena& arena() { return *arena_; }
    PoolRecordStore& store() { return store_; }
    uint16_t dosVersion() const { return dosVersion_; }
    // The list of the last BuildList; empty before it.
    const corescan::BlockList& list() const { return list_; }
    // Builds the block list and returns its records in order.
    std::vector<corescan::BlockRecord*> BuildList();

  private:
    std::unique_ptr<RecordingArena> arena_;
    PoolRecordStore store_;
    uint16_t dosVersion_;
    corescan::BlockList list_{};
};

// The version as the tool keeps it (major × 256 + minor) from INT 21h AH=30h's AX.
uint16_t DosVersionOf(const corescan::MachineAnswers& answers);
std::vector<corescan::BlockRecord*> ListRecords(const corescan::BlockList& list);
std::string NameOf(const corescan::BlockRecord& r);
std::string TypeOf(const corescan::BlockRecord& r);
std::string CommandLineOf(const corescan::BlockRecord& r);
