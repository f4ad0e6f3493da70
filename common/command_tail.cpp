#include "common/command_tail.h"

#include "platform/dos_requests.h"

namespace common {

namespace {

// 1-based position of "/" followed by c, 0 when there is none.
uint8_t FindPair(const CountedString& tail, char c) {
    for (uint16_t i = 0; i + 1 < tail.Length; ++i)
        if (tail.Text[i] == '/' && tail.Text[i + 1] == c) return static_cast<uint8_t>(i + 1);
    return 0;
}

} // namespace

bool FindSwitch(CountedString& tail, char x, uint8_t& switchPosition) {
    // A help switch only counts at the very front of the tail.
    const uint8_t limit = x == '?' ? 3 : 255;
    const bool letter = x >= 'A' && x <= 'Z';
    bool found = false;
    for (;;) {
        uint8_t at = FindPair(tail, x);
        if (at == 0 && letter) at = FindPair(tail, static_cast<char>(x + 32));
        if (at == 0 || at > limit) break;
        Delete(tail, at, 2);
        found = true;
        switchPosition = at;
    }
    return found;
}

bool FindSwitch(CountedString& tail, char x) {
    uint8_t ignored = 0;
    return FindSwitch(tail, x, ignored);
}

void InitCommandTail(CommandLine& line) {
    const uint8_t* psp = ProcessCommandTail();
    line.CommandTail.Length = 0;
    AppendBytes(line.CommandTail, reinterpret_cast<const char*>(psp + 1), psp[0]);
    line.HelpRequested = FindSwitch(line.CommandTail, '?');
}

void CommandWord(const CountedString& tail, uint8_t n, CountedString& word) {
    word.Length = 0;
    uint16_t i = 0;
    const uint16_t len = tail.Length;
    for (uint8_t k = 1;; ++k) {
        while (i < len && static_cast<uint8_t>(tail.Text[i]) <= 32)
            ++i;
        if (i >= len) return;
        uint16_t start = i;
        while (i<len&& static_cast<uint8_t>(tail.Text[i])> 32)
            ++i;
        if (k == n) {
            AppendBytes(word, tail.Text + start, static_cast<uint16_t>(i - start));
            return;
        }
    }
}

void ProgramPath(CountedString& path) {
    Assign(path, ProcessProgramPath());
}

} // namespace common
