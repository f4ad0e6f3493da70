#include "common/message.h"

#include "common/runtime_error.h"
#include "common/standard_output.h"
#include "common/string_routines.h"
#include "platform/dos_requests.h"

namespace common {

namespace {

void Put(const char* bytes, uint16_t count) {
    const uint16_t failed = PutStandardOutput(bytes, count);
    if (failed != 0) RunTimeError(failed, kSiteMessage);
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

void WriteTextLine(const char* text) {
    WriteText(text);
    WriteLineEnd();
}

void FlushMessages() {
    const uint16_t failed = FlushStandardOutput();
    if (failed != 0) RunTimeError(failed, kSiteMessage);
}

void WriteErrorText(const char* text) {
    const uint16_t n = TextLength(text);
    const DosAnswer a = DosWrite(kStandardError, text, n);
    if (a.Failed()) RunTimeError(a.Error(), kSiteMessage);
    if (a.Value() != n) RunTimeError(kDiskWriteError, kSiteMessage);
}

void WriteErrorString(const CountedString& s) {
    const DosAnswer a = DosWrite(kStandardError, s.Text, s.Length);
    if (a.Failed()) RunTimeError(a.Error(), kSiteMessage);
    if (a.Value() != s.Length) RunTimeError(kDiskWriteError, kSiteMessage);
}

void EndProgram(uint8_t code) {
    FlushMessages();
    DosExit(code);
}

} // namespace common
