// Files left as they are when their conversion changes nothing: the bytes of a file compared
// and copied at an offset, without moving its position (pread, copy_file_range).
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos_requests.h"
#include "platform/host/host_answers.h"
#include "platform/host/host_handles.h"
#include "platform/stream_block.h"

namespace {

const DosAnswer kNotOffered{true, kLfnNotOffered};

// DOSHOST_UNCHANGED=off replaces every file converted in place, as DOS does.
bool Offered() {
    static const bool offered = HostSwitchedOn("DOSHOST_UNCHANGED");
    return offered;
}

constexpr size_t kChunk = 256 * 1024;

// pread until count bytes are there or the file ends: the bytes read.
ssize_t ReadAt(int fd, char* buffer, size_t count, off_t offset) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = pread(fd, buffer + done, count - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

} // namespace

bool DosLeavesUnchangedFiles() {
    return Offered();
}

DosAnswer DosCompareFile(uint16_t handle, uint32_t offset, const void* bytes, uint32_t count) {
    if (!Offered()) return kNotOffered;
    std::vector<char> chunk(count < kChunk ? count : kChunk);
    const char* want = static_cast<const char*>(bytes);
    for (uint32_t done = 0; done < count;) {
        const size_t n = count - done < kChunk ? count - done : kChunk;
        const ssize_t got = ReadAt(handle, chunk.data(), n, static_cast<off_t>(offset) + done);
        if (got < 0) return Fail(kReadFault);
        if (static_cast<size_t>(got) != n || std::memcmp(chunk.data(), want + done, n) != 0)
            return Ok(0);
        done += static_cast<uint32_t>(n);
    }
    return Ok(1);
}

DosAnswer DosCopyFromFile(uint16_t from, uint32_t offset, uint32_t count, uint16_t to) {
    if (!Offered()) return kNotOffered;
    HandleChanged(to);
    loff_t at = offset;
    uint32_t left = count;
    // The kernel copies within one file system without the bytes passing through the program.
    while (left > 0) {
        const ssize_t n = copy_file_range(from, &at, to, nullptr, left, 0);
        if (n > 0) {
            left -= static_cast<uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == ENOSPC) return Fail(kDiskFull);
        break; // across file systems, or a kernel without it: copied below
    }
    std::vector<char> chunk(kChunk);
    while (left > 0) {
        const size_t n = left < kChunk ? left : kChunk;
        const ssize_t got = ReadAt(from, chunk.data(), n, static_cast<off_t>(at));
        if (got <= 0) return Fail(kReadFault);
        const StreamAnswer w = StreamWrite(to, chunk.data(), static_cast<StreamCount>(got));
        if (w.Carry) return Fail(static_cast<uint16_t>(w.Count));
        if (w.Count != static_cast<StreamCount>(got)) return Fail(kDiskWriteError);
        at += got;
        left -= static_cast<uint32_t>(got);
    }
    return Ok();
}
