// A realistic DOS 6.22 arena: DOS's own blocks, the command shell with its master environment,
// two resident programs with environments, a running batch file called from another, a device
// driver, the tool itself, and upper memory behind the DOS link. The sample snapshot, the
// listing tests and FREE's tests run on it.
#pragma once

#include <cstdint>

#include "memory_image_builder.h"

struct Dos6Arena {
    MemoryImageBuilder memory;
    uint16_t shell = 0;
    uint16_t masterEnvironment = 0;
    uint16_t sk = 0; // the resident program SK.COM
    uint16_t skEnvironment = 0;
    uint16_t mouse = 0; // MOUSE.COM, loaded into upper memory
    uint16_t mouseEnvironment = 0;
    uint16_t outerBatch = 0; // START.BAT, which called PLIX.BAT
    uint16_t innerBatch = 0;
    uint16_t tool = 0; // the tool's own PSP
    uint16_t toolEnvironment = 0;
    uint16_t linkMcb = 0x9FFF;
    uint16_t upperStart = 0xC800;
};

Dos6Arena BuildDos6Arena();
