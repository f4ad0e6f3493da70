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

extern TextStream InFile;
extern TextStream OutFile;

// Open and create leave a result code for the error report instead of stopping.
void OpenInput(TextStream& s, const CountedString& name);
void CreateOutput(TextStream& s, const CountedString& name);
// Creates a file only where nothing of that name exists (long-name create-new first, else the
// DOS create-new request): true when it was created; otherwise the code is left as above (80
// when the name is taken).
bool CreateNewOutput(TextStream& s, const CountedString& name);
// The code the most recent open or create left, cleared by taking it.
uint16_t TakeOpenResult();
// Refills an input buffer; false at the physical end. A read failure stops the program.
bool FillInput(TextStream& s);
void FlushOutput(TextStream& s);
void CloseInput(TextStream& s);
