// ArenaAccess over the machine the program runs on: real memory and the DOS, BIOS and XMS
// services themselves.
#pragma once

#include "corescan/arena_access.h"

class LiveArena : public corescan::ArenaAccess {
  public:
    uint8_t ReadByte(uint16_t segment, uint16_t offset) override;
    uint16_t ReadWord(uint16_t segment, uint16_t offset) override;
    void ReadBytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t* out) override;
    void WriteWord(uint16_t segment, uint16_t offset, uint16_t value) override;
    corescan::FarPointer GetListOfLists() override;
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
    uint32_t XmsEntry = 0; // segment in the high word; 0 without a driver
};
