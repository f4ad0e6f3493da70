// Writes the bundled sample snapshot: the realistic DOS 6 arena of the tests.
//   make_sample_snapshot samples/dos6.snapshot
#include <cstdio>

#include "dos6_arena.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_snapshot FILE\n");
        return 2;
    }
    BuildDos6Arena().memory.WriteSnapshot(argv[1]);
    return 0;
}
