// Buffered streams over DOS handles: the converter's input and output.
#pragma once

#include "common/counted_string.h"
#include "platform/dos_requests.h"
// Each platform's block size and its block requests: the include path names the platform.
#include "platform/stream_block.h"

namespace linetidy {

using namespace common;

// One stream's buffer holds one block; an output's, the platform's slack too.
constexpr StreamCount kStreamBufferSize = kStreamBlockSize;
constexpr StreamCount kOutputBufferSize = kStreamBufferSize + kStreamOutputSlack;

// Comparing: an output that has no file yet, whose text is compared with the input it
// replaces, until the first difference creates the file. Discarding: an output whose text goes
// nowhere (a check that has found its difference, or a file that could not be created).
enum class StreamMode : uint8_t { Closed, Input, Output, Comparing, Discarding };

struct DeferredOutput;
struct ChangeScan;

struct TextStream {
    uint16_t Handle;
    StreamMode Mode;
    uint8_t* Buffer;
    StreamCount FillCount; // valid bytes in the buffer (input)
    StreamCount ReadIndex; // next unread byte (input) or bytes waiting (output)
    bool Ended;            // a read answered no bytes: the input's end, never asked again
    // Input: the file offset of the buffer's first byte, and the bytes of the last read that
    // filled it, which stay there after the end (a comparison reads them again).
    uint32_t Base;
    StreamCount Kept;
    DeferredOutput* Deferred; // what a Comparing output needs once it differs
    // Input compared with an output: that output, compared before each refill; the last
    // TailLength bytes of the block before, kept in Tail (bound once, kStreamTailSize bytes);
    // and the scan that each block read is shown to, if any.
    TextStream* Follower;
    uint8_t* Tail;
    StreamCount TailLength;
    ChangeScan* Scan;
};

// An in-place output that is created only at its first difference from the input (Twin); until
// then Matched counts the bytes found equal. At the difference the temporary file is created
// beside Target (named in TempPath, empty while unnamed) and given the equal bytes first.
// CheckOnly creates nothing: at the difference the stream starts discarding (its mode tells
// that the text changed). An error of the late creation waits in Error for the report.
struct DeferredOutput {
    TextStream* Twin;
    const CountedString* Target;
    CountedString* TempPath;
    uint32_t Matched;
    bool CheckOnly;
    uint16_t Error;
};

// Open and create answer done, or the refused request's answer for the caller's error report
// (the stream is then closed): they never stop the program themselves.
DosAnswer OpenInput(TextStream& s, const CountedString& name);
DosAnswer CreateOutput(TextStream& s, const CountedString& name);
// Creates a file only where nothing of that name exists (long-name create-new first, else the
// DOS create-new request): done when it was created, else the refusal as above (kFileExists
// when the name is taken). The file is held as unfinished: any end of the program before
// KeepOutput erases it.
DosAnswer CreateNewOutput(TextStream& s, const CountedString& name);
// Creates a file without a name in the directory of `beside`, held as unfinished as above:
// done, the refusal, or kLfnNotOffered where the system has no unnamed files.
DosAnswer CreateUnnamedOutput(TextStream& s, const CountedString& beside);
// The file the stream created is finished: it stays whatever ends the program from now on.
void KeepOutput();
// Creates the temporary file beside target as the stream s: unnamed where the system offers it
// (path empty; NameTempBeside names it at the end), else under the first free name, given in
// path. The file is held as unfinished. Done, or the code for the error report: 80 when every
// name is taken, 3 when the path is too long.
DosAnswer CreateTempBeside(TextStream& s, const CountedString& target, CountedString& path);
// Gives the unnamed file open on handle the first free temporary name beside target, in path.
DosAnswer NameTempBeside(uint16_t handle, const CountedString& target, CountedString& path);
// Makes s an output that compares its text with the input d.Twin and has no file until they
// differ (d is filled by the caller and must outlive the file's conversion).
void DeferOutput(TextStream& s, DeferredOutput& d);
// At the end of a Comparing output: true when its whole text equals the input, which is then
// left as it is; else the difference is taken now (the output was a part of the input).
bool FinishComparing(TextStream& s);
// Refills an input buffer; false at the physical end. A read failure stops the program.
bool FillInput(TextStream& s);
void FlushOutput(TextStream& s);
// FlushOutput for a buffer that has filled: whole blocks are written, and the bytes beyond
// them (in the slack) wait at the buffer's start for the next write. With no whole block,
// all are written.
void FlushFullOutput(TextStream& s);
// Closes an output; a failure (a write the system could only report at the close) stops the
// program, which erases a file it created.
void CloseOutput(TextStream& s);
void CloseInput(TextStream& s);

} // namespace linetidy
