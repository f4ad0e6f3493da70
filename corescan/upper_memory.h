// Finding the start of the upper-memory chain: through the DOS link, else by an XMS probe and a
// scan of the memory above conventional memory.
#pragma once

#include <cstdint>

namespace corescan {

// Segment of the arena's first MCB: the word just before the List of Lists.
uint16_t FirstMcb();
// Start-up step: looks for the XMS driver once, before the list is built.
void XmsDetect();
// The first MCB above 9FFFh on the DOS chain from firstMcb, whatever its signature; 0 when the
// chain ends first or stops climbing.
uint16_t FindLinkedUpperStart(uint16_t firstMcb);
// The first paragraph from the top of conventional memory that starts a chain of 'M' blocks
// ended by a 'Z' block within the first megabyte; 0 when there is none.
uint16_t ScanForUpperChain();
// The MCB segment of the first upper-memory block, 0 when there is none. Leaves the DOS
// upper-memory link as it found it.
uint16_t FindUpperStart();

} // namespace corescan
