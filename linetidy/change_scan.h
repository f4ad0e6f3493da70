// What a conversion would change in a text, told in the words a check prints: line ends of
// another form (or added to a last line), trailing blanks, wrapped lines, NULs, tabs, bytes
// with the high bit, and an end mark with what follows it. The scan reads the input as the
// line engine does, block by block as the input stream fills, beside the engine and apart
// from it: the engine decides whether the text changes, the scan only says how.
#pragma once

#include <cstdint>

#include "common/counted_string.h"
#include "linetidy/line_end.h"

namespace linetidy {

using namespace common;

struct ChangeScan {
    // What the run asks for.
    LineEnd Target;
    bool StripHighBit;
    bool TabsToSpaces;
    uint16_t WrapWidth;
    // Where the scan stands.
    uint32_t PendingCRs;  // CRs of the current run, not after an LF
    bool AfterLF;         // the line just ended with an LF; CRs now belong to its end
    bool LFWithCR;        // that LF had CRs after it (an LF CR end)
    uint8_t LFFormCRs;    // the CRs before that LF (0 LF, 1 CR LF, more CR CR LF)
    uint16_t Column;      // characters of the current line since its start or its last wrap
    uint16_t TrailingRun; // blanks and control characters at the current line's end
    bool LineOpen;        // the current line has characters
    bool Stopped;         // the end mark was read: nothing after it is text
    // What would change.
    uint32_t LineEnds;
    uint32_t TrailingBlanks;
    uint32_t Wrapped;
    uint32_t Nuls;
    uint32_t Tabs;
    uint32_t HighBits;
    bool EndMark;
};

void StartScan(ChangeScan& scan, LineEnd target, bool stripHighBit, bool tabsToSpaces,
               uint16_t wrapWidth);
void ScanBytes(ChangeScan& scan, const uint8_t* bytes, uint32_t count);
// The input's end: a last line without a line end gets one.
void FinishScan(ChangeScan& scan);
// "12 line ends, 3 trailing blanks, 1 line wrapped", or "changes" where no count tells.
void DescribeChanges(const ChangeScan& scan, CountedString& text);

} // namespace linetidy
