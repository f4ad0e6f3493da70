#include "programs/host/snapshot_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "corescan/snapshot_parse.h"

using namespace common;

namespace {

// A header of any sensible size fits beside the largest image; anything bigger is no snapshot.
constexpr size_t kMaxFileBytes = corescan::kMaxImageBytes + (1u << 20);

std::string Prefix(const std::string& path) {
    return "corescan: snapshot " + path + ": ";
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& message) {
    // Opened without waiting, so that a FIFO without a writer cannot hold the tool up; only a
    // regular file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        message = Prefix(path) + "cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        message = Prefix(path) + "is not a regular file";
        close(fd);
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            message = Prefix(path) + "cannot be read (" + std::strerror(errno) + ")";
            close(fd);
            return false;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > kMaxFileBytes) {
            message = Prefix(path) + "too large for a DOS memory snapshot";
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

} // namespace

bool LoadSnapshotFile(const std::string& path, LoadedSnapshot& snapshot, std::string& message) {
    std::vector<uint8_t> bytes;
    if (!ReadWhole(path, bytes, message)) return false;
    corescan::SnapshotLayout layout;
    corescan::SnapshotProblem problem;
    if (!corescan::ParseSnapshot(bytes.data(), static_cast<uint32_t>(bytes.size()), layout,
                                 problem)) {
        CountedString text;
        corescan::DescribeSnapshotProblem(problem, text);
        message = Prefix(path) + std::string(text.Text, text.Length);
        return false;
    }
    snapshot.Answers = layout.Answers;
    snapshot.Image.assign(bytes.begin() + layout.ImageOffset,
                          bytes.begin() + layout.ImageOffset + layout.ImageLength);
    // The header declares how much conventional memory the machine has; an image that ends
    // before it lacks memory that was there. Upper memory may be unpopulated, so an image that
    // ends above conventional memory is whole as far as the snapshot can say.
    const uint32_t declared = static_cast<uint32_t>(layout.Answers.ConventionalKb) * 1024u;
    snapshot.Warning.clear();
    if (layout.ImageLength < declared) {
        snapshot.Warning =
            Prefix(path) + "warning: the image holds " + std::to_string(layout.ImageLength) +
            " of the " + std::to_string(declared) +
            " bytes of conventional memory (conventional-kb=" +
            std::to_string(layout.Answers.ConventionalKb) + "); the rest reads as FFh";
    }
    return true;
}
