#include "linetidy/line_engine.h"

#include <type_traits>

#include "common/runtime_error.h"
#include "common/string_routines.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"

uint32_t PendingCR;
bool AfterLF;
uint8_t HeldChar;
bool HasHeldChar;

namespace {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kEndOfFile = 0x1A;

enum Kind : uint8_t { kOrdinary, kNul, kReturn, kLineFeed };

// The characters after a wrap's break, to be read again as the start of the next line. Kept
// here rather than found again by seeking, so that pipes and terminals wrap the same way.
char Replay[255];
uint8_t ReplayCount;
uint8_t ReplayIndex;

// Per raw input byte: the character it becomes (bit 7 cleared with /7) and whether it may
// join a run of ordinary characters without any further look.
uint8_t Mapped[256];
bool Plain[256];
bool TablesForStrip;
bool TablesReady;

Kind KindOf(uint8_t c) {
    if (c == 0x00) return kNul;
    if (c == kCR) return kReturn;
    if (c == kLF) return kLineFeed;
    return kOrdinary;
}

void PrepareTables() {
    if (TablesReady && TablesForStrip == StripHighBit) return;
    for (uint16_t b = 0; b < 256; ++b) {
        const uint8_t c = StripHighBit ? static_cast<uint8_t>(b & 0x7F) : static_cast<uint8_t>(b);
        Mapped[b] = c;
        Plain[b] = b != kEndOfFile && KindOf(c) == kOrdinary;
    }
    TablesForStrip = StripHighBit;
    TablesReady = true;
}

bool ReplayPending() {
    return ReplayIndex < ReplayCount;
}

// A machine word of bytes; every byte that can end a line or be dropped is below 20h (after
// the strip), so a word without such a byte is plain throughout and is passed over whole.
using Word = std::conditional<sizeof(void*) >= 8, uint64_t, uint32_t>::type;
constexpr Word kOnes = static_cast<Word>(~static_cast<Word>(0)) / 255;

// Every byte that may end a line or be dropped lies below 20h once the strip is applied.
Word ControlMask() {
    return StripHighBit ? kOnes * 0x7F : ~static_cast<Word>(0);
}

uint16_t PlainRunEnd(const uint8_t* buffer, uint16_t index, uint16_t limit) {
    const Word mask = ControlMask();
    while (limit - index >= static_cast<uint16_t>(sizeof(Word))) {
        Word w;
        __builtin_memcpy(&w, buffer + index, sizeof w);
        w &= mask;
        if (((w - kOnes * 0x20) & ~w & (kOnes * 0x80)) != 0) break;
        index = static_cast<uint16_t>(index + sizeof(Word));
    }
    while (index < limit && Plain[buffer[index]])
        ++index;
    return index;
}

} // namespace

void ResetLineEngine() {
    PendingCR = 0;
    AfterLF = false;
    HasHeldChar = false;
    ReplayCount = 0;
    ReplayIndex = 0;
    PrepareTables();
}

bool AtEnd() {
    // The end-of-file mark ends the input on the raw byte, before any strip.
    if (InFile.ReadIndex >= InFile.FillCount && !FillInput(InFile)) return true;
    return InFile.Buffer[InFile.ReadIndex] == kEndOfFile;
}

bool LinesRemain() {
    // CRs after an LF line end are ignored; at the end of the input they owe no line.
    while (AfterLF && !AtEnd() && Mapped[InFile.Buffer[InFile.ReadIndex]] == kCR)
        ++InFile.ReadIndex;
    return HasHeldChar || ReplayPending() || PendingCR > 1 || !AtEnd();
}

namespace {

// The last position (1-based) in text[0..length) that holds c, 0 when none does.
uint16_t LastOf(const char* text, uint16_t length, char c) {
    while (length > 0 && text[length - 1] != c)
        --length;
    return length;
}

} // namespace

void ReadRawLine(CountedString& line) {
    char* text = line.Text;
    uint16_t length = 0;
    const uint16_t width = WrapWidth;
    for (;;) {
        uint8_t c;
        if (HasHeldChar) {
            c = HeldChar;
            HasHeldChar = false;
        } else if (ReplayPending()) {
            c = static_cast<uint8_t>(Replay[ReplayIndex++]);
        } else {
            if (AtEnd()) break;
            const uint8_t* buffer = InFile.Buffer;
            uint16_t index = InFile.ReadIndex;
            if (PendingCR == 0 && Plain[buffer[index]]) {
                // A run of characters that neither end the line nor are dropped goes straight
                // into the line; the break candidates are looked for only when a wrap needs them.
                uint16_t limit = InFile.FillCount;
                if (limit - index > width - length)
                    limit = static_cast<uint16_t>(index + width - length);
                const uint16_t start = index;
                index = PlainRunEnd(buffer, index, limit);
                const uint16_t run = static_cast<uint16_t>(index - start);
                if (StripHighBit) {
                    for (uint16_t i = 0; i < run; ++i)
                        text[length + i] = static_cast<char>(Mapped[buffer[start + i]]);
                } else {
                    __builtin_memcpy(text + length, buffer + start, run);
                }
                length = static_cast<uint16_t>(length + run);
                AfterLF = false;
                if (length == width) {
                    InFile.ReadIndex = index;
                    goto wrap;
                }
                // The usual line ends, LF and CR LF, are taken here at once.
                if (index < InFile.FillCount && Mapped[buffer[index]] == kLF) {
                    InFile.ReadIndex = static_cast<uint16_t>(index + 1);
                    AfterLF = true;
                    break;
                }
                if (index + 1 < InFile.FillCount && Mapped[buffer[index]] == kCR &&
                    Mapped[buffer[index + 1]] == kLF) {
                    InFile.ReadIndex = static_cast<uint16_t>(index + 2);
                    AfterLF = true;
                    break;
                }
                InFile.ReadIndex = index;
                continue;
            }
            c = Mapped[buffer[index]];
            InFile.ReadIndex = static_cast<uint16_t>(index + 1);
        }
        {
            const Kind kind = KindOf(c);
            if (kind != kReturn && kind != kLineFeed) {
                AfterLF = false;
                if (PendingCR > 0) {
                    // The run of CRs before this character was a line end.
                    HeldChar = c;
                    HasHeldChar = true;
                    break;
                }
            }
            if (kind == kLineFeed) {
                PendingCR = 0;
                AfterLF = true;
                break;
            }
            if (kind == kReturn) {
                if (!AfterLF) ++PendingCR;
                continue;
            }
            if (kind == kNul) continue;
            text[length++] = static_cast<char>(c);
            if (length != width) continue;
        }
    wrap : {
        // A blank anywhere wins over a later ">" or ";"; without any, the line is cut hard.
        uint16_t cut = LastOf(text, length, ' ');
        if (cut == 0) cut = LastOf(text, length, '>');
        if (cut == 0) cut = LastOf(text, length, ';');
        if (cut > 0) {
            char rest[255];
            uint16_t n = 0;
            for (uint16_t i = cut; i < length; ++i)
                rest[n++] = text[i];
            while (ReplayPending())
                rest[n++] = Replay[ReplayIndex++];
            for (uint16_t i = 0; i < n; ++i)
                Replay[i] = rest[i];
            ReplayCount = static_cast<uint8_t>(n);
            ReplayIndex = 0;
            length = cut;
        }
        break;
    }
    }
    line.Length = static_cast<uint8_t>(length);
}

void ReadLine(CountedString& line) {
    if (PendingCR > 0) {
        --PendingCR;
        if (PendingCR > 0) {
            // A run of n CRs owes n - 1 empty lines after the line it ended.
            line.Length = 0;
            return;
        }
    }
    ReadRawLine(line);
    TrimTrailing(line);
}

namespace {

void PutByte(uint8_t c) {
    if (OutFile.ReadIndex == kStreamBufferSize) FlushOutput(OutFile);
    OutFile.Buffer[OutFile.ReadIndex++] = c;
}

} // namespace

void WriteLine(const CountedString& line) {
    if (TabsToSpaces) {
        // Expanded while writing, so that no expansion is ever cut short.
        uint16_t column = 0;
        for (uint16_t i = 0; i < line.Length; ++i) {
            if (line.Text[i] == '\t') {
                const uint16_t stop = static_cast<uint16_t>((column / 8 + 1) * 8);
                while (column < stop) {
                    PutByte(' ');
                    ++column;
                }
            } else {
                PutByte(static_cast<uint8_t>(line.Text[i]));
                ++column;
            }
        }
    } else {
        uint16_t room = static_cast<uint16_t>(kStreamBufferSize - OutFile.ReadIndex);
        if (room < line.Length) FlushOutput(OutFile);
        __builtin_memcpy(OutFile.Buffer + OutFile.ReadIndex, line.Text, line.Length);
        OutFile.ReadIndex = static_cast<uint16_t>(OutFile.ReadIndex + line.Length);
    }
    if (LineEndMode != 1) PutByte(kCR);
    if (LineEndMode != 2) PutByte(kLF);
}
