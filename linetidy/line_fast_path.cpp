// The line engine's fast path: whole lines straight from the input's buffer into the output's,
// for as long as each line needs no more than the common steps (the strip, trailing blanks,
// tabs, a wrap, an LF, CR LF, CR...CR LF or lone CR end). Each byte is copied once, a word at a
// time, and is looked at only when it is below 20h. The byte rules (line_engine.cpp) take over,
// with the state just as they would have left it, at a NUL, an end mark, a run of CRs that owes
// empty lines, a line end that depends on what follows the buffer, or a line that crosses its
// end. Where the platform gives a window (kControlWindow, the host), the plainest lines go
// before all that one window a line: their ends are found in marks of the bytes below 20h, made
// once for a stretch of the input, and each is copied as one window, with no loop over its
// bytes whose exit would be mispredicted at every line. Where the platform gives a run of plain
// lines instead (kPlainLineRun, DOS), the plainest go through that loop of its own.
#include <cstddef>
#include <type_traits>

#include "linetidy/line_bytes.h"
#include "linetidy/line_engine.h"
#include "linetidy/text_stream.h"

namespace linetidy {

using namespace line_bytes;

namespace {

// Blanks from o to the next tab stop of a line that starts at line. Writes up to eight bytes.
uint8_t* TabTo(uint8_t* line, uint8_t* o) {
    StoreWord(o, kOnes * kBlank);
    if (sizeof(Word) < 8) StoreWord(o + sizeof(Word), kOnes * kBlank);
    return line + ((o - line) | 7) + 1;
}

// Copies the bytes from q on to o, the strip applied, up to the first one below 20h or to
// limit, and answers where it stopped. The platform's search stores whole blocks, so bytes up
// to limit's place in the output may be written beyond the copied ones.
inline const uint8_t* CopyRun(const uint8_t* q, const uint8_t* limit, uint8_t*& o, uint8_t mask) {
    const StreamCount n = CopyUntilControl(o, q, static_cast<StreamCount>(limit - q), mask);
    o += n;
    return q + n;
}

// CopyRun for the rest of a line that has shown a tab under /T. A word with at most one tab
// and no other byte below 20h is written with the tab expanded and no branch on whether or
// where it holds the tab: tabs fall where they will, and a branch on them misses often. Stops,
// like CopyRun, at the first byte below 20h of any other word. line is where the line starts
// in the output, for the tab stops.
const uint8_t* CopyRunTabs(const uint8_t* q, const uint8_t* limit, uint8_t*& o, uint8_t* line,
                           Word mask, uint8_t byteMask) {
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
            const ptrdiff_t k = static_cast<ptrdiff_t>(TrailingZeros(LowBytes(w)) / 8);
            o = out + k;
            return q + k;
        }
        // The bytes before the tab, blanks from it on, and more blanks to cover its stop; then
        // the bytes after the tab from the stop. Without a tab, keep covers the whole word and
        // the later stores land beyond it, where the next word's replace them.
        const Word keep = (tab >> 7) - 1;
        const ptrdiff_t has = ~static_cast<ptrdiff_t>(
            static_cast<std::make_signed<Word>::type>(keep) >> (8 * kWord - 1));
        const ptrdiff_t k = static_cast<ptrdiff_t>(TrailingZeros(tab | kTopByte) / 8);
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
    return CopyRun(q, limit, o, byteMask);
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
static_assert(kStreamOutputSlack == 0 || kStreamOutputSlack >= 8 * 255 + kOvershoot,
              "the line that fills a block fits in the slack");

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
// and is copied by the tab loop from its start rather than from its first tab on. copied is
// where the pass's loop, which runs the most common lines itself, stopped its copy of the
// line's start (CopyRun's answer, the line not tabbed), or null.
inline const uint8_t* PassLine(const PassSettings& s, const uint8_t* start, const uint8_t* copied,
                               const uint8_t* fill, uint8_t*& out, bool& afterLF, bool& tabbed) {
    const uint8_t* const limit = fill - start > s.Width ? start + s.Width : fill;
    const uint8_t* q = copied != nullptr ? copied : start;
    const uint8_t* next;
    uint8_t* o = out + (q - start);
    bool expanded = tabbed;
    const uint8_t* end; // the end of the line's characters
    for (bool copy = copied == nullptr;; copy = true) {
        if (copy)
            q = expanded ? CopyRunTabs(q, limit, o, out, s.Mask, s.ByteMask)
                         : CopyRun(q, limit, o, s.ByteMask);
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

// Where lines may end, marked for a stretch of the input from Base on (MarkControls): one bit
// a byte, and 16 bytes more to load words from.
constexpr StreamCount kMarkSpan = 16 * kControlWindow;
// What is marked first after a line too long for the window: the next may well be one too.
constexpr StreamCount kShortMarkSpan = 2 * kControlWindow + 32;
static_assert(kControlWindow == 0 || (kMarkSpan % 64 == 0 && kShortMarkSpan % 64 == 0),
              "MarkControls takes whole words");
struct ControlMarks {
    const uint8_t* Base;
    ptrdiff_t Reach;  // the last offset from Base whose window the marks cover
    StreamCount Span; // how far the next stretch reaches
    bool Long;        // the last stop was at a line longer than the window or the width
    uint8_t Bits[kMarkSpan / 8 + 16];
};

// The most common lines of all, one window a line: no tab or other control character, an LF,
// CR LF, CR CR LF or lone CR end within the window, and the window within the buffer. Answers
// where it stopped, at the first line that goes on in the other loops; afterLF tells how the
// last line it passed ended. The strip is a constant here, so that the copy without it is a
// plain one.
template <uint8_t kMask>
const uint8_t* PassWindowLines(const PassSettings& s, const uint8_t* p, const uint8_t* fill,
                               uint8_t*& output, const uint8_t* flushAt, StreamCount limit,
                               ControlMarks& marks, bool& afterLF) {
    // Two words of marks, each shifted to the line's start, give kControlWindow bits: their
    // lower 56 bits each, and a bit beyond the second's for "none".
    constexpr uint64_t kHalf = (static_cast<uint64_t>(1) << (kControlWindow / 2)) - 1;
    static_assert(kControlWindow / 2 <= 56, "a word shifted by up to 7 holds a half");
    const uint16_t endBytes = s.EndBytes;
    const uint8_t endLength = s.EndLength;
    const uint8_t* base = marks.Base;
    ptrdiff_t reach = marks.Reach;
    uint8_t* out = output;
    while (out <= flushAt) {
        ptrdiff_t at = p - base;
        if (at > reach) {
            // The stretch from here on, as far as the buffer holds whole windows and the bytes
            // after them that a line end is told by.
            const ptrdiff_t ahead = (fill - p - 16) & ~static_cast<ptrdiff_t>(63);
            if (ahead < static_cast<ptrdiff_t>(kControlWindow + 16)) break;
            const StreamCount count = ahead < static_cast<ptrdiff_t>(marks.Span)
                                          ? static_cast<StreamCount>(ahead)
                                          : marks.Span;
            MarkControls(marks.Bits, p, count, kMask);
            marks.Span = kMarkSpan;
            base = p;
            reach = static_cast<ptrdiff_t>(count) - static_cast<ptrdiff_t>(kControlWindow + 16);
            at = 0;
        }
        CopyWindow(out, p, kMask);
        const uint8_t* const bits = marks.Bits + (at >> 3);
        const unsigned shift = static_cast<unsigned>(at & 7);
        uint64_t first;
        uint64_t second;
        __builtin_memcpy(&first, bits, sizeof first);
        __builtin_memcpy(&second, bits + kControlWindow / 16, sizeof second);
        first = first >> shift & kHalf;
        second = (second >> shift & kHalf) | (kHalf + 1);
        // No branch on which half holds the end: the half is chosen by arithmetic.
        const uint64_t inSecond = static_cast<uint64_t>(first == 0);
        const uint64_t pick = inSecond - 1; // all ones for the first half
        const StreamCount n = static_cast<StreamCount>(
            static_cast<unsigned>(__builtin_ctzll((first & pick) | (second & ~pick))) +
            (~pick & (kControlWindow / 2)));
        if (n >= limit) {
            marks.Long = true;
            break;
        }
        // The next line's start by branches, which are foreseen in a file of one kind of line
        // end, not by arithmetic on the bytes: the next line's marks then need not wait for
        // these. The ends as PassLine takes them.
        const uint8_t* const q = p + n;
        const uint8_t c = static_cast<uint8_t>(*q & kMask);
        const uint8_t d = static_cast<uint8_t>(q[1] & kMask);
        const uint8_t* next;
        bool lf = true;
        if (c == kLF) {
            next = q + 1;
        } else if (c == kCR && d == kLF) {
            next = q + 2;
        } else if (c == kCR && d != kCR && q[1] != kEndOfFile) {
            next = q + 1; // a lone CR before an ordinary character
            lf = false;
        } else if (c == kCR && d == kCR && (q[2] & kMask) == kLF) {
            next = q + 3;
        } else {
            break;
        }
        const uint8_t* r = q;
        while (r > p && (r[-1] & kMask) <= kBlank)
            --r;
        uint8_t* const o = out + (r - p);
        __builtin_memcpy(o, &endBytes, sizeof endBytes);
        out = o + endLength;
        p = next;
        afterLF = lf;
        if (lf && (*p & kMask) == kCR) {
            // A CR after an LF end is ignored; a longer run is left to the loop below.
            if ((p[1] & kMask) == kCR) break;
            ++p;
        }
    }
    marks.Base = base;
    marks.Reach = reach;
    output = out;
    return p;
}

} // namespace

void PassPlainLines(LineEngine& engine) {
    PassSettings s;
    s.Mask = ControlMask(engine.StripHighBit);
    s.ByteMask = ByteMask(engine.StripHighBit);
    s.Width = engine.WrapWidth;
    s.Tabs = engine.TabsToSpaces;
    s.EndBytes = engine.LineEndMode == LineEnd::CrLf ? (kLF << 8 | kCR)
                 : engine.LineEndMode == LineEnd::Lf ? kLF
                                                     : kCR;
    s.EndLength = engine.LineEndMode == LineEnd::CrLf ? 2 : 1;
    TextStream& in = *engine.In;
    TextStream& output = *engine.Out;
    const uint8_t* const base = in.Buffer;
    const uint8_t* const fill = base + in.FillCount;
    const uint8_t* p = base + in.ReadIndex;
    uint8_t* const outBase = output.Buffer;
    uint8_t* out = outBase + output.ReadIndex;
    const StreamCount room =
        static_cast<StreamCount>((s.Tabs ? 8u * s.Width : s.Width) + kOvershoot);
    // Beyond this a line might not fit: the buffer is written out first. One value for the
    // loop to hold, not the buffer and the room.
    const uint8_t* const flushAt = outBase + kOutputBufferSize - room;
    // The window loop stores a whole window at out, and the line end after as much of it.
    const uint8_t* const windowFlushAt =
        room >= kControlWindow + kOvershoot
            ? flushAt
            : outBase + kOutputBufferSize - kControlWindow - kOvershoot;
    // A line as long as the width wraps: the loops below cut it.
    const StreamCount windowLimit = s.Width < kControlWindow ? s.Width : kControlWindow;
    ControlMarks marks;
    marks.Base = p;
    marks.Reach = -1; // nothing marked yet
    marks.Span = kMarkSpan;
    // Lines left to the other loops after one that the window could not pass: long lines and
    // lines with tabs come in runs, and a window tried for each would only be copied again.
    // The rest doubles while the tries keep failing.
    uint8_t windowRest = 0;
    uint8_t windowBackOff = 8;
    // Where the platform gives a run of plain lines (kPlainLineRun, DOS), it takes the lines
    // that the loop below would pass at its first tests, as far as lastRunStart. The line a run
    // stops at goes on below; after a run that passed none, as many more lines as runBackOff
    // says, which doubles while the runs keep failing: lines with tabs come in runs.
    const uint8_t* lastRunStart = nullptr;
    if (fill - p >= s.Width + kPlainLineRunReach)
        lastRunStart = fill - s.Width - kPlainLineRunReach;
    uint8_t runRest = 0;
    uint8_t runBackOff = 1;
    bool afterLF = engine.AfterLF;
    bool tabbed = false;
    while (p < fill) {
        if (out > flushAt) {
            output.ReadIndex = static_cast<StreamCount>(out - outBase);
            FlushFullOutput(output);
            out = outBase + output.ReadIndex;
        }
        if (afterLF) {
            // CRs after an LF line end are ignored.
            while (p < fill && (*p & s.ByteMask) == kCR)
                ++p;
            if (p == fill) break;
        }
        if constexpr (kControlWindow != 0) {
            if (windowRest != 0) {
                --windowRest;
            } else if (!tabbed) {
                marks.Long = false;
                const uint8_t* const next =
                    s.ByteMask == 0xFF ? PassWindowLines<0xFF>(s, p, fill, out, windowFlushAt,
                                                               windowLimit, marks, afterLF)
                                       : PassWindowLines<0x7F>(s, p, fill, out, windowFlushAt,
                                                               windowLimit, marks, afterLF);
                if (next != p) {
                    p = next;
                    windowBackOff = 8;
                    continue;
                }
                windowRest = windowBackOff;
                if (windowBackOff < 128) windowBackOff = static_cast<uint8_t>(2 * windowBackOff);
                if (marks.Long) marks.Span = kShortMarkSpan;
            }
        }
        if constexpr (kPlainLineRun) {
            if (runRest != 0) {
                --runRest;
            } else if (!tabbed && lastRunStart != nullptr && p <= lastRunStart) {
                const uint8_t* const next =
                    s.ByteMask == 0xFF ? PassPlainLineRun<0xFF>(p, out, lastRunStart, flushAt,
                                                                s.Width, s.EndBytes, s.EndLength)
                                       : PassPlainLineRun<0x7F>(p, out, lastRunStart, flushAt,
                                                                s.Width, s.EndBytes, s.EndLength);
                if (next != p) {
                    p = next;
                    afterLF = true;
                    runRest = 1;
                    runBackOff = 1;
                    continue;
                }
                runRest = runBackOff;
                if (runBackOff < 64) runBackOff = static_cast<uint8_t>(2 * runBackOff);
            }
        }
        const uint8_t* copied = nullptr;
        if (!tabbed) {
            // The most common lines: no tab, no control character, and an LF or a CR LF end
            // within the buffer or a wrap at the width. Any other goes on where this copy
            // stopped.
            const uint16_t width = s.Width;
            const uint8_t* const limit = fill - p > width ? p + width : fill;
            const StreamCount n =
                CopyUntilControl(out, p, static_cast<StreamCount>(limit - p), s.ByteMask);
            const uint8_t* const q = p + n;
            copied = q;
            if (q == limit && limit == p + width) {
                // It reached the width: cut after its break, as PassLine cuts it.
                const uint16_t cut = BreakPosition(p, width, s.ByteMask);
                const uint16_t kept = cut > 0 ? cut : width;
                uint8_t* o = out + kept;
                while (o > out && o[-1] <= kBlank)
                    --o;
                __builtin_memcpy(o, &s.EndBytes, sizeof s.EndBytes);
                out = o + s.EndLength;
                afterLF = false;
                p += kept;
                continue;
            }
            if (q != limit) {
                const uint8_t c = static_cast<uint8_t>(*q & s.ByteMask);
                const uint8_t* next = nullptr;
                if (c == kLF)
                    next = q + 1;
                else if (c == kCR && fill - q > 1 && (q[1] & s.ByteMask) == kLF)
                    next = q + 2;
                if (next != nullptr) {
                    uint8_t* o = out + n;
                    while (o > out && o[-1] <= kBlank)
                        --o;
                    __builtin_memcpy(o, &s.EndBytes, sizeof s.EndBytes);
                    out = o + s.EndLength;
                    afterLF = true;
                    p = next;
                    continue;
                }
            }
        }
        const uint8_t* const next = PassLine(s, p, copied, fill, out, afterLF, tabbed);
        if (next == nullptr) break;
        p = next;
    }
    in.ReadIndex = static_cast<StreamCount>(p - base);
    output.ReadIndex = static_cast<StreamCount>(out - outBase);
    // The byte rules write into the block alone.
    if (kStreamOutputSlack != 0 && output.ReadIndex >= kStreamBufferSize) FlushFullOutput(output);
    engine.AfterLF = afterLF;
}

} // namespace linetidy
