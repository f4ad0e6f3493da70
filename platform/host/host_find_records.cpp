// The host keeps no creation time: the last write stands for it. Its 8.3 aliases are the names
// themselves, so the alias field of the long-name record holds only the upper-case form of a
// short name that is not written in upper case.
#include "platform/host/host_find_records.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_requests.h"
#include "platform/find_layout.h"
#include "platform/host/host_dos_time.h"
#include "platform/host/host_short_names.h"
#include "platform/little_endian.h"

namespace {

void PutStamp(uint8_t* field, time_t t) {
    uint16_t time = 0, date = 0;
    PackTime(t, time, date);
    WriteLe16(field, time);
    WriteLe16(field + 2, date);
}

} // namespace

void FillShortRecord(uint8_t* area, const std::string& shown, uint8_t attributes,
                     const struct stat& st) {
    area[kDtaAttrOffset] = attributes;
    PutStamp(area + kDtaTimeOffset, st.st_mtime);
    WriteLe32(area + kDtaSizeOffset, static_cast<uint32_t>(st.st_size));
    std::memset(area + kDtaNameOffset, 0, kDtaNameSize);
    std::memcpy(area + kDtaNameOffset, shown.data(),
                std::min<size_t>(shown.size(), kDtaNameSize - 1));
}

void FillLongRecord(void* record, const std::string& name, uint8_t attributes,
                    const struct stat& st) {
    uint8_t* r = static_cast<uint8_t*>(record);
    std::memset(r, 0, kFindDataSize);
    WriteLe32(r + kFindAttributesOffset, attributes);
    PutStamp(r + kFindCreationTimeOffset, st.st_mtime);
    PutStamp(r + kFindModifyTimeOffset, st.st_mtime);
    PutStamp(r + kFindAccessTimeOffset, st.st_atime);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    WriteLe32(r + kFindSizeHighOffset, static_cast<uint32_t>(size >> 32));
    WriteLe32(r + kFindSizeLowOffset, static_cast<uint32_t>(size));
    std::memcpy(r + kFindLongNameOffset, name.data(),
                std::min<size_t>(name.size(), kFindLongNameSize - 1));
    if (name != "." && name != ".." && IsValidShortName(name) && UpperName(name) != name) {
        const std::string s = UpperName(name);
        std::memcpy(r + kFindShortNameOffset, s.data(), s.size());
    }
}
