#include "linetidy/line_engine.h"

#include <cstddef>
#include <type_traits>

#include "common/runtime_error.h"
#include "common/string_routines.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"

namespace {

// What ResetLineEngine is given for each file: the conversion's streams, and a copy of the
// options that the engine reads, so that the byte loops read them as plain variables.
TextStream* In;
TextStream* Out;
struct EngineOptions {
    LineEnd LineEndMode;
    bool StripHighBit;
    uint16_t WrapWidth;
    bool TabsToSpaces;
};
EngineOptions Options;

// What a line end that spans lines leaves behind, cleared for each file by ResetLineEngine.
// CRs of the current run of line-end CRs, counted in 32 bits: a run of any length owes its lines.
uint32_t PendingCR;
bool AfterLF;
uint8_t HeldChar;
bool HasHeldChar;

constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kBlank = 0x20;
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
    if (TablesReady && TablesForStrip == Options.StripHighBit) return;
    for (uint16_t b = 0; b < 256; ++b) {
        const uint8_t c =
            Options.StripHighBit ? static_cast<uint8_t>(b & 0x7F) : static_cast<uint8_t>(b);
        Mapped[b] = c;
        Plain[b] = b != kEndOfFile && KindOf(c) == kOrdinary;
    }
    TablesForStrip = Options.StripHighBit;
    TablesReady = true;
}

bool ReplayPending() {
    return ReplayIndex < ReplayCount;
}

// The characters the strip leaves of a byte: all of them, or bit 7 cleared.
uint8_t ByteMask() {
    return Options.StripHighBit ? 0x7F : 0xFF;
}

// A machine word of bytes. Every byte that can end a line, be dropped or be expanded lies
// below 20h once the strip is applied, so a word without such a byte is passed over whole.
using Word = std::conditional<sizeof(void*) >= 8, uint64_t, uint32_t>::type;
constexpr Word kOnes = static_cast<Word>(~static_cast<Word>(0)) / 255;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte of a word is its lowest");

// The mask of ByteMask() in every byte of a word.
Word ControlMask() {
    return Options.StripHighBit ? kOnes * 0x7F : ~static_cast<Word>(0);
}

Word LoadWord(const uint8_t* p) {
    Word w;
    __builtin_memcpy(&w, p, sizeof w);
    return w;
}

void StoreWord(uint8_t* p, Word w) {
    __builtin_memcpy(p, &w, sizeof w);
}

// The top bit of each byte below 20h. Exact for the lowest such byte; a borrow may also flag
// bytes above it, which are never looked at.
Word LowBytes(Word w) {
    return (w - kOnes * kBlank) & ~w & (kOnes * 0x80);
}

[[maybe_unused]] unsigned TrailingZeros(uint32_t w) {
    return static_cast<unsigned>(__builtin_ctz(w));
}
[[maybe_unused]] unsigned TrailingZeros(uint64_t w) {
    return static_cast<unsigned>(__builtin_ctzll(w));
}
[[maybe_unused]] unsigned LeadingZeros(uint32_t w) {
    return static_cast<unsigned>(__builtin_clz(w));
}
[[maybe_unused]] unsigned LeadingZeros(uint64_t w) {
    return static_cast<unsigned>(__builtin_clzll(w));
}

// The top bit of each byte of w that equals c, exactly: no borrow reaches a neighbour.
Word BytesOf(Word w, uint8_t c) {
    const Word x = w ^ (kOnes * c);
    return ~(((x & (kOnes * 0x7F)) + kOnes * 0x7F) | x) & (kOnes * 0x80);
}

// The last position (1-based) in text[0..length) that holds c once masked, 0 when none does.
// Looked for a word at a time from the end, since a break is most often near it.
uint16_t LastOf(const uint8_t* text, uint16_t length, uint8_t c, uint8_t mask) {
    constexpr uint16_t kWord = sizeof(Word);
    const Word wordMask = kOnes * mask;
    while (length >= kWord) {
        const Word hits = BytesOf(LoadWord(text + length - kWord) & wordMask, c);
        if (hits != 0) return static_cast<uint16_t>(length - LeadingZeros(hits) / 8);
        length = static_cast<uint16_t>(length - kWord);
    }
    while (length > 0 && (text[length - 1] & mask) != c)
        --length;
    return length;
}

// Where a line that reached the width is cut: after its last blank, else its last ">", else
// its last ";" (a blank anywhere wins over a later ">" or ";"); 0 for a hard cut.
uint16_t BreakPosition(const uint8_t* text, uint16_t length, uint8_t mask) {
    uint16_t cut = LastOf(text, length, ' ', mask);
    if (cut == 0) cut = LastOf(text, length, '>', mask);
    if (cut == 0) cut = LastOf(text, length, ';', mask);
    return cut;
}

StreamCount PlainRunEnd(const uint8_t* buffer, StreamCount index, StreamCount limit) {
    const Word mask = ControlMask();
    while (static_cast<StreamCount>(limit - index) >= static_cast<StreamCount>(sizeof(Word))) {
        const Word w = LoadWord(buffer + index) & mask;
        if (LowBytes(w) != 0) break;
        index += static_cast<StreamCount>(sizeof(Word));
    }
    while (index < limit && Plain[buffer[index]])
        ++index;
    return index;
}

} // namespace

void ResetLineEngine(const Settings& settings, TextStream& in, TextStream& out) {
    Options.LineEndMode = settings.LineEndMode;
    Options.StripHighBit = settings.StripHighBit;
    Options.WrapWidth = settings.WrapWidth;
    Options.TabsToSpaces = settings.TabsToSpaces;
    In = &in;
    Out = &out;
    PendingCR = 0;
    AfterLF = false;
    HasHeldChar = false;
    ReplayCount = 0;
    ReplayIndex = 0;
    PrepareTables();
}

bool AtEnd() {
    // The end-of-file mark ends the input on the raw byte, before any strip.
    if (In->ReadIndex >= In->FillCount && !FillInput(*In)) return true;
    return In->Buffer[In->ReadIndex] == kEndOfFile;
}

namespace {

// The fast path: whole lines straight from the input's buffer into the output's, for as long
// as each line needs no more than the common steps (the strip, trailing blanks, tabs, a wrap,
// an LF, CR LF, CR...CR LF or lone CR end). Each byte is copied once, a word at a time, and is
// looked at only when it is below 20h. The byte-at-a-time rules take over, with the state
// just as they would have left it, at a NUL, an end mark, a run of CRs that owes empty lines,
// a line end that depends on what follows the buffer, or a line that crosses its end.

// Blanks from o to the next tab stop of a line that starts at line. Writes up to eight bytes.
uint8_t* TabTo(uint8_t* line, uint8_t* o) {
    StoreWord(o, kOnes * kBlank);
    if (sizeof(Word) < 8) StoreWord(o + sizeof(Word), kOnes * kBlank);
    return line + ((o - line) | 7) + 1;
}

// Copies the bytes from q on to o, the strip applied, up to the first one below 20h or to
// limit, and answers where it stopped. Whole words are stored, so up to a word beyond the
// copied bytes may be written.
[[gnu::always_inline]] inline const uint8_t* CopyRun(const uint8_t* q, const uint8_t* limit,
                                                     uint8_t*& o, Word mask) {
    constexpr ptrdiff_t kWord = sizeof(Word);
    const ptrdiff_t whole = (limit - q) & ~(kWord - 1);
    for (ptrdiff_t i = 0; i < whole; i += kWord) {
        const Word w = LoadWord(q + i) & mask;
        StoreWord(o + i, w);
        const Word low = LowBytes(w);
        if (low != 0) {
            const ptrdiff_t k = i + TrailingZeros(low) / 8;
            o += k;
            return q + k;
        }
    }
    q += whole;
    o += whole;
    while (q < limit) {
        const uint8_t c = static_cast<uint8_t>(*q & mask);
        if (c < kBlank) break;
        *o++ = c;
        ++q;
    }
    return q;
}

// CopyRun for the rest of a line that has shown a tab under /T. A word with at most one tab
// and no other byte below 20h is written with the tab expanded and no branch on whether or
// where it holds the tab: tabs fall where they will, and a branch on them misses often. Stops,
// like CopyRun, at the first byte below 20h of any other word. line is where the line starts
// in the output, for the tab stops.
const uint8_t* CopyRunTabs(const uint8_t* q, const uint8_t* limit, uint8_t*& o, uint8_t* line,
                           Word mask) {
    constexpr ptrdiff_t kWord = sizeof(Word);
    constexpr Word kTopByte = static_cast<Word>(0x80) << (8 * (kWord - 1));
    constexpr Word kBlanks = kOnes * kBlank;
    // The column within its tab stop is all that carries from word to word, and a tab sets it
    // afresh: the chain from one word to the next stays short.
    ptrdiff_t column = (o - line) & 7;
    uint8_t* out = o;
    while (limit - q >= kWord) {
        const Word w = LoadWord(q) & mask;
        const Word tab = BytesOf(w, kTab);
        // A tab with bit 5 set is 29h, so only the other bytes below 20h remain to be seen.
        if ((LowBytes(w | (tab >> 2)) | (tab & (tab - 1))) != 0) {
            StoreWord(out, w);
            const ptrdiff_t k = TrailingZeros(LowBytes(w)) / 8;
            o = out + k;
            return q + k;
        }
        // The bytes before the tab, blanks from it on, and more blanks to cover its stop; then
        // the bytes after the tab from the stop. Without a tab, keep covers the whole word and
        // the later stores land beyond it, where the next word's replace them.
        const Word keep = (tab >> 7) - 1;
        const ptrdiff_t has = ~static_cast<ptrdiff_t>(
            static_cast<std::make_signed<Word>::type>(keep) >> (8 * kWord - 1));
        const ptrdiff_t k = TrailingZeros(tab | kTopByte) / 8;
        const ptrdiff_t fill = ~(column + k) & 7 & has; // blanks after the tab's own
        StoreWord(out, ((w ^ kBlanks) & keep) ^ kBlanks);
        StoreWord(out + kWord, kBlanks);
        if (kWord < 8) StoreWord(out + 2 * kWord, kBlanks);
        StoreWord(out + k + 1 + fill, (w >> (8 * k)) >> 8);
        out += kWord + fill;
        column = (column + kWord + fill) & 7;
        q += kWord;
    }
    o = out;
    return CopyRun(q, limit, o, mask);
}

// The first count characters from `from` as a line is written: stripped, tabs expanded.
uint8_t* CopyExpanded(uint8_t* line, const uint8_t* from, uint16_t count, uint8_t mask) {
    uint8_t* o = line;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t c = static_cast<uint8_t>(from[i] & mask);
        if (c == kTab)
            o = TabTo(line, o);
        else
            *o++ = c;
    }
    return o;
}

// The most one line adds to the output beyond its characters: the line end, and what the
// word stores write past the bytes they keep.
constexpr uint16_t kOvershoot = 16;

// The settings a pass reads for every line, taken once, so that they live in registers
// while the line bytes are stored.
struct PassSettings {
    Word Mask;
    uint8_t ByteMask;
    uint16_t Width;
    bool Tabs;
    uint16_t EndBytes; // the line end, first byte lowest
    uint8_t EndLength;
};

// One line from start, written at out. Answers where the next line starts, or null when the
// line is left to the byte-at-a-time rules (nothing is then consumed or kept). tabbed says
// whether the line before grew by its tabs: a line that follows one most often has tabs too,
// and is copied by the tab loop from its start rather than from its first tab on.
inline const uint8_t* PassLine(const PassSettings& s, const uint8_t* start, const uint8_t* fill,
                               uint8_t*& out, bool& afterLF, bool& tabbed) {
    const uint8_t* const limit = fill - start > s.Width ? start + s.Width : fill;
    const uint8_t* q = start;
    const uint8_t* next;
    uint8_t* o = out;
    bool expanded = tabbed;
    const uint8_t* end; // the end of the line's characters
    for (;;) {
        q = expanded ? CopyRunTabs(q, limit, o, out, s.Mask) : CopyRun(q, limit, o, s.Mask);
        if (q == limit) {
            // The line ends beyond the buffer, or it reached the width and wraps.
            if (limit != start + s.Width) return nullptr;
            const uint16_t cut = BreakPosition(start, s.Width, s.ByteMask);
            const uint16_t kept = cut > 0 ? cut : s.Width;
            o = expanded ? CopyExpanded(out, start, kept, s.ByteMask) : out + kept;
            // Reading again from the break gives the characters that the rules replay.
            next = start + kept;
            end = next;
            afterLF = false;
            break;
        }
        end = q;
        const uint8_t c = static_cast<uint8_t>(*q & s.ByteMask);
        if (c == kLF) {
            next = q + 1;
            afterLF = true;
            break;
        }
        if (c == kCR) {
            // CRs before an LF are part of that line end; a lone CR before an ordinary
            // character ends the line by itself. Longer runs owe empty lines: the rules count
            // them.
            const uint8_t* r = q + 1;
            while (r < fill && (*r & s.ByteMask) == kCR)
                ++r;
            if (r == fill) return nullptr;
            if ((*r & s.ByteMask) == kLF) {
                next = r + 1;
                afterLF = true;
            } else if (r == q + 1 && *r != kEndOfFile) {
                next = r;
                afterLF = false;
            } else {
                return nullptr;
            }
            break;
        }
        if (c == 0 || *q == kEndOfFile) return nullptr; // the rules drop it or end the input
        if (c == kTab && s.Tabs) {
            o = TabTo(out, o);
            expanded = true;
        } else {
            *o++ = c; // any other control character is an ordinary one
        }
        ++q;
    }
    tabbed = expanded && o - out > end - start;
    // Trimming what was written equals trimming before the expansion: every trailing character
    // the trim removes is written as itself or, a tab, as blanks.
    while (o > out && o[-1] <= kBlank)
        --o;
    __builtin_memcpy(o, &s.EndBytes, sizeof s.EndBytes);
    out = o + s.EndLength;
    return next;
}

void PassPlainLines() {
    if (PendingCR != 0 || HasHeldChar || ReplayPending()) return;
    PassSettings s;
    s.Mask = ControlMask();
    s.ByteMask = ByteMask();
    s.Width = Options.WrapWidth;
    s.Tabs = Options.TabsToSpaces;
    s.EndBytes = Options.LineEndMode == LineEnd::CrLf ? (kLF << 8 | kCR)
                 : Options.LineEndMode == LineEnd::Lf ? kLF
                                                      : kCR;
    s.EndLength = Options.LineEndMode == LineEnd::CrLf ? 2 : 1;
    const uint8_t* const base = In->Buffer;
    const uint8_t* const fill = base + In->FillCount;
    const uint8_t* p = base + In->ReadIndex;
    uint8_t* const outBase = Out->Buffer;
    uint8_t* out = outBase + Out->ReadIndex;
    const StreamCount room = (s.Tabs ? 8u * s.Width : s.Width) + kOvershoot;
    // Beyond this a line might not fit: the buffer is written out first. One value for the
    // loop to hold, not the buffer and the room.
    const uint8_t* const flushAt = outBase + kStreamBufferSize - room;
    bool afterLF = AfterLF;
    bool tabbed = false;
    while (p < fill) {
        if (out > flushAt) {
            Out->ReadIndex = static_cast<StreamCount>(out - Out->Buffer);
            FlushOutput(*Out);
            out = Out->Buffer;
        }
        if (afterLF) {
            // CRs after an LF line end are ignored.
            while (p < fill && (*p & s.ByteMask) == kCR)
                ++p;
            if (p == fill) break;
        }
        const uint8_t* const next = PassLine(s, p, fill, out, afterLF, tabbed);
        if (next == nullptr) break;
        p = next;
    }
    In->ReadIndex = static_cast<StreamCount>(p - base);
    Out->ReadIndex = static_cast<StreamCount>(out - outBase);
    AfterLF = afterLF;
}

} // namespace

bool LinesRemain() {
    // Lines that need only the common steps are written through here, before the loop of
    // ReadLine and WriteLine takes the next one that needs the rules byte by byte.
    PassPlainLines();
    // CRs after an LF line end are ignored; at the end of the input they owe no line.
    while (AfterLF && !AtEnd() && Mapped[In->Buffer[In->ReadIndex]] == kCR)
        ++In->ReadIndex;
    return HasHeldChar || ReplayPending() || PendingCR > 1 || !AtEnd();
}

namespace {

// Keeps the characters after a wrap's break, and any still waiting from an earlier one, to
// be read again first.
void KeepForReplay(const char* text, uint16_t cut, uint16_t length) {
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
}

} // namespace

namespace {

// What a character does to the line being read.
enum class Effect : uint8_t { Append, Skip, EndLine };

// What comes next: one character, a run of characters that neither end the line nor are
// dropped (to be copied whole, nothing of it taken yet), or the input's end.
enum class Next : uint8_t { Character, PlainRun, End };

// Copies that run into the line, up to the width at most; the break candidates are looked for
// only when a wrap needs them. Answers the line's new length.
uint16_t CopyPlainRun(char* text, uint16_t length, uint16_t width) {
    const uint8_t* buffer = In->Buffer;
    const StreamCount index = In->ReadIndex;
    StreamCount limit = In->FillCount;
    if (limit - index > static_cast<StreamCount>(width - length)) limit = index + width - length;
    const StreamCount end = PlainRunEnd(buffer, index, limit);
    const uint16_t run = static_cast<uint16_t>(end - index);
    for (uint16_t i = 0; i < run; ++i)
        text[length + i] = static_cast<char>(Mapped[buffer[index + i]]);
    In->ReadIndex = end;
    AfterLF = false;
    return static_cast<uint16_t>(length + run);
}

// The next character is one held back at a line end, else one to replay after a wrap, else the
// input's next byte as the strip leaves it; a run of plain bytes while no CR is pending.
Next TakeNext(uint8_t& c) {
    if (HasHeldChar) {
        c = HeldChar;
        HasHeldChar = false;
        return Next::Character;
    }
    if (ReplayPending()) {
        c = static_cast<uint8_t>(Replay[ReplayIndex++]);
        return Next::Character;
    }
    if (AtEnd()) return Next::End;
    const uint8_t raw = In->Buffer[In->ReadIndex];
    if (PendingCR == 0 && Plain[raw]) return Next::PlainRun;
    c = Mapped[raw];
    ++In->ReadIndex;
    return Next::Character;
}

// Counts a character into the line end state and says what it does to the line.
Effect EffectOf(uint8_t c) {
    const Kind kind = KindOf(c);
    if (kind == kLineFeed) {
        PendingCR = 0;
        AfterLF = true;
        return Effect::EndLine;
    }
    if (kind == kReturn) {
        if (!AfterLF) ++PendingCR;
        return Effect::Skip;
    }
    AfterLF = false;
    if (PendingCR > 0) {
        // The run of CRs before this character was a line end.
        HeldChar = c;
        HasHeldChar = true;
        return Effect::EndLine;
    }
    return kind == kNul ? Effect::Skip : Effect::Append;
}

// A line that reached the width ends after its break; the characters after it are read again
// as the next line's start. Without a break candidate the line keeps all its characters.
void CutAtBreak(char* text, uint16_t& length) {
    const uint16_t cut = BreakPosition(reinterpret_cast<const uint8_t*>(text), length, 0xFF);
    if (cut == 0) return;
    KeepForReplay(text, cut, length);
    length = cut;
}

} // namespace

void ReadRawLine(CountedString& line) {
    char* text = line.Text;
    uint16_t length = 0;
    const uint16_t width = Options.WrapWidth;
    while (length < width) {
        uint8_t c;
        const Next next = TakeNext(c);
        if (next == Next::End) break;
        if (next == Next::PlainRun) {
            length = CopyPlainRun(text, length, width);
            continue;
        }
        const Effect effect = EffectOf(c);
        if (effect == Effect::EndLine) break;
        if (effect == Effect::Append) text[length++] = static_cast<char>(c);
    }
    if (length == width) CutAtBreak(text, length);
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
    if (Out->ReadIndex == kStreamBufferSize) FlushOutput(*Out);
    Out->Buffer[Out->ReadIndex++] = c;
}

} // namespace

void WriteLine(const CountedString& line) {
    if (Options.TabsToSpaces) {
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
        if (kStreamBufferSize - Out->ReadIndex < line.Length) FlushOutput(*Out);
        __builtin_memcpy(Out->Buffer + Out->ReadIndex, line.Text, line.Length);
        Out->ReadIndex = static_cast<StreamCount>(Out->ReadIndex + line.Length);
    }
    if (Options.LineEndMode != LineEnd::Lf) PutByte(kCR);
    if (Options.LineEndMode != LineEnd::Cr) PutByte(kLF);
}
