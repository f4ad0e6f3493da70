// The searches the host keeps open between find first and find next. A short-name search
// (4Eh/4Fh) is found again by the number it leaves in the transfer area's state bytes, as DOS
// keeps its own state there; DOS never closes one, so the oldest are forgotten once too many are
// kept. A long-name search (714Eh/714Fh/71A1h) is found by its handle; at most kMaxLongSearches
// are open at once, as a real system has a limit, and one more answers 4 (too many open files)
// until one is closed with 71A1h.
#include <cstring>
#include <map>

#include "platform/dos_requests.h"
#include "platform/find_layout.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_directory_listing.h"
#include "platform/host/host_find_records.h"
#include "platform/little_endian.h"

namespace {

constexpr size_t kMaxLongSearches = 256;
constexpr size_t kMaxShortSearches = 4096;
const DosAnswer kNotOffered{true, kLfnNotOffered};

// Where in the transfer area's state bytes the host keeps the search's number.
constexpr size_t kDtaSearchId = 1;
constexpr uint8_t kDriveC = 3;

uint8_t* TransferArea = nullptr;
std::map<uint32_t, SearchListing> ShortSearches;
uint32_t NextShortId = 1;

std::map<uint16_t, SearchListing> LongSearches;

DosAnswer DeliverShort(uint32_t id) {
    auto it = ShortSearches.find(id);
    if (it == ShortSearches.end()) return Fail(kNoMoreFiles);
    std::string shown;
    uint8_t attributes = 0;
    struct stat st;
    if (!NextEntry(it->second, shown, attributes, st)) {
        ShortSearches.erase(it);
        return Fail(kNoMoreFiles);
    }
    FillShortRecord(TransferArea, shown, attributes, st);
    return Ok();
}

DosAnswer DeliverLong(SearchListing& listing, void* record, uint16_t& nameFlags) {
    std::string name;
    uint8_t attributes = 0;
    struct stat st;
    if (!NextEntry(listing, name, attributes, st)) return Fail(kNoMoreFiles);
    FillLongRecord(record, name, attributes, st);
    nameFlags = 0;
    return Ok();
}

} // namespace

void DosSetTransferArea(void* area) {
    TransferArea = static_cast<uint8_t*>(area);
}

DosAnswer DosFindFirst(const char* pattern, uint16_t attributes) {
    SearchListing listing;
    if (uint16_t e = ListDirectory(pattern, true, 0, static_cast<uint8_t>(attributes), listing))
        return Fail(e);
    if (listing.Entries.empty()) return Fail(kNoMoreFiles);
    while (ShortSearches.size() >= kMaxShortSearches)
        ShortSearches.erase(ShortSearches.begin());
    const uint32_t id = NextShortId++;
    ShortSearches.emplace(id, std::move(listing));
    std::memset(TransferArea, 0, kDtaStateSize);
    TransferArea[0] = kDriveC;
    WriteLe32(TransferArea + kDtaSearchId, id);
    const DosAnswer a = DeliverShort(id);
    if (a.Failed()) return Fail(kNoMoreFiles);
    return a;
}

DosAnswer DosFindNext() {
    return DeliverShort(ReadLe32(TransferArea + kDtaSearchId));
}

DosAnswer DosLfnFindFirst(const char* pattern, uint8_t required, uint8_t allowed, uint16_t,
                          void* record, uint16_t& nameFlags) {
    if (!HostLongNamesOffered()) return kNotOffered;
    SearchListing listing;
    if (uint16_t e = ListDirectory(pattern, false, required, allowed, listing)) return Fail(e);
    if (LongSearches.size() >= kMaxLongSearches) return Fail(kTooManyOpenFiles);
    const DosAnswer a = DeliverLong(listing, record, nameFlags);
    if (a.Failed()) return Fail(kFileNotFound);
    uint16_t handle = 1;
    while (LongSearches.count(handle) != 0)
        ++handle;
    LongSearches.emplace(handle, std::move(listing));
    return Ok(handle);
}

DosAnswer DosLfnFindNext(uint16_t searchHandle, uint16_t, void* record, uint16_t& nameFlags) {
    if (!HostLongNamesOffered()) return kNotOffered;
    auto it = LongSearches.find(searchHandle);
    if (it == LongSearches.end()) return Fail(kInvalidHandle);
    return DeliverLong(it->second, record, nameFlags);
}

DosAnswer DosLfnFindClose(uint16_t searchHandle) {
    if (!HostLongNamesOffered()) return kNotOffered;
    if (LongSearches.erase(searchHandle) == 0) return Fail(kInvalidHandle);
    return Ok();
}
