// Everything the program does with an image, for the fuzz run: build the list, name every
// block and its parent, and the commands that read or write memory.
#pragma once

#include <cstdint>
#include <vector>

#include "corescan/image_arena.h"

void ExerciseImage(std::vector<uint8_t>& image, const corescan::MachineAnswers& answers);
