// What the host program hands the platform at start-up. The Linux command line is formed into
// a DOS command tail by the program (programs/host), which knows its own switches; the
// platform then serves the process as DOS would.
#pragma once

#include <cstdint>
#include <string>

struct HostStart {
    std::string Tail;        // the DOS command tail without its length byte, at most 255 bytes
    std::string ProgramPath; // as DOS records it
    // A name on the command line makes standard input and output count as the console, so
    // that a named file is converted whatever the streams are (scripts, make, CI, cron).
    bool StreamsCountAsConsole = false;
    // Standard input will be read; when it is the terminal, ^Z typed there must reach it.
    bool ReadsStandardInput = false;
    // --check: the files are checked, and nothing is written.
    bool ChecksOnly = false;
};

// Standard handles 0, 1 and 2 that the process was started without are opened on /dev/null,
// as DOS always hands a program its standard devices: a file opened later never takes one of
// their numbers (and with it the place of a stream), what is written to a closed stream is
// gone without a failed write, and a closed input reads as empty. Called first of all, before
// anything opens a file.
void HostOpenClosedStandardHandles();

void HostStartProcess(const HostStart& start);

// DOSHOST_COMMAND_LINE=dos: the words and the streams are handed over exactly as DOS hands
// them over (joined by blanks, cut at 126 bytes, the streams as they are), so that a run on
// the host shows what the same command line does on DOS.
bool HostCommandLineIsDos();

// Whether the host program said that this standard stream counts as the console (a name was
// given on the command line): the device information then says so.
bool HostStreamCountsAsConsole(uint16_t handle);
