// Loading the DOS memory snapshot that the host build of the memory tool reads memory from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corescan/image_arena.h"

struct LoadedSnapshot {
    std::vector<uint8_t> Image; // linear address 0 upward
    corescan::MachineAnswers Answers;
    // One line naming the file, when its image is shorter than the conventional memory its
    // header declares (a cut or damaged file); empty otherwise. Such a snapshot is still used.
    std::string Warning;
};

// True with the snapshot loaded; otherwise message is one line naming the file and the fault.
bool LoadSnapshotFile(const std::string& path, LoadedSnapshot& snapshot, std::string& message);
