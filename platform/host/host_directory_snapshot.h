// What a directory search of the host reads: the snapshot of one directory, taken when the
// search starts, and its entries one at a time, each as it stands when it is delivered.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Snapshot {
    std::string Dir;                // host directory, ending in "/"
    std::vector<std::string> Names; // host names in delivery order
    std::vector<std::string> Shown; // the names as the search delivers them
    size_t Next = 0;
    uint8_t Required = 0;
    uint8_t Allowed = 0;
};

// Takes the snapshot of the directory a DOS pattern names, with the entries its last component
// matches (shortNames: the short search's names and matching, else the long search's) and that
// the attribute masks do not refuse. Answers 0 or a DOS error.
uint16_t OpenSnapshot(const char* pattern, bool shortNames, uint8_t required, uint8_t allowed,
                      Snapshot& snap);

// The next entry of a snapshot that still exists and still fits the masks, with its attributes
// and its stat; false at the end.
bool NextEntry(Snapshot& snap, std::string& shown, uint8_t& attributes, struct stat& st);
