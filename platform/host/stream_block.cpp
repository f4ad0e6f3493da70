// Whole stream blocks over POSIX descriptors, answered as the host's DOS read and write are.
#include "platform/stream_block.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dos_requests.h"
#include "platform/host/host_handles.h"

StreamAnswer StreamRead(uint16_t handle, void* buffer, StreamCount count) {
    for (;;) {
        const ssize_t n = read(handle, buffer, count);
        if (n >= 0) return {false, static_cast<StreamCount>(n)};
        if (errno != EINTR)
            return {true, static_cast<StreamCount>(errno == EBADF ? kInvalidHandle : kReadFault)};
    }
}

StreamAnswer StreamWrite(uint16_t handle, const void* buffer, StreamCount count) {
    const char* p = static_cast<const char*>(buffer);
    StreamCount done = 0;
    while (done < count) {
        const ssize_t n = write(handle, p + done, count - done);
        if (n > 0) {
            HandleChanged(handle);
            done += static_cast<StreamCount>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EBADF) return {true, kInvalidHandle};
        break; // a full disk or a closed pipe: DOS reports the bytes it stored
    }
    return {false, done};
}
