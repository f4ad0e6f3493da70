// The entries of the in-memory volume and the rules of its names, shared by the volume's
// model (dos_volume.cpp) and its requests (dos_volume_requests.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/dos_volume.h"

struct Volume::Node : std::enable_shared_from_this<Node> {
    std::string Name;  // the long name, as created
    std::string Alias; // the 8.3 name, upper case
    uint8_t Attributes = kAttrArchive;
    uint16_t Time = 0;
    uint16_t Date = 0x0021; // 1 January 1980
    std::string Bytes;
    std::vector<std::shared_ptr<Node>> Children; // in creation order
    Node* Parent = nullptr;
    char Drive = 'C';
    bool IsDir() const { return (Attributes & kAttrDirectory) != 0; }
};

// The rules of names, kept apart from the tests' own helpers.
namespace volume_names {
std::string Upper(std::string s);
bool IsShortChar(char c);
// Whether an upper-case name is a valid 8.3 name.
bool IsValidShort(const std::string& name);
} // namespace volume_names
