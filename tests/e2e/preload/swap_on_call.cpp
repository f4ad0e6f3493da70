// Preloaded into a program under test (LD_PRELOAD): the LT_SWAP_AT-th call that names a path
// whose last part is LT_SWAP_NAME (open, stat, lstat, chdir, opendir) first moves that
// directory aside as LT_SWAP_NAME.away and puts a symbolic link to LT_SWAP_TARGET in its
// place, as a hostile user racing the program would. The swap happens once; every call is then
// the C library's own.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Calls = 0;

void MaybeSwap(const char* path) {
    const char* name = std::getenv("LT_SWAP_NAME");
    const char* at = std::getenv("LT_SWAP_AT");
    const char* target = std::getenv("LT_SWAP_TARGET");
    if (name == nullptr || at == nullptr || target == nullptr || path == nullptr) return;
    const char* last = std::strrchr(path, '/');
    last = last == nullptr ? path : last + 1;
    if (std::strcmp(last, name) != 0 || ++Calls != std::atoi(at)) return;
    char away[4096];
    std::snprintf(away, sizeof away, "%s.away", path);
    if (rename(path, away) == 0) symlink(target, path);
}

template <typename F> F Real(const char* symbol) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list list;
        va_start(list, flags);
        mode = static_cast<mode_t>(va_arg(list, int));
        va_end(list);
    }
    MaybeSwap(path);
    static const auto real = Real<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

extern "C" int stat(const char* path, struct stat* st) {
    MaybeSwap(path);
    static const auto real = Real<int (*)(const char*, struct stat*)>("stat");
    return real(path, st);
}

extern "C" int lstat(const char* path, struct stat* st) {
    MaybeSwap(path);
    static const auto real = Real<int (*)(const char*, struct stat*)>("lstat");
    return real(path, st);
}

extern "C" int chdir(const char* path) {
    MaybeSwap(path);
    static const auto real = Real<int (*)(const char*)>("chdir");
    return real(path);
}

extern "C" DIR* opendir(const char* path) {
    MaybeSwap(path);
    static const auto real = Real<DIR* (*)(const char*)>("opendir");
    return real(path);
}
