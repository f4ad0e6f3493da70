#include "common/message.h"

#include "common/console.h"
#include "common/runtime_error.h"
#include "common/string_routines.h"
#include "platform/dos.h"

namespace {

constexpr uint16_t kBufferSize = 2048;
char Buffer[kBufferSize];
uint16_t Held;
bool Checked;
bool Console;
bool Released;

void Drain() {
    if (Held == 0) return;
    const uint16_t count = Held;
    Held = 0;
    const DosAnswer a = DosWrite(1, Buffer, count);
    if (a.Carry) RunTimeError(a.Ax, kSiteMessage);
    if (a.Ax != count) RunTimeError(101, kSiteMessage);
}

void Put(const char* bytes, uint16_t count) {
    if (Released) return;
    if (!Checked) {
        Console = IsConsoleHandle(1);
        Checked = true;
    }
    for (uint16_t i = 0; i < count; ++i) {
        if (Held == kBufferSize) Drain();
        Buffer[Held++] = bytes[i];
    }
    if (Console) Drain();
}

} // namespace

void WriteText(const char* text) {
    Put(text, TextLength(text));
}
void WriteString(const CountedString& s) {
    Put(s.Text, s.Length);
}
void WriteChar(char c) {
    Put(&c, 1);
}

void WriteDecimal(int32_t value) {
    CountedString text;
    text.Length = 0;
    if (value < 0) Append(text, '-');
    AppendDecimal(text,
                  value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value));
    WriteString(text);
}

void WriteLineEnd() {
    Put("\r\n", 2);
}

void WriteLine(const char* text) {
    WriteText(text);
    WriteLineEnd();
}

void FlushMessages() {
    if (!Released) Drain();
}

void ReleaseStandardOutput() {
    Held = 0;
    Released = true;
}

void WriteErrorText(const char* text) {
    const uint16_t n = TextLength(text);
    const DosAnswer a = DosWrite(2, text, n);
    if (a.Carry) RunTimeError(a.Ax, kSiteMessage);
    if (a.Ax != n) RunTimeError(101, kSiteMessage);
}

void WriteErrorString(const CountedString& s) {
    const DosAnswer a = DosWrite(2, s.Text, s.Length);
    if (a.Carry) RunTimeError(a.Ax, kSiteMessage);
    if (a.Ax != s.Length) RunTimeError(101, kSiteMessage);
}

void EndProgram(uint8_t code) {
    FlushMessages();
    DosExit(code);
}

void FlushMessagesQuietly() {
    if (Released || Held == 0) return;
    (void)DosWrite(1, Buffer, Held);
    Held = 0;
}
