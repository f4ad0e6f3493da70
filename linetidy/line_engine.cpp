#include "linetidy/line_engine.h"

#include "common/runtime_error.h"
#include "common/string_routines.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"

uint16_t PendingCR;
bool AfterLF;
uint8_t HeldChar;
bool HasHeldChar;

namespace {

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kEndOfFile = 0x1A;

enum Kind : uint8_t { kOrdinary, kBlank, kGreater, kSemicolon, kNul, kReturn, kLineFeed };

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
    switch (c) {
    case 0x00:
        return kNul;
    case ' ':
        return kBlank;
    case '>':
        return kGreater;
    case ';':
        return kSemicolon;
    case kCR:
        return kReturn;
    case kLF:
        return kLineFeed;
    default:
        return kOrdinary;
    }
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

void ReadRawLine(CountedString& line) {
    char* text = line.Text;
    uint16_t length = 0;
    uint16_t blank = 0, greater = 0, semicolon = 0;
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
                // A run of ordinary bytes goes straight into the line.
                uint16_t limit = InFile.FillCount;
                if (limit - index > width - length)
                    limit = static_cast<uint16_t>(index + width - length);
                while (index < limit && Plain[buffer[index]])
                    text[length++] = static_cast<char>(Mapped[buffer[index++]]);
                InFile.ReadIndex = index;
                AfterLF = false;
                if (length == width) goto wrap;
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
            switch (kind) {
            case kLineFeed:
                PendingCR = 0;
                AfterLF = true;
                line.Length = static_cast<uint8_t>(length);
                return;
            case kReturn:
                if (!AfterLF) ++PendingCR;
                continue;
            case kNul:
                continue;
            case kBlank:
                text[length++] = static_cast<char>(c);
                blank = length;
                break;
            case kGreater:
                text[length++] = static_cast<char>(c);
                greater = length;
                break;
            case kSemicolon:
                text[length++] = static_cast<char>(c);
                semicolon = length;
                break;
            case kOrdinary:
                text[length++] = static_cast<char>(c);
                break;
            }
            if (length != width) continue;
        }
    wrap : {
        // A blank anywhere wins over a later ">" or ";"; without any, the line is cut hard.
        const uint16_t cut = blank != 0 ? blank : greater != 0 ? greater : semicolon;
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
        uint8_t* out = OutFile.Buffer + OutFile.ReadIndex;
        for (uint16_t i = 0; i < line.Length; ++i)
            out[i] = static_cast<uint8_t>(line.Text[i]);
        OutFile.ReadIndex = static_cast<uint16_t>(OutFile.ReadIndex + line.Length);
    }
    if (LineEndMode != 1) PutByte(kCR);
    if (LineEndMode != 2) PutByte(kLF);
}
