// Space reserved ahead of a large file that the host itself created and writes, and given back
// when it is closed or the program ends.
//
// On ext4 a write that extends a file also reserves its blocks, page by page; writing into
// blocks reserved by one fallocate(KEEP_SIZE) beforehand makes a 100 MB write about twice as
// fast. The reservation lies beyond the file's end, so no reader ever sees it, and the close
// gives back what the text did not fill. Only files made by the host's own create requests are
// reserved: an inherited handle (standard output) may be shared with another writer, and
// giving space back could then cut that writer's bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

#include "platform/host/host_state.h"

namespace {

// A file whose first write is smaller than this is written without any reservation: small
// files (a walk's) cost no call. A large file reserves from its start: reserving only
// after some blocks were written without gave nothing measurable.
constexpr off_t kReserveFrom = 128 << 10;
// Reserved at a time; at most this much of a file killed midway stays reserved with it.
constexpr off_t kReserveStep = 16 << 20;
// Space is reserved only while the file system has many steps free: on a nearly full disk the
// reservation could make another program's write fail that would have fitted.
constexpr unsigned long long kFreeSteps = 16;

struct Reservation {
    bool Own = false;    // created or truncated by this program, written by it alone
    bool Failed = false; // the file system refused: never asked again for this file
    off_t Position = 0;  // where the next write lands
    off_t End = 0;       // the furthest byte written
    off_t Reserved = 0;  // the end of the reserved blocks, 0 when none are
};

std::vector<Reservation> Reservations;

Reservation* Of(int fd) {
    if (fd < 0 || static_cast<size_t>(fd) >= Reservations.size()) return nullptr;
    Reservation* r = &Reservations[static_cast<size_t>(fd)];
    return r->Own ? r : nullptr;
}

bool Plenty(int fd) {
    struct statvfs fs;
    return fstatvfs(fd, &fs) == 0 && static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize >=
                                         kFreeSteps * static_cast<unsigned long long>(kReserveStep);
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
    if (r == nullptr || r->Failed) return;
    const off_t end = r->Position + static_cast<off_t>(count);
    if (end <= r->Reserved || end < kReserveFrom) return;
    if (!Plenty(fd)) return;
    const off_t length = end - r->Position + kReserveStep;
    // A refusal (no such call on this file system, or too little space for the step) only
    // means the writes reserve their own blocks, as without this.
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, r->Position, length) != 0) r->Failed = true;
    // Even a refused call may have reserved part of the range: it is given back at the close.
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
