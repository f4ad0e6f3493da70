#include "memory_image_builder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "corescan/dos_structures.h"

namespace {

uint32_t Linear(uint16_t segment, uint16_t offset) {
    return static_cast<uint32_t>(segment) * 16u + offset;
}

std::string Hex4(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

// A fixture that cannot be built is a fault of the test itself.
[[noreturn]] void Fatal(const std::string& why) {
    std::fprintf(stderr, "memory image builder: %s\n", why.c_str());
    std::abort();
}

constexpr uint16_t kListSegment = 0x0116;
constexpr uint16_t kListOffset = 0x0026;

} // namespace

std::string McbNameOf(const std::string& path) {
    std::string name = path.substr(
        path.find_last_of(":\\") == std::string::npos ? 0 : path.find_last_of(":\\") + 1);
    name = name.substr(0, name.find('.'));
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return name.substr(0, 8);
}

MemoryImageBuilder::MemoryImageBuilder()
    : answers_{}, lastDeviceSegment_(kListSegment),
      lastDeviceOffset_(kListOffset + corescan::kListNulDevice) {
    answers_.ListOfLists = {kListSegment, kListOffset};
    SetDosVersion(6, 22);
    answers_.ConventionalKb = 640;
    answers_.OwnPsp = 0;
    // The NUL device ends the chain until devices are added.
    PokeWord(kListSegment, lastDeviceOffset_ + corescan::kDeviceNext, 0xFFFF);
    PokeWord(kListSegment, lastDeviceOffset_ + 2, 0xFFFF);
    PokeWord(kListSegment, lastDeviceOffset_ + corescan::kDeviceAttribute, 0x8004);
    PokeBytes(kListSegment, lastDeviceOffset_ + corescan::kDeviceName, "NUL     ");
    SetBiosRows(24);
}

void MemoryImageBuilder::GrowTo(uint32_t bytes) {
    if (bytes > corescan::kMaxImageBytes) Fatal("the image would reach beyond FFFF:FFFF");
    if (image_.size() < bytes) image_.resize(bytes, 0);
}

void MemoryImageBuilder::PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    const uint32_t at = Linear(segment, offset);
    GrowTo(at + 1);
    image_[at] = value;
}

void MemoryImageBuilder::PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    PokeByte(segment, offset, static_cast<uint8_t>(value & 0xFF));
    PokeByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void MemoryImageBuilder::PokeBytes(uint16_t segment, uint16_t offset, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        PokeByte(segment, static_cast<uint16_t>(offset + i), static_cast<uint8_t>(bytes[i]));
}

uint16_t MemoryImageBuilder::PeekWord(uint16_t segment, uint16_t offset) const {
    auto byte = [&](uint32_t at) -> uint16_t { return at < image_.size() ? image_[at] : 0xFF; };
    const uint32_t at = Linear(segment, offset);
    return static_cast<uint16_t>(byte(at) | byte(at + 1) << 8);
}

void MemoryImageBuilder::SetDosVersion(uint8_t major, uint8_t minor) {
    answers_.DosVersionAx = static_cast<uint16_t>(minor << 8 | major);
}

void MemoryImageBuilder::SetUmbLinkMcb(uint16_t mcb) {
    answers_.HasUmbLinkMcb = true;
    answers_.UmbLinkMcb = mcb;
}

void MemoryImageBuilder::SetXms(uint8_t answer, uint16_t size, uint16_t segment) {
    answers_.HasXms = true;
    answers_.XmsUmbAnswer = answer;
    answers_.XmsUmbSize = size;
    answers_.HasXmsUmbSegment = answer == 0;
    answers_.XmsUmbSegment = segment;
}

void MemoryImageBuilder::SetBiosRows(uint8_t rowsMinusOne) {
    PokeByte(corescan::kBiosDataSegment, corescan::kBiosRowCount, rowsMinusOne);
}

void MemoryImageBuilder::SetFirstMcb(uint16_t mcb) {
    PokeWord(answers_.ListOfLists.Segment,
             static_cast<uint16_t>(answers_.ListOfLists.Offset - corescan::kListFirstMcb), mcb);
}

uint16_t MemoryImageBuilder::FirstMcb() const {
    return PeekWord(answers_.ListOfLists.Segment,
                    static_cast<uint16_t>(answers_.ListOfLists.Offset - corescan::kListFirstMcb));
}

void MemoryImageBuilder::WriteMcb(uint16_t mcb, uint8_t signature, uint16_t owner,
                                  uint16_t paragraphs, const std::string& name) {
    PokeByte(mcb, corescan::kMcbSignature, signature);
    PokeWord(mcb, corescan::kMcbOwner, owner);
    PokeWord(mcb, corescan::kMcbSize, paragraphs);
    std::string field = name.substr(0, 8);
    if (field.size() < 8) field.resize(8, '\0');
    PokeBytes(mcb, corescan::kMcbName, field);
}

void MemoryImageBuilder::WritePsp(uint16_t psp, uint16_t parent, uint16_t environment,
                                  const std::string& tail) {
    PokeWord(psp, corescan::kPspInt20, corescan::kInt20Word);
    PokeWord(psp, corescan::kPspParent, parent);
    PokeWord(psp, corescan::kPspEnvironment, environment);
    PokeByte(psp, corescan::kPspTailLength, static_cast<uint8_t>(tail.size()));
    PokeBytes(psp, corescan::kPspTail, tail + "\r");
}

void MemoryImageBuilder::WriteEnvironment(uint16_t segment,
                                          const std::vector<std::string>& variables,
                                          const std::string& programPath, bool withPath) {
    std::string bytes;
    for (const std::string& v : variables)
        bytes += v + '\0';
    bytes += '\0';
    if (withPath) bytes += std::string("\x01\x00", 2) + programPath + '\0';
    PokeBytes(segment, 0, bytes);
}

void MemoryImageBuilder::WriteBatchContext(uint16_t segment, uint16_t parent,
                                           const std::string& path, const std::string& parameters) {
    PokeByte(segment, corescan::kBatchMark, 0);
    PokeWord(segment, corescan::kBatchParent, parent);
    PokeBytes(segment, corescan::kBatchPath, path + '\0' + parameters + '\0');
}

void MemoryImageBuilder::AddDevice(uint16_t segment, uint16_t offset, uint16_t attribute,
                                   const std::string& name) {
    std::string field = name.substr(0, 8);
    field.resize(8, ' ');
    PokeWord(segment, offset + corescan::kDeviceNext, 0xFFFF);
    PokeWord(segment, offset + 2, 0xFFFF);
    PokeWord(segment, offset + corescan::kDeviceAttribute, attribute);
    PokeBytes(segment, offset + corescan::kDeviceName, field);
    PokeWord(lastDeviceSegment_, lastDeviceOffset_ + corescan::kDeviceNext, offset);
    PokeWord(lastDeviceSegment_, lastDeviceOffset_ + 2, segment);
    lastDeviceSegment_ = segment;
    lastDeviceOffset_ = offset;
}

std::string MemoryImageBuilder::SnapshotHeader() const {
    const corescan::MachineAnswers& a = answers_;
    std::string h = "DOS-MEMORY-SNAPSHOT 1\n";
    h += "list-of-lists=" + Hex4(a.ListOfLists.Segment) + ":" + Hex4(a.ListOfLists.Offset) + "\n";
    char version[16];
    std::snprintf(version, sizeof version, "%u.%02u", a.DosVersionAx & 0xFF, a.DosVersionAx >> 8);
    h += std::string("dos-version=") + version + "\n";
    h += "conventional-kb=" + std::to_string(a.ConventionalKb) + "\n";
    h += "own-psp=" + Hex4(a.OwnPsp) + "\n";
    h += "umb-link=" + std::to_string(a.UmbLink) + "\n";
    if (a.HasUmbLinkMcb) h += "umb-link-mcb=" + Hex4(a.UmbLinkMcb) + "\n";
    if (a.HasXms) {
        char answer[4];
        std::snprintf(answer, sizeof answer, "%02X", a.XmsUmbAnswer);
        h += std::string("xms-umb=") + answer + "\n";
        h += "xms-umb-size=" + Hex4(a.XmsUmbSize) + "\n";
        if (a.HasXmsUmbSegment) h += "xms-umb-segment=" + Hex4(a.XmsUmbSegment) + "\n";
    }
    h += "os=" + os_ + "\n";
    return h + "\n";
}

std::string MemoryImageBuilder::SnapshotBytes() const {
    return SnapshotHeader() + std::string(image_.begin(), image_.end());
}

void MemoryImageBuilder::WriteSnapshot(const std::string& path) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = SnapshotBytes();
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) Fatal("cannot write " + path);
}

ChainBuilder::ChainBuilder(MemoryImageBuilder& memory, uint16_t firstMcb)
    : memory_(memory), next_(firstMcb), last_(firstMcb), any_(false) {}

uint16_t ChainBuilder::Block(uint16_t owner, uint16_t paragraphs, const std::string& name) {
    const uint16_t mcb = next_;
    memory_.WriteMcb(mcb, corescan::kMcbMiddle, owner, paragraphs, name);
    last_ = mcb;
    any_ = true;
    next_ = static_cast<uint16_t>(mcb + 1 + paragraphs);
    return static_cast<uint16_t>(mcb + 1);
}

uint16_t ChainBuilder::AddProgram(const Program& p, uint16_t* environment) {
    const uint16_t env = p.withEnvironment ? NextSegment() : 0;
    const uint16_t psp = static_cast<uint16_t>(
        p.withEnvironment ? NextSegment() + p.environmentParagraphs + 1 : NextSegment());
    if (p.withEnvironment) {
        Block(psp, p.environmentParagraphs);
        memory_.WriteEnvironment(env, p.variables, p.path, p.withPath);
    }
    Block(psp, p.programParagraphs, McbNameOf(p.path));
    memory_.WritePsp(psp, p.parent, env, p.tail);
    if (environment != nullptr) *environment = env;
    return psp;
}

uint16_t ChainBuilder::AddShell(uint16_t programParagraphs, uint16_t environmentParagraphs,
                                uint16_t* environment) {
    const uint16_t psp = NextSegment();
    Block(psp, programParagraphs, "COMMAND");
    const uint16_t env = Block(psp, environmentParagraphs);
    memory_.WritePsp(psp, psp, env, "");
    memory_.WriteEnvironment(env, {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS", "PROMPT=$P$G"}, "",
                             false);
    if (environment != nullptr) *environment = env;
    return psp;
}

uint16_t ChainBuilder::AddBatch(uint16_t shell, uint16_t parent, const std::string& path,
                                const std::string& parameters, uint16_t paragraphs) {
    const uint16_t segment = Block(shell, paragraphs);
    memory_.WriteBatchContext(segment, parent, path, parameters);
    return segment;
}

void ChainBuilder::End() {
    if (any_) memory_.PokeByte(last_, corescan::kMcbSignature, corescan::kMcbLast);
}

uint16_t ChainBuilder::EndWithFreeUpTo(uint16_t top) {
    const uint16_t segment = FreeBlock(static_cast<uint16_t>(top - next_ - 1));
    End();
    return segment;
}

void ChainBuilder::ReachUpTo(uint16_t top) {
    memory_.PokeWord(last_, corescan::kMcbSize, static_cast<uint16_t>(top - last_ - 1));
    next_ = top;
}
