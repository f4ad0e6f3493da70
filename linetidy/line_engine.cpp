// The line engine's byte rules: what each byte does to the line being read and to a line end
// that spans lines, the wrap and the characters it reads again, and the writing of a line.
#include "linetidy/line_engine.h"

#include "common/string_routines.h"
#include "linetidy/line_bytes.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"

namespace linetidy {

using namespace common;

using namespace line_bytes;

namespace {

enum Kind : uint8_t { kOrdinary, kNul, kReturn, kLineFeed };

Kind KindOf(uint8_t c) {
    if (c == 0x00) return kNul;
    if (c == kCR) return kReturn;
    if (c == kLF) return kLineFeed;
    return kOrdinary;
}

void PrepareTables(LineEngine& e) {
    if (e.TablesReady && e.TablesForStrip == e.StripHighBit) return;
    for (uint16_t b = 0; b < 256; ++b) {
        const uint8_t c = e.StripHighBit ? static_cast<uint8_t>(b & 0x7F) : static_cast<uint8_t>(b);
        e.Mapped[b] = c;
        e.Plain[b] = b != kEndOfFile && KindOf(c) == kOrdinary;
    }
    e.TablesForStrip = e.StripHighBit;
    e.TablesReady = true;
}

bool ReplayPending(const LineEngine& e) {
    return e.ReplayIndex < e.ReplayCount;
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

} // namespace

uint16_t BreakPosition(const uint8_t* text, uint16_t length, uint8_t mask) {
    uint16_t cut = LastOf(text, length, ' ', mask);
    if (cut == 0) cut = LastOf(text, length, '>', mask);
    if (cut == 0) cut = LastOf(text, length, ';', mask);
    return cut;
}

void ResetLineEngine(LineEngine& engine, const Settings& settings, TextStream& in,
                     TextStream& out) {
    engine.LineEndMode = settings.LineEndMode;
    engine.StripHighBit = settings.StripHighBit;
    engine.WrapWidth = settings.WrapWidth;
    engine.TabsToSpaces = settings.TabsToSpaces;
    engine.In = &in;
    engine.Out = &out;
    engine.PendingCR = 0;
    engine.AfterLF = false;
    engine.HasHeldChar = false;
    engine.ReplayCount = 0;
    engine.ReplayIndex = 0;
    PrepareTables(engine);
}

bool AtEnd(LineEngine& engine) {
    // The end-of-file mark ends the input on the raw byte, before any strip.
    TextStream& in = *engine.In;
    if (in.ReadIndex >= in.FillCount && !FillInput(in)) return true;
    return in.Buffer[in.ReadIndex] == kEndOfFile;
}

bool LinesRemain(LineEngine& engine) {
    // Lines that need only the common steps are written through here, before the loop of
    // ReadLine and WriteLine takes the next one that needs the rules byte by byte.
    if (engine.PendingCR == 0 && !engine.HasHeldChar && !ReplayPending(engine))
        PassPlainLines(engine);
    // CRs after an LF line end are ignored; at the end of the input they owe no line.
    while (engine.AfterLF && !AtEnd(engine) &&
           engine.Mapped[engine.In->Buffer[engine.In->ReadIndex]] == kCR)
        ++engine.In->ReadIndex;
    return engine.HasHeldChar || ReplayPending(engine) || engine.PendingCR > 1 || !AtEnd(engine);
}

namespace {

// Keeps the characters after a wrap's break, and any still waiting from an earlier one, to
// be read again first: the waiting ones move up behind the place of the new ones.
void KeepForReplay(LineEngine& e, const char* text, uint16_t cut, uint16_t length) {
    const uint16_t fresh = static_cast<uint16_t>(length - cut);
    const uint16_t waiting = static_cast<uint16_t>(e.ReplayCount - e.ReplayIndex);
    if (fresh > e.ReplayIndex) {
        for (uint16_t i = waiting; i > 0; --i)
            e.Replay[fresh + i - 1] = e.Replay[e.ReplayIndex + i - 1];
    } else {
        for (uint16_t i = 0; i < waiting; ++i)
            e.Replay[fresh + i] = e.Replay[e.ReplayIndex + i];
    }
    for (uint16_t i = 0; i < fresh; ++i)
        e.Replay[i] = text[cut + i];
    e.ReplayCount = static_cast<uint8_t>(fresh + waiting);
    e.ReplayIndex = 0;
}

// What a character does to the line being read.
enum class Effect : uint8_t { Append, Skip, EndLine };

// What comes next: one character, a run of characters that neither end the line nor are
// dropped (to be copied whole, nothing of it taken yet), or the input's end.
enum class Next : uint8_t { Character, PlainRun, End };

// Copies that run into the line, up to the width at most; the break candidates are looked for
// only when a wrap needs them. Answers the line's new length.
uint16_t CopyPlainRun(LineEngine& e, char* text, uint16_t length, uint16_t width) {
    TextStream& in = *e.In;
    const uint8_t* buffer = in.Buffer;
    const StreamCount index = in.ReadIndex;
    StreamCount limit = in.FillCount;
    if (limit - index > static_cast<StreamCount>(width - length))
        limit = static_cast<StreamCount>(index + width - length);
    // Up to the first byte below 20h as the platform's search finds it, then byte by byte over
    // the control characters that are ordinary ones here.
    uint8_t* const to = reinterpret_cast<uint8_t*>(text + length);
    StreamCount end =
        index + CopyUntilControl(to, buffer + index, limit - index, ByteMask(e.StripHighBit));
    while (end < limit && e.Plain[buffer[end]]) {
        to[end - index] = e.Mapped[buffer[end]];
        ++end;
    }
    const uint16_t run = static_cast<uint16_t>(end - index);
    in.ReadIndex = end;
    e.AfterLF = false;
    return static_cast<uint16_t>(length + run);
}

// The next character is one held back at a line end, else one to replay after a wrap, else the
// input's next byte as the strip leaves it; a run of plain bytes while no CR is pending.
Next TakeNext(LineEngine& e, uint8_t& c) {
    if (e.HasHeldChar) {
        c = e.HeldChar;
        e.HasHeldChar = false;
        return Next::Character;
    }
    if (ReplayPending(e)) {
        c = static_cast<uint8_t>(e.Replay[e.ReplayIndex++]);
        return Next::Character;
    }
    if (AtEnd(e)) return Next::End;
    const uint8_t raw = e.In->Buffer[e.In->ReadIndex];
    if (e.PendingCR == 0 && e.Plain[raw]) return Next::PlainRun;
    c = e.Mapped[raw];
    ++e.In->ReadIndex;
    return Next::Character;
}

// Counts a character into the line end state and says what it does to the line.
Effect EffectOf(LineEngine& e, uint8_t c) {
    const Kind kind = KindOf(c);
    if (kind == kLineFeed) {
        e.PendingCR = 0;
        e.AfterLF = true;
        return Effect::EndLine;
    }
    if (kind == kReturn) {
        if (!e.AfterLF) ++e.PendingCR;
        return Effect::Skip;
    }
    e.AfterLF = false;
    if (e.PendingCR > 0) {
        // The run of CRs before this character was a line end.
        e.HeldChar = c;
        e.HasHeldChar = true;
        return Effect::EndLine;
    }
    return kind == kNul ? Effect::Skip : Effect::Append;
}

// A line that reached the width ends after its break; the characters after it are read again
// as the next line's start. Without a break candidate the line keeps all its characters.
void CutAtBreak(LineEngine& e, char* text, uint16_t& length) {
    const uint16_t cut = BreakPosition(reinterpret_cast<const uint8_t*>(text), length, 0xFF);
    if (cut == 0) return;
    KeepForReplay(e, text, cut, length);
    length = cut;
}

} // namespace

void ReadRawLine(LineEngine& engine, CountedString& line) {
    char* text = line.Text;
    uint16_t length = 0;
    const uint16_t width = engine.WrapWidth;
    while (length < width) {
        uint8_t c;
        const Next next = TakeNext(engine, c);
        if (next == Next::End) break;
        if (next == Next::PlainRun) {
            length = CopyPlainRun(engine, text, length, width);
            continue;
        }
        const Effect effect = EffectOf(engine, c);
        if (effect == Effect::EndLine) break;
        if (effect == Effect::Append) text[length++] = static_cast<char>(c);
    }
    if (length == width) CutAtBreak(engine, text, length);
    line.Length = static_cast<uint8_t>(length);
}

void ReadLine(LineEngine& engine, CountedString& line) {
    if (engine.PendingCR > 0) {
        --engine.PendingCR;
        if (engine.PendingCR > 0) {
            // A run of n CRs owes n - 1 empty lines after the line it ended.
            line.Length = 0;
            return;
        }
    }
    ReadRawLine(engine, line);
    TrimTrailing(line);
}

namespace {

void PutByte(TextStream& out, uint8_t c) {
    if (out.ReadIndex == kStreamBufferSize) FlushOutput(out);
    out.Buffer[out.ReadIndex++] = c;
}

} // namespace

void WriteLine(LineEngine& engine, const CountedString& line) {
    TextStream& out = *engine.Out;
    if (engine.TabsToSpaces) {
        // Expanded while writing, so that no expansion is ever cut short.
        uint16_t column = 0;
        for (uint16_t i = 0; i < line.Length; ++i) {
            if (line.Text[i] == '\t') {
                const uint16_t stop = static_cast<uint16_t>((column / 8 + 1) * 8);
                while (column < stop) {
                    PutByte(out, ' ');
                    ++column;
                }
            } else {
                PutByte(out, static_cast<uint8_t>(line.Text[i]));
                ++column;
            }
        }
    } else {
        if (kOutputBufferSize - out.ReadIndex < line.Length) FlushOutput(out);
        __builtin_memcpy(out.Buffer + out.ReadIndex, line.Text, line.Length);
        out.ReadIndex = static_cast<StreamCount>(out.ReadIndex + line.Length);
        // A line that ran on into the slack: the block goes out whole.
        if (kStreamOutputSlack != 0 && out.ReadIndex >= kStreamBufferSize) FlushFullOutput(out);
    }
    if (engine.LineEndMode != LineEnd::Lf) PutByte(out, kCR);
    if (engine.LineEndMode != LineEnd::Cr) PutByte(out, kLF);
}

} // namespace linetidy
