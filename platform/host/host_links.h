// The rule for following links in shared directories.
#pragma once

#include <string>

// Whether the links at the end of a path may be followed: none in a sticky world-writable
// directory belongs to another user than the program's and the directory's owner.
bool HostFollowAllowed(const std::string& path);
