// Changes to the terminal's settings, and their undoing also when a signal ends the program.
#include "platform/host/host_terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/dos_requests.h"
#include "platform/host/host_signals.h"

namespace {

struct Change {
    int Fd;
    termios Saved;
};
// The raw keyboard while a key is awaited, inside the suspend key's change for standard input.
constexpr int kMaxChanges = 2;
Change Changes[kMaxChanges];
volatile sig_atomic_t Depth = 0;

// Settings are put back whatever group the process is in by then: with SIGTTOU blocked, a
// background process may set them rather than being stopped.
void PutBack(const Change& c) {
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    tcsetattr(c.Fd, TCSANOW, &c.Saved);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void PutAllBack() {
    while (Depth > 0) {
        Depth = Depth - 1;
        PutBack(Changes[Depth]);
    }
}

bool SuspendKeyAdjusted;

} // namespace

bool HostInForeground(int fd) {
    const pid_t group = tcgetpgrp(fd);
    return group >= 0 && group == getpgrp();
}

bool HostChangeTerminal(int fd, const termios& changed, const termios& saved) {
    if (Depth >= kMaxChanges || !HostInForeground(fd)) return false;
    HostAtEndSignal(PutAllBack);
    // Recorded before the change, so that a signal in between still puts it back.
    Changes[Depth] = Change{fd, saved};
    Depth = Depth + 1;
    if (tcsetattr(fd, TCSANOW, &changed) == 0) return true;
    Depth = Depth - 1;
    return false;
}

void HostUndoTerminal() {
    if (Depth == 0) return;
    Depth = Depth - 1;
    PutBack(Changes[Depth]);
}

// Standard input read from the console: on DOS, ^Z typed at the keyboard is the end-of-file
// mark the program reads. A terminal would take it as its suspend key instead and the byte
// would never come, so that key is turned off while the program reads the keyboard.
void HostPrepareTerminal() {
    if (SuspendKeyAdjusted) return;
    SuspendKeyAdjusted = true;
    termios saved{};
    if (!isatty(0) || !HostInForeground(0) || tcgetattr(0, &saved) != 0) return;
    if (saved.c_cc[VSUSP] != 0x1A) return;
    termios t = saved;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;
    (void)HostChangeTerminal(0, t, saved);
}

void HostRestoreTerminal() {
    PutAllBack();
}
