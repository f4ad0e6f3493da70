// ArenaAccess over an image of DOS memory and a record of the services' answers: what a snapshot
// holds, or what a test lays out. Writes change the image only.
#pragma once

#include <cstdint>

#include "corescan/arena_access.h"

namespace corescan {

// Linear addresses 0 up to FFFF:FFFF.
constexpr uint32_t kMaxImageBytes = 1114096;

// What the services answer on the machine the image was taken from.
struct MachineAnswers {
    FarPointer ListOfLists;
    uint16_t DosVersionAx; // AL major, AH minor
    uint16_t ConventionalKb;
    uint16_t OwnPsp;
    uint8_t UmbLink;
    bool HasUmbLinkMcb; // without it AX=5803h fails with error 1
    uint16_t UmbLinkMcb;
    bool HasXms; // an XMS driver answers INT 2Fh AX=4300h
    uint8_t XmsUmbAnswer;
    uint16_t XmsUmbSize;
    bool HasXmsUmbSegment;
    uint16_t XmsUmbSegment;
};

class ImageArena : public ArenaAccess {
  public:
    // The image is used in place, not copied: FREE and the link switch write into it.
    ImageArena(uint8_t* image, uint32_t length, const MachineAnswers& answers);

    uint8_t ReadByte(uint16_t segment, uint16_t offset) override;
    uint16_t ReadWord(uint16_t segment, uint16_t offset) override;
    void ReadBytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t* out) override;
    void WriteWord(uint16_t segment, uint16_t offset, uint16_t value) override;
    FarPointer GetListOfLists() override;
    uint8_t GetUmbLinkState() override;
    DosAnswer SetUmbLinkState(uint16_t link) override;
    uint16_t ConventionalTop() override;
    void XmsDetect() override;
    bool XmsPresent() override;
    uint8_t XmsRequestUmb(uint16_t paragraphs, uint16_t& segment, uint16_t& size) override;
    uint16_t GetDosVersion() override;
    DosAnswer ReleaseBlock(uint16_t segment) override;
    uint16_t OwnPsp() override;

  private:
    void WriteByte(uint16_t segment, uint16_t offset, uint8_t value);

    uint8_t* Image;
    uint32_t Length;
    MachineAnswers Answers;
    bool XmsFound;
};

} // namespace corescan
