// Space reserved ahead of a large file that the host itself created and writes, and given back
// when it is closed, before its stamp is set, or when the program ends.
//
// On ext4 a write that extends a file also reserves its blocks, page by page; writing into
// blocks reserved by one fallocate(KEEP_SIZE) beforehand is faster, and the file is cheaper to
// truncate or replace later (100 MB converted file to file, each run over its own earlier
// output: 0.077 s against 0.119 s). On a tmpfs the same made it slower (0.168 s against
// 0.146 s: the reserved pages are cleared, then written), so only ext4 reserves. The
// reservation lies beyond the file's end, where no reader sees it. Only files made by the
// host's own create requests are reserved: an inherited handle (standard output) may be shared
// with another writer, and giving space back could then cut that writer's bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <vector>

#include "platform/host/host_state.h"

namespace {

// A file whose first write is smaller than this is written without any reservation: small
// files (a walk's) cost no call. A large file reserves from its start: reserving only after
// some blocks were written without gave nothing measurable.
constexpr off_t kReserveFrom = 128 << 10;
// Reserved at a time; at most this much of a file killed midway stays reserved with it.
constexpr off_t kReserveStep = 16 << 20;
// Space is reserved only while the file system has many steps free: on a nearly full disk the
// reservation could make another program's write fail that would have fitted.
constexpr unsigned long long kFreeSteps = 16;
constexpr unsigned long kExt4Magic = 0xEF53;

struct Reservation {
    bool Own = false;     // created or truncated by this program, written by it alone
    bool Settled = false; // reserving does not pay here (any more): never asked again
    off_t Position = 0;   // where the next write lands
    off_t End = 0;        // the furthest byte written
    off_t Reserved = 0;   // the end of the reserved blocks, 0 when none are
};

std::vector<Reservation> Reservations;

Reservation* Of(int fd) {
    if (fd < 0 || static_cast<size_t>(fd) >= Reservations.size()) return nullptr;
    Reservation* r = &Reservations[static_cast<size_t>(fd)];
    return r->Own ? r : nullptr;
}

bool ReservationPays(int fd) {
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0 || static_cast<unsigned long>(fs.f_type) != kExt4Magic) return false;
    const unsigned long long free =
        static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_bsize);
    return free >= kFreeSteps * static_cast<unsigned long long>(kReserveStep);
}

void GiveBack(int fd, Reservation& r) {
    if (r.Reserved > r.End) {
        // Cut to the file's own end, never below what is in it: only the space beyond it goes.
        struct stat st;
        if (fstat(fd, &st) == 0) (void)ftruncate(fd, st.st_size > r.End ? st.st_size : r.End);
    }
    r = Reservation{};
}

} // namespace

void NoteOwnOutput(int fd) {
    if (fd < 0) return;
    const size_t k = static_cast<size_t>(fd);
    if (k >= Reservations.size()) Reservations.resize(k + 1);
    Reservations[k] = Reservation{};
    Reservations[k].Own = true;
}

void ReserveAhead(int fd, size_t count) {
    Reservation* r = Of(fd);
    if (r == nullptr || r->Settled) return;
    const off_t end = r->Position + static_cast<off_t>(count);
    if (end <= r->Reserved || end < kReserveFrom) return;
    if (!ReservationPays(fd)) {
        r->Settled = true;
        return;
    }
    const off_t length = end - r->Position + kReserveStep;
    // A refusal (too little space for the step) only means the writes reserve their own
    // blocks, as without this; even a refused call may have reserved part of the range, which
    // is given back with the rest.
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, r->Position, length) != 0) r->Settled = true;
    r->Reserved = r->Position + length;
}

void NoteWritten(int fd, size_t count) {
    if (Reservation* r = Of(fd)) {
        r->Position += static_cast<off_t>(count);
        if (r->Position > r->End) r->End = r->Position;
    }
}

void NoteSeek(int fd, off_t position) {
    if (Reservation* r = Of(fd)) r->Position = position;
}

void ReleaseReserve(int fd) {
    if (Reservation* r = Of(fd)) GiveBack(fd, *r);
}

void ReleaseAllReserves() {
    for (size_t k = 0; k < Reservations.size(); ++k)
        if (Reservations[k].Own) GiveBack(static_cast<int>(k), Reservations[k]);
}
