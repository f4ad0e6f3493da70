#include "linetidy/text_stream.h"

#include "common/message.h"
#include "common/runtime_error.h"
#include "common/standard_output.h"
#include "platform/dos.h"

namespace {

// Binds s to the handle an open or create answered, or closes it: answers the error code.
uint16_t Bind(TextStream& s, DosAnswer a, StreamMode mode) {
    if (a.Failed()) {
        s.Mode = StreamMode::Closed;
        return a.Error();
    }
    s.Handle = a.Value();
    s.Mode = mode;
    return 0;
}

} // namespace

uint16_t OpenInput(TextStream& s, const CountedString& name) {
    s.FillCount = 0;
    s.ReadIndex = 0;
    s.Ended = false;
    if (name.Length == 0) {
        s.Handle = kStandardInput;
        s.Mode = StreamMode::Input;
        return 0;
    }
    char z[256];
    ToZ(name, z);
    return Bind(s, DosOpen(z, kOpenRead), StreamMode::Input);
}

uint16_t CreateOutput(TextStream& s, const CountedString& name) {
    s.FillCount = 0;
    s.ReadIndex = 0;
    if (name.Length == 0) {
        // Standard output is used as it stands; from now on it carries the converted text.
        ReleaseStandardOutput();
        s.Handle = kStandardOutput;
        s.Mode = StreamMode::Output;
        return 0;
    }
    char z[256];
    ToZ(name, z);
    return Bind(s, DosCreate(z, 0), StreamMode::Output);
}

uint16_t CreateNewOutput(TextStream& s, const CountedString& name) {
    s.FillCount = 0;
    s.ReadIndex = 0;
    char z[256];
    ToZ(name, z);
    uint16_t taken = 0;
    DosAnswer a = DosLfnOpenCreate(z, kOpenWrite, 0, kLfnCreateMissing, taken);
    if (a.Is(kLfnNotOffered)) a = DosCreateNew(z, 0);
    if (!a.Failed()) DosHoldNewFile(a.Value(), z);
    return Bind(s, a, StreamMode::Output);
}

uint16_t CreateUnnamedOutput(TextStream& s, const CountedString& beside) {
    s.FillCount = 0;
    s.ReadIndex = 0;
    char z[256];
    ToZ(beside, z);
    const DosAnswer a = DosCreateUnnamed(z);
    if (!a.Failed()) DosHoldNewFile(a.Value(), nullptr);
    return Bind(s, a, StreamMode::Output);
}

void KeepOutput() {
    DosReleaseNewFile();
}

bool FillInput(TextStream& s) {
    s.ReadIndex = 0;
    s.FillCount = 0;
    // After the end a file answers nothing more, and a terminal would wait for another end.
    if (s.Ended) return false;
    const StreamAnswer a = StreamRead(s.Handle, s.Buffer, kStreamBufferSize);
    if (a.Carry) RunTimeError(static_cast<uint16_t>(a.Count), kSiteRead);
    s.FillCount = a.Count;
    s.Ended = a.Count == 0;
    return a.Count != 0;
}

void FlushOutput(TextStream& s) {
    if (s.ReadIndex == 0) return;
    const StreamCount count = s.ReadIndex;
    s.ReadIndex = 0;
    const StreamAnswer a = StreamWrite(s.Handle, s.Buffer, count);
    if (a.Carry) RunTimeError(static_cast<uint16_t>(a.Count), kSiteWrite);
    if (a.Count != count) RunTimeError(kDiskWriteError, kSiteWrite);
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
