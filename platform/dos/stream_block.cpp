// The converter's block reads on DOS, bounded by the length of the file they read.
#include "platform/stream_block.h"

#include "platform/dos/file_marks.h"

namespace {

constexpr uint16_t kNoHandle = 0xFFFF;
constexpr uint32_t kNoBound = 0xFFFFFFFF; // a device: read until it answers nothing

// The converter reads one input at a time: the handle it reads and what is left of its file.
uint16_t MeasuredHandle = kNoHandle;
uint32_t BytesLeft;

// What is left of the file behind handle from its current position; kNoBound for a device or
// a handle that cannot be measured.
uint32_t Remaining(uint16_t handle) {
    uint16_t info = 0;
    FileMarks marks;
    if (DosDeviceInfo(handle, info).Failed() || (info & kDeviceInfoIsDevice) != 0 ||
        !MarksOf(handle, marks))
        return kNoBound;
    return marks.Size > marks.Position ? marks.Size - marks.Position : 0;
}

} // namespace

StreamAnswer StreamRead(uint16_t handle, void* buffer, StreamCount count) {
    if (handle != MeasuredHandle) {
        MeasuredHandle = handle;
        BytesLeft = Remaining(handle);
    }
    if (count > BytesLeft) count = static_cast<StreamCount>(BytesLeft);
    if (count == 0) return {false, 0};
    const DosAnswer a = DosRead(handle, buffer, count);
    if (!a.Carry && BytesLeft != kNoBound) BytesLeft -= a.Ax;
    return {a.Carry, a.Ax};
}

void ForgetStreamLength(uint16_t handle) {
    if (handle == MeasuredHandle) MeasuredHandle = kNoHandle;
}
