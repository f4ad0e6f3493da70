// The BIOS keyboard is the controlling terminal, never standard input. Where there is no
// terminal a key is there at once, so that a pause can never wait for a key that cannot come.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/dos_requests.h"
#include "platform/host/host_terminal.h"

namespace {

int Terminal = -2; // -2 not opened yet, -1 none
int Pending = -1;  // a key read ahead by the check

int TerminalHandle() {
    if (Terminal == -2) Terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return Terminal;
}

// The rest of a function or cursor key's sequence (ESC [ ... final, ESC O x, or ESC and one
// key) belongs to the same keystroke; keys typed ahead after it stay in the buffer.
void SkipEscapeSequence(int fd) {
    pollfd p{fd, POLLIN, 0};
    unsigned char c;
    if (poll(&p, 1, 0) <= 0 || read(fd, &c, 1) != 1) return;
    if (c == 'O') {
        if (poll(&p, 1, 0) > 0) (void)read(fd, &c, 1);
        return;
    }
    if (c != '[') return;
    while (poll(&p, 1, 0) > 0 && read(fd, &c, 1) == 1)
        if (c >= 0x40 && c <= 0x7E) return;
}

// While a key is awaited the terminal gives single keys without echo; the settings are put
// back once the key is read (or at the end). A process outside the terminal's foreground group
// cannot be given a key: for it, as without a terminal, a key is there at once.
bool Raw = false;

bool AwaitKeys(int fd) {
    if (Raw) return true;
    termios saved{};
    if (tcgetattr(fd, &saved) != 0) return false;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    Raw = HostChangeTerminal(fd, raw, saved);
    return Raw;
}

void KeyRead() {
    if (Raw) HostUndoTerminal();
    Raw = false;
}

constexpr int kEnter = 0x0D;

// One keystroke; waitMs < 0 waits for it. A terminal that has gone answers Enter.
int ReadKeystroke(int fd, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return -1;
    unsigned char c;
    if ((p.revents & POLLIN) == 0 || read(fd, &c, 1) != 1) return kEnter;
    if (c == 0x1B) SkipEscapeSequence(fd);
    return c;
}

} // namespace

bool BiosKeyWaiting() {
    if (Pending >= 0) return true;
    const int fd = TerminalHandle();
    if (fd < 0 || !AwaitKeys(fd)) return true;
    Pending = ReadKeystroke(fd, 0);
    return Pending >= 0;
}

uint16_t BiosReadKey() {
    const int fd = TerminalHandle();
    int key = Pending;
    Pending = -1;
    if (key < 0 && (fd < 0 || !AwaitKeys(fd))) key = kEnter;
    while (key < 0)
        key = ReadKeystroke(fd, -1);
    KeyRead();
    return static_cast<uint16_t>(key == 0x1B ? 0x0100 | 0x1B : key == kEnter ? 0x1C0D : key);
}

uint8_t ReleaseSliceRequest() {
    const int fd = TerminalHandle();
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 20); // give the time slice away until a key may be there
    }
    return 0;
}

void DosIdleCall() {}
