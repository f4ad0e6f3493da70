#include "corescan/image_arena.h"

#include "corescan/dos_structures.h"

namespace corescan {

namespace {

uint32_t Linear(uint16_t segment, uint16_t offset) {
    return static_cast<uint32_t>(segment) * 16u + offset;
}

} // namespace

ImageArena::ImageArena(uint8_t* image, uint32_t length, const MachineAnswers& answers)
    : Image(image), Length(length > kMaxImageBytes ? kMaxImageBytes : length), Answers(answers),
      XmsFound(false) {}

uint8_t ImageArena::ReadByte(uint16_t segment, uint16_t offset) {
    // Memory beyond the image reads as unpopulated memory does.
    const uint32_t at = Linear(segment, offset);
    return at < Length ? Image[at] : 0xFF;
}

uint16_t ImageArena::ReadWord(uint16_t segment, uint16_t offset) {
    const uint8_t low = ReadByte(segment, offset);
    const uint8_t high = ReadByte(segment, static_cast<uint16_t>(offset + 1));
    return static_cast<uint16_t>(low | high << 8);
}

void ImageArena::ReadBytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t* out) {
    for (uint16_t i = 0; i < count; ++i)
        out[i] = ReadByte(segment, static_cast<uint16_t>(offset + i));
}

void ImageArena::WriteByte(uint16_t segment, uint16_t offset, uint8_t value) {
    // A write to unpopulated memory is lost, as on the machine.
    const uint32_t at = Linear(segment, offset);
    if (at < Length) Image[at] = value;
}

void ImageArena::WriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
    WriteByte(segment, offset, static_cast<uint8_t>(value & 0xFF));
    WriteByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

FarPointer ImageArena::GetListOfLists() {
    return Answers.ListOfLists;
}

uint8_t ImageArena::GetUmbLinkState() {
    return Answers.UmbLink;
}

DosAnswer ImageArena::SetUmbLinkState(uint16_t link) {
    if (!Answers.HasUmbLinkMcb) return FailedWith(1);
    // DOS links upper memory by turning the last conventional MCB from 'Z' into 'M'.
    WriteByte(Answers.UmbLinkMcb, kMcbSignature, link != 0 ? kMcbMiddle : kMcbLast);
    Answers.UmbLink = link != 0 ? 1 : 0;
    return kDone;
}

uint16_t ImageArena::ConventionalTop() {
    return static_cast<uint16_t>(Answers.ConventionalKb << 6);
}

void ImageArena::XmsDetect() {
    // XMS detection is not tried before DOS 3.
    XmsFound = (Answers.DosVersionAx & 0xFF) >= 3 && Answers.HasXms;
}

bool ImageArena::XmsPresent() {
    return XmsFound;
}

uint8_t ImageArena::XmsRequestUmb(uint16_t, uint16_t& segment, uint16_t& size) {
    size = Answers.XmsUmbSize;
    if (Answers.XmsUmbAnswer != 0) return Answers.XmsUmbAnswer;
    segment = Answers.HasXmsUmbSegment ? Answers.XmsUmbSegment : 0;
    return 0;
}

uint16_t ImageArena::GetDosVersion() {
    return Answers.DosVersionAx;
}

DosAnswer ImageArena::ReleaseBlock(uint16_t segment) {
    const uint16_t mcb = static_cast<uint16_t>(segment - 1);
    const uint8_t signature = ReadByte(mcb, kMcbSignature);
    if (signature != kMcbMiddle && signature != kMcbLast)
        return DosAnswer{true, kInvalidMemoryBlock};
    WriteWord(mcb, kMcbOwner, 0);
    return DosAnswer{false, 0};
}

uint16_t ImageArena::OwnPsp() {
    return Answers.OwnPsp;
}

} // namespace corescan
