// The program's own memory on DOS: one data segment holding data, bss, the copied environment,
// the heap and, from FFF0h down, the stack.
#pragma once

#include <cstdint>

extern "C" uint16_t DosPspSegment; // set by the entry code

// Storage for bytes from the heap, or null when it would come closer to the stack pointer than
// keepFree bytes.
void* DosHeapAllocate(uint16_t bytes, uint16_t keepFree);
// The paragraphs the program keeps from its PSP up (what AH=4Ah left it).
uint16_t DosProgramParagraphs();
