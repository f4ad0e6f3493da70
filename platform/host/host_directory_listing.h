// What a directory search of the host reads: the listing of one directory, taken when the
// search starts, and its entries one at a time, each as it stands when it is delivered.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One entry of a listing: its host name, and the name the search delivers (the same, or for a
// short-name search its upper-case 8.3 form).
struct ListedEntry {
    std::string Name;
    std::string Shown;
};

struct SearchListing {
    std::string Dir;                  // host directory, ending in "/"
    std::vector<ListedEntry> Entries; // in delivery order
    size_t Next = 0;
    uint8_t Required = 0;
    uint8_t Allowed = 0;
};

// Lists the directory a DOS pattern names, with the entries its last component matches
// (shortNames: the short search's names and matching, else the long search's) and that the
// attribute masks do not refuse. Answers 0 or a DOS error.
uint16_t ListDirectory(const char* pattern, bool shortNames, uint8_t required, uint8_t allowed,
                       SearchListing& listing);

// The next entry of a listing that still exists and still fits the masks, with its attributes
// and its stat; false at the end.
bool NextEntry(SearchListing& listing, std::string& shown, uint8_t& attributes, struct stat& st);
