// The records a host search fills for each entry it delivers, in the layout of
// platform/find_layout.h.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

// The transfer area of a short-name search: attributes, stamp, size and the name as shown. The
// search's own state bytes are left as they are.
void FillShortRecord(uint8_t* area, const std::string& shown, uint8_t attributes,
                     const struct stat& st);

// The long-name find data: attributes, the three stamps, size, the name, and the upper-case
// alias of a lower- or mixed-case 8.3 name (empty otherwise).
void FillLongRecord(void* record, const std::string& name, uint8_t attributes,
                    const struct stat& st);
