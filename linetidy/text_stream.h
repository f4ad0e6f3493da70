// Buffered streams over DOS handles: the converter's input and output.
#pragma once

#include "common/counted_string.h"
// Each platform's block size and its block requests: the include path names the platform.
#include "stream_block.h"

// One stream's buffer holds one block.
constexpr StreamCount kStreamBufferSize = kStreamBlockSize;

enum class StreamMode : uint8_t { Closed, Input, Output };

struct TextStream {
    uint16_t Handle;
    StreamMode Mode;
    uint8_t* Buffer;
    StreamCount FillCount; // valid bytes in the buffer (input)
    StreamCount ReadIndex; // next unread byte (input) or bytes waiting (output)
    bool Ended;            // a read answered no bytes: the input's end, never asked again
};

// Open and create answer 0, or the DOS error code of the refused request for the caller's
// error report (the stream is then closed): they never stop the program themselves.
[[nodiscard]] uint16_t OpenInput(TextStream& s, const CountedString& name);
[[nodiscard]] uint16_t CreateOutput(TextStream& s, const CountedString& name);
// Creates a file only where nothing of that name exists (long-name create-new first, else the
// DOS create-new request): 0 when it was created, else the code as above (kFileExists when
// the name is taken). The file is held as unfinished: any end of the program before KeepOutput
// erases it.
[[nodiscard]] uint16_t CreateNewOutput(TextStream& s, const CountedString& name);
// Creates a file without a name in the directory of `beside`, held as unfinished as above:
// 0, the code of the refusal, or kLfnNotOffered where the system has no unnamed files.
[[nodiscard]] uint16_t CreateUnnamedOutput(TextStream& s, const CountedString& beside);
// The file the stream created is finished: it stays whatever ends the program from now on.
void KeepOutput();
// Refills an input buffer; false at the physical end. A read failure stops the program.
bool FillInput(TextStream& s);
void FlushOutput(TextStream& s);
// Closes an output; a failure (a write the system could only report at the close) stops the
// program, which erases a file it created.
void CloseOutput(TextStream& s);
void CloseInput(TextStream& s);
