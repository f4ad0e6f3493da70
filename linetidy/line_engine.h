// Cuts the input into lines whatever line ends it uses, and writes lines with one line end.
// The byte rules are line_engine.cpp; the pass that converts the lines needing only the common
// steps straight from buffer to buffer is line_fast_path.cpp.
#pragma once

#include <cstdint>

#include "common/counted_string.h"
#include "linetidy/line_end.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"

namespace linetidy {

using namespace common;

// The engine of one file conversion, held in fixed memory by its owner (a record that starts
// zeroed) and set for each file by ResetLineEngine.
struct LineEngine {
    // The conversion's streams.
    TextStream* In;
    TextStream* Out;
    // The options the engine reads, copied from the settings, so that the byte loops read them
    // as plain variables.
    LineEnd LineEndMode;
    bool StripHighBit;
    uint16_t WrapWidth;
    bool TabsToSpaces;
    // What a line end that spans lines leaves behind. CRs of the current run of line-end CRs,
    // counted in 32 bits: a run of any length owes its lines.
    uint32_t PendingCR;
    bool AfterLF;
    uint8_t HeldChar;
    bool HasHeldChar;
    // The characters after a wrap's break, to be read again as the start of the next line. Kept
    // here rather than found again by seeking, so that pipes and terminals wrap the same way.
    uint8_t ReplayCount;
    uint8_t ReplayIndex;
    char Replay[255];
    // Per raw input byte: the character it becomes (bit 7 cleared with /7) and whether it may
    // join a run of ordinary characters without any further look. Built for the strip that
    // TablesForStrip tells, once TablesReady; kept from file to file while the strip stays.
    uint8_t Mapped[256];
    bool Plain[256];
    bool TablesForStrip;
    bool TablesReady;
};

// Clears what a line end that spans lines left behind; a new file starts from nothing, read
// from in and written to out with the options of settings until the next reset.
void ResetLineEngine(LineEngine& engine, const Settings& settings, TextStream& in, TextStream& out);
bool AtEnd(LineEngine& engine);
// True while a line is still to be delivered. Before it answers, the lines that need only the
// common steps are converted straight from the input's buffer into the output's, so that the
// loop of ReadLine and WriteLine sees only the lines that need the rules byte by byte; the
// output is the same as that loop's for every line.
bool LinesRemain(LineEngine& engine);
void ReadRawLine(LineEngine& engine, CountedString& line);
void ReadLine(LineEngine& engine, CountedString& line);
void WriteLine(LineEngine& engine, const CountedString& line);

// Where a line that reached the width is cut: after its last blank, else its last ">", else
// its last ";" (a blank anywhere wins over a later ">" or ";"); 0 for a hard cut. The bytes are
// looked at as mask leaves them.
uint16_t BreakPosition(const uint8_t* text, uint16_t length, uint8_t mask);
// The fast path (line_fast_path.cpp), which LinesRemain runs while no line end that spans
// lines and no replay is pending: converts the lines that need only the common steps straight
// from the input's buffer into the output's, and leaves the engine as the byte rules would have
// left it.
void PassPlainLines(LineEngine& engine);

} // namespace linetidy
