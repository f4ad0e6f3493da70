// One record per memory control block of the arena, kept in arena order.
#pragma once

#include <cstdint>

#include "common/counted_string.h"

namespace corescan {

using namespace common;

// A counted string with room for Width bytes; storing into it cuts the text to that width.
template <uint8_t Width> struct FieldText {
    uint8_t Length;
    char Text[Width];
};

template <uint8_t Width> void StoreField(FieldText<Width>& field, const CountedString& text) {
    field.Length = text.Length < Width ? text.Length : Width;
    for (uint8_t i = 0; i < field.Length; ++i)
        field.Text[i] = text.Text[i];
}

template <uint8_t Width> void LoadField(CountedString& text, const FieldText<Width>& field) {
    text.Length = 0;
    AppendBytes(text, field.Text, field.Length);
}

constexpr uint8_t kProgramNameWidth = 12;
constexpr uint8_t kCommandLineWidth = 26;
constexpr uint8_t kBlockTypeWidth = 4;

struct BlockRecord {
    uint16_t Segment;    // MCB segment + 1
    uint16_t Owner;      // 0 = free
    uint16_t Paragraphs; // header not included
    uint16_t Parent;     // shown in the parent column; 0 unless a program or batch block
    uint8_t Signature;   // as found: 'M', 'Z' or anything else
    BlockRecord* Next;
    BlockRecord* Prev;
    FieldText<kProgramNameWidth> ProgramName;
    FieldText<kCommandLineWidth> CommandLine;
    FieldText<kBlockTypeWidth> BlockType; // "Prog", "Env", "MEnv", "Bat", "data" or empty
    bool UpperFollows;                    // the upper-memory chain begins after this record
};

inline uint16_t McbSegmentOf(const BlockRecord& record) {
    return static_cast<uint16_t>(record.Segment - 1);
}

} // namespace corescan
