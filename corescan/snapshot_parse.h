// Reads the text header of a DOS memory snapshot (version 1) from a byte buffer: the answers of
// the services, and where the memory image begins.
#pragma once

#include <cstdint>

#include "common/counted_string.h"
#include "corescan/image_arena.h"

namespace corescan {

using namespace common;

enum class SnapshotFault : uint8_t {
    None,
    BadFirstLine,
    NoEndOfHeader,
    NotKeyValue,
    RepeatedKey,
    BadValue,
    MissingKey,
    ImageTooLong,
};

struct SnapshotProblem {
    SnapshotFault Fault;
    uint32_t Line;     // 1-based header line, 0 when no line is to blame
    CountedString Key; // the key concerned, where there is one
};

struct SnapshotLayout {
    MachineAnswers Answers;
    uint32_t ImageOffset;
    uint32_t ImageLength;
};

// True when the bytes are a valid snapshot; otherwise the problem says what is wrong.
[[nodiscard]] bool ParseSnapshot(const uint8_t* bytes, uint32_t length, SnapshotLayout& layout,
                                 SnapshotProblem& problem);
// One line of text for the problem, without a line end.
void DescribeSnapshotProblem(const SnapshotProblem& problem, CountedString& text);

} // namespace corescan
