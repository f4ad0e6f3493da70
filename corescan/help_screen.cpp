#include "corescan/help_screen.h"

#include "common/message.h"
#include "corescan/version.h"

namespace corescan {

using namespace common;

namespace {

void WriteLines(const char* const* lines, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        WriteTextLine(lines[i]);
}

} // namespace

void PrintMainHelp() {
    static const char* const kLines[] = {
        "Corescan has several functions. It displays what's in memory, and it",
        "is able to free up some wasted memory blocks. It can also return an",
        "error level code to a batch file to indicate what TSRs are in memory.",
        "",
        "Usage:",
        "   CORESCAN",
        "   CORESCAN Free",
        "   CORESCAN ResFind SK",
        "   CORESCAN ResFind PLIX.BAT",
        "   CORESCAN ResFind LPT3",
        "",
        "When loading TSRs, each program has it's own environment space.",
        "Generally, this is wasted memory. Running CORESCAN FREE after each",
        "TSR load can recover this memory. It won't gain you a lot, but",
        "in some situations, every byte counts!",
    };
    WriteLines(kLines, sizeof kLines / sizeof kLines[0]);
}

void PrintResidencyUsage() {
    static const char* const kLines[] = {
        "Usage:",          "   RESFIND <program>", "",
        "Example:",        "   RESFIND SK",        "   RESFIND PLIX.BAT",
        "   RESFIND LPT3",
    };
    WriteLines(kLines, sizeof kLines / sizeof kLines[0]);
}

void ShowHelpAndExit(const ToolState& tool) {
    WriteLineEnd();
    WriteText("Quillon ");
    WriteString(tool.ProgramTitle);
    WriteTextLine(" * Version " CORESCAN_VERSION " * Release Date: 06-14-97");
    if (tool.ResidencyMode)
        PrintResidencyUsage();
    else
        PrintMainHelp();
    static const char* const kResidency[] = {
        "",
        "ResFind tests to see what TSRs or device drivers are loaded in memory. If",
        "the program or device driver is found, it returns errorlevel 1. Otherwise",
        "it returns errorlevel 0. Besides finding TSRs, ResFind will also find BATCH",
        "files that are running.",
    };
    WriteLines(kResidency, sizeof kResidency / sizeof kResidency[0]);
    EndProgram(0);
}

} // namespace corescan
