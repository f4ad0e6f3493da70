// Names of the host's entries: renames with their bookkeeping, attributes, erasing.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/dos_requests.h"

// Renames one host entry to another with that bookkeeping: the rename request and the
// replacement of a file end in it.
DosAnswer HostRenameEntry(const std::string& from, const std::string& to);

// DOS attribute bits of a host file: 01h read-only (no write permission bits), 02h hidden
// (a name beginning with "."), 10h directory, 20h archive for files. AttributesOfEntry gives
// them from an entry's mode and name where the caller has made the stat itself.
uint16_t HostAttributes(const std::string& hostPath, bool& exists);
uint8_t AttributesOfEntry(mode_t mode, const std::string& name);
// No write permission bit at all: DOS's read-only.
bool WriteProtected(mode_t mode);
DosAnswer HostSetAttributes(const char* dosPath, uint16_t attributes);
DosAnswer HostGetAttributes(const char* dosPath, uint16_t& attributes);
DosAnswer HostDelete(const char* dosPath);
DosAnswer HostRename(const char* oldPath, const char* newPath);

// Whether a DOS path holds "*" or "?": such a name can be searched for, never created or
// given to a file (DOS answers 3, path not found).
bool HasWildcardCharacter(const char* dosPath);
