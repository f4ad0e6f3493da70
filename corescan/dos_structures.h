// Offsets and marks of the DOS structures the memory tool reads, as DOS lays them out.
#pragma once

#include <cstdint>

namespace corescan {

// Memory control block: the paragraph in front of every block of the arena.
constexpr uint16_t kMcbSignature = 0x00;
constexpr uint16_t kMcbOwner = 0x01;
constexpr uint16_t kMcbSize = 0x03;
constexpr uint16_t kMcbName = 0x08;
constexpr uint16_t kMcbNameLength = 8;
constexpr uint8_t kMcbMiddle = 'M';
constexpr uint8_t kMcbLast = 'Z';

// Program segment prefix.
constexpr uint16_t kPspInt20 = 0x00;
constexpr uint16_t kPspParent = 0x16;
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint16_t kPspTailLength = 0x80;
constexpr uint16_t kPspTail = 0x81;
constexpr uint16_t kInt20Word = 0x20CD; // the bytes CDh 20h
constexpr uint8_t kPspTailMax = 127;

// Batch context block of the command shell.
constexpr uint16_t kBatchMark = 0x00;
constexpr uint16_t kBatchParent = 0x02;
constexpr uint16_t kBatchPath = 0x1F;
constexpr uint16_t kBatchTextLength = 128;

// Device driver header.
constexpr uint16_t kDeviceNext = 0x00;
constexpr uint16_t kDeviceAttribute = 0x04;
constexpr uint16_t kDeviceName = 0x0A;
constexpr uint16_t kDeviceNameLength = 8;
constexpr uint16_t kCharacterDevice = 0x8000;
constexpr uint16_t kDeviceChainEnd = 0xFFFF;

// List of Lists: the first MCB's segment stands just before it, the NUL device inside it.
constexpr uint16_t kListFirstMcb = 2; // subtracted
constexpr uint16_t kListNulDevice = 0x22;

// BIOS data area: the number of text rows minus one.
constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kBiosRowCount = 0x84;

// The walk through the DOS link takes the first MCB above this as the start of upper memory.
constexpr uint16_t kLastConventionalMcb = 0x9FFF;

// XMS function 10h errors that show a driver which manages upper memory.
constexpr uint8_t kXmsSmallerUmbOnly = 0xB0;
constexpr uint8_t kXmsNoUmb = 0xB1;

} // namespace corescan
