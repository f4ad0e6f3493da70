#include "linetidy/text_stream.h"

#include "common/message.h"
#include "common/runtime_error.h"
#include "common/standard_output.h"
#include "linetidy/change_scan.h"
#include "linetidy/temp_file.h"
#include "platform/dos_requests.h"

namespace linetidy {

using namespace common;

namespace {

// Binds s to the handle an open or create answered, or closes it where it failed.
DosAnswer Bind(TextStream& s, DosAnswer a, StreamMode mode) {
    if (a.Failed()) {
        s.Mode = StreamMode::Closed;
        return a;
    }
    s.Handle = a.Value();
    s.Mode = mode;
    return kDone;
}

} // namespace

DosAnswer OpenInput(TextStream& s, const CountedString& name) {
    s.FillCount = 0;
    s.ReadIndex = 0;
    s.Ended = false;
    s.Base = 0;
    s.Kept = 0;
    s.Follower = nullptr;
    s.TailLength = 0;
    s.Scan = nullptr;
    if (name.Length == 0) {
        s.Handle = kStandardInput;
        s.Mode = StreamMode::Input;
        return kDone;
    }
    const ZText z(name);
    return Bind(s, DosOpen(z, kOpenRead), StreamMode::Input);
}

DosAnswer CreateOutput(TextStream& s, const CountedString& name) {
    s.FillCount = 0;
    s.ReadIndex = 0;
    if (name.Length == 0) {
        // Standard output is used as it stands; from now on it carries the converted text.
        ReleaseStandardOutput();
        s.Handle = kStandardOutput;
        s.Mode = StreamMode::Output;
        return kDone;
    }
    const ZText z(name);
    return Bind(s, DosCreate(z, 0), StreamMode::Output);
}

DosAnswer CreateNewOutput(TextStream& s, const CountedString& name) {
    s.FillCount = 0;
    s.ReadIndex = 0;
    const ZText z(name);
    uint16_t taken = 0;
    DosAnswer a = DosLfnOpenCreate(z, kOpenWrite, 0, kLfnCreateMissing, taken);
    if (a.Is(kLfnNotOffered)) a = DosCreateNew(z, 0);
    if (!a.Failed()) DosHoldNewFile(a.Value(), z);
    return Bind(s, a, StreamMode::Output);
}

DosAnswer CreateUnnamedOutput(TextStream& s, const CountedString& beside) {
    s.FillCount = 0;
    s.ReadIndex = 0;
    const ZText z(beside);
    const DosAnswer a = DosCreateUnnamed(z);
    if (!a.Failed()) DosHoldNewFile(a.Value(), nullptr);
    return Bind(s, a, StreamMode::Output);
}

void KeepOutput() {
    DosReleaseNewFile();
}

namespace {

// Before a compared input moves on, its output is compared with what the block holds, and the
// block's end is kept for what the output still owes of it.
void BeforeRefill(TextStream& s) {
    if (s.Follower->Mode == StreamMode::Comparing) FlushOutput(*s.Follower);
    const StreamCount keep = s.Kept < kStreamTailSize ? s.Kept : kStreamTailSize;
    for (StreamCount i = 0; i < keep; ++i)
        s.Tail[i] = s.Buffer[s.Kept - keep + i];
    s.TailLength = keep;
}

} // namespace

bool FillInput(TextStream& s) {
    if (s.Follower != nullptr && !s.Ended && s.Kept != 0) {
        // Read on below: the read must not lose what the comparison still needs.
        BeforeRefill(s);
    }
    s.ReadIndex = 0;
    s.FillCount = 0;
    // After the end a file answers nothing more, and a terminal would wait for another end.
    if (s.Ended) return false;
    const StreamAnswer a = StreamRead(s.Handle, s.Buffer, kStreamBufferSize);
    if (a.Carry) RunTimeError(static_cast<uint16_t>(a.Count), kSiteRead);
    s.FillCount = a.Count;
    s.Ended = a.Count == 0;
    if (a.Count == 0) return false;
    if (s.Scan != nullptr) ScanBytes(*s.Scan, s.Buffer, a.Count);
    s.Base += s.Kept;
    s.Kept = a.Count;
    return true;
}

namespace {

bool SameBytes(const uint8_t* a, const uint8_t* b, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Whether the bytes equal the twin's at the same offset: from the twin's buffer where it still
// holds them (a small file is all there), else read from its file.
bool SameAsTwin(const DeferredOutput& d, const uint8_t* bytes, StreamCount count) {
    const TextStream& in = *d.Twin;
    const uint32_t at = d.Matched;
    const uint32_t from = in.Base - in.TailLength;
    if (at >= from && at + count <= in.Base + in.Kept) {
        // The part before the block lies in its kept tail, the rest in the block.
        const uint32_t inTail = at < in.Base ? in.Base - at : 0;
        const uint32_t first = inTail < count ? inTail : count;
        // Each part is addressed only where it holds bytes: neither pointer leaves its buffer.
        if (first != 0 && !SameBytes(in.Tail + (at - from), bytes, first)) return false;
        return first == count ||
               SameBytes(in.Buffer + (at + first - in.Base), bytes + first, count - first);
    }
    // Beyond the end of what was read: the text is longer than its input.
    if (at + count > in.Base + in.Kept && in.Ended) return false;
    const DosAnswer a = DosCompareFile(in.Handle, at, bytes, count);
    return !a.Failed() && a.Value() == 1;
}

// The first difference: the file is created now and given the bytes found equal, after which
// the stream writes as any output (the waiting bytes stay waiting).
void Diverge(TextStream& s) {
    DeferredOutput& d = *s.Deferred;
    const StreamCount waiting = s.ReadIndex;
    if (d.CheckOnly) {
        s.Mode = StreamMode::Discarding;
        s.ReadIndex = 0;
        return;
    }
    d.Error = CreateTempBeside(s, *d.Target, *d.TempPath).Error();
    if (d.Error != 0) {
        s.Mode = StreamMode::Discarding;
        s.ReadIndex = 0;
        return;
    }
    s.ReadIndex = waiting;
    if (d.Matched == 0) return;
    const DosAnswer a = DosCopyFromFile(d.Twin->Handle, 0, d.Matched, s.Handle);
    if (a.Failed()) RunTimeError(a.Error(), kSiteWrite);
}

} // namespace

void DeferOutput(TextStream& s, DeferredOutput& d) {
    d.Twin->Follower = &s;
    d.Matched = 0;
    d.Error = 0;
    s.Deferred = &d;
    s.Mode = StreamMode::Comparing;
    s.FillCount = 0;
    s.ReadIndex = 0;
}

bool FinishComparing(TextStream& s) {
    FlushOutput(s);
    if (s.Mode != StreamMode::Comparing) return false;
    const TextStream& in = *s.Deferred->Twin;
    // The input read to its end and no byte more or less: a ^Z before the end was not read.
    if (in.Ended && s.Deferred->Matched == in.Base + in.Kept) return true;
    Diverge(s);
    return false;
}

void FlushOutput(TextStream& s) {
    if (s.ReadIndex == 0) return;
    if (s.Mode == StreamMode::Comparing) {
        if (SameAsTwin(*s.Deferred, s.Buffer, s.ReadIndex)) {
            s.Deferred->Matched += s.ReadIndex;
            s.ReadIndex = 0;
            return;
        }
        Diverge(s);
    }
    if (s.Mode == StreamMode::Discarding) {
        s.ReadIndex = 0;
        return;
    }
    const StreamCount count = s.ReadIndex;
    s.ReadIndex = 0;
    const StreamAnswer a = StreamWrite(s.Handle, s.Buffer, count);
    if (a.Carry) RunTimeError(static_cast<uint16_t>(a.Count), kSiteWrite);
    if (a.Count != count) RunTimeError(kDiskWriteError, kSiteWrite);
}

void FlushFullOutput(TextStream& s) {
    if (kStreamOutputSlack == 0) {
        FlushOutput(s);
        return;
    }
    const StreamCount rest = s.ReadIndex % kStreamBufferSize;
    const StreamCount whole = s.ReadIndex - rest;
    if (rest == 0 || whole == 0) {
        FlushOutput(s);
        return;
    }
    s.ReadIndex = whole;
    FlushOutput(s);
    // The rest lies beyond its new place: the two do not overlap.
    __builtin_memcpy(s.Buffer, s.Buffer + whole, rest);
    s.ReadIndex = rest;
}

DosAnswer CreateTempBeside(TextStream& s, const CountedString& target, CountedString& path) {
    path.Length = 0;
    const DosAnswer unnamed = CreateUnnamedOutput(s, target);
    if (!unnamed.Is(kLfnNotOffered)) return unnamed;
    for (uint16_t n = 0; n < kTempNames; ++n) {
        if (!TempCandidate(target, n, path)) return FailedWith(kPathNotFound);
        const DosAnswer a = CreateNewOutput(s, path);
        if (!a.Is(kFileExists)) return a;
    }
    return FailedWith(kFileExists);
}

DosAnswer NameTempBeside(uint16_t handle, const CountedString& target, CountedString& path) {
    for (uint16_t n = 0; n < kTempNames; ++n) {
        if (!TempCandidate(target, n, path)) return FailedWith(kPathNotFound);
        const ZText z(path);
        const DosAnswer a = DosNameUnnamed(handle, z, true);
        if (!a.Is(kFileExists)) return a;
    }
    return FailedWith(kFileExists);
}

void CloseOutput(TextStream& s) {
    s.Mode = StreamMode::Closed;
    const DosAnswer a = DosClose(s.Handle);
    if (a.Failed()) RunTimeError(a.Error(), kSiteClose);
}

void CloseInput(TextStream& s) {
    // Standard input and the other inherited handles stay open.
    if (s.Handle > kStandardPrinter) {
        const DosAnswer a = DosClose(s.Handle);
        if (a.Failed()) RunTimeError(a.Error(), kSiteClose);
    }
    s.Mode = StreamMode::Closed;
}

} // namespace linetidy
