// Preloaded into a program under test (LD_PRELOAD): close() of the file whose last path part
// is LT_CLOSE_FAULT_NAME releases the descriptor and then answers -1 with the errno number in
// LT_CLOSE_FAULT_ERRNO, as a network file system reports a write that failed after the fact.
// The name "(written)" stands for every regular file open for writing: a file made without a
// name keeps its first path in /proc however it is named later. Every other close is the C
// library's own.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsTheFaultyFile(int fd) {
    const char* name = std::getenv("LT_CLOSE_FAULT_NAME");
    if (name == nullptr || std::getenv("LT_CLOSE_FAULT_ERRNO") == nullptr) return false;
    if (std::strcmp(name, "(written)") == 0) {
        struct stat st;
        const int flags = fcntl(fd, F_GETFL);
        return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && fstat(fd, &st) == 0 &&
               S_ISREG(st.st_mode);
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = 0;
    const char* last = std::strrchr(target, '/');
    return last != nullptr && std::strcmp(last + 1, name) == 0;
}

} // namespace

extern "C" int close(int fd) {
    using CloseFunction = int (*)(int);
    static const CloseFunction real = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
    const bool fail = IsTheFaultyFile(fd);
    const int answer = real(fd);
    if (!fail) return answer;
    errno = std::atoi(std::getenv("LT_CLOSE_FAULT_ERRNO"));
    return -1;
}
