// Cuts the input into lines whatever line ends it uses, and writes lines with one line end.
#pragma once

#include "common/counted_string.h"
#include "linetidy/settings.h"
#include "linetidy/text_stream.h"

// Clears what a line end that spans lines left behind; a new file starts from nothing, read
// from in and written to out with the options of settings until the next reset.
void ResetLineEngine(const Settings& settings, TextStream& in, TextStream& out);
bool AtEnd();
// True while a line is still to be delivered. Before it answers, the lines that need only the
// common steps are converted straight from the input's buffer into the output's, so that the
// loop of ReadLine and WriteLine sees only the lines that need the rules byte by byte; the
// output is the same as that loop's for every line.
bool LinesRemain();
void ReadRawLine(CountedString& line);
void ReadLine(CountedString& line);
void WriteLine(const CountedString& line);
