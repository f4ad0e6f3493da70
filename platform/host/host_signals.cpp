#include "platform/host/host_signals.h"

#include <signal.h>

#include <initializer_list>

namespace {

constexpr int kMaxActions = 4;
void (*Actions[kMaxActions])();
volatile sig_atomic_t ActionCount = 0;
bool HandlersSet = false;

void EndBySignal(int signal) {
    for (int i = 0; i < ActionCount; ++i)
        Actions[i]();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void SetHandlers() {
    HandlersSet = true;
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction now {};
        now.sa_handler = EndBySignal;
        sigemptyset(&now.sa_mask);
        sigaction(s, &now, nullptr);
    }
}

} // namespace

void HostAtEndSignal(void (*action)()) {
    if (!HandlersSet) SetHandlers();
    for (int i = 0; i < ActionCount; ++i)
        if (Actions[i] == action) return;
    if (ActionCount == kMaxActions) return;
    Actions[ActionCount] = action;
    ActionCount = ActionCount + 1;
}
